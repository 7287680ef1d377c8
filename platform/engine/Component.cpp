#include "platform/engine/Component.h"

#include "platform/engine/World.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    World::RefreshComponent(*this);
}

}  // namespace platform
