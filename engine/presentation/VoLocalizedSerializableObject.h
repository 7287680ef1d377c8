#pragma once
// Base of the plain records inside assets and components (list entries such
// as conversation steps and piece-view definitions) that hold display texts.
// The owner reports them for translation, passing itself and the record's
// place in its list.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "platform/engine/EngineObject.h"

class VoLocalizedSerializableObject {
public:
    static constexpr int NotIndexed = -1;

    virtual ~VoLocalizedSerializableObject() = default;

    // indexInParent is NotIndexed for a record that is not in a list.
    virtual VoDisplayTextInfoList GetDisplayTextInfo(platform::EngineObject* parentObject, int indexInParent) = 0;

    // When the display text's English text is empty and the legacy text is
    // not, the legacy text becomes the English text.
    static void UpgradeForWWL(VoDisplayText& text, const std::optional<std::string>& legacyText) {
        VoLocalizedAssetObject::UpgradeForWWL(text, legacyText);
    }

protected:
    VoLocalizedSerializableObject() = default;
    VoLocalizedSerializableObject(const VoLocalizedSerializableObject&) = default;
    VoLocalizedSerializableObject& operator=(const VoLocalizedSerializableObject&) = default;

    // A report of the text with the suggestion, the owner and this record;
    // null outside the translation tooling.
    std::shared_ptr<IVoDisplayTextInfo> CreateDisplayTextInfo(VoDisplayText& text,
                                                              std::shared_ptr<IVoTextKeySuggestion> keySuggestion,
                                                              platform::EngineObject* parentObject);
};
