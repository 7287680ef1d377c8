#pragma once
// The player's save record as the game reads it: tool and boost holdings,
// main-sequence progress, the test and shelf positions and the tutorial
// flags of scripted level events. One file per player id in "PlayerData";
// the boost selection for the coming level is run-time state, never saved.

#include <set>
#include <string>

#include "engine/config/values/VoField.h"
#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/config/values/VoInt.h"
#include "game/backend/KoMilestones.h"
#include "game/config/KoConsumable.h"

class VoJsonDictionary;

class KoPlayerData : public VoPlayerData {
public:
    static constexpr const char* UnknownPowerupName = "unknown_powerup_type";

    VO_FIELD(VoItemCounter, Hammers, 3, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, Shifters, 3, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartBursts, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartRockets, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartBombs, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, StartSuperwilds, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, DoubleLasers, 4, VoValidityChecks::Positive);
    VO_FIELD(VoItemCounter, ContinueTokens, 0, VoValidityChecks::Positive);
    // The last completed main-sequence level; the current one is this + 1.
    VO_FIELD(VoInt, PuzzlesCompleted, 0, VoValidityChecks::Positive, VoMergeRule::Max);
    VO_FIELD(VoInt, PuzzleAttempts, 0, VoValidityChecks::Default, VoMergeRule::Replace);
    // Variables that scripted level events set and test; kept on the device.
    VO_FIELD(KoMilestones, TutorialFlags, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, TestLevelNumber, 1, VoValidityChecks::Positive, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, ShelfLevelNumber, 1, VoValidityChecks::Positive, VoFieldSyncDisabled{});

    // The record of a player profile.
    explicit KoPlayerData(const std::string& playerId);
    KoPlayerData(const std::string& fileName, const std::string& relativePath);
    // An instance of the type that names no player's file.
    KoPlayerData();

    // The counter of Hammer .. ContinueToken, else null.
    VoItemCounter* PowerupCounter(ConsumableType type) const;
    // The count held; 0 for a type without a counter.
    int GetPowerupTotal(ConsumableType type) const;
    // Adds to the holdings and reports the gain; a type without a counter
    // changes no holdings but is still reported.
    void AddPowerups(ConsumableType type, int amount, const std::string& location, const std::string& levelKey,
                     bool isFree, const VoJsonDictionary* levelData, int continueTokenNumber);
    // "hammer", "continue" (to which AddPowerups appends the token number), ...
    static std::string GetAnalyticsNameForPowerupType(ConsumableType type);

    // The boosts tapped in the start-level dialog and those enabled for the
    // coming level.
    void MarkBoostTapped(ConsumableType type) { _tappedBoosts.insert(type); }
    void ClearTappedBoosts() noexcept { _tappedBoosts.clear(); }
    bool IsBoostTapped(ConsumableType type) const { return _tappedBoosts.count(type) != 0; }
    void EnableBoost(ConsumableType type, bool enabled);
    void ClearActiveBoosts() noexcept { _enabledBoosts.clear(); }
    bool IsBoostEnabled(ConsumableType type) const { return _enabledBoosts.count(type) != 0; }
    const std::set<ConsumableType>& GetEnabledBoosts() const noexcept { return _enabledBoosts; }

private:
    std::set<ConsumableType> _tappedBoosts;
    std::set<ConsumableType> _enabledBoosts;
};
