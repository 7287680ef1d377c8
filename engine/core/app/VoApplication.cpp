/*
 * Carries the game from launch to quit. OnRuntimeMethodLoad records the launch time and main
 * thread and sets up log stack traces; DoAwake readies the install id, builds the main class named
 * by the config and starts the state machine on that class's first state. The focus, pause and
 * quit callbacks save the current player before anything else. The session and quit events are
 * raised only while a main class is held, so a failed start-up or OnDestroy silences them. The
 * hooks sit behind a mutex and the launch time in one atomic, apart from any application object.
 */
#include "engine/core/app/VoApplication.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/app/IVoMain.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGuid.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/reflection/VoReflectionUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateMachine.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Preferences.h"

const VoEventArgs VoEventArgs::Empty{};

namespace {

// Ticks and kind of the launch time, packed as the kind in the top two bits
// (the ticks need 62), so that one atomic holds the whole value.
std::atomic<uint64_t> g_launchTime{0};

std::mutex g_hooksMutex;
// Callers must hold g_hooksMutex while they use the returned reference. The function-local static
// is built on first use, so hooks can be set even during static initialization.
VoApplicationHooks& StoredHooks() {
    static VoApplicationHooks hooks;
    return hooks;
}

// With a data path of "/game/Assets" and "Temp" this gives
// "/game/Assets/Unversioned/SaveData/Temp".
std::string JoinDataPath(const char* last) {
    return platform::Application::GetDataPath() + "/Unversioned/SaveData/" + last;
}

// Without a ReadAppConfig hook the result is a default-constructed view. The hook is called on a
// copy, after the hooks mutex has been released.
VoApplicationConfigView ReadAppConfig() {
    VoApplicationHooks hooks = VoApplication::Hooks();
    return hooks.ReadAppConfig ? hooks.ReadAppConfig() : VoApplicationConfigView{};
}

// The standard text form: hexadecimal digits in groups 8-4-4-4-12.
bool IsWellFormedInstallId(const std::string& id) {
    // 32 digits and 4 hyphens make 36 characters. The length check also rejects an empty text, a
    // form in braces (38) and a line that kept its carriage return (37).
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Groups of 8, 4, 4 and 4 digits put the hyphens at indexes 8, 13, 18 and 23; every other
        // index must hold a hexadecimal digit, in either case.
        if (hyphenPlace ? c != '-' : !hex) return false;
    }
    return true;
}

std::string JoinTags(const std::vector<std::string>& tags) {
    std::string joined;
    for (const std::string& tag : tags) {
        if (!joined.empty()) joined += ", ";
        joined += tag;
    }
    return joined;
}

}  // namespace

// -- events --------------------------------------------------------------------

int VoApplication::Event::Add(EventHandler handler) {
    // The list is copied, extended and swapped in under the lock, never changed in place, because
    // a Raise in progress may still be walking the old one. The returned token is what Remove
    // needs, as handlers themselves cannot be compared.
    std::lock_guard<std::mutex> lock(_mutex);
    auto next = std::make_shared<List>(*_list);
    const int token = _nextToken++;
    next->push_back(Entry{token, std::move(handler)});
    _list = std::move(next);
    return token;
}

// An unknown or already removed token leaves the same entries and is no error. A Raise that took
// its snapshot earlier still calls the removed handler, so what the handler uses must outlive that
// Raise.
void VoApplication::Event::Remove(int token) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto next = std::make_shared<List>();
    for (const Entry& entry : *_list) {
        if (entry.Token != token) next->push_back(entry);
    }
    _list = std::move(next);
}

void VoApplication::Event::Raise(VoApplication& sender) const {
    std::shared_ptr<const List> snapshot;
    {
        // The lock covers only the copy of the pointer. Handlers run without it, so they may call
        // Add or Remove on this event without deadlocking; a handler added meanwhile is first
        // called by the next Raise.
        std::lock_guard<std::mutex> lock(_mutex);
        snapshot = _list;
    }
    for (const Entry& entry : *snapshot) {
        if (entry.Handler) entry.Handler(sender, VoEventArgs::Empty);
    }
}

// -- start-up ------------------------------------------------------------------

VoApplication::VoApplication() = default;
VoApplication::~VoApplication() { ReleaseMain(); }

// The player manager holds the main class without owning it.
void VoApplication::ReleaseMain() {
    // The manager's raw pointer is cleared before the object can die, or it would dangle. The
    // check on _main makes repeated calls harmless and keeps an application that never had a main
    // class from clearing a pointer another one set.
    if (_main) VoPlayerManager::SetMain(nullptr);
    _main.reset();
}

