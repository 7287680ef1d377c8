#pragma once
// Base of the components that hold a set of display texts for code to pick
// from (level captions, dialog texts, timer formats). It keeps the
// localisation flags; subclasses report their texts for translation.

#include <memory>

#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/presentation/IVoLocalizedComponent.h"

class VoTextChoices : public VoComponent, public IVoLocalizedComponent {
public:
    void SetLocalizationFlags(VoLocalizationFlags flags) override { _localizationFlags = flags; }
    VoLocalizationFlags LocalizationFlags() const override { return _localizationFlags; }

protected:
    VoTextChoices() = default;

    void DoAwake() override {}
    void DoStart() override {}

    // A report of the text with the suggestion and this component; null
    // outside the translation tooling.
    std::shared_ptr<IVoDisplayTextInfo> CreateDisplayTextInfo(VoDisplayText& text,
                                                              std::shared_ptr<IVoTextKeySuggestion> keySuggestion);

    VoLocalizationFlags _localizationFlags = VoLocalizationFlags::Localize;
};
