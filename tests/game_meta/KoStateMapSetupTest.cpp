/*
 * Runs the map set-up state against recording services and checks which calls it made and in what
 * order. The fixture installs a curtain, a sound manager and a main-map factory in KoMapServices,
 * builds a camera with its view, and starts the state through Start(). Clips made by Sequence()
 * append to one shared trace, so a single vector shows the order across tasks and the intro.
 * Starting the state also turns off the static VoDebugTimer::EnableLogLaunchEvent, which the tests
 * switch back on before they end.
 */
#include "KoMetaTestSupport.h"

#include "engine/core/debug/VoDebugTimer.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoStateMapSetup.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/Camera.h"

namespace {

using EventType = KoTaskEvent::TaskEventType;

// Both calls go into one vector so that their order can be checked, not just that each was made.
class RecordingCurtain final : public IKoScreenCurtain {
public:
    void Activate() override { trace.push_back("Activate"); }
    void SetClosedImmediately() override { trace.push_back("Closed"); }
    std::vector<std::string> trace;
};

class RecordingSoundManager final : public IKoMapSoundManager {
public:
    // Stores the target's name instead of the pointer, and an empty name for null, so a cleared
    // target still leaves an entry.
    void SetFollowTransform(platform::SceneObject* target) override {
        follows.push_back(target ? target->GetName() : "");
    }
    void SetMuteAnimEventSFX(bool mute) override { mutes.push_back(mute); }
    std::vector<std::string> follows;
    std::vector<bool> mutes;
};

class RecordingMainMap final : public IKoMainMapFactory {
public:
    // Keeps the data untouched in its std::any, so a test can cast it back and see that the start
    // argument arrived. The returned dialog state carries the name that SwitchOf looks for in the
    // chain.
    std::shared_ptr<VoState> MakeMainMapState(const std::any& data) override {
        passed = data;
        return std::make_shared<RecordingDialogState>("Main Map");
    }
    std::any passed;
};

class MapSetupTest : public KoMetaFixture {
protected:
    // The base fixture goes first because MakeObject and the view come from it. The camera view's
    // object is made inactive and switched on after _cameraController is set, so whatever runs on
    // activation already finds its controller.
    void SetUp() override {
        KoMetaFixture::SetUp();
        KoMapServices::SetCurtain(curtain);
        KoMapServices::SetSoundManager(soundManager);
        KoMapServices::SetMainMap(mainMap);
        auto cameraObject = MakeObject("MapCamera");
        camera = cameraObject->AddComponent<platform::Camera>();
        auto controller = cameraObject->AddComponent<KoMapCameraController>();
        auto viewObject = MakeObject("CameraView", false);
        cameraView = viewObject->AddComponent<KoMapCameraView>();
        cameraView->_cameraController = controller;
        viewObject->SetActive(true);
    }
    // The services are static and would otherwise carry this test's recorders into the next one,
    // so they are cleared before the base fixture goes.
    void TearDown() override {
        KoMapServices::Clear();
        KoMetaFixture::TearDown();
    }
    // Builds a sequence with one animation event. Its clip writes the name plus ".Begin" or ".End"
    // to trace, so Sequence("intro") set to its end leaves "intro.End".
    std::shared_ptr<KoTaskSequence> Sequence(const std::string& name) {
        auto animator = MakeObject(name)->AddComponent<KoTaskAnimator>();
        animator->_taskComplete = std::make_shared<RecordingClip>(name, trace);
        auto sequence = std::make_shared<KoTaskSequence>();
        sequence->_taskEvents = {KoTaskEvent{EventType::Animation, animator}};
        return sequence;
    }
    // Gives the task two distinguishable sequences: for id "a" the trace shows "a.seq" for its own
    // and "a.conv" for the convergent one. The cost is 1, and pre lists the tasks that must be
    // complete first.
    std::shared_ptr<KoTask> SequencedTask(const std::string& id, std::vector<std::shared_ptr<KoTaskData>> pre = {}) {
        auto task = Task(Data(id, 1, std::move(pre)));
        task->_taskSequence = Sequence(id + ".seq");
        task->_convergentTaskSequence = Sequence(id + ".conv");
        return task;
    }
    // The caller owns the returned chain and has to pass it to VoYieldInstruction::DisposeChain.
    VoYieldInstruction* Start(std::any data = {}) { return state.DoStart("Switch", data); }

