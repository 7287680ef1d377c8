// Variant choices: the skin and action selections on the map (index rule,
// previews, restoring with a sequence, design-time checks) and the dialog
// that offers them over a paid task's sequence (accept with and without a
// custom sequence, cancel with its refund, hidden cancel, the tutorial).

#include "engine/presentation/VoOneShotTracks.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoStateVariantSelectionDialog.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoVariantSelection.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Playables.h"
#include "tests/game_flow/KoTaskDialogTestSupport.h"

namespace {

using Dialog = KoStateVariantSelectionDialog;
using Pose = KoFixtureInOutAnimator::Pose;
using Type = KoTaskEvent::TaskEventType;

// A clip that writes its time to one axis of the animated object (0 x, 1 y, 2 z).
VoPlayableAnimationData Clip(const std::string& name, float length, int axis) {
    // The clip reads the whole position and replaces one coordinate, so clips on different axes
    // leave each other's result in place. A test can then tell from x, y or z which kind of clip
    // has run and how far it got.
    auto clip = std::make_shared<platform::AnimationClip>(name, length, false,
                                                          [axis](platform::SceneObject& target, float time) {
                                                              platform::Vector3 p = target.GetLocalPosition();
                                                              (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = time;
                                                              target.SetLocalPosition(p);
                                                          });
    return VoPlayableAnimationData(clip, {});
}

// Records what a sequence asks of its animation.
class TracedClip final : public IKoAnimationClip {
public:
    TracedClip(std::string name, std::vector<std::string>& trace) : _name(std::move(name)), _trace(trace) {}
    // Playing finishes at once and leaves no trace, so the trace holds just the jumps to the
    // beginning or the end of a sequence's animation.
    VoYieldInstruction* Play(float) override { return VoYield::ContinueImmediately(); }
    void PlayQueued() override {}
    void SetToBeginning() override { _trace.push_back(_name + ".Begin"); }
    void SetToEnd() override { _trace.push_back(_name + ".End"); }

private:
    std::string _name;
    // Held by reference: the clip appends to the fixture's own list, so no clip may be used once
    // that list is gone.
    std::vector<std::string>& _trace;
};

// Plays the sequence's next event once told to and records what it resumes with.
class KoSequenceOpener final : public VoState {
public:
    KoSequenceOpener() : VoState("Opener") {
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      // The exchange empties the field before the event is asked for, so one
                      // assignment plays one event. Without it the loop would ask for another
                      // event the next time it ran.
                      if (sequence) return std::exchange(sequence, nullptr)->NextEvent();
                      return VoYield::Continue();
                  }),
                  "Play");
    }
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        return VoYield::ContinueImmediately().Get();
    }
    // The result is stored before the callback and the count goes up after it. A callback can
    // therefore read the result, but does not see its own resume counted yet.
    VoYieldInstruction* DoResume(const std::string&, const std::any& data) override {
        result = data;
        if (onResume) onResume();
        ++resumes;
        return VoYield::ContinueImmediately().Get();
    }
    std::shared_ptr<KoTaskSequence> sequence;
    std::any result;
    // Runs at the very moment of the resume, so that a test can sample state which later frames
    // might change.
    std::function<void()> onResume;
    int resumes = 0;
};

// Builds selections under the map with every checked setting filled in, then drives them directly
// or through the dialog. The dialog tests go through PlayToTheChoice or OpenWith first; Opener()
// and Result() mean nothing before that.
class KoVariantSelectionTest : public KoTaskDialogTest {
protected:
    void SetUp() override {
        KoTaskDialogTest::SetUp();
        KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
    }
    // Undoes SetUp in reverse: the services go first, while what the base fixture set up still
    // exists.
    void TearDown() override {
        KoMetaServices::Clear();
        KoTaskDialogTest::TearDown();
    }

