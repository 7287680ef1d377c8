// The list-based, boost and one-state animators, the placement guide and
// the weighted idle switch: registration and its reports, delays, sounds,
// values outside range, and the idle choice under scripted draws.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/views/KoBoostAnimator.h"
#include "game/puzzle/views/KoGemPlacementGuide.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoOneStateAnimator.h"
#include "game/puzzle/views/SwitchToRandomIdle.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Random.h"
#include "platform/engine/Renderer.h"

namespace {

using Lines = std::vector<std::string>;

class KoSmallAnimatorsTest : public StateAnimatorTest {};

// The defaults give a one-second state that plays once. A null behaviour is left out instead of
// being pushed, so the state's behaviour list never holds a null entry.
platform::AnimatorState MakeState(const std::string& name, float length = 1.0f, bool loop = false,
                                  std::shared_ptr<platform::StateMachineBehaviour> behaviour = nullptr) {
    platform::AnimatorState state;
    state.name = name;
    state.length = length;
    state.loop = loop;
    if (behaviour) state.behaviours.push_back(std::move(behaviour));
    return state;
}

// ---- list-based animator ----

TEST_F(KoSmallAnimatorsTest, ListItemsAreNumberedAndAnIndexOutsideTheListIsLoggedAndContinuesAtOnce) {
    auto list = Make<KoListBasedAnimator>("List", [](KoListBasedAnimator& animator, platform::SceneObject&) {
        animator.AnimationList = {Data(Pose("zero", 0.5f)), Data(Pose("one", 0.5f))};
        // The null entry keeps both lists at two items. That avoids the report about unequal
        // lengths and still leaves entry 1 without a sound.
        animator.AudioClipList = {Sound("ding"), nullptr};
    });
    EXPECT_TRUE(TakeAssertions().empty());
    EXPECT_TRUE(list->HasAnimation(VoAnimator::StringToHash("ListedAnimation0")));
    EXPECT_TRUE(list->HasAnimation(VoAnimator::StringToHash("ListedAnimation1")));
    // With two entries the valid indexes are 0 and 1, so -1 and 2 sit just outside either end.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(ContinuesAtOnce(list->StartListItem(index, 0.0f)));
        // The index is part of the message, so each pass counts its own line and finds exactly
        // one, whatever the other pass logged.
        EXPECT_EQ(LogCountOf("List based animator attempted to start list item " + std::to_string(index) +
                             " which is outside its range of existing animations."),
                  1);
        EXPECT_FALSE(list->IsAnimating());
    }

    // Entry 0 with its sound at once; entry 1 has none.
    list->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    // This frame number is the base for the "+0" style offsets that Played reports, so it has to
    // be read before the item starts.
    int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(list->StartListItem(0, 0.0f));
    // The object was parked at x = -1 and the pose begins at 0. Reading 0 before any frame has run
    // proves that the start call itself showed the first frame.
    EXPECT_FLOAT_EQ(X(*list), 0.0f);
    EXPECT_EQ(list->CurrentAnimation().Name(), "ListedAnimation0");
    Frames(1);
    EXPECT_EQ(Played(frame), (Lines{"start ding +0"}));
    // The second check uses the same base frame, so without clearing the log the "ding" of entry 0
    // would still be listed and the silence of entry 1 could not be seen.
    platform::AudioLog::Clear();
    VoYieldInstruction::DisposeChain(list->StartListItem(1, 0.0f));
    RunUntilIdle(*list, Dt);
    EXPECT_TRUE(Played(frame).empty());
}

TEST_F(KoSmallAnimatorsTest, APositiveDelayHoldsBothTheSoundAndTheFirstFrame) {
    auto list = Make<KoListBasedAnimator>("List", [](KoListBasedAnimator& animator, platform::SceneObject&) {
        animator.AnimationList = {Data(Pose("zero", 1.0f))};
        animator.AudioClipList = {Sound("ding")};
    });
    list->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    const int frame = platform::Time::GetFrameCount();
    // A default frame here lasts 0.125 s. After one frame half of the 0.25 s delay is left, so x
    // is still -1 and no sound is logged; after three frames 0.375 s have passed and both have
    // begun.
    VoYieldInstruction::DisposeChain(list->StartListItem(0, 0.25f));
    EXPECT_FLOAT_EQ(X(*list), -1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(*list), -1.0f);
    EXPECT_TRUE(Played(frame).empty());
    Frames(2);
    EXPECT_EQ(Played(frame), (Lines{"start ding +1"}));
    // The clip may already have moved past its first frame by now, so this checks for any x from 0
    // upwards, which is enough to rule out the parked -1.
    EXPECT_GE(X(*list), 0.0f);
}

