// The binary starts as a user of the framework does: the framework's classes
// are registered before any test runs.

#include "framework/FrameworkTypes.h"

namespace {
[[maybe_unused]] const bool gRegistered = (Thornvale::UF::RegisterFrameworkTypes(), true);
}  // namespace
