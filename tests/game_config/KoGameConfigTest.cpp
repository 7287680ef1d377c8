// The main game config: its 85 keys in order with their defaults and
// checks, a file setting every key read back byte for byte, the design rules
// as a table, the price and boost lookups, the error-text fallback and the
// main instance through the asset database.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/config/KoGameConfig.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Checks the config in three states: fresh from its constructor, decoded from JSON text, and
// loaded as the main instance from a laid-out content folder. The tables before the tests describe
// the same keys from different sides, namely order and checks, default text and a full file, so a
// key that is added, moved or given another default has to be changed in each of them that
// mentions it. The derived fixture further down supplies the folder, and the static lookups for
// prices, screens and dialogs are tested there because they read the main instance. Its tests lay
// out their files before the first call of Instance, which keeps what it has loaded.
class KoGameConfigTest : public KoGameRecordTest {};

// One expected key of a fresh config. Whether a value is undefined and which checks it has are
// independent: IapProductsTable is undefined and Positive, BaseGoldForWinningLevel has a default
// and is Positive too.
struct FieldRow {
    const char* key;
    // True for a key that the fresh config leaves out of its written text, so such a key does not
    // appear in kDefaults.
    bool undefined;
    VoValidityChecks checks;
};

// These aliases serve the last column of kFields. A value that may be missing has Optional there,
// while Default, NotEmpty and Positive each have to be matched exactly.
constexpr VoValidityChecks D = VoValidityChecks::Default;
constexpr VoValidityChecks O = VoValidityChecks::Optional;
constexpr VoValidityChecks N = VoValidityChecks::NotEmpty;
constexpr VoValidityChecks P = VoValidityChecks::Positive;

// Undefined: no code default (references, containers, the two keys).
const std::vector<FieldRow> kFields = {
    {"ServerSettings", true, D},
    {"SkipTitleDisplay", false, D},
    {"MinSplashScreenWait", false, D},
    {"MinSplashScreenWaitSkippingTitle", false, D},
    {"BaseGoldForWinningLevel", false, P},
    {"BaseGoldForWinningHardLevel", false, P},
    {"GoldForConvertingRocketBurst", false, P},
    {"GoldForConvertingAreaBurst", false, P},
    {"GoldForConvertingSuperwild", false, P},
    {"WeightOfConvertingRocketBurst", false, D},
    {"WeightOfConvertingAreaBurst", false, D},
    {"WeightOfConvertingSuperwild", false, D},
    {"TreasureChestGoldAmount", false, P},
    {"IapProductsTable", true, P},
    {"ErrorStrings", true, O},
    {"AdMediationiOSAppKey", true, O},
    {"AdMediationAndroidAppKey", true, O},
    {"EnableRewardedVideoiOS", false, D},
    {"EnableRewardedVideoAndroid", false, D},
    {"LevelTable", true, N},
    {"LevelRemappingTable", true, D},
    {"TestLevelKeys", true, N},
    {"ShelfLevelKeys", true, N},
    {"DialogScenes", true, D},
    {"GameScreens", true, D},
    {"MapScreens", true, D},
    {"LockedContent", true, O},
    {"LocalNotifications", true, O},
    {"UseHardLevelSettings", false, D},
    {"HammerUnlockLevel", false, D},
    {"ShifterUnlockLevel", false, D},
    {"StartBurstUnlockLevel", false, D},
    {"StartSuperwildUnlockLevel", false, D},
    {"DoubleLaserUnlockLevel", false, D},
    {"StartRocketsUnlockLevel", false, D},
    {"StartBombUnlockLevel", false, D},
    {"MainPathMaxLevel", false, D},
    {"SmartLaserOnLastSpin", false, D},
    {"SuperwildsAffectAdjacent", false, D},
    {"MaxLives", false, D},
    {"MinutesToNextLife", false, D},
    {"NewsfeedThreads", true, O},
    {"DayCompleteRewards", true, D},
    {"DailyBonusRewards", true, D},
    {"GameEvents", true, O},
    {"PlacementButtons", true, O},
    {"NewsPanelSettings", true, D},
    {"AuthOfferSettings", true, D},
    {"CollectableRelics", true, O},
    {"CollectableFriends", true, O},
    {"BannedWords", true, O},
    {"ConvoReactionIcons", true, O},
    {"LoadingTips", true, O},
    {"StarCostOverrides", true, O},
    {"HammerGoldCost", false, D},
    {"ShifterGoldCost", false, D},
    {"StartBurstGoldCost", false, D},
    {"StartRocketsGoldCost", false, D},
    {"StartBombGoldCost", false, D},
    {"StartSuperwildGoldCost", false, D},
    {"DoubleLaserGoldCost", false, D},
    {"ContinueLevels", true, N},
    {"LivesRefillCost", false, D},
    {"AppStoreLinkAndroid", false, D},
    {"AppStoreLinkIOS", false, D},
    {"SpinButtonText", false, D},
    {"MasterViewTable", true, D},
    {"LightWeightViewTable", true, D},
    {"PuzzleMusics", true, O},
    {"PromoURIs", true, O},
    {"UserRelief_AttemptNumber", false, D},
    {"UserRelief_WildMultiplier", false, P},
    {"AllTasksCostOneStar", false, D},
    {"TurnsForContinuing", false, P},
    {"HammersFullyMatchMultiHit", false, D},
    {"SmartBurstMakesArea", false, D},
    {"ReelLaserAlwaysProgressesGoal", false, D},
    {"ShowTodoOnWinMaxAdventure", false, P},
    {"DisableRecBooster", false, D},
    {"Boosts", true, N},
    {"MoveAdjustments", true, O},
    {"SplashRefreshRate", true, O},
    {"MapRefreshRate", true, O},
    {"PuzzleRefreshRate", true, O},
    {"DefaultRefreshRate", true, O},
};

