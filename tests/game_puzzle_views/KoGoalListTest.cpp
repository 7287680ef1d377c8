// The goal list: rebuilding from a goal event, the items' gem pictures and
// texts, lookups outside the list, and the list and item animations with
// the gem picture following them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GemViewsTestSupport.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"

namespace {

using Tag = KoGemPiece::Tag;
using ListState = KoGoalListAnimator::AnimationState;
using ItemState = KoGoalListItemAnimator::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using Lines = std::vector<std::string>;

// A condition whose text shows the flag and the progress it is asked for.
class TextCondition : public KoEventCondition {
public:
    // The gem is borrowed, not owned, and has to outlive the condition. A null gem means a goal
    // without a picture.
    TextCondition(float progress, const KoGemGroup* gem) : progress(progress), gem(gem) {}
    // No copy is made, so this condition fits only tests that don't copy the event for the AI.
    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext&) const override { return nullptr; }
    bool CheckForMet(KoMoveResults*, KoGameLogic*, KoGameEvent*) override { return false; }
    bool WasMet(const KoGameLogic*) const override { return false; }
    float GetProgress() const override { return progress; }
    float GetRequiredProgress() const override { return 10.0f; }
    using KoEventCondition::GetGoalText;
    // Prints the count passed in, not the progress field, so a test sees which count the item
    // asked with. For example, a field of 2 and an argument of 5 in short form give "short 5/10".
    std::string GetGoalText(float partialProgress, bool useShortText, const KoConfigViewTable*) const override {
        return std::string(useShortText ? "short " : "long ") + IntegerText(partialProgress) + "/10";
    }
    const KoGemGroup* GetGemForCondition() const override { return gem; }

    // The count as the rules know it. It stays fixed for the whole test, while an item's own
    // partial count may run ahead of it.
    float progress;
    const KoGemGroup* gem;
};

class KoGoalListTest : public GemViewsTest {
protected:
    // The sounds have to exist before a list is made, because ItemTemplate copies these pointers
    // into the item animator. The view table names a single piece template, which is also its
    // fallback.
    void SetUp() override {
        GemViewsTest::SetUp();
        MakePoolManager();
        AddTemplate("g-fallback", PieceTemplate({.name = "Gem"}));
        LayViewTable("", {"g-fallback"}, "g-fallback");
        presentSound = Sound("present");
        updateSound = Sound("update");
    }

    // The gem picture's template: a group view whose goal states have animations.
    std::shared_ptr<platform::SceneObject> GroupViewTemplate() {
        return platform::MakeTemplate([] {
            auto root = platform::SceneObject::Create("Group");
            auto pieces = platform::SceneObject::Create("Pieces");
            pieces->SetParent(root.get(), false);
            auto view = root->AddComponent<KoGemGroupView>();
            auto fader = root->AddComponent<VoMasterSpriteFader>();
            auto animator = root->AddComponent<KoGemGroupAnimator>();
            // Each of these states needs data to be able to play as an animation of its own. They
            // share one pose, since the tests tell states apart by name and not by look.
            for (GroupState state :
                 {GroupState::PresentGoal, GroupState::IdleGoal, GroupState::GoalProgress, GroupState::FadingIn,
                  GroupState::FadingOut, GroupState::FadingInReels, GroupState::FadingOutReels})
                animator->Data(state) = Data(Pose("group", 0.5f));
            // View and animator refer to each other, so both directions are wired here and again
            // in the item and list templates. Setting just one would leave the other without its
            // partner.
            animator->SetGroupView(view);
            animator->SetMasterSlider(root->AddComponent<VoSlider>());
            view->Animator = animator;
            view->GemSquishController = root->AddComponent<KoGemSquishController>();
            view->BurstPhysics = root->AddComponent<platform::Rigidbody2D>();
            view->SetChildRoot(pieces);
            view->SetSpriteFader(fader);
            return root;
        });
    }

