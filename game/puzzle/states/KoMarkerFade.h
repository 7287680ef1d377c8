#pragma once
// The fade of a board marker (red X, highlight) through its alpha fader, for
// the refusal states' sources. A marker without a fader is returned at once,
// so it never stays on the board.

#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAlphaFader.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/SceneObject.h"

namespace KoMarkerFade {

// The marker's fader; asserted. Without one the marker is released.
inline std::shared_ptr<VoAlphaFader> FaderOf(const std::shared_ptr<platform::SceneObject>& marker) {
    std::shared_ptr<VoAlphaFader> fader = marker ? marker->GetComponent<VoAlphaFader>() : nullptr;
    if (!VoAssert::IsNotNull(fader.get(), "The marker has no VoAlphaFader") && marker)
        KoGemPieceView::ReturnOrDestroy(*marker);
    return fader;
}

// Starts the fade; nothing waits for it.
inline void Fade(const std::shared_ptr<VoAlphaFader>& fader, float from, float to, float seconds, bool release) {
    if (fader == nullptr || fader->IsDestroyed()) return;
    // The fader needs a length; a slide that is already over gets a blink.
    constexpr float shortest = 0.0001f;
    if (VoYieldInstruction* wait = fader->Fade(from, to, seconds > shortest ? seconds : shortest, release))
        VoYieldInstruction::DisposeChain(wait);
}

}  // namespace KoMarkerFade
