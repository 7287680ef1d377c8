#pragma once
// Time as the back end reads it: UTC from the native clock (tests set it by
// hand), and the game-time waits of its retry loops.

#include "engine/core/base/DateTime.h"

class VoYieldInstruction;

class KoBackEndTime {
public:
    KoBackEndTime() = delete;

    static DateTime UtcNow();
    // The whole span in seconds, 0 for a negative one. A retry interval of
    // 60 s waits 60 s: the span's seconds field alone would give 0.
    static float WaitSeconds(TimeSpan span);
    // A wait of WaitSeconds scaled game seconds.
    static VoYieldInstruction* WaitFor(TimeSpan span);
};