    std::shared_ptr<platform::SceneObject> ItemTemplate(bool verbose = false) {
        // Made before the item template and captured by value, so the builder holds its own
        // reference to it. Each item that has a gem gets its picture from this template.
        auto groupView = GroupViewTemplate();
        return platform::MakeTemplate([this, groupView, verbose] {
            auto root = platform::SceneObject::Create("Goal Item");
            auto gemRoot = platform::SceneObject::Create("Gem Root");
            gemRoot->SetParent(root.get(), false);
            auto label = platform::SceneObject::Create("Status");
            label->SetParent(root.get(), false);
            auto item = root->AddComponent<KoGoalListItem>();
            auto animator = root->AddComponent<KoGoalListItemAnimator>();
            // The idle pose is longer than the update and completed ones, and presenting takes 0.5
            // s, the same as the group's pose, so an item and its gem leave the presenting state
            // together.
            animator->Data(ItemState::PresentGoalItem) = Data(Pose("present", 0.5f));
            animator->Data(ItemState::Idle) = Data(Pose("idle", 1.0f));
            animator->Data(ItemState::UpdateGoalItem) = Data(Pose("update", 0.25f));
            animator->Data(ItemState::GoalItemCompleted) = Data(Pose("completed", 0.25f));
            // Only presenting and updating have a sound, so these are the only starts that the
            // audio checks can find.
            animator->Sound(ItemState::PresentGoalItem) = presentSound;
            animator->Sound(ItemState::UpdateGoalItem) = updateSound;
            animator->_goalListItem = item;
            item->_groupView = groupView;
            item->_gemViewRoot = gemRoot;
            item->_goalStatusText = label->AddComponent<platform::Text>();
            item->_isVerbose = verbose;
            item->Animator = animator;
            return root;
        });
    }

    std::shared_ptr<KoGoalList> MakeList(bool verbose = false) {
        // The fields are filled inside the callback, which is what keeps a complete list free of
        // reports. A list made with an empty callback reports its empty inspector fields, as the
        // last test shows.
        return Make<KoGoalList>("Goal List", [&](KoGoalList& list, platform::SceneObject& object) {
            auto root = platform::SceneObject::Create("Items");
            root->SetParent(&object, false);
            auto animator = object.AddComponent<KoGoalListAnimator>();
            animator->Data(ListState::PresentGoalItems) = Data(Pose("list present", 1.0f));
            animator->Data(ListState::AllGoalItemsCompleted) = Data(Pose("list done", 1.0f));
            animator->Data(ListState::Idle) = Data(Pose("list idle", 1.0f));
            animator->_goalList = object.GetComponent<KoGoalList>();
            list.Animator = animator;
            list._goalListRoot = root;
            // The verbose flag travels through the template, so it holds for every item the list
            // makes and can't differ between items of one list.
            list._goalItemTemplate = ItemTemplate(verbose);
        });
    }

    // An event of conditions at these progresses; a gem for each flag set.
    std::shared_ptr<KoGameEvent> Event(std::vector<std::pair<float, bool>> conditions) {
        // Conditions keep the order of the pairs, and that order becomes the item index. The
        // address of each group is stored in its condition, so the group must live as long as the
        // event. Tests keep the returned pointer in a local because SetGoal takes only a raw one.
        KoGameEvent::Conditions list;
        for (const auto& [progress, withGem] : conditions)
            list.push_back(std::make_shared<TextCondition>(progress, withGem ? &Group({Piece({Tag::Red})}) : nullptr));
        return std::make_shared<KoGameEvent>(std::move(list), nullptr);
    }

    // Reads the label through the object tree instead of the item's field, so it checks what is
    // really shown. It expects a Text below the item and doesn't test for null.
    static std::string Text(const KoGoalListItem& item) {
        return item.GetSceneObject()->GetComponentInChildren<platform::Text>()->GetText();
    }
    static KoGoalListItemAnimator& ItemAnimator(const KoGoalListItem& item) { return *item.Animator.Get(); }
    // Valid only for an item with a gem. GetGemView gives null for the others, and this
    // dereferences it unchecked.
    static KoGemGroupAnimator& GemAnimator(const KoGoalListItem& item) { return *item.GetGemView()->Animator.Get(); }

    std::shared_ptr<VoAudioClip> presentSound, updateSound;
};

