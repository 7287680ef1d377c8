// The journal and the variant choice opened by the map hub itself: the to-do
// button pushes the journal through the hub's neighbours, a paid task's
// sequence reaches its choice through the task sequences' dialog seam, and
// the hub finishes the task, or takes the cancel back to the idle map.

#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "game/dialogs/KoStateVariantSelectionDialog.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoVariantSelection.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Playables.h"
#include "tests/game_flow/KoTaskDialogTestSupport.h"

namespace {

using Type = KoTaskEvent::TaskEventType;

// The hub's neighbours as the shipped game binds them for the journal; the
// hub's other dialogs (the shipped timed event's start) stay closed.
class KoJournalHub final : public IKoMapHubNeighbours {
public:
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override {
        return dialog == KoHubDialog::Todo ? KoMapTaskDialogs::MakeHubDialog(dialog) : nullptr;
    }
    KoHubSignal Classify(const std::any& data) override { return KoMapTaskDialogs::Classify(data); }
    std::any OutOfLevelsData() override { return {}; }
    std::shared_ptr<VoState> MakeSwitchToSplash() override { return nullptr; }
    bool AreAdkConflictsWaitingToBeResolved() override { return false; }
    bool IsAuthenticated() override { return false; }
    bool IsNetworkAvailable() override { return false; }
    int AppBuildNumber() override { return 1; }
    std::string CurrentDeepLink() override { return {}; }
    void ClearDeepLink() override {}
    void QuitApplication() override {}
};

class KoHudButton final : public IKoViewButton {
public:
    void SetInputManager(const VoStateRef&) override {}
    platform::SceneObject* ButtonObject() const override { return nullptr; }
};

class KoTaskDialogsOnTheMapTest : public KoTaskDialogTest {
protected:
    void SetUp() override {
        KoTaskDialogTest::SetUp();
        KoMetaServices::SetHub(std::make_shared<KoJournalHub>());
        KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
        bottomHud->_todoButton = todoButton;
    }
    void TearDown() override {
        KoMetaServices::Clear();
        KoTaskDialogTest::TearDown();
    }

    // A two-variant skin choice on the map.
    std::shared_ptr<KoSkinSelection> Skin() {
        auto object = platform::SceneObject::Create("Fountain", map.get());
        object->SetActive(false);
        object->AddComponent<platform::Animator>();
        auto skin = object->AddComponent<KoSkinSelection>();
        skin->_skinSelectionId = "fountain";
        auto clip = [](const std::string& name) {
            return VoPlayableAnimationData(std::make_shared<platform::AnimationClip>(name, 0.2f), {});
        };
        skin->_selectionChanged = clip("Changed");
        skin->_previewSelection = clip("Preview");
        skin->_skinVariants.resize(2);
        for (int i = 0; i < 2; ++i) {
            auto& variant = skin->_skinVariants[static_cast<std::size_t>(i)];
            variant.VariantId = i == 0 ? "stone" : "marble";
            variant.IconSprite = std::make_shared<platform::Sprite>(variant.VariantId);
            variant.VariantObjects = {platform::SceneObject::Create("Fountain_" + variant.VariantId, map.get())};
            variant.PresentSelection = clip("Present" + std::to_string(i));
        }
        object->SetActive(true);
        return skin;
    }

    // The hub idle over a day with one 2-star task whose sequence is the choice.
    void HubWithChoiceTask() {
        task = Task("fountain", 2, 0);
        task->_taskSequence->_taskEvents = {Event(Type::VariantSelection, Skin())};
        Day({task});
        SetUpMap();
        Player().Stars->SetValue(5);
        Player().PuzzlesCompleted->SetValue(2);
        hub = std::make_shared<KoStateMainMap>();
        StartMachine(hub);
        ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
        Frames(60);
    }
    // Opens the journal from the to-do button and pays for the task.
    void PayFromTheJournal() {
        hub->OnButtonClick(todoButton);
        ASSERT_TRUE(RunUntilActive(KoStateTodoDialog::StateName));
        ASSERT_TRUE(RunUntilInteractable("TaskButton0"));
        Click("TaskButton0");
        ASSERT_TRUE(RunUntilActive(KoStateVariantSelectionDialog::StateName));
        ASSERT_TRUE(RunUntilInteractable("ActionButton"));
        EXPECT_EQ(Stars(), 3);
        EXPECT_EQ(Pending(), 2);
    }

    std::shared_ptr<KoHudButton> todoButton = std::make_shared<KoHudButton>();
    std::shared_ptr<KoStateMainMap> hub;
    std::shared_ptr<KoTask> task;
};

TEST_F(KoTaskDialogsOnTheMapTest, AChoiceAcceptedFromTheJournalFinishesTheTask) {
    HubWithChoiceTask();
    PayFromTheJournal();
    Click("VariantButton1");
    Frames(1);
    Click("ActionButton");
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
    Frames(5);
    EXPECT_EQ(task->CurrentState(), KoTaskBase::TaskState::Complete);
    EXPECT_EQ(Player().GetTaskState("fountain"), "Complete");
    EXPECT_EQ(Player().GetSkinSelection("fountain"), "marble");
    EXPECT_EQ(Stars(), 3);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Player().StarsSpent->Value(), 2);
}

TEST_F(KoTaskDialogsOnTheMapTest, AChoiceCancelledPutsTheTaskBackOnTheList) {
    HubWithChoiceTask();
    PayFromTheJournal();
    Click("CancelButton");
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
    Frames(5);
    EXPECT_EQ(task->CurrentState(), KoTaskBase::TaskState::Active);
    EXPECT_EQ(Stars(), 5);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(StarLabel(), "5");
    EXPECT_EQ(ActiveName(), KoStateMainMap::StateName);

    // The task can be paid again from the journal.
    PayFromTheJournal();
}

}  // namespace
