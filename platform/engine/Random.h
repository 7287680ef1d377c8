#pragma once
// The engine's shared random generator, for the presentation only (the rules
// draw from their own). A xorshift128 stream from a seed; a test can queue
// unit values in [0, 1] that the next draws take instead, one per draw.
//
//     Random::QueueValues({0.0f, 1.0f});
//     Random::Range(2.0f, 5.0f);  // 2
//     Random::Range(2.0f, 5.0f);  // 5
//
// Main thread only.

#include <cstdint>
#include <vector>

namespace platform {

class Random {
public:
    static void InitState(uint32_t seed) noexcept;
    // A float in [0, 1], both ends included.
    static float Value() noexcept;
    // An integer in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max) noexcept;
    // A float between min and max, both ends included.
    static float Range(float min, float max) noexcept;

    // The next draws take these unit values (clamped to [0, 1]) in order, then
    // the stream goes on where it was. An integer draw maps u to
    // min + floor(u x (max - min)), kept below max.
    static void QueueValues(std::vector<float> unitValues);
    static int QueuedCount() noexcept;
    // Seed 0 and an empty queue.
    static void Reset() noexcept;
};

}  // namespace platform