    // Parts start hidden, so a part found active was switched on by the selection under test.
    std::shared_ptr<platform::SceneObject> Part(const std::string& name) {
        auto object = platform::SceneObject::Create(name, map.get());
        object->SetActive(false);
        return object;
    }
    // The object stays inactive until the last field is set, so that whatever the component does
    // on activation meets a complete list of variants. No variant gets a custom sequence here;
    // tests that need one add it afterwards.
    std::shared_ptr<KoSkinSelection> Skin(int variants = 3) {
        auto object = platform::SceneObject::Create("House", map.get());
        object->SetActive(false);
        object->AddComponent<platform::Animator>();
        auto skin = object->AddComponent<KoSkinSelection>();
        skin->_skinSelectionId = "house";
        skin->_selectionChanged = Clip("Changed", 0.1f, 0);
        skin->_previewSelection = Clip("Preview", 0.5f, 0);
        skin->_skinVariants.resize(static_cast<std::size_t>(variants));
        for (int i = 0; i < variants; ++i) {
            auto& variant = skin->_skinVariants[static_cast<std::size_t>(i)];
            variant.VariantId = "v" + std::to_string(i);
            variant.IconSprite = std::make_shared<platform::Sprite>("Icon" + std::to_string(i));
            variant.VariantObjects = {Part("House" + std::to_string(i) + "a"), Part("House" + std::to_string(i) + "b")};
            // Presentations move z while the change and preview clips move x, which keeps the two
            // apart on the same object.
            variant.PresentSelection = Clip("Present" + std::to_string(i), 0.25f, 2);
        }
        object->SetActive(true);
        return skin;
    }
    // Unlike Skin(), this hands the object back inactive. A test can still replace clips, and must
    // activate the object itself before it expects any animation.
    std::shared_ptr<KoActionSelection> Action() {
        auto object = platform::SceneObject::Create("Actor", map.get());
        object->SetActive(false);
        object->AddComponent<platform::Animator>();
        auto action = object->AddComponent<KoActionSelection>();
        for (int i = 0; i < 3; ++i) {
            // The variants are not resized here as the skin's are: the loop relies on the
            // component bringing at least three slots of its own.
            auto& variant = action->_actionVariants[static_cast<std::size_t>(i)];
            variant.IconSprite = std::make_shared<platform::Sprite>("Act" + std::to_string(i));
            // Previews write y and presentations write z, each up to 0.5, so a position tells
            // which of the two has played.
            variant.PreviewSelection = Clip("Preview" + std::to_string(i), 0.5f, 1);
            variant.PresentSelection = Clip("Present" + std::to_string(i), 0.5f, 2);
        }
        return action;
    }
    // Flattens the objects' own active flags in variant order, two for each variant that Skin()
    // builds. With three variants, showing variant 1 alone reads false, false, true, true, false,
    // false.
    static std::vector<bool> Shown(const KoSkinSelection& skin) {
        std::vector<bool> shown;
        for (const auto& variant : skin._skinVariants)
            for (const auto& object : variant.VariantObjects) shown.push_back(object->GetActiveSelf());
        return shown;
    }
    // A sequence of `events` conversations.
    static std::shared_ptr<KoTaskSequence> Sequence(int events) {
        auto sequence = std::make_shared<KoTaskSequence>();
        for (int i = 0; i < events; ++i) sequence->_taskEvents.push_back(Event());
        return sequence;
    }
    // A sequence whose only event is an animation that traces its look.
    std::shared_ptr<KoTaskSequence> TracedSequence(const std::string& name) {
        // The traced clip is the animator's completion clip, so moving the sequence to its end
        // adds "c0.End" to the trace for the name "c0", and moving it back adds "c0.Begin".
        auto object = platform::SceneObject::Create("Anim" + name, map.get());
        auto animator = object->AddComponent<KoTaskAnimator>();
        animator->_taskComplete = std::make_shared<TracedClip>(name, trace);
        auto sequence = std::make_shared<KoTaskSequence>();
        sequence->_taskEvents.push_back(Event(Type::Animation, animator));
        return sequence;
    }

