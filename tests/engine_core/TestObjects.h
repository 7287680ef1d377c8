#pragma once
// Small engine objects for the core tests.

#include <string>

#include "platform/engine/SceneObject.h"

namespace testobjects {

class Doomable : public platform::EngineObject {
public:
    explicit Doomable(std::string name) : platform::EngineObject(std::move(name)) {}
    void Destroy() { MarkDestroyed(); }
};

class TestComponent : public platform::Component {
public:
    void Destroy() { MarkDestroyed(); }
};

}  // namespace testobjects