TEST_F(KoGoalListTest, ARebuildMakesOneItemPerConditionAndLeavesTheOldObjectsUntilTheFrameEnds) {
    auto list = MakeList();
    platform::SceneObject* root = list->_goalListRoot.Get();
    // The progress values 1, 2 and 3 match index + 1, which lets the loop below work out each
    // expected count and text from the index.
    auto three = Event({{1.0f, true}, {2.0f, false}, {3.0f, true}});
    list->SetGoal(three.get());
    ASSERT_EQ(list->GetNumberOfGoalItems(), 3);
    EXPECT_EQ(root->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        KoGoalListItem* item = list->GetGoalItemAtIndex(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetSceneObject()->GetParent(), root);
        EXPECT_FLOAT_EQ(item->GetPartialProgress(), static_cast<float>(i + 1));
        EXPECT_EQ(Text(*item), "short " + std::to_string(i + 1) + "/10");
    }
    // Gem pictures are named at their goal numbers, in condition order.
    EXPECT_EQ(list->GetGoalItemAtIndex(0)->GetGemView()->GetSceneObject()->GetName(), "Gem Group at Goal: (0,0,0)");
    // The item without a gem still uses up its number: the next picture is named (2,0,0), not
    // (1,0,0), since the number is the condition's index and not a count of pictures.
    EXPECT_EQ(list->GetGoalItemAtIndex(1)->GetGemView(), nullptr);
    EXPECT_EQ(list->GetGoalItemAtIndex(2)->GetGemView()->GetSceneObject()->GetName(), "Gem Group at Goal: (2,0,0)");
    EXPECT_EQ(list->GetGoalItemAtIndex(2)->GetGemView()->GetNumberOfPieces(), 1);

    auto one = Event({{4.0f, false}});
    list->SetGoal(one.get());
    // The list counts only its new item, while the root still holds the old objects too: 3 + 1 = 4
    // children until the frame ends. Code that walks the root's children right after a rebuild
    // would meet stale items.
    EXPECT_EQ(list->GetNumberOfGoalItems(), 1);
    EXPECT_EQ(Text(*list->GetGoalItemAtIndex(0)), "short 4/10");
    EXPECT_EQ(root->GetChildCount(), 4);  // the old three go at the end of the frame
    Frames(1);
    EXPECT_EQ(root->GetChildCount(), 1);
    // Comparing the objects shows that the survivor is the new item and not one of the old three.
    EXPECT_EQ(root->GetChild(0).get(), list->GetGoalItemAtIndex(0)->GetSceneObject());
    EXPECT_EQ(TakeAssertions(), Lines{});
}

TEST_F(KoGoalListTest, ItemsCountArrivalsAndLookupsOutsideTheListGiveNone) {
    auto list = MakeList();
    auto event = Event({{2.0f, false}, {0.0f, false}});
    list->SetGoal(event.get());
    KoGoalListItem* item = list->GetGoalItemAtIndex(0);
    const KoEventCondition* condition = event->GetCondition(0);
    // Each call adds one to the item's partial count: 2 + 3 = 5. The condition itself still says
    // 2, which is why an update without a number returns to 2 further down.
    for (int i = 0; i < 3; ++i) item->IncrementGoal(condition);
    EXPECT_FLOAT_EQ(item->GetPartialProgress(), 5.0f);
    EXPECT_EQ(Text(*item), "short 5/10");
    // An explicit number replaces the partial count instead of adding to it: 5 becomes 7, not 12.
    item->UpdateGoal(condition, 7.0f);
    EXPECT_EQ(Text(*item), "short 7/10");
    item->UpdateGoal(condition);  // back to the rules' own count
    EXPECT_EQ(Text(*item), "short 2/10");
    EXPECT_FLOAT_EQ(item->GetPartialProgress(), 2.0f);

    // With two items the valid indices are 0 and 1, so 2 is the first one past the end.
    for (int index : {-1, 2, 100}) EXPECT_EQ(list->GetGoalItemAtIndex(index), nullptr) << index;
    EXPECT_NE(list->GetGoalItemAtIndex(1), nullptr);

    // A null condition is reported and changes nothing.
    item->IncrementGoal(nullptr);
    EXPECT_FLOAT_EQ(item->GetPartialProgress(), 2.0f);
    EXPECT_EQ(TakeAssertions().size(), 1u);
}

