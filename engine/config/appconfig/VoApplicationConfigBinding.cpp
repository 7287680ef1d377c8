/*
 * Feeds application start-up from VoAppConfig. Install points the ReadAppConfig hook at ReadView,
 * which copies plain values into a view and adds up to two hooks for start-up to call: one applies
 * the default refresh rate, the other sets aside the layer that chose the main class. Setting a
 * layer aside ends in a new ReadView, so if the next layer to set the class is also a downloaded
 * one, it can be set aside in the same way.
 */
#include "engine/config/appconfig/VoApplicationConfigBinding.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/appconfig/VoRefreshRateAsset.h"
#include "engine/core/base/VoDebug.h"
#include "platform/engine/AtomicFile.h"

namespace {

platform::LogType ToLogType(VoLogType type) {
    switch (type) {
        case VoLogType::Log: return platform::LogType::Log;
        case VoLogType::Warning: return platform::LogType::Warning;
        case VoLogType::Assert: return platform::LogType::Assert;
        case VoLogType::Exception: return platform::LogType::Exception;
        // Leaves the switch for the shared return, so a number that is no member is mapped to
        // Error as well.
        case VoLogType::Error: break;
    }
    return platform::LogType::Error;
}

platform::StackTraceLogType ToStackTraceLogType(VoStackTraceLevel level) {
    switch (level) {
        case VoStackTraceLevel::ScriptOnly: return platform::StackTraceLogType::ScriptOnly;
        case VoStackTraceLevel::Full: return platform::StackTraceLogType::Full;
        // None also covers a value outside the enum.
        case VoStackTraceLevel::None: break;
    }
    return platform::StackTraceLogType::None;
}

// Renames the layer's file aside, replacing an earlier copy set aside, and
// puts the rename on storage: the next start must not read it again.
bool SetAsideLayerFile(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string aside = path + VoApplicationConfigBinding::SetAsideSuffix;
    std::error_code error;
    // With the error code, a failed rename is reported below and returns false instead of
    // throwing.
    fs::rename(path, aside, error);
    if (error) {
        VoDebug::LogError("Could not set aside the config layer at path={0}: {1}", path, error.message());
        return false;
    }
    // A rename changes the folder's entries, not the file's content, so it is the folder that gets
    // synced.
    platform::AtomicFile::SyncFolder(fs::path(path).parent_path());
    VoDebug::WarnProd("Config layer at path={0} set aside as {1}", path, aside);
    return true;
}

}  // namespace

VoApplicationConfigView VoApplicationConfigBinding::ReadView(const VoAppConfig& config) {
    VoApplicationConfigView view;
    view.MainClass = config.MainClass->Value().value_or("");
    // When no layer set the key, the layer path and the set-aside hook both stay at their
    // defaults.
    if (const VoConfigLayerOrigin* layer = config.LayerThatSet(config.MainClass->Key())) {
        view.MainClassLayer = layer->Path.GetPath();
        if (layer->Source == VoValueSource::Downloaded) {
            // Holds its own copy of the path, since neither this view nor the config need exist
            // when the hook runs.
            view.SetAsideMainClassLayer = [path = view.MainClassLayer](VoApplicationConfigView& reread) {
                if (!SetAsideLayerFile(path)) return false;
                // Drops the loaded instance so that the next line reads the layers again, now
                // without the renamed file.
                VoAppConfig::Unload();
                std::shared_ptr<VoAppConfig> fresh = VoAppConfig::Instance();
                if (!fresh) return false;
                // Reached only when rename and reload both worked; on failure the caller's view is
                // unchanged. No capture is used after this line, as the assignment may replace the
                // very view that owns this hook.
                reread = ReadView(*fresh);
                return true;
            };
        }
    }
    view.BundleVersion = config.BundleVersion->Value().value_or("");
    view.BuildNumber = std::to_string(config.BuildNumber->Value());
    // A null or undefined list leaves the view's setting untouched, while a defined but empty one
    // stores an empty list.
    if (!config.LogStackTraceConfig->IsNullOrUndefined()) {
        std::vector<VoLogStackTraceSetting> settings;
        for (int i = 0; i < config.LogStackTraceConfig->Count(); ++i) {
            const VoStackTraceLogType* entry = config.LogStackTraceConfig->Item(i);
            if (entry == nullptr) continue;
            settings.push_back(
                {ToLogType(entry->LogType->Value()), ToStackTraceLogType(entry->StackTraceLogType->Value())});
        }
        view.LogStackTraceConfig = std::move(settings);
    }
    // The reference is shared so the hook stays valid whatever happens to the
    // config before start-up calls it.
    std::shared_ptr<VoRefreshRateAsset> refreshRate = config.DefaultRefreshRate.Shared();
    // Without a usable reference the hook stays unset.
    if (refreshRate && !refreshRate->IsNullOrUndefined() && !refreshRate->IsNullReference()) {
        view.ApplyDefaultRefreshRate = [refreshRate] { VoApplyRefreshRate(*refreshRate); };
    }
    return view;
}

void VoApplicationConfigBinding::Install() {
    // Patch objects in config files and the A/B-test layers need these
    // before the first config file loads.
    VoDynamicClassFactory::Register();
    VoEnabledABTests::ConnectToConfigLoader();
    VoApplicationHooks hooks = VoApplication::Hooks();
    // The config is loaded when the hook is called, not here, so the two connections above are in
    // place by then.
    hooks.ReadAppConfig = [] { return ReadView(*VoAppConfig::Instance()); };
    VoApplication::SetHooks(std::move(hooks));
}
