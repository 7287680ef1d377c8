// The journal over a map of test tasks: paying for a task and flying its
// stars, free tasks, sub-tasks, too few stars, tasks without a sequence,
// pages opened on request (locked or not), the check-off of the last task,
// news offers, and how the hub's seams make and classify it.

#include "game/config/KoConsumable.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoEventDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "game/dialogs/KoStateVariantSelectionDialog.h"
#include "game/scenes/KoSceneFixtures.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "tests/game_flow/KoJournalContent.h"
#include "tests/game_flow/KoTaskDialogTestSupport.h"

namespace {

using Dialog = KoStateTodoDialog;
using State = KoTaskBase::TaskState;
using Pose = KoFixtureInOutAnimator::Pose;

// Fixture for tests that tap the journal by object name and then read what the opener received.
// The usual order is Day, SetUpMap, the player's stars or map index, Open, then Click and a run
// until the awaited dialog is active or control is back with the opener. Tests that open the
// journal more than once reset the machine in between.
class KoTodoDialogTest : public KoTaskDialogTest {
protected:
    // Opens the journal with the data and runs until its rows take taps.
    void Open(std::any data = {}) {
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        opener.open = [] { return std::make_shared<Dialog>(); };
        // The tab takes taps once the journal is in. A page asked for in the data opens after
        // that, so such tests run further frames.
        ASSERT_TRUE(RunUntilInteractable("TodoTab"));
        // Kept: the view outlives the unloaded scene while a test reads it.
        view = VoSceneManager::FindSceneView<KoTodoDialogView>();
        ASSERT_NE(view, nullptr);
    }
    // The animator's starts as (state, seconds after the first).
    std::vector<std::pair<KoTodoAnimator::State, double>> StarStarts() const {
        std::vector<std::pair<KoTodoAnimator::State, double>> starts;
        // Times are given relative to the first start, so the tests need not know when the flight
        // began. With no starts the loop body never runs, and front() is not called on an empty
        // list.
        const auto& all = view->DialogAnimator()->Starts();
        for (const auto& start : all) starts.emplace_back(start.state, start.time - all.front().time);
        return starts;
    }
    // A journal with one offer post, opened on the second adventure and
    // turned to its news page: the post's item, null when none is shown.
    std::shared_ptr<KoNewsItemView> OpenNewsOffer(KoJournalContent::Offer offer) {
        KoJournalContent::News({KoJournalContent::Post(KoJournalContent::PostType::Offer, offer)});
        Day({Task("a", 1, 1)});
        SetUpMap();
        Player().LoadedMapIndex->SetValue(1);
        Open();
        // The page is reached by a real tap, so the item returned is visible and its button can be
        // pressed.
        Click("NewsTab");
        Frames(1);
        // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns
        // a value.
        EXPECT_EQ(view->CurrentTab(), KoTodoDialogView::NewsTab);
        auto item = platform::World::Find("NewsOfferItem");
        return item ? item->GetComponent<KoNewsItemView>() : nullptr;
    }
    std::shared_ptr<KoTaskSequence> Result() const {
        // The pointer form of any_cast gives null instead of throwing when the result holds
        // another type, so a journal closed by a marker or a button reads as no sequence here.
        const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
        return sequence ? *sequence : nullptr;
    }