// What a fresh config writes: every value with a code default.
constexpr const char* kDefaults =
    R"({"SkipTitleDisplay":false,"MinSplashScreenWait":"00:00:03","MinSplashScreenWaitSkippingTitle":"00:00:05",)"
    R"("BaseGoldForWinningLevel":50,"BaseGoldForWinningHardLevel":100,"GoldForConvertingRocketBurst":1,)"
    R"("GoldForConvertingAreaBurst":1,"GoldForConvertingSuperwild":1,"WeightOfConvertingRocketBurst":1,)"
    R"("WeightOfConvertingAreaBurst":1,"WeightOfConvertingSuperwild":1,"TreasureChestGoldAmount":5,)"
    R"("EnableRewardedVideoiOS":true,"EnableRewardedVideoAndroid":true,"UseHardLevelSettings":false,)"
    R"("HammerUnlockLevel":0,"ShifterUnlockLevel":0,"StartBurstUnlockLevel":0,"StartSuperwildUnlockLevel":0,)"
    R"("DoubleLaserUnlockLevel":0,"StartRocketsUnlockLevel":0,"StartBombUnlockLevel":0,"MainPathMaxLevel":0,)"
    R"("SmartLaserOnLastSpin":true,"SuperwildsAffectAdjacent":true,"MaxLives":5,"MinutesToNextLife":0,)"
    R"("HammerGoldCost":0,"ShifterGoldCost":0,"StartBurstGoldCost":0,"StartRocketsGoldCost":0,)"
    R"("StartBombGoldCost":0,"StartSuperwildGoldCost":0,"DoubleLaserGoldCost":0,"LivesRefillCost":0,)"
    R"("AppStoreLinkAndroid":"https://play.google.com/store/apps/details?id=com.quorvalen.pellora",)"
    R"("AppStoreLinkIOS":"https://apps.apple.com/app/pellora/id1400000000",)"
    R"("SpinButtonText":{"LocalizationFlags":"Localize","_englishText":"Spin","_fieldKey":"*"},)"
    R"("UserRelief_AttemptNumber":3,"UserRelief_WildMultiplier":2,"AllTasksCostOneStar":false,)"
    R"("TurnsForContinuing":5,"HammersFullyMatchMultiHit":false,"SmartBurstMakesArea":false,)"
    R"("ReelLaserAlwaysProgressesGoal":false,"ShowTodoOnWinMaxAdventure":2,"DisableRecBooster":false})";

