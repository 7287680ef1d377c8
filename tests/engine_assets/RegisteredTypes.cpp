// The binary starts as the game does: the asset layer's classes are
// registered before any test runs.

#include "engine/assets/VoAssetTypes.h"

namespace {
[[maybe_unused]] const bool gRegistered = (VoRegisterAssetTypes(), true);
}  // namespace
