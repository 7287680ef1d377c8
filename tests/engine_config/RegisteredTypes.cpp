// The binary starts as the game does: the value model's classes are
// registered before any test runs.

#include "engine/config/VoConfigTypes.h"

namespace {
[[maybe_unused]] const bool gRegistered = (VoRegisterConfigTypes(), true);
}  // namespace