TEST_F(KoSmallAnimatorsTest, AShorterSoundListIsReportedAndLeavesTheLaterEntriesSilent) {
    auto list = Make<KoListBasedAnimator>("List", [](KoListBasedAnimator& animator, platform::SceneObject&) {
        // Three animations meet one sound, and the third animation is empty. The setup therefore
        // breaks two rules at once: equal list lengths, and no empty entries.
        animator.AnimationList = {Data(Pose("zero", 0.25f)), Data(Pose("one", 0.25f)), {}};
        animator.AudioClipList = {Sound("ding")};
    });
    const Lines reports = TakeAssertions();
    // An assertion that ends the test is needed here, because calling front() on an empty vector
    // is undefined.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), "Animation and audio clip list must be equal length.");
    EXPECT_NE(std::find(reports.begin(), reports.end(), "Empty animation number 2 in inspector"), reports.end());
    // The empty entry is counted too. If it were dropped, later entries would move down and their
    // indexes would no longer match the lists.
    EXPECT_EQ(list->InstantiatedCount(), 3);
    const int frame = platform::Time::GetFrameCount();
    // Index 1 is a valid animation but lies past the end of the one-item sound list. It must play
    // silently, neither reading beyond that list nor falling back to "ding".
    VoYieldInstruction::DisposeChain(list->StartListItem(1, 0.0f));
    EXPECT_EQ(list->CurrentAnimation().Name(), "ListedAnimation1");
    RunUntilIdle(*list, Dt);
    EXPECT_TRUE(Played(frame).empty());
    // The empty entry keeps its number and plays nothing.
    EXPECT_TRUE(ContinuesAtOnce(list->StartListItem(2, 0.0f)));
}

// ---- boost animator ----

TEST_F(KoSmallAnimatorsTest, BoostsRegisterInOrderAndDoubleLaserPlaysItsSoundAtOnce) {
    using State = KoBoostAnimator::AnimationState;
    auto boosts = Make<KoBoostAnimator>("Boosts", [](KoBoostAnimator& animator, platform::SceneObject&) {
        // StartBomb is left out on purpose, and a sound is given to DoubleLaser alone. The exact
        // report list below then shows that a missing animation is reported while a missing sound
        // is not.
        for (State state : {State::StartBurst, State::StartSuperwild, State::DoubleLaser, State::StartRockets})
            animator.Data(state) = Data(Pose(std::string(KoBoostAnimator::Row(state).Name), 0.5f));
        animator.Sound(State::DoubleLaser) = Sound("laser");
    });
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'StartBomb' field in inspector"}));
    for (const char* name : {"StartBurst", "StartSuperwild", "DoubleLaser", "StartRockets"})
        EXPECT_TRUE(boosts->HasAnimation(VoAnimator::StringToHash(name))) << name;

    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(boosts->StartState(State::DoubleLaser, 0.0f));
    EXPECT_EQ(boosts->GetCurrentAnimationName(), "DoubleLaser");
    // The returned play time equals the clip's 0.5 s, so neither the sound nor the zero delay
    // lengthens the state.
    EXPECT_DOUBLE_EQ(RunUntilIdle(*boosts, Dt), 0.5);
    EXPECT_EQ(Played(frame), (Lines{"start laser +0"}));

    // This value stands for no boost. Starting it must give an instruction that continues at once,
    // and queueing it must leave the queue empty, or a later step would try to play an entry with
    // no animation.
    const auto unknown = static_cast<State>(5);
    EXPECT_TRUE(ContinuesAtOnce(boosts->StartState(unknown, 0.0f)));
    boosts->QueueState(unknown);
    EXPECT_EQ(boosts->QueuedAnimationCount(), 0);
    EXPECT_FALSE(boosts->IsAnimating());
    // StartBomb has no animation: nothing plays either.
    EXPECT_TRUE(ContinuesAtOnce(boosts->StartState(State::StartBomb, 0.0f)));
}

// ---- one-state animator ----

