// The puzzle controller: the hint timer, where screen elements are, the
// talk-bubble event names, the custom-animation queue with its waits and
// tool counts, and stopping and restarting its loop.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include "BoardViewTestSupport.h"

#include "game/backend/KoAnalytics.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"

namespace {

using TrickType = KoPuzzleController::TrickType;
using PieceState = KoGemPieceAnimator::AnimationState;
using Lines = std::vector<std::string>;
using platform::SceneObject;
using platform::Vector3;

// The real tool counts that the extras are added to: 3 hammers and 1 shifter.
class FixedTools final : public IKoPuzzleHudPlayerData {
public:
    std::string PuzzleMode() const override { return "Main"; }
    VoGameScreenAsset* GetCurrentMapScreen() const override { return nullptr; }
    int GetPowerupTotal(ConsumableType type) const override {
        return type == ConsumableType::Hammer ? 3 : type == ConsumableType::Shifter ? 1 : 0;
    }
};

// Keeps the tutorial steps that complete, by step name.
class StepSink final : public IKoAnalyticsSink {
public:
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        if (eventName == "ftue_step") steps.push_back(payloadJson);
    }
    Lines steps;
};

// One row of the five parallel lists that UpdateCustomAnimations takes. The number is an index
// into a list animator, hud picks the HUD's list over the board's, and waits holds the entry back
// until the one before it has ended. The extra is added to the real count of the tool named by
// trick.
struct Entry {
    int number;
    bool hud;
    bool waits;
    TrickType trick = TrickType::None;
    int extra = 0;
};

