// The tutorial bubbles: the two bubbles taking turns, hide records, the
// slide-out that switches off the bubble sent out last, the continue
// button, placing a bubble against a screen element inside the screen
// rect, the tutorial steps reported to analytics, and the bubble's own
// references and states.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoGlobals.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoTutorialBubble.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"
#include "platform/engine/RectTransform.h"

namespace {

using State = KoTutorialBubble::AnimationState;
using Anchor = KoTutorialBubble::AlignmentOrigin;
using Lines = std::vector<std::string>;
using platform::SceneObject;
using platform::Vector3;

// Indexed by the numeric value of State, so the order here must follow the enum. MakeBubble casts
// 0 to 9 to State with it, and the bare-bubble test expects its reports in this order.
constexpr const char* kStates[] = {"TopIn",   "TopOut",  "BottomIn", "BottomOut", "LeftIn",
                                   "LeftOut", "RightIn", "RightOut", "ReplaceIn", "ReplaceOut"};

// The tutorial steps as analytics sends them: "step order suborder".
class StepSink final : public IKoAnalyticsSink {
public:
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        // Other events pass by unrecorded, so the tests can compare the whole list of steps. For a
        // step event, a missing key or a non-string value throws in the parsing below and fails
        // the test loudly.
        if (eventName != "ftue_step") return;
        const boost::json::value ftue = boost::json::parse(payloadJson).at("ftue");
        steps.push_back(std::string(ftue.at("step").as_string()) + " " + std::string(ftue.at("order").as_string()) +
                        " " + std::string(ftue.at("suborder").as_string()));
    }
    Lines steps;
};

