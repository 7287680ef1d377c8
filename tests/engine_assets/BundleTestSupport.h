#pragma once
// Fixture of the bundle tests: fresh config folders with a manifest in the
// app package, bundle files laid into the package, the staging and the
// downloaded folder, a fresh bundle manager, and the frame fixture's log,
// assertions and loop helpers.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/VoAssetBundleManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AudioMixer.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/engine_core/FrameTestSupport.h"

namespace bundle_test {

// A manifest entry's JSON: the Id and any further members ("Hash": "h", ...).
inline std::string Entry(const std::string& id, const std::string& members = "") {
    return "\"" + id + "\": {\"Id\": \"" + id + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

// A bundle holding one text asset "Assets/<name>.txt" and a shader-variant collection.
inline platform::BundleFileContents Contents(const std::string& name, const std::string& text = "in-app",
                                             std::vector<std::string> scenes = {}) {
    return {name,
            {},
            std::move(scenes),
            {{"Assets/" + name + ".txt", "TextAsset", text},
             {"Assets/" + name + ".shadervariants", "ShaderVariantCollection", ""}}};
}

class BundleFixture : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        platform::AssetBundle::Reset();
        VoAssetBundleManager::Instance().ResetForTests();
    }
    void TearDown() override {
        VoAssetBundleManager::Instance().ResetForTests();
        platform::AssetBundle::Reset();
        FrameFixture::TearDown();
    }

    static VoAssetBundleManager& Manager() { return VoAssetBundleManager::Instance(); }

    // entries: comma-separated Entry texts.
    void Manifest(const std::string& entries) const {
        folders.Packaged("BuildArtifacts/AssetBundleManifest.voconfig",
                         R"({"Build": 7, "Platform": "Android", "AllBundles": {)" + entries + "}}");
    }
    void InApp(const std::string& fileName, const platform::BundleFileContents& contents) const {
        platform::BundleFile::Write(
            (folders.root / "streaming/BuildArtifacts/AssetBundles/Android" / fileName).string(), contents);
    }
    static std::string DownloadedFile(const std::string& fileName) {
        return (std::filesystem::path(platform::Application::GetPersistentDataPath()) / "AssetBundles" / fileName)
            .string();
    }
    static void Downloaded(const std::string& fileName, const platform::BundleFileContents& contents) {
        platform::BundleFile::Write(DownloadedFile(fileName), contents);
    }
    static void Staged(const std::string& fileName, const platform::BundleFileContents& contents) {
        platform::BundleFile::Write(
            (std::filesystem::path(platform::Application::GetTemporaryCachePath()) / "AssetBundles" / fileName)
                .string(),
            contents);
    }

    static std::shared_ptr<VoAssetBundleInfo> Info(const std::string& id) { return Manager().GetBundleWithTag(id); }
    static VoAssetBundle& Bundle(const std::string& id) {
        return static_cast<VoAssetBundle&>(*Manager().GetBundle(Info(id)));
    }
    static std::string Text(const std::string& id) {
        auto asset = Bundle(id).LoadAsset<platform::TextAsset>("Assets/" + id + ".txt");
        return asset ? asset->GetText() : "<none>";
    }
    bool Asserted(const std::string& text) const {
        for (const auto& message : assertions)
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    ConfigFolders folders;
};

}  // namespace bundle_test
