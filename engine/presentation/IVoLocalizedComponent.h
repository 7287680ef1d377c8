#pragma once
// A scene component or view that owns display texts: its localisation flags
// can be set, and it reports its texts to the translation tooling.
//
// Owners build each report with VoCreateDisplayTextInfo, which makes a
// record of the tooling's type "VoDisplayTextInfo" from the arguments they
// pass (the display text, its key suggestion, then the owner). Outside the
// tooling no such type is loaded and every report is null.

#include <memory>

#include "engine/config/text/VoLocalizedAssetObject.h"
#include "engine/core/reflection/VoType.h"

class IVoLocalizedComponent : public IVoLocalizationContainer {
public:
    virtual void SetLocalizationFlags(VoLocalizationFlags flags) = 0;
};

// A record of the tooling's info type made with exactly these arguments;
// null when the tooling's module, the type or a fitting constructor is
// missing.
std::shared_ptr<IVoDisplayTextInfo> VoCreateDisplayTextInfo(VoArgs args);
