#pragma once
// The goals of the level's current goal event, one item per condition, in
// the HUD and in the goal flash dialog. The turn states rebuild it when the
// goal changes and present it; the match controller counts arrivals into
// its items.
//
//     hud->GoalList()->SetGoal(goalEvent);
//     VoYieldInstruction::DisposeChain(list->Animator.Get()->StartState(KoGoalListAnimator::AnimationState::PresentGoalItems, 0.0f));
//     list->Animator.Get()->QueueState(KoGoalListAnimator::AnimationState::Idle);
//
// Old item objects are destroyed at the end of the frame of a rebuild; the
// item list holds only the new ones from then on. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoComponent.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class KoGameEvent;
class KoGoalList;
class KoGoalListItem;

struct KoGoalListAnimatorStates {
    enum class State : int32_t { PresentGoalItems = 0, AllGoalItemsCompleted = 1, Idle = 2 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 3> Rows{{
        {"PresentGoalItems", "PresentGoalItems", "", "Empty 'Present Goal Items' field in inspector."},
        {"AllGoalItemsCompleted", "AllGoalItemsCompleted", "", "Empty 'All Goal Items Completed' field in inspector"},
        {"Idle", "Idle", "", "Empty 'Idle' field in inspector"},
    }};
};

// Plays the list's own animations and takes its items along.
class KoGoalListAnimator : public KoStateAnimator<KoGoalListAnimatorStates> {
public:
    using AnimationState = State;

    // The list it animates (a back-link, set in the scene).
    platform::Ref<KoGoalList> _goalList;

    // Starts the items' matching state (their waits released), then the
    // list's own animation with its first frame at once.
    VoYieldRef<> StartState(State state, float startDelay);
    // Queues the list's own animation only.
    using KoStateAnimator::QueueState;

protected:
    bool SetsFirstFrame(State, float) const override { return true; }
};

class KoGoalList : public VoComponent {
public:
    // Set in the scene; all required.
    std::shared_ptr<platform::SceneObject> _goalItemTemplate;
    platform::Ref<platform::SceneObject> _goalListRoot;
    platform::Ref<KoGoalListAnimator> Animator;

    // Replaces every item by one per condition of the event, in its order.
    void SetGoal(const KoGameEvent* goalEvent);
    // None for an index outside the list.
    KoGoalListItem* GetGoalItemAtIndex(int index) const;
    int GetNumberOfGoalItems() const noexcept { return static_cast<int>(_items.size()); }

protected:
    void DoValidate() override;
    void DoAwake() override {}
    void DoStart() override {}

private:
    std::vector<platform::Ref<KoGoalListItem>> _items;
};
