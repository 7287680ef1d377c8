/*
 * Maps the states of a gem piece to animation and sound names and adds movement to those that
 * move. The table struct feeds KoStateAnimator, and the class overrides its hooks:
 * PrepareRegistration fills in a missing animation, OnLookup matches the speed to the movement and
 * AfterStart sets a fling going. A slide is not started here: the caller starts it on the slider
 * first, because the lookup reads the time that slide has left. Controller and slider may come
 * back null, so the code tests them before use.
 */
#pragma once
// The looks of one hit of one gem piece: 68 states, each one animation and
// an optional sound, registered the first time the state is used. Seven
// states move the piece: three fling it with the physics controller and four
// follow the slider; their animations are sped up or slowed down to last
// exactly as long as the movement, on every lookup.
//
//     piece->MasterSlider()->SlideTo(goal);
//     co_yield piece->StartState(KoGemPieceAnimator::AnimationState::FlyingToGoal, 0.0f);  // ends on arrival
//
// A state without its own animation plays DefaultClip (a no-op) instead; the
// moving states have no such fallback.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/presentation/VoOneShotTracks.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/puzzle/views/Ko2DPhysicsController.h"
#include "game/puzzle/views/Ko2DPhysicsSettings.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"

// The compile-time description that KoStateAnimator is instantiated with: the state enum, the
// registration mode and the table of names. It holds no data of a single piece, so all pieces
// share it.
struct KoGemPieceAnimatorStates {
    // The values run from 0 to 67 without a gap, and Rows lists the states in the same order, so a
    // state's value is also the index of its row: Dropping is 5 and Rows[5] names it. Insert,
    // remove or move a state in both places together; a change in one alone shifts the names of
    // the states after it.
    enum class State : int32_t {
        DroppingIn = 0,
        DroppingFromMaker = 1,
        MakingIn = 2,
        MakingIdle = 3,
        MakingCleanup = 4,
        Dropping = 5,
        DroppingCleanup = 6,
        // The first name in this state's row is spelled "DroppinDiagonalLeftCleanup", without the
        // g. Template content is keyed by that spelling, so correcting it in the table alone would
        // lose the match.
        DroppingDiagonalLeftCleanup = 7,
        DroppingDiagonalRightCleanup = 8,
        IdleBoard = 9,
        IdleBoardCleanup = 10,
        IdleReels = 11,
        SpinningUp = 12,
        SpunAway = 13,
        FullyMatched = 14,
        FullyMatchedInLock = 15,
        Damaged = 16,
        Covered = 17,
        CoveringLock = 18,
        HitByBurst = 19,
        Revealed = 20,
        RevealedByDamage = 21,
        ShowingPotentialMatch = 22,
        // The sound name in this state's row ends in "AudioCleanup" where the other cleanup rows
        // end in "CleanupAudio". Names therefore have to be read from the row, not built from the
        // enumerator.
        ShowingPotentialMatchCleanup = 23,
        Presenting = 24,
        HitBySuperwild = 25,
        HitBySuperwildCleanup = 26,
        HitByReelLaser = 27,
        Generating = 28,
        GeneratingCleanup = 29,
        ActingBetweenTurns = 30,
        GettingReady = 31,
        Ready = 32,
        ReturningToReady = 33,
        ReturningToIdleBoard = 34,
        Destroyed = 35,
        DestroyedByLava = 36,
        Created = 37,
        PresentGoal = 38,
        IdleGoal = 39,
        GoalProgress = 40,
        GoalComplete = 41,
        // A fling with GoalArcSettings. FlyingToGoal heads for a goal too but follows the slider,
        // so the two need different preparation by the caller.
        ArcingToGoal = 42,
        FlyingToGoal = 43,
        // The cleanup states do not move the piece: their speed is not fitted, and they can fall
        // back to DefaultClip.
        FlyingToGoalCleanup = 44,
        // A fling with NonGoalArcSettings, unlike the Flying states around it: it needs the
        // physics controller and ignores the slider.
        FlyingToNonGoal = 45,
        FlyingToNonGoalCleanup = 46,
        // A fling with BurstArcSettings; FlyingToBurst is its counterpart on the slider.
        ArcingToBurst = 47,
        FlyingToBurst = 48,
        FlyingToBurstCleanup = 49,
        // Follows the slider, so a slide should be running before the lookup; otherwise the
        // animation keeps the speed it had.
        FlyingFromSpins = 50,
        FlyingFromSpinsCleanup = 51,
        ReadyToCombo = 52,
        ReadyToComboCleanup = 53,
        ReadyToComboIdle = 54,
        ComboActivating = 55,
        // The one slide state without Flying in its name. ComboJoined, which comes next, is an
        // ordinary state again.
        JoiningCombo = 56,
        ComboJoined = 57,
        MadeByCombo = 58,
        Transforming = 59,
        MadeBySuperwildCombo = 60,
        BeingHintedForMatch = 61,
        BeingHintedForMatchIdle = 62,
        BeingHintedForMatchCleanup = 63,
        ShootingTendrils = 64,
        MadeByBoost = 65,
        MadeByBoostCleanup = 66,
        Stunned = 67
    };
    // Because a state is registered at first use, DefaultClip should be set before then: the clip
    // chosen at registration is written into the state's data and a later change of the field does
    // not replace it.
    static constexpr KoStateRegistration Registration = KoStateRegistration::Lazy;
    // Animation names are what the piece templates' content is keyed by,
    // spelling included.
    static constexpr std::array<KoStateRow, 68> Rows{{
        {"DroppingIn", "DroppingIn", "DroppingInAudio", ""},
        {"DroppingFromMaker", "DroppingFromMaker", "DroppingFromMakerAudio", ""},
        {"MakingIn", "MakingIn", "MakingInAudio", ""},
        {"MakingIdle", "MakingIdle", "MakingIdleAudio", ""},
        {"MakingCleanup", "MakingCleanup", "MakingCleanupAudio", ""},
        {"Dropping", "Dropping", "DroppingAudio", ""},
        {"DroppingCleanup", "DroppingCleanup", "DroppingCleanupAudio", ""},
        {"DroppinDiagonalLeftCleanup", "DroppingDiagonalLeftCleanup", "DroppingDiagonalLeftCleanupAudio", ""},
        {"DroppingDiagonalRightCleanup", "DroppingDiagonalRightCleanup", "DroppingDiagonalRightCleanupAudio", ""},
        {"IdleBoard", "IdleBoard", "IdleBoardAudio", ""},
        {"IdleBoardCleanup", "IdleBoardCleanup", "IdleBoardCleanupAudio", ""},
        {"IdleReels", "IdleReels", "IdleReelsAudio", ""},
        {"SpinningUp", "SpinningUp", "SpinningUpAudio", ""},
        {"SpunAway", "SpunAway", "SpunAwayAudio", ""},
        {"FullyMatched", "FullyMatched", "FullyMatchedAudio", ""},
        {"FullyMatchedInLock", "FullyMatchedInLock", "FullyMatchedInLockAudio", ""},
        {"Damaged", "Damaged", "DamagedAudio", ""},
        {"Covered", "Covered", "CoveredAudio", ""},
        {"CoveringLock", "CoveringLock", "CoveringLockAudio", ""},
        {"HitByBurst", "HitByBurst", "HitByBurstAudio", ""},
        {"Revealed", "Revealed", "RevealedAudio", ""},
        {"RevealedByDamage", "RevealedByDamage", "RevealedByDamageAudio", ""},
        {"ShowingPotentialMatch", "ShowingPotentialMatch", "ShowingPotentialMatchAudio", ""},
        {"ShowingPotentialMatchCleanup", "ShowingPotentialMatchCleanup", "ShowingPotentialMatchAudioCleanup", ""},
        {"Presenting", "Presenting", "PresentingAudio", ""},
        {"HitBySuperwild", "HitBySuperwild", "HitBySuperwildAudio", ""},
        {"HitBySuperwildCleanup", "HitBySuperwildCleanup", "HitBySuperwildCleanupAudio", ""},
        {"HitByReelLaser", "HitByReelLaser", "HitByReelLaserAudio", ""},
        {"Generating", "Generating", "GeneratingAudio", ""},
        {"GeneratingCleanup", "GeneratingCleanup", "GeneratingCleanupAudio", ""},
        {"ActingBetweenTurns", "ActingBetweenTurns", "ActingBetweenTurnsAudio", ""},
        {"GettingReady", "GettingReady", "GettingReadyAudio", ""},
        {"Ready", "Ready", "ReadyAudio", ""},
        {"ReturningToReady", "ReturningToReady", "ReturningToReadyAudio", ""},
        {"ReturningToIdleBoard", "ReturningToIdleBoard", "ReturningToIdleBoardAudio", ""},
        {"Destroyed", "Destroyed", "DestroyedAudio", ""},
        {"DestroyedByLava", "DestroyedByLava", "DestroyedByLavaAudio", ""},
        {"Created", "Created", "CreatedAudio", ""},
        {"PresentGoal", "PresentGoal", "PresentGoalAudio", ""},
        {"IdleGoal", "IdleGoal", "IdleGoalAudio", ""},
        {"GoalProgress", "GoalProgress", "GoalProgressAudio", ""},
        {"GoalComplete", "GoalComplete", "GoalCompleteAudio", ""},
        {"ArcingToGoal", "ArcingToGoal", "ArcingToGoalAudio", ""},
        {"FlyingToGoal", "FlyingToGoal", "FlyingToGoalAudio", ""},
        {"FlyingToGoalCleanup", "FlyingToGoalCleanup", "FlyingToGoalCleanupAudio", ""},
        {"FlyingToNonGoal", "FlyingToNonGoal", "FlyingToNonGoalAudio", ""},
        {"FlyingToNonGoalCleanup", "FlyingToNonGoalCleanup", "FlyingToNonGoalCleanupAudio", ""},
        {"ArcingToBurst", "ArcingToBurst", "ArcingToBurstAudio", ""},
        {"FlyingToBurst", "FlyingToBurst", "FlyingToBurstAudio", ""},
        {"FlyingToBurstCleanup", "FlyingToBurstCleanup", "FlyingToBurstCleanupAudio", ""},
        {"FlyingFromSpins", "FlyingFromSpins", "FlyingFromSpinsAudio", ""},
        {"FlyingFromSpinsCleanup", "FlyingFromSpinsCleanup", "FlyingFromSpinsCleanupAudio", ""},
        {"ReadyToCombo", "ReadyToCombo", "ReadyToComboAudio", ""},
        {"ReadyToComboCleanup", "ReadyToComboCleanup", "ReadyToComboCleanupAudio", ""},
        {"ReadyToComboIdle", "ReadyToComboIdle", "ReadyToComboIdleAudio", ""},
        {"ComboActivating", "ComboActivating", "ComboActivatingAudio", ""},
        {"JoiningCombo", "JoiningCombo", "JoiningComboAudio", ""},
        {"ComboJoined", "ComboJoined", "ComboJoinedAudio", ""},
        {"MadeByCombo", "MadeByCombo", "MadeByComboAudio", ""},
        {"Transforming", "Transforming", "TransformingAudio", ""},
        {"MadeBySuperwildCombo", "MadeBySuperwildCombo", "MadeBySuperwildComboAudio", ""},
        {"BeingHintedForMatch", "BeingHintedForMatch", "BeingHintedForMatchAudio", ""},
        {"BeingHintedForMatchIdle", "BeingHintedForMatchIdle", "BeingHintedForMatchIdleAudio", ""},
        {"BeingHintedForMatchCleanup", "BeingHintedForMatchCleanup", "BeingHintedForMatchCleanupAudio", ""},
        {"ShootingTendrils", "ShootingTendrils", "ShootingTendrilsAudio", ""},
        {"MadeByBoost", "MadeByBoost", "MadeByBoostAudio", ""},
        {"MadeByBoostCleanup", "MadeByBoostCleanup", "MadeByBoostCleanupAudio", ""},
        {"Stunned", "Stunned", "StunnedAudio", ""},
    }};
};

