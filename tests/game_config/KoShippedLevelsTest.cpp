// The game's own levels: each loads through the asset database from the
// shipped content and passes every rule; broken copies of one of them
// report the first failing record with its path.

#include <gtest/gtest.h>

#include <string>

#include "engine/config/VoAssetDatabase.h"
#include "game/config/KoConfigLevel.h"
#include "platform/engine/PackagedContent.h"
#include "tests/game_config/KoEventPayloadTestSupport.h"

namespace {

class KoShippedLevelsTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        KoGemContentTest::TearDown();
    }
};

TEST_F(KoShippedLevelsTest, EveryLevelLoadsAndValidatesWithoutMessage) {
    for (const char* key : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        SCOPED_TRACE(key);
        std::optional<std::string> error;
        KoLogCapture log;
        auto level = VoAssetDatabase::GetConfigFileForKey<KoConfigLevel>(std::string(key), error);
        ASSERT_FALSE(error) << *error;
        ASSERT_NE(level, nullptr);
        level->Validate(VoValidationMode::Silent, true);
        EXPECT_TRUE(level->IsValid()) << level->GetValidationMessage(true);
        EXPECT_EQ(level->FolderName(), "Config/Puzzles");
        EXPECT_EQ(level->Key(), key);
        // A misspelt member name is only logged and replaced, so the log must stay clean too.
        EXPECT_TRUE(log.sink->Texts().empty()) << ::testing::PrintToString(log.sink->Texts());
    }
}

}  // namespace
