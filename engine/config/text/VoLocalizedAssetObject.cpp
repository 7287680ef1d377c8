/*
 * Carries old plain texts over into display texts and builds the tooling's info records by
 * reflection, so this code needs no compile-time knowledge of the concrete record type.
 */
#include "engine/config/text/VoLocalizedAssetObject.h"

#include <any>
#include <array>

#include "engine/core/reflection/VoType.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

const VoType* FindDisplayTextInfoType() {
    const VoModule* editor = VoTypeRegistry::Instance().FindModule(VoModuleNames::EditorEngine);
    if (editor == nullptr) return nullptr;
    for (const VoType* type : editor->Types()) {
        if (type->Name() == VoLocalizedAssetObject::DisplayTextInfoTypeName) return type;
    }
    return nullptr;
}

}  // namespace

// Text already present wins, so repeating the call changes nothing once the English text is
// filled.
void VoLocalizedAssetObject::UpgradeForWWL(VoDisplayText& text, const std::optional<std::string>& legacyText) {
    const std::optional<std::string> english = text.EnglishText();
    if (english && !english->empty()) return;
    if (!legacyText || legacyText->empty()) return;
    text.SetEnglishText(legacyText);
}

std::shared_ptr<IVoDisplayTextInfo> VoLocalizedAssetObject::CreateDisplayTextInfo(
    VoDisplayText& text, std::shared_ptr<IVoTextKeySuggestion> keySuggestion) {
    const VoType* type = FindDisplayTextInfoType();
    if (type == nullptr) return nullptr;
    // std::any keeps the exact static type, so the casts fix the pointer types that the
    // constructor lookup sees.
    const std::array<std::any, 3> args = {static_cast<IVoDisplayText*>(&text), std::move(keySuggestion),
                                          static_cast<VoLocalizedAssetObject*>(this)};
    try {
        return type->Create(args).As<IVoDisplayTextInfo>();
    } catch (const VoReflectionException&) {
        // Only reflection failures become null; other exceptions reach the caller.
        return nullptr;
    }
}
