/*
 * Builds a map world in which task dialogs can be run frame by frame, with the player's real data
 * underneath. Setup registers one object as both the dialog factory and the dialogs' neighbours,
 * so whatever a dialog opens over itself becomes a held dialog the test can inspect and close. A
 * test first adds its days, then calls SetUpMap() to load them into the task manager, and then
 * starts a state. The registrations are process-wide and are withdrawn in teardown, while the
 * fixture itself keeps the doubles alive.
 */
#pragma once
// The task dialogs' test world: the dialog tests' one (shipped content, the
// scene fixtures, an opener) plus a map scene with the top and bottom HUDs
// and a task controller whose days the test builds, recording doubles of the
// dialogs the journal opens over itself, and an analytics sink that keeps
// event names with their payloads.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoTodoDialogNeighbours.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskEventObjects.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

// Keeps what it was opened with and pops with `result` once `close` is set.
class KoHeldDialog final : public VoState {
public:
    // The loop looks at `close` on each step and reads `result` only when it pops, so a test sets
    // `result` first and `close` second. Until then the dialog stays on the stack.
    explicit KoHeldDialog(std::string name) : VoState(name) {
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      if (close) return VoStateYield::PopState(result).Get();
                      return VoYield::Continue();
                  }),
                  "Wait");
    }
    // Keeps the data for the test and continues at once, so the dialog has no opening phase to
    // wait for.
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        opened = data;
        return VoYield::ContinueImmediately().Get();
    }
    std::any opened;
    std::any result;
    bool close = false;
};

class KoHeldDialogs final : public IKoTodoDialogNeighbours, public IKoDialogFactory {
public:
    // These tokens are recognised by their address through KoIsToken, not by their text. A test
    // ends a held dialog with one of them to play that outcome.
    static inline const KoSentinel NotEnoughStarsAction{"NotEnoughStarsAction"};
    static inline const KoSentinel VideoComplete{"RewardedVideoComplete"};

    std::vector<std::shared_ptr<KoHeldDialog>> made;

    std::shared_ptr<VoState> MakeNotEnoughStarsDialog() override { return Make("Not Enough Stars"); }
    std::shared_ptr<VoState> MakeCollectableInfoDialog() override { return Make("Collectable Info"); }
    std::shared_ptr<VoState> MakeRewardedVideoState() override { return Make("Rewarded Video"); }
    std::string ToDoVideoPlacement() override { return "to_do_list"; }
    // Both conditions must hold: with `adAvailable` set, "to_do_list" has an ad and any other
    // placement has none. By default there is none at all.
    bool IsAdAvailable(const std::string& placement) override { return adAvailable && placement == "to_do_list"; }
    bool adAvailable = false;
    bool IsRewardedVideoComplete(const std::any& result) override { return KoIsToken(result, &VideoComplete); }
    bool IsNotEnoughStarsAction(const std::any& result) override { return KoIsToken(result, &NotEnoughStarsAction); }
    std::shared_ptr<VoState> MakeBuyPowerupDialog() override { return Make("Buy Powerup"); }
    std::shared_ptr<VoState> MakeBoostLockedDialog() override { return Make("Boost Locked"); }

    // The pointer is borrowed from `made`, which keeps the dialog alive even after it has been
    // popped. Null until a dialog has been made.
    KoHeldDialog* Last() const { return made.empty() ? nullptr : made.back().get(); }

private:
    // The list and the caller share the new dialog, so `opened` can still be read after the state
    // machine lets go of it.
    std::shared_ptr<VoState> Make(const std::string& name) {
        return made.emplace_back(std::make_shared<KoHeldDialog>(name));
    }
};

