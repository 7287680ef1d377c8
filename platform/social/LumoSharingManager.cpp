/*
 * Passes sharing requests to the native layer as static calls whose arguments are texts. The
 * asynchronous methods store their callback with LumoCallbackManager first, then make the call
 * with the resulting id and the name of the parser for the answer. GetExternalIdForShareInstall
 * takes no callback and returns its text directly.
 */
#include "platform/social/LumoSharingManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";

using Text = LumoObject::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }

// Shared by the three posting methods. The callback is stored before the call because the call
// needs its id.
void Update(const char* method, native::NativeArgs before, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, std::move(before), Completion, id);
}

}  // namespace

// LumoSharingManager

void LumoSharingManager::PostToFacebook(const Text& wallPost, LumoCompletionCallback callback) {
    Update("LumoSharingManagerPostToFacebook", {S(wallPost)}, std::move(callback));
}
void LumoSharingManager::PostToFacebookWithImage(const Text& wallPost, const Text& image,
                                                 LumoCompletionCallback callback) {
    Update("LumoSharingManagerPostToFacebookWithImage", {S(wallPost), S(image)}, std::move(callback));
}
void LumoSharingManager::PostToGooglePlus(const Text& postText, const Text& imageURL, LumoCompletionCallback callback) {
    Update("LumoSharingManagerPostToGooglePlus", {S(postText), S(imageURL)}, std::move(callback));
}
void LumoSharingManager::ShareWith(const Contacts& externalContacts, const Text& subject, const Text& message,
                                   LumoShareRequestCallback callback) {
    // Update accepts only a completion callback and names that parser, so the two share methods
    // repeat its steps with the share request parser.
    const std::string id = M::SetCallback(std::move(callback));
    // The contacts travel as one text argument: three fields for each contact, with
    // "<ListLumoContact>" between contacts.
    LumoCall::Async(Statics, "LumoSharingManagerShareWith",
                    {S(LumoObject::SerializeList<LumoContact>(externalContacts)), S(subject), S(message)},
                    "ParseLumoShareRequestCallback", id);
}
void LumoSharingManager::ShareWithViaPlugin(const Contacts& externalContacts, const Text& pluginKeyName,
                                            const Text& subject, const Text& message,
                                            LumoShareRequestCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    // The plugin key goes between the contacts and the subject, the one difference in arguments
    // from ShareWith.
    LumoCall::Async(
        Statics, "LumoSharingManagerShareWithViaPlugin",
        {S(LumoObject::SerializeList<LumoContact>(externalContacts)), S(pluginKeyName), S(subject), S(message)},
        "ParseLumoShareRequestCallback", id);
}
LumoSharingManager::Text LumoSharingManager::GetExternalIdForShareInstall(const Text& appCallUrl, const Text& source) {
    return LumoCall::String(Statics, "LumoSharingManagerGetExternalIdForShareInstall", {S(appCallUrl), S(source)});
}
