// The binary starts as the game does: the core's classes are registered
// before any test runs.

#include "engine/core/reflection/VoTypeRegistry.h"

namespace {
[[maybe_unused]] const bool gRegistered = (VoRegisterCoreTypes(), true);
}  // namespace
