#pragma once

#include <cstdint>

// What this thread has reported so far: code that keeps the result of work
// can tell whether that work said anything a repeat would say again.
class VoDiagnosticCounts {
public:
    // Log lines of any level written (VoDebug).
    static std::uint64_t LinesWrittenOnThisThread() noexcept;
    // Assertion failures composed (VoAssert), whether or not a hook took them.
    static std::uint64_t AssertFailuresOnThisThread() noexcept;
};
