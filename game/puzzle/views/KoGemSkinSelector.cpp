/*
 * Tests a piece's tags against an ordered list of skins and activates the first match.
 */
#include "game/puzzle/views/KoGemSkinSelector.h"

#include "platform/engine/SceneObject.h"

bool KoGemSkinEntry::Matches(const KoGemPiece& piece) const {
    for (KoGemPiece::Tag tag : RequiredTags)
        if (!piece.HasTag(tag)) return false;
    for (KoGemPiece::Tag tag : ForbiddenTags)
        if (piece.HasTag(tag)) return false;
    return true;
}

void KoGemSkinSelector::SetSkin(const KoGemPiece& templatePiece) {
    bool shown = false;
    // The loop runs on after a match, because later skins still have to be switched off.
    for (const KoGemSkinEntry& entry : Skins) {
        const bool show = !shown && entry.Matches(templatePiece);
        shown = shown || show;
        if (platform::SceneObject* skin = entry.SkinObject.Get()) skin->SetActive(show);
    }
}
