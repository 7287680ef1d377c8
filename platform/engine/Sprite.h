#pragma once
// A picture cut from a texture, as authored assets reference it. The
// headless engine keeps its identity, name and size in world units.

#include <string>
#include <utility>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Vector2.h"

namespace platform {

class Sprite : public EngineObject {
public:
    Sprite() = default;
    explicit Sprite(std::string name, Vector2 size = Vector2::One()) : EngineObject(std::move(name)), _size(size) {}

    Vector2 GetSize() const noexcept { return _size; }
    void SetSize(Vector2 size) noexcept { _size = size; }

private:
    Vector2 _size = Vector2::One();
};

}  // namespace platform