void VoApplication::SetMain(std::shared_ptr<IVoMain> main) {
    ReleaseMain();
    _main = std::move(main);
    if (_main) VoPlayerManager::SetMain(_main.get());
}

void VoApplication::SetHooks(VoApplicationHooks hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    StoredHooks() = std::move(hooks);
}

VoApplicationHooks VoApplication::Hooks() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    // Returns a copy, so callers invoke the hooks outside the lock and a hook may itself call
    // SetHooks or Hooks.
    return StoredHooks();
}

void VoApplication::OnRuntimeMethodLoad() {
    SetLaunchTime(DateTime::Now());
    RecordMainThread();
    VoDebug::LogProd("Initializing Application");
    // Plain log lines lose their stack traces by default. The config is applied afterwards, so a
    // setting for the same level overrides this.
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Log, platform::StackTraceLogType::None);
    const VoApplicationConfigView config = ReadAppConfig();
    if (config.LogStackTraceConfig) {
        for (const VoLogStackTraceSetting& setting : *config.LogStackTraceConfig) {
            platform::PlatformLog::SetStackTraceLogType(setting.Level, setting.Type);
        }
    }
    Touch();
}

void VoApplication::DoAwake() {
    VoDebug::RegisterLogCallback();
    // Runs before the launch statistics, which print the id.
    TryGenerateInstallId();
    LogLaunchStats();
    VoMasterLoopRunner::Touch();
    if (auto touchSound = Hooks().TouchSoundManager) touchSound();
    try {
        ApplyConfig(ReadAppConfig());
    } catch (const std::exception& error) {
        // Start-up ends here: no state machine, no network monitor.
        VoDebug::LogException(&error, this);
        return;
    }
    if (auto touchNetwork = Hooks().TouchNetworkMonitor) touchNetwork();
}

void VoApplication::ApplyConfig(VoApplicationConfigView config) {
    // The main class is created before SetMain runs, so a failure leaves the present one in place.
    // The call may also replace config with the view of a lower layer, which is why the refresh
    // rate is applied after it.
    SetMain(CreateMainClassSettingLayersAside(config));
    if (config.ApplyDefaultRefreshRate) config.ApplyDefaultRefreshRate();
    // Handlers of this event find the main class set but no state machine yet, since the first
    // state is created only afterwards.
    _launched.Raise(*this);
    StartFirstState();
}

std::shared_ptr<IVoMain> VoApplication::CreateMainClassSettingLayersAside(VoApplicationConfigView& config) {
    // Each round removes one file, so the rounds end; the bound only guards
    // against a hook that claims to set a layer aside without doing so.
    constexpr int kMaxLayersSetAside = 16;
    // Rounds 0 to 15 may each set a layer aside; a failure in round 16 is thrown, which makes at
    // most 17 attempts. Only VoMainClassException leads to another round, any other exception
    // leaves at once.
    for (int round = 0;; ++round) {
        try {
            return CreateMainClass(config.MainClass);
        } catch (const VoMainClassException& error) {
            const std::string layer =
                config.MainClassLayer.empty() ? std::string("none (the default)") : config.MainClassLayer;
            // Built before config is overwritten below, so the text names the class and layer that
            // failed and not their replacement.
            const std::string what = VoStringExtensions::FormatSafe(
                "MainClass '{0}' of the config layer at path={1} cannot start the game: {2}", config.MainClass, layer,
                std::string(error.what()));
            VoApplicationConfigView reread;
            // Without a hook, at the bound, or when the hook returns false, the error goes on to
            // DoAwake, which logs it and ends start-up. The order matters: the hook has effects
            // and must not run once the bound is reached.
            if (!config.SetAsideMainClassLayer || round >= kMaxLayersSetAside ||
                !config.SetAsideMainClassLayer(reread)) {
                throw VoMainClassException(what);
            }
            VoDebug::LogError("{0}; that layer is set aside and the game starts on the layers below it", what);
            config = std::move(reread);
        }
    }
}

std::shared_ptr<IVoMain> VoApplication::CreateMainClass(const std::string& mainClassName) {
    const VoModule* module = VoReflectionUtils::TryGetAssembly(VoModuleNames::Game);
    const std::string moduleName = module != nullptr ? module->FullName() : std::string(VoModuleNames::Game);
    // A missing module leaves type null and instance empty, so an absent module, an absent class
    // and a failed construction all end in the same check below.
    const VoType* type = module != nullptr ? module->FindByFullName(mainClassName) : nullptr;
    VoInstance instance;
    if (type != nullptr) {
        try {
            instance = VoReflectionUtils::CreateInstance(type);
        } catch (const VoReflectionException&) {
            // No parameterless constructor: reported below like a missing class.
        }
    }
    if (!VoAssert::IsTrue(static_cast<bool>(instance), "Could not the main class.  Assembly={0}; class={1}", moduleName,
                          mainClassName)) {
        throw VoMainClassException(VoStringExtensions::FormatSafe(
            "Could not create the main class.  Assembly={0}; class={1}", moduleName, mainClassName));
    }
    std::shared_ptr<IVoMain> main = instance.As<IVoMain>();
    // type cannot be null here, because a non-empty instance comes only from a type that was
    // found; the message may therefore use its name.
    if (!VoAssert::IsNotNull(main.get(), "Could not create the main class. Invalid type={0}; Assembly={1}; class={2}",
                             type->FullName(), moduleName, mainClassName)) {
        throw VoMainClassException(
            VoStringExtensions::FormatSafe("Invalid cast: {0} does not implement IVoMain", type->FullName()));
    }
    return main;
}

