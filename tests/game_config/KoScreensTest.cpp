// The screens and dialog-scenes files: keys, folders, checks, and a file
// that sets every key reads back byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/config/KoDialogScenes.h"
#include "game/config/KoScreens.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Pins the JSON keys and defaults of two config file kinds, screens and dialog scenes. The two key
// lists are the expected values: one test compares them with what Keys() returns, and another
// turns them into JSON through EveryKeyFile, decodes that and writes it back. The last test
// decodes an empty object and checks which fields still validate. Order in the lists matters,
// because it sets both the expected key order and the guid generated for a key.
const std::vector<std::string> kScreenKeys = {"Splash",
                                              "Puzzle",
                                              "PuzzleWithCheats",
                                              "PuzzleHard",
                                              "PuzzleHardWithCheats",
                                              "LoadingPuzzleToMap",
                                              "LoadingMapToPuzzle",
                                              "LoadingMapToMap",
                                              "DownloadWall",
                                              "ForcedUpdate"};

// The misspelt RelicCollecitonDialog is the key that files carry.
const std::vector<std::string> kDialogKeys = {"PuzzleRollup",
                                              "PuzzleOutOfSpins",
                                              "StartPuzzleDialog",
                                              "StartHardPuzzleDialog",
                                              "HardPuzzleGoalFlashStart",
                                              "HardPuzzleRollup",
                                              "TodoDialog",
                                              "ConversationDialog",
                                              "OptionsDialog",
                                              "ShopDialog",
                                              "LivesDialog",
                                              "StarsDialog",
                                              "NotEnoughStarsDialog",
                                              "VariantSelectionDialog",
                                              "ComingSoonDialog",
                                              "LevelSelectDialog",
                                              "BuyPowerupDialog",
                                              "ConfirmDialog",
                                              "DayCompleteDialog",
                                              "MuseumIntroDialog",
                                              "DailyBonusDialog",
                                              "DownloadFailedDialog",
                                              "BoostLockedDialog",
                                              "NameEntryDialog",
                                              "LumoAdkSelectionDialog",
                                              "RelicClaimDialog",
                                              "AuthenticationOfferDialog",
                                              "VideoRewardDialog",
                                              "AuthRewardDialog",
                                              "LoginDevDialog",
                                              "WaitDialog",
                                              "ErrorDialog",
                                              "CollectableInfoDialog",
                                              "PromoRewardDialog",
                                              "EventStartDialog",
                                              "EventEndDialog",
                                              "EventRewardsDialog",
                                              "OutOfLivesRVDialog",
                                              "RelicCollecitonDialog",
                                              "PromoEntryDialog"};

