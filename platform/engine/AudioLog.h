#pragma once
// Every start and stop of a sound, in the order they happened. Nothing plays
// in the headless engine: this log is what tests and the host read.
//
//     for (const AudioLogEntry& e : AudioLog::GetEntries())
//         if (e.kind == AudioLogEntry::Kind::Start) ... e.clip, e.group, e.delay ...

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace platform {

struct AudioLogEntry {
    enum class Kind { Start, Stop };
    Kind kind = Kind::Start;
    int frame = 0;        // Time::GetFrameCount() when it happened
    float time = 0.0f;    // the source's playback time then, in seconds of the clip
    std::string source;   // the source's scene object name
    std::string clip;     // the clip's name
    std::string group;    // the output mixer group's path; empty for none
    float volume = 1.0f;  // the source volume (times the scale of a one-shot)
    float pitch = 1.0f;
    bool loop = false;
    float delay = 0.0f;  // for a start: the delay before it sounds
    bool oneShot = false;

    // "start frame=3 source=AudioSource0 clip=Click group=Master/SFX volume=1 pitch=1 loop=0 delay=0 time=0"
    std::string ToString() const;
};

class AudioLog {
public:
    // Oldest first; the oldest entries go once the log holds Capacity, so a
    // game left running does not keep every sound it ever played.
    static const std::deque<AudioLogEntry>& GetEntries() noexcept;
    static constexpr std::size_t Capacity = 4096;
    // Only the starts, or only the stops.
    static std::vector<AudioLogEntry> GetStarts();
    static std::vector<AudioLogEntry> GetStops();
    // The clip names of the starts, in order.
    static std::vector<std::string> GetStartedClips();
    static void Clear() noexcept;
    static void Append(AudioLogEntry entry);
};

}  // namespace platform
