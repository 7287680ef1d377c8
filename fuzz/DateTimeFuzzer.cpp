// Arbitrary text as a date and time, as the host's --start-time and the
// config files give them, and as a time span. A crash, a sanitizer report or
// an exception is a finding, and so is a value whose round-trip text does not
// read back as the same value and kind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/core/base/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<DateTime> date = DateTime::TryParseRoundTrip(text)) {
        const std::optional<DateTime> again = DateTime::TryParseRoundTrip(date->ToRoundTripString());
        if (!again || again->Ticks() != date->Ticks() || again->Kind() != date->Kind()) std::abort();
        // The host's start: UTC as given, no zone as UTC, an offset converted.
        const DateTime utc = date->Kind() == DateTimeKind::Unspecified ? DateTime(date->Ticks(), DateTimeKind::Utc)
                                                                       : date->ToUniversalTime();
        if (utc.Kind() != DateTimeKind::Utc) std::abort();
        (void)utc.ToLocalTime().ToRoundTripString();
        (void)date->DayOfWeek();
        (void)date->DayOfYear();
    }
    if (const std::optional<TimeSpan> span = TimeSpan::TryParse(text)) {
        const std::optional<TimeSpan> again = TimeSpan::TryParse(span->ToString());
        if (!again || *again != *span) std::abort();
    }
    return 0;
}
