// Start-up of the application object: the load-time hook, the wake, the main
// class by name, the first state, and the focus, pause and quit callbacks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app/IVoMain.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayer.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateMachine.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"
#include "tests/support/CountingPreferencesStore.h"
#include "tests/support/ZoneScope.h"

namespace {

// One ordered record of what start-up did: log lines and the test main's steps.
std::vector<std::string>& Trace() {
    // The trace outlives each test, so SetUp clears it. Tests clear it again before a step they
    // want to look at alone, because IndexOf would otherwise find an entry left by an earlier
    // step.
    static std::vector<std::string> trace;
    return trace;
}

// Counts attempts to save, across all players. It is handed out by reference so that the save
// record can raise it and SetUp can set it back to zero.
int& PlayerSaves() {
    static int saves = 0;
    return saves;
}

// Makes every save fail as a full disk would.
bool& PlayerSavesFail() {
    static bool fail = false;
    return fail;
}

// A save record that only counts how often it is asked to save.
class CountingPlayerData final : public IVoPlayerData {
public:
    explicit CountingPlayerData(std::string playerId) : _playerId(std::move(playerId)) {}
    const std::string& PlayerId() const override { return _playerId; }
    VoEngineFilePath MainPath() const override { return {}; }
    void LoadCombinedFixed(bool) override {}
    bool SaveIfDirty() override {
        // The count goes up before either throw, so a failed save is counted like a good one. The
        // "unsaveable" id fails for one player only, while the flag fails for every player and can
        // be switched on in the middle of a test.
        ++PlayerSaves();
        if (_playerId == "unsaveable") throw std::runtime_error("save failed: disk full");
        if (PlayerSavesFail()) throw std::runtime_error("No space left on device");
        return true;
    }
    void SaveCopy(const VoEngineFilePath&, bool) override {}
    void DeleteAllLocalFiles() override {}
    std::string ToString() const override { return _playerId; }

private:
    std::string _playerId;
};

// The player is given a type name and a factory, not a finished record, so the data object is made
// from whatever id the factory is called with.
std::unique_ptr<VoPlayer> MakeCountingPlayer(const std::string& playerId, bool authenticated) {
    VoPlayerDataTypeInfo type{"CountingPlayerData",
                              [](const std::string& id) { return std::make_shared<CountingPlayerData>(id); }};
    return std::make_unique<VoPlayer>(playerId, authenticated, type);
}

// Supplies players without a main class. The tests whose main class cannot be created need it,
// since a player must exist for the focus and quit handlers to save.
class CountingPlayerCreator final : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return MakeCountingPlayer(playerId, authenticated);
    }
};

class StartupTestState final : public VoState {
public:
    StartupTestState() : VoState("StartupTestState") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        // This entry is the only sign that the state machine really ran the state, and its
        // position shows when.
        Trace().push_back("DoStart");
        return VoYield::ContinueImmediately().Get();
    }
};

// Subscribes to every event in its constructor, as the game's main class does.
class StartupTestMain final : public IVoMain {
public:
    StartupTestMain() {
        Trace().push_back("Main()");
        // The main class is constructed while the application is starting, and the live instance
        // can already be reached at that point. The "Launched" entry depends on it: without an
        // instance, nothing is subscribed and no event reaches the trace.
        auto app = VoApplication::LiveInstance();
        if (!app) return;
        app->SubscribeApplicationLaunched([](VoApplication&, const VoEventArgs&) { Trace().push_back("Launched"); });
        app->SubscribeSessionStarted([](VoApplication&, const VoEventArgs&) { Trace().push_back("SessionStarted"); });
        app->SubscribeSessionEnded([](VoApplication&, const VoEventArgs&) { Trace().push_back("SessionEnded"); });
        app->SubscribeApplicationQuit([](VoApplication&, const VoEventArgs&) { Trace().push_back("QuitEvent"); });
    }
    std::shared_ptr<VoState> CreateFirstState() override { return std::make_shared<StartupTestState>(); }
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return MakeCountingPlayer(playerId, authenticated);
    }
};

// A main class that can be created but has no state to offer, so start-up gets past the main class
// and stops at the first state.
class StartupNullStateMain final : public IVoMain {
public:
    std::shared_ptr<VoState> CreateFirstState() override { return nullptr; }
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string&, bool) override { return nullptr; }
};

// Registered below without Implements, so the lookup by name succeeds and the failure comes from
// the cast to IVoMain.
class StartupNotAMain {};