// Builds a controller with all its neighbours and lets tests read what it started from the sound
// log. The board and the HUD each get a three-entry list whose sounds carry the list's name and
// the index, so a line such as "start hud 1 +4" tells the list, the entry and the frame offset.
class KoPuzzleControllerTest : public BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        // Installed before the HUD is made, so that the HUD finds these counts from the start.
        IKoPuzzleHudPlayerData::Install(std::make_unique<FixedTools>());
        logic = std::make_shared<KoGameLogic>();
        board = MakeBoardView([&](KoBoardView& view) { view.ListAnimator = MakeList("Board list", "board"); });
        reels = Make<KoReelView>("Reels", [](KoReelView& view, SceneObject& root) {
            for (int x = 0; x < kColumns; ++x) {
                auto aligner = SceneObject::Create("Aligner", root);
                // The aligner for column x stands at (x, 5, 0), so each reel column has a position
                // of its own to check: column 4 gives (4, 5, 0).
                aligner->SetLocalPosition({static_cast<float>(x), 5.0f, 0.0f});
                view._boardAligners.push_back({{aligner}});
            }
        });
        goals = Make<KoGoalList>("Goals", {});
        goals->GetSceneObject()->SetPosition({-2.0f, 6.0f, 0.0f});
        hud = Make<KoPuzzleHudView>("HUD", [&](KoPuzzleHudView& view, SceneObject& root) {
            view._hammerCountLabel = Child<platform::Text>(root, "Hammer Count");
            view._hammerCountBacking = ChildObject(root, "Hammer Backing");
            view._hammerPlusIcon = ChildObject(root, "Hammer Plus");
            view._shifterCountLabel = Child<platform::Text>(root, "Shifter Count");
            view._shifterCountBacking = ChildObject(root, "Shifter Backing");
            view._shifterPlusIcon = ChildObject(root, "Shifter Plus");
            view.ListAnimator = MakeList("HUD list", "hud");
        });
        spin = Placed("Spin", {0.0f, -7.0f, 0.0f});
        hammer = Placed("Hammer", {-3.0f, -7.0f, 0.0f});
        // The z of 1 differs from the other buttons, so a position that dropped its z would be
        // noticed.
        shifter = Placed("Shifter", {3.0f, -7.0f, 1.0f});
        bubbles = Make<KoTutorialBubbleManager>("Bubbles", {});
        puzzle = SceneObject::Create("Puzzle", scene.get())
                     ->AddComponent<KoPuzzleController>(board, reels, goals, spin, hammer, shifter, bubbles, hud);
        // The controller holds a bare pointer; the fixture's logic member owns the object.
        puzzle->Logic = logic.get();
        // One frame lets the new objects start. What that logs or plays is then dropped, so tests
        // count just their own assertions and sounds.
        Frames(1);
        assertions.clear();
        platform::AudioLog::Clear();
    }
    void TearDown() override {
        // The loop is stopped while the board, the HUD and the logic it uses are still there;
        // after that the installed record and the base fixture can go.
        puzzle->KillAllMatchControllers();
        puzzle.reset();
        IKoPuzzleHudPlayerData::Install(nullptr);
        BoardViewTest::TearDown();
    }

    template <class T>
    static std::shared_ptr<T> Child(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->SetParent(&parent, false);
        return object->AddComponent<T>();
    }
    static std::shared_ptr<SceneObject> ChildObject(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->SetParent(&parent, false);
        return object;
    }
    std::shared_ptr<SceneObject> Placed(const std::string& name, Vector3 at) {
        auto object = SceneObject::Create(name, scene.get());
        object->SetPosition(at);
        return object;
    }
    // Three entries of 0.45 s (four frames), each with a sound "<prefix> <n>".
    std::shared_ptr<KoListBasedAnimator> MakeList(const std::string& name, const std::string& prefix) {
        // A frame is 0.125 s, so a clip of 0.45 s is still running after three frames (0.375 s)
        // and over after four (0.5 s). The clips move nothing; their length and their sounds are
        // all the tests need.
        return Make<KoListBasedAnimator>(name, [&](KoListBasedAnimator& list, SceneObject&) {
            for (int i = 0; i < 3; ++i) {
                list.AnimationList.push_back(Data(std::make_shared<platform::AnimationClip>(
                    prefix + std::to_string(i), 0.45f, false, [](SceneObject&, float) {})));
                list.AudioClipList.push_back(Sound(prefix + " " + std::to_string(i)));
            }
        });
    }

    // Splits the rows into the parallel lists, keeping one value per entry in each of them so that
    // the indexes match.
    void Queue(const std::vector<Entry>& entries) {
        std::vector<int> numbers, extras;
        std::vector<bool> targets, waits;
        std::vector<TrickType> tricks;
        for (const Entry& entry : entries) {
            numbers.push_back(entry.number);
            targets.push_back(entry.hud);
            waits.push_back(entry.waits);
            tricks.push_back(entry.trick);
            extras.push_back(entry.extra);
        }
        puzzle->UpdateCustomAnimations(numbers, targets, waits, tricks, extras);
        // The controller takes the lists by reference and empties them once it has queued their
        // entries; a caller that kept them filled would queue the same animations again. This is
        // checked on every use of the helper.
        EXPECT_TRUE(numbers.empty() && targets.empty() && waits.empty() && tricks.empty() && extras.empty());
    }

    std::shared_ptr<KoGameLogic> logic;
    std::shared_ptr<KoBoardView> board;
    std::shared_ptr<KoReelView> reels;
    std::shared_ptr<KoGoalList> goals;
    std::shared_ptr<KoPuzzleHudView> hud;
    std::shared_ptr<SceneObject> spin, hammer, shifter;
    std::shared_ptr<KoTutorialBubbleManager> bubbles;
    std::shared_ptr<KoPuzzleController> puzzle;
};

TEST_F(KoPuzzleControllerTest, TheHintTimerRunsFiresAndStaysFiredUntilCancelled) {
    EXPECT_FALSE(puzzle->HasHintTimerFired());
    EXPECT_FALSE(puzzle->IsHintTimerRunning());
    // A delay of zero fires inside the call, with no frame in between, and so never counts as
    // running.
    puzzle->StartHintTimer(0.0f);
    EXPECT_TRUE(puzzle->HasHintTimerFired());
    EXPECT_FALSE(puzzle->IsHintTimerRunning());

    // A new start clears the fired state left by the timer before it.
    puzzle->StartHintTimer(1.0f);
    EXPECT_FALSE(puzzle->HasHintTimerFired());
    EXPECT_TRUE(puzzle->IsHintTimerRunning());
    Frames(7);  // 0.875 s
    EXPECT_TRUE(puzzle->IsHintTimerRunning());
    // The eighth frame brings the time to 8 x 0.125 = 1.0 s, which is enough to fire.
    Frames(1);
    EXPECT_TRUE(puzzle->HasHintTimerFired());
    EXPECT_FALSE(puzzle->IsHintTimerRunning());
    // Further frames do not reset the fired state; a cancel or a new start does.
    Frames(20);
    EXPECT_TRUE(puzzle->HasHintTimerFired());

    puzzle->CancelHintTimer();
    EXPECT_FALSE(puzzle->HasHintTimerFired());
    EXPECT_FALSE(puzzle->IsHintTimerRunning());
}

