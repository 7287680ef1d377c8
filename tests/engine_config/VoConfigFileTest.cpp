#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/files/VoPlainFileName.h"

namespace {

// The root of a file that notes every layer decoded into it; a layer
// holding "fail" throws from its decode.
class LayerProbe : public TestLeaf<int> {
public:
    LayerProbe() : TestLeaf<int>(VoValidityChecks::Default) { SetKey("Probe"); }

    struct Layer {
        VoValueSource source;
        std::string text;
        bool operator==(const Layer&) const = default;
    };

    void DecodeInternal(const boost::json::value& node, VoValueSource source) override {
        decoded.push_back({source, VoJson::Write(node)});
        if (node.is_object() && node.as_object().contains("fail")) throw std::runtime_error("bad layer");
    }
    std::optional<boost::json::value> Encode(VoValueSource) override { return encoded; }

    std::vector<Layer> decoded;
    std::optional<boost::json::value> encoded;
};

using Layer = LayerProbe::Layer;
constexpr auto AppBundle = VoValueSource::AppBundle;
constexpr auto Downloaded = VoValueSource::Downloaded;
constexpr auto LocalTest = VoValueSource::LocalTest;

std::ostream& operator<<(std::ostream& out, const Layer& layer) {
    return out << ToString(layer.source) << ":" << layer.text;
}

class ConfigLayerTest : public ::testing::Test {
protected:
    ConfigLayerTest() { folders.Packaged("Config/Game.voconfig", R"({"a":1})"); }
    ~ConfigLayerTest() override { VoConfigLayerLoader::SetVariantSource(nullptr); }

    std::vector<Layer> Load(const std::optional<std::string>& guid, VoConfigLayerLoader::LoadOptions options = {}) {
        probe = std::make_shared<LayerProbe>();
        VoConfigLayerLoader::LoadRaw(*probe, VoClientConfigPaths::Create("Game", "Config", guid), options);
        return probe->decoded;
    }

