/*
 * Keeps the launch time and the main thread's id in atomics, so that threads can read them without
 * a lock, and forwards the other questions to the platform's Application. ProductName depends on
 * RecordMainThread having run on the main thread first.
 */
#include "engine/core/VoApplication.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/engine/Application.h"

namespace {

// Reads as the clock's epoch until SetLaunchTime is called.
std::atomic<VoApplication::TimePoint> g_launchTime{VoApplication::TimePoint{}};
// A default-constructed id stands for "no main thread yet": it equals no running thread.
std::atomic<std::thread::id> g_mainThread{std::thread::id()};

std::string JoinDataPath(const char* last) {
    return platform::Application::GetDataPath() + "/Unversioned/SaveData/" + last;
}

}  // namespace

VoApplication::TimePoint VoApplication::LaunchTime() noexcept {
    return g_launchTime.load();
}

void VoApplication::SetLaunchTime(TimePoint launchTime) noexcept {
    g_launchTime.store(launchTime);
}

void VoApplication::RecordMainThread() noexcept {
    g_mainThread.store(std::this_thread::get_id());
}

bool VoApplication::IsMainThread() noexcept {
    // Loaded once, so both tests below judge the same id even if another thread stores a new one
    // in between.
    std::thread::id mainThread = g_mainThread.load();
    return mainThread != std::thread::id() && mainThread == std::this_thread::get_id();
}

std::string VoApplication::ProductName() {
    // Before a main thread is recorded, the main thread itself also gets the empty text.
    return IsMainThread() ? platform::Application::GetProductName() : std::string();
}

std::string VoApplication::persistentDataPath() {
    return platform::Application::GetPersistentDataPath();
}

std::string VoApplication::temporaryCachePath() {
    return platform::Application::GetTemporaryCachePath();
}

const std::string& VoApplication::AlternatePersistentDataPath() {
    // A function-local static is initialised once even when threads race here; a data path that
    // changes later is not picked up.
    static const std::string path = JoinDataPath("Persistent");
    return path;
}

const std::string& VoApplication::AlternateTemporaryCachePath() {
    static const std::string path = JoinDataPath("Temp");
    return path;
}

bool VoApplication::IsEditor() {
    return platform::Application::IsEditor();
}

void VoApplication::ForgetMainThreadForTests() noexcept {
    g_mainThread.store(std::thread::id());
}
