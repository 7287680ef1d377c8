#pragma once
// The engine's 3-D text mesh: a text drawn in the world, outside any canvas.

#include <string>

#include "platform/engine/Component.h"

namespace platform {

class TextMesh : public Component {
public:
    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace platform
