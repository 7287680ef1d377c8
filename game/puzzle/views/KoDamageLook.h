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

// The share of the hits taken: (max - left) / (max + 1), worked out wide
// enough for counts at the limits of an int.
inline float FillRatio(int maxExtraHits, int extraHitsLeft) noexcept {
    const double max = maxExtraHits;
    return static_cast<float>((max - extraHitsLeft) / (max + 1.0));
}

}  // namespace KoDamageLook
