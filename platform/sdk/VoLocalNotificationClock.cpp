#include "platform/sdk/VoLocalNotificationClock.h"

#include <utility>

#include "platform/native/NativeClock.h"

namespace {

VoLocalNotificationClock::UtcSource& Source() {
    static VoLocalNotificationClock::UtcSource source;
    return source;
}

std::optional<TimeSpan>& Zone() {
    static std::optional<TimeSpan> zone;
    return zone;
}

DateTime Shifted(const DateTime& time, std::int64_t ticks, DateTimeKind kind) {
    const __int128 moved = static_cast<__int128>(time.Ticks()) + ticks;
    const std::int64_t clamped = moved < 0                    ? 0
                                 : moved > DateTime::MaxTicks ? DateTime::MaxTicks
                                                              : static_cast<std::int64_t>(moved);
    return DateTime(clamped, kind);
}

}  // namespace

DateTime VoLocalNotificationClock::UtcNow() {
    if (const UtcSource& source = Source()) return ToUtc(source());
    return DateTime(native::NativeClock::UtcNowTicks(), DateTimeKind::Utc);
}

DateTime VoLocalNotificationClock::ToLocal(const DateTime& time) {
    if (time.Kind() == DateTimeKind::Local) return time;
    if (const std::optional<TimeSpan>& zone = Zone()) return Shifted(time, zone->Ticks(), DateTimeKind::Local);
    return time.ToLocalTime();
}

DateTime VoLocalNotificationClock::ToUtc(const DateTime& time) {
    if (time.Kind() == DateTimeKind::Utc) return time;
    if (const std::optional<TimeSpan>& zone = Zone()) return Shifted(time, -zone->Ticks(), DateTimeKind::Utc);
    return time.ToUniversalTime();
}

void VoLocalNotificationClock::SetUtcSource(UtcSource source) { Source() = std::move(source); }

void VoLocalNotificationClock::SetFixedZone(std::optional<TimeSpan> utcOffset) { Zone() = utcOffset; }

std::optional<TimeSpan> VoLocalNotificationClock::FixedZone() { return Zone(); }
