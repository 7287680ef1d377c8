#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using Guids = std::vector<std::string>;

class TestShopConfig : public VoClientConfigFile {
public:
    VO_FIELD(VoReadonlyInt, Price, 0);
    VO_FIELD(VoReadOnlyString, Name);
    TestShopConfig(const std::string& name, const std::string& folders) : VoClientConfigFile(name, folders) {}
};

// Two config files with GUIDs, and three A/B test files in the download
// folder: seg-a changes both files, seg-b the shop again (and has a variant
// without data), the third repeats seg-a.
class EnabledABTestsTest : public ::testing::Test {
protected:
    EnabledABTestsTest() {
        VoDynamicClassFactory::Register();
        VoEnabledABTests::ConnectToConfigLoader();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-shop": "Assets/StreamingAssets/Config/Shop.voconfig",
            "g-bank": "Assets/StreamingAssets/Config/Bank.voconfig"}})");
        folders.Packaged("Config/Shop.voconfig", R"({"Price": 5, "Name": "base"})");
        folders.Packaged("Config/Bank.voconfig", R"({"Price": 1})");
        folders.Persistent("Config/t-one.voconfig", R"({"SegmentId": "seg-a", "Variants": [
            {"VariantGuid": "v-a1", "MapsToGuid": "g-shop", "VariantData": {"Price": 7}},
            {"VariantGuid": "v-a2", "MapsToGuid": "g-bank", "VariantData": {"Price": 2}}]})");
        folders.Persistent("Config/t-two.voconfig", R"({"SegmentId": "seg-b", "Variants": [
            {"VariantGuid": "v-b1", "MapsToGuid": "g-shop", "VariantData": {"Price": 8, "Name": "b"}},
            {"VariantGuid": "v-a1", "MapsToGuid": "g-shop"},
            {"VariantGuid": "v-nodata", "MapsToGuid": "g-shop"}]})");
        folders.Persistent("Config/t-dup.voconfig", R"({"SegmentId": "seg-a", "Variants": [
            {"VariantGuid": "v-dup", "MapsToGuid": "g-bank", "VariantData": {"Price": 99}}]})");
    }

    void Enable(const std::string& tests) const {
        folders.Packaged("BuildArtifacts/EnabledABTests.voconfig", R"({"Tests": )" + tests + "}");
    }
    static fs::path Downloaded(const std::string& name) {
        return fs::path(platform::Application::GetPersistentDataPath()) / "Config" / (name + ".voconfig");
    }
    static bool Holds(const fs::path& path, const std::string& text) {
        return fs::exists(path) && ConfigFolders::Read(path).find(text) != std::string::npos;
    }
    static std::shared_ptr<TestShopConfig> Load(const std::string& name) {
        auto file = std::make_shared<TestShopConfig>(name, "Config");
        file->LoadRaw(false);
        return file;
    }

    ConfigFolders folders;
};

TEST_F(EnabledABTestsTest, NoEnabledTestsMapNothing) {
    std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();
    EXPECT_EQ(tests->SegmentIdsAsCsv(), "");
    EXPECT_EQ(tests->SegmentCount(), 0);
    EXPECT_EQ(tests->VariantForGuid("g-shop"), std::nullopt);
    EXPECT_EQ(tests->VariantForGuid(""), std::nullopt);

    auto shop = Load("Shop");
    EXPECT_EQ(shop->Price->Value(), 5);
    EXPECT_TRUE(shop->Price->IsFromSource(VoValueSource::AppBundle));
}

