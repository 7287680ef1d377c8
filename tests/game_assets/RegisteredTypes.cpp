// The binary starts as the game does: every class is registered before any
// test runs.

#include "game/config/KoGameTypes.h"

namespace {
[[maybe_unused]] const bool gRegistered = (KoRegisterGameTypes(), true);
}  // namespace
