// The complete content set the game ships: the main config and every file
// it names load through the asset database and validate without a message,
// and no shipped config file is left unreachable.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameConfigContentCheck.h"
#include "platform/engine/PackagedContent.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

class KoShippedContentTest : public KoGameRecordTest {
protected:
    void SetUp() override {
        KoGameRecordTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        KoGameRecordTest::TearDown();
    }
};

// Every config file below Config/ but the engine's own start-up files.
std::vector<std::string> ShippedGameFiles() {
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Config")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".voconfig") continue;
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        if (relative == "Config/AppConfig.voconfig" || relative == "Config/ConfigDownloads.voconfig") continue;
        // The engine's languages file and text tables (checked by the presentation tests).
        if (relative == "Config/LocalizationConfig.voconfig" || relative.starts_with("Config/DisplayText_")) continue;
        files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(KoShippedContentTest, EveryFileTheMainConfigNamesLoadsAndValidatesWithoutMessage) {
    KoLogCapture log;
    const KoContentCheckResult result = KoCheckGameContent();
    EXPECT_FALSE(result.MainConfigUnusable);
    for (const KoContentProblem& problem : result.Problems) ADD_FAILURE() << problem.File << ": " << problem.Message;
    EXPECT_TRUE(log.sink->Texts().empty()) << ::testing::PrintToString(log.sink->Texts());

    std::vector<std::string> checked = result.CheckedFiles;
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, ShippedGameFiles());
}

TEST_F(KoShippedContentTest, TheMainConfigReachesItsLevelsScreensAndDialogs) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    EXPECT_EQ(config->Key(), "PelloraConfig");
    EXPECT_EQ(config->DoCustomValidation(), std::nullopt);
    EXPECT_EQ(config->LevelTable->Count(), 5);
    EXPECT_NE(KoGameConfig::Screens(), nullptr);
    EXPECT_NE(KoGameConfig::Dialogs(), nullptr);
    EXPECT_EQ(config->ErrorStringsConfig()->ErrorDialogTitle->EnglishText(), "Error");
    EXPECT_TRUE(config->IsBoostLegal(ConsumableType::StartBomb));
}

// A content set whose level names the GUID of a file the game reads before
// any level (screens, dialogs, map screen): the check names the level, and
// that file still loads as its own kind afterwards.
// The shipped content in the folders, with the main config's Level3 naming guid.
void ShipWithLevel3Naming(const std::filesystem::path& shipped, const ConfigFolders& folders, const std::string& guid) {
    std::filesystem::copy(shipped, folders.root / "streaming",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path main = folders.root / "streaming" / "Config" / "PelloraConfig.voconfig";
    std::ifstream in(main, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string level3 = "c41e8a2f7b3d4c96a05e1f2b8d7c3a13";
    ASSERT_NE(text.find(level3), std::string::npos);
    text.replace(text.find(level3), level3.size(), guid);
    std::ofstream(main, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(KoShippedContentTest, ALevelNamingAnotherFilesGuidLeavesThatFileItsKind) {
    struct Case {
        const char* guid;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"e7a4000000000000000000000000001a", [] { EXPECT_NE(KoGameConfig::Screens(), nullptr); }},
        {"e7a4000000000000000000000000001d", [] { EXPECT_NE(KoGameConfig::Dialogs(), nullptr); }},
        {"e7a4000000000000000000000000001b",
         [] { EXPECT_NE(KoGameConfig::Instance()->MapScreens->Item(0)->Value(), nullptr); }},
    };
    const std::filesystem::path shipped = platform::PackagedContent::GetStreamingAssetsRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        ConfigFolders folders;
        ShipWithLevel3Naming(shipped, folders, c.guid);

        const KoContentCheckResult result = KoCheckGameContent();
        EXPECT_FALSE(result.MainConfigUnusable);
        const bool levelNamed = std::any_of(result.Problems.begin(), result.Problems.end(), [&](const auto& problem) {
            return problem.Message.find(std::string("LevelTable.") + c.guid) != std::string::npos;
        });
        EXPECT_TRUE(levelNamed);
        EXPECT_NO_THROW(c.load());
    }
}

// A level naming a file that is no config file (a music clip, a scene) is
// named by the level's key, never as a config file missing beside it.
TEST_F(KoShippedContentTest, ALevelNamingAFileThatIsNoConfigFileIsNamedByItsKey) {
    const std::filesystem::path shipped = platform::PackagedContent::GetStreamingAssetsRoot();
    for (const std::string guid : {"e7a4000000000000000000000000006d", "e7a40000000000000000000000000007"}) {
        SCOPED_TRACE(guid);
        VoAssetDatabase::UnloadAllAssets();
        ConfigFolders folders;
        ShipWithLevel3Naming(shipped, folders, guid);

        const KoContentCheckResult result = KoCheckGameContent();
        EXPECT_FALSE(result.MainConfigUnusable);
        std::string all;
        for (const auto& problem : result.Problems) all += problem.File + ": " + problem.Message + "\n";
        EXPECT_NE(all.find("LevelTable." + guid), std::string::npos) << all;
        EXPECT_EQ(all.find("the file is missing"), std::string::npos) << all;
    }
}

// The content fuzzer starts from the shipped files, each behind its kind
// byte (0 a level, 1 the main config); a stale copy fuzzes content the game
// no longer ships.
TEST_F(KoShippedContentTest, TheContentFuzzSeedsAreTheShippedFiles) {
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    const std::filesystem::path seeds = root.parent_path() / "fuzz" / "corpus" / "fuzz_content_decode";
    ASSERT_TRUE(std::filesystem::is_directory(seeds)) << seeds;
    const std::vector<std::tuple<std::string, char, std::string>> cases = {
        {"level1", '\0', "Config/Puzzles/Level1.voconfig"}, {"level2", '\0', "Config/Puzzles/Level2.voconfig"},
        {"level3", '\0', "Config/Puzzles/Level3.voconfig"}, {"level4", '\0', "Config/Puzzles/Level4.voconfig"},
        {"level5", '\0', "Config/Puzzles/Level5.voconfig"}, {"game_config", '\1', "Config/PelloraConfig.voconfig"},
    };
    for (const auto& [seed, kind, shipped] : cases) {
        EXPECT_EQ(ConfigFolders::Read(seeds / seed), std::string(1, kind) + ConfigFolders::Read(root / shipped))
            << seed << " is not a copy of " << shipped << "; refresh it: { printf '\\" << std::oct << int(kind)
            << std::dec << "'; cat content/" << shipped << "; } > fuzz/corpus/fuzz_content_decode/" << seed;
    }
}

}  // namespace
