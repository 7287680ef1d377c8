/*
 * Ties the moving states of a gem piece to the physics controller and the slider. A lookup loads
 * the fling settings or reads the slide's remaining time and fits the animation's speed to it;
 * only after the start does a fling's physics run. The two state predicates decide which path a
 * state takes, and a state in neither group gets no speed change here.
 */
#include "game/puzzle/views/KoGemAnimator.h"

using State = KoGemPieceAnimator::AnimationState;

// FlyingToNonGoal belongs here despite its name; the other Flying states that move the piece
// follow the slider.
bool KoGemPieceAnimator::IsFlingState(AnimationState state) noexcept {
    return state == State::ArcingToGoal || state == State::FlyingToNonGoal || state == State::ArcingToBurst;
}

bool KoGemPieceAnimator::IsSlideState(AnimationState state) noexcept {
    return state == State::FlyingToGoal || state == State::FlyingToBurst || state == State::FlyingFromSpins ||
           state == State::JoiningCombo;
}

void KoGemPieceAnimator::DoValidate() {
    VoAssert::IsNotNull(GoalArcSettings.get(), "Empty 'GoalArcSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(BurstArcSettings.get(), "Empty 'BurstArcSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(NonGoalArcSettings.get(), "Empty 'NonGoalArcSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(BurstSliderSettings.get(), "Empty 'BurstSliderSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(GoalSliderSettings.get(), "Empty 'GoalSliderSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(SpinsSliderSettings.get(), "Empty 'SpinsSliderSettings' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(ComboSliderSettings.get(), "Empty 'ComboSliderSettings' field in inspector", {}, {}, {}, this);
}

void KoGemPieceAnimator::DoAwake() {
    KoStateAnimator::DoAwake();
    VoAssert::IsNotNull(MasterSlider(), "Empty 'MasterSlider' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(MasterPhysicsController(), "Empty 'MasterPhysicsController' field in inspector", {}, {}, {},
                        this);
}

// An animation of the state's own is kept, and without a DefaultClip an empty one stays empty.
void KoGemPieceAnimator::PrepareRegistration(AnimationState state, VoPlayableAnimationData& data) {
    // Written into the data, so it stays the state's animation from now on.
    if (!IsFlingState(state) && !IsSlideState(state) && !data.HasAnimation() && DefaultClip)
        data.Animation = DefaultClip;
}

// Null for a state that is no fling as well as for an empty field; OnLookup then leaves controller
// and speed alone.
const Ko2DPhysicsSettings* KoGemPieceAnimator::FlingSettings(AnimationState state) const noexcept {
    switch (state) {
        case State::ArcingToGoal: return GoalArcSettings.get();
        case State::FlyingToNonGoal: return NonGoalArcSettings.get();
        case State::ArcingToBurst: return BurstArcSettings.get();
        default: return nullptr;
    }
}

void KoGemPieceAnimator::OnLookup(AnimationState state, VoPlayableAnimation& handle) {
    if (IsFlingState(state)) {
        Ko2DPhysicsController* controller = MasterPhysicsController();
        const Ko2DPhysicsSettings* settings = FlingSettings(state);
        if (controller == nullptr || settings == nullptr) return;
        // Settings go in before Duration is read, so the fit uses the length of this fling and not
        // that of the one before.
        controller->ApplySettings(*settings);
        FitSpeed(handle, controller->Duration);
    } else if (IsSlideState(state)) {
        // With no slide running there is no length to fit to: the speed stays.
        if (VoSlider* slider = MasterSlider()) FitSpeed(handle, slider->GetRemainingSlideTime());
    }
}

// Slides need nothing here: their movement is already under way when the state starts.
void KoGemPieceAnimator::AfterStart(AnimationState state) {
    if (!IsFlingState(state)) return;
    if (Ko2DPhysicsController* controller = MasterPhysicsController()) controller->RunPhysics();
}