TEST_F(KoGoalListTest, AVerboseItemShowsTheLongText) {
    auto list = MakeList(true);
    auto event = Event({{3.0f, false}});
    list->SetGoal(event.get());
    EXPECT_TRUE(list->GetGoalItemAtIndex(0)->IsVerbose());
    EXPECT_EQ(Text(*list->GetGoalItemAtIndex(0)), "long 3/10");
    // Counting up rewrites the text, and the rewrite has to keep the long form: 3 + 1 shows as
    // "long 4/10".
    list->GetGoalItemAtIndex(0)->IncrementGoal(event->GetCondition(0));
    EXPECT_EQ(Text(*list->GetGoalItemAtIndex(0)), "long 4/10");
}

TEST_F(KoGoalListTest, PresentingTheListPresentsEveryItemAndItsGemThenIdles) {
    auto list = MakeList();
    auto event = Event({{0.0f, true}, {0.0f, false}});
    list->SetGoal(event.get());
    Frames(1);
    // Taken before the state starts, so that Played can give each sound as an offset from this
    // frame.
    const int frame = platform::Time::GetFrameCount();
    VoYieldRef<> wait = list->Animator.Get()->StartState(ListState::PresentGoalItems, 0.0f);
    ASSERT_NE(wait.Get(), nullptr);
    // The wait must be a real one: a caller that yields on it is held while the list is
    // presenting.
    EXPECT_FALSE(ContinuesAtOnce(wait));
    EXPECT_EQ(list->Animator.Get()->GetCurrentAnimationName(), "PresentGoalItems");
    for (int i = 0; i < 2; ++i) {
        KoGoalListItemAnimator& animator = ItemAnimator(*list->GetGoalItemAtIndex(i));
        EXPECT_EQ(animator.GetCurrentAnimationName(), "PresentGoalItem");
        // One state waits behind the presentation. It is the idle state, which the check after 0.5
        // s finds playing without a further call.
        EXPECT_EQ(animator.QueuedAnimationCount(), 1);
    }
    KoGemGroupAnimator& gem = GemAnimator(*list->GetGoalItemAtIndex(0));
    EXPECT_EQ(gem.GetCurrentAnimationName(), "PresentGoal");
    EXPECT_EQ(gem.QueuedAnimationCount(), 1);
    // The piece has no presenting look of its own: its queued idle follows at once.
    KoGemPieceView* piece = list->GetGoalItemAtIndex(0)->GetGemView()->GetViewForPieceIndex(0);
    EXPECT_EQ(piece->Animators[0].Get()->GetCurrentAnimationName(), "IdleGoal");
    Frames(1);
    // Both items are given the same sound and present together, yet the log is expected to hold
    // one start, not two.
    EXPECT_EQ(Played(frame), (Lines{"start present +0"}));
    Frames(4);  // 0.5 s
    EXPECT_EQ(ItemAnimator(*list->GetGoalItemAtIndex(1)).GetCurrentAnimationName(), "Idle");
    EXPECT_EQ(gem.GetCurrentAnimationName(), "IdleGoal");
    EXPECT_EQ(TakeAssertions(), Lines{});
}

