/*
 * Passes a view's text to VoCreateDisplayTextInfo as an array of std::any.
 */
#include "engine/presentation/VoLocalizedSceneView.h"

#include <any>
#include <array>

std::shared_ptr<IVoDisplayTextInfo> VoLocalizedSceneView::CreateDisplayTextInfo(
    VoDisplayText& text, std::shared_ptr<IVoTextKeySuggestion> keySuggestion) {
    // std::any records the exact static type, so these casts decide what an any_cast has to name.
    const std::array<std::any, 3> args = {static_cast<IVoDisplayText*>(&text), std::move(keySuggestion),
                                          static_cast<VoLocalizedSceneView*>(this)};
    return VoCreateDisplayTextInfo(args);
}
