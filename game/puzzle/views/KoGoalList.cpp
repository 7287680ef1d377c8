/*
 * Fills a list with one item per condition of a goal event and passes the list's animation states
 * on to those items. SetGoal rebuilds the items under the list root, and the list animator then
 * reaches them by index through GetGoalItemAtIndex.
 */
#include "game/puzzle/views/KoGoalList.h"

#include <exception>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/views/KoGoalListItem.h"

// ---- KoGoalListAnimator ----

VoYieldRef<> KoGoalListAnimator::StartState(State state, float startDelay) {
    // AllGoalItemsCompleted plays on the list alone; the items keep the state they are in.
    if (KoGoalList* list = _goalList.Get(); list != nullptr && state != State::AllGoalItemsCompleted) {
        for (int i = 0; i < list->GetNumberOfGoalItems(); ++i) {
            KoGoalListItem* item = list->GetGoalItemAtIndex(i);
            KoGoalListItemAnimator* animator = item != nullptr ? item->Animator.Get() : nullptr;
            if (!VoAssert::IsNotNull(animator, "Empty 'Animator' field in inspector", {}, {}, {}, this)) continue;
            using ItemState = KoGoalListItemAnimator::AnimationState;
            if (state == State::Idle) {
                VoYieldInstruction::DisposeChain(animator->StartState(ItemState::Idle, 0.0f));
            } else if (state == State::PresentGoalItems) {
                // Items start without the delay, and their waits are discarded: startDelay and the
                // returned wait concern only the list's own animation. Idle is queued to follow
                // the presentation.
                VoYieldInstruction::DisposeChain(animator->StartState(ItemState::PresentGoalItem, 0.0f));
                animator->QueueState(ItemState::Idle);
            }
        }
    }
    return KoStateAnimator::StartState(state, startDelay);
}

// ---- KoGoalList ----

void KoGoalList::DoValidate() {
    VoAssert::IsNotNull(Animator.Get(), "Empty 'Animator' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(_goalItemTemplate.get(), "Empty 'Goal Item Template' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(_goalListRoot.Get(), "Empty 'Goal List Root' field in inspector", {}, {}, {}, this);
}

void KoGoalList::SetGoal(const KoGameEvent* goalEvent) {
    // A null event returns before anything is removed, so the current list stays.
    if (!VoAssert::IsNotNull(goalEvent, "goalEvent", {}, {}, {}, this)) return;
    platform::SceneObject* root = _goalListRoot.Get();
    if (root != nullptr) {
        // The engine removes them at the end of the frame.
        for (int i = root->GetChildCount() - 1; i >= 0; --i)
            if (std::shared_ptr<platform::SceneObject> child = root->GetChild(i)) platform::Destroy(child.get());
    }
    // Emptied at once, so lookups by index cannot find the old items still awaiting removal.
    _items.clear();
    if (root == nullptr || _goalItemTemplate == nullptr) return;
    for (const auto& condition : goalEvent->GetConditionEnumerator()) {
        std::shared_ptr<KoGoalListItem> item;
        try {
            std::shared_ptr<platform::SceneObject> object = platform::Instantiate(*_goalItemTemplate, root);
            item = object->GetComponent<KoGoalListItem>();
        } catch (const std::exception& error) {
            VoDebug::LogException(&error, this);
        }
        // A failed item is skipped without leaving a gap. If the second of three conditions fails,
        // the first and third get indices 0 and 1.
        if (!VoAssert::IsNotNull(item.get(), "No KoGoalListItem on the goal item template", {}, {}, {}, this)) continue;
        _items.emplace_back(item);
        item->SetGoal(condition.get(), static_cast<int>(_items.size()) - 1);
    }
}

KoGoalListItem* KoGoalList::GetGoalItemAtIndex(int index) const {
    if (index < 0 || index >= GetNumberOfGoalItems()) return nullptr;
    return _items[static_cast<std::size_t>(index)].Get();
}
