#pragma once
// Small helpers the puzzle states' sources share; not for other code.

#include <memory>
#include <utility>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"

namespace KoPuzzleStateHelpers {

// Releases an instruction nobody waits for.
inline void Release(VoYieldInstruction* instruction) {
    if (instruction != nullptr) VoYieldInstruction::DisposeChain(instruction);
}

// Releases, when a coroutine's frame ends, the chain a local still holds
// and has not yielded: a frame destroyed at a suspension point (its state
// or the game torn down) is never resumed to release it by hand. Yield
// with std::exchange(chain, nullptr), so that what the loop took is not
// released again.
//
//     VoYieldRef<> done = VoYield::ContinueImmediately();
//     ReleaseAtExit held{done};
//     co_yield VoYield::WaitForSeconds(0.1f);  // done released if the frame ends here
//     co_yield std::exchange(done, nullptr);
struct ReleaseAtExit {
    VoYieldRef<>& Chain;
    ~ReleaseAtExit() { Release(std::exchange(Chain, nullptr).Get()); }
};

// The same for move results a local still owns: disposed when the frame
// ends unless handed on with std::exchange(results, nullptr).
struct DisposeAtExit {
    KoMoveResults*& Results;
    ~DisposeAtExit() {
        if (Results != nullptr) std::exchange(Results, nullptr)->Dispose();
    }
};

// The engine object's own holder, or null.
template <class T>
std::shared_ptr<T> Shared(T* object) {
    if (object == nullptr) return nullptr;
    return std::static_pointer_cast<T>(object->shared_from_this());
}

inline platform::SceneObject* ButtonObject(const IVoButton* button) {
    return button != nullptr ? button->GetButtonSceneObject() : nullptr;
}
inline void SetInteractable(IVoButton* button, bool interactable) {
    if (button != nullptr) button->SetInteractable(interactable);
}
inline bool IsInteractable(const IVoButton* button) { return button != nullptr && button->GetInteractable(); }
inline void SetIsOn(IVoButton* button, bool isOn) {
    if (button != nullptr) button->SetIsOn(isOn);
}

// The scripted state of a board cell; Enabled outside the loaded grid.
inline KoGameLogic::UIElementState BoardButtonState(const KoGameLogic& logic, int x, int y) {
    const auto& states = logic.BoardButtonStates;
    if (x < 0 || x >= static_cast<int>(states.size())) return KoGameLogic::UIElementState::Enabled;
    const auto& column = states[static_cast<std::size_t>(x)];
    if (y < 0 || y >= static_cast<int>(column.size())) return KoGameLogic::UIElementState::Enabled;
    return column[static_cast<std::size_t>(y)];
}

}  // namespace KoPuzzleStateHelpers