TEST_F(KoSmallAnimatorsTest, OneStateShowsItsFirstFrameAtOnceOnlyWithoutADelay) {
    // The animation is named "Pop" and its clip "pop". The lookup below uses "Pop", so
    // registration goes by AnimationName and not by the clip's own name.
    auto icon = Make<KoOneStateAnimator>("Icon", [](KoOneStateAnimator& animator, platform::SceneObject&) {
        animator.AnimationName = "Pop";
        animator.Animation = Data(Pose("pop", 1.0f));
    });
    EXPECT_TRUE(icon->HasAnimation(VoAnimator::StringToHash("Pop")));
    icon->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    VoYieldInstruction::DisposeChain(icon->StartAnimation(0.0f));
    EXPECT_FLOAT_EQ(X(*icon), 0.0f);

    // The first run is still playing its one-second clip. It is stopped before the object is
    // parked again, so that it cannot move x during the delay of the second run.
    icon->StopActiveAnimation(false);
    icon->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    const double start = Now();
    VoYieldInstruction::DisposeChain(icon->StartAnimation(0.375f));
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        xs.push_back(X(*icon));
    }
    // Held for 0.375 s, then playing from the start.
    EXPECT_EQ(xs, (std::vector<float>{-1.0f, -1.0f, -1.0f, xs[3]}));
    // The comparison above sets xs[3] against itself and so proves nothing about it; this line
    // does. The third sample, at 0.375 s, still reads -1, and the fourth, at 0.5 s, shows the
    // clip.
    EXPECT_GE(xs[3], 0.0f);
    // Four frames adding up to 0.5 s confirm the 0.125 s step on which the three held samples
    // depend.
    EXPECT_DOUBLE_EQ(Now() - start, 0.5);
}

TEST_F(KoSmallAnimatorsTest, OneStateWithoutAnAnimationRegistersNothing) {
    auto icon = Make<KoOneStateAnimator>(
        "Icon", [](KoOneStateAnimator& animator, platform::SceneObject&) { animator.AnimationName = "Pop"; });
    EXPECT_FALSE(icon->HasAnimation(VoAnimator::StringToHash("Pop")));
    const Lines reports = TakeAssertions();
    // The message is searched for, not compared with the whole list, so the test does not depend
    // on what else is reported for the empty field.
    EXPECT_NE(std::find(reports.begin(), reports.end(), "No animation set in inspector for Pop."), reports.end());
    EXPECT_TRUE(ContinuesAtOnce(icon->StartAnimation(0.0f)));
}

// ---- placement guide ----

class KoGemPlacementGuideTest : public StateAnimatorTest {
protected:
    // With complete set to false the callback returns before adding anything, which leaves both
    // the Animator and the Renderer field empty for the validation test.
    std::shared_ptr<KoGemPlacementGuide> MakeGuide(bool complete = true) {
        return Make<KoGemPlacementGuide>("Guide", [&](KoGemPlacementGuide& guide, platform::SceneObject& object) {
            if (!complete) return;
            auto animator = object.AddComponent<platform::Animator>();
            auto controller = std::make_shared<platform::AnimatorController>("Guide");
            // The controller has one state and no transition, so DoShow changes nothing but the
            // parameter. The tests therefore read the parameter back instead of looking at the
            // current state.
            controller->AddState(MakeState("Hidden"));
            controller->AddParameter("DoShow", platform::AnimatorParameterType::Bool);
            animator->SetController(controller);
            guide.Animator = animator;
            guide.Renderer = object.AddComponent<platform::SpriteRenderer>();
        });
    }
};