// {"Key":"<guid of the key's index>", ...} in key order.
std::string EveryKeyFile(const std::vector<std::string>& keys) {
    // The text has no whitespace, since the round-trip test compares it with the written file as a
    // plain string. The first screens entry comes out as "Splash" with a guid of thirty zeros and
    // then a0.
    std::string json = "{";
    for (size_t i = 0; i < keys.size(); ++i) {
        char guid[33];
        // The width of 32 fills the buffer and leaves one byte for the terminating null. Starting
        // at 0xa0 puts a lowercase hex letter in the guid for these list lengths, so the
        // comparison also notices a change of letter case.
        std::snprintf(guid, sizeof guid, "%032zx", i + 0xa0);
        json += (i ? ",\"" : "\"") + keys[i] + "\":\"" + guid + "\"";
    }
    return json + "}";
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class KoScreensTest : public KoGameRecordTest {};

TEST_F(KoScreensTest, ByTypeTheFilesAreNamedAndHoldTheirKeysInOrder) {
    auto screens = VoValue::CreateInstanceFromType<KoScreens>();
    auto dialogs = VoValue::CreateInstanceFromType<KoDialogScenes>();
    // The pointers are dereferenced below, so a null one has to end the test here.
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(screens->Key(), "PelloraScreens");
    EXPECT_EQ(dialogs->Key(), "DialogScenes");
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // raw pointers own nothing; screens and dialogs keep the objects alive.
    for (VoClientConfigFile* file :
         {static_cast<VoClientConfigFile*>(screens.get()), static_cast<VoClientConfigFile*>(dialogs.get())}) {
        EXPECT_EQ(file->FolderName(), "Config");
        EXPECT_EQ(file->Checks(), VoValidityChecks::Default);
    }
    // Comparing whole vectors fails on a missing, extra or reordered key alike.
    EXPECT_EQ(screens->Keys(), kScreenKeys);
    EXPECT_EQ(dialogs->Keys(), kDialogKeys);

    const KoScreens named("Screens2", VoValidityChecks::Optional, "Other");
    EXPECT_EQ(named.Key(), "Screens2");
    EXPECT_EQ(named.FolderName(), "Other");
    EXPECT_EQ(named.Checks(), VoValidityChecks::Optional);
    // This constructor is given no checks, unlike the KoScreens one above, so the checks must stay
    // at Default.
    const KoDialogScenes namedDialogs("Dialogs2", "Other");
    EXPECT_EQ(namedDialogs.Key(), "Dialogs2");
    EXPECT_EQ(namedDialogs.Checks(), VoValidityChecks::Default);
}

TEST_F(KoScreensTest, AFileSettingEveryKeyReadsBackByteForByte) {
    using FileAndKeys = std::pair<std::shared_ptr<VoClientConfigFile>, std::vector<std::string>>;
    // Held through the base class, so one loop can decode and write both kinds.
    const FileAndKeys files[] = {{std::make_shared<KoScreens>(), kScreenKeys},
                                 {std::make_shared<KoDialogScenes>(), kDialogKeys}};
    for (const auto& [file, keys] : files) {
        const std::string json = EveryKeyFile(keys);
        SCOPED_TRACE(file->Key());
        file->Decode(KoParse(json), VoValueSource::AppBundle);
        // A failed assertion leaves the whole test, so a decode error in the screens file also
        // skips the dialogs file.
        ASSERT_EQ(file->DecodeException(), nullptr);
        EXPECT_EQ(KoWrite(*file), json);
    }
    // The round trip can't show which member a key fills, so one is read by name.
    // RelicCollecitonDialog has index 38, or 0x26, and 0xa0 + 0x26 gives the c6 at the end of the
    // guid.
    KoDialogScenes dialogs;
    dialogs.Decode(KoParse(EveryKeyFile(kDialogKeys)), VoValueSource::AppBundle);
    EXPECT_EQ(dialogs.RelicCollecitonDialog->Guid(), "000000000000000000000000000000c6");
}

TEST_F(KoScreensTest, OnlyTheCheatPuzzleValidatesWhenAbsent) {
    KoScreens screens;
    KoDialogScenes dialogs;
    for (VoClientConfigFile* file :
         {static_cast<VoClientConfigFile*>(&screens), static_cast<VoClientConfigFile*>(&dialogs)}) {
        // An empty object names no key, so the fields stay undefined and their validity depends on
        // their own checks.
        file->Decode(KoParse("{}"), VoValueSource::AppBundle);
        file->Validate(VoValidationMode::Silent, true);
        EXPECT_FALSE(file->IsValid());
        for (const std::string& key : file->Keys()) {
            VoValue& field = file->UntypedItem(key);
            SCOPED_TRACE(key);
            // Checked after Validate, so it also shows that validating doesn't fill in an absent
            // field.
            EXPECT_TRUE(field.IsUndefined());
            // The dialogs file has no such key, so there the expected answer is false for all its
            // fields.
            EXPECT_EQ(field.IsValid(), key == "PuzzleWithCheats");
        }
    }
    // The reason for the exception above: this field's checks are Optional, so its absence is
    // accepted.
    EXPECT_EQ(screens.PuzzleWithCheats->Checks(), VoValidityChecks::Optional);
}

}  // namespace
