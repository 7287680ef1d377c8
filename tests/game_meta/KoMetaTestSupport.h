/*
 * Replaces the services that map tasks call with doubles that append each request to plain
 * vectors, so a test checks a run by comparing lists. KoMetaFixture writes the config files, then
 * registers the doubles, clock, preferences store and player main with process-wide holders, and
 * its teardown takes them out again. A test fills task data, wraps it in tasks and groups these
 * into days on the shared view. SetUpMap comes last, since it hands those days to the task manager
 * and then restores progress.
 */
#pragma once
// The map tasks' test world: the engine loop fixture (fresh world, captured
// log and assertions), a player record with a small game config, and
// recording doubles of the neighbours the tasks call (sound, dialogs, map
// transitions, the chest HUD, analytics, animations).

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateYield.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/AudioClip.h"
#include "tests/engine_core/EngineLoopTestSupport.h"
#include "tests/game_backend/KoPlayerTestSupport.h"

// Play, intro, resume and stop calls share one vector, so their order relative to each other can
// be checked. Cues and clips have vectors of their own, and the order between vectors is not kept.
class RecordingSound final : public IKoMapSound {
public:
    void SelectMapMusicCue(int cue) override { cues.push_back(cue); }
    std::optional<std::string> CurrentMusicGroupSaveKey() const override { return saveKey; }
    // Keeps the clip's name rather than the clip, and dereferences it to do so, so a caller must
    // pass a real clip.
    void PlayClip(const std::shared_ptr<platform::AudioClip>& clip) override { clips.push_back(clip->GetName()); }
    bool IsMusicBeatLoopRunning() const override { return beatLoopRunning; }
    void PlayMusic(int cue) override { music.push_back("Play(" + std::to_string(cue) + ")"); }
    float StartIntroMusic() override {
        music.push_back("Intro");
        // The caller gets whatever length the test set; the default of 0 leaves it no intro to
        // wait out.
        return introSeconds;
    }
    void ResumeDynamicMusic() override { music.push_back("Resume"); }
    void ImmediatelyStopMusic() override { music.push_back("Stop"); }
    bool beatLoopRunning = false;
    float introSeconds = 0.0f;
    std::vector<std::string> music;
    std::vector<int> cues;
    std::vector<std::string> clips;
    std::optional<std::string> saveKey = std::string("Meadow");
};

// A dialog that records its start and stays until the test pops it.
class RecordingDialogState final : public VoState {
public:
    explicit RecordingDialogState(std::string name) : VoState(name) {}
    // Ends the start step without waiting and keeps the data it was started with, so a test can
    // unpack `started` with std::any_cast. Before the start `started` holds no value.
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        started = data;
        return VoYield::ContinueImmediately();
    }
    std::any started;
};

class RecordingDialogs final : public IKoTaskDialogs {
public:
    // The numeric value of the kind picks the name, so the array must follow the enum's order and
    // gain an entry whenever a kind is added. Each call makes a new state, so two dialogs of one
    // kind do not share `started`.
    std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) override {
        static const char* names[] = {"Conversation", "VariantSelection", "Todo",      "ComingSoon",
                                      "DayComplete",  "MuseumIntro",      "NameEntry", "RelicClaim"};
        return std::make_shared<RecordingDialogState>(names[static_cast<int>(kind)]);
    }
};

class RecordingMetaAnalytics final : public IKoMetaAnalytics {
public:
    void LogCustomPlacement(const std::string& name) override { placements.push_back(name); }
    // Joins the location and the two criteria with colons: "map" with whole-number criteria 1 and
    // 0 is stored as "map:1:0". The bundle list is left out of the record.
    void DownloadStart(const std::string& location, const KoDownloadCriteria& criteria,
                       const std::shared_ptr<VoAssetBundleInfoList>&) override {
        downloads.push_back(location + ":" + std::to_string(criteria.Adventure) + ":" +
                            std::to_string(criteria.Puzzle));
    }
    void LogTitleScreenShown() override { events.push_back("title_shown"); }
    void LogPlayerAuthenticated() override { events.push_back("player_authenticated"); }
    void LogDownloadComplete(bool success) override {
        events.push_back(success ? "download_complete success" : "download_complete failure");
    }
    std::vector<std::string> events;
    std::string GetPlacementNameForCurrentMap() override { return "map_meadow"; }
    void LevelStartedFrom(const std::string& source) override { levelStarts.push_back(source); }
    // Starts and completions go into one vector, so a step "intro" that is started and finished
    // reads "intro", "complete". The two numbers are dropped.
    void FtueStepStart(const std::string& step, int, int) override { ftue.push_back(step); }
    void FtueStepComplete() override { ftue.push_back("complete"); }
    std::vector<std::string> levelStarts;
    std::vector<std::string> ftue;
    std::vector<std::string> placements;
    std::vector<std::string> downloads;
};