    std::shared_ptr<KoTodoDialogView> view;
};

// The tap pays at once, the stars then fly while the rows are blocked, and the journal closes
// itself with the task's sequence as its result.
TEST_F(KoTodoDialogTest, PayingATaskWithASequenceFliesOneStarPerStarAndHandsTheSequenceBack) {
    auto task = Task("a", 3, 2);
    Day({task, Task("b", 1, 1)});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(5);
    Open();
    EXPECT_TRUE(analytics->Has(KoAnalytics::ToDoViewEvent, "to_do"));
    EXPECT_TRUE(ActiveObject("TaskButton1"));
    EXPECT_FALSE(ActiveObject("TaskAlertIcon"));

    Click("TaskButton0");
    // One frame is enough for the payment, which does not wait for the flight. Of 5 stars, 3 leave
    // the purse and count as pending while the sequence is still to be played.
    Frames(1);
    EXPECT_EQ(Stars(), 2);
    EXPECT_EQ(Pending(), 3);
    EXPECT_EQ(task->CurrentState(), State::ProcessingSequence);
    // The state is in the save as well as on the task.
    EXPECT_EQ(Player().GetTaskState("a"), "ProcessingSequence");
    EXPECT_EQ(StarLabel(), "2");
    EXPECT_FALSE(Interactable("TaskButton1")) << "the rows wait while the stars fly";

    ASSERT_TRUE(RunUntilBack());
    const double delay = view->DialogAnimator()->StarDelay;
    using S = KoTodoAnimator::State;
    const auto starts = StarStarts();
    ASSERT_EQ(starts.size(), 3u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // All three stars use the animation of the first row, because that row was tapped.
        EXPECT_EQ(starts[i].first, S::SpendStarOnTask1);
        // Star i should start i delays after the first. Starts fall on frames, so each may be off
        // by up to one frame of 1/60 second.
        EXPECT_NEAR(starts[i].second, delay * static_cast<double>(i), 1.0 / 60.0 + 1e-6) << i;
    }
    EXPECT_EQ(Result(), task->TaskSequence());
    // The sequence is enough to find its task again, so the opener can go on from the result
    // alone.
    EXPECT_EQ(manager.GetTaskFromSequence(*Result()), task.get());
}

// Rows count from zero and the animations from one: row 1 plays the second and row 2 the third.
// The first row is covered by the test above.
TEST_F(KoTodoDialogTest, TheRowTappedPicksTheStarAnimation) {
    using S = KoTodoAnimator::State;
    for (int row : {1, 2}) {
        // The lists of the previous round are dropped, so that the second round's map holds just
        // the day made on the next line.
        controller->TaskLists.clear();
        Day({Task("a" + std::to_string(row), 1, 1), Task("b", 1, 1), Task("c", 1, 1)});
        SetUpMap();
        Player().Stars->SetValue(5);
        Open();
        Click("TaskButton" + std::to_string(row));
        ASSERT_TRUE(RunUntilBack());
        // A cost of 1 gives a single start, so its state alone tells which row's animation was
        // used.
        ASSERT_EQ(StarStarts().size(), 1u);
        EXPECT_EQ(StarStarts()[0].first, row == 1 ? S::SpendStarOnTask2 : S::SpendStarOnTask3);
        // The finished machine is released and given a frame to go before the next round opens a
        // journal of its own.
        machine.reset();
        Frames(1);
    }
}

// Stars fly by cost, but at least one: a cost of 0 still plays one start, while the purse stays at
// 4 and nothing is pending.
TEST_F(KoTodoDialogTest, AFreeTaskChangesNoStarsAndStillFliesOne) {
    auto task = Task("free", 0, 1);
    Day({task});
    SetUpMap();
    Player().Stars->SetValue(4);
    Open();
    Click("TaskButton0");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Stars(), 4);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(StarStarts().size(), 1u);
    EXPECT_EQ(Result(), task->TaskSequence());
}

// The sub-task is charged, not the parent. sub1 is done, so sub2 is paid: 3 stars less 2 leave 1,
// while the parent's own cost of 5 could not have been met.
TEST_F(KoTodoDialogTest, ATaskWithSubTasksPaysItsFirstActiveSubTask) {
    auto task = Task("parent", 5, 0);
    auto done = Task<KoSubTask>("sub1", 1, 1);
    auto next = Task<KoSubTask>("sub2", 2, 2);
    AddSubTasks(*task, {done, next});
    Day({task});
    // The save must name sub1 as complete before SetUpMap, which then makes sub2 the current
    // sub-task; the check below confirms this before the journal opens.
    Player().UpdateTaskState("sub1", "Complete");
    SetUpMap();
    ASSERT_EQ(task->GetCurrentSubTask(), next.get());
    Player().Stars->SetValue(3);
    Open();
    Click("TaskButton0");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(Stars(), 1);
    EXPECT_EQ(Pending(), 2);
    EXPECT_EQ(next->CurrentState(), State::ProcessingSequence);
    EXPECT_EQ(Result(), next->TaskSequence());
}

