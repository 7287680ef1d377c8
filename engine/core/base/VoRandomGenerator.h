#pragma once
// Seeded pseudo-random source of the puzzle rules. The sequence for a seed is fixed,
// and a copy continues its source's sequence without touching the source: look-ahead
// copies of the game draw the same numbers the real game will.

#include <array>
#include <cstdint>

class VoRandomGenerator {
public:
    // Seeds from GenerateRandomSeed (the shared, clock-seeded generator).
    VoRandomGenerator();
    explicit VoRandomGenerator(int seed) noexcept;
    // Copies continue the source's sequence; their Seed reads 0.
    VoRandomGenerator(const VoRandomGenerator& source) noexcept;
    VoRandomGenerator& operator=(const VoRandomGenerator& source) noexcept;

    // A value in [min, max); min itself, without drawing, when max - min is 0 or 1.
    // Throws VoArgumentOutOfRangeException when max < min.
    int Range(int min, int max);
    // (max - min) * value + min, in single precision.
    float Range(float min, float max) noexcept;
    // A float in [0, 1).
    float value() noexcept;

    // A seed drawn from the process-wide seed generator; safe from any thread.
    static int GenerateRandomSeed();
    // Restarts the process-wide seed generator from a fixed seed, so that every
    // generator seeded from it afterwards draws a reproducible sequence.
    static void SeedSharedGenerator(int seed);

    // The seed this generator was made with (0 for a copy). Setting it does not reseed.
    int Seed() const noexcept { return _seed; }
    void SetSeed(int seed) noexcept { _seed = seed; }

private:
    static constexpr int TableSize = 56;

    double Sample() noexcept;
    float SingleSample() noexcept;
    static VoRandomGenerator& SeedGenerator();

    int _seed = 0;
    // Entry 0 is unused; the generator runs over entries 1..55.
    std::array<std::int32_t, TableSize> _table{};
    int _inext = 0;
    int _inextp = 0;
};