TEST_F(KoPuzzleControllerTest, ScreenElementsAreTheirViewsWorldPositionsAndTheOriginOtherwise) {
    struct Case {
        TalkBubbleTarget target;
        VoPointInt2d cell;
        Vector3 expected;
    };
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    // The cell matters for the board and reel squares. Center, the goal panel and the unknown
    // targets get a cell of {2, 3} as well, to show that it does not shift their answer. The
    // values 9 and -1 stand for numbers outside the enum.
    const std::vector<Case> cases = {
        {TalkBubbleTarget::Center, {2, 3}, origin},
        {TalkBubbleTarget::BoardSquare, {2, 3}, board->GetAlignerForPoint(VoPointInt2d{2, 3})},
        {TalkBubbleTarget::ReelSquare, {4, 0}, {4.0f, 5.0f, 0.0f}},
        {TalkBubbleTarget::GoalPanel, {2, 3}, {-2.0f, 6.0f, 0.0f}},
        {TalkBubbleTarget::SpinButton, {}, {0.0f, -7.0f, 0.0f}},
        {TalkBubbleTarget::HammerTrick, {}, {-3.0f, -7.0f, 0.0f}},
        {TalkBubbleTarget::ShifterTrick, {}, {3.0f, -7.0f, 1.0f}},
        {static_cast<TalkBubbleTarget>(9), {2, 3}, origin},
        {static_cast<TalkBubbleTarget>(-1), {2, 3}, origin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        const Vector3 at = puzzle->GetPositionOfScreenElement(c.target, c.cell);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
        EXPECT_FLOAT_EQ(at.z, c.expected.z);
    }
    // The unknown targets must fall back to the origin quietly, without raising an assertion.
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoPuzzleControllerTest, EventNamesCarryTheLevelNumberWithAtLeastTwoDigits) {
    // The padding counts digits and not characters: -3 becomes "-03", where a plain width of two
    // would leave "-3".
    const std::vector<std::pair<int, std::string>> cases = {
        {7, "07_Tap"}, {123, "123_Tap"}, {0, "00_Tap"}, {10, "10_Tap"}, {-3, "-03_Tap"}};
    for (const auto& [level, name] : cases)
        EXPECT_EQ(KoPuzzleController::FormatTalkBubbleEventName(level, "Tap"), name);
    // A logic without a level counts as level 0.
    EXPECT_EQ(puzzle->MakeTalkBubbleEventName("Tap"), "00_Tap");
}

TEST_F(KoPuzzleControllerTest, OnlyTheLastBubbleOfAPhaseIsShownUnderItsOwnName) {
    auto sink = std::make_shared<StepSink>();
    // The analytics object is shared by the whole process, so the sink is taken out again at the
    // end of the test.
    KoAnalytics::Instance()->SetSink(sink);
    auto bubble = [](const std::string& text) {
        auto record = std::make_shared<KoConfigTalkBubble>();
        record->Text->SetEnglishText(text);
        return std::shared_ptr<const KoConfigTalkBubble>(record);
    };
    // Without bubble objects the manager has nothing to show; the name still reaches analytics.
    KoPuzzleController::TalkBubbles records = {bubble("First"), bubble("Second")};
    std::vector<std::string> names = {"One", "Two"};
    // The text is read back from this bubble, so it needs a real text child.
    bubbles->_secondBubble = Make<KoTutorialBubble>(
        "Bubble", [](KoTutorialBubble& b, SceneObject& root) { b.MainText = Child<VoUIText>(root, "Text"); });
    // Starts from a hidden state, and drops whatever the incomplete set-up reported.
    bubbles->InstantHideBubbles();
    assertions.clear();
    // Records and names are paired by index, so the last record, "Second", goes with "Two". Both
    // lists come back empty.
    puzzle->UpdateTalkBubbles(records, names);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(bubbles->BubbleCount(), 1);
    EXPECT_EQ(bubbles->_secondBubble.Get()->MainText.Get()->GetText(), "Second");

    // An empty phase changes nothing.
    puzzle->UpdateTalkBubbles(records, names);
    EXPECT_EQ(bubbles->BubbleCount(), 1);
    // The hide closes the step, which carries the event name.
    KoPuzzleController::TalkBubbles hide = {bubble("")};
    std::vector<std::string> hideNames = {"Hide"};
    puzzle->UpdateTalkBubbles(hide, hideNames);
    // A single step shows that "One" never opened a step of its own. The name sent is that of the
    // bubble being closed, not "Hide": level 00, because no level is loaded, and "Two" in lower
    // case.
    ASSERT_EQ(sink->steps.size(), 1u);
    EXPECT_NE(sink->steps[0].find("\"step\":\"00_two\""), std::string::npos) << sink->steps[0];
    KoAnalytics::Instance()->SetSink(nullptr);
}

TEST_F(KoPuzzleControllerTest, AWaitingEntryHoldsTheQueueUntilTheOneBeforeItEnds) {
    // Played reports its offsets from this frame.
    const int frame = platform::Time::GetFrameCount();
    // Entry 0 starts at once. Entry 1 waits for it and so starts at +4; entry 2 does not wait and
    // starts in the same frame as entry 1, not after it.
    Queue({{0, false, false}, {1, true, true}, {2, false, false}});
    EXPECT_TRUE(puzzle->IsRunningCustomAnimations());
    EXPECT_EQ(Played(frame), (Lines{"start board 0 +0"}));
    // An entry lasts four frames.
    Frames(5);
    EXPECT_EQ(Played(frame), (Lines{"start board 0 +0", "start hud 1 +4", "start board 2 +4"}));
    EXPECT_EQ(puzzle->QueuedCustomAnimationCount(), 0u);
    // The loop ends after one frame with nothing queued.
    Frames(2);
    EXPECT_FALSE(puzzle->IsRunningCustomAnimations());
}

TEST_F(KoPuzzleControllerTest, EntriesThatDoNotWaitStartInOneStepAndLaterOnesQueueBehind) {
    const int frame = platform::Time::GetFrameCount();
    Queue({{0, true, false}, {1, false, false}});
    // Both start inside the update call itself, before any frame has passed.
    EXPECT_EQ(Played(frame), (Lines{"start hud 0 +0", "start board 1 +0"}));
    // The loop still runs (it waits a frame for more): these wait their turn.
    Queue({{2, true, true}, {0, false, true}});
    EXPECT_EQ(Played(frame).size(), 2u);
    Frames(2);
    // Entry hud 2 is marked as waiting, yet it starts at +1 while the first two clips run until
    // +4: they had already left the queue, so there is nothing ahead of it to wait for.
    EXPECT_EQ(Played(frame).back(), "start hud 2 +1");
    Frames(5);
    // This one does have an entry ahead of it, and starts when hud 2 ends: 1 + 4 = 5.
    EXPECT_EQ(Played(frame).back(), "start board 0 +5");
}

TEST_F(KoPuzzleControllerTest, TheFirstEntryOfAnIdleQueueStartsAtOnceEvenWhenItWaits) {
    const int frame = platform::Time::GetFrameCount();
    // With nothing before it, the waiting flag of the first entry has no effect; that of the
    // second holds it for the four frames of the first.
    Queue({{2, true, true}, {0, false, true}});
    EXPECT_EQ(Played(frame), (Lines{"start hud 2 +0"}));
    Frames(5);
    EXPECT_EQ(Played(frame), (Lines{"start hud 2 +0", "start board 0 +4"}));
}

TEST_F(KoPuzzleControllerTest, ToolEntriesShowTheRealCountPlusTheExtraOrHideItWhenInfinite) {
    // 3 hammers plus 2 make 5, and 1 shifter minus 1 makes 0. Neither entry waits, so both counts
    // are set when the call returns and no frame is needed.
    Queue({{0, true, false, TrickType::Hammer, 2}, {1, true, false, TrickType::Shifter, -1}});
    EXPECT_EQ(hud->_hammerCountLabel.Get()->GetText(), "5");
    EXPECT_TRUE(hud->_hammerCountLabel.Get()->GetSceneObject()->GetActiveSelf());
    // 1 - 1 leaves none: the plus icon instead of a count.
    EXPECT_FALSE(hud->_shifterCountLabel.Get()->GetSceneObject()->GetActiveSelf());
    EXPECT_TRUE(hud->_shifterPlusIcon.Get()->GetActiveSelf());

    // The flags are read when an entry plays, so changing them between two updates is enough.
    logic->InfiniteHammers = true;
    logic->InfiniteShifters = true;
    Queue({{0, true, false, TrickType::Hammer, 2}, {1, true, false, TrickType::Shifter, 0}});
    Frames(2);  // behind the loop that is still running
    for (auto* tool : {&hud->_hammerCountLabel, &hud->_shifterCountLabel})
        EXPECT_FALSE(tool->Get()->GetSceneObject()->GetActiveSelf());
    // Infinite tools hide the backing and the plus icon along with the number, although the icon
    // was showing a moment ago.
    EXPECT_FALSE(hud->_hammerCountBacking.Get()->GetActiveSelf());
    EXPECT_FALSE(hud->_shifterPlusIcon.Get()->GetActiveSelf());
}

// A level file gives the extra unchecked: a count past an int's range shows
// its end, with no overflow.
TEST_F(KoPuzzleControllerTest, ToolEntriesWithExtrasAtAnIntsEndsShowTheCountAtItsEnd) {
    // 3 plus the largest int would overflow and is held at 2147483647. 1 plus the smallest int
    // fits, as -2147483647, and a count below one shows the plus icon like zero does.
    Queue({{0, true, false, TrickType::Hammer, std::numeric_limits<int>::max()},
           {1, true, false, TrickType::Shifter, std::numeric_limits<int>::min()}});
    EXPECT_EQ(hud->_hammerCountLabel.Get()->GetText(), "2147483647");
    EXPECT_FALSE(hud->_shifterCountLabel.Get()->GetSceneObject()->GetActiveSelf());
    EXPECT_TRUE(hud->_shifterPlusIcon.Get()->GetActiveSelf());
}

// The switch into a puzzle kills the old controller's match controllers
// through the flow's neighbours.
TEST_F(KoPuzzleControllerTest, TheShippedFlowNeighboursKillTheMatchControllers) {
    Queue({{0, false, false}});
    ASSERT_TRUE(puzzle->IsRunningCustomAnimations());
    // Goes through the flow's own entry point instead of calling the controller, and must leave it
    // stopped with no match controllers.
    KoShippedFlowNeighbours().KillAllMatchControllers(*puzzle);
    EXPECT_FALSE(puzzle->IsRunningCustomAnimations());
    EXPECT_TRUE(puzzle->MatchControllers().empty());
}

TEST_F(KoPuzzleControllerTest, KillingStopsTheLoopKeepsTheQueueAndALaterUpdateStartsAnew) {
    // A controller that has nothing running is ready.
    EXPECT_TRUE(puzzle->AreMatchControllersReadyForGoalPresent());
    const int frame = platform::Time::GetFrameCount();
    Queue({{0, false, false}, {1, false, true}});
    ASSERT_TRUE(puzzle->IsRunningCustomAnimations());
    puzzle->KillAllMatchControllers();
    EXPECT_FALSE(puzzle->IsRunningCustomAnimations());
    // Entry 0 has started but still counts: it stays at the head while the entry behind it waits
    // for its end. A kill therefore leaves both in the queue.
    EXPECT_EQ(puzzle->QueuedCustomAnimationCount(), 2u);
    // Eight frames are twice a clip's length, so entry 1 would have started by now if the loop
    // were still alive.
    Frames(8);
    EXPECT_EQ(Played(frame), (Lines{"start board 0 +0"}));

    // The queue's head plays again, and the rest follow once it has ended.
    Queue({{2, false, false}});
    EXPECT_TRUE(puzzle->IsRunningCustomAnimations());
    EXPECT_EQ(Played(frame), (Lines{"start board 0 +0", "start board 0 +8"}));
    // Two frames into the repeated clip, entry 1 is still held back.
    Frames(2);
    EXPECT_EQ(Played(frame).size(), 2u);
    Frames(3);
    const Lines played = Played(frame);
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[2].substr(0, 14), "start board 1 ");
    // The first 14 characters are "start board 1 " and the rest is the frame offset. Reusing that
    // offset checks that entry 2, which does not wait, starts in the same frame as entry 1,
    // without fixing the frame's number.
    EXPECT_EQ(played[3], "start board 2 " + played[2].substr(14));
    // With an empty queue a kill still stops the loop.
    Frames(1);
    puzzle->KillAllMatchControllers();
    EXPECT_FALSE(puzzle->IsRunningCustomAnimations());
    EXPECT_TRUE(puzzle->MatchControllers().empty());
}