// With 2 stars against a cost of 3 nothing is paid: purse, pending stars and task state stay as
// they were, and the notice opens instead.
TEST_F(KoTodoDialogTest, TooFewStarsOpensTheNoticeWhoseActionAsksForALevel) {
    auto task = Task("a", 3, 1);
    Day({task});
    SetUpMap();
    Player().Stars->SetValue(2);
    Open();
    Click("TaskButton0");
    ASSERT_TRUE(RunUntilActive("Not Enough Stars"));
    EXPECT_EQ(Stars(), 2);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(task->CurrentState(), State::Active);
    // The notice is opened without any data.
    EXPECT_FALSE(dialogs->Last()->opened.has_value());

    // The held dialog stays up until the test sets its close flag, so the result has to be set
    // first. This marker stands for the notice's action button.
    dialogs->Last()->result = &KoHeldDialogs::NotEnoughStarsAction;
    dialogs->Last()->close = true;
    ASSERT_TRUE(RunUntilBack());
    // The journal closes with its own marker, not the notice's, and the hub classifies that one as
    // a request to start a puzzle.
    EXPECT_EQ(ResultText(_opener->result), "ShowStartPuzzleDialog");
    EXPECT_EQ(KoMapTaskDialogs::Classify(_opener->result), KoHubSignal::TodoShowStartPuzzle);
}

// With no sequence to play there is nothing to hand back, so the task is paid and completed while
// the journal stays open.
TEST_F(KoTodoDialogTest, ATaskWithoutASequenceIsCompletedInPlace) {
    auto plain = Task("plain", 1, 0);
    Day({plain, Task("other", 1, 1)});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(2);
    Open();
    Click("TaskButton0");
    Frames(3);
    EXPECT_EQ(ActiveName(), Dialog::StateName);
    EXPECT_EQ(plain->CurrentState(), State::Complete);
    EXPECT_EQ(Stars(), 1);
    // The star is booked as spent: of 2 stars, 1 remains and 1 is counted here.
    EXPECT_EQ(Player().StarsSpent->Value(), 1);
    ASSERT_EQ(manager.ActiveTasks().size(), 1u);
    ASSERT_EQ(view->TaskRows().size(), 1u) << "the list shows what is left";
    // A task completed in place can be undone from the debug button, which becomes usable.
    EXPECT_TRUE(view->DebugUndoTaskButton()->GetInteractable());
}

TEST_F(KoTodoDialogTest, TwoTapsOfARowInOneFramePayOnlyItsTask) {
    // Neither task has a sequence, so the journal stays open after the first payment and could
    // still act on the second tap.
    auto plain = Task("plain", 1, 0);
    auto other = Task("other", 1, 0);
    Day({plain, other});
    SetUpMap();
    // Enough for both tasks. A wrong second payment would therefore go through and show up in the
    // checks, rather than being stopped by a lack of stars.
    Player().Stars->SetValue(2);
    Open();
    // Both taps are queued before the dialog handles the first, which
    // completes the task in place and refills the rows.
    Click("TaskButton0");
    Click("TaskButton0");
    Frames(3);
    // After the refill "other" sits in row 0, where "plain" was. The second tap must not be taken
    // as a tap on the new row, so one star is left.
    EXPECT_EQ(plain->CurrentState(), State::Complete);
    EXPECT_EQ(other->CurrentState(), State::Active);
    EXPECT_EQ(Stars(), 1);
}