    // Task "a" of `cost` stars whose 4-event sequence has the selection as event 1;
    // paid with 5 stars and played up to the choice, which opens the dialog.
    void PlayToTheChoice(const std::shared_ptr<KoVariantSelection>& selection, int cost = 2) {
        task = Task("a", cost, 0);
        task->_taskSequence->_taskEvents = {Event(), Event(Type::VariantSelection, selection), Event(), Event()};
        Day({task});
        KoTaskManager& manager = SetUpMap();
        // With the default cost of 2, paying leaves 3 of these 5 stars, the figure that the cancel
        // tests start from.
        Player().Stars->SetValue(5);
        // A failed assertion leaves just this helper, not the test that called it, so the first
        // failure reported is the one to look at.
        ASSERT_TRUE(manager.PayForTask(*task));
        manager.BeginProcessingTaskSequence(task.get());
        // Event 0 has no dialog behind it here.
        VoYieldInstruction::DisposeChain(task->TaskSequence()->NextEvent());
        OpenWith(task->TaskSequence());
    }
    void OpenWith(const std::shared_ptr<KoTaskSequence>& sequence) {
        auto opener = std::make_shared<KoSequenceOpener>();
        // A plain pointer: the started machine keeps the state alive. It dangles once the machine
        // is reset, until the next call sets it again.
        _sequenceOpener = opener.get();
        StartMachine(opener);
        // One frame lets the machine enter the opener and start its loop before there is a
        // sequence to play.
        Frames(1);
        _sequenceOpener->sequence = sequence;
        ASSERT_TRUE(RunUntilInteractable("ActionButton"));
        ASSERT_EQ(ActiveName(), Dialog::StateName);
    }
    KoSequenceOpener& Opener() { return *_sequenceOpener; }
    std::shared_ptr<KoTaskSequence> Result() const {
        // The pointer form of the cast gives null when the result holds something else, such as
        // the cancel token, so Result() returns null instead of throwing.
        const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_sequenceOpener->result);
        return sequence ? *sequence : nullptr;
    }

    std::shared_ptr<KoTask> task;
    std::vector<std::string> trace;
    KoSequenceOpener* _sequenceOpener = nullptr;
};

// -- the selections ---------------------------------------------------------------------------

TEST_F(KoVariantSelectionTest, AnIndexOutsideTheVariantsMeansVariantZero) {
    auto skin = Skin();
    skin->SelectionChanged(5);
    // The index is corrected before it is stored: 5 of 3 variants is remembered as 0, so the next
    // pick hides the variant that is really on show.
    EXPECT_EQ(skin->PreviousSelection, 0);
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{true, true, false, false, false, false}));
    // The lookups follow the same rule below the range (-1), just past its end (3) and well beyond
    // it (7).
    EXPECT_EQ(skin->GetVariantId(-1), "v0");
    EXPECT_EQ(skin->GetVariantIconSprite(3)->GetName(), "Icon0");
    EXPECT_EQ(skin->GetCustomSequence(7), skin->_skinVariants[0].CustomSequence);
}

TEST_F(KoVariantSelectionTest, PreviewingAnotherVariantHidesTheOneBeforeAndQueuesThePreview) {
    auto skin = Skin();
    skin->SelectionChanged(0);
    skin->SelectionChanged(1);
    EXPECT_EQ(skin->PreviousSelection, 1);
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{false, false, true, true, false, false}));
    // These are the selection's own track names, not those of the clips: the clip playing here was
    // built with the name "Changed".
    EXPECT_EQ(skin->CurrentAnimation().Name(), "SelectionChanged");
    EXPECT_TRUE(skin->HasQueuedAnimation("PreviewSelection"));
    // The preview waits behind the change clip. A count of one also shows that nothing queued by
    // the first pick is still in line.
    EXPECT_EQ(skin->QueuedAnimationCount(), 1);
}

