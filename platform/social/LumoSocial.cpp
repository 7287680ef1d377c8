#include "platform/social/LumoSocial.h"

#include "platform/engine/PlatformLog.h"
#include "platform/engine/World.h"
#include "platform/native/NativeCatalogue.h"
#include "platform/sdk/NativeMessageDelivery.h"
#include "platform/sdk/hlvLumo.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Halvane = native::javaclass::HalvaneStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";

platform::Ref<platform::SceneObject>& InstanceRef() {
    static platform::Ref<platform::SceneObject> instance;
    return instance;
}

void Warn(const std::string& text) { platform::PlatformLog::Log(platform::LogLevel::Warning, text); }

void Async(const char* javaClass, const char* method, native::NativeArgs before, const char* handler,
           const std::string& id) {
    LumoCall::Async(javaClass, method, std::move(before), handler, id);
}

}  // namespace

void LumoSocial::Initialize(LumoCompletionCallback callback) {
    (void)callback;
    if (InstanceRef().Get() != nullptr) return;
    platform::Scene* scene = platform::World::GetActiveScene();
    if (scene == nullptr) scene = &platform::World::GetPersistentScene();
    std::shared_ptr<platform::SceneObject> object = platform::SceneObject::Create(moduleName, scene);
    object->AddComponent<LumoSocial>();
    object->AddComponent<LumoCallbackManager>();
    platform::DontDestroyOnLoad(*object);
    InstanceRef() = object;
    // The engine's routing of native messages to named objects.
    NativeMessageDelivery::Install();
}

platform::SceneObject* LumoSocial::instance() { return InstanceRef().Get(); }

void LumoSocial::InitializeLumo(const Text& callbackModule, const Text& callbackName, const Text& pid) {
    (void)callbackModule;
    (void)callbackName;
    LumoCall::Void(
        Halvane, "HalvaneInitialize",
        {LumoCall::String(std::string(moduleName)), LumoCall::String(std::string(Completion)), LumoCall::String(pid)});
}

void LumoSocial::OnStart() {
    platform::PlatformLog::Log(platform::LogLevel::Log, "LumoSocial.OnStart");
    LumoCall::Void(Statics, "LumoSocialOnStart");
}

void LumoSocial::OnStop() {
    platform::PlatformLog::Log(platform::LogLevel::Log, "LumoSocial.OnStop");
    LumoCall::Void(Statics, "LumoSocialOnStop");
}

void LumoSocial::EnableDefaultMergePolicy() { LumoCall::Void(Halvane, "EnableHalvaneMergePolicy"); }
bool LumoSocial::IsInitialized() { return LumoCall::Bool(Statics, "LumoSocialIsInitialized"); }
bool LumoSocial::IsLoggedIn() { return LumoCall::Bool(Statics, "LumoSocialIsLoggedIn"); }
bool LumoSocial::IsLoggedInAsGuest() { return LumoCall::Bool(Statics, "LumoSocialIsLoggedInAsGuest"); }
bool LumoSocial::IsPersonalized() { return LumoCall::Bool(Statics, "LumoSocialIsPersonalized"); }
bool LumoSocial::IsAuthenticated() { return LumoCall::Bool(Statics, "LumoSocialIsAuthenticated"); }

bool LumoSocial::IsPluginReady(const Text& pluginKeyName) {
    return LumoCall::Bool(Statics, "LumoSocialIsPluginReady", {LumoCall::String(pluginKeyName)});
}

void LumoSocial::LoginAsGuest(LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialLoginAsGuest", {}, Completion, id);
}

void LumoSocial::LogOut(LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialLogOut", {}, Completion, id);
}

void LumoSocial::LoginWith(const Text& pluginKeyName, LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialLoginWith", {LumoCall::String(pluginKeyName)}, Completion, id);
}

void LumoSocial::ConnectTo(const Text& pluginKeyName, LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialConnectTo", {LumoCall::String(pluginKeyName)}, Completion, id);
}

void LumoSocial::CheckReadinessOf(const Text& pluginKeyName, LumoReadinessCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialCheckReadinessOf", {LumoCall::String(pluginKeyName)}, "ParseLumoReadinessCallback", id);
}

