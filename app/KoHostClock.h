#pragma once
// The host's fixed wall clock for a reproducible run: from the start time
// given, the game's UTC clock (the native clock and the player record's)
// moves only with the frames' virtual time, so the same seed and start time
// give the same saved record. Without it the game reads the real clock.
//
//     std::optional<DateTime> start = KoHostClock::ParseStart("2026-01-01T00:00:00Z");
//     KoHostClock clock(*start);  // before the game boots; moves at the end of each frame

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/base/DateTime.h"

class KoHostClock {
public:
    // A round-trip or ISO 8601 time; one without a zone counts as UTC.
    // None for text that is no time.
    static std::optional<DateTime> ParseStart(std::string_view text);

    // Stops the game's clock at start; from then on the end of each frame
    // moves it by the frame's time.
    explicit KoHostClock(DateTime start);
    // Back to the real clock.
    ~KoHostClock();
    // Moves the clock on by a span no frame ran in (the game was away).
    void Skip(std::chrono::milliseconds span);
    KoHostClock(const KoHostClock&) = delete;
    KoHostClock& operator=(const KoHostClock&) = delete;

private:
    void OnEndOfFrame();

    int _hook = 0;
    // The frames' real time when the clock was stopped, and the whole
    // milliseconds it was moved by since.
    double _startSeconds = 0.0;
    std::int64_t _advancedMilliseconds = 0;
};
