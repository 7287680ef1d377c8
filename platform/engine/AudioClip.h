#pragma once
// An audio clip asset of the headless engine: a name and a length, no
// samples. Music and sounds refer to clips packed in asset bundles.

#include <string>
#include <utility>

#include "platform/engine/EngineObject.h"

namespace platform {

class AudioClip : public EngineObject {
public:
    AudioClip() = default;
    explicit AudioClip(std::string name, float lengthSeconds = 0.0f)
        : EngineObject(std::move(name)), _length(lengthSeconds) {}

    float Length() const noexcept { return _length; }

private:
    float _length = 0.0f;
};

}  // namespace platform
