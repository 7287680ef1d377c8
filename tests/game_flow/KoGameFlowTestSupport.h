#pragma once
// The game flow tests' world: the shipped content, fresh engine scenes and
// a temporary persistent folder, the scene fixtures installed, recording
// neighbours and next states, and one trace of what happened in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateMachine.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoGameTypes.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoMain.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/scenes/KoSceneFixtures.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/native/NativeLayer.h"
#include "tests/engine_config/ConfigFileTestSupport.h"

using KoTrace = std::vector<std::string>;

// Records every call in the trace and answers as the test sets it.
// Appends to the trace (the fixture first notes a change of the screen cover).
using KoRecord = std::function<void(const std::string&)>;

// A trace that is pushed to through the fixture's recorder.
class KoTraceSink {
public:
    explicit KoTraceSink(KoRecord record) : _record(std::move(record)) {}
    // Named like the vector's method, so recording classes write to the sink as if it were the
    // trace itself. It is const because the entry goes to the callback and the sink holds no
    // entries.
    void push_back(const std::string& entry) const { _record(entry); }

private:
    KoRecord _record;
};

// Stands in for the systems around the game flow. Most calls leave an entry with their name and
// arguments, while plain questions such as IsAuthenticated, ProgressAdventureNumber and
// LoadedTextures answer silently and do not clutter the trace.
class KoRecordingNeighbours final : public IKoFlowNeighbours {
public:
    explicit KoRecordingNeighbours(KoRecord record) : _trace(std::move(record)) {}

    // The fields from here on are the answers, which a test may change between frames.
    // configReady, playerDataPromoted and bundlesPromoted fall back to false once they have been
    // used, so a flow that asks again does not promote twice.
    int minBuild = 0;
    bool configReady = false;
    bool playerDataPromoted = false;
    bool bundlesMissing = false;
    bool bundlesPromoted = false;
    int progressAdventure = 1;
    std::vector<std::shared_ptr<platform::EngineObject>> textures;

    void StartBackEnd() override { _trace.push_back("StartBackEnd"); }
    void TouchGameServer() override { _trace.push_back("TouchGameServer"); }
    int MinBuildNumber() override {
        _trace.push_back("MinBuildNumber");
        return minBuild;
    }
    void SaveCurrentPlayer() override { _trace.push_back("SaveCurrentPlayer"); }
    // The three flags are spelt out in the entry: (true, false, false) reads
    // "TrySchedulePlayerDataSync dirty throttle send".
    void TrySchedulePlayerDataSync(bool dirtyOnly, bool ignoreThrottle, bool suppressSend) override {
        _trace.push_back(std::string("TrySchedulePlayerDataSync") + (dirtyOnly ? " dirty" : " all") +
                         (ignoreThrottle ? " no-throttle" : " throttle") + (suppressSend ? " no-send" : " send"));
    }
    bool TryPromotePlayerData(bool skipUnsafe) override {
        _trace.push_back(std::string("TryPromotePlayerData") + (skipUnsafe ? " skip-unsafe" : ""));
        // A staged response is applied once.
        return std::exchange(playerDataPromoted, false);
    }
    int ProgressAdventureNumber() override { return progressAdventure; }
    // Log-ins are kept apart from the trace: "Start Splash", "Ui Options".
    // Without a script a log-in completes at once, as an offline one.
    std::function<std::shared_ptr<KoBackgroundTask>(KoLoginType, const std::string&)> login;
    std::vector<std::string> logins;
    bool authenticated = false;
    // The tasks that stand for a log-in's content download.
    std::vector<const KoBackgroundTask*> contentDownloads;