// Adds the movement side to the generic state animator. Which settings a fling uses is decided in
// FlingSettings; the slider settings are only checked for presence here, and other code applies
// them. A new moving state has to be added to IsFlingState or IsSlideState, and a fling to
// FlingSettings as well, or it would play at its plain speed with no movement started.
class KoGemPieceAnimator : public KoStateAnimator<KoGemPieceAnimatorStates> {
public:
    using AnimationState = State;

    // Played by a state whose own animation is empty.
    std::shared_ptr<VoNoopClip> DefaultClip;
    // Fling values towards an area burst, towards a goal and away as a non-goal piece.
    std::shared_ptr<Ko2DPhysicsSettings> BurstArcSettings, GoalArcSettings, NonGoalArcSettings;
    // Slide values read by the match controller and the turn steps.
    std::shared_ptr<VoSliderSettings> BurstSliderSettings, GoalSliderSettings, SpinsSliderSettings, ComboSliderSettings;
    // Seconds between pieces that slide into a combo.
    float ComboSlideInterval = 0.0f;

    // Both required.
    void SetMasterPhysicsController(const std::shared_ptr<Ko2DPhysicsController>& controller) {
        _masterPhysicsController = controller;
    }
    // Null when no controller is set. A fling state then still plays its animation, but its speed
    // is not fitted and no physics runs.
    Ko2DPhysicsController* MasterPhysicsController() const noexcept { return _masterPhysicsController.Get(); }
    void SetMasterSlider(const std::shared_ptr<VoSlider>& slider) { _masterSlider = slider; }
    // Null when no slider is set; the slide states then play without a speed fit.
    VoSlider* MasterSlider() const noexcept { return _masterSlider.Get(); }

