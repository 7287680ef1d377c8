#pragma once
// A single-line UI text entry of the headless engine: the text typed so far.
// Nothing is typed headless; tests and the host set the text.

#include <string>

#include "platform/engine/UI.h"

namespace platform {

class InputField : public Selectable {
public:
    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace platform
