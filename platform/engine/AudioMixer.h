#pragma once
// An audio mixer asset of the headless engine. It holds nothing yet: the
// sound stand-in gives it groups and exposed parameters.

#include <string>
#include <utility>

#include "platform/engine/EngineObject.h"

namespace platform {

class AudioMixer : public EngineObject {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::string name) : EngineObject(std::move(name)) {}
};

}  // namespace platform
