/*
 * Serves random draws from one process-wide state that holds a four-word generator and a queue of
 * preset values. A draw looks in the queue first and advances the generator only when the queue is
 * empty, so queued values do not shift the stream. The float range goes through the unit draw,
 * while the integer range reads the queue itself and otherwise uses the raw 32-bit output.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace platform {

namespace {

struct RandomState {
    uint32_t s[4] = {};
    std::deque<float> queue;
    RandomState() { Seed(0); }
    void Seed(uint32_t seed) noexcept {
        // The usual Mersenne-style spread of one seed over four words.
        s[0] = seed;
        // Adding i also keeps the state from being all zero, where xorshift would stay forever:
        // seed 0 gives s[1] = 1.
        for (uint32_t i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
    }
    uint32_t Next() noexcept {
        uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
        return s[3];
    }
    // The queued value, if any.
    bool TakeQueued(float& value) noexcept {
        if (queue.empty()) return false;
        const float u = queue.front();
        queue.pop_front();
        // clamp lets NaN through, and the integer draw would then convert NaN to an integer, which
        // is undefined; it becomes 0 instead.
        value = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
        return true;
    }
};

RandomState& State() {
    static RandomState state;
    return state;
}

constexpr uint32_t kMantissa = 0x7FFFFFu;

}  // namespace

void Random::InitState(uint32_t seed) noexcept { State().Seed(seed); }

float Random::Value() noexcept {
    float u = 0.0f;
    if (State().TakeQueued(u)) return u;
    // 23 random bits over 2^23 - 1 steps: both 0 and 1 can come up.
    return static_cast<float>(State().Next() & kMantissa) / static_cast<float>(kMantissa);
}

int Random::Range(int min, int max) noexcept {
    if (max <= min) return min;
    // Subtracted in 64 bits because max - min can overflow int. The widest span, 4294967295, still
    // fits uint32_t.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    float u = 0.0f;
    uint32_t offset = 0;
    // For Range(0, 4), a queued 0.5 gives offset 2. A queued 1 gives 4, which the minimum brings
    // down to 3 so that max stays excluded.
    if (State().TakeQueued(u))
        offset = std::min(static_cast<uint32_t>(std::floor(static_cast<double>(u) * span)), span - 1);
    else
        offset = State().Next() % span;
    return static_cast<int>(static_cast<int64_t>(min) + offset);
}

float Random::Range(float min, float max) noexcept {
    const float u = Value();
    // Exact at both ends, whatever the rounding in between.
    if (u <= 0.0f) return min;
    if (u >= 1.0f) return max;
    return min + (max - min) * u;
}

void Random::QueueValues(std::vector<float> unitValues) {
    auto& queue = State().queue;
    queue.insert(queue.end(), unitValues.begin(), unitValues.end());
}

int Random::QueuedCount() noexcept { return static_cast<int>(State().queue.size()); }

// Unlike InitState, which reseeds but leaves queued values waiting, this also drops the queue.
void Random::Reset() noexcept {
    State().Seed(0);
    State().queue.clear();
}

}  // namespace platform
