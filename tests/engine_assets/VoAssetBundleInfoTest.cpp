/*
 * Checks how manifest entries are read, named, found and listed. Fixture tests write manifest JSON
 * through the shared helpers and read it back through the client config or the manager, so the
 * text has to be in place before the first lookup. The plain tests need no manifest: they call the
 * static name functions or build entries with the constructor. The file name ties the groups
 * together, as it is derived from Id and hash and the path functions take it apart again.
 */
#include "engine/assets/VoAssetBundleInfo.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/VoAssetBundlesClientConfig.h"
#include "tests/engine_assets/BundleTestSupport.h"

namespace {

using namespace bundle_test;
// 32 characters long. With the underscore in front that makes the 33 characters PathToBundleId
// cuts off.
const std::string kHash = "0123456789abcdef0123456789abcdef";

class ManifestTest : public BundleFixture {};

TEST_F(ManifestTest, LoadsThroughTheConfigLayers) {
    // The CRC 3000000000 is above 2147483647, the largest signed 32-bit value, so it survives only
    // if it is handled as unsigned. Hints 5 is binary 101 and must come out as exactly two flags.
    Manifest(Entry("Map01", R"("Hash": ")" + kHash + R"(", "_crc": 3000000000, "FileSize": 100,
        "IncludedInApp": true, "Hints": 5, "ScenePath": "Assets/Scenes/Map01.scene",
        "Dependencies": ["Common"], "MetaData": {"Adventure": 2})") +
             ", " + Entry("Common"));
    auto config = VoAssetBundlesClientConfig::LoadFromFile(VoValidationMode::ThrowErrors, false);
    // Build and platform are not in the text above; the Manifest helper adds them around the
    // entries.
    EXPECT_EQ(config->Build->Value(), 7);
    EXPECT_EQ(config->Platform->Value(), "Android");
    ASSERT_EQ(config->AllBundles->Count(), 2);

    auto map = config->GetBundleWithTag("Map01");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->Id->IsFromSource(VoValueSource::AppBundle));
    EXPECT_EQ(map->FileName(), "Map01_" + kHash + ".uab");
    EXPECT_EQ(map->Crc(), 3000000000u);
    EXPECT_EQ(map->HintFlags(), VoAssetBundleHints::KeepMounted | VoAssetBundleHints::RetainPreloadedAssets);
    EXPECT_EQ(map->BundleDependencies(), std::vector<std::string>{"Common"});
    EXPECT_TRUE(map->IsStreamingSceneBundle());
    EXPECT_EQ(map->MetaData->GetInt("Adventure", 0), 2);
    EXPECT_EQ(map->ToString(), "Map01 (" + kHash + ") [in-app] Size: 100 Dep: 1");

    auto common = config->GetBundleWithTag("Common");
    // An entry with nothing but an Id shows the defaults: no flags, size -1 for unknown, not in
    // the app, and a file name without a hash.
    EXPECT_EQ(common->HintFlags(), VoAssetBundleHints::None);  // no "Hints": no flags
    EXPECT_EQ(common->FileSize->Value(), -1);
    EXPECT_FALSE(common->IncludedInApp->Value());
    EXPECT_EQ(common->FileName(), "Common.uab");
    // The dependency part is left out when there are none, but the space before it stays, so the
    // trailing blank belongs to the expected text.
    EXPECT_EQ(common->ToString(), "Common () [external] Size: -1 ");
}

TEST_F(ManifestTest, AnOptionalFileThatIsMissingGivesAnEmptyManifest) {
    // No manifest was written in this test. Even in the mode that throws errors, the absent file
    // counts as zero bundles.
    EXPECT_EQ(VoAssetBundlesClientConfig::LoadFromFile(VoValidationMode::ThrowErrors, false)->AllBundles->Count(), 0);
    EXPECT_FALSE(Manager().HasBundleWithTag("A"));
}

struct NameCase {
    const char* name;
    std::string id;
    std::string hashMember;  // JSON member for the hash, or nothing
    std::string fileName;
    bool appendsHash;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNameTest : public BundleFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, JoinsIdAndHash) {
    const NameCase& c = GetParam();
    Manifest(Entry(c.id, c.hashMember));
    auto entry = Info(c.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->FileName(), c.fileName);
    // The two names are compared with each other too, so that they cannot drift apart in how they
    // treat the hash.
    EXPECT_EQ(entry->FileNameWithoutExtension() + ".uab", c.fileName);
    EXPECT_EQ(entry->IsAppendHashToFilename(), c.appendsHash);
}

