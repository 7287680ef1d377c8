/*
 * Runs the animations of a whole gem group and switches the group's sprite fader on and off around
 * its fades. Slide states take their speed from the slider at lookup, while fades keep the speed
 * that SetFadeDuration last gave them. The start and queue hooks turn the fader on, and a listener
 * on ended animations turns it off once no other fade needs it.
 */
#pragma once
// The looks of a whole gem group view: 31 states registered on first use,
// six that follow the slider, and four fades whose length is set from
// outside and which run the group's sprite fader while they play.
//
//     group->SetFadeDuration(0.3f);
//     co_yield group->StartState(KoGemGroupAnimator::AnimationState::FadingOut, 0.0f);
//
// The fader runs from the start of a fade until the last plain fade in or
// out has stopped with no fade behind it; the reel fades leave it running.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/presentation/VoSlider.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"

// A forward declaration is enough for the reference below; the .cpp includes the view's header
// because it calls the fader.
class KoGemGroupView;

struct KoGemGroupAnimatorStates {
    // Values run from 0 to 30 in the order of Rows, so FadingIn, 25, is named by Rows[25]. Keep
    // both in step when a state is added or moved.
    enum class State : int32_t {
        IdleBoard = 0,
        IdleBoardCleanup = 1,
        IdleReels = 2,
        SpinningUp = 3,
        Presenting = 4,
        Dropping = 5,
        DroppingDiagonalLeftCleanup = 6,
        DroppingDiagonalRightCleanup = 7,
        DroppingCleanup = 8,
        FlyingToBoard = 9,
        FlyingToBoardCleanup = 10,
        FalseMovingUp = 11,
        // Stands between two slide states but is none itself: it plays at its own speed.
        FalseMovingImpact = 12,
        FalseMovingDown = 13,
        FalseMovingDownCleanup = 14,
        PresentGoal = 15,
        IdleGoal = 16,
        GoalProgress = 17,
        GoalComplete = 18,
        // Not a slide state, unlike BadShift and DisplacedByShifter, so the slider does not affect
        // its length.
        BeingShifted = 19,
        BeingShiftedCleanup = 20,
        BadShift = 21,
        BadShiftCleanup = 22,
        DisplacedByShifter = 23,
        DisplacedByShifterCleanup = 24,
        FadingIn = 25,
        FadingOut = 26,
        FadingInReels = 27,
        FadingOutReels = 28,
        HitBySuperwild = 29,
        HitBySuperwildCleanup = 30
    };
    // The four fades are the exception: DoAwake registers them ahead of their first use.
    static constexpr KoStateRegistration Registration = KoStateRegistration::Lazy;
    static constexpr std::array<KoStateRow, 31> Rows{{
        {"IdleBoard", "IdleBoard", "IdleBoardAudio", ""},
        {"IdleBoardCleanup", "IdleBoardCleanup", "IdleBoardCleanupAudio", ""},
        {"IdleReels", "IdleReels", "IdleReelsAudio", ""},
        {"SpinningUp", "SpinningUp", "SpinningUpAudio", ""},
        {"Presenting", "Presenting", "PresentingAudio", ""},
        {"Dropping", "Dropping", "DroppingAudio", ""},
        {"DroppingDiagonalLeftCleanup", "DroppingDiagonalLeftCleanup", "DroppingDiagonalLeftCleanupAudio", ""},
        {"DroppingDiagonalRightCleanup", "DroppingDiagonalRightCleanup", "DroppingDiagonalRightCleanupAudio", ""},
        {"DroppingCleanup", "DroppingCleanup", "DroppingCleanupAudio", ""},
        {"FlyingToBoard", "FlyingToBoard", "FlyingToBoardAudio", ""},
        {"FlyingToBoardCleanup", "FlyingToBoardCleanup", "FlyingToBoardCleanupAudio", ""},
        {"FalseMovingUp", "FalseMovingUp", "FalseMovingUpAudio", ""},
        {"FalseMovingImpact", "FalseMovingImpact", "FalseMovingImpactAudio", ""},
        {"FalseMovingDown", "FalseMovingDown", "FalseMovingDownAudio", ""},
        {"FalseMovingDownCleanup", "FalseMovingDownCleanup", "FalseMovingDownCleanupAudio", ""},
        {"PresentGoal", "PresentGoal", "PresentGoalAudio", ""},
        {"IdleGoal", "IdleGoal", "IdleGoalAudio", ""},
        {"GoalProgress", "GoalProgress", "GoalProgressAudio", ""},
        {"GoalComplete", "GoalComplete", "GoalCompleteAudio", ""},
        {"BeingShifted", "BeingShifted", "BeingShiftedAudio", ""},
        {"BeingShiftedCleanup", "BeingShiftedCleanup", "BeingShiftedCleanupAudio", ""},
        {"BadShift", "BadShift", "BadShiftAudio", ""},
        {"BadShiftCleanup", "BadShiftCleanup", "BadShiftCleanupAudio", ""},
        {"DisplacedByShifter", "DisplacedByShifter", "DisplacedByShifterAudio", ""},
        {"DisplacedByShifterCleanup", "DisplacedByShifterCleanup", "DisplacedByShifterCleanupAudio", ""},
        {"FadingIn", "FadingIn", "FadingInAudio", ""},
        {"FadingOut", "FadingOut", "FadingOutAudio", ""},
        {"FadingInReels", "FadingInReels", "FadingInReelsAudio", ""},
        {"FadingOutReels", "FadingOutReels", "FadingOutReelsAudio", ""},
        {"HitBySuperwild", "HitBySuperwild", "HitBySuperwildAudio", ""},
        {"HitBySuperwildCleanup", "HitBySuperwildCleanup", "HitBySuperwildCleanupAudio", ""},
    }};
};

