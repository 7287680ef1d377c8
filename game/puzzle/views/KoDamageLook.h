#pragma once
// The look of a piece that has taken hits: which hit frames of its view
// show, and how full the meter of the hits taken is.
//
//     view.UpdateFillMeter(KoDamageLook::FillRatio(piece.MaxExtraHits, piece.ExtraHits), 0.0f);
//
// Main thread only.

#include "game/puzzle/views/KoGemView.h"

namespace KoDamageLook {

// With extraHits left the frame of that hit shows, and so do the frames
// below it unless the view hides unused frames.
inline bool ShowsHit(const KoGemPieceView& view, int hit, int extraHits) noexcept {
    return !(hit > extraHits || (view.HideUnusedDamageFrames && hit < extraHits));
}

// The share of the hits taken: (max - left) / (max + 1).
inline float FillRatio(int maxExtraHits, int extraHitsLeft) noexcept {
    return static_cast<float>(maxExtraHits - extraHitsLeft) / static_cast<float>(maxExtraHits + 1);
}

}  // namespace KoDamageLook