void VoApplication::StartFirstState() {
    // A missing main class or a null first state ends the call without an exception, and no state
    // machine is made.
    if (!VoAssert::IsNotNull(_main.get(), "Cannot start the first state without a main class.")) return;
    std::shared_ptr<VoState> first = _main->CreateFirstState();
    if (!VoAssert::IsNotNull(first.get(), "First state cannot be null")) return;
    _stateMachine = std::make_unique<VoStateMachine>(MasterStateMachineName, std::move(first));
}

VoStateMachine* VoApplication::StateMachine() const {
    // The assertion only reports. Before start-up has finished, or after it failed, the caller
    // still receives null and must check for it.
    VoAssert::IsNotNull(_stateMachine.get(),
                        "Cannot access the Application's StateMachine before initialization is complete.");
    return _stateMachine.get();
}

void VoApplication::LogLaunchStats() {
    const VoApplicationConfigView config = ReadAppConfig();
    const platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
    const VoApplicationHooks hooks = Hooks();
    VoDebug::LogProd("Product Name: {0}", platform::Application::GetProductName());
    VoDebug::LogProd("Id: {0}", device.applicationIdentifier);
    VoDebug::LogProd("Version: {0}", config.BundleVersion);
    VoDebug::LogProd("Build Number: {0}", config.BuildNumber);
    VoDebug::LogProd("Platform: {0}", device.platformName);
    VoDebug::LogProd("Company: {0}", device.companyName);
    VoDebug::LogProd("System Language: {0}", device.systemLanguage);
    VoDebug::LogProd("Build GUID: {0}", device.buildGuid);
    VoDebug::LogProd("API Version: {0}", device.engineVersion);
    VoDebug::LogProd("Installer Name: {0}", device.installerName);
    VoDebug::LogProd("Install Mode: {0}", device.installMode);
    VoDebug::LogProd("Build Tags: {0}", JoinTags(device.buildTags));
    VoDebug::LogProd("Data Path: {0}", platform::Application::GetDataPath());
    VoDebug::LogProd("Persistent Data Path: {0}", persistentDataPath());
    VoDebug::LogProd("Temporary Cache Path: {0}", temporaryCachePath());
    VoDebug::LogProd("Streaming Assets Path: {0}", platform::PackagedContent::GetStreamingAssetsRoot().string());
    VoDebug::LogProd("Install ID: {0}", GetInstallId());
    VoDebug::LogProd("Screen Resolution: ({0}, {1}), DPI={2}", device.screenWidth, device.screenHeight,
                     device.screenDpi);
    VoDebug::LogProd("Server Environment: {0}", hooks.ServerEnvironment ? hooks.ServerEnvironment() : std::string());
}

// -- install id and player -----------------------------------------------------

std::string VoApplication::GetInstallId() {
    // Makes sure an id is stored before reading it, so callers need not wait for DoAwake.
    TryGenerateInstallId();
    return platform::Preferences::GetString(InstallIdKey);
}

namespace {

// Where the install id is kept when the preferences cannot be saved (a
// folder where their file should be, say): beside the save, so that later
// starts keep the same id.
std::filesystem::path InstallIdFallbackPath() {
    return std::filesystem::path(platform::Application::GetPersistentDataPath()) / VoApplication::InstallIdFileName;
}

std::string ReadInstallIdFallback() {
    std::ifstream in(InstallIdFallbackPath(), std::ios::binary);
    std::string id;
    // Only the first line counts, without the line break that the writer appends. A missing, empty
    // or torn file gives "", which the caller takes as no id kept.
    if (in) std::getline(in, id);
    return IsWellFormedInstallId(id) ? id : std::string();
}

}  // namespace