// Plays for `frames` frames; records what was asked of it in a shared trace.
class RecordingClip final : public IKoAnimationClip {
public:
    // The trace is held by reference, so several clips can write into one ordered list; the vector
    // must outlive every clip that uses it.
    RecordingClip(std::string name, std::vector<std::string>& trace, int frames = 0)
        : _name(std::move(name)), _trace(trace), _frames(frames) {}
    // The entry is written when Play is called, not when the wait ends, so the trace shows the
    // order of starts. The float argument has no effect on the length, which comes from `frames`
    // alone.
    VoYieldInstruction* Play(float) override {
        _trace.push_back(_name + ".Play");
        return VoYield::WaitForFrames(_frames);
    }
    void PlayQueued() override { _trace.push_back(_name + ".Queued"); }
    void SetToBeginning() override { _trace.push_back(_name + ".Begin"); }
    void SetToEnd() override { _trace.push_back(_name + ".End"); }

private:
    std::string _name;
    std::vector<std::string>& _trace;
    int _frames;
};

// The next instruction after the leading continue-immediately: the state switch, or null.
inline VoStartState* SwitchOf(VoYieldInstruction* chain) {
    // Follows the Next links from the first instruction and stops at the first state switch, so a
    // later switch in the same chain is not reported. An empty chain skips the loop and gives
    // null.
    for (VoYieldInstruction* link = VoYieldInstruction::Peek(chain); link != nullptr; link = link->Next) {
        if (auto* start = dynamic_cast<VoStartState*>(link)) return start;
    }
    return nullptr;
}

