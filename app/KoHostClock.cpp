/*
 * Replaces the real clock with a manual one that follows the frame driver's time. The constructor
 * stops the native clock, points the player record's clock at it and hooks the end of each frame;
 * the destructor undoes this, hook first, so no frame advances a clock already given back.
 */
#include "app/KoHostClock.h"

#include <chrono>
#include <cmath>

#include "game/backend/KoPlayerDataServices.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "platform/native/NativeClock.h"

std::optional<DateTime> KoHostClock::ParseStart(std::string_view text) {
    std::optional<DateTime> time = DateTime::TryParseRoundTrip(text);
    if (!time) return std::nullopt;
    if (time->Kind() == DateTimeKind::Utc) return time;
    if (time->Kind() == DateTimeKind::Unspecified) return DateTime(time->Ticks(), DateTimeKind::Utc);
    return time->ToUniversalTime();
}

KoHostClock::KoHostClock(DateTime start) : _startSeconds(platform::Time::GetRealtimeSinceStartup()) {
    native::NativeClock::SetManual(start.Ticks());
    // The record's clock reads the device's by default: here it reads the native one.
    KoPlayerDataServices::SetClock([] { return DateTime(native::NativeClock::UtcNowTicks(), DateTimeKind::Utc); });
    _hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { OnEndOfFrame(); });
}

KoHostClock::~KoHostClock() {
    platform::FrameDriver::RemoveHook(_hook);
    KoPlayerDataServices::SetClock(nullptr);
    native::NativeClock::UseSystemTime();
}

void KoHostClock::OnEndOfFrame() {
    // Whole milliseconds of the frames' summed time, so no frame's rounding adds up.
    const double elapsed = platform::Time::GetRealtimeSinceStartup() - _startSeconds;
    // Three frames of 33.4 ms total 33, 66 and 100 whole milliseconds, so the clock moves by 33,
    // 33 and 34.
    const auto target = static_cast<std::int64_t>(std::floor(elapsed * 1000.0));
    if (target <= _advancedMilliseconds) return;
    native::NativeClock::Advance(std::chrono::milliseconds(target - _advancedMilliseconds));
    _advancedMilliseconds = target;
}

// Leaves _advancedMilliseconds alone, so later frames still add only their own time.
void KoHostClock::Skip(std::chrono::milliseconds span) { native::NativeClock::Advance(span); }
