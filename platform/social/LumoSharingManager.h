#pragma once
// Posting to Facebook and Google+, sharing with contacts and the external id
// of a share install.
//
//   LumoSharingManager::ShareWith(contacts, "Join me", "Play with me", onShared);

#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

class LumoSharingManager {
public:
    using Text = std::optional<std::string>;
    using Contacts = std::optional<std::vector<LumoContact>>;

    static void PostToFacebook(const Text& wallPost, LumoCompletionCallback callback);
    static void PostToFacebookWithImage(const Text& wallPost, const Text& image, LumoCompletionCallback callback);
    static void PostToGooglePlus(const Text& postText, const Text& imageURL, LumoCompletionCallback callback);
    // The contacts pass in their three-field sharing form.
    static void ShareWith(const Contacts& externalContacts, const Text& subject, const Text& message,
                          LumoShareRequestCallback callback);
    static void ShareWithViaPlugin(const Contacts& externalContacts, const Text& pluginKeyName, const Text& subject,
                                   const Text& message, LumoShareRequestCallback callback);
    static Text GetExternalIdForShareInstall(const Text& appCallUrl, const Text& source);
};