TEST_F(KoVariantSelectionTest, PresentingStartsTheVariantsClipAndForgetsThePreview) {
    auto skin = Skin(4);
    skin->SelectionChanged(1);
    // Disposing drops the returned wait and nothing more: the presentation has already started, as
    // the current animation shows.
    VoYieldInstruction::DisposeChain(skin->PresentSelectedVariant(1));
    // -1 means that no variant is being previewed, so a later pick has no earlier one to hide.
    EXPECT_EQ(skin->PreviousSelection, -1);
    EXPECT_EQ(skin->CurrentAnimation().Name(), "PresentSelection1");
    // Only three presentation slots: the fourth variant presents clip 0.
    EXPECT_FALSE(skin->HasAnimation(platform::Animator::StringToHash("PresentSelection3")));
    // Index 3 is a valid variant of four, yet it lies beyond the presentation slots 0 to 2 and so
    // falls back to clip 0.
    VoYieldInstruction::DisposeChain(skin->PresentSelectedVariant(3));
    EXPECT_EQ(skin->CurrentAnimation().Name(), "PresentSelection0");
}

TEST_F(KoVariantSelectionTest, ActivatingAVariantShowsExactlyItsObjects) {
    auto skin = Skin();
    skin->ActivateSelectedVariant("v2");
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{false, false, false, false, true, true}));
    // An unknown id hides everything. The fallback to variant zero holds for indices, not for ids.
    skin->ActivateSelectedVariant("nope");
    EXPECT_EQ(Shown(*skin), std::vector<bool>(6, false));
}

TEST_F(KoVariantSelectionTest, SettingToEndResetsTheOtherCustomSequencesAndEndsTheChosenOne) {
    auto skin = Skin();
    for (int i = 0; i < 3; ++i)
        skin->_skinVariants[static_cast<std::size_t>(i)].CustomSequence = TracedSequence("c" + std::to_string(i));
    skin->SetCustomSequenceToEnd("nope");
    EXPECT_EQ(trace, (std::vector<std::string>{"c0.Begin", "c1.Begin", "c2.Begin"}));
    trace.clear();
    // The others are rewound first, in list order, and the chosen sequence is ended last. If two
    // sequences touched the same object, the look of the chosen one would therefore remain.
    skin->SetCustomSequenceToEnd("v1");
    EXPECT_EQ(trace, (std::vector<std::string>{"c0.Begin", "c2.Begin", "c1.End"}));
}

TEST_F(KoVariantSelectionTest, ASequenceRestoresTheSavedSkinOrClearsIt) {
    auto skin = Skin();
    KoTaskSequence sequence;
    sequence._taskEvents = {Event(Type::VariantSelection, skin)};
    sequence.SetToEnd();
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{true, true, false, false, false, false})) << "nothing saved: variant 0";
    Player().UpdateSkinSelection("house", "v2");
    sequence.SetToEnd();
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{false, false, false, false, true, true}));
    // Reset does two things: it hides every variant and clears the saved id. The next SetToEnd
    // would thus start from "nothing saved" again.
    sequence.Reset();
    EXPECT_EQ(Shown(*skin), std::vector<bool>(6, false));
    EXPECT_EQ(Player().GetSkinSelection("house"), "");
}