// Makes players whose data record is KoPlayerData, since the default fixture has no game main to
// create one.
class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// A talk bubble record in plain values. The defaults let a test name just the fields it is about;
// designated initializers must keep the order in which the fields are declared here.
struct Bubble {
    std::string text;
    TalkBubbleDirection in = TalkBubbleDirection::Left;
    TalkBubbleDirection out = TalkBubbleDirection::Right;
    bool continueButton = false;
    TalkBubbleTarget target = TalkBubbleTarget::Center;
    Anchor anchor = Anchor::Center;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

class KoTutorialBubbleManagerTest : public StateAnimatorTest {
protected:
    void SetUp() override {
        StateAnimatorTest::SetUp();
        // Comes before the first player, record or view of the test is made.
        KoRegisterGameTypes();
        // Analytics reads the player's record into every event.
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        KoAnalytics::Instance()->SetSink(sink);
        // A screen rect of 100 x 200 around the origin.
        screenObject = SceneObject::Create("Screen", scene.get());
        // The rect's edges lie at y = -100 and y = 100, the limits that the placement tests
        // calculate with.
        screen = screenObject->AddComponent<platform::RectTransform>();
        screen->SetSizeDelta({100.0f, 200.0f});
        first = MakeBubble("First");
        second = MakeBubble("Second");
        // Both bubbles are linked while the manager's object is still inactive, so the manager
        // finds them when it wakes.
        manager = Make<KoTutorialBubbleManager>("Bubbles", [&](KoTutorialBubbleManager& view, SceneObject&) {
            view._firstBubble = first;
            view._secondBubble = second;
        });
        // MakeBubble leaves its bubbles active. Hiding them here gives each test a start with no
        // bubble on screen.
        manager->InstantHideBubbles();
        auto spin = SceneObject::Create("Spin", scene.get());
        // Five units below the screen's bottom edge at -100, so that a bubble standing on the spin
        // button has to be pushed up.
        spin->SetPosition({0.0f, -105.0f, 0.0f});
        puzzle = SceneObject::Create("Puzzle", scene.get())
                     ->AddComponent<KoPuzzleController>(nullptr, nullptr, nullptr, spin, spin, spin, manager, nullptr);
        // The manager gets no reference to the puzzle in this fixture; it looks the target up
        // through the globals, as the test without a puzzle shows.
        puzzle->RegisterInGlobals();
        // Drops whatever the set-up reported, so a test can expect an empty list for its own
        // actions.
        assertions.clear();
    }
    void TearDown() override {
        puzzle->RemoveFromGlobals();
        // The analytics singleton outlives the fixture, so the sink must not stay attached and
        // collect steps from a later test.
        KoAnalytics::Instance()->SetSink(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        // The creator is a member of this fixture; leaving its address behind would dangle once
        // the test is over.
        VoPlayerManager::SetMain(nullptr);
        StateAnimatorTest::TearDown();
    }

    // A bubble of 40 x 20 in the screen rect, every state a quarter second.
    std::shared_ptr<KoTutorialBubble> MakeBubble(const std::string& name) {
        auto object = SceneObject::Create(name);
        // Kept inactive until the references and all ten states are set. Waking earlier would
        // report each of them as missing, as the bare bubble test shows.
        object->SetActive(false);
        object->SetParent(screenObject.get(), false);
        auto rect = object->AddComponent<platform::RectTransform>();
        rect->SetSizeDelta({40.0f, 20.0f});
        auto bubble = object->AddComponent<KoTutorialBubble>();
        bubble->BubbleRect = rect;
        bubble->ScreenRect = screen;
        auto text = SceneObject::Create("Text");
        text->SetParent(object.get(), false);
        bubble->MainText = text->AddComponent<VoUIText>();
        auto button = SceneObject::Create("Continue");
        button->SetParent(object.get(), false);
        bubble->ContinueButton = button->AddComponent<VoInvisibleButton>();
        for (int i = 0; i < 10; ++i) {
            // The clip's name carries the bubble's name, as in "Second TopIn", yet Playing gives
            // "TopIn": the animator reports the name of the state, not that of the clip.
            bubble->Data(static_cast<State>(i)) = Data(std::make_shared<platform::AnimationClip>(
                name + " " + kStates[i], 0.25f, false, [](SceneObject&, float) {}));
        }
        object->SetActive(true);
        return bubble;
    }

    // Goes through a real config record, so the manager reads the values the same way as for
    // configured bubbles.
    static std::shared_ptr<KoConfigTalkBubble> Record(const Bubble& b) {
        auto record = std::make_shared<KoConfigTalkBubble>();
        record->Text->SetEnglishText(b.text);
        record->InTransition->SetValue(b.in);
        record->OutTransition->SetValue(b.out);
        record->ShowContinueButton->SetValue(b.continueButton);
        record->AlignmentTarget->SetValue(b.target);
        record->AlignmentAnchor->SetValue(b.anchor);
        record->XOffset->SetValue(b.xOffset);
        record->YOffset->SetValue(b.yOffset);
        return record;
    }
    void Run(const Bubble& b, const std::string& eventName = "07_Tap") {
        // The temporary record is released when this statement ends, so a test's later frames run
        // without the helper holding on to it.
        manager->RunTalkBubble(*Record(b), eventName);
    }

    static bool Shown(const std::shared_ptr<KoTutorialBubble>& bubble) {
        // Asks for the object's own active flag, which is what the manager switches; the state of
        // the parent plays no part.
        return bubble->GetSceneObject()->GetActiveSelf();
    }
    static std::string Playing(const std::shared_ptr<KoTutorialBubble>& bubble) {
        // The animation is read just while one is playing; a finished or never started bubble
        // gives "<idle>".
        return bubble->IsAnimating() ? bubble->CurrentAnimation().Name() : "<idle>";
    }
    static std::string Text(const std::shared_ptr<KoTutorialBubble>& bubble) {
        return bubble->MainText.Get()->GetText();
    }
    // Corner 0 is the lower left and corner 1 the upper left, so their y values are the bottom and
    // top edges in world space.
    static float Bottom(const KoTutorialBubble& bubble) { return bubble.BubbleRect.Get()->GetWorldCorners()[0].y; }
    static float Top(const KoTutorialBubble& bubble) { return bubble.BubbleRect.Get()->GetWorldCorners()[1].y; }

    GameMain main;
    std::shared_ptr<StepSink> sink = std::make_shared<StepSink>();
    std::shared_ptr<SceneObject> screenObject;
    std::shared_ptr<platform::RectTransform> screen;
    std::shared_ptr<KoTutorialBubble> first, second;
    std::shared_ptr<KoTutorialBubbleManager> manager;
    std::shared_ptr<KoPuzzleController> puzzle;
};

TEST_F(KoTutorialBubbleManagerTest, TheSecondBubbleComesFirstAndTheTwoTakeTurns) {
    // Before the first bubble there is no button to offer, even though both bubbles have one
    // linked.
    EXPECT_EQ(manager->ContinueButton(), nullptr);
    Run({.text = "One", .in = TalkBubbleDirection::Top});
    EXPECT_TRUE(Shown(second));
    EXPECT_FALSE(Shown(first));
    EXPECT_EQ(Text(second), "One");
    EXPECT_EQ(Playing(second), "TopIn");
    EXPECT_EQ(manager->BubbleCount(), 1);
    // Four frames see the quarter-second slide through, so the next record meets a bubble at rest.
    Frames(4);

    // The new record's out transition takes the old bubble away to the left.
    Run({.text = "Two", .in = TalkBubbleDirection::Bottom, .out = TalkBubbleDirection::Left});
    EXPECT_EQ(Playing(second), "LeftOut");
    EXPECT_TRUE(Shown(first));
    EXPECT_EQ(Text(first), "Two");
    EXPECT_EQ(Playing(first), "BottomIn");
    EXPECT_TRUE(Shown(second));  // until its slide has played
    Frames(4);
    EXPECT_FALSE(Shown(second));
    EXPECT_TRUE(Shown(first));

    Run({.text = "Three", .in = TalkBubbleDirection::Replace, .out = TalkBubbleDirection::Replace});
    EXPECT_EQ(Playing(first), "ReplaceOut");
    EXPECT_EQ(Playing(second), "ReplaceIn");
    EXPECT_EQ(Text(second), "Three");
    // Three records with text make three, although just two bubble objects share the work.
    EXPECT_EQ(manager->BubbleCount(), 3);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoTutorialBubbleManagerTest, DirectionsOutsideTheEnumSlideInAndOutAtTheBottom) {
    // Neither 7 nor -1 names a direction. The first arrives through the in transition, the second
    // through the out transition, which acts on the bubble already shown.
    Run({.text = "One", .in = static_cast<TalkBubbleDirection>(7)});
    EXPECT_EQ(Playing(second), "BottomIn");
    Run({.text = "Two", .in = TalkBubbleDirection::Right, .out = static_cast<TalkBubbleDirection>(-1)});
    EXPECT_EQ(Playing(second), "BottomOut");
    EXPECT_EQ(Playing(first), "RightIn");
}

TEST_F(KoTutorialBubbleManagerTest, AnEmptyTextOnlyTakesTheShownBubbleAway) {
    // With no bubble shown it does nothing at all.
    Run({.text = ""});
    EXPECT_FALSE(Shown(first) || Shown(second));
    EXPECT_EQ(manager->BubbleCount(), 0);
    // The empty record used up no turn: "One" below still goes to the second bubble.
    EXPECT_EQ(manager->CurrentBubble(), second.get());
    EXPECT_TRUE(sink->steps.empty());

    Run({.text = "One"}, "07_Tap");
    Run({.text = "", .out = TalkBubbleDirection::Top});
    EXPECT_EQ(Playing(second), "TopOut");
    EXPECT_FALSE(Shown(first));
    // An empty text is not counted as a bubble, so the count stays at the 1 that "One" gave.
    EXPECT_EQ(manager->BubbleCount(), 1);
    // The step is reported when its bubble is sent away, not when it appears. It has the event
    // name in lower case and the order 1, the bubble's count.
    EXPECT_EQ(sink->steps, (Lines{"07_tap 1 0"}));
    EXPECT_EQ(manager->ContinueButton(), nullptr);
    Frames(4);
    EXPECT_FALSE(Shown(first) || Shown(second));

    // The next bubble is the first one, counted on.
    Run({.text = "Two"}, "07_Spin");
    EXPECT_TRUE(Shown(first));
    Run({.text = "Three"}, "07_Next");
    // "Three" has sent "Two" away, which reports 07_spin as order 2. The step of "Three" itself is
    // absent because that bubble is still showing.
    EXPECT_EQ(sink->steps, (Lines{"07_tap 1 0", "07_spin 2 0"}));
    EXPECT_EQ(manager->BubbleCount(), 3);
}

TEST_F(KoTutorialBubbleManagerTest, BubblesFasterThanTheSlideSwitchOffOnlyTheOneSentOutLast) {
    Run({.text = "One"});
    Frames(4);
    Run({.text = "Two"});  // second slides out
    Frames(1);
    // Two slide-outs are now pending, and the older one belongs to the bubble that has just come
    // back.
    Run({.text = "Three"});  // first slides out, second comes back in
    // Long enough for both slides to end. If the older one still switched off its bubble, "Three"
    // would vanish here.
    Frames(6);
    EXPECT_TRUE(Shown(second));
    EXPECT_EQ(Text(second), "Three");
    EXPECT_FALSE(Shown(first));
}

TEST_F(KoTutorialBubbleManagerTest, TheContinueButtonShowsExactlyWhenTheRecordAsksForIt) {
    Run({.text = "One", .continueButton = true});
    EXPECT_TRUE(second->ContinueButton.Get()->GetSceneObject()->GetActiveSelf());
    EXPECT_EQ(manager->ContinueButton(), static_cast<IVoButton*>(second->ContinueButton.Get()));
    Run({.text = "Two", .continueButton = false});
    EXPECT_FALSE(first->ContinueButton.Get()->GetSceneObject()->GetActiveSelf());
    // The manager hands out the current bubble's button even when it is hidden, so a non-null
    // result does not mean that the player can see it.
    EXPECT_EQ(manager->ContinueButton(), static_cast<IVoButton*>(first->ContinueButton.Get()));
    manager->InstantHideBubbles();
    EXPECT_EQ(manager->ContinueButton(), nullptr);
    EXPECT_FALSE(Shown(first) || Shown(second));
}

TEST_F(KoTutorialBubbleManagerTest, ABubbleAtTheSpinButtonIsPushedUpOntoTheScreensBottomEdge) {
    Run({.text = "Spin!", .target = TalkBubbleTarget::SpinButton, .anchor = Anchor::MidBottom, .xOffset = 30.0f});
    // Standing on the button, the bubble would reach from -105 to -85. The push of 5 brings it to
    // -100 and -80 and keeps its height of 20.
    EXPECT_FLOAT_EQ(Bottom(*second), -100.0f);
    EXPECT_FLOAT_EQ(Top(*second), -80.0f);
    // The horizontal place stays the scene's.
    EXPECT_FLOAT_EQ(second->GetSceneObject()->GetPosition().x, 0.0f);
    // With the offset it fits: no push.
    Run({.text = "Higher", .target = TalkBubbleTarget::SpinButton, .anchor = Anchor::MidBottom, .yOffset = 10.0f});
    // -105 plus the offset of 10 gives -95, which is above the edge at -100.
    EXPECT_FLOAT_EQ(Bottom(*first), -95.0f);
}

TEST_F(KoTutorialBubbleManagerTest, TheAnchorPointLandsOnTheTargetInsideTheScreenRect) {
    struct Case {
        Anchor anchor;
        Vector3 target;
        float bottom;
        float z;
    };
    // The bubble is 20 high, so its centre is 10 above its bottom. Centred on 95 it would reach
    // from 85 to 105; the top edge at 100 pushes it down by 5, to a bottom of 80. Hung by its top
    // from -95 it would start at -115 and is raised to -100.
    const std::vector<Case> cases = {
        {Anchor::Center, {0.0f, 10.0f, 0.0f}, 0.0f, 0.0f},
        {Anchor::MidTop, {0.0f, 10.0f, 0.0f}, -10.0f, 0.0f},
        {Anchor::MidBottom, {5.0f, 10.0f, 2.0f}, 10.0f, 2.0f},
        {Anchor::Center, {0.0f, 95.0f, 0.0f}, 80.0f, 0.0f},
        {Anchor::MidTop, {0.0f, 150.0f, 0.0f}, 80.0f, 0.0f},
        {Anchor::MidTop, {0.0f, -95.0f, 0.0f}, -100.0f, 0.0f},
        // Another anchor is the origin: the bubble's centre at 0 goes up by the target's height.
        {static_cast<Anchor>(5), {0.0f, 30.0f, 0.0f}, 20.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.anchor)) + " at " + std::to_string(c.target.y));
        // The last case moves the bubble from where it stands, so a position left by the case
        // before would change its result.
        second->GetSceneObject()->SetPosition({0.0f, 0.0f, 0.0f});
        second->AlignTo(c.target, c.anchor);
        EXPECT_FLOAT_EQ(Bottom(*second), c.bottom);
        EXPECT_FLOAT_EQ(second->GetSceneObject()->GetPosition().z, c.z);
        // The third case aims at x = 5 and still expects 0: the target gives height and depth, not
        // the horizontal place.
        EXPECT_FLOAT_EQ(second->GetSceneObject()->GetPosition().x, 0.0f);
    }
}

