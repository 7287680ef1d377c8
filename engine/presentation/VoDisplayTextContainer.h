#pragma once
// One display text set in the scene for code to read in the player's
// language (a dialog title, a caption that code places).

#include <string>

#include "engine/presentation/VoTextChoices.h"

class VoDisplayTextContainer : public VoTextChoices {
public:
    // The text in the current language, English as the fallback; never null.
    std::string Text() const { return _text.GetLocalizedText(true).value_or(std::string()); }

    VoDisplayText& DisplayText() noexcept { return _text; }
    const VoDisplayText& DisplayText() const noexcept { return _text; }

    // One report; its key suggestion has the empty text as item key.
    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    void DoValidate() override {}

private:
    VoDisplayText _text;
};