// Two queued taps must not leave a second video waiting behind the first.
TEST_F(KoTodoDialogTest, TwoTapsOfTheVideoRowInOneFrameOpenOneVideo) {
    dialogs->adAvailable = true;
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().LoadedMapIndex->SetValue(1);
    Open();
    Click("VideoReward");
    Click("VideoReward");
    ASSERT_TRUE(RunUntilActive("Rewarded Video"));
    dialogs->Last()->result = &KoHeldDialogs::VideoComplete;
    dialogs->Last()->close = true;
    ASSERT_TRUE(RunUntilActive(Dialog::StateName));
    // Gives a leftover tap time to open its video. The journal must still be the active state
    // after these frames.
    Frames(5);
    EXPECT_EQ(ActiveName(), Dialog::StateName);
}

TEST_F(KoTodoDialogTest, APageOpensAfterTheDialogIsIn) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    // The sentinel passed as data picks the page. The journal comes in first and then turns to
    // relics without a tap.
    Open(KoStateMainMap::ShowRelics());
    Frames(2);
    EXPECT_EQ(view->CurrentTab(), KoTodoDialogView::RelicsTab);
    EXPECT_TRUE(ActiveObject("RelicsPage"));
    EXPECT_FALSE(ActiveObject("TodoPage"));
}

// Each case asks for a page whose tab is locked. Locking the whole relic book also blocks the
// relics page inside it, while friends and news have locks of their own.
TEST_F(KoTodoDialogTest, ALockedPageShowsTheLockedNotice) {
    struct Case {
        std::vector<KoTodoDialogView::Locked> locked;
        KoMainMapSentinelPtr page;
    };
    using V = KoTodoDialogView;
    for (const Case& c :
         {Case{{V::RelicBookLocked}, KoStateMainMap::ShowRelics()},
          Case{{V::FriendsLocked}, KoStateMainMap::ShowFriends()}, Case{{V::NewsLocked}, KoStateMainMap::ShowNews()}}) {
        // Fixtures are installed afresh for every case, otherwise the extra root that sets the
        // previous case's lock would be built into the next scene too.
        KoSceneFixtures::Reset();
        KoSceneFixtures::Install();
        // Locked when the scene is built, before the dialog sees it.
        KoSceneFixtures::AddRoot("TodoDialog", "Locks", [locked = c.locked](platform::SceneObject& root) {
            for (const auto& other : root.GetScene()->GetRootObjects()) {
                if (auto journal = other->GetComponent<KoTodoDialogView>()) {
                    for (auto which : locked) journal->LockedButton(which)->GetSceneObject()->SetActive(true);
                }
            }
        });
        controller->TaskLists.clear();
        Day({Task("a", 1, 1)});
        SetUpMap();
        Open(c.page);
        // Taken before the notice appears, so that the comparison below proves exactly one dialog
        // was made.
        const std::size_t before = dialogs->made.size();
        Frames(1);
        ASSERT_TRUE(RunUntilActive("Boost Locked"));
        ASSERT_EQ(dialogs->made.size(), before + 1);
        EXPECT_TRUE(KoIsToken(dialogs->Last()->opened, KoDialogOpenerTokens::LockedJournalTabPressed));
        // The refused page must not be shown behind the notice: the journal stays on its to-do
        // tab.
        EXPECT_EQ(view->CurrentTab(), KoTodoDialogView::TodoTab);
        dialogs->Last()->close = true;
        ASSERT_TRUE(RunUntilActive(Dialog::StateName));
        // Closing the notice returns to a journal that still works, and its cancel button closes
        // it with the ordinary result.
        Click("CancelButton");
        ASSERT_TRUE(RunUntilBack());
        EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
        machine.reset();
        Frames(1);
    }
}

