#pragma once
// The player's whole save record: inventory, lives, progress, collections,
// offers, statistics and the bookkeeping of server sync. One file per player
// id in "PlayerData" (VoPlayerData saves it atomically and keeps a bad file
// aside). Each field's declaration decides its default, its check, whether
// it is uploaded and how a downloaded copy merges in; the declaration order
// is the key order of the file.
//
// A flow state reaches the current record through KoPlayerManager::Data and
// changes it only through the operations below; none of them saves. Saving
// is the profile's (VoPlayer::SaveIfDirty, VoApplication::SaveCurrentPlayer):
//
//     KoPlayerData* player = KoPlayerManager::Data();
//     if (player->GetLives() > 0) player->DecrementLives();
//     player->AddGold(50, "level_complete", 0, &levelData, nullptr);
//     KoPlayerManager::CurrentPlayer().SaveIfDirty();
//
// The operations live in three files: this record's own (KoPlayerData.cpp),
// the economy (KoPlayerDataInventory.cpp: gold, power-ups, boosts, lives,
// daily bonus) and progress (KoPlayerDataProgress.cpp: levels, tasks, map,
// collections, offers, install date). Times come from KoPlayerDataServices.

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/backend/KoInstallDate.h"
#include "game/backend/KoMilestones.h"
#include "game/config/KoConsumable.h"

class KoGameConfig;
class KoGsSyncRequestData;
class VoGameScreenAsset;

class KoPlayerData : public VoPlayerData {
public:
    static constexpr const char* PlayerNameStringKey = "$playerName";
    static constexpr const char* UnknownPowerupName = "unknown_powerup_type";
    // Analytics reports this many lives while lives are unlimited.
    static constexpr int UnlimitedLivesForAnalytics = 99;
    // The daily bonus is offered from this many completed levels on.
    static constexpr int DailyBonusMinimumLevel = 5;
    static constexpr const char* DefaultNewsfeedThread = "Default";

    // The progress of one timed event.
    class KoEventState : public VoDictionary<> {
    public:
        VO_NESTED_ENUM(KoEventStatus, "Quorvalen.Game.Backend", NotStarted = 0, InProgress = 1, Expired = 2,
                       Completed = 3);

        // Max: a merged status never moves back.
        VO_FIELD(VoEnum<KoEventStatus>, Status, KoEventStatus::NotStarted, VoEnumType::Sequential,
                 VoValidityChecks::Default, VoMergeRule::Max);
        VO_FIELD(VoItemCounter, Progress, 0, VoValidityChecks::Positive);

        KoEventState() : VoDictionary(VoValidityChecks::Default) {}
    };

