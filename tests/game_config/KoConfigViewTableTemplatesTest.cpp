// The view table's template counts for a loaded level: pool sizes from the
// board and reel mixes, goal gems and the fixed powerups, and the number of
// gem-group views the board needs.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/config/assets/VoBundleAssets.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

class LoadableBundles : public IVoAssetBundleLoader {
public:
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return {}; }
    void LoadFromCache(const std::optional<std::string>&, bool) override {}
    bool CanBundleBeLoaded(const std::string&, bool) override { return true; }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string&, const std::string&, TypeTest,
                                                      const std::type_info&) override {
        return nullptr;
    }
};

constexpr const char* kLookupTable = R"({"LookupTable": {
    "g-blue": "views:Assets/Views/Blue.template",
    "g-burst": "views:Assets/Views/Burst.template",
    "g-fallback": "views:Assets/Views/Fallback.template"}})";

// Blue gems and single horizontal rockets have their own templates.
constexpr const char* kTable = R"({
    "Entries": [
        {"Class": "Gem", "Name": "Blue", "PluralName": "Blues", "RequiredTags": ["Blue"], "ForbiddenTags": ["Burst"],
         "Template": "g-blue"},
        {"Class": "Rocket", "Name": "Rocket", "PluralName": "Rockets", "RequiredTags": ["HBurst"],
         "ForbiddenTags": ["CombinedBurst"], "Template": "g-burst"}],
    "FallbackAsset": "g-fallback"})";

// Board: a quarter blue; reels: three blue elements; a goal of rockets.
constexpr const char* kLevel = R"({"LevelName": "Views", "InitialSpins": 5,
    "GemMixTable": {
        "Board": {"MixElements": [{"Weight": 1, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                  {"Weight": 3, "GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                 {"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                 {"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}},
    "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
    "EventTable": {"Goal": {"Conditions": [{"_type": "GetGem", "_value": {"Requirement": 3, "Filter": {
        "OptionalGoalDisplayGem": {"Pieces": [{"Prototype": "HBurst"}]},
        "RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "HBurst"}}}}}]}}})";

class KoConfigViewTableTemplatesTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookupTable);
        VoAssetBundleLoader::Install(std::make_unique<LoadableBundles>());
    }
    void TearDown() override {
        VoAssetBundleLoader::Install(nullptr);
        KoGemContentTest::TearDown();
    }

    ConfigFolders folders;
};

TEST_F(KoConfigViewTableTemplatesTest, CountsMixesGoalsAndFixedPowerups) {
    auto table = KoDecoded<KoConfigViewTable>(kTable);
    auto level = std::make_shared<KoConfigLevel>("Views", "Config/Puzzles");
    level->DecodeJson(kLevel, VoValueSource::AppBundle);
    ASSERT_EQ(level->DecodeException(), nullptr);
    KoGameLogic logic;
    logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)),
                    KoGameLogic::Settings{});

    int boardSquaresNeeded = -1;
    const std::map<VoTemplateAsset*, int> counts = table->GetTemplates(logic, boardSquaresNeeded);
    std::map<std::string, int> byGuid;
    for (const auto& [asset, count] : counts) byGuid[asset->Guid().value_or("?")] = count;

    EXPECT_EQ(boardSquaresNeeded, 7 + 2 * 56);
    // Blue: 3 x 56 x 0.25 + 0.5 = 42.5, even-rounded to 42, plus 3 x 4 reel
    // counts limited to the 7 reel columns.
    EXPECT_EQ(byGuid["g-blue"], 42 + 7);
    // The goal gem once, and 6 for the fixed single rocket.
    EXPECT_EQ(byGuid["g-burst"], 1 + 6);
    // Red: 3 x 56 x 0.75 + 0.5 = 126.5 -> 126, limited to 112; the other
    // fixed powerups: 6 + 6 + 6 x 2 + 7 x 1.
    EXPECT_EQ(byGuid["g-fallback"], 112 + 31);
    EXPECT_EQ(byGuid.size(), 3u);
}

// Group sizes come from content: their product is taken in 64 bits and an
// object counts at most the board's squares.
TEST_F(KoConfigViewTableTemplatesTest, HugeGroupSizesFromContentCountAtMostTheBoard) {
    auto table = KoDecoded<KoConfigViewTable>(kTable);
    std::string json = kLevel;
    json.insert(json.rfind('}'), R"(, "PatternTable": {"Giant": {"SymbolDefinitions": {"T": [{"Z": -5, "GemGroup":
        {"GroupSize": {"X": 100000, "Y": 100000}, "Pieces": [{"Prototype": "Grass"}]}}]}, "PatternData": ["T"]}})");
    auto level = std::make_shared<KoConfigLevel>("Views", "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    ASSERT_EQ(level->DecodeException(), nullptr);
    KoGameLogic logic;
    logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)),
                    KoGameLogic::Settings{});
    int boardSquaresNeeded = -1;
    const std::map<VoTemplateAsset*, int> counts = table->GetTemplates(logic, boardSquaresNeeded);
    EXPECT_EQ(boardSquaresNeeded, 7 + 2 * 56 + 56);
    for (const auto& [asset, count] : counts) EXPECT_GE(count, 0) << asset->Guid().value_or("?");
}

}  // namespace