// Uses taps by name rather than calling SwitchTab, so the buttons and the dialog's handling of
// them are tested too. The sequence returns to tabs it has already visited, which a handler
// reacting just once would fail.
TEST_F(KoTodoDialogTest, EachTabTapShowsItsPageAfterAnotherWasShown) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    // Tapped as the player goes back and forth: each tap shows its own page.
    const std::pair<const char*, KoTodoDialogView::Tab> taps[] = {
        {"RelicBookTab", KoTodoDialogView::RelicBookTab}, {"TodoTab", KoTodoDialogView::TodoTab},
        {"RelicBookTab", KoTodoDialogView::RelicBookTab}, {"FriendsTab", KoTodoDialogView::FriendsTab},
        {"PostsTab", KoTodoDialogView::PostsTab},         {"TodoTab", KoTodoDialogView::TodoTab},
    };
    for (const auto& [tab, page] : taps) {
        SCOPED_TRACE(tab);
        Click(tab);
        Frames(1);
        EXPECT_EQ(view->CurrentTab(), page);
    }
    // The last tap is the to-do tab, so its page must be active and the relic book hidden.
    EXPECT_TRUE(ActiveObject("TodoPage"));
    EXPECT_FALSE(ActiveObject("RelicBookPage"));
}

TEST_F(KoTodoDialogTest, NewsOpensThePageFromTheSecondAdventure) {
    KoJournalContent::News({KoJournalContent::Post(KoJournalContent::PostType::ExternalLink)});
    Day({Task("a", 1, 1)});
    SetUpMap();
    // News needs the second adventure, index 1; the next test makes the same request without this
    // line and gets the locked notice.
    Player().LoadedMapIndex->SetValue(1);
    Open(KoStateMainMap::ShowNews());
    Frames(2);
    EXPECT_EQ(view->CurrentTab(), KoTodoDialogView::NewsTab);
    EXPECT_TRUE(ActiveObject("NewsLinkItem"));
}

// A news post exists and the test sets no lock, so the notice comes from the adventure alone, and
// no item is made for the post.
TEST_F(KoTodoDialogTest, TheFirstAdventureHasNoNewsAndShowsTheLockedNotice) {
    KoJournalContent::News({KoJournalContent::Post(KoJournalContent::PostType::ExternalLink)});
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open(KoStateMainMap::ShowNews());
    ASSERT_TRUE(RunUntilActive("Boost Locked"));
    EXPECT_TRUE(KoIsToken(dialogs->Last()->opened, KoDialogOpenerTokens::LockedJournalTabPressed));
    EXPECT_EQ(view->CurrentTab(), KoTodoDialogView::TodoTab);
    EXPECT_FALSE(platform::World::Find("NewsLinkItem"));
}

// A task completed before the journal opens still gets its check mark and transition when it does.
// Payment must precede completion, hence the two manager calls ahead of Open.
TEST_F(KoTodoDialogTest, TheLastCompletedTaskIsCheckedOff) {
    auto done = Task("done", 1, 0);
    Day({done, Task("next", 1, 1)});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(1);
    ASSERT_TRUE(manager.PayForTask(*done));
    manager.CompleteTask(done.get());
    Open();
    // The task is already stored as animated by the time Open returns, which is what stops the
    // animation from repeating on a later opening.
    EXPECT_EQ(Player().GetLastAnimatedTask(), "done");
    EXPECT_EQ(PoseOf("CompleteTaskAnimator"), Pose::InEnd);
    // Scrolling comes back once the transition is over, so it serves as the end signal. The limit
    // of 30 frames keeps a stuck animation from looping forever.
    for (int i = 0; i < 30 && !view->VerticalScrolling(); ++i) Frames(1);
    EXPECT_EQ(PoseOf("TransitionTaskAnimator"), Pose::InEnd);
    EXPECT_TRUE(view->VerticalScrolling());
    EXPECT_TRUE(view->TabToggle(KoTodoDialogView::NewsTab)->GetInteractable());
    // After the transition the completed task has no row left, and "next" has moved up to index 0.
    ASSERT_EQ(view->TaskRows().size(), 1u);
    EXPECT_TRUE(ActiveObject("TaskButton0"));
    // The check mark outlived the row it marked.
    ASSERT_NE(view->TaskCompleteCheckmark(), nullptr);
    EXPECT_FALSE(view->TaskCompleteCheckmark()->IsDestroyed());
}

