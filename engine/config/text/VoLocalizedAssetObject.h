#pragma once
// Base of the authored data assets that carry display texts. The
// translation tooling asks each for its display texts (GetDisplayTextInfo);
// assets written before display texts existed bring their plain texts
// forward with UpgradeForWWL.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/text/VoDisplayText.h"
#include "platform/engine/EngineObject.h"

// One display text reported to the translation tooling; the tooling's own
// type ("VoDisplayTextInfo") fills it.
class IVoDisplayTextInfo {
public:
    virtual ~IVoDisplayTextInfo() = default;
};

using VoDisplayTextInfoList = std::vector<std::shared_ptr<IVoDisplayTextInfo>>;

class IVoLocalizationContainer {
public:
    virtual ~IVoLocalizationContainer() = default;
    virtual VoLocalizationFlags LocalizationFlags() const = 0;
    virtual VoDisplayTextInfoList GetDisplayTextInfo() = 0;
};

class VoLocalizedAssetObject : public platform::EngineObject, public IVoLocalizationContainer {
public:
    // The name the tooling's info type is registered under.
    static constexpr const char* DisplayTextInfoTypeName = "VoDisplayTextInfo";

    VoLocalizationFlags LocalizationFlags() const override { return _localizationFlags; }

    // When the display text's English text is empty and the legacy text is
    // not, the legacy text becomes the English text.
    static void UpgradeForWWL(VoDisplayText& text, const std::optional<std::string>& legacyText);

protected:
    VoLocalizedAssetObject() = default;

    // A record of the editing tools' info type (from the editor module),
    // made with the text, the suggestion and this asset; null in a build
    // without the tools.
    std::shared_ptr<IVoDisplayTextInfo> CreateDisplayTextInfo(VoDisplayText& text,
                                                              std::shared_ptr<IVoTextKeySuggestion> keySuggestion);

    VoLocalizationFlags _localizationFlags = VoLocalizationFlags::Localize;
};