// Every key set to something other than its default, in declared order.
constexpr const char* kEveryKey =
    R"({"ServerSettings":"a0000000000000000000000000000001","SkipTitleDisplay":true,)"
    R"("MinSplashScreenWait":"00:00:04","MinSplashScreenWaitSkippingTitle":"00:00:06",)"
    R"("BaseGoldForWinningLevel":60,"BaseGoldForWinningHardLevel":120,"GoldForConvertingRocketBurst":2,)"
    R"("GoldForConvertingAreaBurst":3,"GoldForConvertingSuperwild":4,"WeightOfConvertingRocketBurst":0.5,)"
    R"("WeightOfConvertingAreaBurst":1.5,"WeightOfConvertingSuperwild":2.25,"TreasureChestGoldAmount":7,)"
    R"("IapProductsTable":["a0000000000000000000000000000002","a0000000000000000000000000000003"],)"
    R"("ErrorStrings":"a0000000000000000000000000000004","AdMediationiOSAppKey":"ios-key",)"
    R"("AdMediationAndroidAppKey":"android-key","EnableRewardedVideoiOS":false,"EnableRewardedVideoAndroid":false,)"
    R"("LevelTable":{"Level1":"a0000000000000000000000000000005","Level2":"a0000000000000000000000000000006"},)"
    R"("LevelRemappingTable":{"Level2":"Level1"},"TestLevelKeys":["Level1"],"ShelfLevelKeys":["Level2","Level1"],)"
    R"("DialogScenes":"a0000000000000000000000000000007","GameScreens":"a0000000000000000000000000000008",)"
    R"("MapScreens":["a0000000000000000000000000000009"],"LockedContent":"a000000000000000000000000000000a",)"
    R"("LocalNotifications":"a000000000000000000000000000000b","UseHardLevelSettings":true,"HammerUnlockLevel":3,)"
    R"("ShifterUnlockLevel":4,"StartBurstUnlockLevel":5,"StartSuperwildUnlockLevel":6,"DoubleLaserUnlockLevel":7,)"
    R"("StartRocketsUnlockLevel":8,"StartBombUnlockLevel":9,"MainPathMaxLevel":40,"SmartLaserOnLastSpin":false,)"
    R"("SuperwildsAffectAdjacent":false,"MaxLives":6,"MinutesToNextLife":30,)"
    R"("NewsfeedThreads":["a000000000000000000000000000000c"],"DayCompleteRewards":["a000000000000000000000000000000d"],)"
    R"("DailyBonusRewards":[[{"_type":"Gold","_quantity":100}],[{"_type":"Hammer","_quantity":2}]],)"
    R"("GameEvents":"a000000000000000000000000000000e","PlacementButtons":"a000000000000000000000000000000f",)"
    R"("NewsPanelSettings":"a0000000000000000000000000000010","AuthOfferSettings":"a0000000000000000000000000000011",)"
    R"("CollectableRelics":"a0000000000000000000000000000012","CollectableFriends":"a0000000000000000000000000000013",)"
    R"("BannedWords":"a0000000000000000000000000000014","ConvoReactionIcons":"a0000000000000000000000000000015",)"
    R"("LoadingTips":"a0000000000000000000000000000016","StarCostOverrides":"a0000000000000000000000000000017",)"
    R"("HammerGoldCost":11,"ShifterGoldCost":12,"StartBurstGoldCost":13,"StartRocketsGoldCost":14,)"
    R"("StartBombGoldCost":15,"StartSuperwildGoldCost":16,"DoubleLaserGoldCost":17,)"
    R"("ContinueLevels":[{"Cost":900},{"Cost":1900,"AddedBursts":["ABurst"]}],"LivesRefillCost":18,)"
    R"("AppStoreLinkAndroid":"https://example.test/android","AppStoreLinkIOS":"https://example.test/ios",)"
    R"("SpinButtonText":{"LocalizationFlags":"Localize","_englishText":"Go","_fieldKey":"tf-0000000000000001"},)"
    R"("MasterViewTable":{"Entries":[],"FallbackAsset":"a0000000000000000000000000000018"},)"
    R"("LightWeightViewTable":{"FallbackAsset":"a0000000000000000000000000000019"},)"
    R"("PuzzleMusics":[{"MainTrack":"a000000000000000000000000000001a","Tempo":96}],)"
    R"("PromoURIs":["a000000000000000000000000000001b"],"UserRelief_AttemptNumber":-1,)"
    R"("UserRelief_WildMultiplier":3.5,"AllTasksCostOneStar":true,"TurnsForContinuing":6,)"
    R"("HammersFullyMatchMultiHit":true,"SmartBurstMakesArea":true,"ReelLaserAlwaysProgressesGoal":true,)"
    R"("ShowTodoOnWinMaxAdventure":3,"DisableRecBooster":true,"Boosts":["StartBomb","DoubleLaser","StartBurst"],)"
    R"("MoveAdjustments":[{"FirstLevel":1,"LastLevel":5,"Adjustment":-2}],)"
    R"("SplashRefreshRate":"a000000000000000000000000000001c","MapRefreshRate":"a000000000000000000000000000001d",)"
    R"("PuzzleRefreshRate":"a000000000000000000000000000001e","DefaultRefreshRate":"a000000000000000000000000000001f"})";