void LumoSocial::DisconnectFrom(const Text& pluginKeyName, LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Statics, "LumoSocialDisconnectFrom", {LumoCall::String(pluginKeyName)}, Completion, id);
}

void LumoSocial::SetMergePolicy(LumoMergePolicy policy) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(policy));
    Async(Statics, "LumoSocialSetMergePolicy", {}, "ParseLumoMergePolicyCallback", id);
}

LumoSocial::Text LumoSocial::VolatileLumoId() { return LumoCall::String(Statics, "LumoSocialVolatileLumoId"); }

LumoDXNState LumoSocial::GetDXNState() {
    const Text state = LumoCall::String(Statics, "LumoSocialGetDXNState");
    if (state == "Enabled") return LumoDXNState::Enabled;
    if (state == "NoPermission") return LumoDXNState::NoPermission;
    if (state == "OptedOut") return LumoDXNState::OptedOut;
    return LumoDXNState::None;
}

void LumoSocial::NativeLog(const Text& tag, const Text& message) {
    LumoCall::Void(Statics, "LumoSocialNativeLog", {LumoCall::String(tag), LumoCall::String(message)});
}

void LumoSocial::SetIgnoreFacebookUrls(bool ignore) {
    LumoSocialSetIgnoreFacebookUrls(LumoObject::BoolToString(ignore));
}

void LumoSocial::LumoSocialSetIgnoreFacebookUrls(const std::string& flag) { (void)flag; }

void LumoSocial::ShowFindFriendsScene(LumoSceneCallback callback) {
    static const LumoSceneCallback nothing = [](const Text&) {};
    const std::string id = LumoCallbackManager::SetCallback(callback ? std::move(callback) : nothing);
    Async(Halvane, "HalvaneShowFindFriendsScene", {}, "ParseLumoSceneCallback", id);
}

void LumoSocial::ShowFindFriendsScreen(LumoSceneCallback callback) { ShowFindFriendsScene(std::move(callback)); }

void LumoSocial::RegisterDXNEventListener(HalvaneDXNListener listener) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(listener));
    Async(Halvane, "LumoSocialRegisterDXNEventListener", {}, "ParseHalvaneDXNListener", id);
}

void LumoSocial::CheckCrossAppLogin(LumoCompletionCallback callback) {
    const std::string id = LumoCallbackManager::SetCallback(std::move(callback));
    Async(Halvane, "LumoSocialCheckCrossAppLogin", {}, Completion, id);
}

void LumoSocial::ShowLoginScene(HalvaneSignUpSceneCallback callback) {
    (void)callback;
    Warn(
        "WARNING - LumoSocial.HalvaneShowLoginScene() is deprecated with this version of the HLV SDK. Using "
        "hlvLumo.presentSignIn() instead. ");
    hlvLumo::presentSignIn();
}

void LumoSocial::ShowAccountInfoScene(HalvaneSignUpSceneCallback callback) {
    (void)callback;
    Warn(
        "WARNING - LumoSocial.ShowAccountInfoScene() is deprecated with this version of the HLV SDK. Please use "
        "hlvLumo.presentProfile() instead");
    hlvLumo::presentProfile();
}

void LumoSocial::ShowSignUpEmailScene(HalvaneSignUpSceneCallback callback) {
    (void)callback;
    Warn(
        "WARNING - LumoSocial.HalvaneShowSignUpEmailScene() is deprecated with this version of the HLV SDK. Please "
        "use hlvLumo.presentSignIn() instead");
    hlvLumo::presentSignIn();
}

bool LumoSocial::HasError(const Text& data) { return data && !data->empty(); }

bool LumoSocial::LogError(const Text& data) {
    if (!HasError(data)) return false;
    platform::PlatformLog::Log(platform::LogLevel::Error, *data);
    return true;
}

// LumoSettings

LumoSettings::Text LumoSettings::GetSetting(const Text& settingName) {
    return LumoCall::String(Statics, "LumoSettingsGetSetting", {LumoCall::String(settingName)});
}

void LumoSettings::SetSetting(const Text& settingName, const Text& value) {
    LumoCall::Void(Statics, "LumoSettingsSetSetting", {LumoCall::String(settingName), LumoCall::String(value)});
}
