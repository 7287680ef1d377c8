/*
 * Gathers facts about play into JSON events and holds the state that some of them need between
 * calls. A Log method takes a payload from AttachGenericPayloads for some tag mask, adds its own
 * keys and passes it to LogEvent, directly or through CheckHeartbeatAndLogEvent. Tutorial steps,
 * downloads and puzzle loads come in pairs: a start call stores a record or a time in the
 * component, and the closing call works from what was stored. There is one slot for each kind, so
 * two of the same kind cannot be followed at once. Nothing here locks.
 */
#pragma once
// The game's analytics: an event is a name and one JSON payload, made of
// named groups of player and environment facts chosen per event by a 64-bit
// tag mask, then the event's own keys. Events leave through the publisher
// SDK's reporting call. The component also keeps what some events report:
// the session start and next heartbeat, a frame-rate history, the tutorial
// step being timed, the last download, the last puzzle load time and the
// attempts at the current level.
//
//   KoAnalytics::Instance()->LogLevelStart(levelData.get());
//   auto payload = KoAnalytics::Instance()->AttachGenericPayloads(KoAnalytics::GetEnvironmentAnalyticsTags());
//
// A singleton component on "_Analytics". Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoSingletonComponent.h"

// Forward declarations are enough here because these types appear only behind pointers, references
// and shared_ptr. Code that reads or fills a payload must include the full JSON dictionary header
// itself.
class KoDownloadCriteria;
class VoAssetBundleInfoList;
class VoJsonDictionary;

// Sees every event that is sent, after the SDK call (tests record them).
class IKoAnalyticsSink {
public:
    // Lets an implementation be destroyed correctly through a pointer to this interface.
    virtual ~IKoAnalyticsSink() = default;
    // The payload arrives as finished JSON text, so a sink can inspect or record it but cannot
    // change the dictionary it came from.
    virtual void Send(const std::string& eventName, const std::string& payloadJson) = 0;
};

// Analytics tag k (0 to 51) is 2 to the power k + 1: bit 0 is never used.
constexpr uint64_t KoAnalyticsTag(int index) { return uint64_t{1} << (index + 1); }

// The class passes itself to its base as the template argument, which is how Instance() can return
// a KoAnalytics without a cast.
class KoAnalytics final : public VoSingletonComponent<KoAnalytics> {
public:
    static constexpr const char* SceneObjectName = "_Analytics";