TEST_F(KoTutorialBubbleManagerTest, WithoutAPuzzleTheBubbleIsPlacedAtTheOrigin) {
    puzzle->RemoveFromGlobals();
    Run({.text = "Anywhere", .target = TalkBubbleTarget::SpinButton, .anchor = Anchor::MidBottom});
    // With its bottom on the origin and no spin button to look up, the bubble needs no push.
    EXPECT_FLOAT_EQ(Bottom(*second), 0.0f);
}

class KoTutorialBubbleTest : public StateAnimatorTest {};

TEST_F(KoTutorialBubbleTest, MissingReferencesAndStatesAreReportedAndTheSliderIsAdded) {
    auto bubble = Make<KoTutorialBubble>("Bare", {});
    // The screen rect is unset as well, but a bubble without one makes no report.
    Lines expected{"Main text must be linked.", "Continue button must be linked.", "Bubble Rect must be linked."};
    for (const char* state : kStates) expected.push_back("Empty '" + std::string(state) + "' field in inspector");
    EXPECT_EQ(TakeAssertions(), expected);
    ASSERT_NE(bubble->MasterSlider(), nullptr);
    // The slider is a real component on the bubble's own object, not one held privately.
    EXPECT_EQ(bubble->GetSceneObject()->GetComponent<VoSlider>().get(), bubble->MasterSlider());
    // Nothing to play or place: each continues at once.
    EXPECT_TRUE(ContinuesAtOnce(bubble->StartState(State::TopIn, 0.0f)));
    // 10 is one past the last state and must be refused like a state without animation.
    EXPECT_TRUE(ContinuesAtOnce(bubble->StartState(static_cast<State>(10), 0.0f)));
    // Without a bubble rect and a main text these two calls must simply return; reaching the end
    // of the test is the check.
    bubble->AlignTo({0.0f, 50.0f, 0.0f}, Anchor::Center);
    bubble->SetText("ignored");
}