    // The login type serves as an index into the names, so its values must stay 0 to 2 in the
    // order Start, Restart, Ui. The log-in is noted before a script runs, so it is listed whatever
    // the script does.
    std::shared_ptr<KoBackgroundTask> Login(KoLoginType type, const std::string& tag) override {
        static const char* names[] = {"Start", "Restart", "Ui"};
        logins.push_back(std::string(names[static_cast<int>(type)]) + " " + tag);
        if (login) return login(type, tag);
        return std::make_shared<KoBackgroundTask>(KoBackgroundTaskResult::Success());
    }
    bool IsAuthenticated() override { return authenticated; }
    // Tasks are matched by address. A test has to list the very task object that its log-in script
    // handed out, not an equal one.
    bool IsContentDownloadTask(const KoBackgroundTask& task) override {
        return std::find(contentDownloads.begin(), contentDownloads.end(), &task) != contentDownloads.end();
    }
    bool IsConfigReadyForPromotion() override {
        _trace.push_back("IsConfigReadyForPromotion");
        return configReady;
    }
    void PromotePendingConfig() override {
        _trace.push_back("PromotePendingConfig");
        // Later questions answer false until the test sets the flag again.
        configReady = false;
    }
    // The criteria are part of the entry, so a test sees which content was asked for: adventure 2
    // with build 10 reads "HasMissingBundles adventure 2 build 10".
    bool HasMissingBundles(const KoDownloadCriteria& criteria) override {
        _trace.push_back("HasMissingBundles adventure " + std::to_string(criteria.Adventure) + " build " +
                         std::to_string(criteria.BuildNumber));
        return bundlesMissing;
    }
    bool DidPromoteBundles() override {
        _trace.push_back("DidPromoteBundles");
        // Answers true once for each time the test sets the flag, like a promotion that has been
        // consumed.
        return std::exchange(bundlesPromoted, false);
    }
    void UnloadAllBundles() override { _trace.push_back("UnloadAllBundles"); }
    void AutoUnloadAllBundles() override { _trace.push_back("AutoUnloadAllBundles"); }
    void ClearObjectPools() override { _trace.push_back("ClearObjectPools"); }
    void UnloadSound() override { _trace.push_back("UnloadSound"); }
    void UnloadAllAssets() override { _trace.push_back("UnloadAllAssets"); }
    void ResetCachedText() override { _trace.push_back("ResetCachedText"); }
    void ResetEventSystem() override { _trace.push_back("ResetEventSystem"); }
    void CollectGarbage() override { _trace.push_back("CollectGarbage"); }
    void ClearSoundFollowTransform() override { _trace.push_back("ClearSoundFollowTransform"); }
    void KillAllMatchControllers(KoPuzzleController&) override { _trace.push_back("KillAllMatchControllers"); }
    std::vector<std::shared_ptr<platform::EngineObject>> LoadedTextures() override { return textures; }
    // Entries carry the asset's name, so a test can tell which of the textures it listed were
    // unloaded.
    void UnloadAsset(platform::EngineObject& asset) override { _trace.push_back("UnloadAsset " + asset.GetName()); }

private:
    KoTraceSink _trace;
};

// A next state that records its start and the data it got.
class KoRecordingState final : public VoState {
public:
    KoRecordingState(std::string name, KoRecord record) : VoState(name), _trace(std::move(record)) {}
    VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
        // The parameter hides the member of the same name, hence the this->. The copy stays
        // readable after the start.
        this->data = data;
        _trace.push_back("start " + GetName());
        // The start finishes at once, so the machine does not wait on this state.
        return VoYield::ContinueImmediately().Get();
    }
    std::any data;

private:
    KoTraceSink _trace;
};

