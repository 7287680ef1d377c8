/*
 * Declares the main settings as typed fields, each with its own checks and often a built-in value,
 * so a setting missing from the file can still have one. Single numbers and switches sit here
 * directly, while larger groups are separate files held by reference. Static helpers start from
 * Instance; the member functions read the object they are called on. DoCustomValidation adds the
 * rules that a single field's checks cannot express, and KoCheckGameContent follows the references
 * to check the files behind them.
 */
#pragma once
// The game's main settings file: the tuning numbers of the puzzle and the
// meta game (gold rewards, unlock levels, lives, prices, continue offers,
// user relief, laser and burst switches), the level table, and a reference
// to every other game config file. File "PelloraConfig" in the folder
// "Config", loaded in layers; the game only reads it, always through
// Instance at the moment of use rather than keeping a copy.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoTimeSpan.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "game/config/KoBannedWords.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigConvoReactions.h"
#include "game/config/KoConfigDayCompleteReward.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoConfigNewsPanel.h"
#include "game/config/KoConfigNewsfeedPost.h"
#include "game/config/KoConfigPlacementButtons.h"
#include "game/config/KoConfigPromoURI.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoContinueLevel.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoLevelAdjustmentTable.h"
#include "game/config/KoLevelName.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/config/KoLocalNotifications.h"
#include "game/config/KoScreens.h"
#include "game/config/KoServerLockedContent.h"
#include "game/config/KoStarCostOverrides.h"
#include "game/puzzle/views/KoPuzzleMusicTheme.h"

// A new file reference also needs a line in CheckReferences, or the content check does not open
// the file behind it.
class KoGameConfig : public VoClientConfigFile {
public:
    // Instance looks the file up by this key, and the content check builds the path in its error
    // message from it, so it must match the name of the data file.
    static constexpr const char* SingletonKey = "PelloraConfig";
    static constexpr const char* DefaultFolder = "Config";
    // Any price asked for a type that has no gold-cost field.
    static constexpr int UnknownConsumableCost = 1000;