// Platform names are used whole, even when a hash is given. This holds for WebGL as well, although
// the manifest's platform is Android, and the comparison is case-sensitive: "android" is an
// ordinary Id and becomes android_H.uab.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameTest,
    ::testing::Values(NameCase{"Hashed", "Map01", "\"Hash\": \"H\"", "Map01_H.uab", true},
                      NameCase{"EmptyHash", "Map01", "\"Hash\": \"\"", "Map01.uab", false},
                      NameCase{"NoHash", "Map01", "", "Map01.uab", false},
                      NameCase{"PlatformManifest", "Android", "\"Hash\": \"H\"", "Android.uab", false},
                      NameCase{"OtherPlatformId", "WebGL", "\"Hash\": \"H\"", "WebGL.uab", false},
                      NameCase{"PlatformIdCaseDiffers", "android", "\"Hash\": \"H\"", "android_H.uab", true}),
    [](const auto& info) { return std::string(info.param.name); });

// BareBundleId cuts at the first underscore followed by the hash and drops the rest: "A_HxH" with
// hash "H" gives "A", not "A_HxH". An empty hash, or one that does not occur in that form, leaves
// the Id whole.
TEST(BundleIdTest, BareBundleIdAndPathToBundleId) {
    struct {
        std::string id, hash, bare;
    } bare[] = {
        {"Map01_H", "H", "Map01"},
        {"Map01", "", "Map01"},
        {"Map01", "H", "Map01"},
        {"H_Map01", "H", "H_Map01"},
        {"Map01_" + kHash, kHash, "Map01"},
        {"A_HxH", "H", "A"},  // the first occurrence counts
    };
    for (const auto& c : bare) EXPECT_EQ(VoAssetBundleInfo::BareBundleId(c.id, c.hash), c.bare) << c.id;

    struct {
        std::string path, id;
    } paths[] = {
        {"/data/AssetBundles/Map01_" + kHash + ".uab", "Map01"},
        {"AssetBundles/Short.uab", "Short"},
        {"x/" + std::string(33, 'a') + ".uab", std::string(33, 'a')},  // not longer than 33: whole
        {"x/B" + std::string(33, 'a') + ".uab", "B"},
        {"NoExtension", "NoExtension"},
    };
    // After folder and extension are removed, a name longer than 33 characters loses its last 33:
    // Map01 plus underscore and hash has 38, which leaves 5. The cut goes by length alone, so "B"
    // followed by 33 letters becomes "B" without an underscore being present.
    for (const auto& c : paths) EXPECT_EQ(VoAssetBundleInfo::PathToBundleId(c.path), c.id) << c.path;
}

// Lookups by key, by Id and by scene over one manifest; keys in this order.
class LookupTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // The key "alias" has the Id "Shared" and stands before the key "Shared". Lookups by key
        // and by Id therefore give different objects for the same text.
        Manifest(Entry("Map01", R"("Hash": "H", "ScenePath": "Assets/Scenes/Map.scene")") + ", " +
                 R"("alias": {"Id": "Shared"})" + ", " + Entry("Plain") + ", " + Entry("Shared"));
    }
};

TEST_F(LookupTest, FindsByKeyIdAndScene) {
    VoAssetBundlesClientConfig& config = Manager().Config();
    struct Case {
        const char* lookup;
        std::optional<std::string> argument;
        const char* foundKey;  // null: nothing found
    };
    const Case cases[] = {
        {"tag", "Map01", "Map01"},
        {"tag", "Map01_H", nullptr},
        {"tag", "alias", "alias"},
        {"tag", std::nullopt, nullptr},
        {"file", "Map01", "Map01"},
        {"file", "Map01_H.uab", nullptr},  // the Id, not the file name
        {"file", "Shared", "alias"},       // first in key order
        {"scene", "Assets/Scenes/Map.scene", "Map01"},
        {"scene", "assets/scenes/map.scene", nullptr},
        {"scene", "", "alias"},  // first entry without a scene
        {"scene", std::nullopt, "alias"},
    };
    // Each lookup exists in three forms that must agree: one that returns null quietly, one that
    // returns a bool, and one that also raises an assertion on a miss.
    for (const Case& c : cases) {
        std::shared_ptr<VoAssetBundleInfo> internal, asserted;
        bool has = false;
        const std::string lookup = c.lookup;
        if (lookup == "tag") {
            internal = config.GetBundleWithTagInternal(c.argument);
            has = config.HasBundleWithTag(c.argument);
            asserted = config.GetBundleWithTag(c.argument);
        } else if (lookup == "file") {
            internal = config.GetBundleWithFileNameInternal(c.argument);
            has = config.HasBundleWithFileName(c.argument);
            asserted = config.GetBundleWithFileName(c.argument);
        } else {
            internal = config.GetBundleWithSceneInternal(c.argument);
            has = config.HasBundleWithScene(c.argument);
            asserted = config.GetBundleWithScene(c.argument);
        }
        // Writes a null argument as [null], to keep it apart from the empty string in failure
        // messages.
        const std::string label = lookup + " " + c.argument.value_or("[null]");
        EXPECT_EQ(has, c.foundKey != nullptr) << label;
        EXPECT_EQ(internal, asserted) << label;
        if (c.foundKey) {
            // Compares object identity through the key. Comparing Ids would not do, since "alias"
            // and "Shared" have the same one.
            EXPECT_EQ(internal,
                      std::dynamic_pointer_cast<VoAssetBundleInfo>(config.AllBundles->FindSharedChild(c.foundKey)))
                << label;
        } else {
            EXPECT_EQ(internal, nullptr) << label;
        }
    }
    EXPECT_TRUE(Asserted("Could not find asset bundle info for id: Map01_H"));
    EXPECT_TRUE(Asserted("Could not find AssetBundleInfo for file name: Map01_H.uab"));
    EXPECT_TRUE(Asserted("Could not find streaming scene asset bundle for scene: assets/scenes/map.scene"));
}