// Each display text draws a field key of its own.
std::string WithoutFieldKey(const std::string& json) {
    // Replaces each key made of "tf-" and lowercase hex digits by "*", the spelling kDefaults
    // uses: "_fieldKey":"tf-0123456789abcdef" becomes "_fieldKey":"*". Without this the text of a
    // fresh config could not be compared with a constant. The full-file test does not need it,
    // because its JSON brings its own field key.
    return std::regex_replace(json, std::regex(R"("_fieldKey":"tf-[0-9a-f]+")"), R"("_fieldKey":"*")");
}

TEST_F(KoGameConfigTest, AFreshConfigHoldsTheKeysInOrderWithTheirDefaultsAndChecks) {
    // The factory passes no names, so this instance shows the built-in key and folder; the next
    // one shows that both can be given. Everything in the loop must hold for either, so the names
    // have no influence on fields, defaults or checks.
    const std::shared_ptr<KoGameConfig> byType = VoValue::CreateInstanceFromType<KoGameConfig>();
    ASSERT_NE(byType, nullptr);
    const auto named = std::make_shared<KoGameConfig>("OtherConfig", "Config/Other");
    EXPECT_EQ(byType->Key(), "PelloraConfig");
    EXPECT_EQ(byType->FolderName(), "Config");
    EXPECT_EQ(named->Key(), "OtherConfig");
    EXPECT_EQ(named->FolderName(), "Config/Other");
    for (const std::shared_ptr<KoGameConfig>& config : {byType, named}) {
        SCOPED_TRACE(config->Key());
        EXPECT_EQ(config->Checks(), VoValidityChecks::Default);
        EXPECT_TRUE(config->CacheJsonNode());
        const std::vector<std::string> keys = config->Keys();
        // ASSERT is needed here because the loop indexes keys by the row number of kFields.
        ASSERT_EQ(keys.size(), kFields.size());
        for (size_t i = 0; i < kFields.size(); ++i) {
            SCOPED_TRACE(kFields[i].key);
            // Comparing by position makes the order part of the contract. The written text follows
            // the same order, so moving a key also changes kDefaults and kEveryKey.
            EXPECT_EQ(keys[i], kFields[i].key);
            // The value is fetched by its name and not by position, which also shows that each
            // listed key can be looked up.
            VoValue& value = config->UntypedItem(kFields[i].key);
            EXPECT_EQ(value.IsUndefined(), kFields[i].undefined);
            EXPECT_EQ(value.Checks(), kFields[i].checks);
            EXPECT_EQ(value.MergeRule(), VoMergeRule::Default);
        }
        // The comparison covers the whole text, so a key that gains or loses a default fails here
        // even if its row in kFields was updated.
        EXPECT_EQ(WithoutFieldKey(KoWrite(*config)), kDefaults);
        EXPECT_EQ(config->SpinButtonText->EnglishText(), "Spin");
        // MasterViewTable is undefined in a fresh config, yet its Entries can be read and are
        // empty. Callers reach nested fields without testing the outer value first.
        EXPECT_TRUE(config->MasterViewTable->Entries->IsEmpty());
        // With no adjustments defined the lookup answers 0, meaning no change of moves, and does
        // not fail.
        EXPECT_EQ(config->MoveAdjustments->GetAdjustmentForLevel(1), 0);
    }
}

