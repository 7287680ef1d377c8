#pragma once
// The audio configuration of the headless engine. The voice counts are what
// the platform reports; tests set them small to reach the limits.

namespace platform {

class AudioSettings {
public:
    // Voices that sound at once.
    static int GetRealVoiceCount() noexcept;
    // Voices the engine keeps track of, sounding or not.
    static int GetVirtualVoiceCount() noexcept;
    // Each clamped to at least 1.
    static void SetRealVoiceCount(int count) noexcept;
    static void SetVirtualVoiceCount(int count) noexcept;

    // Every clip plays as if it had length 0, for runs at simulator speed.
    static bool GetFastMode() noexcept;
    static void SetFastMode(bool fast) noexcept;

    static constexpr int DefaultRealVoiceCount = 32;
    static constexpr int DefaultVirtualVoiceCount = 512;

    // Back to the defaults (World::Reset).
    static void Reset() noexcept;
};

}  // namespace platform
