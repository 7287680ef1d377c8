#pragma once
// One entry of the gem view table: which pieces (by required and forbidden
// tags, the square of the object and its size) a view template draws, and
// the piece's display names. The puzzle presentation derives its entries
// from it and reports their display texts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "game/puzzle/board/KoGem.h"
#include "platform/engine/SceneObject.h"

class GemViewDefinition {
public:
    virtual ~GemViewDefinition() = default;

    std::vector<KoGemPiece::Tag> RequiredTags;
    std::vector<KoGemPiece::Tag> ForbiddenTags;
    // An entry without a template never matches.
    std::shared_ptr<platform::SceneObject> TemplateToUse;
    // True: only the top-left square of an object; false: only the others.
    bool TopLeftCorner = true;
    // 0 and 0 for any size.
    int DimensionsX = 0;
    int DimensionsY = 0;
    VoDisplayText NameText;
    VoDisplayText NamePluralText;

    std::optional<std::string> NameOfGem() const { return NameText.LocalizedText(); }
    std::optional<std::string> NameOfGemPlural() const { return NamePluralText.LocalizedText(); }

    // The entry's display texts for the translation tooling; the
    // presentation's entries report theirs.
    virtual VoDisplayTextInfoList GetDisplayTextInfo(VoLocalizedAssetObject&, int) { return {}; }

    // All required tags on the piece and none of the forbidden ones.
    bool TagsMatch(const KoGemPiece& piece) const {
        for (KoGemPiece::Tag tag : RequiredTags) {
            if (!piece.HasTag(tag)) return false;
        }
        for (KoGemPiece::Tag tag : ForbiddenTags) {
            if (piece.HasTag(tag)) return false;
        }
        return true;
    }
};
