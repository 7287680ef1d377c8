/*
 * Builds the localisation entries for a gem's singular and plural names, and carries legacy plain
 * names into the display texts whenever an entry is deserialized.
 */
#include "game/puzzle/views/GemViewDefinition.h"

#include "engine/core/base/VoStringExtensions.h"
#include "engine/presentation/VoSimpleTextKeySuggestion.h"

namespace {

std::shared_ptr<IVoTextKeySuggestion> NameKey(const char* prefix, const VoDisplayText& text) {
    // An English preview of "Blue Gem" with the prefix "GemName." gives the key "GemName.BlueGem";
    // an empty preview leaves just the prefix.
    const std::string english = VoDisplayText::GetEnglishPreviewText(text);
    return std::make_shared<VoSimpleTextKeySuggestion>(prefix + VoStringExtensions::RemoveSpaces(english),
                                                       !english.empty());
}

}  // namespace

VoDisplayTextInfoList GemViewDefinition::GetDisplayTextInfo(platform::EngineObject* parentObject, int) {
    return {CreateDisplayTextInfo(_nameOfGemText, NameKey("GemName.", _nameOfGemText), parentObject),
            CreateDisplayTextInfo(_nameOfGemTextPlural, NameKey("GemNamePlural.", _nameOfGemTextPlural), parentObject)};
}

void GemViewDefinition::OnAfterDeserialize() {
    UpgradeForWWL(_nameOfGemText, _nameOfGem);
    UpgradeForWWL(_nameOfGemTextPlural, _nameOfGemPlural);
}
