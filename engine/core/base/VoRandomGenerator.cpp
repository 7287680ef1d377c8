/*
 * Draws pseudo-random numbers by subtracting pairs of table entries, with each difference written
 * back over one of the two. The table and two positions are therefore the whole state that a copy
 * must carry. Sample makes the draw; the integer Range scales it directly, while the float Range
 * and value() go through SingleSample. Default construction takes its seed from one process-wide,
 * clock-seeded generator behind a mutex. Instances hold no lock of their own, so sharing one
 * between threads needs outside locking.
 */
#include "engine/core/base/VoRandomGenerator.h"

#include "engine/core/base/VoArgumentOutOfRangeException.h"

#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t Modulus = 2147483647;
constexpr std::int32_t SeedConstant = 161803398;
constexpr double InverseModulus = 1.0 / Modulus;

// The generator is defined on 32-bit two's-complement wrap-around; doing it unsigned
// keeps every step defined.
constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Low 32 bits of the local date-time in 100 ns ticks since 0001-01-01.
int LocalClockSeed() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // If the local time cannot be worked out, the offset falls back to 0 and the ticks count UTC.
    const long offsetSeconds = localtime_r(&seconds, &local) != nullptr ? local.tm_gmtoff : 0;
    const std::int64_t ticks = std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() +
                               static_cast<std::int64_t>(offsetSeconds) * 10'000'000 + UnixEpochTicks;
    // The kept bits repeat every 2^32 ticks, about 429 seconds.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks)));
}

std::mutex& SeedGeneratorMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

VoRandomGenerator::VoRandomGenerator() : VoRandomGenerator(GenerateRandomSeed()) {}

VoRandomGenerator::VoRandomGenerator(int seed) noexcept : _seed(seed) {
    // Negating INT_MIN wraps back to INT_MIN, which the sequence for that seed relies on.
    const std::int32_t t = seed < 0 ? Sub(0, seed) : seed;
    // Seeds 5 and -5 give the same table, since only t enters it. For INT_MIN the subtraction
    // wraps to -1985680250.
    std::int32_t mj = Sub(SeedConstant, t);
    _table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1..54 fills each of the entries 1..54 once, in the
        // order 21, 42, 8 and so on.
        const int ii = (21 * i) % 55;
        _table[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = Add(mk, Modulus);
        mj = _table[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            // The partner lies 31 entries ahead, wrapping within 1..55: i = 1 pairs with 32, i =
            // 25 with 1. Updating in place matters, because later steps read entries already
            // changed in this pass.
            std::int32_t v = Sub(_table[i], _table[1 + (i + 30) % 55]);
            if (v < 0) v = Add(v, Modulus);
            _table[i] = v;
        }
    }
    _inext = 0;
    _inextp = 31;
}

VoRandomGenerator::VoRandomGenerator(const VoRandomGenerator& source) noexcept
    : _seed(0), _table(source._table), _inext(source._inext), _inextp(source._inextp) {}

VoRandomGenerator& VoRandomGenerator::operator=(const VoRandomGenerator& source) noexcept {
    // Self-assignment must leave _seed as it is, not reset it to 0.
    if (this != &source) {
        _seed = 0;
        _table = source._table;
        _inext = source._inext;
        _inextp = source._inextp;
    }
    return *this;
}

double VoRandomGenerator::Sample() noexcept {
    if (++_inext >= TableSize) _inext = 1;
    if (++_inextp >= TableSize) _inextp = 1;
    std::int32_t r = Sub(_table[_inext], _table[_inextp]);
    if (r < 0) r = Add(r, Modulus);
    _table[_inext] = r;
    return r * InverseModulus;
}

float VoRandomGenerator::SingleSample() noexcept {
    // Samples within 2^-25 of 1 round up to 1.0f; keep the promised [0, 1) so that
    // callers scaling it to an index stay in bounds.
    constexpr float BelowOne = 1.0f - 1.0f / 16777216.0f;
    const float sample = static_cast<float>(Sample());
    return sample < 1.0f ? sample : BelowOne;
}

int VoRandomGenerator::Range(int min, int max) {
    if (max < min) {
        throw VoArgumentOutOfRangeException("max", std::to_string(max) + " (below min " + std::to_string(min) + ")");
    }
    // Unsigned subtraction gives the true distance even where max - min overflows int. With min -5
    // and max 5 the span is 10; a sample of 0.37 scales to 3.7, offset 3, result -2.
    const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    if (span <= 1) return min;
    const double scaled = Sample() * span;
    // Always inside [0, span) for a sample in [0, 1); the guard keeps the conversion defined.
    std::uint32_t offset = 0;
    if (scaled >= span) {
        offset = span - 1;
    } else if (scaled > 0.0) {
        offset = static_cast<std::uint32_t>(scaled);
    }
    return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
}

// Takes one draw even when min equals max, unlike the integer overload. A max below min is
// accepted and gives a negative span.
float VoRandomGenerator::Range(float min, float max) noexcept {
    const float span = max - min;
    const float scaled = span * SingleSample();
    return scaled + min;
}

float VoRandomGenerator::value() noexcept { return SingleSample(); }

int VoRandomGenerator::GenerateRandomSeed() {
    std::lock_guard<std::mutex> lock(SeedGeneratorMutex());
    return SeedGenerator().Range(INT_MIN, INT_MAX);
}

void VoRandomGenerator::SeedSharedGenerator(int seed) {
    std::lock_guard<std::mutex> lock(SeedGeneratorMutex());
    SeedGenerator() = VoRandomGenerator(seed);
}

// Seeded straight from the clock: the default constructor would call GenerateRandomSeed and lock
// the non-recursive mutex again.
VoRandomGenerator& VoRandomGenerator::SeedGenerator() {
    // Only reached under the seed lock, so it needs no lock of its own.
    static VoRandomGenerator generator(LocalClockSeed());
    return generator;
}