TEST_F(KoGoalListTest, ItemStatesMoveTheGemAndAnItemWithoutOneOnlyPlaysItsOwn) {
    auto list = MakeList();
    auto event = Event({{0.0f, true}, {0.0f, false}});
    list->SetGoal(event.get());
    Frames(1);
    KoGoalListItem* withGem = list->GetGoalItemAtIndex(0);
    KoGoalListItem* plain = list->GetGoalItemAtIndex(1);
    // Nothing here waits for the animation, so the returned instruction is handed to DisposeChain
    // instead of being dropped. The state has already changed by then, and the checks can follow
    // without running a frame.
    VoYieldInstruction::DisposeChain(ItemAnimator(*withGem).StartState(ItemState::UpdateGoalItem, 0.0f));
    EXPECT_EQ(GemAnimator(*withGem).GetCurrentAnimationName(), "GoalProgress");
    EXPECT_EQ(GemAnimator(*withGem).QueuedAnimationCount(), 1);
    VoYieldInstruction::DisposeChain(ItemAnimator(*withGem).StartState(ItemState::Idle, 0.0f));
    EXPECT_EQ(GemAnimator(*withGem).GetCurrentAnimationName(), "IdleGoal");
    // Going to idle replaces the running state and also drops the one queued by the update, so the
    // queue falls from 1 to 0.
    EXPECT_EQ(GemAnimator(*withGem).QueuedAnimationCount(), 0);
    VoYieldInstruction::DisposeChain(ItemAnimator(*withGem).StartState(ItemState::GoalItemCompleted, 0.0f));
    EXPECT_EQ(ItemAnimator(*withGem).GetCurrentAnimationName(), "GoalItemCompleted");
    // Completing an item has no counterpart on the gem, which stays in the idle state set just
    // before.
    EXPECT_EQ(GemAnimator(*withGem).GetCurrentAnimationName(), "IdleGoal");

    // The update started above on the other item has the same sound, so the log is emptied to
    // leave only what this item plays.
    platform::AudioLog::Clear();
    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(ItemAnimator(*plain).StartState(ItemState::UpdateGoalItem, 0.25f));
    // The state's name changes at once even with a delay of 0.25 s. Only the sound is held back.
    EXPECT_EQ(ItemAnimator(*plain).GetCurrentAnimationName(), "UpdateGoalItem");
    Frames(3);
    EXPECT_EQ(Played(frame), (Lines{"start update +1"}));  // after its delay
    // A number outside the named states yields a wait that is already over, so a caller isn't held
    // up, and no assertion is raised.
    EXPECT_TRUE(ContinuesAtOnce(ItemAnimator(*plain).StartState(static_cast<ItemState>(4), 0.0f)));
    EXPECT_EQ(TakeAssertions(), Lines{});
}

TEST_F(KoGoalListTest, AnEmptyListStillPlaysItsOwnAnimation) {
    auto list = MakeList();
    auto none = Event({});
    list->SetGoal(none.get());
    EXPECT_EQ(list->GetNumberOfGoalItems(), 0);
    // With no items to wait for, the wait still covers the list's own animation and so doesn't
    // continue at once.
    EXPECT_FALSE(ContinuesAtOnce(list->Animator.Get()->StartState(ListState::PresentGoalItems, 0.0f)));
    EXPECT_EQ(list->Animator.Get()->GetCurrentAnimationName(), "PresentGoalItems");
    // Queueing leaves the running presentation in place and puts idle behind it, whereas
    // StartState would replace it.
    list->Animator.Get()->QueueState(ListState::Idle);
    EXPECT_EQ(list->Animator.Get()->QueuedAnimationCount(), 1);
    EXPECT_TRUE(ContinuesAtOnce(list->Animator.Get()->StartState(static_cast<ListState>(3), 0.0f)));
}

TEST_F(KoGoalListTest, MissingReferencesAreReportedInInspectorOrder) {
    Make<KoGoalList>("List", {});
    // TakeAssertions also empties the record, so each comparison sees only the reports of the
    // component made just before it. Whole strings are compared in order, including whether a
    // message ends in a full stop.
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'Animator' field in inspector", "Empty 'Goal Item Template' field in inspector",
                     "Empty 'Goal List Root' field in inspector"}));
    Make<KoGoalListItem>("Item", {});
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'Group View' field in inspector", "Empty 'Gem View Root' field in inspector",
                     "Empty 'Goal Status Text' field in inspector", "Empty 'Animator' field in inspector"}));
    Make<KoGoalListAnimator>("List Animator", {});
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'Present Goal Items' field in inspector.",
                     "Empty 'All Goal Items Completed' field in inspector", "Empty 'Idle' field in inspector"}));
    Make<KoGoalListItemAnimator>("Item Animator", {});
    EXPECT_EQ(
        TakeAssertions(),
        (Lines{"Empty 'Present Goal Item' field in inspector.", "Empty 'Idle' field in inspector.",
               "Empty 'Update Goal Item' field in inspector.", "Empty 'Goal Item Completed' field in inspector"}));
    // A list without its parts ignores a rebuild.
    auto list = Make<KoGoalList>("Bare", {});
    // Drops the reports about the empty fields, so that the count at the end covers only the two
    // SetGoal calls.
    TakeAssertions();
    auto event = Event({{1.0f, false}});
    list->SetGoal(event.get());
    EXPECT_EQ(list->GetNumberOfGoalItems(), 0);
    list->SetGoal(nullptr);
    // The two calls together leave a single report, and neither adds an item.
    EXPECT_EQ(TakeAssertions().size(), 1u);
}

}  // namespace
