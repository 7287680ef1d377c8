#pragma once
// Small helpers of the dialogs that work with scene views of other screens
// (the map's HUDs, a dialog below): look one up when it is shown, hold it
// weakly, and wait for several started transitions together.

#include <memory>
#include <vector>

#include "engine/core/loops/VoYield.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoSceneManager.h"

// The view while it lives; null once gone or destroyed.
template <class T>
std::shared_ptr<T> KoLiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// The first view of exactly type T in an active scene; empty when none.
template <class T>
std::weak_ptr<T> KoSceneViewIfAny() {
    if (!VoSceneManager::HasSceneView<T>()) return {};
    return VoSceneManager::FindSceneView<T>();
}

// The waits run together: the chain ends when the last has ended. Null
// entries are skipped; none at all continues at once.
inline VoYieldInstruction* KoTogether(const std::vector<VoYieldInstruction*>& waits) {
    VoYieldInstruction* chain = nullptr;
    for (VoYieldInstruction* wait : waits) {
        if (wait == nullptr) continue;
        chain = chain == nullptr ? wait : VoChainInstructions(chain, wait);
    }
    return chain != nullptr ? chain : VoYield::ContinueImmediately().Get();
}
