// The board square animator: its 24 states registered at wake in the
// content's order with their reports, delayed starts and their sounds,
// values outside the enum, fade durations and the hint markers.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"

namespace {

using State = KoBoardSquareAnimator::AnimationState;
using Lines = std::vector<std::string>;
using Marker = platform::Ref<platform::SceneObject> KoBoardSquareAnimator::*;

// The order here is the order of the flags that MarkersShown returns, and the hint test spells
// those flags out by position: the colourless marker is index 7 and the tapping hand index 8.
// Moving an entry means rewriting both expected lists.
constexpr Marker kMarkers[] = {
    &KoBoardSquareAnimator::_blueHint, &KoBoardSquareAnimator::_greenHint,     &KoBoardSquareAnimator::_purpleHint,
    &KoBoardSquareAnimator::_redHint,  &KoBoardSquareAnimator::_orangeHint,    &KoBoardSquareAnimator::_yellowHint,
    &KoBoardSquareAnimator::_wildHint, &KoBoardSquareAnimator::_colorlessHint, &KoBoardSquareAnimator::_tappingHand,
};

class KoBoardSquareAnimatorTest : public StateAnimatorTest {
protected:
    // Every state posed for 0.5 s (the fades 1 s), except those in `empty`;
    // every marker but those in `noMarker`.
    std::shared_ptr<KoBoardSquareAnimator> MakeSquare(std::vector<State> empty = {},
                                                      std::vector<Marker> noMarker = {}) {
        // The fields are filled inside the callback because the wake registers the states and
        // reports the empty fields. A state or marker skipped here is what makes its "Empty ...
        // field" line appear.
        return Make<KoBoardSquareAnimator>("Square", [&](KoBoardSquareAnimator& square, platform::SceneObject& object) {
            for (int i = 0; i < KoBoardSquareAnimator::StateCount; ++i) {
                const auto state = static_cast<State>(i);
                if (std::find(empty.begin(), empty.end(), state) != empty.end()) continue;
                // A fade pose lasts a full second so that speeds are easy to read: fitting it to
                // 0.5 s needs speed 1 / 0.5 = 2.
                const bool fade = state == State::FadingIn || state == State::FadingOut;
                square.Data(state) =
                    Data(Pose(std::string(KoBoardSquareAnimator::Row(state).Name), fade ? 1.0f : 0.5f));
            }
            // Visible is the one state given a sound, so a "show" line in the audio log can come
            // from no other state. It is set even when Visible's pose is left out.
            square.Sound(State::Visible) = Sound("show");
            for (Marker marker : kMarkers) {
                if (std::find(noMarker.begin(), noMarker.end(), marker) != noMarker.end()) continue;
                // The children share one name, so tests tell them apart by the field that refers
                // to them.
                auto child = platform::SceneObject::Create("Marker", object);
                square.*marker = child;
            }
        });
    }
    // Reads each marker's own active flag in kMarkers order. The references are dereferenced
    // unchecked, so pass a square made without a noMarker list.
    static std::vector<bool> MarkersShown(const KoBoardSquareAnimator& square) {
        std::vector<bool> shown;
        for (Marker marker : kMarkers) shown.push_back((square.*marker).Get()->GetActiveSelf());
        return shown;
    }
};

TEST_F(KoBoardSquareAnimatorTest, WakingRegistersEveryStateAndReportsEmptyFieldsInTheContentOrder) {
    auto square = MakeSquare();
    // With nothing reported for the full square, the list compared at the end belongs to the
    // second square alone.
    EXPECT_TRUE(TakeAssertions().empty());
    for (int i = 0; i < KoBoardSquareAnimator::StateCount; ++i) {
        const auto state = static_cast<State>(i);
        EXPECT_TRUE(square->HasAnimation(VoAnimator::StringToHash(KoBoardSquareAnimator::Row(state).Name)))
            << KoBoardSquareAnimator::Row(state).Name;
    }
    EXPECT_EQ(KoBoardSquareAnimator::Row(State::ShotBoosted).Name, "ShotBoosted");
    EXPECT_EQ(KoBoardSquareAnimator::Row(State::Visible).Name, "Visible");

    // Shot comes before Hidden in the enum but is registered after it; the markers last.
    MakeSquare({State::Shot, State::Hidden, State::Visible}, {&KoBoardSquareAnimator::_tappingHand});
    // The whole list is compared, so this pins the order as well as the content: Visible, Hidden,
    // Shot, then the marker. The order of the arguments to MakeSquare plays no part.
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'Visible' field in inspector", "Empty 'Hidden' field in inspector",
                                       "Empty 'Shot' field in inspector", "Empty '_tappingHand' field in inspector"}));
}