TEST_F(EnabledABTestsTest, VariantsAreWrittenMappedAndAppliedLastInFirstSeenOrder) {
    Enable(R"(["t-one", "t-two", "t-dup"])");
    LogCapture log;
    std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();

    EXPECT_EQ(tests->SegmentIdsAsCsv(), "seg-a,seg-b");
    EXPECT_EQ(tests->SegmentCount(), 2);
    // The repeated segment is logged once and its variants are not mapped.
    int repeated = 0;
    for (const std::string& line : log.sink->Texts()) {
        repeated += line.find("A/B segment is repeated: seg-a") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(repeated, 1);
    EXPECT_EQ(tests->VariantForGuid("g-shop"), (Guids{"v-a1", "v-b1", "v-nodata"}));
    EXPECT_EQ(tests->VariantForGuid("g-bank"), (Guids{"v-a2"}));
    EXPECT_EQ(tests->VariantForGuid("g-other"), std::nullopt);

    // Each variant with data is a downloaded config file of its own GUID.
    EXPECT_TRUE(fs::exists(Downloaded("v-a1")));
    EXPECT_TRUE(fs::exists(Downloaded("v-b1")));
    EXPECT_FALSE(fs::exists(Downloaded("v-nodata")));
    // The loaded tests are not kept in the asset cache.
    EXPECT_FALSE(VoAssetDatabase::GetAsset("t-one"));

    // Variants come after every other layer, the local test file included.
    folders.Persistent("ConfigTest/Shop.voconfig", R"({"Price": 3, "Name": "local"})");
    auto shop = Load("Shop");
    EXPECT_EQ(shop->DecodeException(), nullptr);
    EXPECT_EQ(shop->Price->Value(), 8);  // v-a1, then v-b1
    EXPECT_EQ(shop->Name->Value(), "b");
    EXPECT_TRUE(shop->Price->IsFromSource(VoValueSource::Downloaded));
    EXPECT_EQ(Load("Bank")->Price->Value(), 2);
}

TEST_F(EnabledABTestsTest, LaterLayerKeepsEarlierVariantsUntilReload) {
    Enable(R"(["t-one"])");
    // The server's keyed form: t-one leaves the set, t-two joins it.
    folders.Persistent("Config/EnabledABTests.voconfig", R"({"Tests": {"t-one": null, "t-two": "t-two"}})");
    std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();
    EXPECT_EQ(tests->SegmentIdsAsCsv(), "seg-b");
    ASSERT_EQ(tests->Tests->Count(), 1);
    EXPECT_EQ(tests->VariantForGuid("g-bank"), (Guids{"v-a2"}));
    EXPECT_EQ(tests->VariantForGuid("g-shop"), (Guids{"v-a1", "v-b1", "v-nodata"}));

    fs::remove(Downloaded("EnabledABTests"));
    VoEnabledABTests::Reload();
    std::shared_ptr<VoEnabledABTests> reloaded = VoEnabledABTests::Instance();
    EXPECT_NE(reloaded, tests);
    EXPECT_EQ(reloaded->SegmentIdsAsCsv(), "seg-a");
    EXPECT_EQ(reloaded->VariantForGuid("g-shop"), (Guids{"v-a1"}));
}

TEST_F(EnabledABTestsTest, ServerSendsTestsWithTheirContentUnderTheirGuids) {
    Enable(R"(["t-one"])");
    // The server's keyed form carrying each test file whole; t-one stays.
    folders.Persistent("Config/EnabledABTests.voconfig", R"({"Tests": {
        "t-new": {"SegmentId": "seg-n", "Variants": [
            {"VariantGuid": "v-n1", "MapsToGuid": "g-shop", "VariantData": {"Price": 42}}]},
        "t-one": "t-one"}})");
    std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();

    EXPECT_EQ(tests->Tests->DecodeException(), nullptr);
    ASSERT_EQ(tests->Tests->Count(), 2);
    const auto* added = tests->Tests->Item(1);
    EXPECT_EQ(added->Guid(), "t-new");
    EXPECT_EQ(added->DecodeException(), nullptr);
    EXPECT_TRUE(Holds(Downloaded("t-new"), "seg-n"));
    EXPECT_EQ(tests->SegmentIdsAsCsv(), "seg-a,seg-n");
    EXPECT_EQ(tests->VariantForGuid("g-shop"), (Guids{"v-a1", "v-n1"}));
    EXPECT_EQ(Load("Shop")->Price->Value(), 42);

    // A key that is no plain file name writes nothing and fails the set's decode.
    fs::remove(Downloaded("t-new"));
    folders.Persistent("Config/EnabledABTests.voconfig", R"({"Tests": {
        "../t-evil": {"SegmentId": "seg-e", "Variants": []}}})");
    VoEnabledABTests::Reload();
    tests = VoEnabledABTests::Instance();
    ASSERT_NE(tests->Tests->DecodeException(), nullptr);
    EXPECT_NE(tests->Tests->DecodeException()->message.find("Invalid config file guid='../t-evil'"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(platform::Application::GetPersistentDataPath()) / "t-evil.voconfig"));
    EXPECT_EQ(tests->SegmentIdsAsCsv(), "seg-a");
}

TEST_F(EnabledABTestsTest, GuidsThatAreNoPlainFileNamesNameNoFile) {
    folders.Persistent("Config/t-bad.voconfig", R"({"SegmentId": "seg-x", "Variants": [
        {"VariantGuid": "../escaped", "MapsToGuid": "g-shop", "VariantData": {"Price": 66}}]})");
    Enable(R"(["t-bad", "../t-one", "t-missing"])");
    LogCapture log;
    std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();
    // The bad test GUID and the missing file are skipped.
    EXPECT_EQ(tests->SegmentIdsAsCsv(), "seg-x");
    EXPECT_TRUE(LogHas(log, "Invalid A/B test guid='../t-one'"));
    EXPECT_FALSE(fs::exists(fs::path(platform::Application::GetPersistentDataPath()) / "escaped.voconfig"));

    auto shop = Load("Shop");
    EXPECT_EQ(shop->Price->Value(), 5);
}

TEST(ABTestTest, SummariesAndKeys) {
    VoABVariant variant("v-1", "g-shop");
    EXPECT_EQ(variant.GetItemKey(), "v-1");
    EXPECT_EQ(variant.GetSummaryString(), "v-1 -> g-shop");

    VoABTest test;
    EXPECT_EQ(test.AppBundlePath().FileName(), "ABTest");
    EXPECT_EQ(test.AppBundlePath().RelativeFolders(), VoABTest::TestsConfigBaseFolder);
    EXPECT_EQ(test.GetSummaryString(), " : Variants=0");
    test.Decode(*VoJson::Parse(R"({"SegmentId": "seg", "Variants": [{"VariantGuid": "v", "MapsToGuid": "g"}]})").Value,
                VoValueSource::AppBundle);
    EXPECT_EQ(test.GetItemKey(), "seg");
    EXPECT_EQ(test.GetSummaryString(), "seg : Variants=1");

    // Created by registered type: a test file by its path, the enabled tests by their own name.
    auto byType = VoConfigFile::CreateInstanceFromType(
        VoTypeOf<VoABTest>(),
        VoEngineFilePath(VoEngineFolderTypes::StreamingAssets, "Not/A/FolderPath", "t-1", ".voconfig"));
    ASSERT_NE(std::dynamic_pointer_cast<VoABTest>(byType), nullptr);
    EXPECT_EQ(byType->Key(), "t-1");
    auto enabled = VoConfigFile::CreateInstanceFromType(VoTypeOf<VoEnabledABTests>(), std::optional<std::string>());
    ASSERT_NE(std::dynamic_pointer_cast<VoEnabledABTests>(enabled), nullptr);
    EXPECT_EQ(enabled->Key(), "EnabledABTests");
}

}  // namespace