void VoApplication::TryGenerateInstallId() {
    if (platform::Preferences::HasKey(InstallIdKey)) {
        // An entry of the other kind reads as "": it is replaced like a torn text.
        if (IsWellFormedInstallId(platform::Preferences::GetString(InstallIdKey))) return;
        VoDebug::WarnProd("The stored install id is not a well-formed id; a new install id is made");
    }
    // The fallback file is asked before a new id is made. After a start whose preferences could
    // not be saved, the next one finds the id there and the installation keeps its identity.
    std::string id = ReadInstallIdFallback();
    const bool kept = !id.empty();
    if (!kept) id = VoRandomGuid::NewText();
    platform::Preferences::SetString(InstallIdKey, id);
    // An id that came from the file is already on disk, so a failed Save matters only for a new
    // one. In that case the file below is written.
    if (platform::Preferences::Save() || kept) return;
    try {
        VoFileUtils::EnsureFolderPathExistsForFile(InstallIdFallbackPath().string());
        platform::AtomicFile::Write(InstallIdFallbackPath(), id + "\n");
        VoDebug::WarnProd("The install id could not be saved with the preferences; it is kept at path={0}",
                          InstallIdFallbackPath().string());
    } catch (const std::exception& error) {
        VoDebug::LogError("The install id could not be saved; it lasts only until the game quits: {0}",
                          std::string(error.what()));
    }
}

void VoApplication::SaveCurrentPlayer() {
    VoPlayerManager& manager = VoPlayerManager::Instance();
    if (!manager.IsPlayerValid()) return;
    // A save that fails must not cost the focus, pause and quit handlers their
    // log lines and events; the record stays in memory for the next save.
    try {
        manager.CurrentPlayer().SaveIfDirty();
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception);
    } catch (...) {
        // Catches what does not derive from std::exception, which the handler above would let
        // through into the engine callbacks.
        VoDebug::LogException(std::current_exception());
    }
}

// -- engine callbacks ----------------------------------------------------------

void VoApplication::OnApplicationFocus(bool hasFocus) {
    // Saving comes first, on gaining as well as losing focus, so it happens even when no main
    // class exists and the events are skipped.
    SaveCurrentPlayer();
    VoDebug::LogProd(hasFocus ? "Start Session" : "End Session");
    if (!_main) return;
    (hasFocus ? _sessionStarted : _sessionEnded).Raise(*this);
}

// Saves on pausing and on resuming alike; paused is not consulted.
void VoApplication::OnApplicationPause(bool paused) { SaveCurrentPlayer(); }

void VoApplication::OnApplicationQuit() {
    SaveCurrentPlayer();
    if (!_main) return;
    VoDebug::LogProd("Quit Application");
    _quit.Raise(*this);
}

void VoApplication::OnDestroy() {
    // From here on _main is null, so a late focus or quit callback raises no event. The destructor
    // calls ReleaseMain again and finds nothing to do.
    ReleaseMain();
    VoDebug::DeregisterLogCallback();
}

// -- process-wide facts --------------------------------------------------------

DateTime VoApplication::LaunchTime() noexcept {
    const uint64_t packed = g_launchTime.load();
    // The mask keeps the low 62 bits as ticks and the shift brings back the kind: a kind of value
    // 1 is stored as 1 << 62 and returns as 1. One load reads both, so no thread sees the ticks of
    // one time with the kind of another.
    return DateTime(static_cast<int64_t>(packed & ((uint64_t{1} << 62) - 1)), static_cast<DateTimeKind>(packed >> 62));
}

void VoApplication::SetLaunchTime(DateTime launchTime) noexcept {
    g_launchTime.store(static_cast<uint64_t>(launchTime.Ticks()) | (static_cast<uint64_t>(launchTime.Kind()) << 62));
}

void VoApplication::RecordMainThread() noexcept { platform::Application::RecordMainThread(); }

bool VoApplication::IsMainThread() noexcept { return platform::Application::IsMainThread(); }

std::string VoApplication::ProductName() {
    // Off the main thread the answer is "" and the platform is not asked, so callers there must
    // cope with an empty name.
    return IsMainThread() ? platform::Application::GetProductName() : std::string();
}

std::string VoApplication::persistentDataPath() { return platform::Application::GetPersistentDataPath(); }

std::string VoApplication::temporaryCachePath() { return platform::Application::GetTemporaryCachePath(); }

const std::string& VoApplication::AlternatePersistentDataPath() {
    // Built once, on the first call, and kept until the process ends. The reference stays valid,
    // but a data path that changes later is not picked up.
    static const std::string path = JoinDataPath("Persistent");
    return path;
}

const std::string& VoApplication::AlternateTemporaryCachePath() {
    static const std::string path = JoinDataPath("Temp");
    return path;
}

bool VoApplication::IsEditor() { return platform::Application::IsEditor(); }

void VoApplication::ForgetMainThreadForTests() noexcept { platform::Application::ForgetMainThread(); }
