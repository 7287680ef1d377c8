#pragma once
// The engine's UI text label, as far as the engine layer uses it: a component
// whose text the views and debug aids set and tests read.

#include <string>

#include "platform/engine/Component.h"

class VoUIText : public platform::Component {
public:
    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float GetFontSize() const noexcept { return _fontSize; }
    void SetFontSize(float size) noexcept { _fontSize = size; }
    // The largest size automatic sizing may choose.
    float GetFontSizeMax() const noexcept { return _fontSizeMax; }
    void SetFontSizeMax(float size) noexcept { _fontSizeMax = size; }

private:
    std::string _text;
    float _fontSize = 36.0f;
    float _fontSizeMax = 72.0f;
};

// A child object the rich-text label adds to draw glyphs of a fallback font
// or sprite sheet; the label makes it again when it next lays out.
class VoUITextSubMesh : public platform::Component {};
