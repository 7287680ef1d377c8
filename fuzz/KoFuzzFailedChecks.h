#pragma once
// The rules' invariant checks (VoAssert) during a fuzz input's game: a check
// that fails while a loadable level is played is a finding, as it is in the
// hostile-level tests. Results are checked on disposal too.

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/results/KoMoveResults.h"

namespace ko_fuzz {

inline std::vector<std::string>& FailedChecks() {
    static std::vector<std::string> failed;
    return failed;
}

inline bool& IgnoringChecks() {
    static bool ignoring = false;
    return ignoring;
}

// While one stands, failed checks are not counted: for a step whose rules
// break a check by design.
class IgnoredChecks {
public:
    IgnoredChecks() { IgnoringChecks() = true; }
    ~IgnoredChecks() { IgnoringChecks() = false; }
    IgnoredChecks(const IgnoredChecks&) = delete;
    IgnoredChecks& operator=(const IgnoredChecks&) = delete;
};

// Once, before the first input.
inline void WatchChecks() {
    KoMoveResults::SetDebugChecks(true);
    VoAssert::SetFailureHook([](const std::string& message) {
        if (IgnoringChecks()) return;
        // Where the first one failed, for the report.
        if (FailedChecks().empty()) {
            std::fprintf(stderr, "A check failed: %s\n", message.c_str());
            __sanitizer_print_stack_trace();
        }
        FailedChecks().push_back(message);
    });
}

// After the game: aborts with the first check that failed since the last call.
inline void AbortOnFailedCheck() {
    if (!FailedChecks().empty()) {
        std::fprintf(stderr, "A check failed during the game: %s\n", FailedChecks().front().c_str());
        std::abort();
    }
}

}  // namespace ko_fuzz
