/*
 * Registers a named scene with the world when built and unregisters it when destroyed.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/World.h"

namespace platform {

Scene::Scene(std::string name) : EngineObject(std::move(name)) {
    if (!IsTemplateAsset()) World::RegisterScene(*this);
}

Scene::~Scene() { World::UnregisterScene(*this); }

}  // namespace platform