// Its only constructor takes an int, and it is registered that way, so the type is found and
// implements the interface but cannot be made without arguments.
class StartupNeedsArgumentMain final : public IVoMain {
public:
    explicit StartupNeedsArgumentMain(int) {}
    std::shared_ptr<VoState> CreateFirstState() override { return std::make_shared<StartupTestState>(); }
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string&, bool) override { return nullptr; }
};

}  // namespace

// Start-up receives the main class as text in config.MainClass, so each candidate has to be
// registered under its name. The entries differ on purpose: the third leaves out the interface,
// and the fourth declares a constructor with a parameter.
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, StartupTestMain, void, "").Implements<IVoMain>();
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, StartupNullStateMain, void, "").Implements<IVoMain>();
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, StartupNotAMain, void, "");
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, StartupNeedsArgumentMain, void, "").Constructor<int>().Implements<IVoMain>();

namespace {

// Listed in the order start-up logs them, and the order matters twice. Each label must be found
// later than the one before it, and a short label such as "Version: " must come before "API
// Version: ", which also contains it, because IndexOf returns the first match.
const char* const kLaunchLabels[] = {
    "Product Name: ",
    "Id: ",
    "Version: ",
    "Build Number: ",
    "Platform: ",
    "Company: ",
    "System Language: ",
    "Build GUID: ",
    "API Version: ",
    "Installer Name: ",
    "Install Mode: ",
    "Build Tags: ",
    "Data Path: ",
    "Persistent Data Path: ",
    "Temporary Cache Path: ",
    "Streaming Assets Path: ",
    "Install ID: ",
    "Screen Resolution: (",
    "Server Environment: ",
};

class VoApplicationStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        Trace().clear();
        _previousSink = platform::PlatformLog::SetSink(std::make_shared<platform::CapturingLogSink>());
        // The trace is filled by this subscription, not by the sink. Log lines and the entries
        // pushed by the test classes therefore land in one list, where their order can be
        // compared.
        _subscription = platform::PlatformLog::Subscribe(
            [](const std::string& text, const std::string&, platform::LogLevel) { Trace().push_back(text); });
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        // Start-up changes the stack trace setting of the log levels, which would carry over into
        // later tests. The old values are kept in this order of levels, and TearDown walks the
        // same order with a running index, so the two lists must stay alike.
        for (auto level : {platform::LogLevel::Log, platform::LogLevel::Warning, platform::LogLevel::Error}) {
            _previousTraces.push_back(platform::PlatformLog::GetStackTraceLogType(level));
        }
        preferences = std::make_shared<CountingPreferencesStore>();
        platform::Preferences::SetStore(preferences);
        VoPlayerManager::Instance().ResetForTests();
        PlayerSaves() = 0;
        PlayerSavesFail() = false;
        config.MainClass = "StartupTestMain";
        config.BundleVersion = "1.4.2";
        config.BuildNumber = "87";
        InstallHooks();
    }

    void TearDown() override {
        // The world goes first, while the hooks, the trace subscription and the assertion hook
        // still work for anything the application does as it is torn down.
        platform::World::Reset();
        // The installed hooks capture this fixture through ReadAppConfig, so they must not stay
        // behind once the test is over.
        VoApplication::SetHooks({});
        VoPlayerManager::Instance().ResetForTests();
        // The manager was given a plain pointer, in the bad main class tests to an object local to
        // the test body, so it is cleared before another test can use the manager.
        VoPlayerManager::SetMain(nullptr);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::Unsubscribe(_subscription);
        platform::PlatformLog::SetSink(_previousSink);
        int i = 0;
        for (auto level : {platform::LogLevel::Log, platform::LogLevel::Warning, platform::LogLevel::Error}) {
            platform::PlatformLog::SetStackTraceLogType(level, _previousTraces[i++]);
        }
    }

    void InstallHooks() {
        VoApplicationHooks hooks;
        // The config is copied each time the hook is called, not when it is installed. A test can
        // therefore change config after SetUp, and even between two starts, as long as it does so
        // before OnRuntimeMethodLoad.
        hooks.ReadAppConfig = [this] { return config; };
        hooks.TouchSoundManager = [] { Trace().push_back("SoundManager"); };
        hooks.ServerEnvironment = [] { return std::string("qa"); };
        VoApplication::SetHooks(hooks);
    }

    static std::shared_ptr<VoApplication> App() { return VoApplication::LiveInstance(); }

    // Gives the position of the first entry that contains the fragment, or -1. As -1 is below
    // every real position, an EXPECT_GT whose left side was never logged fails, so the order
    // checks also prove that the later entry exists.
    static int IndexOf(const std::string& fragment) {
        const auto& trace = Trace();
        for (size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].find(fragment) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }
    static int CountOf(const std::string& fragment) {
        return static_cast<int>(std::count_if(Trace().begin(), Trace().end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }

    VoApplicationConfigView config;
    std::shared_ptr<CountingPreferencesStore> preferences;
    std::vector<std::string> assertions;

private:
    std::shared_ptr<platform::LogSink> _previousSink;
    int _subscription = 0;
    std::vector<platform::StackTraceLogType> _previousTraces;
};

TEST_F(VoApplicationStartupTest, StartsInOrderAndRunsTheFirstStateOnTheNextUpdate) {
    // An old stamp left from an earlier run must be replaced at load by the
    // local date and time: nine hours ahead of UTC in this zone.
    VoApplication::SetLaunchTime(DateTime(2001, 1, 1, DateTimeKind::Utc));
    // In a POSIX zone string the offset counts westwards, so "XST-9" means nine hours ahead of
    // UTC.
    ZoneScope zone("XST-9");
    const DateTime beforeLoad = DateTime::UtcNow();
    VoApplication::OnRuntimeMethodLoad();
    const DateTime afterLoad = DateTime::UtcNow();
    const DateTime launch = VoApplication::LaunchTime();
    EXPECT_EQ(launch.Kind(), DateTimeKind::Local);
    // The exact load time is unknown, so the stamp is held between two UTC readings, each moved by
    // nine hours. A load at 20:00 UTC must be stamped 05:00 of the next day.
    EXPECT_GE(launch.Ticks(), beforeLoad.Ticks() + 9 * TimeSpan::TicksPerHour);
    EXPECT_LE(launch.Ticks(), afterLoad.Ticks() + 9 * TimeSpan::TicksPerHour);

    ASSERT_FALSE(Trace().empty());
    EXPECT_NE(Trace().front().find("Initializing Application"), std::string::npos);
    // Each label must lie strictly after the previous one, so a missing label (-1) fails as well.
    // After the loop, previous holds the position of the last label, and the sound manager has to
    // come after that.
    int previous = IndexOf("Initializing Application");
    for (const char* label : kLaunchLabels) {
        const int at = IndexOf(label);
        EXPECT_GT(at, previous) << label;
        previous = at;
    }
    EXPECT_NE(IndexOf("Version: 1.4.2"), -1);
    EXPECT_NE(IndexOf("Build Number: 87"), -1);
    EXPECT_NE(IndexOf("Screen Resolution: (1080, 1920), DPI=440"), -1);
    EXPECT_NE(IndexOf("Server Environment: qa"), -1);
    EXPECT_GT(IndexOf("SoundManager"), previous);
    EXPECT_GT(IndexOf("Main()"), IndexOf("SoundManager"));
    EXPECT_GT(IndexOf("Launched"), IndexOf("Main()"));
    // Loading only prepares the first state; it must not run before the first frame. The check
    // after RunFrame then expects it exactly once.
    EXPECT_EQ(IndexOf("DoStart"), -1);

    auto app = App();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->GetSceneObject()->GetName(), "_Application");
    EXPECT_NE(platform::World::Find("_LoopRunner"), nullptr);
    ASSERT_NE(app->Main(), nullptr);
    ASSERT_NE(app->StateMachine(), nullptr);
    EXPECT_EQ(app->StateMachine()->Name(), "Master_State_Machine");

    platform::FrameDriver::RunFrame(1.0f / 60.0f);
    EXPECT_GT(IndexOf("DoStart"), IndexOf("Launched"));
    EXPECT_EQ(CountOf("DoStart"), 1);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(VoApplicationStartupTest, InstallIdIsCreatedOnceAndSavedAtOnce) {
    VoApplication::OnRuntimeMethodLoad();
    const std::string id = preferences->Saved("VoApplication_InstallId");
    // The pattern is that of a random UUID in lower case: the third group starts with 4 for the
    // version, and the fourth with 8, 9, a or b for the variant.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    // Only the load has run so far, so the new id was saved during start-up and did not wait for a
    // pause or quit.
    EXPECT_EQ(preferences->saves, 1);
    EXPECT_NE(IndexOf("Install ID: " + id), -1);
    EXPECT_EQ(VoApplication::GetInstallId(), id);

    // A later start on the same device keeps it.
    platform::World::Reset();
    Trace().clear();
    VoApplication::OnRuntimeMethodLoad();
    EXPECT_EQ(VoApplication::GetInstallId(), id);
    // The store is the same object as in the first start, so a count still at 1 shows that the
    // second start read the id and wrote nothing.
    EXPECT_EQ(preferences->saves, 1);
    EXPECT_NE(IndexOf("Install ID: " + id), -1);
}

// Preferences that can never be saved (a folder where their file goes): the
// id is kept beside the save, so every start reports the same one.
class UnsaveablePreferencesStore final : public platform::MemoryPreferencesStore {
public:
    void Store(const Entries&) override { throw std::runtime_error("Is a directory"); }
};

TEST_F(VoApplicationStartupTest, InstallIdStaysWhenThePreferencesCannotBeSaved) {
    platform::ApplicationSettings settings;
    // The process id keeps test runs at the same time out of each other's folder. The folder is
    // also removed beforehand, since an id left there by an earlier run would suppress the warning
    // expected at the first start.
    settings.rootFolder =
        (std::filesystem::temp_directory_path() / ("quorv-installid-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(settings.rootFolder);
    platform::Application::Configure(settings);
    std::vector<std::string> ids;
    for (int start = 0; start < 2; ++start) {
        // Each start gets a new, empty store, so the preferences cannot carry the id over. When
        // both starts report the same id, it must have come from the application's root folder.
        platform::Preferences::SetStore(std::make_shared<UnsaveablePreferencesStore>());
        platform::World::Reset();
        Trace().clear();
        VoApplication::OnRuntimeMethodLoad();
        ids.push_back(VoApplication::GetInstallId());
        EXPECT_NE(IndexOf("Install ID: " + ids.back()), -1);
        // Only the first start makes an id and fails to save it; the second finds the kept one and
        // has nothing to warn about.
        EXPECT_EQ(CountOf("The install id could not be saved with the preferences"), start == 0 ? 1 : 0);
    }
    EXPECT_EQ(ids[0], ids[1]);
    platform::Application::Configure({});
    std::filesystem::remove_all(settings.rootFolder);
}

TEST_F(VoApplicationStartupTest, SaveThatFailsIsLoggedAndTheSessionGoesOn) {
    VoApplication::OnRuntimeMethodLoad();
    // Naming the last player makes the manager build its current player with the id whose saves
    // always throw.
    VoPlayerManager::SetLastPlayerId("unsaveable");
    EXPECT_EQ(VoPlayerManager::Instance().CurrentPlayer().PlayerId(), "unsaveable");
    Trace().clear();

    platform::FrameDriver::SendApplicationFocus(false);
    EXPECT_NE(IndexOf("save failed: disk full"), -1);
    EXPECT_GT(IndexOf("SessionEnded"), IndexOf("End Session"));
    platform::FrameDriver::SendApplicationPause(true);
    platform::FrameDriver::SendApplicationQuit();
    // Focus loss, pause and quit each try to save once. All three attempts throw, yet each is
    // counted, which shows that one failure does not keep later callbacks from trying again.
    EXPECT_EQ(PlayerSaves(), 3);
    EXPECT_GT(IndexOf("QuitEvent"), IndexOf("Quit Application"));
}

// What a torn write or a foreign entry leaves under the key is replaced by a
// new id at the next start, saved and warned about; a good id is kept.
TEST_F(VoApplicationStartupTest, InstallIdThatIsNotWellFormedIsMadeAnew) {
    const std::regex wellFormed("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string good = "19463282-aaf7-45f4-aa1e-86c2484429fc";
    const std::string upper = "19463282-AAF7-45F4-AA1E-86C2484429FC";
    // The flag says whether start-up must replace the stored entry. The upper-case id is kept
    // exactly as stored, although new ids are made in lower case, so the lower-case pattern is
    // applied only to replaced ones.
    const std::vector<std::pair<platform::PreferencesStore::Entry, bool>> cases = {
        {std::int32_t{42}, true},                                       // an integer entry reads as ""
        {std::string(), true},                                          // empty text
        {std::string("19463282-aaf7-45f4"), true},                      // torn write
        {std::string("19463282-aaf7-45f4-aa1e-86c2484429fcXX"), true},  // trailing garbage
        {std::string("19463282_aaf7_45f4_aa1e_86c2484429fc"), true},    // wrong separators
        {std::string("1946328g-aaf7-45f4-aa1e-86c2484429fc"), true},    // not hexadecimal
        {good, false},
        {upper, false},
    };
    for (const auto& [stored, replaced] : cases) {
        SCOPED_TRACE(std::holds_alternative<std::string>(stored) ? std::get<std::string>(stored) : "integer entry");
        // The entry is written straight into the store, which also allows an integer where text
        // belongs. The store is then installed again and its counter zeroed, so that only saves
        // made by start-up are counted.
        preferences->Store({{"VoApplication_InstallId", stored}});
        platform::Preferences::SetStore(preferences);
        preferences->saves = 0;
        platform::World::Reset();
        Trace().clear();
        VoApplication::OnRuntimeMethodLoad();
        const std::string id = VoApplication::GetInstallId();
        EXPECT_EQ(CountOf("The stored install id is not a well-formed id; a new install id is made"), replaced ? 1 : 0);
        if (replaced) {
            EXPECT_TRUE(std::regex_match(id, wellFormed)) << id;
            EXPECT_EQ(preferences->Saved("VoApplication_InstallId"), id);
            EXPECT_EQ(preferences->saves, 1);
        } else {
            EXPECT_EQ(id, std::get<std::string>(stored));
            // A good id must not be written back, so the expected number of saves is zero and not
            // one.
            EXPECT_EQ(preferences->saves, 0);
        }
        EXPECT_NE(IndexOf("Install ID: " + id), -1);
    }
}

TEST_F(VoApplicationStartupTest, FocusPauseAndQuitWithMain) {
    VoApplication::OnRuntimeMethodLoad();
    // The player manager makes its players with the main class.
    EXPECT_EQ(VoPlayerManager::Instance().CurrentPlayer().PlayerId(), "local");
    Trace().clear();

    platform::FrameDriver::SendApplicationFocus(false);
    // The total runs through the whole test: losing focus makes 1, gaining it 2, the pause and its
    // end 4, and quitting 5.
    EXPECT_EQ(PlayerSaves(), 1);
    EXPECT_GT(IndexOf("SessionEnded"), IndexOf("End Session"));

    platform::FrameDriver::SendApplicationFocus(true);
    EXPECT_EQ(PlayerSaves(), 2);
    EXPECT_GT(IndexOf("SessionStarted"), IndexOf("Start Session"));

    Trace().clear();
    platform::FrameDriver::SendApplicationPause(true);
    platform::FrameDriver::SendApplicationPause(false);
    EXPECT_EQ(PlayerSaves(), 4);
    // Pausing and resuming save the player but log nothing and raise no session event; those
    // belong to focus changes.
    EXPECT_TRUE(Trace().empty());

    platform::FrameDriver::SendApplicationQuit();
    EXPECT_EQ(PlayerSaves(), 5);
    EXPECT_GT(IndexOf("QuitEvent"), IndexOf("Quit Application"));
    EXPECT_EQ(CountOf("QuitEvent"), 1);
}

// A save that fails is logged; the session and quit events still go out.
TEST_F(VoApplicationStartupTest, AFailedSaveDoesNotStopTheFocusAndQuitHandlers) {
    VoApplication::OnRuntimeMethodLoad();
    EXPECT_EQ(VoPlayerManager::Instance().CurrentPlayer().PlayerId(), "local");
    // Switched on after start-up and after the player exists, so the two counted attempts are
    // those of the focus loss and the quit.
    PlayerSavesFail() = true;
    Trace().clear();

    platform::FrameDriver::SendApplicationFocus(false);
    platform::FrameDriver::SendApplicationQuit();
    EXPECT_EQ(PlayerSaves(), 2);
    EXPECT_GE(CountOf("No space left on device"), 2);  // logged at each of the two saves
    EXPECT_GT(IndexOf("SessionEnded"), IndexOf("End Session"));
    EXPECT_EQ(CountOf("QuitEvent"), 1);
}

TEST_F(VoApplicationStartupTest, StackTraceEntryForErrorsLeavesPlainMessagesAtNone) {
    // The starting values are the opposite of what is expected for Log and Error, so both checks
    // can pass only if start-up really sets them. Log goes from Full to None although the config
    // has no entry for it, and Error goes from None to Full because of its entry.
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Log, platform::StackTraceLogType::Full);
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Warning, platform::StackTraceLogType::None);
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Error, platform::StackTraceLogType::None);
    config.LogStackTraceConfig =
        std::vector<VoLogStackTraceSetting>{{platform::LogType::Error, platform::StackTraceLogType::Full}};

    VoApplication::OnRuntimeMethodLoad();
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Log), platform::StackTraceLogType::None);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Warning),
              platform::StackTraceLogType::None);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Error),
              platform::StackTraceLogType::Full);

    // An entry for plain messages overrides the start-up default.
    platform::World::Reset();
    config.LogStackTraceConfig->push_back({platform::LogType::Log, platform::StackTraceLogType::ScriptOnly});
    VoApplication::OnRuntimeMethodLoad();
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Log),
              platform::StackTraceLogType::ScriptOnly);
}