// The constant has to be written just as the config writes itself: no blanks, keys in declared
// order and numbers in their written form, such as 0.5 and 2.25. A new key belongs at its declared
// place in the constant.
TEST_F(KoGameConfigTest, AFileSettingEveryKeyReadsBackByteForByte) {
    auto config = std::make_shared<KoGameConfig>();
    config->Decode(KoParse(kEveryKey), VoValueSource::AppBundle);
    // A decoding failure is read from the config afterwards. Stopping here reports it directly;
    // otherwise it would show up as a mismatch somewhere in a very long text.
    ASSERT_EQ(config->DecodeException(), nullptr);
    // Nested records must not gain keys on the way. The first entry of ContinueLevels holds only a
    // Cost and has to come back without the AddedBursts that the second entry has.
    EXPECT_EQ(KoWrite(*config), kEveryKey);
    // Decoding a full file leaves the number of keys as it was, so nothing in it was taken as an
    // additional key.
    EXPECT_EQ(config->Keys().size(), kFields.size());
    // These three flags default to false, so true can only have come from the file.
    EXPECT_TRUE(config->GetAllTasksCostOneStar());
    EXPECT_TRUE(config->GetHammersFullyMatch());
    EXPECT_TRUE(config->GetReelLaserAlwaysProgressesGoal());
    // Level 3 lies within the range from FirstLevel 1 to LastLevel 5, whose adjustment is -2.
    EXPECT_EQ(config->MoveAdjustments->GetAdjustmentForLevel(3), -2);
}

// A config whose boosts, level table and remapping table are given (JSON
// members), everything else as in a fresh file.
std::optional<std::string> RuleMessage(const std::string& members) {
    auto config = std::make_shared<KoGameConfig>();
    // The members are put between braces, so an empty string decodes as an empty object and stands
    // for a file that sets nothing.
    config->Decode(KoParse("{" + members + "}"), VoValueSource::AppBundle);
    // This is EXPECT and not ASSERT because the function returns a value, which a failing ASSERT
    // can't do. The members are printed to identify the case.
    EXPECT_EQ(config->DecodeException(), nullptr) << members;
    // The design rules are called directly, so the result is their message alone, or nullopt when
    // no rule fails.
    return config->DoCustomValidation();
}

