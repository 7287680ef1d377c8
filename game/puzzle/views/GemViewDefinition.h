#pragma once
// One entry of the gem view table: which pieces (by required and forbidden
// tags, the square of the object and its size) a view template draws, and
// the piece's display names. Older assets kept the names as plain texts;
// OnAfterDeserialize brings them forward into the display texts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/presentation/VoLocalizedSerializableObject.h"
#include "game/puzzle/board/KoGem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SerializationCallbacks.h"

class GemViewDefinition : public VoLocalizedSerializableObject, public platform::ISerializationCallbackReceiver {
public:
    std::vector<KoGemPiece::Tag> RequiredTags;
    std::vector<KoGemPiece::Tag> ForbiddenTags;
    // An entry without a template never matches.
    std::shared_ptr<platform::SceneObject> TemplateToUse;
    std::string Class;
    // Legacy plain names, read only by the upgrade.
    std::optional<std::string> _nameOfGem;
    std::optional<std::string> _nameOfGemPlural;
    VoDisplayText _nameOfGemText;
    VoDisplayText _nameOfGemTextPlural;
    // True: only the top-left square of an object; false: only the others.
    bool TopLeftCorner = true;
    // 0 and 0 for any size.
    int DimensionsX = 0;
    int DimensionsY = 0;

    std::optional<std::string> NameOfGem() const { return _nameOfGemText.LocalizedText(); }
    std::optional<std::string> NameOfGemPlural() const { return _nameOfGemTextPlural.LocalizedText(); }

    // The two names, keyed "GemName." and "GemNamePlural." with the English
    // text without its spaces; a full key only when that text is not empty.
    VoDisplayTextInfoList GetDisplayTextInfo(platform::EngineObject* parentObject, int indexInParent) override;

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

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
