#pragma once
// Picks one of several looks of a piece view by the piece's tags: the first
// entry whose required tags the piece has and whose forbidden tags it has
// not is shown, every other entry is hidden.
//
//     selector->Skins = {{{Tag::Red}, {}, redLook}, {{}, {}, plainLook}};
//     selector->SetSkin(piece);   // a red piece shows redLook only

#include <memory>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "game/puzzle/board/KoGem.h"
#include "platform/engine/Ref.h"

struct KoGemSkinEntry {
    std::vector<KoGemPiece::Tag> RequiredTags;
    std::vector<KoGemPiece::Tag> ForbiddenTags;
    platform::Ref<platform::SceneObject> SkinObject;

    // An entry with both lists empty matches any piece.
    bool Matches(const KoGemPiece& piece) const;
};

class KoGemSkinSelector : public VoComponent {
public:
    std::vector<KoGemSkinEntry> Skins;

    void SetSkin(const KoGemPiece& templatePiece);

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