TEST_F(KoPuzzleControllerTest, AnEntryOutsideTheListIsReportedAndTheQueueGoesOn) {
    const int frame = platform::Time::GetFrameCount();
    // The list has indexes 0 to 2, so 7 is reported and skipped. The entry after it waits, but a
    // skipped entry has no clip to wait for, so it starts at +0.
    Queue({{7, false, false}, {1, false, true}});
    EXPECT_EQ(LogCountOf("outside its range"), 1);
    EXPECT_EQ(Played(frame), (Lines{"start board 1 +0"}));
    EXPECT_EQ(puzzle->QueuedCustomAnimationCount(), 0u);
}

// Runs the controller on shipped levels, for the parts that need a real board or a level number.
class KoPuzzleControllerLevelTest : public ShippedContentBoardViewTest {
protected:
    static std::shared_ptr<SceneObject> ChildObject(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->SetParent(&parent, false);
        return object;
    }
    static std::shared_ptr<const KoConfigHilightSlide> Slide(const std::string& json) {
        auto slide = std::make_shared<KoConfigHilightSlide>();
        slide->Decode(boost::json::parse(json), VoValueSource::Downloaded);
        // A pattern that fails to decode is caught here, instead of showing up later as a slide
        // that changes nothing.
        EXPECT_EQ(slide->DecodeException(), nullptr);
        return slide;
    }
};