    // A reference holds a GUID, and the file behind it is loaded when the value is asked for. That
    // read can give null or throw, for instance when the GUID belongs to another kind of file.
    VO_FIELD(VoClientConfigFileAsset<KoServerSettingsConfig>, ServerSettings, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, SkipTitleDisplay, false, VoValidityChecks::Default);
    // Both waits are time spans and start at 3 and 5 seconds; other settings, such as
    // MinutesToNextLife, are plain numbers with the unit in the name.
    VO_FIELD(VoTimeSpan, MinSplashScreenWait, TimeSpan::FromSeconds(3), VoValidityChecks::Default);
    VO_FIELD(VoTimeSpan, MinSplashScreenWaitSkippingTitle, TimeSpan::FromSeconds(5), VoValidityChecks::Default);
    // The gold rewards carry Positive and start above zero. Prices and unlock levels further down
    // start at 0 with Default checks, so giving one of them Positive would clash with its own
    // built-in value.
    VO_FIELD(VoReadonlyInt, BaseGoldForWinningLevel, 50, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, BaseGoldForWinningHardLevel, 100, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, GoldForConvertingRocketBurst, 1, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, GoldForConvertingAreaBurst, 1, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, GoldForConvertingSuperwild, 1, VoValidityChecks::Positive);
    // Weights are fractions and may be tuned below 1, unlike the whole gold amounts above.
    VO_FIELD(VoReadOnlyFloat, WeightOfConvertingRocketBurst, 1.0f, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyFloat, WeightOfConvertingAreaBurst, 1.0f, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyFloat, WeightOfConvertingSuperwild, 1.0f, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, TreasureChestGoldAmount, 5, VoValidityChecks::Positive);
    // The entries are references too, so an entry can be null or fail to load on its own while the
    // rest of the set stays usable.
    VO_FIELD(VoOrderedSet<VoClientConfigFileAsset<KoProduct>>, IapProductsTable, VoValidityChecks::Positive);
    // Optional, because ErrorStringsConfig supplies the English defaults when this reference is
    // empty or cannot be loaded. Read the texts through that method and not through this field.
    VO_FIELD(VoClientConfigFileAsset<KoErrorStringConfig>, ErrorStrings, VoValidityChecks::Optional);
    // The two app keys have no built-in value and are Optional, so a reader has to be ready for an
    // unset key.
    VO_FIELD(VoReadOnlyString, AdMediationiOSAppKey, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, AdMediationAndroidAppKey, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyBool, EnableRewardedVideoiOS, true, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, EnableRewardedVideoAndroid, true, VoValidityChecks::Default);
    // Main-sequence keys are "Level1", "Level2" and so on without a gap; validation counts up from
    // 1 and stops at the first number found neither here nor in LevelRemappingTable. Removing
    // Level5 from both tables ends the sequence at 4, whatever follows it.
    VO_FIELD(VoEditableDictionary<VoClientConfigFileAsset<KoConfigLevel>>, LevelTable, VoValidityChecks::NotEmpty);
    // Sends a main-sequence key to another entry of LevelTable. With "Level7" mapped to "Bonus",
    // validation wants "Bonus" in LevelTable and refuses the key if its number lies beyond the
    // first gap.
    VO_FIELD(VoEditableDictionary<KoLevelName>, LevelRemappingTable, VoValidityChecks::Default);
    // The next two lists hold level keys as plain text, not file references, so renaming a key in
    // LevelTable means changing it here as well.
    VO_FIELD(VoList<VoString>, TestLevelKeys, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<VoString>, ShelfLevelKeys, VoValidityChecks::NotEmpty);
    // Read it through Dialogs, and GameScreens through Screens: both turn a file of the wrong type
    // into an assert and null, where a direct read would throw.
    VO_FIELD(VoClientConfigFileAsset<KoDialogScenes>, DialogScenes, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<KoScreens>, GameScreens, VoValidityChecks::Default);
    // Each entry is itself a reference to a screen's file, so the content check treats this list
    // like the other lists of references.
    VO_FIELD(VoList<VoGameScreenAsset>, MapScreens, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<KoServerLockedContent>, LockedContent, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoLocalNotifications>, LocalNotifications, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyBool, UseHardLevelSettings, false, VoValidityChecks::Default);
    // The seven unlock levels cover the same item types as the seven gold costs below. A new item
    // type needs a field in both groups and a case in GetConsumableCost.
    VO_FIELD(VoReadonlyInt, HammerUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, ShifterUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartBurstUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartSuperwildUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, DoubleLaserUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartRocketsUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartBombUnlockLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, MainPathMaxLevel, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, SmartLaserOnLastSpin, true, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, SuperwildsAffectAdjacent, true, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, MaxLives, 5, VoValidityChecks::Default);
    // The built-in 0 is no usable pace for refilling lives, so the data file has to set this.
    VO_FIELD(VoReadonlyInt, MinutesToNextLife, 0, VoValidityChecks::Default);
    VO_FIELD(VoOrderedSet<VoClientConfigFileAsset<KoConfigNewsfeedPost>>, NewsfeedThreads, VoValidityChecks::Optional);
    VO_FIELD(VoOrderedSet<VoClientConfigFileAsset<KoConfigDayCompleteReward>>, DayCompleteRewards,
             VoValidityChecks::Default);
    // A list of lists: one outer entry can grant several consumables together.
    VO_FIELD(VoList<VoList<KoConsumable>>, DailyBonusRewards, VoValidityChecks::Default);
    // For the Optional references an empty GUID is a normal state, and code that reads them must
    // handle null. The content check passes over an empty reference without reporting it.
    VO_FIELD(VoClientConfigFileAsset<KoConfigGameEvents>, GameEvents, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoConfigPlacementButtons>, PlacementButtons, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoConfigNewsPanel>, NewsPanelSettings, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<KoConfigAuthOffer>, AuthOfferSettings, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<KoConfigCollectableRelics>, CollectableRelics, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoConfigCollectableFriends>, CollectableFriends, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoBannedWords>, BannedWords, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoConfigConvoReactions>, ConvoReactionIcons, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoLoadingTipsConfig>, LoadingTips, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<KoStarCostOverrides>, StarCostOverrides, VoValidityChecks::Optional);
    // Declared in this order, which is not that of ConsumableType: prices are
    // looked up by name (GetConsumableCost).
    VO_FIELD(VoReadonlyInt, HammerGoldCost, 0, VoValidityChecks::Default);
    // A price that the file leaves out stays at 0 and is returned as 0; UnknownConsumableCost
    // stands in only for types without a field, not for unset prices.
    VO_FIELD(VoReadonlyInt, ShifterGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartBurstGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartRocketsGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartBombGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, StartSuperwildGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, DoubleLaserGoldCost, 0, VoValidityChecks::Default);
    VO_FIELD(VoList<KoContinueLevel>, ContinueLevels, VoValidityChecks::NotEmpty);
    // A price of its own, outside the item types that GetConsumableCost knows.
    VO_FIELD(VoReadonlyInt, LivesRefillCost, 0, VoValidityChecks::Default);
    // The link constants are declared further down; a default member initializer may use them
    // because it sees the whole class.
    VO_FIELD(VoReadOnlyString, AppStoreLinkAndroid, DefaultAppStoreLinkAndroid, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyString, AppStoreLinkIOS, DefaultAppStoreLinkIOS, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, SpinButtonText, "Spin", VoValidityChecks::Default);
    // The two view tables and MoveAdjustments pass neither a default nor checks, so they start
    // with whatever their own types provide.
    VO_FIELD(KoConfigViewTable, MasterViewTable);
    VO_FIELD(KoConfigViewTable, LightWeightViewTable);
    VO_FIELD(VoList<KoPuzzleMusicTheme>, PuzzleMusics, VoValidityChecks::Optional);
    VO_FIELD(VoOrderedSet<VoClientConfigFileAsset<KoConfigPromoURI>>, PromoURIs, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, UserRelief_AttemptNumber, 3, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyFloat, UserRelief_WildMultiplier, 2.0f, VoValidityChecks::Positive);
    // A VoBool, where the other switches in this class are VoReadOnlyBool; keep the difference in
    // mind before aligning the types.
    VO_FIELD(VoBool, AllTasksCostOneStar, false, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, TurnsForContinuing, 5, VoValidityChecks::Positive);
    VO_FIELD(VoReadOnlyBool, HammersFullyMatchMultiHit, false, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, SmartBurstMakesArea, false, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, ReelLaserAlwaysProgressesGoal, false, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, ShowTodoOnWinMaxAdventure, 2, VoValidityChecks::Positive);
    VO_FIELD(VoReadOnlyBool, DisableRecBooster, false, VoValidityChecks::Default);
    // NotEmpty is the weaker rule here: DoCustomValidation wants exactly three entries, each
    // defined and each a start boost. IsBoostLegal compares against this list, so changing it
    // changes which boosts are accepted.
    VO_FIELD(VoList<VoStringBackedEnum<ConsumableType>>, Boosts, VoValidityChecks::NotEmpty);
    VO_FIELD(KoLevelAdjustmentTable, MoveAdjustments);
    // The four refresh rates are separate Optional references. CheckReferences walks them by name
    // in one loop, so a fifth has to be added there too.
    VO_FIELD(VoClientConfigFileAsset<VoRefreshRate>, SplashRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<VoRefreshRate>, MapRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<VoRefreshRate>, PuzzleRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoClientConfigFileAsset<VoRefreshRate>, DefaultRefreshRate, VoValidityChecks::Optional);