TEST_F(KoVariantSelectionTest, DesignChecksNameTheFirstMissingSetting) {
    struct Case {
        std::function<void(KoSkinSelection&)> breakIt;
        std::string error;
    };
    const std::vector<Case> cases = {
        {[](KoSkinSelection& s) { s._skinSelectionId.clear(); }, "Empty 'Skin Selection Id' field on House"},
        {[](KoSkinSelection& s) { s._selectionChanged = {}; }, "Empty 'Selection Changed' animation on House"},
        {[](KoSkinSelection& s) { s._previewSelection = {}; }, "Empty 'Preview Selection' animation on House"},
        {[](KoSkinSelection& s) { s._skinVariants[1].VariantId.clear(); }, "Empty 'Variant Id' field on House"},
        {[](KoSkinSelection& s) { s._skinVariants[2].IconSprite = nullptr; }, "Empty 'Icon Sprite' field on House"},
        {[](KoSkinSelection& s) { s._skinVariants[0].VariantObjects.clear(); },
         "Empty 'Variant Objects' array on House"},
        {[](KoSkinSelection& s) { s._skinVariants[0].PresentSelection = {}; },
         "Empty 'Present Selection' animation on House"},
        {[](KoSkinSelection& s) {
             auto bad = std::make_shared<KoTaskSequence>();
             // The event has a dialog component whose conversation was not set. The sequence's own
             // message is passed on behind a prefix that names the variant by its index, counted
             // from zero.
             bad->_taskEvents.push_back(Event(Type::Conversation, std::make_shared<KoShowDialog>()));
             s._skinVariants[1].CustomSequence = bad;
         },
         "Custom sequence validation failed with the following error on variant 1 of House: \nConversation is null."},
    };
    for (const Case& c : cases) {
        // A fresh skin for each case passes the check first, so the error that follows can come
        // from nothing but the one setting broken.
        auto skin = Skin();
        std::string error;
        EXPECT_TRUE(skin->EditorValidate(error));
        EXPECT_EQ(error, "");
        c.breakIt(*skin);
        EXPECT_FALSE(skin->EditorValidate(error));
        EXPECT_EQ(error, c.error);
        // Destroyed at once, so that the next case does not add a second "House" beside this one.
        platform::DestroyImmediate(skin->GetSceneObject());
    }
    auto action = Action();
    std::string error;
    EXPECT_TRUE(action->EditorValidate(error));
    action->_actionVariants[1].PreviewSelection = {};
    EXPECT_FALSE(action->EditorValidate(error));
    EXPECT_EQ(error, "Empty 'Preview Selection' animation on Actor");
}

TEST_F(KoVariantSelectionTest, ANoopPreviewLeavesThePoseOfWhatPlayedBefore) {
    auto action = Action();
    // Replaced while the object is still inactive, so the no-op clip is in place before
    // activation.
    action->_actionVariants[0].PreviewSelection = VoPlayableAnimationData(std::make_shared<VoNoopClip>(), {});
    action->GetSceneObject()->SetActive(true);
    // The last presentation is part-way through when the choice opens.
    VoYieldInstruction::DisposeChain(action->StartAnimation(action->PresentSelectionClips[2]));
    Frames(6);
    const float z = action->GetSceneObject()->GetLocalPosition().z;
    // If z were still zero, the comparison below would hold even after a rewind and prove nothing.
    ASSERT_GT(z, 0.0f);
    // The no-op preview stops that presentation where it is; the next
    // preview does not rewind it.
    action->SelectionChanged(0);
    action->SelectionChanged(1);
    // Compared exactly: previews write y, so z could differ only if the presentation had gone on
    // or been rewound.
    EXPECT_EQ(action->GetSceneObject()->GetLocalPosition().z, z);
    EXPECT_EQ(action->CurrentAnimation().Name(), "PreviewSelection1");
}

TEST_F(KoVariantSelectionTest, AnActionChoiceRestoresTheFirstVariantsPresentation) {
    auto action = Action();
    action->GetSceneObject()->SetActive(true);
    action->_actionVariants[0].CustomSequence = TracedSequence("c0");
    action->SetToEnd();
    // The first variant's presentation is 0.5 long and writes its time to z, so its end is z = 0.5
    // and its beginning z = 0.
    EXPECT_FLOAT_EQ(action->GetSceneObject()->GetLocalPosition().z, 0.5f);
    action->SetToBeginning();
    EXPECT_FLOAT_EQ(action->GetSceneObject()->GetLocalPosition().z, 0.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"c0.End", "c0.Begin"}));
}

// -- the dialog -------------------------------------------------------------------------------