    // -- fields, in file order ------------------------------------------------
    VO_FIELD(VoItemCounter, Hammers, 3, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, Shifters, 3, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartBursts, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartRockets, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartBombs, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartSuperwilds, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, DoubleLasers, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, ContinueTokens, 0, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, Gold, 1000, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, Stars, 0, VoValidityChecks::Positive);
    VO_FIELD(VoInt, PendingStars, 0, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, Lives, 5, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoString, PlayerName, std::string("Player"), VoValidityChecks::NotEmpty, VoMergeRule::Replace);
    // The last completed main-sequence level; the current one is this + 1.
    VO_FIELD(VoInt, PuzzlesCompleted, 0, VoValidityChecks::Positive, VoMergeRule::Max);
    VO_FIELD(VoInt, PuzzleAttempts, 0, VoValidityChecks::Default, VoMergeRule::Replace);
    VO_FIELD(VoJsonDictionary, MapMusicCues, VoValidityChecks::Optional, VoFieldSyncDisabled{}, VoMergeRule::Replace);
    VO_FIELD(VoInt, PuzzleMusicLastPlayed, 0, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, ForceMusicLoad, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, TimedMusicStop, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, PlayEndingMusic, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, PlayOutOfSpinsMusic, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, PlayReturnToLevelMusic, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, PlayEndingStinger, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoJsonDictionary, CompletedTasks, VoValidityChecks::Optional);
    VO_FIELD(VoJsonDictionary, UnlockedNewsfeedThreads, VoValidityChecks::Optional);
    VO_FIELD(VoJsonDictionary, CollectedRelics, VoValidityChecks::Optional);
    VO_FIELD(VoJsonDictionary, CollectedFriends, VoValidityChecks::Optional);
    VO_FIELD(VoBool, AllowAuthOfferDialog, true, VoValidityChecks::Default, VoMergeRule::Min);
    VO_FIELD(VoInt, LevelNumberToShowAuthOffer, -1, VoValidityChecks::Default);
    VO_FIELD(VoInt, AuthOfferRemainingAutoAppearances, VoValidityChecks::Default);
    VO_FIELD(VoString, CurrentTaskTip, VoValidityChecks::Optional);
    VO_FIELD(VoString, LastAnimatedTaskCompleteId, std::string(), VoValidityChecks::Optional);
    VO_FIELD(VoString, LastAnimatedRelicClaimedId, std::string(), VoValidityChecks::Optional);
    VO_FIELD(VoBool, PuzzleAbandoned, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, TipRemainingAppearances, 0, VoValidityChecks::Default, VoFieldSyncDisabled{});
    VO_FIELD(VoJsonDictionary, AdventureStates, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoJsonDictionary, SelectedSkins, VoValidityChecks::Optional);
    VO_FIELD(VoJsonDictionary, ClaimedRewards, VoValidityChecks::Optional);
    VO_FIELD(VoDateTime, TimeOfNextLife, NowForDefaults(), VoValidityChecks::Default, VoFieldSyncDisabled{});
    VO_FIELD(VoDateTime, TimeOfUnlimitedLivesEnd, KoInstallDate::SmallestDate(), VoValidityChecks::Default,
             VoFieldSyncDisabled{});
    VO_FIELD(VoInt, MapScreenIndex, 0, VoValidityChecks::Positive);
    VO_FIELD(VoInt, LoadedMapIndex, 0, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    // Variables that scripted level events set and test.
    VO_FIELD(KoMilestones, TutorialFlags, VoFieldSyncDisabled{});
    VO_FIELD(KoMilestones, MapTutorialFlags, VoFieldSyncDisabled{});
    VO_FIELD(VoString, PuzzleMode, std::string("Main"), VoValidityChecks::NotEmpty, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, TestLevelNumber, 1, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, ShelfLevelNumber, 1, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, DailyBonusAvailableFromServer, false, VoValidityChecks::Default, VoFieldSyncDisabled{});
    VO_FIELD(VoJsonList, UnclaimedBonusDaysFromServer, VoValidityChecks::Default, VoFieldSyncDisabled{});
    VO_FIELD(KoMilestones, PurchasedOneTimeIAPs);
    VO_FIELD(VoInt, BuildNumberServer, 0, VoValidityChecks::Positive, VoMergeRule::Replace);
    VO_FIELD(VoInt, BuildNumberLocal, 0, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoString, SyncPlayerDataId, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoString, PrevPlayerDataId, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    // -1: never synchronised.
    VO_FIELD(VoInt, ResetId, -1, VoValidityChecks::Default, VoFieldSyncDisabled{});
    VO_FIELD(VoDateTime, TimeOfLastSyncRequest, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoDateTime, TimeOfLastEventProcessing, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoBool, ForceResyncAllData, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoString, Adk, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(KoInstallDate, InstallDate);
    VO_FIELD(VoDictionary<VoInt>, PlacementButtonTaps, VoValidityChecks::Optional);
    VO_FIELD(VoInt, TotalFriends, 0, VoValidityChecks::Positive, VoMergeRule::Max);
    VO_FIELD(VoJsonDictionary, PowerupsUsed, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoItemCounter, StarsSpent, 0, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, GoldSpent, 0, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, LivesPurchaseCount, 0, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, PowerupPurchaseCount, 0, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, IapPurchaseCount, 0, VoValidityChecks::Positive);
    VO_FIELD(VoFloat, IapPurchaseAmount, 0.0f, VoValidityChecks::Positive);
    VO_FIELD(VoJsonDictionary, LevelPlays, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    // Whole seconds, added at the end of each session.
    VO_FIELD(VoItemCounter, PlayedTime, 0, VoValidityChecks::Positive);
    VO_FIELD(VoDictionary<KoEventState>, EventState, VoValidityChecks::Default);
    // Products whose purchase was granted and saved while the store may not
    // yet have been told it is finished: the store reports such a purchase
    // again, and it is then finished, not granted again. This device's store
    // only: never synchronised.
    VO_FIELD(VoDictionary<VoBool>, UnfinishedIAPGrants, VoValidityChecks::Optional, VoFieldSyncDisabled{});

    // -- the record ------------------------------------------------------------
    // The record of a player profile.
    explicit KoPlayerData(const std::string& playerId);
    KoPlayerData(const std::string& fileName, const std::string& relativePath);
    // An instance of the type that names no player's file.
    KoPlayerData();

    // Stamps BuildNumberLocal, and BuildNumberServer for an upload mask, then
    // encodes as the base does. The save writes through WriteJson, which stamps alike.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    std::string ToString() const override;

    // -- server sync (KoPlayerDataSync.cpp) ----------------------------------------
    // ResetId is not -1 and PrevPlayerDataId holds an id.
    bool HasSyncedWithServer() const;
    // Builds a request with a new id, writes it to the sync request cache,
    // then saves the record holding the id; throws when either fails.
    std::shared_ptr<KoGsSyncRequestData> CreateCachedSyncRequest(bool changesOnly);
    // A reply was taken in: no request is open any more.
    void HandleSyncResponse(const std::optional<std::string>& prevPlayerDataId, std::optional<int> resetId);
    // Prepares this server copy to replace originalPlayer on the device.
    void ResolveAdkConflict(const std::string& selectedAdk, const KoPlayerData& originalPlayer);
    int GetResetId() const { return ResetId->Value(); }
    void SetResetId(int value) { ResetId->SetValue(value); }
    void EditorOnly_ResetToUnsyncedUser();

    // -- gold --------------------------------------------------------------------
    int GetGold() const { return Gold->Value(); }
    void SetGold(int amount);
    // purchaseData describes a store purchase (its "price" in hundredths), or null.
    void AddGold(int amount, const std::string& location, int transactionId, const VoJsonDictionary* levelData,
                 const VoJsonDictionary* purchaseData);
    // The caller checks that the player can afford it.
    void RemoveGold(int amount, ConsumableType consumableType, int consumableQuantity, const std::string& location,
                    int transactionId, const VoJsonDictionary* levelData);
    int GetGoldSpent() const { return GoldSpent->Value(); }
    int GetLivesPurchaseCount() const { return LivesPurchaseCount->Value(); }
    int GetPowerupPurchaseCount() const { return PowerupPurchaseCount->Value(); }
    int GetIapPurchaseCount() const { return IapPurchaseCount->Value(); }
    float GetIapPurchaseAmount() const { return IapPurchaseAmount->Value(); }

    // -- power-ups -----------------------------------------------------------------
    // The counter of Hammer .. ContinueToken, else null.
    VoItemCounter* PowerupCounter(ConsumableType type) const;
    // The count held; minutes left for InfiniteLivesMinutes; 0 for others.
    int GetPowerupTotal(ConsumableType type) const;
    void AddPowerups(ConsumableType type, int amount, const std::string& location, const std::string& levelKey,
                     bool isFree, const VoJsonDictionary* levelData, int continueTokenNumber);
    void DecrementPowerups(ConsumableType type, const std::string& location, const std::string& levelKey,
                           const VoJsonDictionary* levelData, int continueTokenNumber);
    // "hammer", "continue" (to which the grants append the token number), ...
    static std::string GetAnalyticsNameForPowerupType(ConsumableType type);
    // "hammers", "continues", ...: the keys of PowerupsUsed and of the totals.
    static std::string GetAnalyticsNameForPowerupUsageType(ConsumableType type);
    // Texts for analytics, new each call.
    std::shared_ptr<VoJsonDictionary> GetPowerupsUsed() const;
    std::shared_ptr<VoJsonDictionary> GetPowerupTotals() const;

    // -- boosts and tools ----------------------------------------------------------
    void RefreshBoosts();
    void ClearAllBoosts();
    void RefreshTricks();
    void ClearAllTricks();
    // The boosts tapped in the start-level dialog and those enabled for the
    // coming level: run-time state, never saved.
    void MarkBoostTapped(ConsumableType type) { _tappedBoosts.insert(type); }
    void ClearTappedBoosts() noexcept { _tappedBoosts.clear(); }
    bool IsBoostTapped(ConsumableType type) const { return _tappedBoosts.count(type) != 0; }
    void EnableBoost(ConsumableType type, bool enabled);
    void ClearActiveBoosts() noexcept { _enabledBoosts.clear(); }
    bool IsBoostEnabled(ConsumableType type) const { return _enabledBoosts.count(type) != 0; }
    const std::set<ConsumableType>& GetEnabledBoosts() const noexcept { return _enabledBoosts; }

    // -- lives -----------------------------------------------------------------------
    // Refills from the timer first.
    int GetLives();
    // Grants the lives the timer has earned; false only when lives were full.
    bool CheckForNewLife();
    bool HasFullLives() const;
    int GetLivesForAnalytics();
    // Negative means full.
    void SetLives(int numLives);
    void DecrementLives();
    void RefundLife();
    void ResetLivesTimer();
    TimeSpan GetTimeSpanPerLife() const;
    TimeSpan GetTimeUntilNextLife() const;
    DateTime GetDateTimeUntilLivesFullUtc() const;

    // -- unlimited lives ---------------------------------------------------------------
    bool AreLivesUnlimited() const;
    TimeSpan GetTimeUntilUnlimitedLivesEnd() const;
    void TriggerUnlimitedLives(int numMinutes);
    void TriggerUnlimitedLives(TimeSpan timeSpan);
    void SetTimeOfUnlimitedLivesEnd(DateTime newTime);

    // -- level limits ------------------------------------------------------------------
    // A record may hold any count: the level after the largest is the largest.
    int GetCurrentLevel() const {
        const int completed = PuzzlesCompleted->Value();
        return completed < std::numeric_limits<int>::max() ? completed + 1 : completed;
    }
    int GetNumLevelsRemaining() const;

    // -- daily bonus -------------------------------------------------------------------
    bool IsDailyBonusAvailable() const;
    int GetCurrentBonusDay() const;
    // What the game-server login calls when the server reports a bonus day;
    // a day already waiting is not listed twice.
    void AddUnclaimedBonusDay(int bonusDay);
    // Grants each waiting day once, schedules the reminder, clears the days.
    void ClaimDailyBonus();
    void IncrementDailyBonusCalendar() {}

    // -- level counters (analytics) ----------------------------------------------------
    void IncrementLevelStarts(const VoJsonDictionary* levelData);
    void IncrementLevelCompletes(const VoJsonDictionary* levelData);
    void IncrementLevelFails(const VoJsonDictionary* levelData);
    void IncrementLevelRestarts(const VoJsonDictionary* levelData);
    void IncrementLevelAbandons(const VoJsonDictionary* levelData);
    std::shared_ptr<VoJsonDictionary> GetLevelPlays() const;
    bool GetPuzzleAbandoned() const { return PuzzleAbandoned->Value(); }
    void TogglePuzzleAbandoned() { PuzzleAbandoned->SetValue(!PuzzleAbandoned->Value()); }

    // -- tasks and adventures ----------------------------------------------------------
    // taskState: "Locked", "Active", "ProcessingSequence" or "Complete".
    void UpdateTaskState(const std::string& taskId, const std::string& taskState);
    std::string GetTaskState(const std::string& taskId) const;
    int GetNumCompletedTasks() const;
    void UpdateAdventureState(const std::string& adventureId, const std::string& newState);
    std::string GetAdventureState(const std::string& adventureId) const;

    // -- newsfeed, relics, friends -----------------------------------------------------
    void AddToUnlockedNewsfeedThreads(const std::string& threadId, bool hasBeenRead);
    bool IsNewsfeedItemUnlocked(const std::string& threadId) const;
    bool IsNewsfeedItemRead(const std::string& threadId) const;
    void RemoveUnlockedNewsfeedThread(const std::string& threadId);
    void ResetUnlockedNewsfeedThreads();
    void AddRelicToCollected(const std::string& relicId, bool hasBeenViewed);
    bool IsRelicCollected(const std::string& relicId) const;
    bool HasRelicBeenViewedInRB(const std::string& relicId) const;
    void UncollectARelic(const std::string& relicId);
    void RemoveAllCollectedRelics();
    void AddFriendToCollected(const std::string& friendId, bool hasBeenViewed);
    bool IsFriendCollected(const std::string& friendId) const;
    bool HasFriendBeenViewedInRB(const std::string& friendId) const;
    void UncollectAFriend(const std::string& friendId);
    void RemoveAllCollectedFriends();

    // -- skins, chests, rewards (chests and rewards share one key space) ---------------
    void UpdateSkinSelection(const std::string& skinSelectionId, const std::string& variantId);
    std::string GetSkinSelection(const std::string& skinSelectionId) const;
    void UpdateChestStatus(const std::string& chestId, bool isComplete);
    bool GetChestStatus(const std::string& chestId) const;
    void UpdateRewardStatus(const std::string& rewardId, bool isComplete);
    bool GetRewardStatus(const std::string& rewardId) const;

    // -- tips, celebrations, name ------------------------------------------------------
    void SetCurrentTaskTip(const std::string& tipText) { CurrentTaskTip->SetValue(tipText); }
    std::string GetCurrentTaskTipId() const { return CurrentTaskTip->Value().value_or(std::string()); }
    void SetTipRemainingAppearances(int number) { TipRemainingAppearances->SetValue(number); }
    int GetTipRemainingAppearances() const;
    void SetLastAnimatedTask(const std::string& taskSaveId) { LastAnimatedTaskCompleteId->SetValue(taskSaveId); }
    std::string GetLastAnimatedTask() const { return LastAnimatedTaskCompleteId->Value().value_or(std::string()); }
    void SetLastAnimatedRelic(const std::string& relicId) { LastAnimatedRelicClaimedId->SetValue(relicId); }
    std::string GetLastAnimatedRelic() const { return LastAnimatedRelicClaimedId->Value().value_or(std::string()); }
    void SetPlayerName(const std::string& inputName) { PlayerName->SetValue(inputName); }

    // -- map screens ---------------------------------------------------------------------
    // The screen at LoadedMapIndex; null (with a logged error) when the game
    // config lists no such screen.
    VoGameScreenAsset* GetCurrentMapScreen() const;
    int GetProgressAdventureNumber() const { return MapScreenIndex->Value() + 1; }
    int GetCurrentAdventureNumber() const { return LoadedMapIndex->Value() + 1; }
    void UpdateDownloadedMap();
    void AdvanceProgressMap();
    // Debugging aid: each map screen's file name, "[Error]" where it cannot be found.
    void Cheat_GetMapScreenNames(std::vector<std::string>& store) const;

    // -- sign-in offer ---------------------------------------------------------------------
    bool CanShowAuthOffer() const { return AllowAuthOfferDialog->Value(); }
    void SetAllowAuthOffer(bool value) { AllowAuthOfferDialog->SetValue(value); }
    int GetLevelToShowAuthOffer() const { return LevelNumberToShowAuthOffer->Value(); }
    void SetLevelToShowAuthOffer(int levelNum) { LevelNumberToShowAuthOffer->SetValue(levelNum); }
    int GetRemainingAuthOfferPopupCount() const { return AuthOfferRemainingAutoAppearances->Value(); }
    void SetRemainingAuthOfferPopupCount(int value) { AuthOfferRemainingAutoAppearances->SetValue(value); }

    // -- one-time purchases, install date ----------------------------------------------------
    bool IsOneTimeIAPPurchased(const std::string& iapId) const { return PurchasedOneTimeIAPs->IsCompleted(iapId); }
    void SetOneTimeIAPPurchased(const std::string& iapId);
    bool IsIAPGrantUnfinished(const std::string& iapId) const;
    void SetIAPGrantUnfinished(const std::string& iapId, bool unfinished);
    // Stamps the current time on a record that has no install date yet.
    void SetInstallDate();
    DateTime GetInstallDate() const { return InstallDate->Value(); }

private:
    // The device time for the code default of TimeOfNextLife.
    static DateTime NowForDefaults();
    // The game config, or its code defaults when none can be loaded.
    static std::shared_ptr<const KoGameConfig> Config();
    int MaxLives() const;
    void StampBuildNumbers(VoValueSource sourceMask);
    void IncrementLevelPlays(const char* key);

    std::set<ConsumableType> _tappedBoosts;
    std::set<ConsumableType> _enabledBoosts;
};
