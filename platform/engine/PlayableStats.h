#pragma once
// What the frame's graph step has visited: its cost, for tests.

#include <cstdint>

namespace platform::detail {

// Graphs the frames' steps have evaluated so far.
uint64_t PlayableGraphStepVisits() noexcept;

}  // namespace platform::detail