TEST_F(KoTodoDialogTest, ATaskAlreadyAnimatedIsNotCheckedOffAgain) {
    auto done = Task("done", 1, 0);
    Day({done, Task("next", 1, 1)});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(1);
    ASSERT_TRUE(manager.PayForTask(*done));
    manager.CompleteTask(done.get());
    // Same setup as the test above except for this stored name, which matches the last completed
    // task and so suppresses the animation.
    Player().SetLastAnimatedTask("done");
    Open();
    // A few frames in which the animators could have started; both must still be in their first
    // pose.
    Frames(5);
    EXPECT_EQ(PoseOf("CompleteTaskAnimator"), Pose::InBeginning);
    EXPECT_EQ(PoseOf("TransitionTaskAnimator"), Pose::InBeginning);
}

TEST_F(KoTodoDialogTest, ABoostOfferOpensTheBuyDialogAndABoostBoughtClosesTheJournal) {
    auto item = OpenNewsOffer(KoJournalContent::Offer::BuyPowerupHammer);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ButtonOfferType, KoNewsOfferType::BuyPowerupHammer);
    // The type is changed on the finished item to show that the press reads the item's current
    // type, not the one the post was made with.
    item->ButtonOfferType = KoNewsOfferType::BuyPowerupDoubleLaser;
    EXPECT_TRUE(ActiveObject("NewsOfferButton"));
    Click("NewsOfferButton");
    ASSERT_TRUE(RunUntilActive("Buy Powerup"));
    // The buy dialog receives the boost itself as its data, translated from the offer type to the
    // consumable type.
    const auto* type = std::any_cast<ConsumableType>(&dialogs->Last()->opened);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type, ConsumableType::DoubleLaser);

    // A consumable as result means that the boost was bought. The journal then closes and passes
    // it on to the opener.
    dialogs->Last()->result = ConsumableType::DoubleLaser;
    dialogs->Last()->close = true;
    ASSERT_TRUE(RunUntilBack());
    ASSERT_NE(std::any_cast<ConsumableType>(&_opener->result), nullptr);
}

