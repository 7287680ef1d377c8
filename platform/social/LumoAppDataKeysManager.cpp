#include "platform/social/LumoAppDataKeysManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";
constexpr const char* Keys = "ParseAppDataKeyKeysCallback";
constexpr const char* KeySet = "ParseAppDataKeySetCallback";

using Text = LumoAppDataKeysManager::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }

}  // namespace

void LumoAppDataKeysManager::SetStateObserver(LumoAppDataKeyStateObserver observer) {
    const std::string id = M::SetCallback(std::move(observer));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerSetStateObserver", {}, "ParseAppDataKeyStateChange", id);
}

Text LumoAppDataKeysManager::LastSelectedKey() {
    return LumoCall::String(Statics, "LumoAppDataKeysManagerLastSelectedKey");
}

void LumoAppDataKeysManager::FetchCurrentState(LumoAppDataKeyStateCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchCurrentState", {}, "ParseAppDataKeyStateCallback", id);
}

void LumoAppDataKeysManager::FetchAvailable(LumoAppDataKeyKeysCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchAvailable", {}, Keys, id);
}

void LumoAppDataKeysManager::FetchSelected(LumoAppDataKeySelectedCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchSelected", {}, "ParseAppDataKeySelectedCallback", id);
}

void LumoAppDataKeysManager::FetchUnresolved(LumoAppDataKeyKeysCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchUnresolved", {}, Keys, id);
}

void LumoAppDataKeysManager::SelectKey(const Text& key, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerSelectKey", {}, Completion, id, {S(key)});
}

void LumoAppDataKeysManager::DeactivateKey(const Text& key, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerDeactivateKey", {}, Completion, id, {S(key)});
}

void LumoAppDataKeysManager::FetchUserKey(const Text& lumoId, LumoAppDataKeyCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchUserKey", {}, "ParseAppDataKeyCallback", id, {S(lumoId)});
}

void LumoAppDataKeysManager::FetchUserKeySet(const std::optional<LumoObject::TextList>& lumoIds,
                                             LumoAppDataKeySetCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchUserKeySet", {}, KeySet, id,
                    {S(LumoObject::SerializeList(lumoIds))});
}

void LumoAppDataKeysManager::FetchUserKeySetForContacts(LumoAppDataKeySetCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, "LumoAppDataKeysManagerFetchUserKeySetForContacts", {}, KeySet, id);
}
