#pragma once
// The social users: the current user and any user by id, profile changes,
// observers of the current user, account checks, the access token, random
// users of an application and the user's identities. Every operation is one
// call of LumoCallbackManager.h's convention on CustomLumoSocialStatics.
//
//   LumoUsersManager::FetchAccessToken([](const LumoObject::Text& token, const LumoObject::Text& error) { ... });

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

// Told of changes to the current user; CallbackId holds the request id it is
// registered under.
class LumoCurrentUserObserver {
public:
    using Text = std::optional<std::string>;
    virtual ~LumoCurrentUserObserver() = default;
    virtual Text CallbackId() const = 0;
    virtual void CallbackId(const Text& id) = 0;
    virtual void UserChanged(const std::vector<std::string>& changedKeys) = 0;
};

class LumoUsersManager {
public:
    using Text = std::optional<std::string>;

    // The keys of PushChangesToCurrentUser's change dictionary.
    static constexpr const char* displayName = "displayName";
    static constexpr const char* realName = "realName";
    static constexpr const char* username = "username";
    static constexpr const char* email = "email";
    static constexpr const char* gender = "gender";
    static constexpr const char* birthdate = "birthdate";

    // Throws LumoFormatError when the text is not a user.
    static LumoUser GetUserById(const Text& lumoId);
    static void UpdateUserById(const Text& lumoId, LumoCompletionCallback callback);
    // None for "NULL", the empty text or no text.
    static std::optional<LumoUser> Current();
    static void UpdateCurrent(LumoCompletionCallback callback);
    static void PushUserChanges(const LumoUserChanges& changes, LumoCompletionCallback callback);
    // The observer is held weakly: once its owner drops it, change replies
    // reach nothing.
    static void AddCurrentUserObserver(const std::shared_ptr<LumoCurrentUserObserver>& observer);
    static void RemoveCurrentUserObserver(const std::shared_ptr<LumoCurrentUserObserver>& observer);
    // Sends display name, real name, username, email, gender and birthdate.
    static void PushChangesToCurrentUser(const LumoUser& user, LumoCompletionCallback callback);
    static void CheckAccountExists(const Text& email, LumoAccountExistsCallback callback);
    static void CheckThirdPartyAccountExists(const Text& email, LumoAccountExistsCallback callback);
    static void FetchAccessToken(LumoAccessTokenCallback callback);
    static void FetchRandomUsersForApplication(LumoUsersCallback callback);
    static void FetchRandomUsersForApplication2(const Text& appUuid, LumoUsersCallback callback);
    static void FetchRandomUsersForApplication3(const Text& appUuid, float excludeContacts, float limit,
                                                LumoUsersCallback callback);
    static void FetchAllIdentities(LumoIdentitiesCallback callback);
    static void FetchIdentitiesForApplication(LumoIdentitiesCallback callback);
    static void PushProfilePicture(const Text& url, LumoCompletionCallback callback);
};