    // env
    static constexpr uint64_t GameEnvironment = KoAnalyticsTag(0);
    // The tags are initialised inside the class, where a constexpr member function could not yet
    // be called in a constant expression. That is why KoAnalyticsTag is a free function declared
    // before the class.
    static constexpr uint64_t GameVersion = KoAnalyticsTag(1);
    static constexpr uint64_t KelmBridgeConfigId = KoAnalyticsTag(2);
    static constexpr uint64_t Fps = KoAnalyticsTag(3);
    // pstat
    static constexpr uint64_t GameId = KoAnalyticsTag(4);
    static constexpr uint64_t Authenticated = KoAnalyticsTag(5);
    static constexpr uint64_t FriendsOnline = KoAnalyticsTag(6);
    static constexpr uint64_t HighestLevel = KoAnalyticsTag(7);
    static constexpr uint64_t HighestTask = KoAnalyticsTag(8);
    static constexpr uint64_t PlayedTime = KoAnalyticsTag(9);
    // Although it concerns a level, this tag belongs to the player statistics:
    // GetPlayerStatsAnalyticsTags selects it and GetLevelAnalyticsTags does not.
    static constexpr uint64_t CurrentLevelAttempts = KoAnalyticsTag(10);
    static constexpr uint64_t GameEvents = KoAnalyticsTag(11);
    // pstat_ext
    static constexpr uint64_t TotalFriends = KoAnalyticsTag(12);
    // Not the same bit as PowerupsUsedAtLevel (tag 37), which is in the level group, so the two
    // can be chosen independently.
    static constexpr uint64_t PowerupsUsed = KoAnalyticsTag(13);
    static constexpr uint64_t GoldSpent = KoAnalyticsTag(14);
    static constexpr uint64_t StarsSpent = KoAnalyticsTag(15);
    static constexpr uint64_t LivesPurchaseCount = KoAnalyticsTag(16);
    static constexpr uint64_t PowerupPurchaseCount = KoAnalyticsTag(17);
    static constexpr uint64_t IapPurchaseCount = KoAnalyticsTag(18);
    static constexpr uint64_t LevelPlays = KoAnalyticsTag(19);
    // inv
    static constexpr uint64_t Gold = KoAnalyticsTag(20);
    static constexpr uint64_t Stars = KoAnalyticsTag(21);
    static constexpr uint64_t Lives = KoAnalyticsTag(22);
    static constexpr uint64_t Powerups = KoAnalyticsTag(23);
    // Level data, built by the puzzle rules.
    static constexpr uint64_t LevelNum = KoAnalyticsTag(24);
    static constexpr uint64_t LevelKey = KoAnalyticsTag(25);
    static constexpr uint64_t LevelType = KoAnalyticsTag(26);
    static constexpr uint64_t LevelMechanics = KoAnalyticsTag(27);
    static constexpr uint64_t LevelGoal = KoAnalyticsTag(28);
    static constexpr uint64_t GoalProgress = KoAnalyticsTag(29);
    static constexpr uint64_t SpinsRemaining = KoAnalyticsTag(30);
    // Tag 31 is bit 32, the first that does not fit in 32 bits. Masks must stay uint64_t
    // throughout: a 32-bit variable would silently lose this tag and those after it.
    static constexpr uint64_t SpinsMade = KoAnalyticsTag(31);
    static constexpr uint64_t WildsSpun = KoAnalyticsTag(32);
    static constexpr uint64_t ReelClears = KoAnalyticsTag(33);
    static constexpr uint64_t MatchStats = KoAnalyticsTag(34);
    static constexpr uint64_t MatchesBeforeContinue = KoAnalyticsTag(35);
    static constexpr uint64_t MatchesAfterContinue = KoAnalyticsTag(36);
    static constexpr uint64_t PowerupsUsedAtLevel = KoAnalyticsTag(37);
    static constexpr uint64_t Boosts = KoAnalyticsTag(38);
    static constexpr uint64_t BurstsUsed = KoAnalyticsTag(39);
    static constexpr uint64_t ReliefLevel = KoAnalyticsTag(40);
    static constexpr uint64_t NoWilds = KoAnalyticsTag(41);
    static constexpr uint64_t TuningVersion = KoAnalyticsTag(42);
    static constexpr uint64_t TargetWinRate = KoAnalyticsTag(43);
    // Last tag of the level group, whose range ends at 44. Index 45 already belongs to purchases,
    // so a further level tag needs the later indices moved or a separate term in the mask.
    static constexpr uint64_t LoadingTime = KoAnalyticsTag(44);
    // The purchase record's keys.
    static constexpr uint64_t PurchaseLocation = KoAnalyticsTag(45);
    static constexpr uint64_t PurchaseName = KoAnalyticsTag(46);
    static constexpr uint64_t PurchasePrice = KoAnalyticsTag(47);
    static constexpr uint64_t PurchaseDiscount = KoAnalyticsTag(48);
    static constexpr uint64_t PurchaseConsumables = KoAnalyticsTag(49);
    static constexpr uint64_t PurchaseTransactionId = KoAnalyticsTag(50);
    // The "abtest" group.
    static constexpr uint64_t SegmentNames = KoAnalyticsTag(51);

    // Five minutes.
    static constexpr int SecondsToAverage = 300;
    // Every event of the game goes with this level.
    static constexpr int32_t EventLevel = 1;

    // These strings are the names that go out with the events. Renaming a constant changes nothing
    // outside the program, but editing its text makes a different event for whoever reads the
    // data.
    static constexpr const char* SessionHeartbeatEvent = "session_heartbeat";
    static constexpr const char* SessionEndEvent = "session_end";
    static constexpr const char* TitleScreenShownEvent = "titlescreen_shown";
    static constexpr const char* LevelStartEvent = "level_start";
    static constexpr const char* LevelCompleteEvent = "level_complete";
    static constexpr const char* LevelFailEvent = "level_fail";
    static constexpr const char* LevelRestartEvent = "level_restart";
    static constexpr const char* LevelAbandonEvent = "level_abandon";
    static constexpr const char* OutOfSpinsEvent = "out_of_spins";
    static constexpr const char* BadSpinLimitReachedEvent = "bad_spin_limit_reached";
    static constexpr const char* PowerupAddedEvent = "power_up_add";
    static constexpr const char* PowerupRemovedEvent = "power_up_remove";
    // The only currency name in this list, whereas powerups have one name for adding and another
    // for removing.
    static constexpr const char* CurrencyActionEvent = "currency_action";
    static constexpr const char* ToDoViewEvent = "to_do_view";
    static constexpr const char* LevelStartTaskEvent = "level_start_task";
    static constexpr const char* LevelStartPlayEvent = "level_start_play";
    static constexpr const char* DialoguePlayEvent = "dialogue_play";
    static constexpr const char* DialogueSkipEvent = "dialogue_skip";
    static constexpr const char* FtueStepEvent = "ftue_step";
    static constexpr const char* DownloadCompleteEvent = "download_complete";
    static constexpr const char* PlayerAuthenticatedEvent = "player_authenticated";

