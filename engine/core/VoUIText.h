#pragma once
// The engine's UI text label, as far as the engine layer uses it: a component
// whose text the views and debug aids set and tests read.

#include <string>

#include "platform/engine/Component.h"

class VoUIText : public platform::Component {
public:
    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};