    static constexpr const char* DefaultAppStoreLinkAndroid =
        "https://play.google.com/store/apps/details?id=com.quorvalen.pellora";
    static constexpr const char* DefaultAppStoreLinkIOS = "https://apps.apple.com/app/pellora/id1400000000";

    KoGameConfig();
    // Opens a main config under another name or folder, still with Default checks; Instance does
    // not use it and keeps to SingletonKey.
    KoGameConfig(const std::string& fileName, const std::string& folderPath);

    // The loaded main config, from the asset database's cache after the first
    // load. Throws VoAssetDatabaseException when "PelloraConfig" has no GUID
    // or its file cannot be loaded: there is no fallback configuration.
    static std::shared_ptr<KoGameConfig> Instance();
    // The files the GameScreens and DialogScenes references name; an empty
    // or unloadable reference asserts and gives null.
    static std::shared_ptr<KoScreens> Screens();
    static std::shared_ptr<KoDialogScenes> Dialogs();
    // The price of one item, from Instance; UnknownConsumableCost for a type
    // without a cost field.
    static int GetConsumableCost(ConsumableType consumableType);

    // The referenced error texts, or a fresh unloaded file with the English
    // defaults when there is none; never fails.
    std::shared_ptr<KoErrorStringConfig> ErrorStringsConfig() const;
    // True only for a type listed in Boosts. An empty list makes every type illegal, and undefined
    // entries are passed over.
    bool IsBoostLegal(ConsumableType boostType) const;
    // The getters read the field on each call and keep nothing, so they follow a value that
    // changes in this object.
    bool GetAllTasksCostOneStar() const { return AllTasksCostOneStar->Value(); }
    bool GetHammersFullyMatch() const { return HammersFullyMatchMultiHit->Value(); }
    bool GetReelLaserAlwaysProgressesGoal() const { return ReelLaserAlwaysProgressesGoal->Value(); }

    // Reloading after new configuration is promoted reuses the app-package
    // parse.
    bool CacheJsonNode() const override { return true; }
    // Gives the first problem found as text, or the base class's result when the rules of this
    // class hold. A file with several mistakes shows them one at a time.
    std::optional<std::string> DoCustomValidation() const override;
};
