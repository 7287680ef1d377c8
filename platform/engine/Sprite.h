#pragma once
// A picture cut from a texture, as authored assets reference it. The
// headless engine keeps only its identity and name.

#include <string>
#include <utility>

#include "platform/engine/EngineObject.h"

namespace platform {

class Sprite : public EngineObject {
public:
    Sprite() = default;
    explicit Sprite(std::string name) : EngineObject(std::move(name)) {}
};

}  // namespace platform