// Player profiles keep the game's record, as under KoMain.
class KoFlowTestPlayers final : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// Base of the flow tests. It swaps the process-wide services for recording or in-memory ones and
// puts them back or clears them afterwards, since singletons outlive a single test.
class KoGameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        KoRegisterGameFlowTypes();
        // Cleaning up here as well as in TearDown means a test does not depend on what ran before
        // it in the same process.
        Clean();
        _sink = std::make_shared<platform::CapturingLogSink>();
        // The former sink is kept so that TearDown can hand logging back.
        _previousSink = platform::PlatformLog::SetSink(_sink);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        // Preferences live in memory, so values stored on the machine neither reach a test nor get
        // changed by it.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        // The splash creates the back end, whose SDK glue needs the social app id.
        native::NativeLayer::Instance().SetSocialSetting("LumoSettings.General.ApplicationID", "app-1");
        folders = std::make_unique<ConfigFolders>();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
        VoMasterLoopRunner::Instance();
        // The splash reads the current player once its start-up work is done.
        VoPlayerManager::SetMain(&_players);
        VoPlayerManager::Instance().ResetForTests();
        neighbours = std::make_shared<KoRecordingNeighbours>(Recorder());
        KoFlowNeighbours::Set(neighbours);
        // The factory makes a new recording state per call. Its start appears in the trace as
        // "start Forced Update", in place of the real dialog's work.
        KoFlowStates::SetForcedUpdateFactory(
            [this] { return std::make_shared<KoRecordingState>("Forced Update", Recorder()); });
        KoFlowStates::SetIntroducingPuzzleFactory(
            [this] { return std::make_shared<KoRecordingState>("Introducing Puzzle", Recorder()); });
        KoSceneFixtures::Reset();
        KoSceneFixtures::Install();
        // The scene fixtures report into the same trace, so scene events can be ordered against
        // neighbour calls.
        KoSceneFixtures::SetObserver(Recorder());
        // The returned id is what TearDown needs to remove the hook.
        _coverHook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { WatchCover(); });
    }
    void TearDown() override {
        // The hook goes first because it reads the machine, which is destroyed next.
        platform::FrameDriver::RemoveHook(_coverHook);
        // The machine goes while the neighbours, factories and player creator are still installed,
        // so states that are torn down with it can still reach them.
        machine.reset();
        KoSceneFixtures::Reset();
        KoFlowStates::SetForcedUpdateFactory(nullptr);
        KoFlowStates::SetIntroducingPuzzleFactory(nullptr);
        KoFlowNeighbours::Set(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        // The player manager was given the address of a fixture member, which must not stay behind
        // when the fixture ends.
        VoPlayerManager::SetMain(nullptr);
        Clean();
        folders.reset();
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(_previousSink);
    }
    // The scene manager keeps its scenes for the whole run: they start each
    // test unloaded, as the engine's scenes do.
    static void Clean() {
        // Only the state is set back. The scene objects themselves stay in the manager's cache.
        for (const auto& scene : VoSceneManager::CacheAsList()) scene->SetState(VoSceneState::Unloaded);
        platform::World::Reset();
        platform::SceneLoading::Reset();
        platform::Screen::Reset();
    }

    KoRecord Recorder() {
        return [this](const std::string& entry) {
            // Runs before the entry is added, so a cover that changed since the last check is
            // listed ahead of the call that followed it.
            SyncCover();
            trace.push_back(entry);
        };
    }
    // "cover up" / "cover down" when the active switch's screen cover is
    // captured and drawn, or gone.
    void SyncCover() {
        // The top state is looked at only when there is one, and the cast gives null for states
        // that are not a switch, which counts as no cover.
        VoStateMachine* watched = Watched();
        const auto* sw = watched != nullptr && watched->HasActiveState()
                             ? dynamic_cast<const KoStateSwitchGameScreen*>(watched->TryPeekStateStack())
                             : nullptr;
        const bool up = sw != nullptr && sw->ScreenCover() != nullptr && sw->ScreenCover()->IsReady();
        // Only a change is written: while the cover stays ready, further checks add nothing. It is
        // pushed straight to the trace, since going through the recorder would call this method
        // again.
        if (up != _coverUp) trace.push_back(up ? "cover up" : "cover down");
        _coverUp = up;
    }
    void WatchCover() {
        SyncCover();
        const int frame = platform::Time::GetFrameCount();
        // The list may still hold calls of other frames, so it is filtered by the current one. Two
        // draw calls in one frame enter that frame twice.
        for (const auto& call : platform::Screen::GetDrawCalls())
            if (call.Frame == frame) coverFrames.push_back(frame);
    }
    // A derived fixture can name another machine to watch. Null is allowed and counts as no cover.
    virtual VoStateMachine* Watched() { return machine.get(); }
    void ClearTrace() {
        // A cover change not yet noted goes into the old trace and is dropped with it. Otherwise
        // it would turn up as the first entry of the new one.
        SyncCover();
        trace.clear();
        coverFrames.clear();
    }

    void StartMachine(std::shared_ptr<VoState> first) {
        machine = std::make_unique<VoStateMachine>("Master_State_Machine", std::move(first));
    }
    std::string ActiveName() const {
        return machine && machine->HasActiveState() ? machine->TryPeekStateStack()->GetName() : std::string();
    }
    // Steps frames until the named state is active; false when it never is.
    bool RunUntilActive(const std::string& name, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            // The name alone is not enough: with a switch pending, the active state is about to be
            // replaced, so stepping goes on.
            if (ActiveName() == name && !machine->HasPendingState()) return true;
            // At 60 frames a second, the default of 200 frames gives a state about 3.3 seconds of
            // game time to appear.
            platform::FrameDriver::RunFrame(1.0f / 60.0f);
        }
        // Looks once more because the last frame may have brought the state. This final check goes
        // by the name alone.
        return ActiveName() == name;
    }
    // The trace from the first entry equal to from.
    KoTrace TraceFrom(const std::string& from) const {
        // When the entry never occurred the result is an empty trace, so a comparison with
        // expected entries fails cleanly. With repeats, the first one counts.
        auto at = std::find(trace.begin(), trace.end(), from);
        return KoTrace(at, trace.end());
    }
    std::vector<std::string> LogLines() const { return _sink->Texts(); }
    int LogCount(const std::string& text) const {
        int count = 0;
        // Counts matching lines, not matches: a line that contains the text twice adds 1.
        for (const auto& line : _sink->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    KoTrace trace;
    // Frames in which the cover was drawn.
    std::vector<int> coverFrames;
    std::vector<std::string> assertions;
    std::shared_ptr<KoRecordingNeighbours> neighbours;
    std::unique_ptr<VoStateMachine> machine;
    std::unique_ptr<ConfigFolders> folders;

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previousSink;
    KoFlowTestPlayers _players;
    int _coverHook = 0;
    // The cover as last noted, against which SyncCover decides whether there is a change to write.
    bool _coverUp = false;
};