    // The three fling states, and the four that follow the slider.
    static bool IsFlingState(AnimationState state) noexcept;
    // The two groups share no state. A state in both would take the fling branch in OnLookup,
    // which tests that one first.
    static bool IsSlideState(AnimationState state) noexcept;

protected:
    // Reports an empty settings field for the three flings and the four slides. DefaultClip is not
    // checked, since registration copes without it.
    void DoValidate() override;
    // Checks the controller and the slider, so both setters have to be called before the component
    // wakes.
    void DoAwake() override;
    void PrepareRegistration(AnimationState state, VoPlayableAnimationData& data) override;
    // Repeats the fit on every lookup because the length can differ each time. A one-second
    // animation has to play at double speed for a movement of 0.5 s, and at half speed for one of
    // 2 s.
    void OnLookup(AnimationState state, VoPlayableAnimation& handle) override;
    // Starts the physics only for a fling. It relies on OnLookup having applied that state's
    // settings to the controller beforehand.
    void AfterStart(AnimationState state) override;

private:
    // The result points into the settings fields, which keep ownership; replacing a field can
    // leave an older pointer dangling.
    const Ko2DPhysicsSettings* FlingSettings(AnimationState state) const noexcept;

    platform::Ref<Ko2DPhysicsController> _masterPhysicsController;
    platform::Ref<VoSlider> _masterSlider;
};
