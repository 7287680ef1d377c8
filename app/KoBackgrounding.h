#pragma once
// The testers' build sends the game to the background and back as a phone
// does: focus lost, then pause; the wall clock moves on by the time away
// while no frame runs; then pause ended, then focus back. Called between
// frames, never from inside one. The paused game must have saved its
// record; a trip that finds it unsaved is a fault (Faults), unless the save
// ran and the data folder refused it (an error naming the record's file was
// logged meanwhile): that trip only says so.
//
//     KoBackgrounding away(clock.get(), std::cout);
//     away.Background(std::chrono::hours(26));

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

class KoHostClock;

// A scripted trip to the background: after the given frame, for the given time.
struct KoBackgroundTrip {
    long long AfterFrame = 0;
    std::chrono::milliseconds Away{0};
    // The longest time away, of one trip and of all a run's scripted trips together.
    static constexpr std::chrono::milliseconds MostAway = std::chrono::hours(24 * 366 * 10);

    // "FRAME:SECONDS" (e.g. "600:86400"; a frame from 1, up to MostAway);
    // none for anything else.
    static std::optional<KoBackgroundTrip> Parse(std::string_view text);
};

class KoBackgrounding {
public:
    // clock: the host's fixed clock, moved by the time away; without one the
    // game reads the real clock and no time passes.
    KoBackgrounding(KoHostClock* clock, std::ostream& out) : _clock(clock), _out(&out) {}

    // Frame: the host's frame count, for the log line.
    void Background(long long frame, std::chrono::milliseconds away);
    // Trips whose paused game had not saved its record, nor logged why.
    int Faults() const noexcept { return _faults; }

private:
    KoHostClock* _clock;  // the host's, outlives this
    std::ostream* _out;
    int _faults = 0;
};