    // The three record pointers have no initialiser in the class, so they are null until assigned.
    // LevelAttemptsRecord, CurrentFtueStep and CurrentDownload dereference them, so they must be
    // set before those accessors are used.
    KoAnalytics();
    ~KoAnalytics() override;

    // Both bounds are inclusive: tags 0 to 3 are bits 1 to 4, so the mask is 2 + 4 + 8 + 16 = 30.
    // The six group ranges meet without gap or overlap from 0 to 50, so a tag added or moved means
    // adjusting the bounds here.
    static constexpr uint64_t GetEnvironmentAnalyticsTags() { return Range(0, 3); }
    static constexpr uint64_t GetPlayerStatsAnalyticsTags() { return Range(4, 11); }
    static constexpr uint64_t GetPlayerStatsExtendedAnalyticsTags() { return Range(12, 19); }
    static constexpr uint64_t GetInventoryAnalyticsTags() { return Range(20, 23); }
    static constexpr uint64_t GetLevelAnalyticsTags() { return Range(24, 44); }
    static constexpr uint64_t GetPurchaseAnalyticsTags() { return Range(45, 50); }

    // Null drops the tap.
    void SetSink(std::shared_ptr<IKoAnalyticsSink> sink);

    // -- sending ------------------------------------------------------------------
    // Never fails towards the caller: an error is logged and the event lost.
    static void LogEvent(const std::string& eventName, int32_t level, VoJsonDictionary& additionalDetails);
    // An instance method, unlike LogEvent, because the heartbeat deadline is a member. The details
    // are taken by non-const reference, so a temporary dictionary cannot be passed.
    void CheckHeartbeatAndLogEvent(const std::string& eventName, int32_t level, VoJsonDictionary& additionalDetails);
    // A new payload with the groups the mask selects.
    std::shared_ptr<VoJsonDictionary> AttachGenericPayloads(uint64_t tags);

    // -- session ------------------------------------------------------------------
    void OnSessionStarted();
    void OnSessionEnded();
    void LogSessionHeartbeat();
    void LogSessionEnd();
    // Returns DateTime::MinValue as long as no deadline has been stored, which is not a real
    // heartbeat time.
    DateTime TimeOfNextHeartbeat() const noexcept { return _timeOfNextHeartbeat; }

    // -- frame rate ---------------------------------------------------------------
    void StartFpsCounter();
    // One frame of the counter, with that frame's delta time.
    void CountFpsFrame(float deltaTime);
    float GetMinFps() const;
    float GetMaxFps() const;
    float GetAverageFps() const;

    // -- tutorial steps -----------------------------------------------------------
    void FtueStepStart(const std::string& stepId, int32_t order, int32_t suborder);
    // Takes no step id: it applies to the step begun by the latest FtueStepStart.
    void LogValidInteraction();
    void LogFtueStepComplete();

    // -- downloads ------------------------------------------------------------------
    // Criteria and list may be null.
    void DownloadStart(const std::string& location, const KoDownloadCriteria* criteria,
                       const VoAssetBundleInfoList* bundleList);
    // Only the outcome is passed in. What was being downloaded comes from the record made by
    // DownloadStart, so that call has to come first.
    void LogDownloadComplete(bool success);

    // -- puzzle load ----------------------------------------------------------------
    void PuzzleLoadStart();
    void PuzzleLoadStop();
    // Overwrites the stored duration directly, for a load that was timed elsewhere and needs no
    // PuzzleLoadStart.
    void SetPuzzleLoadTime(TimeSpan duration) noexcept { _puzzleLoadTime = duration; }
    // Seconds, "N2" in the invariant culture ("1.25").
    std::string GetPuzzleLoadTime() const;

    // -- level attempts ---------------------------------------------------------------
    void IncrementLevelAttempts(const VoJsonDictionary* levelData);

    // -- placements -------------------------------------------------------------------
    static void LogCustomPlacement(const std::string& placementId);
    static std::string GetPlacementNameForCurrentMap();