TEST_F(KoVariantSelectionTest, AcceptingSplicesTheCustomSequenceAfterTheChoice) {
    auto skin = Skin();
    auto custom = Sequence(3);
    skin->_skinVariants[2].CustomSequence = custom;
    PlayToTheChoice(skin);
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{true, true, false, false, false, false})) << "variant 0 previewed";
    EXPECT_EQ(platform::World::Find("VariantImage1")->GetComponent<platform::Image>()->GetSprite()->GetName(), "Icon1");

    bool presentationOver = false;
    // Sampled inside the resume: the hub must not get control back while the presentation is still
    // running.
    Opener().onResume = [&] { presentationOver = !skin->IsAnimating(); };
    Click("VariantButton2");
    // This frame lets the dialog take the pick before the accept is pressed. Without it both
    // presses would be queued together, and the accept would go with variant 0.
    Frames(1);
    EXPECT_EQ(Shown(*skin), (std::vector<bool>{false, false, false, false, true, true}));
    Click("ActionButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_TRUE(presentationOver);
    EXPECT_EQ(skin->CurrentAnimation().Name(), "PresentSelection2");
    EXPECT_EQ(Player().GetSkinSelection("house"), "v2");

    std::shared_ptr<KoTaskSequence> result = Result();
    ASSERT_NE(result, nullptr);
    const auto& authored = task->TaskSequence()->_taskEvents;
    // Of the four authored events, 0 and 1 are dropped, the choice included. The custom three come
    // first and authored 2 and 3 follow: 3 + 2 = 5.
    ASSERT_EQ(result->NumEvents(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result->_taskEvents[static_cast<std::size_t>(i)]._eventObject,
                  custom->_taskEvents[static_cast<std::size_t>(i)]._eventObject);
    EXPECT_EQ(result->_taskEvents[3]._eventObject, authored[2]._eventObject);
    EXPECT_EQ(result->_taskEvents[4]._eventObject, authored[3]._eventObject);
    EXPECT_EQ(result->BaseSequence(), task->TaskSequence());
    // -1 means not started, so the next event asked for is the first custom one. The authored
    // sequence stays reachable as the base.
    EXPECT_EQ(result->Index(), -1);
}

TEST_F(KoVariantSelectionTest, APickQueuedBehindTheAcceptChangesNothing) {
    auto skin = Skin();
    // Variant 2 gets custom events so that a late pick wrongly taken would also show up as a
    // different resulting sequence.
    skin->_skinVariants[2].CustomSequence = Sequence(3);
    PlayToTheChoice(skin);
    // Both presses are queued before the dialog handles the first.
    Click("ActionButton");
    Click("VariantButton2");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Player().GetSkinSelection("house"), "v0");
    EXPECT_EQ(skin->CurrentAnimation().Name(), "PresentSelection0");
    EXPECT_EQ(Result(), task->TaskSequence());
}