// One way for the main class to fail. The name becomes part of the test name, assertion must occur
// in the first assertion message, and error must occur in some trace entry; both are fragments,
// not whole messages.
struct BadMainCase {
    const char* name;
    const char* mainClass;
    const char* assertion;
    const char* error;  // the logged error that ended start-up
};

class VoApplicationBadMainTest : public VoApplicationStartupTest, public ::testing::WithParamInterface<BadMainCase> {};

TEST_P(VoApplicationBadMainTest, StopsStartUpButFocusAndQuitStillSave) {
    CountingPlayerCreator creator;
    // Start-up will not deliver a main class here, so a creator is put in place and the current
    // player is made beforehand. Without a player there would be nothing for the later focus and
    // quit calls to save.
    VoPlayerManager::SetMain(&creator);
    (void)VoPlayerManager::Instance().CurrentPlayer();
    config.MainClass = GetParam().mainClass;
    VoApplication::OnRuntimeMethodLoad();

    auto app = App();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Main(), nullptr);
    EXPECT_EQ(IndexOf("Launched"), -1);
    ASSERT_FALSE(assertions.empty());
    EXPECT_NE(assertions.front().find(GetParam().assertion), std::string::npos) << assertions.front();
    EXPECT_NE(IndexOf(GetParam().error), -1);
    // Start-up's own assertions are dropped so that the count of 1 belongs to the next call alone:
    // asking for the state machine when there is none returns null and asserts once.
    assertions.clear();
    EXPECT_EQ(app->StateMachine(), nullptr);
    EXPECT_EQ(assertions.size(), 1u);

    Trace().clear();
    platform::FrameDriver::SendApplicationFocus(false);
    EXPECT_EQ(PlayerSaves(), 1);
    EXPECT_NE(IndexOf("End Session"), -1);
    // The session is still ended and logged, but the "SessionEnded" entry comes from a handler
    // that StartupTestMain subscribes in its constructor, and that class was never created.
    EXPECT_EQ(IndexOf("SessionEnded"), -1);

    Trace().clear();
    platform::FrameDriver::SendApplicationQuit();
    EXPECT_EQ(PlayerSaves(), 2);
    // Without a main class, quitting still saves the player but leaves no log line, unlike the
    // normal quit, which logs "Quit Application".
    EXPECT_TRUE(Trace().empty());
}