TEST_F(KoBoardSquareAnimatorTest, AStartWithoutADelaySetsTheFirstFrameAndADelayedOneHoldsItsSound) {
    auto square = MakeSquare();
    // Moves the object off the pose's starting x of 0, so that reading 0 after the start proves
    // the first frame was applied and not merely left over.
    square->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    int frame = platform::Time::GetFrameCount();
    // The returned instruction is disposed and not waited on; the state still becomes the current
    // animation, as the name check shows.
    VoYieldInstruction::DisposeChain(square->StartState(State::Visible, 0.0f));
    EXPECT_FLOAT_EQ(X(*square), 0.0f);
    EXPECT_EQ(square->GetCurrentAnimationName(), "Visible");
    Frames(1);
    EXPECT_EQ(Played(frame), (Lines{"start show +0"}));

    // The second half starts the same state again, so the running animation is stopped, the
    // position moved away and the audio log emptied first. Without that, the first start's pose or
    // sound could satisfy the checks below.
    square->StopActiveAnimation(false);
    square->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    platform::AudioLog::Clear();
    frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(square->StartState(State::Visible, 0.5f));
    EXPECT_FLOAT_EQ(X(*square), -1.0f);
    // Three frames into the 0.5 s delay the object still stands at -1 and no sound is logged.
    // After two more frames the log holds one start, at offset +3 from the frame noted before the
    // call.
    Frames(3);
    EXPECT_FLOAT_EQ(X(*square), -1.0f);
    EXPECT_TRUE(Played(frame).empty());
    Frames(2);
    EXPECT_EQ(Played(frame), (Lines{"start show +3"}));
}

TEST_F(KoBoardSquareAnimatorTest, AValueOutsideTheEnumContinuesAtOnceAndPlaysNothing) {
    auto square = MakeSquare();
    // The states are numbered from 0, so with 24 of them the last is 23 and 24 is the first value
    // past the end.
    const auto unknown = static_cast<State>(24);
    const int frame = platform::Time::GetFrameCount();
    EXPECT_TRUE(ContinuesAtOnce(square->StartState(unknown, 0.0f)));
    // Queueing the value is ignored too: the queue count stays 0 and nothing begins to animate.
    square->QueueState(unknown);
    EXPECT_EQ(square->QueuedAnimationCount(), 0);
    EXPECT_FALSE(square->IsAnimating());
    Frames(1);
    EXPECT_TRUE(Played(frame).empty());
}

TEST_F(KoBoardSquareAnimatorTest, FadeDurationsFitBothFadesAndZeroEndsThemAtOnce) {
    auto square = MakeSquare();
    square->SetFadeDuration(0.5f);
    for (State fade : {State::FadingIn, State::FadingOut}) {
        // The 1 s pose squeezed into 0.5 s gives speed 2, and the reported length follows the
        // speed: 1 / 2 = 0.5 s. One call sets both fades.
        EXPECT_DOUBLE_EQ(square->Registered(fade).GetSpeed(), 2.0);
        EXPECT_FLOAT_EQ(square->GetStateLength(fade), 0.5f);
    }
    VoYieldInstruction::DisposeChain(square->StartState(State::FadingOut, 0.0f));
    // Measures the fade by running it, so the speed is shown to take effect and not just to be
    // stored.
    EXPECT_DOUBLE_EQ(RunUntilIdle(*square, Dt), 0.5);

    square->SetFadeDuration(0.0f);
    // A duration of zero has no finite speed, so the largest float stands in for it.
    EXPECT_DOUBLE_EQ(square->Registered(State::FadingIn).GetSpeed(), std::numeric_limits<float>::max());
    // A fade that ends at once hands over to what was queued in the same frame.
    VoYieldInstruction::DisposeChain(square->StartState(State::FadingIn, 0.0f));
    square->QueueState(State::Visible);
    Frames(1);
    EXPECT_EQ(square->GetCurrentAnimationName(), "Visible");

    // A negative duration is handled like zero and does not give a negative speed. FadingOut is
    // read here, where the zero case read FadingIn.
    square->SetFadeDuration(-1.0f);
    EXPECT_DOUBLE_EQ(square->Registered(State::FadingOut).GetSpeed(), std::numeric_limits<float>::max());
}

TEST_F(KoBoardSquareAnimatorTest, TheHintShowsOnlyTheColourlessMarkerOrOnlyTheTappingHand) {
    auto square = MakeSquare();
    // Switching all nine on first makes each false below mean that SetHintColor turned that marker
    // off.
    for (Marker marker : kMarkers) (square.get()->*marker).Get()->SetActive(true);
    KoGemGroup red;
    // The group is default-constructed and gets no piece here; the variable's name does not make
    // it red. The marker shown for it is the colourless one, index 7.
    square->SetHintColor(&red, false);
    EXPECT_EQ(MarkersShown(*square), (std::vector<bool>{false, false, false, false, false, false, false, true, false}));
    // With no group and the second argument true, the tapping hand at index 8 replaces the marker
    // left on by the previous call.
    square->SetHintColor(nullptr, true);
    EXPECT_EQ(MarkersShown(*square), (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
}

}  // namespace
