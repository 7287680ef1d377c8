#pragma once
// Fixtures for the file tests: a unique temporary folder that holds the
// application's data, persistent and cache folders for one test, and captures
// of log lines and assertion failures.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/base/VoAssert.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"

namespace file_test {

class TestAppFolders {
public:
    explicit TestAppFolders(const std::string& name) {
        static std::atomic<int> counter{0};
        _root = std::filesystem::temp_directory_path() /
                ("quorv-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        SetEditor(false);
    }
    ~TestAppFolders() {
        platform::Application::Configure(platform::ApplicationSettings{});
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TestAppFolders(const TestAppFolders&) = delete;
    TestAppFolders& operator=(const TestAppFolders&) = delete;

    void SetEditor(bool isEditor) {
        platform::ApplicationSettings settings;
        settings.rootFolder = _root.string();
        settings.isEditor = isEditor;
        platform::Application::Configure(settings);
    }

    const std::filesystem::path& Root() const { return _root; }
    std::string Persistent() const { return platform::Application::GetPersistentDataPath(); }
    std::string Cache() const { return platform::Application::GetTemporaryCachePath(); }
    // The headless engine's data folder is <root>/data, so the project is the root.
    std::string ProjectFolder() const { return _root.string(); }

private:
    std::filesystem::path _root;
};

// Collects the assertion failures composed while it lives.
class AssertCapture {
public:
    AssertCapture() {
        VoAssert::SetFailureHook([messages = _messages](const std::string& message) {
            std::lock_guard lock(messages->mutex);
            messages->texts.push_back(message);
        });
    }
    ~AssertCapture() { VoAssert::SetFailureHook(nullptr); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    // A failure whose message contains the text.
    bool Saw(const std::string& text) const {
        std::lock_guard lock(_messages->mutex);
        return std::any_of(_messages->texts.begin(), _messages->texts.end(),
                           [&text](const std::string& message) { return message.find(text) != std::string::npos; });
    }
    bool SawAny() const {
        std::lock_guard lock(_messages->mutex);
        return !_messages->texts.empty();
    }

private:
    struct Messages {
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    std::shared_ptr<Messages> _messages = std::make_shared<Messages>();
};

// Captures the platform log while it lives.
class LogCapture {
public:
    LogCapture() : _sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(_sink);
    }
    ~LogCapture() { platform::PlatformLog::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A line that ends with the text (the log prefix comes first).
    bool Saw(const std::string& text) const {
        const std::vector<std::string> texts = _sink->Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&text](const std::string& line) { return line.ends_with(text); });
    }
    bool SawAny() const { return !_sink->Texts().empty(); }
    // Lines that end with the text.
    std::ptrdiff_t Count(const std::string& text) const {
        const std::vector<std::string> texts = _sink->Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [&text](const std::string& line) { return line.ends_with(text); });
    }

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previous;
};

// Runs a test with another working folder (relative engine paths resolve there).
class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::filesystem::path& path) : _previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentPath() {
        std::error_code ignored;
        std::filesystem::current_path(_previous, ignored);
    }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path _previous;
};

}  // namespace file_test
