#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ConfigFileTestSupport.h"
#include "engine/config/VoAppConfig.h"
#include "engine/config/VoAssetDatabaseLookupTable.h"

namespace {

TEST(AppConfigTest, DefaultsWithoutAnyFile) {
    ConfigFolders folders;
    auto config = VoAppConfig::Instance();
    EXPECT_EQ(config->Key(), "AppConfig");
    EXPECT_EQ(config->AppBundlePath().GetPath(), "Config/AppConfig.voconfig");
    EXPECT_EQ(config->GetLongBundleVersion(), "0.0.0 (0)");
    EXPECT_TRUE(config->MainClass->IsUndefined());
    EXPECT_EQ(config->DownloadRequestTimeout->Value(), TimeSpan::FromSeconds(30));
    EXPECT_EQ(config->DownloadReadTimeout->Value(), TimeSpan::FromSeconds(30));
    EXPECT_EQ(config->DownloadGroupNoProgressTimeout->Value(), TimeSpan::FromSeconds(30));
    EXPECT_EQ(config->ServerRequestTimeout->Value(), TimeSpan::FromSeconds(30));
    EXPECT_EQ(config->TimeBetweenConfigFetchAttempts->Value(), TimeSpan::FromSeconds(30));
    EXPECT_EQ(config->TimeBetweenConfigDownloadAttempts->Value(), TimeSpan::FromMinutes(5));
    EXPECT_EQ(config->DownloadRetries->Value(), 3);
    EXPECT_EQ(config->DownloadRetriesBeforeFallback->Value(), 2);
    EXPECT_EQ(config->MaxSimultaneousDownloads->Value(), 3);
    EXPECT_EQ(config->LogStackTraceConfig->Count(), 0);
    EXPECT_EQ(VoAppConfig::Instance(), config);
}

TEST(AppConfigTest, LayersOverrideValueByValue) {
    ConfigFolders folders;
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.4.0", "BuildNumber": 80, "MainClass": "M"})");
    folders.Persistent("Config/AppConfig.voconfig", R"({"BundleVersion": "1.4.2", "BuildNumber": 87})");
    auto config = VoAppConfig::Instance();
    EXPECT_EQ(config->GetLongBundleVersion(), "1.4.2 (87)");
    EXPECT_EQ(config->BundleVersion->Source(), VoValueSource::Downloaded);
    EXPECT_EQ(config->MainClass->Value(), "M");
    EXPECT_EQ(config->MainClass->Source(), VoValueSource::AppBundle);

    // A stack-trace entry is keyed by its level's name.
    auto other = std::make_shared<VoAppConfig>("Other", "Config");
    other->DecodeJson(R"({"LogStackTraceConfig": [{"LogType": "Warning", "StackTraceLogType": 1}]})",
                      VoValueSource::AppBundle);
    ASSERT_EQ(other->LogStackTraceConfig->Count(), 1);
    const auto& entry = *other->LogStackTraceConfig->Item(0);
    EXPECT_EQ(entry.GetItemKey(), "Warning");
    EXPECT_EQ(entry.StackTraceLogType->Value(), VoStackTraceLevel::ScriptOnly);
}

// The shipped app package: the application config and the lookup table
// that places it, in the saved file format.
class ShippedContentTest : public ::testing::Test {
protected:
    ShippedContentTest() { platform::PackagedContent::ResetRoots(); }

    ConfigFolders folders;  // persistent folder of the test; its packaged root is dropped above
};

TEST_F(ShippedContentTest, AppConfigLoadsCleanAndIsFoundByGuid) {
    auto config = VoAppConfig::Instance();
    EXPECT_EQ(config->DecodeException(), nullptr);
    EXPECT_EQ(config->MainClass->Value(), "VoMinimalMain");
    EXPECT_EQ(config->BundleVersion->Source(), VoValueSource::AppBundle);
    EXPECT_GT(config->BuildNumber->Value(), 0);
    EXPECT_EQ(config->LogStackTraceConfig->Count(), 4);
    EXPECT_TRUE(config->HasGuidFilePath());

    const auto guid = VoAssetDatabase::FileNameToGuid("AppConfig");
    ASSERT_TRUE(guid.has_value());
    EXPECT_TRUE(VoAssetDatabase::IsValidConfigFileKey("AppConfig"));
    EXPECT_EQ(VoAssetDatabaseLookupTable::Instance()->DecodeException(), nullptr);
}

TEST_F(ShippedContentTest, FilesAreWrittenAsTheSaverWritesThem) {
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    auto config = VoAppConfig::Instance();
    auto table = VoAssetDatabaseLookupTable::Instance();
    const auto resaved = [&](VoJsonFile& file, const std::string& name) {
        const VoEngineFilePath path = VoClientConfigFile::CreateDownloadedFilePath(name);
        file.Save(path, VoValueSource::AppBundle, false, false);
        return ConfigFolders::Read(path.GetPath());
    };
    EXPECT_EQ(resaved(*config, "AppConfigCopy"), ConfigFolders::Read(root / "Config" / "AppConfig.voconfig"));
    EXPECT_EQ(resaved(*table, "TableCopy"), ConfigFolders::Read(root / "BuildArtifacts" / "AssetLookupTable.voconfig"));
}

}  // namespace
