#pragma once
// Process-wide facts asked for before the application object exists or from
// other threads. The full application object extends this class.

#include <chrono>
#include <string>

class VoApplication {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Local date and time of the launch; set by the load-time hook.
    static TimePoint LaunchTime() noexcept;
    static void SetLaunchTime(TimePoint launchTime) noexcept;

    // Records the calling thread as the main thread (the load-time hook does).
    static void RecordMainThread() noexcept;
    // False on every thread until a main thread is recorded. Any thread.
    static bool IsMainThread() noexcept;

    // The product name on the main thread; the empty text on any other. Any thread.
    static std::string ProductName();

    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    // The data folder joined with "Unversioned/SaveData/Persistent" (".../Temp"),
    // computed on first use and cached.
    static const std::string& AlternatePersistentDataPath();
    static const std::string& AlternateTemporaryCachePath();

    static bool IsEditor();

    // Forgets the recorded main thread; for tests only.
    static void ForgetMainThreadForTests() noexcept;
};
