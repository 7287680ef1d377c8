/*
 * Turns LockedAmount into a grey for the meshes and an opacity for the ground overlays, and sets
 * both on the materials.
 */
#include "game/meta/KoLockedArea.h"

#include <algorithm>

#include "game/meta/KoMetaServices.h"

void KoLockedArea::UpdateTintColors() {
    // The clamped value is written back to the field; otherwise an amount of 1.5 would differ from
    // the stored 1 and LateUpdate would tint again every frame.
    LockedAmount = std::clamp(LockedAmount, 0.0f, 1.0f);
    _lastLockedAmount = LockedAmount;
    UpdateLockedMeshesTint();
    UpdateGroundOverlaysTint();
}

void KoLockedArea::UpdateLockedMeshesTint() {
    // Grey from the tint's red alone: the darkest tint is always neutral.
    const float grey = 1.0f - (1.0f - LockedMeshesTintColor.r) * LockedAmount;
    // A tint red of 0.15 at amount 0.5 gives grey 0.575.
    _scratchMeshColor = {grey, grey, grey, LockedMeshesTintColor.a};
    for (const auto& mesh : LockedMeshes) {
        if (mesh && mesh->HasMaterial()) mesh->SetMaterialColor(ColorProperty, _scratchMeshColor);
    }
}

void KoLockedArea::UpdateGroundOverlaysTint() {
    _scratchGroundColor = {GroundOverlayColor.r, GroundOverlayColor.g, GroundOverlayColor.b,
                           GroundOverlayColor.a * LockedAmount};
    for (const auto& overlay : GroundOverlays) {
        if (overlay && overlay->HasMaterial()) overlay->SetMaterialColor(ColorProperty, _scratchGroundColor);
    }
}