TEST_F(KoTodoDialogTest, TheSignInOfferClosesTheJournalWithItsMarker) {
    // A sign-in post is listed just while its offer conditions hold. An ordinary offer is shown
    // without them, and the changed type below gives its button the sign-in behaviour.
    auto item = OpenNewsOffer(KoJournalContent::Offer::BuyPowerupShifter);
    ASSERT_TRUE(item);
    item->ButtonOfferType = KoNewsOfferType::AuthOffer;
    Click("NewsOfferButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(KoMapTaskDialogs::Classify(_opener->result), KoHubSignal::TodoNewsAuthOffer);
}

// Walks through the video row, a friend cell, a news link and a news event in one journal. The
// first three return to it or leave it open, and the event closes it.
TEST_F(KoTodoDialogTest, FeedButtonsOpenTheirDialogsWithTheirData) {
    using Content = KoJournalContent;
    Content::News({Content::Post(Content::PostType::ExternalLink), Content::Post(Content::PostType::MainPathEvent)});
    Content::Friends({{"mira", true}});
    dialogs->adAvailable = true;
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().LoadedMapIndex->SetValue(1);
    Open();
    Click("VideoReward");
    ASSERT_TRUE(RunUntilActive("Rewarded Video"));
    // The video dialog gets two values in a fixed order: the name of the place it was opened from
    // and a flag.
    const auto* video = std::any_cast<std::vector<std::any>>(&dialogs->Last()->opened);
    ASSERT_TRUE(video != nullptr && video->size() == 2u);
    EXPECT_EQ(std::any_cast<std::string>((*video)[0]), "to_do_list");
    EXPECT_TRUE(std::any_cast<bool>((*video)[1]));
    // A rewarded video shows its reward on the HUD when the journal is back.
    Player().Stars->SetValue(9);
    dialogs->Last()->result = &KoHeldDialogs::VideoComplete;
    dialogs->Last()->close = true;
    ASSERT_TRUE(RunUntilActive(Dialog::StateName));
    EXPECT_EQ(StarLabel(), "9");

    // The friends tab is a sub-tab of the relic book, so the book has to be opened before it can
    // be tapped.
    Click("RelicBookTab");
    Frames(1);
    Click("FriendsTab");
    Frames(1);
    Click("FriendCollected");
    ASSERT_TRUE(RunUntilActive("Collectable Info"));
    const auto* info = std::any_cast<std::vector<std::any>>(&dialogs->Last()->opened);
    ASSERT_TRUE(info != nullptr && info->size() == 2u);
    // The first value tells the info dialog that a friend was pressed; the second is the very
    // cell, from which the friend is known.
    EXPECT_TRUE(KoIsToken((*info)[0], Dialog::FriendInfoPressed));
    EXPECT_EQ(std::any_cast<std::shared_ptr<KoRelicBookCollectableView>>((*info)[1])->CollectableId, "mira");
    dialogs->Last()->close = true;
    ASSERT_TRUE(RunUntilActive(Dialog::StateName));

    Click("NewsTab");
    Frames(1);
    platform::World::Find("NewsLinkItem")->GetComponent<KoNewsItemView>()->ButtonHyperlink = "https://example.org/news";
    Click("NewsLinkButton");
    Frames(1);
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(platform::Runtime::OpenedURLs().empty());
    EXPECT_EQ(platform::Runtime::OpenedURLs().back(), "https://example.org/news");
    EXPECT_EQ(ActiveName(), Dialog::StateName) << "a link leaves the journal open";
    // A value other than zero, so that a reset of the progress by the event button would be
    // noticed below.
    Player().PuzzlesCompleted->SetValue(3);
    Click("NewsEventButton");
    ASSERT_TRUE(RunUntilBack());
    EXPECT_EQ(KoMapTaskDialogs::Classify(_opener->result), KoHubSignal::TodoStartPuzzleFromNewsOffer);
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 3) << "main-sequence play keeps the progress";
}

// The tap on the task does double duty: it dismisses the tutorial and pays for the task, so the
// player need not tap twice. The finished tutorial is then logged and stored in the save.
TEST_F(KoTodoDialogTest, TheTaskBookTutorialEndsWithTheFirstTaskTap) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().Stars->SetValue(1);
    Open(KoStateMainMap::ShowTaskTutorialObject());
    EXPECT_EQ(PoseOf("TaskTutorialAnimator"), Pose::InEnd);
    Click("TaskButton0");
    Frames(2);
    EXPECT_EQ(PoseOf("TaskTutorialAnimator"), Pose::OutEnd);
    ASSERT_TRUE(RunUntilBack());
    EXPECT_TRUE(analytics->Has(KoAnalytics::FtueStepEvent, "00_task_tutorial"));
    EXPECT_TRUE(Player().MapTutorialFlags->IsCompleted("TaskBookTutorial"));
}

TEST_F(KoTodoDialogTest, TheDayCompleteTutorialHandsBackTheSequenceThatOpenedIt) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    auto opening = std::make_shared<KoTaskSequence>();
    // The data is a pair: the marker that asks for the tutorial and the sequence to give back when
    // it is dismissed.
    Open(std::vector<std::any>{KoShowDialog::ShowDayCompleteTutorialObject(), opening});
    EXPECT_EQ(PoseOf("DayCompleteTutorialAnimator"), Pose::InEnd);
    Click("DayCompleteTutorialTapButton");
    ASSERT_TRUE(RunUntilBack());
    // The very same object must come back, so the opener can carry on with the sequence it was
    // about to play.
    EXPECT_EQ(Result(), opening);
}

