// The binary starts as the game does: the server layer's classes are
// registered before any test runs.

#include "engine/server/VoServerTypes.h"

namespace {
[[maybe_unused]] const bool gRegistered = (VoRegisterServerTypes(), true);
}  // namespace