// Builds tasks and days of a map scene.
class KoMetaFixture : public looptest::EngineLoopTest {
protected:
    void SetUp() override {
        looptest::EngineLoopTest::SetUp();
        KoRegisterGameTypes();
        WriteConfig("");
        // A new in-memory store for each test keeps preferences written by one test from reaching
        // the next.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        // A derived fixture may install its own clock once this set-up has run, as the last one
        // set is the one in force.
        KoPlayerDataServices::SetClock([] { return KoTestStartTime(); });
        KoAnalytics::Instance()->SetSink(analytics);
        KoMetaServices::SetSound(sound);
        KoMetaServices::SetDialogs(std::make_shared<RecordingDialogs>());
        KoMetaServices::SetAnalytics(metaAnalytics);
        viewObject = MakeObject("Tasks");
        view = viewObject->AddComponent<KoTaskControllerView>();
    }
    // The holders outlive the fixture, so whatever SetUp registered is withdrawn here. The player
    // manager holds the address of the member `main`, which must be cleared before the fixture is
    // destroyed; the base teardown runs last, mirroring its place in SetUp.
    void TearDown() override {
        KoMetaServices::Clear();
        KoAnalytics::Instance()->SetSink(nullptr);
        KoPlayerDataServices::SetClock(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        looptest::EngineLoopTest::TearDown();
    }

    // The main config with extra members, and the star-cost and locked-content files.
    void WriteConfig(const std::string& extra, const std::string& starCosts = R"({"StarCosts": {}})",
                     const std::string& lockedContent = R"({"LockedTaskId": "locked"})") {
        // Loading goes in two steps: KeyedAssets turns the main config's key into "g-main", and
        // LookupTable turns that into a path. The table spells out the whole asset path, while
        // Packaged takes only the part after StreamingAssets for the config files. The three map
        // entries get no file here.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-stars": "Assets/StreamingAssets/Config/StarCostOverrides.voconfig",
            "g-locked": "Assets/StreamingAssets/Config/LockedContent.voconfig",
            "g-map1": "Assets/StreamingAssets/Config/Maps/MapMeadow.voconfig",
            "g-map2": "Assets/StreamingAssets/Config/Maps/MapHarbour.voconfig",
            "g-map3": "Assets/StreamingAssets/Config/Maps/MapSummit.voconfig"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        // `extra` is spliced in before the closing brace, so it must be bare members such as "A":
        // 1, without braces or a leading comma. When it is empty the comma is left out too, since
        // a trailing one would be invalid JSON.
        folders.Packaged(
            "Config/PelloraConfig.voconfig",
            R"({"MainPathMaxLevel": 40, "TreasureChestGoldAmount": 7, "MapScreens": ["g-map1", "g-map2", "g-map3"])" +
                (extra.empty() ? std::string() : ", " + extra) + "}");
        folders.Packaged("Config/StarCostOverrides.voconfig", starCosts);
        folders.Packaged("Config/LockedContent.voconfig", lockedContent);
    }

    // Asks the manager on every call instead of keeping a pointer, so a test does not hold on to a
    // record from before a reset.
    KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    int Stars() { return Player().Stars->Value(); }
    int Pending() { return Player().PendingStars->Value(); }
    int Spent() { return Player().StarsSpent->Value(); }

    // The object name and the save id differ on purpose of lookup: id "bridge" gives the name
    // "Task_bridge", while progress is stored under "bridge".
    std::shared_ptr<KoTaskData> Data(const std::string& id, int cost = 1,
                                     std::vector<std::shared_ptr<KoTaskData>> prerequisites = {}) {
        auto data = std::make_shared<KoTaskData>();
        data->SetName("Task_" + id);
        data->_taskSaveID = id;
        data->_starCost = cost;
        data->_prerequisiteTasks = std::move(prerequisites);
        return data;
    }
    std::shared_ptr<KoTask> Task(std::shared_ptr<KoTaskData> data) {
        auto task = std::make_shared<KoTask>();
        task->_taskData = std::move(data);
        return task;
    }
    std::shared_ptr<KoSubTask> SubTask(std::shared_ptr<KoTaskData> data) {
        auto task = std::make_shared<KoSubTask>();
        task->_taskData = std::move(data);
        return task;
    }
    // Numbers the day by the lists already on the view, so the first is "Day1", and appends it;
    // the order of calls is therefore the order of days. Add days before SetUpMap, which passes
    // the lists on.
    std::shared_ptr<KoTaskList> Day(std::vector<std::shared_ptr<KoTask>> tasks) {
        auto object = platform::SceneObject::Create("Day" + std::to_string(view->TaskLists.size() + 1), *viewObject);
        auto list = object->AddComponent<KoTaskList>();
        list->_tasks = std::move(tasks);
        view->TaskLists.push_back(list);
        return list;
    }
    // Hangs the list on an object of its own under the view and replaces any sub-task list the
    // task had, so pass all sub-tasks in one call.
    void AddSubTasks(KoTask& task, std::vector<std::shared_ptr<KoSubTask>> subTasks) {
        auto object = platform::SceneObject::Create("Sub_" + task.SaveId(), *viewObject);
        task._subTasks = object->AddComponent<KoSubTaskList>();
        task._subTasks->_tasks = std::move(subTasks);
    }
    // Map set-up.
    KoTaskManager& SetUpMap() {
        // The manager must know its tasks before progress can be restored to them, so Initialize
        // comes first.
        KoTaskManager& manager = view->TaskManager();
        manager.Initialize(view->TaskLists, "meadow");
        manager.RestoreTaskProgress();
        return manager;
    }

    ConfigFolders folders;
    KoGameMain main;
    // The doubles are shared pointers: the services hold one reference and the test keeps another
    // to read the records through.
    std::shared_ptr<KoRecordingAnalytics> analytics = std::make_shared<KoRecordingAnalytics>();
    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
    std::shared_ptr<RecordingMetaAnalytics> metaAnalytics = std::make_shared<RecordingMetaAnalytics>();
    std::shared_ptr<platform::SceneObject> viewObject;
    std::shared_ptr<KoTaskControllerView> view;
};
