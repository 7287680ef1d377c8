#include "platform/social/LumoConnectController.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;

void WithPlugin(const char* method, const std::optional<std::string>& plugin) {
    LumoCall::Void(Statics, method, {LumoCall::String(plugin)});
}

}  // namespace

// LumoConnectController

LumoConnectController::LumoConnectController(const Text& pluginName) : _plugin(pluginName) {
    WithPlugin("LumoConnectControllerControllerWithPlugin", _plugin);
}

void LumoConnectController::SetObserver(LumoConnectControllerCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    _processId = id;
    LumoCall::Async(Statics, "LumoConnectControllerSetObserver", {LumoCall::String(_plugin)},
                    "ParseLumoConnectControllerCallback", id);
}

void LumoConnectController::AttemptConnect() { WithPlugin("LumoConnectControllerAttemptConnect", _plugin); }
void LumoConnectController::AttemptDisconnect() { WithPlugin("LumoConnectControllerAttemptDisconnect", _plugin); }

void LumoConnectController::OnDestroy() {
    if (!_processId) return;
    LumoCallbackManager::DeleteCallback(_processId);
    WithPlugin("LumoConnectControllerDelete", _plugin);
}

// LumoConnectFriendsController

LumoConnectFriendsController::LumoConnectFriendsController(const Text& pluginName) : _plugin(pluginName) {
    WithPlugin("LumoConnectFriendsControllerControllerWithPlugin", _plugin);
}

void LumoConnectFriendsController::SetObserver(LumoConnectFriendsControllerCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    _processId = id;
    LumoCall::Async(Statics, "LumoConnectFriendsControllerSetObserver", {LumoCall::String(_plugin)},
                    "ParseLumoConnectFriendsControllerCallback", id);
}

void LumoConnectFriendsController::AttemptGetFriends() {
    WithPlugin("LumoConnectFriendsControllerAttemptGetFriends", _plugin);
}
void LumoConnectFriendsController::AttemptForgetFriends() {
    WithPlugin("LumoConnectFriendsControllerAttemptForgetFriends", _plugin);
}

void LumoConnectFriendsController::OnDestroy() {
    if (!_processId) return;
    LumoCallbackManager::DeleteCallback(_processId);
    WithPlugin("LumoConnectFriendsControllerDelete", _plugin);
}