// The rules run in a fixed order and stop at the first failure: the boosts, then the level table,
// then the remapping table with its keys in table order. A case for a later rule therefore has to
// satisfy the earlier ones, which is why the remapping cases start from valid boosts and levels.
TEST_F(KoGameConfigTest, DesignRulesGiveTheFirstFailingMessage) {
    const std::string boosts = R"("Boosts": ["StartBomb", "DoubleLaser", "StartBurst"])";
    // Levels 1 to 3 exist here, so N, the first number found in neither table, is 4. A remapping
    // key Level4 extends the run and makes N 5. Level7 is past 4 in one case and Level6 past 5 in
    // another, and both are rejected, while Level4 itself is accepted.
    const std::string levels = R"("LevelTable": {"Level1": "g1", "Level2": "g2", "Level3": "g3"})";
    // Captures both strings by reference, so they have to outlive the lambda; all its calls are
    // made while the case table is built.
    const auto remap = [&](const std::string& entries) {
        return boosts + ", " + levels + R"(, "LevelRemappingTable": {)" + entries + "}";
    };
    struct Case {
        const char* name;
        std::string members;
        // nullopt stands for a case that passes, which differs from an empty message.
        std::optional<std::string> message;
    };
    // A table that is set to null fails, but one that is simply absent passes, as "both tables
    // absent" shows. In "gold first" entries 0 and 1 are both wrong and only 0 is reported. The
    // number after "Level" must fit an int: 2147483648 is one more than the largest and counts as
    // no integer. "Level02" reads as 2 and "Level-1" as -1, neither of which is past N. In the
    // last case Level1 passes, Level3 fails on its target, and Bonus is never reached.
    const std::vector<Case> cases = {
        {"fresh", "", "Boosts table must be defined."},
        {"null boosts", R"("Boosts": null)", "Boosts table must be defined."},
        {"two boosts", R"("Boosts": ["StartBomb", "DoubleLaser"])", "Boosts table must have 3 entries."},
        {"four boosts", R"("Boosts": ["StartBomb", "DoubleLaser", "StartBurst", "StartRockets"])",
         "Boosts table must have 3 entries."},
        {"hammer", R"("Boosts": ["StartBomb", "Hammer", "StartBurst"])", "Boosts 1 must be a boost."},
        {"gold first", R"("Boosts": ["Gold", "Hammer", "StartBurst"])", "Boosts 0 must be a boost."},
        {"undefined entry", R"("Boosts": ["StartBomb", "StartRockets", "Nonsense"])", "Boosts 2 must be defined."},
        {"no level table", boosts + R"(, "LevelTable": null)", "Undefined level table."},
        {"no remapping table", boosts + ", " + levels + R"(, "LevelRemappingTable": null)",
         "Undefined level remapping table."},
        {"both tables absent", boosts, std::nullopt},
        {"Level7 past N = 4", remap(R"("Level7": "Level2")"),
         "Key Level7 in level remapping table is after the last contiguous table and thus will never be reached."},
        {"Level4 with N = 5", remap(R"("Level4": "Level2")"), std::nullopt},
        {"Level5 with N = 5 reaches past the gap", remap(R"("Level4": "Level2", "Level6": "Level1")"),
         "Key Level6 in level remapping table is after the last contiguous table and thus will never be reached."},
        {"Bonus1", remap(R"("Bonus1": "Level2")"), "Key Bonus1 in level remapping table does not start with 'Level'."},
        {"lower case", remap(R"("level2": "Level2")"),
         "Key level2 in level remapping table does not start with 'Level'."},
        {"LevelX", remap(R"("LevelX": "Level2")"), "Key LevelX in level remapping table does not end with an integer."},
        {"nothing after Level", remap(R"("Level": "Level2")"),
         "Key Level in level remapping table does not end with an integer."},
        {"blank", remap(R"("Level 2": "Level2")"),
         "Key Level 2 in level remapping table does not end with an integer."},
        {"plus sign", remap(R"("Level+2": "Level2")"),
         "Key Level+2 in level remapping table does not end with an integer."},
        {"trailing text", remap(R"("Level2b": "Level2")"),
         "Key Level2b in level remapping table does not end with an integer."},
        {"beyond 32 bits", remap(R"("Level2147483648": "Level2")"),
         "Key Level2147483648 in level remapping table does not end with an integer."},
        {"negative is never past N", remap(R"("Level-1": "Level2")"), std::nullopt},
        {"leading zeros read as the number", remap(R"("Level02": "Level3")"), std::nullopt},
        {"null name", remap(R"("Level2": null)"), "Remapped level name for key Level2 is empty."},
        {"missing target", remap(R"("Level2": "Level9")"),
         "Key Level2 in level remapping table maps to non-existent level Level9."},
        {"first failing key in table order", remap(R"("Level1": "Level3", "Level3": "Level9", "Bonus": "Level1")"),
         "Key Level3 in level remapping table maps to non-existent level Level9."},
    };
    for (const Case& c : cases) {
        // The name identifies the row in a failure, since several rows expect the same message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RuleMessage(c.members), c.message);
    }
}

TEST_F(KoGameConfigTest, IsBoostLegalReadsTheBoostsList) {
    auto config = std::make_shared<KoGameConfig>();
    // A fresh config has no boosts list, and the lookup answers false for it without failing, so
    // it can be called before anything is decoded.
    EXPECT_FALSE(config->IsBoostLegal(ConsumableType::StartBomb));
    EXPECT_FALSE(config->IsBoostLegal(ConsumableType::Gold));
    config->Decode(KoParse(R"({"Boosts": ["StartBomb", "DoubleLaser", "StartBurst"]})"), VoValueSource::AppBundle);
    EXPECT_TRUE(config->IsBoostLegal(ConsumableType::StartBomb));
    EXPECT_TRUE(config->IsBoostLegal(ConsumableType::StartBurst));
    // StartRockets is accepted as a boost by the design rules, as the "undefined entry" case
    // shows, but it is not in this list. Membership of the list decides the answer, not the kind
    // of consumable.
    EXPECT_FALSE(config->IsBoostLegal(ConsumableType::StartRockets));
    EXPECT_FALSE(config->IsBoostLegal(ConsumableType::Hammer));
}