    std::shared_ptr<RecordingCurtain> curtain = std::make_shared<RecordingCurtain>();
    std::shared_ptr<RecordingSoundManager> soundManager = std::make_shared<RecordingSoundManager>();
    std::shared_ptr<RecordingMainMap> mainMap = std::make_shared<RecordingMainMap>();
    std::shared_ptr<platform::Camera> camera;
    std::shared_ptr<KoMapCameraView> cameraView;
    std::vector<std::string> trace;
    KoStateMapSetup state;
};

TEST_F(MapSetupTest, FreshAdventureResetsTheIntroAndKeepsTheZoom) {
    Day({SequencedTask("a")});
    // The intro sequence has to be in place before Start(), since set-up puts it in its look
    // during that call.
    view->IntroSequence = Sequence("intro");
    camera->SetOrthographicSize(9.0f);
    VoYieldInstruction* chain = Start(std::string("fromTitle"));

    // Active task: own sequence reset, convergent one at its end.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.seq.Begin", "intro.Begin", "a.conv.End"}));
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 9.0f);
    EXPECT_EQ(curtain->trace, (std::vector<std::string>{"Activate", "Closed"}));
    // Muted first and released last: one pair for the whole set-up, not one per sequence.
    EXPECT_EQ(soundManager->mutes, (std::vector<bool>{true, false}));
    EXPECT_EQ(soundManager->follows, (std::vector<std::string>{"MapCamera"}));
    EXPECT_FALSE(VoDebugTimer::EnableLogLaunchEvent);
    ASSERT_NE(SwitchOf(chain), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(mainMap->passed), "fromTitle");
    VoYieldInstruction::DisposeChain(chain);
    VoDebugTimer::EnableLogLaunchEvent = true;
}

// Notes whether the game's sound manager mutes animation-event sounds when
// the clip is set to its beginning or end.
class MuteProbeClip final : public IKoAnimationClip {
public:
    // Holds a reference to the caller's vector, which must outlive the clip.
    explicit MuteProbeClip(std::vector<bool>& muted) : _muted(muted) {}
    VoYieldInstruction* Play(float) override { return VoYield::ContinueImmediately(); }
    void PlayQueued() override {}
    void SetToBeginning() override { Note(); }
    void SetToEnd() override { Note(); }

private:
    void Note() { _muted.push_back(VoSoundManager::Instance()->muteAnimEventSFX); }
    std::vector<bool>& _muted;
};

// With no sound manager installed the set-up silences the game's own while
// it puts the sequences in their look, and lets it go again at its end.
TEST_F(MapSetupTest, TheGamesSoundManagerIsSilentWhileTheMapIsSet) {
    // Removes the recorder that SetUp installed, so muting has to reach
    // VoSoundManager::Instance().
    KoMapServices::SetSoundManager(nullptr);
    std::vector<bool> muted;
    auto task = Task(Data("a"));
    auto animator = MakeObject("a.anim")->AddComponent<KoTaskAnimator>();
    animator->_taskComplete = std::make_shared<MuteProbeClip>(muted);
    // One animator serves both sequences, so its clip is set twice: to its beginning for the
    // active task's own sequence and to its end for the convergent one. That is why two entries
    // are expected below.
    task->_taskSequence->_taskEvents = {KoTaskEvent{EventType::Animation, animator}};
    task->_convergentTaskSequence->_taskEvents = {KoTaskEvent{EventType::Animation, animator}};
    Day({task});
    VoDebugTimer::EnableLogLaunchEvent = true;
    VoYieldInstruction::DisposeChain(Start());

    EXPECT_EQ(muted, (std::vector<bool>{true, true}));
    EXPECT_FALSE(VoSoundManager::Instance()->muteAnimEventSFX);
    VoDebugTimer::EnableLogLaunchEvent = true;
}

// Notes its wake-up and start.
class WakeProbe final : public VoComponent {
public:
    void DoValidate() override {}
    void DoAwake() override { awake = true; }
    void DoStart() override { started = true; }
    bool awake = false;
    bool started = false;
};

