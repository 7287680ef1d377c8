#include "platform/social/LumoContactsManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";

using Text = LumoContactsManager::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }
native::NativeValue FilterValue(LumoContactsFilter filter) { return LumoCall::Float(static_cast<float>(filter)); }

std::vector<LumoContact> ReadList(const char* method, native::NativeArgs args = {}) {
    return LumoObject::DeserializeList<LumoContact>(LumoCall::String(Statics, method, std::move(args)));
}

void Update(const char* method, native::NativeArgs before, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, std::move(before), Completion, id);
}

}  // namespace

std::vector<LumoContact> LumoContactsManager::All() { return ReadList("LumoContactsManagerAll"); }
void LumoContactsManager::UpdateAll(LumoCompletionCallback callback) {
    Update("LumoContactsManagerUpdateAll", {}, std::move(callback));
}
std::vector<LumoContact> LumoContactsManager::AllUsingThisApplication() {
    return ReadList("LumoContactsManagerAllUsingThisApplication");
}
void LumoContactsManager::UpdateAllUsingThisApplication(LumoCompletionCallback callback) {
    Update("LumoContactsManagerUpdateAllUsingThisApplication", {}, std::move(callback));
}
std::vector<LumoContact> LumoContactsManager::Facebook() { return ReadList("LumoContactsManagerFacebook"); }
void LumoContactsManager::UpdateFacebook(LumoCompletionCallback callback) {
    Update("LumoContactsManagerUpdateFacebook", {}, std::move(callback));
}
void LumoContactsManager::AddContactsByUsername(const Text& usernames, LumoCompletionCallback callback) {
    Update("LumoContactsManagerAddContactsByUsername", {S(usernames)}, std::move(callback));
}
void LumoContactsManager::DeleteContact(const Text& userUuid, LumoCompletionCallback callback) {
    Update("LumoContactsManagerDeleteContact", {S(userUuid)}, std::move(callback));
}
std::vector<LumoContact> LumoContactsManager::GetAllUsingApplication(const Text& appId) {
    return ReadList("LumoContactsManagerGetAllUsingApplication", {S(appId)});
}
void LumoContactsManager::UpdateAllUsingApplication(const Text& appId, LumoCompletionCallback callback) {
    Update("LumoContactsManagerUpdateAllUsingApplication", {S(appId)}, std::move(callback));
}

void LumoContactsManager::FetchAllExternal(LumoContactsFilter filter, LumoContactsCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoContactsManagerFetchAllExternal", {FilterValue(filter)}, "ParseLumoContactsCallback",
                    id);
}

void LumoContactsManager::FetchExternalFrom(const Text& pluginKeyName, LumoContactsFilter filter,
                                            LumoContactsCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoContactsManagerFetchExternalFrom", {S(pluginKeyName), FilterValue(filter)},
                    "ParseLumoContactsCallback", id);
}
