#pragma once
// What the scene objects ask of the world's lifecycle walks.

#include <cstdint>

namespace platform::detail {

// A refresh or teardown is under way (its callbacks are running). Outside
// one, every component is awake and enabled exactly as its object's liveness
// asks, so a change that leaves an object's chain state as it was has nothing
// to refresh below it.
bool InLifecycleCallbacks() noexcept;
// Components the refreshes have looked at so far: the cost of the walks, for tests.
uint64_t ComponentRefreshes() noexcept;

}  // namespace platform::detail
