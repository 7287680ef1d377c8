#pragma once
// Folders of one config-file test: a fresh root holding the streaming
// content and the persistent folder, and helpers to lay files into them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "platform/engine/Application.h"
#include "platform/engine/PackagedContent.h"

class ConfigFolders {
public:
    explicit ConfigFolders(bool isEditor = false) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root = std::filesystem::temp_directory_path() / ("quorv-f1-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "streaming");
        LiveRoots().Add(root);
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        settings.isEditor = isEditor;
        platform::Application::Configure(settings);
        platform::PackagedContent::SetStreamingAssetsRoot(root / "streaming");
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }
    ~ConfigFolders() {
        VoAssetDatabase::UnloadAllAssets();
        // The parsed files of this folder would otherwise stand in for the
        // shipped files of the same names in later tests.
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        platform::PackagedContent::ResetRoots();
        std::error_code error;
        std::filesystem::remove_all(root, error);
        LiveRoots().Remove(root);
    }
    ConfigFolders(const ConfigFolders&) = delete;
    ConfigFolders& operator=(const ConfigFolders&) = delete;

    // relative is below the streaming root ("Config/X.voconfig").
    void Packaged(const std::string& relative, const std::string& text) const {
        Write(root / "streaming" / relative, text);
    }
    // relative is below the persistent folder ("Config/X.voconfig").
    void Persistent(const std::string& relative, const std::string& text) const {
        Write(std::filesystem::path(platform::Application::GetPersistentDataPath()) / relative, text);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;

private:
    // The roots this process made and has not removed yet. A test that ends
    // its process with std::exit (the body of a death test run in a fresh
    // copy of the binary) never runs the destructor: its root goes when the
    // process exits. A forked child leaves its parent's roots alone.
    class Roots {
    public:
        ~Roots() {
            std::lock_guard<std::mutex> lock(_mutex);
            for (const auto& [path, owner] : _roots) {
                std::error_code ignored;
                if (owner == ::getpid()) std::filesystem::remove_all(path, ignored);
            }
        }
        void Add(const std::filesystem::path& path) {
            std::lock_guard<std::mutex> lock(_mutex);
            _roots[path] = ::getpid();
        }
        void Remove(const std::filesystem::path& path) {
            std::lock_guard<std::mutex> lock(_mutex);
            _roots.erase(path);
        }

    private:
        std::mutex _mutex;
        std::map<std::filesystem::path, pid_t> _roots;
    };
    static Roots& LiveRoots() {
        static Roots roots;
        return roots;
    }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
};

// Whether any captured line holds the text.
template <class Capture>
bool LogHas(const Capture& capture, const std::string& text) {
    for (const std::string& line : capture.sink->Texts()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The lookup table of the asset database tests.
inline const char* TestLookupTableText() {
    return R"({
    "LookupTable": {
        "g-game": "Assets/StreamingAssets/Config/Game.voconfig",
        "g-levels-a": "Assets/StreamingAssets/Config/Levels.voconfig",
        "g-levels-wav": "Assets/Audio/Levels.wav",
        "g-levels-b": "Assets/StreamingAssets/Other/Levels.voconfig",
        "g-click": "sounds:Assets/Audio/Click.wav",
        "g-bad": "Foo/Bar.voconfig",
        "g-null": null,
        "g-keyed": "Assets/StreamingAssets/Config/Keyed.voconfig"
    },
    "ConfigSingletons": {"Anything": "goes"},
    "KeyedAssets": {"KeyedConfig": "g-keyed", "Empty": "", "Nothing": null, "Unknown": "g-unknown"}
})";
}

// Config folders with the test lookup table in the app package and empty
// asset database caches before and after the test.
class LookupTableFolders : public ConfigFolders {
public:
    explicit LookupTableFolders(bool isEditor = false) : ConfigFolders(isEditor) {
        Packaged("BuildArtifacts/AssetLookupTable.voconfig", TestLookupTableText());
    }
};