class KoEventNames final : public IKoAnalyticsSink {
public:
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        // Heartbeats are dropped so that they don't mix with the events under test. An entry is
        // the name, one space and the payload, the form that Has() relies on.
        if (eventName != "session_heartbeat") events.push_back(eventName + " " + payloadJson);
    }
    // Whether an event of that name carries the text in its payload.
    bool Has(const std::string& name, const std::string& text = std::string()) const {
        // The space after the name makes it match whole: "task" does not match an entry that
        // starts with "task_done ". An empty text is found in every entry, so Has(name) alone asks
        // whether the event was sent.
        for (const auto& event : events)
            if (event.rfind(name + " ", 0) == 0 && event.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> events;
};

class KoTaskDialogTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        KoTodoDialogNeighbours::Set(dialogs);
        KoDialogFactory::Set(dialogs);
        KoAnalytics::Instance()->SetSink(analytics);
        map = platform::World::CreateScene("MapForDialogs");
        auto hudObject = platform::SceneObject::Create("MainHud", map.get());
        // The object is inactive while the view is added and wired, so the view first becomes
        // active with its label in place. The bottom HUD is built the same way.
        hudObject->SetActive(false);
        mainHud = hudObject->AddComponent<KoMainHudView>();
        mainHud->_starAmount = platform::SceneObject::Create("StarAmount", *hudObject)->AddComponent<VoUIText>();
        hudObject->SetActive(true);
        auto bottomObject = platform::SceneObject::Create("BottomHud", map.get());
        bottomObject->SetActive(false);
        bottomHud = bottomObject->AddComponent<KoMapBottomHudView>();
        bottomHud->_taskAlertIcon = platform::SceneObject::Create("TaskAlertIcon", *bottomObject);
        bottomObject->SetActive(true);
        tasksObject = platform::SceneObject::Create("Tasks", map.get());
        controller = tasksObject->AddComponent<KoTaskControllerView>();
    }
    // Withdraws the shared registrations, then drops the machine with its states before the base
    // teardown runs.
    void TearDown() override {
        KoAnalytics::Instance()->SetSink(nullptr);
        KoDialogFactory::Set(nullptr);
        KoTodoDialogNeighbours::Set(nullptr);
        machine.reset();
        KoDialogTest::TearDown();
    }

    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    int Stars() { return Player().Stars->Value(); }
    int Pending() { return Player().PendingStars->Value(); }

    // The ID is used twice: Data("fountain", 2) gives an object named "Task_fountain" that is
    // saved as "fountain".
    std::shared_ptr<KoTaskData> Data(const std::string& id, int cost) {
        auto data = std::make_shared<KoTaskData>();
        data->SetName("Task_" + id);
        data->_taskSaveID = id;
        data->_starCost = cost;
        return data;
    }
    // A task whose sequence has `events` events (conversations with nothing behind them).
    template <class T = KoTask>
    std::shared_ptr<T> Task(const std::string& id, int cost, int events) {
        auto task = std::make_shared<T>();
        task->_taskData = Data(id, cost);
        // With `events` at 0 the sequence stays empty, ready for a test to fill `_taskEvents`
        // itself.
        for (int i = 0; i < events; ++i) task->_taskSequence->_taskEvents.push_back(Event());
        return task;
    }
    static KoTaskEvent Event(KoTaskEvent::TaskEventType type = KoTaskEvent::TaskEventType::Conversation,
                             std::shared_ptr<platform::EngineObject> object = nullptr) {
        KoTaskEvent event;
        event._eventType = type;
        // An event always gets an object: when none is passed, a fresh KoShowDialog stands in,
        // whatever the type.
        event._eventObject = object ? std::move(object) : std::make_shared<KoShowDialog>();
        return event;
    }
    // Days are numbered by the lists already present, so the first call makes "Day1" and the
    // second "Day2". Call it before SetUpMap(), which passes on the lists built so far.
    void Day(std::vector<std::shared_ptr<KoTask>> tasks) {
        auto object =
            platform::SceneObject::Create("Day" + std::to_string(controller->TaskLists.size() + 1), *tasksObject);
        auto list = object->AddComponent<KoTaskList>();
        list->_tasks = std::move(tasks);
        controller->TaskLists.push_back(list);
    }
    void AddSubTasks(KoTask& task, std::vector<std::shared_ptr<KoSubTask>> subTasks) {
        auto object = platform::SceneObject::Create("Sub_" + task.SaveId(), *tasksObject);
        task._subTasks = object->AddComponent<KoSubTaskList>();
        task._subTasks->_tasks = std::move(subTasks);
    }
    // Initialize() comes first because progress is restored onto the tasks it is given. Saved
    // progress a test wants to see restored must therefore be in the player's data before this
    // call.
    KoTaskManager& SetUpMap() {
        KoTaskManager& manager = controller->TaskManager();
        manager.Initialize(controller->TaskLists, "meadow");
        manager.RestoreTaskProgress();
        return manager;
    }

    std::string StarLabel() const { return mainHud->StarAmount()->GetText(); }
    // A missing object counts as inactive, and so does one that is switched on under an inactive
    // parent.
    static bool ActiveObject(const std::string& name) {
        auto object = platform::World::Find(name);
        return object && object->GetActiveInHierarchy();
    }
    // InBeginning is also the answer when the object or its animator is missing, so this pose
    // alone does not show that the object exists.
    static KoFixtureInOutAnimator::Pose PoseOf(const std::string& name) {
        auto object = platform::World::Find(name);
        auto animator = object ? object->GetComponent<KoFixtureInOutAnimator>() : nullptr;
        return animator ? animator->CurrentPose() : KoFixtureInOutAnimator::Pose::InBeginning;
    }
    // Runs until the named button takes clicks; false when it never does.
    bool RunUntilInteractable(const std::string& name, int maxFrames = 120) {
        // The button is checked before each frame, so one that is already interactable costs no
        // frames.
        for (int i = 0; i < maxFrames && !Interactable(name); ++i) Frames(1);
        return Interactable(name);
    }
    // Runs until the opener is active again; false when it never is.
    bool RunUntilBack(int maxFrames = 300) { return RunUntilActive("Opener", maxFrames); }

    // Shared ownership lets these doubles be registered in SetUp() and still be read by the test.
    // A new fixture is made for each test, so both start empty.
    std::shared_ptr<KoHeldDialogs> dialogs = std::make_shared<KoHeldDialogs>();
    std::shared_ptr<KoEventNames> analytics = std::make_shared<KoEventNames>();
    std::shared_ptr<platform::Scene> map;
    std::shared_ptr<KoMainHudView> mainHud;
    std::shared_ptr<KoMapBottomHudView> bottomHud;
    std::shared_ptr<platform::SceneObject> tasksObject;
    std::shared_ptr<KoTaskControllerView> controller;
};
