/*
 * Keeps the process settings and root folder in one mutex-guarded record, and the main thread's id
 * in a separate atomic. Getters take the lock and then read through Configured, which fills in
 * defaults if Configure has not run. Paths are built from the root at each call, so a later
 * Configure changes them too.
 */
#include "platform/engine/Application.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

struct Facts {
    std::mutex mutex;
    bool configured = false;
    ApplicationSettings settings;
    std::string root;
};

Facts& State() {
    static Facts facts;
    return facts;
}

// Uses the error-code form so a missing temporary directory gives the fallback instead of an
// exception.
std::string DefaultRoot() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) temp = "/tmp";
    return (temp / "quorv").string();
}

// Unconfigured runs get the defaults on first use.
Facts& Configured() {
    // The caller must already hold the mutex, which is not recursive, so locking here as well
    // would deadlock. Unlike Configure, this fallback creates no folders.
    Facts& facts = State();
    if (!facts.configured) {
        facts.configured = true;
        facts.root = DefaultRoot();
    }
    return facts;
}

}  // namespace

void Application::Configure(const ApplicationSettings& settings) {
    Facts& facts = State();
    std::lock_guard lock(facts.mutex);
    facts.configured = true;
    facts.settings = settings;
    facts.root = settings.rootFolder.empty() ? DefaultRoot() : settings.rootFolder;
    // The engine guarantees these folders exist; a failure shows later as a
    // failed file operation with its own error.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(facts.root) / "persistent", error);
    std::filesystem::create_directories(std::filesystem::path(facts.root) / "cache", error);
}

std::string Application::GetProductName() {
    std::lock_guard lock(State().mutex);
    return Configured().settings.productName;
}

std::string Application::GetDataPath() {
    std::lock_guard lock(State().mutex);
    return Configured().root + "/data";
}

std::string Application::GetPersistentDataPath() {
    std::lock_guard lock(State().mutex);
    return Configured().root + "/persistent";
}

std::string Application::GetTemporaryCachePath() {
    std::lock_guard lock(State().mutex);
    return Configured().root + "/cache";
}

bool Application::IsEditor() {
    std::lock_guard lock(State().mutex);
    return Configured().settings.isEditor;
}

bool Application::IsDevelopmentBuild() {
    std::lock_guard lock(State().mutex);
    return Configured().settings.isDevelopmentBuild;
}

}  // namespace platform

namespace platform {

namespace {
std::atomic<std::thread::id> g_mainThread{std::thread::id()};
}  // namespace

void Application::RecordMainThread() noexcept { g_mainThread.store(std::this_thread::get_id()); }

bool Application::IsMainThread() noexcept {
    // A default id stands for no recorded thread, so before RecordMainThread and after
    // ForgetMainThread the answer is false on every thread.
    std::thread::id mainThread = g_mainThread.load();
    return mainThread != std::thread::id() && mainThread == std::this_thread::get_id();
}

void Application::ForgetMainThread() noexcept { g_mainThread.store(std::thread::id()); }

}  // namespace platform
