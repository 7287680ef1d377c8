/*
 * Checks how VoFileUtils picks a source from a path's folder type, for asset bundles and for
 * stored objects. A bundle opens from StreamingAssets or PersistentDataPath, at once or through a
 * request, while a Resources path is refused with an exception. A stored object loads from
 * Resources; from PersistentDataPath it gives null and an assertion, which the tests look for
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/files/VoFileUtils.h"
#include "tests/engine_assets/BundleTestSupport.h"

namespace {

using namespace bundle_test;

class FileUtilsBundleTest : public BundleFixture {};

TEST_F(FileUtilsBundleTest, OpensFromThePackageOrTheFileSystemAndRefusesResources) {
    InApp("Pack.uab", Contents("Pack"));
    Downloaded("Disk.uab", Contents("Disk"));
    const VoEngineFilePath packaged(VoEngineFolderTypes::StreamingAssets, "BuildArtifacts/AssetBundles/Android", "Pack",
                                    ".uab");
    const VoEngineFilePath onDisk(VoEngineFolderTypes::PersistentDataPath, "AssetBundles", "Disk", ".uab");
    auto pack = VoFileUtils::LoadAssetBundle(packaged);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetBundleName(), "Pack");
    auto request = VoFileUtils::LoadAssetBundleAsync(onDisk);
    // The request's bundle is read after one frame has been run; the synchronous load above needs
    // none.
    Frame(1);
    ASSERT_NE(request->GetAssetBundle(), nullptr);
    EXPECT_EQ(request->GetAssetBundle()->GetBundleName(), "Disk");

    // This path fails for its folder type, although a bundle named Pack was added above. The next
    // one has an accepted folder type but names no existing bundle, so the rows below reach the
    // exception by two different causes.
    const VoEngineFilePath resources(VoEngineFolderTypes::Resources, "Bundles", "Pack", ".uab");
    const VoEngineFilePath notPackaged(VoEngineFolderTypes::StreamingAssets, "BuildArtifacts", "None", ".uab");
    struct Case {
        VoEngineFilePath path;
        bool async;
        std::string message;
    };
    for (const Case& c :
         {Case{resources, false, "Could not load Asset Bundle at path: [Resources]/Bundles/Pack.uab"},
          Case{resources, true, "Could not start async load of Asset Bundle at path: [Resources]/Bundles/Pack.uab"},
          Case{notPackaged, false, "Could not load Asset Bundle at path: BuildArtifacts/None.uab"},
          Case{notPackaged, true, "Could not start async load of Asset Bundle at path: BuildArtifacts/None.uab"}}) {
        try {
            if (c.async)
                (void)VoFileUtils::LoadAssetBundleAsync(c.path);
            else
                (void)VoFileUtils::LoadAssetBundle(c.path);
            // FAIL returns from the test body, so a call that does not throw ends the loop at its
            // case.
            FAIL() << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A file the engine cannot open is no error here: the bundle object asserts.
    EXPECT_EQ(VoFileUtils::LoadAssetBundle(onDisk.CopyWithFileName("Absent")), nullptr);
}

TEST_F(FileUtilsBundleTest, StoredObjectsLoadOnlyFromResources) {
    const std::filesystem::path root = folders.root / "resources";
    platform::PackagedContent::SetResourcesRoot(root);
    std::filesystem::create_directories(root / "Audio");
    std::ofstream(root / "Audio" / "Main.asset") << "AudioMixer\n";
    // The stored file's text is the name registered here. The factory ignores the string it is
    // handed and makes a new mixer.
    platform::AssetBundle::RegisterAssetType(
        "AudioMixer", [](const std::string&) { return std::make_shared<platform::AudioMixer>(); });
    const VoEngineFilePath mixer(VoEngineFolderTypes::Resources, "Audio", "Main", ".asset");
    EXPECT_NE(VoFileUtils::LoadAssetObject<platform::AudioMixer>(mixer), nullptr);
    EXPECT_EQ(VoFileUtils::LoadAssetObject<platform::AudioMixer>(mixer.CopyWithFileName("None")), nullptr);
    EXPECT_TRUE(Asserted("No object found in Resources at path: [Resources]/Audio/None.asset"));
    const VoEngineFilePath elsewhere(VoEngineFolderTypes::PersistentDataPath, "Audio", "Main", ".asset");
    EXPECT_EQ(VoFileUtils::LoadAssetObject<platform::AudioMixer>(elsewhere), nullptr);
    EXPECT_TRUE(Asserted("Stored objects can only be loaded at run time from Resources"));
    // The checks above are EXPECTs, so a failed one still lets the run reach this reset; an ASSERT
    // would return before it.
    platform::Resources::Reset();
}

}  // namespace