TEST_F(LookupTest, ListAddsEachObjectOnceAndSumsTheSizesAsGiven) {
    // Replaces the manifest from SetUp before this test has looked anything up.
    Manifest(Entry("A", R"("FileSize": 100, "CompressedFileSize": 40)") + ", " + Entry("B") + ", " +
             R"("B2": {"Id": "B", "FileSize": 5})");
    VoAssetBundleInfoList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.ToString(), "");
    list.Add(Info("A"));
    list.Add(Info("B"));
    list.Add(Info("A"));
    EXPECT_EQ(list.Count(), 2);
    // 100 + (-1) = 99, and 40 + (-1) = 39 for the compressed size. Adding "B2" with size 5 gives
    // 104. A total is thus too low by one for each entry of unknown size.
    EXPECT_EQ(list.Size(), 99);  // the unknown size (-1) is summed as it is
    EXPECT_EQ(list.CompressedSize(), 39);
    list.Add(Info("B2"));  // another object with the same Id
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Size(), 104);
    EXPECT_EQ(list.ToString(), "A.uab, B.uab, B.uab");
    EXPECT_EQ(list.Get(2), Info("B2"));
    EXPECT_THROW(list.Get(3), std::out_of_range);
    EXPECT_THROW(list.Get(-1), std::out_of_range);

    list.Log();
    EXPECT_EQ(LogCount("Initiating download of file group:"), 1);
    // B and B2 are separate objects with the same Id and no hash, so both are logged under the
    // name B.uab.
    EXPECT_EQ(LogCount("  B.uab"), 2);
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
}

TEST(BundleInfoBuilderTest, FillsEveryFieldAndMarksItFromTheAppBundle) {
    auto meta = std::make_shared<VoDictionary<VoValue>>();
    meta->Decode(boost::json::parse(R"({"Puzzle": 12})"), VoValueSource::UnsavedChanges);
    const std::vector<std::string> deps = {"Common", "Music"};
    // The Id arrives with the hash already attached. It is stored as "Map01", and the file name
    // adds the hash back once, not twice.
    VoAssetBundleInfo entry("Map01_H", "H", "Assets/Scenes/Map.scene", meta.get(), &deps, true, true,
                            VoAssetBundleHints::PreloadAllAssets, 2048, 0xFFFFFFFFu, "md5");
    EXPECT_EQ(entry.IdText(), "Map01");
    EXPECT_EQ(entry.FileName(), "Map01_H.uab");
    EXPECT_EQ(entry.BundleDependencies(), deps);
    EXPECT_EQ(entry.Crc(), 0xFFFFFFFFu);
    // The constructor takes no compressed size, so the field keeps its default of -1.
    EXPECT_EQ(entry.CompressedFileSize->Value(), -1);
    EXPECT_EQ(entry.MetaData->GetInt("Puzzle", 0), 12);
    EXPECT_NE(entry.MetaData->FindChild("Puzzle"), meta->FindChild("Puzzle"));  // a copy
    EXPECT_TRUE(entry.Id->IsFromSource(VoValueSource::AppBundle));
    EXPECT_TRUE(entry.Dependencies->IsFromSource(VoValueSource::AppBundle));
    EXPECT_TRUE(entry.AllowDynamicLoadingOfAssets->Value());

    VoAssetBundleInfo bare("Solo", "", std::nullopt, nullptr, nullptr, false, false, VoAssetBundleHints::None, 1, 0,
                           std::nullopt);
    EXPECT_EQ(bare.Dependencies->Count(), 0);
    // A null dependency list becomes an empty list that counts as defined, so readers can tell it
    // from a member that was not set.
    EXPECT_FALSE(bare.Dependencies->IsUndefined());
    EXPECT_EQ(bare.FileName(), "Solo.uab");
}

TEST(BundleInfoBuilderTest, DerivedNamesAreKeptFromFirstUse) {
    VoAssetBundleInfo entry("Map01", "H", std::nullopt, nullptr, nullptr, false, false, VoAssetBundleHints::None, 1, 0,
                            std::nullopt);
    EXPECT_EQ(entry.FileName(), "Map01_H.uab");
    // FileName() was called before this change, and its result is kept. The Id therefore has to be
    // final before the first call, or the entry goes on reporting the old name.
    entry.Id->SetValueInternal(std::string("Other"), VoValueSource::AppBundle);
    EXPECT_EQ(entry.FileName(), "Map01_H.uab");
}

}  // namespace