    ConfigFolders folders;
    std::shared_ptr<LayerProbe> probe;
};

TEST_F(ConfigLayerTest, PathsOfTheFiveLayers) {
    const VoClientConfigPaths paths = VoClientConfigPaths::Create("Game", "Config", std::string("G1"));
    const std::string persistent = platform::Application::GetPersistentDataPath();
    EXPECT_EQ(paths.AppBundlePath.GetPath(), "Config/Game.voconfig");
    EXPECT_EQ(paths.AppBundlePath.FolderType(), VoEngineFolderTypes::StreamingAssets);
    EXPECT_TRUE(paths.BuildArtifactsPath.IsUnset());
    EXPECT_EQ(paths.DownloadedPathWithGuid.GetPath(), persistent + "/Config/G1.voconfig");
    EXPECT_EQ(paths.DownloadedPathWithFileName.GetPath(), persistent + "/Config/Game.voconfig");
    EXPECT_EQ(paths.TestPath.GetPath(), persistent + "/ConfigTest/Game.voconfig");
    EXPECT_TRUE(paths.HasGuidFilePath());
    EXPECT_FALSE(VoClientConfigPaths::Create("Game", "Config", std::nullopt).HasGuidFilePath());
}

TEST_F(ConfigLayerTest, AppPackageAloneIsOneAppBundleLayer) {
    folders.Persistent("Other/Game.voconfig", R"({"x":1})");  // not a layer folder
    EXPECT_EQ(Load(std::nullopt), (std::vector<Layer>{{AppBundle, R"({"a":1})"}}));
    EXPECT_EQ(probe->DecodeException(), nullptr);
}

struct DownloadCase {
    const char* name;
    std::optional<std::string> guid;
    std::optional<std::string> guidFile;  // text of Config/G1.voconfig
    std::optional<std::string> nameFile;  // text of Config/Game.voconfig
    std::vector<Layer> expected;
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

class ConfigDownloadLayerTest : public ConfigLayerTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(ConfigDownloadLayerTest, PicksTheDownloadedFile) {
    const DownloadCase& c = GetParam();
    if (c.guidFile) folders.Persistent("Config/G1.voconfig", *c.guidFile);
    if (c.nameFile) folders.Persistent("Config/Game.voconfig", *c.nameFile);
    EXPECT_EQ(Load(c.guid), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDownloadLayerTest,
    ::testing::Values(DownloadCase{"GuidFileBeatsNameFile",
                                   "G1",
                                   R"({"g":1})",
                                   R"({"n":1})",
                                   {{AppBundle, R"({"a":1})"}, {Downloaded, R"({"g":1})"}}},
                      DownloadCase{"MissingGuidFileFallsBackToName",
                                   "G1",
                                   std::nullopt,
                                   R"({"n":1})",
                                   {{AppBundle, R"({"a":1})"}, {Downloaded, R"({"n":1})"}}},
                      DownloadCase{"EmptyGuidFileCountsAsPresent", "G1", "", R"({"n":1})", {{AppBundle, R"({"a":1})"}}},
                      DownloadCase{"NoGuidReadsTheNameFile",
                                   std::nullopt,
                                   R"({"g":1})",
                                   R"({"n":1})",
                                   {{AppBundle, R"({"a":1})"}, {Downloaded, R"({"n":1})"}}},
                      DownloadCase{"UnsafeGuidIsRefused",
                                   "../G1",
                                   R"({"g":1})",
                                   R"({"n":1})",
                                   {{AppBundle, R"({"a":1})"}, {Downloaded, R"({"n":1})"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigLayerTest, LocalTestThenVariantsInListOrder) {
    folders.Persistent("ConfigTest/Game.voconfig", R"({"t":1})");
    folders.Persistent("Config/V2.voconfig", R"({"v":2})");
    folders.Persistent("Config/V1.voconfig", R"({"v":1})");
    folders.Persistent("Config/evil.voconfig", R"({"v":666})");
    std::vector<std::string> asked;
    VoConfigLayerLoader::SetVariantSource([&](const std::string& guid) {
        asked.push_back(guid);
        return std::vector<std::string>{"V2", "Missing", "../Config/evil", "V1"};
    });
    LogCapture log;

    EXPECT_EQ(Load("G1"), (std::vector<Layer>{{AppBundle, R"({"a":1})"},
                                              {LocalTest, R"({"t":1})"},
                                              {Downloaded, R"({"v":2})"},
                                              {Downloaded, R"({"v":1})"}}));
    EXPECT_EQ(asked, std::vector<std::string>{"G1"});
    EXPECT_TRUE(LogHas(log, "Refusing downloaded config file name=../Config/evil"));

    // The A/B-test manager's own file takes no variants, nor does a file
    // the lookup table does not know.
    EXPECT_EQ(Load("G1", {.isABTestManager = true}).size(), 2u);
    EXPECT_EQ(Load(std::nullopt).size(), 2u);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ConfigLayerTest, BrokenLayerKeepsEarlierValuesAndItsError) {
    folders.Persistent("Config/Game.voconfig", "{\"n\":");
    folders.Persistent("ConfigTest/Game.voconfig", R"({"t":1})");

    EXPECT_EQ(Load(std::nullopt), (std::vector<Layer>{{AppBundle, R"({"a":1})"}, {LocalTest, R"({"t":1})"}}));
    ASSERT_NE(probe->DecodeException(), nullptr);
    EXPECT_EQ(probe->DecodeException()->message, "Error parsing json string for file Probe; json={\"n\":");
}

TEST_F(ConfigLayerTest, FirstFailureSurvivesLaterGoodLayers) {
    folders.Persistent("Config/Game.voconfig", R"({"fail":1})");
    folders.Persistent("ConfigTest/Game.voconfig", "[");
    VoConfigLayerLoader::SetVariantSource([](const std::string&) { return std::vector<std::string>{"V1"}; });
    folders.Persistent("Config/V1.voconfig", R"({"v":1})");

    EXPECT_EQ(Load("G1").size(), 3u);  // app, by name (failed decode), variant
    ASSERT_NE(probe->DecodeException(), nullptr);
    EXPECT_EQ(probe->DecodeException()->message, "bad layer");
}

TEST_F(ConfigLayerTest, VerboseLoadLogsEachLayer) {
    LogCapture log;
    Load(std::nullopt, {.verbose = true});
    EXPECT_TRUE(LogHas(log, "Loading json file from path=Config/Game.voconfig"));
    EXPECT_TRUE(LogHas(log, "Skipping additive load; no downloaded path with GUID for file=Config/Game.voconfig"));
    EXPECT_TRUE(LogHas(log, "Skipping additive load; no json file found at path=" +
                                platform::Application::GetPersistentDataPath() + "/ConfigTest/Game.voconfig"));
}

TEST_F(ConfigLayerTest, CachedAppPackageNodeIsParsedOnce) {
    folders.Packaged("Config/CachedOnce.voconfig", R"({"c":1})");
    const auto paths = VoClientConfigPaths::Create("CachedOnce", "Config", std::nullopt);
    const std::size_t before = VoConfigLayerLoader::JsonNodeCacheSize();
    auto first = std::make_shared<LayerProbe>();
    VoConfigLayerLoader::LoadRaw(*first, paths, {.cacheJsonNode = true});
    EXPECT_EQ(VoConfigLayerLoader::JsonNodeCacheSize(), before + 1);

    std::filesystem::remove(folders.root / "streaming" / "Config" / "CachedOnce.voconfig");
    auto second = std::make_shared<LayerProbe>();
    VoConfigLayerLoader::LoadRaw(*second, paths, {.cacheJsonNode = true});
    EXPECT_EQ(second->decoded, (std::vector<Layer>{{AppBundle, R"({"c":1})"}}));
    EXPECT_EQ(VoConfigLayerLoader::JsonNodeCacheSize(), before + 1);
}

TEST_F(ConfigLayerTest, SaveWritesBomAndIndentedOrEmptyObject) {
    const VoEngineFilePath path = VoConfigLayerLoader::CreateDownloadedFilePath("Saved");
    auto file = std::make_shared<LayerProbe>();
    VoConfigLayerLoader::Save(*file, path, VoValueSource::Any, false, false);
    EXPECT_EQ(ConfigFolders::Read(path.GetPath()), "\xEF\xBB\xBF{}");

    file->encoded = boost::json::parse(R"({"a":{"b":1}})");
    VoConfigLayerLoader::Save(*file, path, VoValueSource::Any, false, false);
    EXPECT_EQ(ConfigFolders::Read(path.GetPath()), "\xEF\xBB\xBF{\n    \"a\": {\n        \"b\": 1\n    }\n}");
    VoConfigLayerLoader::Save(*file, path, VoValueSource::Any, true, false);
    EXPECT_EQ(ConfigFolders::Read(path.GetPath()), "\xEF\xBB\xBF{\"a\":{\"b\":1}}");

    // What was written reads back as one layer.
    auto reread = std::make_shared<LayerProbe>();
    EXPECT_TRUE(VoConfigLayerLoader::TryLoadAdditive(*reread, path, Downloaded, false));
    EXPECT_EQ(reread->decoded, (std::vector<Layer>{{Downloaded, R"({"a":{"b":1}})"}}));
}

TEST(VoPlainFileNameTest, DownloadedFilesTakeOnlyPlainNames) {
    EXPECT_TRUE(VoConfigLayerLoader::CreateDownloadedFilePath("../x").IsUnset());
    EXPECT_FALSE(VoConfigLayerLoader::CreateDownloadedFilePath("G1").IsUnset());
}

}  // namespace

// --------------------------------------------------------------------------
// Client config records over the layers

namespace {

class GameConfig : public VoClientConfigFile {
public:
    GameConfig() : VoClientConfigFile("Game", "Config") {}
    VO_FIELD(VoInt, Level, 1);
    VO_FIELD(VoString, Name, "none");
    VO_FIELD(VoInt, Lives, 3);
};

class ABTests : public VoClientConfigFile, public IVoABTestManager {
public:
    ABTests() : VoClientConfigFile("Game", "Config") {}
    VO_FIELD(VoInt, Level, 1);
};

class ClientConfigTest : public ::testing::Test {
protected:
    ClientConfigTest() {
        folders.Packaged("Config/Game.voconfig", "\xEF\xBB\xBF{\n    \"Level\": 2,\n    \"Name\": \"packaged\"\n}");
    }
    ~ClientConfigTest() override { VoConfigLayerLoader::SetVariantSource(nullptr); }

    template <class T = GameConfig>
    std::shared_ptr<T> Load() {
        auto config = std::make_shared<T>();
        config->LoadCombined(VoValidationMode::LogErrors, false);
        return config;
    }

    LookupTableFolders folders;
};

TEST_F(ClientConfigTest, AppPackageValuesAreStampedAppBundle) {
    auto config = Load();
    EXPECT_EQ(config->DecodeException(), nullptr);
    EXPECT_EQ(config->Level->Value(), 2);
    EXPECT_EQ(config->Level->Source(), AppBundle);
    EXPECT_EQ(config->Name->Source(), AppBundle);
    EXPECT_EQ(config->Lives->Value(), 3);  // not in the file: its code default
    EXPECT_FALSE(config->Lives->IsFromSource(AppBundle | Downloaded | LocalTest));
    EXPECT_TRUE(config->IsReadonly());
    EXPECT_EQ(config->MainPath(), config->AppBundlePath());
    EXPECT_EQ(config->DownloadedPathWithGuid().FileName(), "g-game");
}

// Records of one file start from the same paths; a path set on one of them
// is its own, and a later record of the file still gets the file's paths.
TEST_F(ClientConfigTest, PathSetOnOneRecordIsItsOwn) {
    auto first = std::make_shared<GameConfig>();
    auto second = std::make_shared<GameConfig>();
    const VoEngineFilePath packaged = first->AppBundlePath();
    EXPECT_EQ(packaged.GetPath(), "Config/Game.voconfig");
    EXPECT_EQ(second->AppBundlePath(), packaged);

    const VoEngineFilePath moved(VoEngineFolderTypes::StreamingAssets, "Moved", "Game", ".voconfig");
    const VoEngineFilePath artifacts(VoEngineFolderTypes::StreamingAssets, "Built", "Game", ".voconfig");
    first->SetAppBundlePath(moved);
    first->SetBuildArtifactsPath(artifacts);
    first->SetDownloadedPathWithGuid(VoEngineFilePath());
    EXPECT_EQ(first->AppBundlePath(), moved);
    EXPECT_EQ(first->MainPath(), moved);
    EXPECT_EQ(first->BuildArtifactsPath(), artifacts);
    EXPECT_FALSE(first->HasGuidFilePath());

    for (const auto& other : {second, std::make_shared<GameConfig>()}) {
        EXPECT_EQ(other->AppBundlePath(), packaged);
        EXPECT_TRUE(other->BuildArtifactsPath().IsUnset());
        EXPECT_TRUE(other->HasGuidFilePath());
        EXPECT_EQ(other->DownloadedPathWithGuid().FileName(), "g-game");
    }
    // The record loads from the path it was given.
    folders.Packaged("Moved/Game.voconfig", R"({"Level": 5})");
    first->LoadCombined(VoValidationMode::LogErrors, false);
    EXPECT_EQ(first->Level->Value(), 5);
    second->LoadCombined(VoValidationMode::LogErrors, false);
    EXPECT_EQ(second->Level->Value(), 2);
}

TEST_F(ClientConfigTest, GuidFileThenTestFileThenVariants) {
    folders.Persistent("Config/g-game.voconfig", R"({"Level": 10})");
    folders.Persistent("Config/Game.voconfig", R"({"Level": 20, "Lives": 20})");
    folders.Persistent("ConfigTest/Game.voconfig", R"({"Name": "local"})");
    folders.Persistent("Config/v-1.voconfig", R"({"Lives": 5, "Name": "v1"})");
    folders.Persistent("Config/v-2.voconfig", R"({"Lives": 6})");
    VoConfigLayerLoader::SetVariantSource([](const std::string& guid) {
        return guid == "g-game" ? std::vector<std::string>{"v-1", "v-2"} : std::vector<std::string>{};
    });

    auto config = Load();
    EXPECT_EQ(config->Level->Value(), 10);  // the by-name file is not applied
    EXPECT_EQ(config->Level->Source(), Downloaded);
    EXPECT_EQ(config->Name->Value(), "v1");  // the variant comes after the local test file
    EXPECT_EQ(config->Lives->Value(), 6);

    // The A/B-test manager's own file reads no variants.
    folders.Persistent("Config/v-1.voconfig", R"({"Level": 99})");
    EXPECT_EQ(Load<ABTests>()->Level->Value(), 10);
}

TEST_F(ClientConfigTest, SyntaxErrorKeepsEarlierLayers) {
    folders.Persistent("Config/g-game.voconfig", "{\"Level\": 10,");
    folders.Persistent("ConfigTest/Game.voconfig", R"({"Lives": 4})");
    LogCapture log;
    auto config = Load();
    // The truncated download is named in an error line.
    int errors = 0;
    for (const std::string& text : log.sink->Texts()) {
        if (text.find("Config file not loaded, keeping the layers below it") == std::string::npos) continue;
        ++errors;
        EXPECT_NE(text.find("Config/g-game.voconfig"), std::string::npos) << text;
        EXPECT_NE(text.find("Error parsing json string for file Game"), std::string::npos) << text;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(config->Level->Value(), 2);
    EXPECT_EQ(config->Level->Source(), AppBundle);
    EXPECT_EQ(config->Lives->Value(), 4);
    ASSERT_NE(config->DecodeException(), nullptr);
    EXPECT_EQ(config->DecodeException()->message.rfind("Error parsing json string for file Game; json=", 0), 0u);
}

using ::testing::HasSubstr;

struct BrokenLayerCase {
    const char* name;
    std::string text;           // empty: a folder stands at the path
    const char* errorFragment;  // in the line after the path
    bool unparsed = false;      // the whole layer is lost: an error, not a warning
};

void PrintTo(const BrokenLayerCase& c, std::ostream* out) { *out << c.name; }

std::string DeeplyNested() { return "{\"Level\":" + std::string(5000, '[') + std::string(5000, ']') + "}"; }

// A development build, where warnings reach the platform log as warnings.
class BrokenLayerTest : public ClientConfigTest, public ::testing::WithParamInterface<BrokenLayerCase> {
protected:
    BrokenLayerTest() {
        platform::ApplicationSettings settings;
        settings.rootFolder = folders.root.string();
        settings.isDevelopmentBuild = true;
        platform::Application::Configure(settings);
    }
};

// A broken downloaded file costs only its own values, and says so in one
// line that names the file: a warning, or an error where nothing of the
// layer parsed. The local test layer is checked the same way.
TEST_P(BrokenLayerTest, IsWarnedOnceByPathAndTheOtherLayersStillApply) {
    const BrokenLayerCase& c = GetParam();
    const std::string persistent = platform::Application::GetPersistentDataPath();
    for (const char* relative : {"Config/g-game.voconfig", "ConfigTest/Game.voconfig"}) {
        SCOPED_TRACE(relative);
        const std::filesystem::path path = std::filesystem::path(persistent) / relative;
        std::filesystem::remove_all(path);
        if (c.text.empty()) {
            std::filesystem::create_directories(path / "sub");
        } else {
            folders.Persistent(relative, c.text);
        }
        if (std::string(relative) == "Config/g-game.voconfig") {
            folders.Persistent("ConfigTest/Game.voconfig", R"({"Lives": 4})");
        } else {
            std::filesystem::remove_all(std::filesystem::path(persistent) / "Config/g-game.voconfig");
            folders.Persistent("Config/g-game.voconfig", R"({"Lives": 4})");
        }

        LogCapture log;
        auto config = Load();
        EXPECT_EQ(config->Name->Value(), "packaged");
        EXPECT_EQ(config->Lives->Value(), 4);
        std::vector<platform::CapturingLogSink::Entry> lines;
        for (const auto& entry : log.sink->Entries()) {
            if (entry.level != platform::LogLevel::Log) lines.push_back(entry);
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.unparsed ? platform::LogLevel::Error : platform::LogLevel::Warning);
        EXPECT_THAT(lines[0].text, HasSubstr("path=" + path.string()));
        EXPECT_THAT(lines[0].text, HasSubstr(c.errorFragment));
        EXPECT_LT(lines[0].text.size(), 600u);  // an excerpt, not the whole file
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayerTest,
    ::testing::Values(BrokenLayerCase{"Truncated", "{\"Level\": 10, \"Name\": \"" + std::string(1000, 'x'),
                                      "Error parsing json", true},
                      BrokenLayerCase{"InvalidUtf8", "{\"Name\": \"\xC3\x28\"}", "Error parsing json", true},
                      BrokenLayerCase{"DeeplyNested", DeeplyNested(), "Error parsing json", true},
                      BrokenLayerCase{"NotAnObject", "[1, 2]", "Expected=Object"},
                      BrokenLayerCase{"WrongType", R"({"Level": "ten", "Name": "packaged"})", "Game.Level: "},
                      BrokenLayerCase{"Folder", "", "is not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrokenLayerTest, GoodLayersAndAnEmptyFileAreNotWarned) {
    folders.Persistent("Config/g-game.voconfig", "");
    folders.Persistent("ConfigTest/Game.voconfig", R"({"Lives": 4})");
    LogCapture log;
    EXPECT_EQ(Load()->Lives->Value(), 4);
    for (const auto& entry : log.sink->Entries()) EXPECT_NE(entry.level, platform::LogLevel::Warning) << entry.text;
}

TEST_F(ClientConfigTest, EncodeOfNothingIsAnEmptyObjectAndByteWeightCountsUtf16) {
    auto config = std::make_shared<GameConfig>();
    EXPECT_EQ(config->ToJsonString(0, Downloaded), "{}");
    config->DecodeJson(R"({"Name": "\u00e9\ud83d\ude00"})", AppBundle);
    config->SetByteWeight();
    // 31 ASCII units, one for the é and two for the emoji.
    EXPECT_EQ(config->ToJsonString(0, VoValueSource::Any),
              "{\"Level\":1,\"Name\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"Lives\":3}");
    EXPECT_EQ(config->ByteWeight(), 2 * (31 + 1 + 2));
}

}  // namespace