TEST_F(KoGemPlacementGuideTest, TheGuideSitsMidwayAndStretchesBetweenItsEndsEvenWhileHidden) {
    auto guide = MakeGuide();
    EXPECT_TRUE(TakeAssertions().empty());
    auto reelGem = platform::SceneObject::Create("ReelGem", scene.get());
    guide->SetPosition(reelGem.get(), {0.0f, 3.0f, 0.0f});
    guide->Show();
    EXPECT_TRUE(guide->Animator.Get()->GetBool("DoShow"));
    // The loop took its first step at wake; it follows from its next one.
    Frames(2);
    const platform::Vector3 at = guide->GetSceneObject()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.y, 1.5f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    EXPECT_FLOAT_EQ(guide->Renderer.Get()->GetSize().x, 1.0f);
    // The source is at the origin and the other end at (0, 3, 0). The distance of 3 plus a fixed
    // 0.3 gives 3.3, while the width stays 1.
    EXPECT_FLOAT_EQ(guide->Renderer.Get()->GetSize().y, 3.3f);

    // Hiding only changes the parameter; the guide keeps following its source.
    guide->Hide();
    EXPECT_FALSE(guide->Animator.Get()->GetBool("DoShow"));
    // Moving the source to (4, 0, 2) with the other end still at (0, 3, 0) puts the midpoint at
    // (2, 1.5, 1). In the plane the distance is the 3-4-5 triangle's 5, so the length is 5.3.
    reelGem->SetPosition({4.0f, 0.0f, 2.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(guide->GetSceneObject()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(guide->GetSceneObject()->GetPosition().y, 1.5f);
    EXPECT_FLOAT_EQ(guide->GetSceneObject()->GetPosition().z, 1.0f);
    EXPECT_FLOAT_EQ(guide->Renderer.Get()->GetSize().y, 5.3f);  // z plays no part in the length
}

TEST_F(KoGemPlacementGuideTest, WithoutASourceTheGuideStaysAndMissingFieldsAreReported) {
    auto guide = MakeGuide();
    guide->GetSceneObject()->SetPosition({7.0f, 7.0f, 0.0f});
    Frames(2);
    EXPECT_FLOAT_EQ(guide->GetSceneObject()->GetPosition().x, 7.0f);

    auto bare = MakeGuide(false);
    // The whole list is compared, so the order counts as well: the Animator field is checked
    // before the Renderer field.
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'Animator' field in inspector", "Empty 'Renderer' field in inspector"}));
    bare->Show();
    // The source is the first guide, at (7, 7, 0), and the other end is the origin, so the
    // midpoint has x = 3.5. The Show call before this must also get by without an animator.
    bare->SetPosition(guide->GetSceneObject(), {});
    Frames(2);  // no renderer: the position follows, nothing else
    EXPECT_FLOAT_EQ(bare->GetSceneObject()->GetPosition().x, 3.5f);
}

// ---- weighted idle switch ----

// Records the normalised time of the update that fired.
class RecordingIdle : public SwitchToRandomIdle {
public:
    void OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layer) override {
        // The flag is read before and after the base update. Only the update that turns it from
        // false to true is recorded, so later updates with the flag still set add nothing.
        const bool before = startedTransition;
        SwitchToRandomIdle::OnStateUpdate(animator, state, layer);
        if (!before && startedTransition) firedAt.push_back(state.normalizedTime);
    }
    std::vector<float> firedAt;
};

class SwitchToRandomIdleTest : public StateAnimatorTest {
protected:
    // An idle loop of 1.5 s with the behaviour, and one variation per trigger.
    std::shared_ptr<platform::Animator> MakeCharacter(const std::shared_ptr<RecordingIdle>& idle) {
        // The variation is chosen on entering Idle, so the test that scripts its draw queues the
        // value before calling this.
        auto object = platform::SceneObject::Create("Character", scene.get());
        auto animator = object->AddComponent<platform::Animator>();
        animator->SetUpdateMode(platform::AnimatorUpdateMode::Normal);
        auto controller = std::make_shared<platform::AnimatorController>("Character");
        controller->AddState(MakeState("Idle", 1.5f, true, idle));
        // State, trigger parameter and transition condition share the name in idleName, so setting
        // that trigger leads to the state of the same name. No transition leads back, which means
        // the first firing leaves Idle for good.
        for (const auto& trigger : idle->IdleTriggers) {
            controller->AddState(MakeState(trigger.idleName));
            controller->AddParameter(trigger.idleName, platform::AnimatorParameterType::Trigger);
            controller->AddTransition({.from = "Idle",
                                       .to = trigger.idleName,
                                       .conditions = {{platform::AnimatorConditionMode::If, trigger.idleName}}});
        }
        animator->SetController(controller);
        return animator;
    }
    static bool InState(const platform::Animator& animator, const std::string& name) {
        return animator.GetCurrentAnimatorStateInfo(0).IsName(name);
    }
};

TEST_F(SwitchToRandomIdleTest, TheChoiceFollowsTheWeightsUnderScriptedDraws) {
    struct Case {
        std::vector<int> weights;
        float draw;  // the unit value of the draw
        int chosen;
    };
    // The draw is scaled by the sum of the weights. For {5, 5, 5}, 0.34 gives 5.1 of 15, past the
    // first 5, so entry 1. For {1, 0, 3}, 0.25 gives exactly 1 of 4, which is already beyond entry
    // 0; the zero weight is skipped, leaving entry 2. The {0, 1} cases show that neither end of
    // the range can pick a zero weight or run off the list.
    const std::vector<Case> cases = {
        {{5, 5, 5}, 0.0f, 0}, {{5, 5, 5}, 0.34f, 1}, {{5, 5, 5}, 0.99f, 2},
        {{0, 1}, 0.0f, 1},    {{0, 1}, 1.0f, 1},     {{1, 0, 3}, 0.25f, 2},
    };
    auto animator = platform::SceneObject::Create("A", scene.get())->AddComponent<platform::Animator>();
    for (const Case& c : cases) {
        // A new behaviour for every case keeps the choice and flag of one case out of the next.
        SwitchToRandomIdle idle;
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            idle.IdleTriggers.push_back({"Idle" + std::to_string(i), c.weights[i]});
        // No entry has index -7, so a call that failed to write the choice could not pass by
        // accident, not even where 0 is expected.
        idle.chosenIdleIndex = -7;
        platform::Random::QueueValues({c.draw});
        idle.OnStateEnter(*animator, {}, 0);
        EXPECT_EQ(idle.chosenIdleIndex, c.chosen) << c.draw;
        // One value was queued and none is left, so entering the state took the scripted draw.
        EXPECT_EQ(platform::Random::QueuedCount(), 0);
        EXPECT_FALSE(idle.startedTransition);
    }
    // A sum of 0 keeps the previous choice and draws nothing.
    SwitchToRandomIdle none;
    none.IdleTriggers = {{"A", 0}, {"B", 0}};
    none.chosenIdleIndex = 1;
    platform::Random::QueueValues({0.5f});
    none.OnStateEnter(*animator, {}, 0);
    EXPECT_EQ(none.chosenIdleIndex, 1);
    EXPECT_EQ(platform::Random::QueuedCount(), 1);
    // The 0.5 was never drawn. The queue is shared by the whole program, so a value left in it
    // could decide a choice in a later test.
    platform::Random::Reset();
}

TEST_F(SwitchToRandomIdleTest, AVariationFiresOnceAfterTheIdleTimeAndOnlyAtALoopBoundary) {
    struct Case {
        float dt;
        float firstFiringTime;
    };
    // 0.125 s steps meet the boundary at 3 loops (4.5 s); 0.2 s steps pass
    // 4.5 s in the middle of a loop and fire only at 4 loops (6 s).
    for (const Case& c : {Case{0.125f, 4.5f}, Case{0.2f, 6.0f}}) {
        SCOPED_TRACE(c.dt);
        auto idle = std::make_shared<RecordingIdle>();
        // Four seconds fall between the loop ends at 3 s and 4.5 s, so the end at 3 s comes too
        // early and the one at 4.5 s is the first that may fire.
        idle->secondsBetweenIdles = 4.0f;
        idle->IdleTriggers = {{"Wave", 1}, {"Yawn", 1}};
        // Two weights of 1 sum to 2, and 0.9 of that is 1.8, which lies in the second entry.
        platform::Random::QueueValues({0.9f});  // Yawn
        auto animator = MakeCharacter(idle);
        float t = 0.0f;
        // The 8 s limit lies beyond both expected times and makes a variation that never fires
        // fail the checks below instead of looping forever.
        while (t < 8.0f && InState(*animator, "Idle")) {
            animator->Update(c.dt);
            t += c.dt;
        }
        EXPECT_TRUE(InState(*animator, "Yawn"));
        ASSERT_EQ(idle->firedAt.size(), 1u);
        // Normalised time counts loops, so multiplying by the 1.5 s clip length turns it into
        // seconds: 3 loops are 4.5 s and 4 loops are 6 s.
        EXPECT_NEAR(idle->firedAt[0] * 1.5f, c.firstFiringTime, 1e-3f);
        const float fraction = idle->firedAt[0] - std::floor(idle->firedAt[0]);
        // Added-up float steps can land just below a whole loop. A value such as 2.9999 has a
        // fraction near 1, so both ends of the range count as a boundary.
        EXPECT_TRUE(fraction < 0.001f || fraction > 0.999f) << fraction;
    }
}

TEST_F(SwitchToRandomIdleTest, WithoutEntriesNothingIsChosenOrFired) {
    auto idle = std::make_shared<RecordingIdle>();
    idle->secondsBetweenIdles = 0.5f;
    auto animator = MakeCharacter(idle);
    // Forty steps make 5 s, ten times the idle interval and past the loop ends at 1.5, 3 and 4.5
    // s, so there are several chances for a wrong firing.
    for (int i = 0; i < 40; ++i) animator->Update(0.125f);
    EXPECT_TRUE(InState(*animator, "Idle"));
    EXPECT_TRUE(idle->firedAt.empty());
    EXPECT_EQ(idle->chosenIdleIndex, 0);
}

}  // namespace
