#pragma once
// One goal of the goal list: the picture of the condition's gem (when it
// names one) and its goal text for the progress shown. The shown progress
// runs ahead of the rules while matched pieces are still flying to it.
//
//     item->SetGoal(condition, 0);      // gem view named "Goal" at (0, 0, 0)
//     item->IncrementGoal(condition);   // one more piece has arrived
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/presentation/VoAudioClip.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Text;
}
class KoEventCondition;
class KoGemGroupView;
class KoGoalListItem;

struct KoGoalListItemAnimatorStates {
    enum class State : int32_t { PresentGoalItem = 0, Idle = 1, UpdateGoalItem = 2, GoalItemCompleted = 3 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 4> Rows{{
        {"PresentGoalItem", "PresentGoalItem", "PresentGoalItemAudio", "Empty 'Present Goal Item' field in inspector."},
        {"Idle", "Idle", "IdleAudio", "Empty 'Idle' field in inspector."},
        {"UpdateGoalItem", "UpdateGoalItem", "UpdateGoalItemAudio", "Empty 'Update Goal Item' field in inspector."},
        {"GoalItemCompleted", "GoalItemCompleted", "GoalItemCompletedAudio",
         "Empty 'Goal Item Completed' field in inspector"},
    }};
};

// Plays an item's animations; the item's gem picture follows them.
class KoGoalListItemAnimator : public KoStateAnimator<KoGoalListItemAnimatorStates> {
public:
    using AnimationState = State;

    // The item it animates (a back-link, set in the scene).
    platform::Ref<KoGoalListItem> _goalListItem;

    // The state's sound after the delay, the gem picture's matching states
    // (their waits released), then the item's own animation with its first
    // frame at once.
    VoYieldRef<> StartState(State state, float startDelay);
    using KoStateAnimator::QueueState;

protected:
    bool SetsFirstFrame(State, float) const override { return true; }

private:
    void AnimateGem(State state);
};

class KoGoalListItem : public VoComponent {
public:
    // Set in the scene; all required but the flag.
    std::shared_ptr<platform::SceneObject> _groupView;
    platform::Ref<platform::SceneObject> _gemViewRoot;
    platform::Ref<platform::Text> _goalStatusText;
    // The long goal text instead of the short one.
    bool _isVerbose = false;
    platform::Ref<KoGoalListItemAnimator> Animator;

    // Shows the condition: its gem as goal number `goalNumber`, its progress and text.
    void SetGoal(const KoEventCondition* condition, int goalNumber);
    // Shows the condition's own progress.
    void UpdateGoal(const KoEventCondition* condition);
    // Shows the given progress.
    void UpdateGoal(const KoEventCondition* condition, float partialProgress);
    // Shows one more than the progress shown.
    void IncrementGoal(const KoEventCondition* condition);

    float GetPartialProgress() const noexcept { return _partialGoalProgress; }
    // None when the condition names no gem.
    KoGemGroupView* GetGemView() const noexcept;
    bool IsVerbose() const noexcept { return _isVerbose; }

protected:
    void DoValidate() override;
    void DoAwake() override {}
    void DoStart() override {}

private:
    void ShowProgress(const KoEventCondition* condition, float progress);

    float _partialGoalProgress = 0.0f;
    platform::Ref<KoGemGroupView> _gemView;
};
