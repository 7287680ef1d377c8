/*
 * Reads UTC from the native clock and turns spans into waits clamped to what a float holds.
 */
#include "game/backend/KoBackEndTime.h"

#include <limits>

#include "engine/core/loops/VoYield.h"
#include "platform/native/NativeClock.h"

DateTime KoBackEndTime::UtcNow() { return DateTime(native::NativeClock::UtcNowTicks(), DateTimeKind::Utc); }

float KoBackEndTime::WaitSeconds(TimeSpan span) {
    const double seconds = span.TotalSeconds();
    // Zero and negative spans both end here: -5 s gives 0, while 90 s passes through as 90.
    if (!(seconds > 0.0)) return 0.0f;
    if (seconds > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::max();
    return static_cast<float>(seconds);
}

VoYieldInstruction* KoBackEndTime::WaitFor(TimeSpan span) { return VoYield::WaitForSeconds(WaitSeconds(span)); }
