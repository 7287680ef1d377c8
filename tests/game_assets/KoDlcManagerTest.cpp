// The game's bundle metadata rules and the missing-bundle query.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "game/assets/KoDlcManager.h"
#include "tests/engine_assets/BundleTestSupport.h"

namespace {

using bundle_test::BundleFixture;
using bundle_test::Entry;

// Builds the metadata the way a manifest entry would, from JSON text. A failed initialization
// marks the test as failed and prints the text, but the object is still returned.
std::shared_ptr<KoAssetBundleMetaData> Meta(const std::string& json) {
    auto values = std::make_shared<VoDictionary<VoValue>>();
    values->Decode(boost::json::parse(json), VoValueSource::AppBundle);
    auto meta = std::make_shared<KoAssetBundleMetaData>();
    EXPECT_TRUE(meta->InitializeFromDictionary(*values)) << json;
    return meta;
}

// Zero stands for a condition that is not given, as the cases and the texts below show.
KoDownloadCriteria Criteria(int build, int adventure, int puzzle) {
    KoDownloadCriteria criteria;
    criteria.BuildNumber = build;
    criteria.Adventure = adventure;
    criteria.Puzzle = puzzle;
    return criteria;
}

TEST(KoAssetBundleMetaDataTest, DownloadCriteria) {
    struct Case {
        const char* meta;
        KoDownloadCriteria criteria;
        bool needed;
    };
    // A build of 400 is below MinBuild 500 and needs no download, but build 0 passes, since an
    // unset build is not compared. MaxBuild 0 sets no upper limit: build 10 still passes with it.
    // The row with MaxBuild 600 expects no download for build 600. Adventure 3 is needed from
    // adventure 3 on, not at 2.
    const Case cases[] = {
        {R"({"BundleName": "b"})", Criteria(0, 0, 0), true},
        {R"({"BundleName": "b", "MinBuild": 0, "MaxBuild": 0, "Adventure": 3})", Criteria(10, 2, 0), false},
        {R"({"BundleName": "b", "MinBuild": 0, "MaxBuild": 0, "Adventure": 3})", Criteria(10, 3, 0), true},
        {R"({"BundleName": "b", "MinBuild": 500, "MaxBuild": 0})", Criteria(400, 0, 0), false},
        {R"({"BundleName": "b", "MinBuild": 500, "MaxBuild": 0})", Criteria(0, 0, 0), true},
        {R"({"BundleName": "b", "MinBuild": 0, "MaxBuild": 600, "Adventure": 0, "Puzzle": 0})", Criteria(600, 0, 0),
         false},
        {R"({"BundleName": "b", "MinBuild": 0, "MaxBuild": 0, "Puzzle": 12})", Criteria(1, 9, 12), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.meta) + c.criteria.ToString());
        EXPECT_EQ(Meta(c.meta)->DoesMeetCriteria(c.criteria), c.needed);
    }
    EXPECT_EQ(KoDownloadCriteria().ToString(), "No criteria");
    // Conditions left at zero are not written, and the text keeps its leading blank.
    EXPECT_EQ(Criteria(0, 2, 0).ToString(), " Adventure: 2");
}

TEST(KoAssetBundleMetaDataTest, TextNamesTheHints) {
    // Hints is a set of flags: 3 is 1 + 2 and so gives two names. A limit of zero is left out of
    // the text.
    EXPECT_EQ(Meta(R"({"BundleName": "b", "Hints": 3, "MinBuild": 0, "MaxBuild": 0, "Adventure": 4})")->ToString(),
              "Bundle: bHints: KeepMounted, PreloadAllAssets MinAdventure: 4");
    // Without the key, MaxBuild falls back to the largest int, and unlike an explicit 0 it is
    // printed.
    EXPECT_EQ(Meta(R"({"BundleName": "b"})")->ToString(), "Bundle: b MaxBuild: 2147483647");
}

class KoDlcManagerTest : public BundleFixture {};

TEST_F(KoDlcManagerTest, MissingBundlesForCriteria) {
    // Four bundles, one for each path: one shipped with the app that depends on "dep", the
    // dependency itself, one that waits for adventure 3, and one whose metadata cannot be read.
    Manifest(
        Entry("inapp", R"("IncludedInApp": true, "Dependencies": ["dep"], "MetaData": {"BundleName": "inapp"})") + "," +
        Entry(
            "dep",
            R"("FileSize": 10, "CompressedFileSize": 4, "MetaData": {"BundleName": "dep", "MinBuild": 0, "MaxBuild": 0})") +
        "," +
        Entry("later",
              R"("FileSize": 20, "MetaData": {"BundleName": "later", "MinBuild": 0, "MaxBuild": 0, "Adventure": 3})") +
        "," + Entry("broken", R"("MetaData": {"MinBuild": "not a number"})"));
    InApp(Info("inapp")->FileName(), bundle_test::Contents("inapp"));
    KoDlcManager dlc;
    auto missing = dlc.GetMissingBundlesForDownloadCriteria(Criteria(5, 1, 0));
    ASSERT_NE(missing, nullptr);
    ASSERT_EQ(missing->Count(), 1) << missing->ToString();
    EXPECT_EQ(missing->Get(0)->IdText(), "dep");
    // The unreadable entry is logged and left out of the result; it does not make the whole query
    // fail.
    EXPECT_EQ(LogCount("Meta data invalid for bundle: " + Info("broken")->FileName()), 1);
    EXPECT_EQ(dlc.ExternalBundleTotalCount(), 3);
    // The full size of "dep" counts, 10 and not the compressed 4. The entry "broken" gives no size
    // and enters the sum as -1, so the total is 29.
    EXPECT_EQ(dlc.ExternalBundleTotalSize(), 10 + 20 - 1);

    missing = dlc.GetMissingBundlesForDownloadCriteria(Criteria(5, 3, 0));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Count(), 2);

    Downloaded(Info("dep")->FileName(), bundle_test::Contents("dep"));
    Downloaded(Info("later")->FileName(), bundle_test::Contents("later"));
    // With nothing missing the answer is null and not an empty list, so callers have to test the
    // pointer before they count.
    EXPECT_EQ(dlc.GetMissingBundlesForDownloadCriteria(Criteria(5, 3, 0)), nullptr);
}

}  // namespace