TEST_F(KoVariantSelectionTest, AcceptingAVariantWithoutCustomEventsHandsBackTheSameSequence) {
    auto action = Action();
    action->GetSceneObject()->SetActive(true);
    PlayToTheChoice(action);
    Click("ActionButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Result(), task->TaskSequence());
    // The sequence still stands on the choice, so the next request goes on with event 2.
    EXPECT_EQ(Result()->Index(), 1);
    EXPECT_EQ(action->CurrentAnimation().Name(), "PresentSelection0");
}

TEST_F(KoVariantSelectionTest, CancellingRefundsTheTaskOnceAndShowsTheStarsBeforeTheHubResumes) {
    for (const char* how : {"CancelButton", "Escape"}) {
        // Both rounds share one fixture: the lists of the first must go before Day() adds the task
        // again.
        controller->TaskLists.clear();
        auto skin = Skin();
        PlayToTheChoice(skin);
        ASSERT_EQ(Stars(), 3);
        ASSERT_EQ(Pending(), 2);
        std::string labelAtResume;
        Opener().onResume = [&] { labelAtResume = StarLabel(); };
        if (std::string(how) == "Escape") {
            // As with the button, Escape comes twice in a row, so the second press tests that
            // neither the refund nor the resume is repeated.
            platform::Input::PlayKeyScript({{27}, {27}});
        } else {
            Click("CancelButton");
            Click("CancelButton");
        }
        ASSERT_TRUE(RunUntilBack()) << how;
        EXPECT_TRUE(KoIsToken(Opener().result, Dialog::CanceledVariantSelection)) << how;
        EXPECT_EQ(Opener().resumes, 1);
        EXPECT_EQ(Stars(), 5) << how;
        EXPECT_EQ(Pending(), 0) << how;
        EXPECT_EQ(labelAtResume, "5") << how;
        EXPECT_EQ(task->CurrentState(), KoTaskBase::TaskState::Active);
        EXPECT_EQ(Player().GetTaskState("a"), "Active");
        EXPECT_EQ(Player().GetSkinSelection("house"), "") << "a cancelled choice is not saved";
        // The refund was made once: a second cancel of the task gives nothing.
        controller->TaskManager().CancelTask(task.get());
        EXPECT_EQ(Stars(), 5);
        // Gives a delayed second resume the time to show itself.
        Frames(5);
        EXPECT_EQ(Opener().resumes, 1);
        // The machine goes before the skin, so no dialog is left holding a selection that has been
        // destroyed. Opener() may not be used again until the next round opens its own.
        machine.reset();
        platform::DestroyImmediate(skin->GetSceneObject());
        Frames(1);
    }
}

TEST_F(KoVariantSelectionTest, AHiddenCancelLeavesAcceptAsTheOnlyWayOut) {
    auto skin = Skin();
    skin->_hideCancel = true;
    PlayToTheChoice(skin);
    EXPECT_FALSE(ActiveObject("CancelButton"));
    platform::Input::PlayKeyScript({{27}});
    // Ten frames give a wrong dismissal time to take effect before the dialog is checked.
    Frames(10);
    EXPECT_EQ(ActiveName(), Dialog::StateName);
    EXPECT_EQ(Stars(), 3);
    // Nor does a tap on the dimmed background dismiss the choice.
    Click("InvisibleCancelButton");
    Frames(10);
    EXPECT_EQ(ActiveName(), Dialog::StateName);
    EXPECT_EQ(Stars(), 3);
    Click("ActionButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Result(), task->TaskSequence());
}

TEST_F(KoVariantSelectionTest, AChoiceOfNoTaskCannotBeCancelled) {
    auto skin = Skin();
    Day({Task("a", 1, 1)});
    SetUpMap();
    auto intro = Sequence(0);
    // This sequence belongs to no task, and no task has been paid for or begun. There is nothing
    // to refund, so the cancel press must leave the dialog open.
    intro->_taskEvents = {Event(Type::VariantSelection, skin)};
    OpenWith(intro);
    Click("CancelButton");
    Frames(10);
    EXPECT_EQ(ActiveName(), Dialog::StateName);
    Click("ActionButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Result(), intro);
}

TEST_F(KoVariantSelectionTest, TheTutorialSwapsOnTheFirstPickAndEndsWithAccept) {
    auto skin = Skin();
    skin->_showSelectionTutorial = true;
    PlayToTheChoice(skin);
    EXPECT_EQ(PoseOf("Tutorial1Animator"), Pose::InEnd);
    Click("VariantButton1");
    Frames(2);
    EXPECT_EQ(PoseOf("Tutorial1Animator"), Pose::OutEnd);
    EXPECT_EQ(PoseOf("Tutorial2Animator"), Pose::InEnd);
    // Later picks leave the tutorial alone.
    platform::World::Find("Tutorial1Animator")->GetComponent<KoFixtureInOutAnimator>()->SetToInBeginning();
    Click("VariantButton0");
    Frames(2);
    // The pose set by hand acts as a marker: had the second pick played the swap again, it would
    // read OutEnd.
    EXPECT_EQ(PoseOf("Tutorial1Animator"), Pose::InBeginning);
    EXPECT_EQ(PoseOf("Tutorial2Animator"), Pose::InEnd);
    // Fetched before the accept, so reading its pose later needs no lookup by name while the
    // dialog is closing.
    auto second = platform::World::Find("Tutorial2Animator")->GetComponent<KoFixtureInOutAnimator>();
    Click("ActionButton");
    Frames(2);
    EXPECT_EQ(second->CurrentPose(), Pose::OutEnd);
    ASSERT_TRUE(RunUntilBack());
    EXPECT_TRUE(analytics->Has(KoAnalytics::FtueStepEvent, "00_skin_selection_tutorial"));
    // The last pick counts: variant 1 was chosen first, but variant 0 was on show at the accept.
    EXPECT_EQ(Player().GetSkinSelection("house"), "v0");
}

}  // namespace