// The second element is a sequence just as in the test above, so the first element alone must
// decide, and the tutorial stays in its beginning pose.
TEST_F(KoTodoDialogTest, APairWithAnotherFirstElementIsNotTheDayCompleteTutorial) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open(std::vector<std::any>{std::string("other"), std::make_shared<KoTaskSequence>()});
    EXPECT_EQ(PoseOf("DayCompleteTutorialAnimator"), Pose::InBeginning);
}

// The default factory (the one the game installs) leaves the relic claim to
// the relic and event dialogs, and the hub's event, star and relic book
// dialogs fall back to them too.
TEST(KoMapTaskDialogs, MakesItsDialogsAndLeavesOtherKindsToTheOthers) {
    KoMapTaskDialogs dialogs;
    EXPECT_EQ(dialogs.MakeDialogState(KoTaskDialogKind::Todo)->GetName(), "Todo Dialog");
    EXPECT_EQ(dialogs.MakeDialogState(KoTaskDialogKind::VariantSelection)->GetName(), "Showing Variant Selection");
    ASSERT_NE(dialogs.MakeDialogState(KoTaskDialogKind::RelicClaim), nullptr);
    EXPECT_EQ(dialogs.MakeDialogState(KoTaskDialogKind::RelicClaim)->GetName(), "Relic Claim Dialog");
    // Built with a null fallback, the factory has nobody to ask for the relic claim and gives null
    // instead of failing.
    EXPECT_EQ(KoMapTaskDialogs(nullptr).MakeDialogState(KoTaskDialogKind::RelicClaim), nullptr);
    EXPECT_EQ(KoMapTaskDialogs::MakeHubDialog(KoHubDialog::Todo)->GetName(), "Todo Dialog");
    const std::pair<KoHubDialog, const char*> fallbacks[] = {{KoHubDialog::EventStart, "Event Start Dialog"},
                                                             {KoHubDialog::EventEnd, "Event End Dialog"},
                                                             {KoHubDialog::Stars, "Stars Dialog"},
                                                             {KoHubDialog::RelicCollection, "Relic Collection Dialog"}};
    // These kinds are not the map-task dialogs' own. The names prove that each request reached the
    // right fallback and was not answered with the journal.
    for (const auto& [dialog, name] : fallbacks) {
        std::shared_ptr<VoState> state = KoMapTaskDialogs::MakeHubDialog(dialog);
        ASSERT_NE(state, nullptr) << name;
        EXPECT_EQ(state->GetName(), name);
    }
    // A kind that neither the journal nor the fallbacks make comes back as null, so callers must
    // be ready for that.
    EXPECT_EQ(KoMapTaskDialogs::MakeHubDialog(KoHubDialog::Shop), nullptr);
    // Markers from three different dialogs go through the same function, each giving its own
    // signal; a result it does not know, such as the plain string below, gives None.
    EXPECT_EQ(KoMapTaskDialogs::Classify(KoStateEventStartDialog::ActionButtonPressed), KoHubSignal::EventStartAction);
    EXPECT_EQ(KoMapTaskDialogs::Classify(KoStateTodoDialog::StartPuzzleFromNewsOffer),
              KoHubSignal::TodoStartPuzzleFromNewsOffer);
    EXPECT_EQ(KoMapTaskDialogs::Classify(KoStateVariantSelectionDialog::CanceledVariantSelection),
              KoHubSignal::CanceledVariantSelection);
    EXPECT_EQ(KoMapTaskDialogs::Classify(std::string("x")), KoHubSignal::None);
}

}  // namespace