// A content folder whose lookup table names the main config (and the error
// texts) and whose main config is the given text.
class KoGameConfigInstanceTest : public KoGameConfigTest {
protected:
    // Loading takes two steps: KeyedAssets turns the key PelloraConfig into g-main, and
    // LookupTable turns g-main into a path. ErrorStrings is registered in the same way, but Lay
    // writes no file for it; a test that wants one has to add it.
    static constexpr const char* kLookup = R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-errors": "Assets/StreamingAssets/Config/ErrorStrings.voconfig"},
        "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main", "ErrorStrings": "g-errors"}})";

    // Writes the lookup table and the main config. It has to be called before the first use of
    // KoGameConfig::Instance, because the instance is kept once loaded and a file that is replaced
    // later has no effect on it.
    void Lay(const std::string& mainConfig) {
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookup);
        folders.Packaged("Config/PelloraConfig.voconfig", mainConfig);
    }

    // GoogleTest builds a new fixture for each test, so the folders are set up anew and live until
    // the test body has ended.
    ConfigFolders folders;
};

TEST_F(KoGameConfigInstanceTest, GetConsumableCostMapsTypesToTheirFieldsByName) {
    // Each price is different, so a type that reads the field of another one is noticed.
    // StartRockets must give 14 and StartSuperwild 16, although the case table lists them in
    // another order than the fields.
    Lay(R"({"HammerGoldCost": 11, "ShifterGoldCost": 12, "StartBurstGoldCost": 13, "StartRocketsGoldCost": 14,
            "StartBombGoldCost": 15, "StartSuperwildGoldCost": 16, "DoubleLaserGoldCost": 17})");
    struct Case {
        ConsumableType type;
        int price;
    };
    // A type that has no price mapping costs 1000, and so do the numbers 12 and -1, so the lookup
    // always has an answer for the values tried here. LivesRefill is among the types that get
    // 1000: its result does not come from the LivesRefillCost field.
    const std::vector<Case> cases = {
        {ConsumableType::Gold, 1000},
        {ConsumableType::Hammer, 11},
        {ConsumableType::Shifter, 12},
        {ConsumableType::StartBurst, 13},
        {ConsumableType::StartSuperwild, 16},
        {ConsumableType::StartRockets, 14},
        {ConsumableType::StartBomb, 15},
        {ConsumableType::DoubleLaser, 17},
        {ConsumableType::ContinueToken, 1000},
        {ConsumableType::Lives, 1000},
        {ConsumableType::LivesRefill, 1000},
        {ConsumableType::InfiniteLivesMinutes, 1000},
        {static_cast<ConsumableType>(12), 1000},
        {static_cast<ConsumableType>(-1), 1000},
    };
    for (const Case& c : cases) {
        // The type is printed as a number because two of the rows are plain numbers cast to the
        // enum.
        SCOPED_TRACE(static_cast<int>(c.type));
        // The call is static and takes no config, so the prices it returns show that it reads the
        // main instance laid out above.
        EXPECT_EQ(KoGameConfig::GetConsumableCost(c.type), c.price);
    }
}

TEST_F(KoGameConfigInstanceTest, ErrorStringsConfigFallsBackToFreshEnglishDefaults) {
    // The main config is empty, so ErrorStrings starts without a reference.
    Lay("{}");
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    struct Case {
        const char* name;
        const char* reference;
    };
    // No reference, and a GUID the lookup table does not know.
    for (const Case& c : {Case{"none", nullptr}, Case{"unknown", "g-nowhere"}}) {
        SCOPED_TRACE(c.name);
        // This changes the cached main instance, and the change stays for what follows. The row
        // without a reference therefore has to come first, while the value is still untouched.
        if (c.reference != nullptr) config->ErrorStrings->SetGuid(std::string(c.reference));
        // Neither a missing nor an unknown reference gives null: the caller gets a usable set of
        // texts. Its key and folder are the same as those of the real file.
        const std::shared_ptr<KoErrorStringConfig> first = config->ErrorStringsConfig();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->ErrorDialogTitle->EnglishText(), "Error");
        EXPECT_EQ(first->IapPurchaseSuccess->EnglishText(), "Purchase succeeded");
        EXPECT_EQ(first->Checks(), VoValidityChecks::Optional);
        EXPECT_EQ(first->Key(), "ErrorStrings");
        EXPECT_EQ(first->FolderName(), "Config");
        // Each fallback call builds a new object. As first still holds the earlier one, its
        // address can't be reused, and different pointers really mean different objects. Changes
        // made to one fallback are not seen by the next caller.
        EXPECT_NE(config->ErrorStringsConfig(), first);
    }

    // The file is written only now, but its GUID has been in the lookup table from the start, so
    // setting the reference is enough to reach it.
    folders.Packaged("Config/ErrorStrings.voconfig",
                     R"({"ErrorDialogTitle": {"LocalizationFlags": "Localize", "_englishText": "Oops"}})");
    config->ErrorStrings->SetGuid(std::string("g-errors"));
    const std::shared_ptr<KoErrorStringConfig> file = config->ErrorStringsConfig();
    EXPECT_EQ(file->ErrorDialogTitle->EnglishText(), "Oops");
    // Texts loaded from a file are kept, so a second call gives the same object, unlike the
    // fallback above.
    EXPECT_EQ(config->ErrorStringsConfig(), file);
}