TEST_F(KoPuzzleControllerLevelTest, HighlightsShowTheirNewPiecesAndTakeAwayTheOldOnes) {
    // Board gems whose Presenting, Destroyed and IdleBoard last a quarter second.
    bundles->templates["Assets/Views/Board/Gem.template"] = platform::MakeTemplate([this] {
        auto root = SceneObject::Create("BoardGem");
        auto view = root->AddComponent<KoGemPieceView>();
        auto animator = MakeHitAnimator(*root, 0);
        view->Animators.push_back(animator);
        view->GroupedVisuals.push_back(animator->GetSceneObject()->AddComponent<platform::SortingGroup>());
        view->ChildRoot = ChildObject(*root, "ChildRoot");
        // The clips move nothing; the test looks at their names, their order and their end.
        for (PieceState state : {PieceState::Presenting, PieceState::Destroyed, PieceState::IdleBoard})
            animator->Data(state) = Data(std::make_shared<platform::AnimationClip>(
                std::string(KoGemPieceAnimator::Row(state).Name), 0.25f, false, [](SceneObject&, float) {}));
        return root;
    });
    KoGameLogic logic;
    logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromLevelNumber(1)));
    auto board = MakeBoardView();
    board->RenderBoard(logic.Board(), board->CalculateCentering(logic.Board(), true, {}));
    auto spin = SceneObject::Create("Spin", scene.get());
    auto puzzle = SceneObject::Create("Puzzle", scene.get())
                      ->AddComponent<KoPuzzleController>(board, nullptr, spin, spin, spin, nullptr);
    puzzle->Logic = &logic;
    // Highlights lie in a layer of their own, so a highlight and a board gem can share the same x
    // and y.
    const int z = KoConfigHilightSlide::TutorialZ;
    // Gives null for a cell without a view, so callers check the result before using it.
    auto pieceAt = [&](VoPointInt3d at) -> KoGemPieceView* {
        KoGemGroupView* group = board->GetViewForPosition(at);
        return group != nullptr ? group->GetViewForPieceIndex(0) : nullptr;
    };
    // Puts a space after each name, which the prefix checks include: "Destroyed " is 10 characters
    // and "Presenting " is 11.
    auto playing = [](KoGemPieceView* piece) {
        std::string names;
        for (auto& animator : piece->Animators) names += animator->CurrentAnimation().Name() + " ";
        return names;
    };

    // An empty list applies nothing.
    KoPuzzleController::HilightSlides none;
    puzzle->UpdateHilights(none);

    // Overwriting takes the gems under the pattern away and shows the highlights.
    KoGemPieceView* gem = pieceAt({0, 0, 0});
    ASSERT_NE(gem, nullptr);
    // A reference to the component is kept because the board forgets the group as soon as it is
    // taken away, and the test looks at it again afterwards.
    platform::Ref<KoGemGroupView> gemGroup =
        board->GetViewForPosition(VoPointInt3d{0, 0, 0})->GetSceneObject()->GetComponent<KoGemGroupView>();
    // Each string is a row and each character a column, so H lands at (1, 0) and P at (1, 2). The
    // blank at (0, 0) counts too: under Overwrite the gem there is removed.
    KoPuzzleController::HilightSlides slides = {
        Slide(R"({"BoardPattern": {"ApplyOperation": "Overwrite", "PatternData": [" H", "  ", " P"]}})")};
    puzzle->UpdateHilights(slides);
    EXPECT_TRUE(slides.empty());
    // The board drops the view during the call, while the piece itself lives on to play Destroyed;
    // that is why the piece was looked up beforehand.
    EXPECT_EQ(board->GetViewForPosition(0, 0, 0), nullptr);
    EXPECT_EQ(playing(gem).substr(0, 10), "Destroyed ");
    for (VoPointInt3d at : {VoPointInt3d{1, 0, z}, VoPointInt3d{1, 2, z}}) {
        SCOPED_TRACE(at.ToString());
        // The view is compared with the gem in the logic, so the two must agree on the highlight
        // and not just both have something there.
        ASSERT_TRUE(board->HasGemAt(at, logic.Board().GetGemAt(at.X, at.Y, at.Z)));
        KoGemPieceView* highlight = pieceAt(at);
        ASSERT_NE(highlight, nullptr);
        EXPECT_EQ(playing(highlight).substr(0, 11), "Presenting ");
        // IdleBoard is queued behind Presenting, so the piece goes on to idle without another
        // call.
        for (auto& animator : highlight->Animators) EXPECT_TRUE(animator->HasQueuedAnimation("IdleBoard"));
    }
    // Far more frames than the quarter-second Destroyed needs to end.
    Frames(40);
    // Back to the pool, its pieces cleared.
    ASSERT_NE(gemGroup.Get(), nullptr);
    EXPECT_EQ(gemGroup.Get()->GetNumberOfPieces(), 0);

    // The next slide deletes one highlight.
    KoGemPieceView* highlight = pieceAt({1, 0, z});
    // This slide names no operation, and its H removes the highlight that the first slide put at
    // (1, 0). The pattern is one row high, so it does not reach the highlight at (1, 2), which
    // stays.
    slides = {Slide(R"({"BoardPattern": {"PatternData": [" H"]}})")};
    puzzle->UpdateHilights(slides);
    EXPECT_EQ(board->GetViewForPosition(1, 0, z), nullptr);
    EXPECT_NE(board->GetViewForPosition(1, 2, z), nullptr);
    EXPECT_EQ(playing(highlight).substr(0, 10), "Destroyed ");
    Frames(40);
    // The logic is a local variable and the controller stays in the scene after the test body
    // ends, so the pointer is cleared before it dangles.
    puzzle->Logic = nullptr;
}

TEST_F(KoPuzzleControllerLevelTest, ALevelOfTheMainSequenceNamesItsNumberAndOneFromAConfigZero) {
    auto main = std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromLevelNumber(5));
    ASSERT_EQ(main->Mode(), KoProgressSpot::GameMode::MainSequence);
    // Built from the same level config as the first spot, but without its place in the sequence;
    // the name then falls back to level 0.
    auto direct = std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(main->GetConfigLevel()));
    // No views are passed: making an event name takes the logic alone.
    auto puzzle = SceneObject::Create("Puzzle", scene.get())->AddComponent<KoPuzzleController>();
    for (const auto& [spot, name] : {std::pair{main, "05_Tap"}, std::pair{direct, "00_Tap"}}) {
        KoGameLogic logic;
        logic.LoadLevel(spot);
        puzzle->Logic = &logic;
        EXPECT_EQ(puzzle->MakeTalkBubbleEventName("Tap"), name);
        // Each round has its own logic, which is gone when the round ends, so the controller must
        // let go of it first.
        puzzle->Logic = nullptr;
    }
}

}  // namespace
