/*
 * Points the platform's process-wide settings at a throwaway folder and log sink for the lifetime
 * of two guard objects, and puts them back when those objects go. A test first makes the guards,
 * then writes its config files below the streaming root, and after that creates the code that
 * reads them. Since the state behind the guards is static, two folder guards alive at once would
 * overwrite each other's roots, language and preferences.
 */
#pragma once
// Fixtures of the presentation tests: a fresh content root with the
// persistent folder, an in-memory preferences store, the device language,
// and a capture of the platform log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "engine/presentation/VoPresentationTypes.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"

class PresentationFolders {
public:
    // Must run while a test is executing, in its body, its SetUp or as a fixture member, because
    // the folder name comes from the current test's info, which is null otherwise.
    explicit PresentationFolders(const std::string& systemLanguage = "English", bool isEditor = false) {
        VoRegisterPresentationTypes();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests have slashes in their names, as in "Sources/TextFieldWakeTest", and
        // each would add a folder level to the path.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The process id keeps test processes that run side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("quorv-p7-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "streaming");
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        settings.isEditor = isEditor;
        platform::Application::Configure(settings);
        platform::PackagedContent::SetStreamingAssetsRoot(root / "streaming");
        SetSystemLanguage(systemLanguage);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        // These caches are static, so content loaded by an earlier test would hide the files this
        // test is about to write.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoLocalizationLanguagesConfig::Unload();
    }
    ~PresentationFolders() {
        VoLocalizationLanguagesConfig::Unload();
        VoAssetDatabase::UnloadAllAssets();
        platform::PackagedContent::ResetRoots();
        platform::Preferences::SetStore(nullptr);
        SetSystemLanguage("English");
        std::error_code error;
        // The overload with an error code reports a failed removal instead of throwing, since an
        // exception leaving a destructor would end the process.
        std::filesystem::remove_all(root, error);
    }
    PresentationFolders(const PresentationFolders&) = delete;
    PresentationFolders& operator=(const PresentationFolders&) = delete;

    // Starts from the current device settings and replaces the language alone, so the other
    // settings survive.
    static void SetSystemLanguage(const std::string& language) {
        platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
        device.systemLanguage = language;
        platform::DeviceInfo::Configure(device);
    }

    // relative is below the streaming root ("Config/X.voconfig").
    void Packaged(const std::string& relative, const std::string& text) const {
        Write(root / "streaming" / relative, text);
    }
    // Removing a file that does not exist is no error here; the call just returns false.
    void RemovePackaged(const std::string& relative) const { std::filesystem::remove(root / "streaming" / relative); }

    std::filesystem::path root;

private:
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
};

class PresentationLogCapture {
public:
    PresentationLogCapture() : sink(std::make_shared<platform::CapturingLogSink>()) {
        // SetSink hands back the sink it replaces, which the destructor reinstalls. Nested
        // captures must therefore end in reverse order of their creation.
        _previous = platform::PlatformLog::SetSink(sink);
    }
    ~PresentationLogCapture() { platform::PlatformLog::SetSink(_previous); }
    PresentationLogCapture(const PresentationLogCapture&) = delete;
    PresentationLogCapture& operator=(const PresentationLogCapture&) = delete;

    // Finds a part of a line in everything logged since the capture was made; earlier messages are
    // not forgotten between checks.
    bool Has(const std::string& text) const {
        for (const std::string& line : sink->Texts()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::shared_ptr<platform::CapturingLogSink> sink;

private:
    std::shared_ptr<platform::LogSink> _previous;
};
