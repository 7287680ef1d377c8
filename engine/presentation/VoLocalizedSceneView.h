#pragma once
// A scene view that owns display texts of its own: it keeps the
// localisation flags and reports its texts for translation.

#include <memory>

#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/presentation/IVoLocalizedComponent.h"

class VoLocalizedSceneView : public VoSceneView, public IVoLocalizedComponent {
public:
    void SetLocalizationFlags(VoLocalizationFlags flags) override { _localizationFlags = flags; }
    VoLocalizationFlags LocalizationFlags() const override { return _localizationFlags; }

protected:
    VoLocalizedSceneView() = default;

    // A report of the text with the suggestion and this view; null outside
    // the translation tooling.
    std::shared_ptr<IVoDisplayTextInfo> CreateDisplayTextInfo(VoDisplayText& text,
                                                              std::shared_ptr<IVoTextKeySuggestion> keySuggestion);

    VoLocalizationFlags _localizationFlags = VoLocalizationFlags::Localize;
};