class KoGemGroupAnimator : public KoStateAnimator<KoGemGroupAnimatorStates> {
public:
    using AnimationState = State;

    // The group whose sprite fader the fades drive.
    void SetGroupView(const std::shared_ptr<KoGemGroupView>& view) { _groupView = view; }
    // Null without a view; the fades still play, but no fader is switched.
    KoGemGroupView* GroupView() const noexcept { return _groupView.Get(); }
    // Required.
    void SetMasterSlider(const std::shared_ptr<VoSlider>& slider) { _masterSlider = slider; }
    VoSlider* MasterSlider() const noexcept { return _masterSlider.Get(); }

    // Each fade then lasts `duration` seconds; 0 or less makes them end at once.
    void SetFadeDuration(float duration);

    // Dropping is a slide for a group, whereas the piece animator treats its own Dropping as an
    // ordinary state.
    static bool IsSlideState(AnimationState state) noexcept;
    static bool IsFadeState(AnimationState state) noexcept;

protected:
    // Registers the fades so that SetFadeDuration has valid handles to work on; called earlier, it
    // skips them and has no effect. Its speed is base length over wanted length: a 0.6 s fade
    // asked to last 0.3 s plays at speed 2.
    void DoAwake() override;
    void OnLookup(AnimationState state, VoPlayableAnimation& handle) override;
    void BeforeStart(AnimationState state) override;
    // Switches the fader on a second time, because the stop of an interrupted fade may have
    // switched it off after BeforeStart.
    void AfterStart(AnimationState state) override;
    // Covers the two plain fades only; queueing a reel fade does not switch the fader on.
    void BeforeQueue(AnimationState state) override;
    bool SetsFirstFrame(AnimationState, float) const override { return true; }

private:
    // Reacts only to the end of FadingIn or FadingOut. The fader stays on if a fade is still
    // queued or a different fade is already playing: when FadingOut ends and a queued FadingIn has
    // just begun, switching it off would freeze the new fade.
    void AnimationStoppedCallback(const VoPlayableAnimation& animation);
    // Tests handles for validity first, so a fade that is not registered cannot count as a match.
    bool IsFadeAnimation(const VoPlayableAnimation& animation) const;
    void EnableFader(bool enable);

    platform::Ref<KoGemGroupView> _groupView;
    platform::Ref<VoSlider> _masterSlider;
};