TEST_F(KoTutorialBubbleTest, AStatePlaysItsSoundWithTheDelayAndKeepsAnExistingSlider) {
    auto bubble = Make<KoTutorialBubble>("Bubble", [](KoTutorialBubble& b, SceneObject& root) {
        // Added before the wake, when the bubble looks for a slider, so a count of one proves that
        // it did not add a second.
        root.AddComponent<VoSlider>();
        for (int i = 0; i < 10; ++i) b.Data(static_cast<State>(i)) = Data(Pose(kStates[i], 0.5f));
        b.Sound(State::LeftIn) = Sound("whoosh");
    });
    EXPECT_EQ(bubble->GetSceneObject()->GetComponents<VoSlider>().size(), 1u);
    EXPECT_EQ(KoTutorialBubble::Row(State::TopIn).Field, "TopInTransition");
    EXPECT_EQ(KoTutorialBubble::Row(State::ReplaceOut).AudioField, "ReplaceOutTransitionAudio");
    // Taken before the start, so that Played covers whatever the state sets off.
    const int frame = platform::Time::GetFrameCount();
    // The test drops the wait at once; the state goes on playing without it, as the sound and the
    // current animation below show.
    VoYieldInstruction::DisposeChain(bubble->StartState(State::LeftIn, 0.25f));
    EXPECT_FLOAT_EQ(X(*bubble), 0.0f);  // no first frame before the delay
    EXPECT_TRUE(Played(frame).empty());
    Frames(3);
    EXPECT_EQ(Played(frame), (Lines{"start whoosh +1"}));
    EXPECT_EQ(bubble->CurrentAnimation().Name(), "LeftIn");
}

}  // namespace
