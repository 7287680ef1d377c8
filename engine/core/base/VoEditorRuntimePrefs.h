#pragma once
// Editor preferences as the running game sees them: fixed answers outside the editor.

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class VoEditorRuntimePrefs {
public:
    static bool AutoloadMainScene() noexcept { return true; }
    static bool RunInBackground() noexcept { return true; }
    static bool EnableCrashReporter() noexcept { return false; }
    // True would keep the configured refresh rate from being applied.
    static bool EditorOverridesRefreshRate() noexcept { return false; }
    static bool SimulateAssetBundles() noexcept { return false; }
    static bool SuppressUnloadAssetBundles() noexcept { return false; }
    static bool AssetbundleServerEnabled() noexcept { return false; }
    static bool AssetbundleServerIsRunning() noexcept { return false; }
    static std::string AssetbundleServerUrl() { return {}; }
    static bool StoreSaveDataInWorkspace() noexcept { return false; }
    static bool FakeLoginCredentials() noexcept { return false; }
    // Null: no fake credentials.
    static const char* FakeCredentialsLoginEmail() noexcept { return nullptr; }
    static const char* FakeCredentialsLoginPassword() noexcept { return nullptr; }
    static const char* FakeCredentialsAdkConflicts() noexcept { return nullptr; }
    static void SetFakeCredentials(std::string_view userName, std::string_view password) noexcept {}

    static bool GetBuildWindowBool(std::string_view methodName, bool defaultValue) noexcept { return defaultValue; }
    static int GetBuildWindowInt(std::string_view methodName, int defaultValue) noexcept { return defaultValue; }
    static std::string GetBuildWindowString(std::string_view methodName, std::string defaultValue) {
        return defaultValue;
    }
    static void InvokeBuildWindowMethod(std::string_view methodName, const std::vector<std::string>& arguments) {}

    // The editor windows' types, looked up once; null outside the editor.
    static const std::type_info* QuorvalenWindowType();
    static const std::type_info* AssetDatabaseWindowType();
    // Empty without the build window.
    static std::vector<std::string> GetDynamicBundlesForAppliedScheme();
};
