#pragma once
// The game's analytics sender: builds an event (a name and one JSON payload)
// and hands it to its sink. A singleton component on "_Analytics", reached
// through Instance. The level-data tags name the level facts an event may
// carry; a tag is selected by a mask when all its bits are set in it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoSingletonComponent.h"

class VoJsonDictionary;

// Where finished events go. The default drops them; tests record them.
class IKoAnalyticsSink {
public:
    virtual ~IKoAnalyticsSink() = default;
    virtual void Send(const std::string& eventName, const std::string& payloadJson) = 0;
};

class KoAnalytics final : public VoSingletonComponent<KoAnalytics> {
public:
    static constexpr const char* SceneObjectName = "_Analytics";

    // Level data, one bit each.
    static constexpr uint64_t LevelNum = uint64_t{1} << 25;
    static constexpr uint64_t LevelKey = uint64_t{1} << 26;
    static constexpr uint64_t LevelType = uint64_t{1} << 27;
    static constexpr uint64_t LevelMechanics = uint64_t{1} << 28;
    static constexpr uint64_t LevelGoal = uint64_t{1} << 29;
    static constexpr uint64_t GoalProgress = uint64_t{1} << 30;
    static constexpr uint64_t SpinsRemaining = uint64_t{1} << 31;
    static constexpr uint64_t SpinsMade = uint64_t{1} << 32;
    static constexpr uint64_t WildsSpun = uint64_t{1} << 33;
    static constexpr uint64_t ReelClears = uint64_t{1} << 34;
    static constexpr uint64_t MatchStats = uint64_t{1} << 35;
    static constexpr uint64_t MatchesBeforeContinue = uint64_t{1} << 36;
    static constexpr uint64_t MatchesAfterContinue = uint64_t{1} << 37;
    static constexpr uint64_t PowerupsUsedAtLevel = uint64_t{1} << 38;
    static constexpr uint64_t Boosts = uint64_t{1} << 39;
    static constexpr uint64_t BurstsUsed = uint64_t{1} << 40;
    static constexpr uint64_t ReliefLevel = uint64_t{1} << 41;
    static constexpr uint64_t NoWilds = uint64_t{1} << 42;
    static constexpr uint64_t TuningVersion = uint64_t{1} << 43;
    static constexpr uint64_t TargetWinRate = uint64_t{1} << 44;
    static constexpr uint64_t LoadingTime = uint64_t{1} << 45;

    static constexpr const char* BadSpinLimitReachedEvent = "bad_spin_limit_reached";
    static constexpr const char* PowerupAddedEvent = "power_up_add";
    static constexpr const char* PowerupRemovedEvent = "power_up_remove";
    static constexpr const char* CurrencyActionEvent = "currency_action";

    KoAnalytics();

    // Every level-data tag above.
    static constexpr uint64_t GetLevelAnalyticsTags() {
        return LevelNum | LevelKey | LevelType | LevelMechanics | LevelGoal | GoalProgress | SpinsRemaining |
               SpinsMade | WildsSpun | ReelClears | MatchStats | MatchesBeforeContinue | MatchesAfterContinue |
               PowerupsUsedAtLevel | Boosts | BurstsUsed | ReliefLevel | NoWilds | TuningVersion | TargetWinRate |
               LoadingTime;
    }

    // Null restores the default sink.
    void SetSink(std::shared_ptr<IKoAnalyticsSink> sink);

    // The puzzle load time: start and stop stamps (UTC), or the span itself.
    void PuzzleLoadStart();
    void PuzzleLoadStop();
    void SetPuzzleLoadTime(TimeSpan duration) noexcept { _puzzleLoadTime = duration; }
    // Seconds with two decimals, invariant culture ("1.25").
    std::string GetPuzzleLoadTime() const;

    // Level data may be null: the event then goes without "level_data".
    void LogBadSpinLimitReached(const VoJsonDictionary* levelData);
    void LogCustomEvent(const std::string& eventName, const VoJsonDictionary* levelData);
    void LogPowerupAdded(const std::string& powerupName, int amount, const std::string& location,
                         const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData);
    void LogPowerupRemoved(const std::string& powerupName, int amount, const std::string& location,
                           const std::string& levelKey, const VoJsonDictionary* levelData);
    // purchaseData (a store purchase) may be null too.
    void LogCurrencyAdded(const std::string& currencyType, int amount, const std::string& location,
                          int transactionId, const VoJsonDictionary* levelData, const VoJsonDictionary* purchaseData);
    void LogCurrencyRemoved(const std::string& currencyType, int amount, const std::string& location,
                            const std::string& powerupName, int powerupQuantity, int transactionId,
                            const VoJsonDictionary* levelData);
    void LogLevelStart(const VoJsonDictionary* levelData) { LogCustomEvent("level_start", levelData); }
    void LogLevelComplete(const VoJsonDictionary* levelData) { LogCustomEvent("level_complete", levelData); }
    void LogLevelFail(const VoJsonDictionary* levelData) { LogCustomEvent("level_fail", levelData); }
    void LogLevelRestart(const VoJsonDictionary* levelData) { LogCustomEvent("level_restart", levelData); }
    void LogLevelAbandon(const VoJsonDictionary* levelData) { LogCustomEvent("level_abandon", levelData); }

    std::string GetSingletonSceneObjectName() const override { return SceneObjectName; }

protected:
    void DoAwake() override {}

private:
    void Send(const std::string& eventName, const std::string& payloadJson);

    std::shared_ptr<IKoAnalyticsSink> _sink;
    DateTime _puzzleLoadStart;
    TimeSpan _puzzleLoadTime;
};
