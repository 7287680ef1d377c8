#include "platform/social/LumoUsersManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";
constexpr const char* Users = "ParseLumoUsersCallback";
constexpr const char* AccountExists = "ParseLumoAccountExistsCallback";
constexpr const char* Identities = "ParseLumoIdentitiesCallback";

using Text = LumoUsersManager::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }

}  // namespace

LumoUser LumoUsersManager::GetUserById(const Text& lumoId) {
    LumoUser user;
    user.Deserialize(LumoCall::String(Statics, "LumoUsersManagerGetUserById", {S(lumoId)}));
    return user;
}

void LumoUsersManager::UpdateUserById(const Text& lumoId, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerUpdateUserById", {S(lumoId)}, Completion, id);
}

std::optional<LumoUser> LumoUsersManager::Current() {
    const Text text = LumoCall::String(Statics, "LumoUsersManagerCurrent");
    if (!text || text->empty() || *text == "NULL") return std::nullopt;
    LumoUser user;
    user.Deserialize(text);
    return user;
}

void LumoUsersManager::UpdateCurrent(LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerUpdateCurrent", {}, Completion, id);
}

void LumoUsersManager::PushUserChanges(const LumoUserChanges& changes, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerPushUserChanges", {}, Completion, id, {S(changes.Serialize())});
}

void LumoUsersManager::AddCurrentUserObserver(const std::shared_ptr<LumoCurrentUserObserver>& observer) {
    if (observer == nullptr) return;
    std::weak_ptr<LumoCurrentUserObserver> held = observer;
    const std::string id = M::SetCallback(LumoUserChangedCallback([held](const std::vector<std::string>& keys) {
        if (std::shared_ptr<LumoCurrentUserObserver> live = held.lock()) live->UserChanged(keys);
    }));
    observer->CallbackId(id);
    LumoCall::Async(Statics, "LumoUsersManagerAddCurrentUserObserver", {}, "ParseLumoUserChangedCallback", id);
}

void LumoUsersManager::RemoveCurrentUserObserver(const std::shared_ptr<LumoCurrentUserObserver>& observer) {
    const Text id = observer ? observer->CallbackId() : std::nullopt;
    LumoCall::Void(Statics, "LumoUsersManagerRemoveCurrentUserObserver", {S(id)});
    M::DeleteCallback(id);
}

void LumoUsersManager::PushChangesToCurrentUser(const LumoUser& user, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoStringDict changes;
    changes.Set(displayName, user.displayName);
    changes.Set(realName, user.realName);
    changes.Set(username, user.username);
    changes.Set(email, user.email);
    changes.Set(gender, user.gender);
    changes.Set(birthdate, user.birthdate);
    LumoCall::Async(Statics, "LumoPushChangesToCurrentUser", {}, Completion, id,
                    {S(LumoObject::SerializeDict(changes))});
}

void LumoUsersManager::CheckAccountExists(const Text& email, LumoAccountExistsCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerCheckAccountExists", {S(email)}, AccountExists, id);
}

void LumoUsersManager::CheckThirdPartyAccountExists(const Text& email, LumoAccountExistsCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerCheckThirdPartyAccountExists", {S(email)}, AccountExists, id);
}

void LumoUsersManager::FetchAccessToken(LumoAccessTokenCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchAccessToken", {}, "ParseLumoAccessTokenCallback", id);
}

void LumoUsersManager::FetchRandomUsersForApplication(LumoUsersCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchRandomUsersForApplication", {}, Users, id);
}

void LumoUsersManager::FetchRandomUsersForApplication2(const Text& appUuid, LumoUsersCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchRandomUsersForApplication2", {S(appUuid)}, Users, id);
}

void LumoUsersManager::FetchRandomUsersForApplication3(const Text& appUuid, float excludeContacts, float limit,
                                                       LumoUsersCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchRandomUsersForApplication3",
                    {S(appUuid), LumoCall::Float(excludeContacts), LumoCall::Float(limit)}, Users, id);
}

void LumoUsersManager::FetchAllIdentities(LumoIdentitiesCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchAllIdentities", {}, Identities, id);
}

void LumoUsersManager::FetchIdentitiesForApplication(LumoIdentitiesCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerFetchIdentitiesForApplication", {}, Identities, id);
}

void LumoUsersManager::PushProfilePicture(const Text& url, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoUsersManagerPushProfilePicture", {}, Completion, id, {S(url)});
}