    // -- the event catalogue ---------------------------------------------------------
    // Level data and purchase data may be null: the key is then left out.
    void LogTitleScreenShown();
    // The level data is a const raw pointer: the caller keeps ownership and its dictionary is not
    // modified through it.
    void LogLevelStart(const VoJsonDictionary* levelData);
    void LogLevelComplete(const VoJsonDictionary* levelData);
    void LogLevelFail(const VoJsonDictionary* levelData);
    void LogLevelRestart(const VoJsonDictionary* levelData);
    void LogLevelAbandon(const VoJsonDictionary* levelData);
    void LogOutOfSpins(const VoJsonDictionary* levelData);
    void LogBadSpinLimitReached(const VoJsonDictionary* levelData);
    void LogCustomEvent(const std::string& eventName, const VoJsonDictionary* levelData);
    void LogPowerupAdded(const std::string& powerupName, int amount, const std::string& location,
                         const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData);
    void LogPowerupRemoved(const std::string& powerupName, int amount, const std::string& location,
                           const std::string& levelKey, const VoJsonDictionary* levelData);
    // Adding currency can carry a purchase record; LogCurrencyRemoved instead takes the powerup
    // name and quantity that go with the spending.
    void LogCurrencyAdded(const std::string& currencyType, int amount, const std::string& location, int transactionId,
                          const VoJsonDictionary* levelData, const VoJsonDictionary* purchaseData);
    void LogCurrencyRemoved(const std::string& currencyType, int amount, const std::string& location,
                            const std::string& powerupName, int powerupQuantity, int transactionId,
                            const VoJsonDictionary* levelData);
    void LogToDoMenuOpened(const std::string& page);
    // Takes no level data, as does LogStartLevelFromPlayButton: the two differ in the route by
    // which the player started, while LogLevelStart describes the level itself.
    void LogStartLevelFromToDo();
    void LogStartLevelFromPlayButton();
    void LogDialogueContinue(const std::string& dialogueId, int dialogueStep);
    void LogDialogueSkip(const std::string& dialogueId, int dialogueStep);
    void LogPlayerAuthenticated();

    // Returns a reference into the shared record, not a copy, so it must not be kept beyond the
    // life of that record.
    const VoJsonDictionary& LevelAttemptsRecord() const { return *_currentLevelAttempts; }
    const VoJsonDictionary& CurrentFtueStep() const { return *_currentFtueStep; }
    const VoJsonDictionary& CurrentDownload() const { return *_currentDownload; }

    std::string GetSingletonSceneObjectName() const override { return SceneObjectName; }

protected:
    void DoAwake() override;
    void Update() override;
    void OnEndOfFrame() override;
    void OnDestroy() override;

private:
    // An ordinary member function can serve the getters above because their bodies are compiled
    // with the whole class in view. It also explains why group masks are functions and not
    // constants.
    static constexpr uint64_t Range(int first, int last) {
        // Starting from zero means that an empty range, with first above last, selects nothing.
        uint64_t mask = 0;
        for (int k = first; k <= last; ++k) mask |= KoAnalyticsTag(k);
        return mask;
    }
    // Gives bits 1 to 12 for environment and player statistics, 21 to 24 for inventory, and 52 for
    // segment names. SegmentNames is added by hand because no group getter covers tag 51.
    static constexpr uint64_t MapTags() {
        return GetEnvironmentAnalyticsTags() | GetPlayerStatsAnalyticsTags() | GetInventoryAnalyticsTags() |
               SegmentNames;
    }
    // MapTags without the inventory bits 21 to 24.
    static constexpr uint64_t ShortTags() {
        return GetEnvironmentAnalyticsTags() | GetPlayerStatsAnalyticsTags() | SegmentNames;
    }
    // Adds bits 13 to 20 to MapTags, giving an unbroken run from 1 to 24 plus bit 52. Level and
    // purchase tags are still excluded and must be added by the caller that wants them.
    static constexpr uint64_t FullTags() { return MapTags() | GetPlayerStatsExtendedAnalyticsTags(); }

    // The level events: groups E P I S and "level_data" when given.
    void LogLevelEvent(const std::string& eventName, const VoJsonDictionary* levelData);
    int64_t SessionSeconds() const;

    // MinValue is the lowest DateTime, so it serves as "not set yet" here and in the two start
    // times below.
    DateTime _timeOfNextHeartbeat = DateTime::MinValue();
    // With this interval, a heartbeat at 10:00 puts the next one at 10:20.
    TimeSpan _heartbeatInterval = TimeSpan::FromMinutes(20);
    DateTime _sessionStartTime = DateTime::MinValue();
    std::shared_ptr<VoJsonDictionary> _currentLevelAttempts;
    std::shared_ptr<VoJsonDictionary> _currentFtueStep;
    bool _trackInteractions = false;
    int32_t _ftueInteractions = 0;
    int32_t _validInteractions = 0;
    std::shared_ptr<VoJsonDictionary> _currentDownload;
    DateTime _puzzleLoadStartTime = DateTime::MinValue();
    TimeSpan _puzzleLoadTime;
    // A deque can drop its oldest sample from the front without shifting the others, which suits a
    // history of limited length.
    std::deque<float> _fpsData;
    int32_t _frames = 0;
    float _deltaTime = 0.0f;
    // False at first, so the counter is off until it is started.
    bool _fpsCounterRunning = false;
    int _launchedToken = 0;
    int _sessionStartedToken = 0;
    int _sessionEndedToken = 0;
    // Kept apart from the three tokens, so whether the subscriptions exist need not be judged from
    // a token being zero.
    bool _subscribed = false;
};