// The controller view is activated as a view: shown, and its components on
// hidden objects woken and started with it.
TEST_F(MapSetupTest, TheTaskControllerViewIsActivatedWithItsComponents) {
    // The fixture's own view object is replaced by one that starts hidden. Both viewObject and
    // view must be reassigned, or set-up would work on the destroyed object.
    platform::DestroyImmediate(viewObject.get());
    viewObject = MakeObject("HiddenTasks", false);
    auto hidden = platform::SceneObject::Create("HiddenPart", *viewObject);
    // The child is inactive in its own right, so showing the parent alone would not make it
    // active.
    hidden->SetActive(false);
    auto probe = hidden->AddComponent<WakeProbe>();
    view = viewObject->AddComponent<KoTaskControllerView>();
    VoYieldInstruction::DisposeChain(Start());

    EXPECT_TRUE(viewObject->GetActiveSelf());
    EXPECT_TRUE(probe->awake);
    EXPECT_TRUE(probe->started);
    VoDebugTimer::EnableLogLaunchEvent = true;
}

TEST_F(MapSetupTest, SavedProgressShowsCompletedWorkAndRestoresTheZoom) {
    auto a = SequencedTask("a");
    auto b = SequencedTask("b", {a->_taskData});
    Day({a, b});
    view->IntroSequence = Sequence("intro");
    // Saved before Start(), because that is when the record is read. With a complete, b's one
    // prerequisite is met and b becomes active.
    Player().UpdateTaskState("a", "Complete");
    camera->SetOrthographicSize(9.0f);
    VoYieldInstruction::DisposeChain(Start());

    EXPECT_EQ(a->CurrentState(), KoTaskBase::TaskState::Complete);
    EXPECT_EQ(b->CurrentState(), KoTaskBase::TaskState::Active);
    // Reset backwards (only the active b), intro ended, then forwards.
    EXPECT_EQ(trace, (std::vector<std::string>{"b.seq.Begin", "intro.End", "a.conv.End", "a.seq.End", "b.conv.End"}));
    // The 9 set above makes the restore visible: with progress the size changes to 6, while a
    // fresh adventure keeps the 9.
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 6.0f);
    VoDebugTimer::EnableLogLaunchEvent = true;
}

// Covers four cases: a valid choice shows its variant and hides the others, a skin with no choice
// is left alone, a choice matching no variant hides them all, and a skin without a variant list is
// logged.
TEST_F(MapSetupTest, SkinsShowTheChosenVariant) {
    auto red = MakeObject("red"), blue = MakeObject("blue"), lamp = MakeObject("lamp");
    view->CustomizableSkins = {CustomizableSkin{"hat", std::vector<SkinVariant>{{"red", red}, {"blue", blue}}},
                               CustomizableSkin{"untouched", std::vector<SkinVariant>{{"x", lamp}}}};
    auto other = MakeObject("other")->AddComponent<KoCustomizableSkinObject>();
    auto gold = MakeObject("gold"), silver = MakeObject("silver");
    other->CustomizableSkins = {CustomizableSkin{"cup", std::vector<SkinVariant>{{"gold", gold}, {"silver", silver}}},
                                CustomizableSkin{"bare", std::nullopt}};
    view->CustomizableSkinObjects = std::vector<std::shared_ptr<KoCustomizableSkinObject>>{other};
    Player().UpdateSkinSelection("hat", "blue");
    Player().UpdateSkinSelection("cup", "bronze");  // names no variant
    Player().UpdateSkinSelection("bare", "plain");
    VoYieldInstruction::DisposeChain(Start());

    EXPECT_FALSE(red->GetActiveSelf());
    EXPECT_TRUE(blue->GetActiveSelf());
    EXPECT_TRUE(lamp->GetActiveSelf());
    EXPECT_FALSE(gold->GetActiveSelf());
    EXPECT_FALSE(silver->GetActiveSelf());
    // The message names the chosen variant, "plain", and not the skin, "bare".
    EXPECT_TRUE(LogContains("plain has no variants. Please add them in TaskController."));
    VoDebugTimer::EnableLogLaunchEvent = true;
}

}  // namespace
