#pragma once
// The root of the running game: the singleton component on "_Application".
// Its load-time hook boots the engine layer; its wake creates the other root
// singletons, the game's main class (named by the application config) and
// the master state machine. It turns the engine's focus, pause and quit
// callbacks into the session and quit events, and keeps the install id.
//
// The process-wide facts (launch time, main thread, folders) are static
// members that any thread may ask for, before the object exists.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoSingletonComponent.h"
#include "platform/engine/PlatformLog.h"

class IVoMain;
class VoStateMachine;

// The main class a config names cannot be made: no class of that name, none
// with a parameterless constructor, or one that is not an IVoMain.
class VoMainClassException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty arguments of the application's events.
struct VoEventArgs {
    static const VoEventArgs Empty;
};

// One stack-trace setting of the application config, in platform terms.
struct VoLogStackTraceSetting {
    platform::LogType Level = platform::LogType::Log;
    platform::StackTraceLogType Type = platform::StackTraceLogType::None;
};

// What start-up reads of the application config.
struct VoApplicationConfigView {
    std::string MainClass;
    // The config layer that set MainClass (its path); empty when none did.
    std::string MainClassLayer;
    // Present when that layer is a downloaded one: sets the layer aside, so
    // that no later start reads it either, and fills in the config as the
    // layers left give it. False when the layer could not be set aside.
    std::function<bool(VoApplicationConfigView& reread)> SetAsideMainClassLayer;
    std::string BundleVersion;
    std::string BuildNumber;
    // Absent when the config has no list.
    std::optional<std::vector<VoLogStackTraceSetting>> LogStackTraceConfig;
    // Loads and applies the default refresh-rate config; empty when the
    // config defines none.
    std::function<void()> ApplyDefaultRefreshRate;
};

// What the application object calls of the layers above the engine core.
// The config layer fills in ReadAppConfig (VoApplicationConfigBinding) before
// the load-time hook runs; a missing hook does nothing.
struct VoApplicationHooks {
    std::function<VoApplicationConfigView()> ReadAppConfig;
    std::function<void()> TouchSoundManager;
    std::function<std::string()> ServerEnvironment;
    // Creates the network monitor (with the downloads) and reads its status.
    std::function<void()> TouchNetworkMonitor;
};

class VoApplication final : public VoSingletonComponent<VoApplication> {
public:
    using EventHandler = std::function<void(VoApplication& sender, const VoEventArgs& args)>;
    static constexpr const char* InstallIdKey = "VoApplication_InstallId";
    // In the persistent folder: the install id, when the preferences cannot be saved.
    static constexpr const char* InstallIdFileName = "VoApplication_InstallId.txt";
    static constexpr const char* MasterStateMachineName = "Master_State_Machine";

    VoApplication();
    ~VoApplication() override;

    // -- start-up -------------------------------------------------------------
    // The engine's load-time hook: launch time, main thread, stack-trace
    // levels, then the application object (whose wake runs inside).
    static void OnRuntimeMethodLoad();
    static void SetHooks(VoApplicationHooks hooks);
    static VoApplicationHooks Hooks();

    std::string GetSingletonSceneObjectName() const override { return "_Application"; }

    // Asserted present; null before the config is applied.
    VoStateMachine* StateMachine() const;
    IVoMain* Main() const noexcept { return _main.get(); }
    // Also hands the main class to the player manager, which makes players with it.
    void SetMain(std::shared_ptr<IVoMain> main);

    // Each returns a token for Unsubscribe. Any thread.
    int SubscribeApplicationLaunched(EventHandler handler) { return _launched.Add(std::move(handler)); }
    int SubscribeApplicationQuit(EventHandler handler) { return _quit.Add(std::move(handler)); }
    int SubscribeSessionStarted(EventHandler handler) { return _sessionStarted.Add(std::move(handler)); }
    int SubscribeSessionEnded(EventHandler handler) { return _sessionEnded.Add(std::move(handler)); }
    void UnsubscribeApplicationLaunched(int token) { _launched.Remove(token); }
    void UnsubscribeApplicationQuit(int token) { _quit.Remove(token); }
    void UnsubscribeSessionStarted(int token) { _sessionStarted.Remove(token); }
    void UnsubscribeSessionEnded(int token) { _sessionEnded.Remove(token); }

    static std::string GetInstallId();
    // Makes and saves a new id when none is stored or the stored one is not a
    // well-formed GUID text (a torn write, an entry of the wrong kind).
    static void TryGenerateInstallId();
    static void SaveCurrentPlayer();

    // When the main class cannot be made and a downloaded layer named it,
    // that layer is set aside and the config read again, until the class is
    // made or no downloaded layer is to blame. Throws VoMainClassException
    // (naming the class and the layer) when none can be made: start-up ends
    // there.
    void ApplyConfig(VoApplicationConfigView config);
    // Throws VoMainClassException after the assertion.
    static std::shared_ptr<IVoMain> CreateMainClass(const std::string& mainClassName);
    void StartFirstState();
    static void LogLaunchStats();

    // -- process-wide facts ---------------------------------------------------
    // Local date and time of the launch; set by the load-time hook.
    static DateTime LaunchTime() noexcept;
    static void SetLaunchTime(DateTime launchTime) noexcept;

    // Records the calling thread as the main thread (the load-time hook does).
    static void RecordMainThread() noexcept;
    // False on every thread until a main thread is recorded. Any thread.
    static bool IsMainThread() noexcept;

    // The product name on the main thread; the empty text on any other. Any thread.
    static std::string ProductName();

    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    // The data folder joined with "Unversioned/SaveData/Persistent" (".../Temp"),
    // computed on first use and cached.
    static const std::string& AlternatePersistentDataPath();
    static const std::string& AlternateTemporaryCachePath();

    static bool IsEditor();

    // Forgets the recorded main thread; for tests only.
    static void ForgetMainThreadForTests() noexcept;

protected:
    void DoAwake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void ReleaseMain();
    // The main class of the config, setting downloaded layers aside as
    // ApplyConfig says; config becomes the view that made it.
    static std::shared_ptr<IVoMain> CreateMainClassSettingLayersAside(VoApplicationConfigView& config);

    // Handlers in subscription order; a change swaps in a new list, so raising
    // walks a stable snapshot and handlers may subscribe or leave meanwhile.
    class Event {
    public:
        int Add(EventHandler handler);
        void Remove(int token);
        void Raise(VoApplication& sender) const;

    private:
        struct Entry {
            int Token;
            EventHandler Handler;
        };
        using List = std::vector<Entry>;
        mutable std::mutex _mutex;
        std::shared_ptr<const List> _list = std::make_shared<const List>();
        int _nextToken = 1;
    };

    std::unique_ptr<VoStateMachine> _stateMachine;
    std::shared_ptr<IVoMain> _main;
    Event _launched;
    Event _quit;
    Event _sessionStarted;
    Event _sessionEnded;
};