TEST_F(KoGameConfigInstanceTest, ScreensAndDialogsNamingAnotherKindOfFileReadAsNone) {
    // The game config itself, already loaded as the main config; then a GUID
    // the lookup table does not hold, and none.
    Lay(R"({"GameScreens": "g-main", "DialogScenes": "g-main"})");
    // The main config is loaded first, so g-main leads to an object that already exists and has
    // the wrong class. Screens and Dialogs must notice this and return null instead of handing out
    // an object of another type.
    ASSERT_NE(KoGameConfig::Instance(), nullptr);
    EXPECT_EQ(KoGameConfig::Screens(), nullptr);
    EXPECT_EQ(KoGameConfig::Dialogs(), nullptr);
    for (const char* guid : {"g-nowhere", ""}) {
        SCOPED_TRACE(guid);
        // Instance returns the cached object, so the GUID set here is the one that Screens and
        // Dialogs read next.
        KoGameConfig::Instance()->GameScreens->SetGuid(std::string(guid));
        KoGameConfig::Instance()->DialogScenes->SetGuid(std::string(guid));
        EXPECT_EQ(KoGameConfig::Screens(), nullptr);
        EXPECT_EQ(KoGameConfig::Dialogs(), nullptr);
    }
}

TEST_F(KoGameConfigInstanceTest, InstanceIsCachedAndReloadsFromTheParseCacheAfterUnloading) {
    Lay(R"({"MaxLives": 7})");
    // The size is read before anything is loaded and later compared with, not against a fixed
    // number, because the parse cache is reached through a static call and may already hold
    // entries from elsewhere.
    const std::size_t before = VoConfigLayerLoader::JsonNodeCacheSize();
    const std::shared_ptr<KoGameConfig> first = KoGameConfig::Instance();
    EXPECT_EQ(first->MaxLives->Value(), 7);
    // The second call returns the same object, so a change made through one caller's pointer is
    // seen by the others.
    EXPECT_EQ(KoGameConfig::Instance(), first);
    const std::size_t cached = VoConfigLayerLoader::JsonNodeCacheSize();
    EXPECT_GT(cached, before);

    // A changed app-package file is not read again: the parse is reused.
    folders.Packaged("Config/PelloraConfig.voconfig", R"({"MaxLives": 9})");
    // Unloading drops the loaded objects but leaves the parsed JSON in place. The next Instance
    // call builds a new config from that stored parse.
    VoAssetDatabase::UnloadAllAssets();
    const std::shared_ptr<KoGameConfig> second = KoGameConfig::Instance();
    // The pointer in first keeps the old config alive, so the comparison can't be misled by a
    // reused address. It also means that code holding a config across an unload goes on using the
    // old object.
    EXPECT_NE(second, first);
    // The value is still 7 although the file now says 9, because the path was parsed before.
    EXPECT_EQ(second->MaxLives->Value(), 7);
    // The size did not change, so the reload added no entry.
    EXPECT_EQ(VoConfigLayerLoader::JsonNodeCacheSize(), cached);
}

TEST_F(KoGameConfigInstanceTest, InstanceRaisesTheAssetDatabaseErrorWithoutAFile) {
    // Lay is not used here: the table has no GUID for PelloraConfig, and no config file is written
    // either.
    folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {}, "KeyedAssets": {}})");
    // A missing main config is an error that is thrown, whereas missing screens or dialogs are
    // returned as null. Callers of Instance get no null to test for in this case.
    EXPECT_THROW(KoGameConfig::Instance(), VoAssetDatabaseException);
}

}  // namespace
