/*
 * Checks the application config as data: its defaults, how layers of JSON override it, and how its
 * references lead through a lookup table to other files. Most tests write small files into
 * temporary folders and then either ask for the shared instance or decode JSON straight into a
 * config of their own. The reference tests go one step further and hand the config to the start-up
 * view and the config manager, which act on what it names. The last tests drop the temporary
 * package root and read the content that ships with the app, including a comparison with what the
 * saver writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoApplicationConfigBinding.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/FramePacing.h"

namespace {

// The folders hold no config file, so every value read here is the one built into the class. A
// changed default must be changed here too.
TEST(AppConfigTest, DefaultsWithoutAnyFile) {
    ConfigFolders folders;
    auto config = VoAppConfig::Instance();
    EXPECT_EQ(config->Key(), "AppConfig");
    EXPECT_EQ(config->AppBundlePath().GetPath(), "Config/AppConfig.voconfig");
    // The long version is the bundle version followed by the build number in brackets, and with no
    // file both parts are zero.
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
    // Optional, so a config that sets no stack traces is still complete.
    EXPECT_EQ(config->LogStackTraceConfig->Checks(), VoValidityChecks::Optional);
    // The references name nothing until a layer sets them.
    EXPECT_TRUE(config->DefaultRefreshRate->IsNullOrUndefined());
    EXPECT_EQ(config->DefaultRefreshRate->Checks(), VoValidityChecks::Optional);
    EXPECT_TRUE(config->ConfigDownloads->IsNullOrUndefined());
    EXPECT_TRUE(config->LocalizationConfig->IsNullOrUndefined());
    EXPECT_TRUE(config->AudioMixer->IsNullOrUndefined());
    // A second request gives the same object, so all users share one loaded config.
    EXPECT_EQ(VoAppConfig::Instance(), config);
}

// Every field is read under its own name, in declaration order.
TEST(AppConfigTest, FieldsStandInDeclarationOrder) {
    ConfigFolders folders;
    // A config made directly under another key, so the test neither loads nor changes the shared
    // instance.
    auto config = std::make_shared<VoAppConfig>("Other", "Config");
    const std::vector<std::string> keys = config->Keys();
    const std::vector<std::string> expected = {"BundleVersion",
                                               "BuildNumber",
                                               "MainClass",
                                               "DefaultRefreshRate",
                                               "DownloadRequestTimeout",
                                               "DownloadReadTimeout",
                                               "DownloadRetries",
                                               "DownloadRetriesBeforeFallback",
                                               "MaxSimultaneousDownloads",
                                               "DownloadGroupNoProgressTimeout",
                                               "ServerRequestTimeout",
                                               "TimeBetweenConfigFetchAttempts",
                                               "TimeBetweenConfigDownloadAttempts",
                                               "ConfigDownloads",
                                               "LocalizationConfig",
                                               "AudioMixer",
                                               "LogStackTraceConfig"};
    // Compares the whole list, so a field that is added, renamed or moved fails here until the
    // expected list follows.
    EXPECT_EQ(keys, expected);
}

// Each value keeps its own source. The downloaded file replaces 1.4.0 with 1.4.2 and 80 with 87,
// but says nothing about MainClass, so "M" and its AppBundle source remain.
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
    // The key comes from the LogType field of the entry, not from its position in the list.
    EXPECT_EQ(entry.GetItemKey(), "Warning");
    EXPECT_EQ(entry.StackTraceLogType->Value(), VoStackTraceLevel::ScriptOnly);
}

// The config classes name their real bases: the registry walks from a
// config file through the record class to the value base.
TEST(AppConfigTest, ConfigClassesReachTheRecordClassInTheRegistry) {
    // The empty argument list still names one concrete instance of a template, which the registry
    // treats as a generic type with a separate definition behind it.
    const VoType* dictionary = VoTypeOf<VoDictionary<>>();
    const VoType* list = VoTypeOf<VoList<>>();
    const VoType* value = VoTypeOf<VoValue>();
    ASSERT_NE(dictionary, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(dictionary->IsGenericType());
    ASSERT_NE(dictionary->GenericTypeDefinition(), nullptr);
    EXPECT_TRUE(dictionary->GenericTypeDefinition()->IsGenericTypeDefinition());
    EXPECT_TRUE(dictionary->IsSubclassOf(*value));
    EXPECT_TRUE(list->IsSubclassOf(*value));
    // List and dictionary both descend from the value base but are siblings, so neither may stand
    // in for the other.
    EXPECT_FALSE(list->IsAssignableTo(*dictionary));

    ASSERT_NE(VoTypeOf<VoJsonFile>(), nullptr);
    // The direct base, not just an ancestor: a class registered with the wrong base would break
    // walks up the type tree.
    EXPECT_EQ(VoTypeOf<VoJsonFile>()->BaseType(), dictionary);
    ASSERT_NE(VoTypeOf<VoStackTraceLogType>(), nullptr);
    EXPECT_EQ(VoTypeOf<VoStackTraceLogType>()->BaseType(), dictionary);
    EXPECT_TRUE(VoTypeOf<VoAppConfig>()->IsSubclassOf(*dictionary));
    EXPECT_TRUE(VoTypeOf<VoConfigDownloads>()->IsSubclassOf(*dictionary));

    // The registered creators make real instances.
    VoInstance created = list->Create();
    ASSERT_TRUE(created);
    EXPECT_NE(created.As<VoListBase>(), nullptr);
}

// A stack-trace set holds one entry per level: a second entry for the same
// level is a duplicate key that fails validation, and an object patch merges
// into the entry of its key.
TEST(AppConfigTest, StackTraceEntriesAreKeyedByLevel) {
    ConfigFolders folders;
    auto config = std::make_shared<VoAppConfig>("Other", "Config");
    config->DecodeJson(R"({"LogStackTraceConfig": [{"LogType": "Error", "StackTraceLogType": 1},
        {"LogType": "Error", "StackTraceLogType": 2}]})",
                       VoValueSource::AppBundle);
    // Decoding drops nothing, so both Error entries are there for validation to find.
    EXPECT_EQ(config->LogStackTraceConfig->Count(), 2);
    // The status is brought up to date here, before the flag and the message are read.
    config->LogStackTraceConfig->UpdateValidStatus(false);
    EXPECT_FALSE(config->LogStackTraceConfig->IsValidSelf());
    EXPECT_NE(config->LogStackTraceConfig->GetValidationMessage(false).find("Key Error is not unique"),
              std::string::npos);

    auto patched = std::make_shared<VoAppConfig>("Patched", "Config");
    patched->DecodeJson(R"({"LogStackTraceConfig": [{"LogType": "Warning", "StackTraceLogType": 1}]})",
                        VoValueSource::AppBundle);
    // The patch for Warning gives only the trace type, which goes from 1 to 2. Log has no entry
    // yet, so one is added, and the count becomes 2 rather than 3.
    patched->DecodeJson(R"({"LogStackTraceConfig": {"Warning": {"StackTraceLogType": 2},
        "Log": {"LogType": "Log", "StackTraceLogType": 0}}})",
                        VoValueSource::Downloaded);
    ASSERT_EQ(patched->LogStackTraceConfig->Count(), 2);
    EXPECT_EQ(patched->LogStackTraceConfig->Item("Warning").StackTraceLogType->Value(), VoStackTraceLevel::Full);
    EXPECT_EQ(patched->LogStackTraceConfig->Item("Log").StackTraceLogType->Value(), VoStackTraceLevel::None);
}

// The files to fetch, each once, in list order. A list this long was
// checked against every entry kept so far: tens of seconds under the sanitizers.
TEST(AppConfigTest, ALongDownloadListGivesEachFileOnceInOrder) {
    ConfigFolders folders;
    constexpr int kFiles = 40000;
    std::string json = R"({"Configs": [)";
    // Each name ends with a comma, which is valid only because the tail below always supplies more
    // entries.
    for (int i = 0; i < kFiles; ++i) json += "\"f" + std::to_string(i) + ".voa\",";
    json += R"("f7.voa", "", "f0.voa", "last.voa"]})";
    auto downloads = std::make_shared<VoConfigDownloads>("Long", "Config");
    downloads->DecodeJson(json, VoValueSource::AppBundle);
    // Checked before timing, since a list that failed to decode would also be fast.
    ASSERT_EQ(downloads->DecodeException(), nullptr);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> entries = downloads->Entries();
    const auto took = std::chrono::steady_clock::now() - start;
    // A wide limit, so a slow machine passes. Comparing each name with all earlier ones would need
    // about 40000 * 40000 / 2, or 800 million, string comparisons.
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_EQ(entries.size(), static_cast<size_t>(kFiles + 1));
    EXPECT_EQ(entries[0], "f0.voa");
    EXPECT_EQ(entries[kFiles - 1], "f" + std::to_string(kFiles - 1) + ".voa");
    EXPECT_EQ(entries.back(), "last.voa");
}

// The application config's references, each resolved through the lookup
// table to the file or bundle asset it names.
class AppConfigReferencesTest : public ::testing::Test {
protected:
    // Writes the table and the files it points to before each test. The first three entries lead
    // to config files in the package; the mixer entry has a bundle name, audio, before the colon
    // and so needs a bundle instead.
    AppConfigReferencesTest() {
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({
    "LookupTable": {
        "g-rate": "Assets/StreamingAssets/Config/StartRate.voconfig",
        "g-downloads": "Assets/StreamingAssets/Config/Downloads.voconfig",
        "g-loc": "Assets/StreamingAssets/Config/Localization.voconfig",
        "g-mixer": "audio:Assets/Audio/Main.mixer"
    }
})");
        folders.Packaged("Config/StartRate.voconfig", R"({"MaxFps": "Thirty", "Vsync": false, "Strict": true})");
        folders.Packaged("Config/Downloads.voconfig", R"({"Configs": ["levels.voa", "shop.voconfig"]})");
        folders.Packaged("Config/Localization.voconfig", "{}");
        platform::FramePacing::Reset();
    }
    // Pacing is process-wide, and some of these tests apply a rate, so it is reset on the way out
    // as well as on the way in.
    ~AppConfigReferencesTest() override { platform::FramePacing::Reset(); }

    // Decodes into a new config on each call, so the cases within one test do not share values.
    std::shared_ptr<VoAppConfig> Config(const std::string& json) {
        auto config = std::make_shared<VoAppConfig>("Other", "Config");
        config->DecodeJson(json, VoValueSource::AppBundle);
        return config;
    }

    ConfigFolders folders;
};

TEST_F(AppConfigReferencesTest, ReferencesLoadTheirFilesAndAssets) {
    auto config = Config(R"({"DefaultRefreshRate": "g-rate", "ConfigDownloads": "g-downloads",
        "LocalizationConfig": "g-loc", "AudioMixer": "g-mixer"})");
    ASSERT_EQ(config->DecodeException(), nullptr);

    // Asking for the value is what loads the file behind the GUID. The summary shows that its
    // contents arrived: "Thirty" and Strict give "30 FPS (Strict)".
    auto rate = config->DefaultRefreshRate->Value();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetSummaryString(), "30 FPS (Strict)");
    auto downloads = config->ConfigDownloads->Value();
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloads->Entries(), (std::vector<std::string>{"levels.voa", "shop.voconfig"}));
    EXPECT_TRUE(downloads->Configs->ContainsKey("shop.voconfig"));
    EXPECT_NE(config->LocalizationConfig->Value(), nullptr);
    // No bundle manager is connected here: the mixer's bundle is unknown.
    // Bundle files are tested with the manager.
    EXPECT_EQ(config->AudioMixer->Value(), nullptr);
    EXPECT_EQ(config->AudioMixer->LoadError(), "Asset Bundle does not exist: name=audio");
}

// The view carries the refresh rate as a function, and whether that function is set tells start-up
// if there is anything to apply. The three parts cover a good reference, no reference, and a
// reference to a file that is not there.
TEST_F(AppConfigReferencesTest, StartUpViewAppliesTheDefaultRefreshRateOnlyWhenDefined) {
    // Defined: applying the view sets the file's pacing.
    VoApplicationConfigView view = VoApplicationConfigBinding::ReadView(*Config(R"({"DefaultRefreshRate": "g-rate"})"));
    ASSERT_TRUE(view.ApplyDefaultRefreshRate);
    view.ApplyDefaultRefreshRate();
    EXPECT_EQ(platform::FramePacing::GetVSyncCount(), 0);
    EXPECT_EQ(platform::FramePacing::GetTargetFrameRate(), 30);
    // This file sets Strict, so the capture rate follows the target rate of 30 instead of staying
    // 0.
    EXPECT_EQ(platform::FramePacing::GetCaptureFramerate(), 30);

    // Absent, null or empty: nothing to apply.
    for (const char* json : {"{}", R"({"DefaultRefreshRate": null})", R"({"DefaultRefreshRate": ""})"}) {
        // An empty function counts as false, so this checks that there is nothing to call.
        EXPECT_FALSE(VoApplicationConfigBinding::ReadView(*Config(json)).ApplyDefaultRefreshRate) << json;
    }

    // A reference to a missing file is applied as nothing, with an error.
    LogCapture log;
    // The first part left the rate at 30. Without this reset, the check for the platform default
    // below could not pass.
    platform::FramePacing::Reset();
    VoApplicationConfigView missing =
        VoApplicationConfigBinding::ReadView(*Config(R"({"DefaultRefreshRate": "g-nowhere"})"));
    // The function is set although the file is missing: the view looks only at whether the
    // reference is defined, and the failure appears when the function is called.
    ASSERT_TRUE(missing.ApplyDefaultRefreshRate);
    missing.ApplyDefaultRefreshRate();
    EXPECT_EQ(platform::FramePacing::GetTargetFrameRate(), platform::FramePacing::PlatformDefaultFrameRate);
    EXPECT_TRUE(LogHas(log, "Refresh rate not applied: guid=g-nowhere"));
}

// First reads the list straight from a config, then lets a manager act on the same list through
// the shared application config, and last checks that an absent or unloadable list gives no result
// instead of an empty one.
TEST_F(AppConfigReferencesTest, ConfigManagerReadsTheListInForceFromTheConfig) {
    auto reference = VoConfigManager::ConfigDownloadsOf(*Config(R"({"ConfigDownloads": "g-downloads"})"));
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->Guid, "g-downloads");
    // Checked before the entries are read through it, since an ASSERT stops the test and an EXPECT
    // would go on to use a null pointer.
    ASSERT_NE(reference->File, nullptr);
    EXPECT_EQ(reference->File->Entries(), (std::vector<std::string>{"levels.voa", "shop.voconfig"}));

    // The process-wide manager's default source is the application config:
    // with every listed file already staged, a check keeps those, drops the
    // one no longer listed and downloads nothing.
    folders.Packaged("Config/AppConfig.voconfig", R"({"ConfigDownloads": "g-downloads"})");
    // Must be the folder the manager itself stages into; under another name the prepared files
    // would not be seen.
    const std::filesystem::path stage =
        std::filesystem::path(platform::Application::GetTemporaryCachePath()) / "ConfigStageCdn";
    std::filesystem::create_directories(stage);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the manager looks. Two are on the list and stale.voa is not.
    for (const char* name : {"levels.voa", "shop.voconfig", "stale.voa"}) std::ofstream(stage / name) << "{}";
    {
        // Lives in its own block, so the manager is gone before the folder is inspected.
        VoConfigManager manager;
        manager.InitializeInstance();
        manager.TryStartFetchDownloadableConfigs();
        // Ready straight after the call, with no frames run and no download answered, because both
        // listed files were already in place.
        EXPECT_TRUE(manager.IsDownloadedConfigsReadyForPromotion());
    }
    EXPECT_TRUE(std::filesystem::exists(stage / "levels.voa"));
    EXPECT_TRUE(std::filesystem::exists(stage / "shop.voconfig"));
    // Files that are no longer listed are removed, so the stage ends up matching the list exactly.
    EXPECT_FALSE(std::filesystem::exists(stage / "stale.voa"));

    // No reference, or one whose file does not load: the list is missing.
    EXPECT_FALSE(VoConfigManager::ConfigDownloadsOf(*Config("{}")).has_value());
    LogCapture log;
    EXPECT_FALSE(VoConfigManager::ConfigDownloadsOf(*Config(R"({"ConfigDownloads": "g-nowhere"})")).has_value());
}

// The shipped app package: the application config and the lookup table
// that places it, in the saved file format.
class ShippedContentTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the temporary package root is already set
    // and can be dropped here. The other order would leave the tests reading an empty package.
    ShippedContentTest() { platform::PackagedContent::ResetRoots(); }

    ConfigFolders folders;  // persistent folder of the test; its packaged root is dropped above
};

// Reads the real shipped files, so a mistake in them fails here before it reaches a build. The
// lookup by GUID is part of it, because downloaded layers may be named by GUID.
TEST_F(ShippedContentTest, AppConfigLoadsCleanAndIsFoundByGuid) {
    auto config = VoAppConfig::Instance();
    EXPECT_EQ(config->DecodeException(), nullptr);
    EXPECT_EQ(config->MainClass->Value(), "KoMain");
    EXPECT_EQ(config->BundleVersion->Source(), VoValueSource::AppBundle);
    // Only the sign is checked, so the build number can rise without touching this test.
    EXPECT_GT(config->BuildNumber->Value(), 0);
    // The shipped file is expected to carry exactly four entries, so adding or removing one means
    // changing this number.
    EXPECT_EQ(config->LogStackTraceConfig->Count(), 4);
    EXPECT_TRUE(config->HasGuidFilePath());

    const auto guid = VoAssetDatabase::FileNameToGuid("AppConfig");
    ASSERT_TRUE(guid.has_value());
    EXPECT_TRUE(VoAssetDatabase::IsValidConfigFileKey("AppConfig"));
    EXPECT_EQ(VoAssetDatabaseLookupTable::Instance()->DecodeException(), nullptr);
}

// Loads each shipped file, saves it again and compares the text. A hand edit that changes the
// spacing, the order of the keys or the form of a number shows up as a difference.
TEST_F(ShippedContentTest, FilesAreWrittenAsTheSaverWritesThem) {
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    auto config = VoAppConfig::Instance();
    auto table = VoAssetDatabaseLookupTable::Instance();
    const auto resaved = [&](VoJsonFile& file, const std::string& name) {
        // The copy goes to the downloaded folder under a name of its own, so the shipped file it
        // is compared with is not overwritten.
        const VoEngineFilePath path = VoClientConfigFile::CreateDownloadedFilePath(name);
        // The mask keeps the output to values that came from the package, so built-in defaults are
        // not written and the copy can equal the original.
        file.Save(path, VoValueSource::AppBundle, false, false);
        return ConfigFolders::Read(path.GetPath());
    };
    EXPECT_EQ(resaved(*config, "AppConfigCopy"), ConfigFolders::Read(root / "Config" / "AppConfig.voconfig"));
    EXPECT_EQ(resaved(*table, "TableCopy"), ConfigFolders::Read(root / "BuildArtifacts" / "AssetLookupTable.voconfig"));
}

}  // namespace
