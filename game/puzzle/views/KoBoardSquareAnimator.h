#pragma once
// The looks of one board or reel square: visible or hidden, the fades of a
// pattern change, the hammer strike, the hint, hit flashes, the reel-laser
// marks, the boost marks and the shot flash; and the hint markers, of which
// at most one shows while the square is hinted.
//
//     square->SetFadeDuration(0.5f);
//     co_yield square->StartState(KoBoardSquareAnimator::AnimationState::FadingOut, 0.0f);
//     square->QueueState(KoBoardSquareAnimator::AnimationState::Hidden);
//
// Main thread only.

#include <array>
#include <cstdint>

#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class KoGemGroup;

struct KoBoardSquareAnimatorStates {
    enum class State : int32_t {
        BeingHammered = 0,
        BeingHammeredCleanup = 1,
        BeingHammeredRight = 2,
        BeingHammeredRightCleanup = 3,
        BeingHinted = 4,
        BeingHintedIdle = 5,
        BeingHintedCleanup = 6,
        Boosted = 7,
        Boosting = 8,
        FadingIn = 9,
        FadingOut = 10,
        Hidden = 11,
        HitByBurst = 12,
        HitBySuperwild = 13,
        LaserTarget = 14,
        LaserTargetCleanup = 15,
        LaserTargetTemporary = 16,
        ReelLaserGlow = 17,
        ReelLaserHideGlow = 18,
        ReelLaserGlowBoosted = 19,
        ReelLaserHideGlowBoosted = 20,
        Shot = 21,
        ShotBoosted = 22,
        Visible = 23
    };
    // Registered in one pass at wake, in the order of RegistrationOrder.
    static constexpr KoStateRegistration Registration = KoStateRegistration::Lazy;
    static constexpr std::array<KoStateRow, 24> Rows{{
        {"BeingHammered", "BeingHammered", "BeingHammeredAudio", "Empty 'BeingHammered' field in inspector"},
        {"BeingHammeredCleanup", "BeingHammeredCleanup", "BeingHammeredCleanupAudio",
         "Empty 'BeingHammeredCleanup' field in inspector"},
        {"BeingHammeredRight", "BeingHammeredRight", "BeingHammeredRightAudio",
         "Empty 'BeingHammeredRight' field in inspector"},
        {"BeingHammeredRightCleanup", "BeingHammeredRightCleanup", "BeingHammeredRightCleanupAudio",
         "Empty 'BeingHammeredRightCleanup' field in inspector"},
        {"BeingHinted", "BeingHinted", "BeingHintedAudio", "Empty 'BeingHinted' field in inspector"},
        {"BeingHintedIdle", "BeingHintedIdle", "BeingHintedIdleAudio", "Empty 'BeingHintedIdle' field in inspector"},
        {"BeingHintedCleanup", "BeingHintedCleanup", "BeingHintedCleanupAudio",
         "Empty 'BeingHintedCleanup' field in inspector"},
        {"Boosted", "Boosted", "BoostedAudio", "Empty 'Boosted' field in inspector"},
        {"Boosting", "Boosting", "BoostingAudio", "Empty 'Boosting' field in inspector"},
        {"FadingIn", "FadingIn", "FadingInAudio", "Empty 'FadingIn' field in inspector"},
        {"FadingOut", "FadingOut", "FadingOutAudio", "Empty 'FadingOut' field in inspector"},
        {"Hidden", "Hidden", "HiddenAudio", "Empty 'Hidden' field in inspector"},
        {"HitByBurst", "HitByBurst", "HitByBurstAudio", "Empty 'HitByBurst' field in inspector"},
        {"HitBySuperwild", "HitBySuperwild", "HitBySuperwildAudio", "Empty 'HitBySuperwild' field in inspector"},
        {"LaserTarget", "LaserTarget", "LaserTargetAudio", "Empty 'LaserTarget' field in inspector"},
        {"LaserTargetCleanup", "LaserTargetCleanup", "LaserTargetCleanupAudio",
         "Empty 'LaserTargetCleanup' field in inspector"},
        {"LaserTargetTemporary", "LaserTargetTemporary", "LaserTargetTemporaryAudio",
         "Empty 'LaserTargetTemporary' field in inspector"},
        {"ReelLaserGlow", "ReelLaserGlow", "ReelLaserGlowAudio", "Empty 'ReelLaserGlow' field in inspector"},
        {"ReelLaserHideGlow", "ReelLaserHideGlow", "ReelLaserHideGlowAudio",
         "Empty 'ReelLaserHideGlow' field in inspector"},
        {"ReelLaserGlowBoosted", "ReelLaserGlowBoosted", "ReelLaserGlowBoostedAudio",
         "Empty 'ReelLaserGlowBoosted' field in inspector"},
        {"ReelLaserHideGlowBoosted", "ReelLaserHideGlowBoosted", "ReelLaserHideGlowBoostedAudio",
         "Empty 'ReelLaserHideGlowBoosted' field in inspector"},
        {"Shot", "Shot", "ShotAudio", "Empty 'Shot' field in inspector"},
        {"ShotBoosted", "ShotBoosted", "ShotBoostedAudio", "Empty 'ShotBoosted' field in inspector"},
        {"Visible", "Visible", "VisibleAudio", "Empty 'Visible' field in inspector"},
    }};
};

class KoBoardSquareAnimator : public KoStateAnimator<KoBoardSquareAnimatorStates> {
public:
    using AnimationState = State;

    static constexpr const char* VisibleName = "Visible";
    static constexpr const char* HiddenName = "Hidden";
    static constexpr const char* BeingHintedCleanupName = "BeingHintedCleanup";

    // Seconds the reel-laser step shows a temporary target; read by the turn steps.
    float LaserTargetTempPeriod = 0.0f;

    // Hint markers (inspector); all required.
    platform::Ref<platform::SceneObject> _blueHint, _greenHint, _purpleHint, _redHint, _orangeHint, _yellowHint,
        _wildHint, _colorlessHint, _tappingHand;

    // Both fades last `duration` seconds; 0 or less makes them end at once.
    void SetFadeDuration(float duration);
    // Shows the colourless marker, or the tapping hand; the colour source
    // is not consulted, so the coloured markers stay hidden.
    void SetHintColor(const KoGemGroup* colorSource, bool useTappingHandInstead);

protected:
    void DoAwake() override;
};