// The cases stop at different steps: no type is found for the name, the type cannot be made
// without arguments, or the object made is not an IVoMain. The last lambda supplies the test name,
// which GoogleTest allows to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, VoApplicationBadMainTest,
    ::testing::Values(BadMainCase{"Unknown", "NoSuchMain", "Could not the main class.  Assembly=Quorvalen.Game, ",
                                  "Could not create the main class.  Assembly=Quorvalen.Game, "},
                      BadMainCase{"Empty", "", "Could not the main class.  Assembly=Quorvalen.Game, ", "; class="},
                      BadMainCase{"NoParameterlessConstructor", "StartupNeedsArgumentMain",
                                  "; class=StartupNeedsArgumentMain", "; class=StartupNeedsArgumentMain"},
                      BadMainCase{"NotAMain", "StartupNotAMain",
                                  "Could not create the main class. Invalid type=StartupNotAMain",
                                  "Invalid cast: StartupNotAMain does not implement IVoMain"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoApplicationStartupTest, MissingFirstStateIsAssertedAndLeavesNoMachine) {
    config.MainClass = "StartupNullStateMain";
    VoApplication::OnRuntimeMethodLoad();
    auto app = App();
    ASSERT_TRUE(app);
    // The main class is created before it is asked for a state, so it stays available. The single
    // assertion is the one about the null state.
    EXPECT_NE(app->Main(), nullptr);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("First state cannot be null"), std::string::npos);
}

}  // namespace
