#pragma once
// The timed live events of the map: file "GameEvents" in the folder "Config",
// reached through the main config. A master switch, a guard against a device
// clock set back, and the current events, each with a UTC window, a number
// of event levels and rewards at chosen levels. The map's event logic, the
// event dialogs, timer buttons and reminders read it; the player's progress
// lives in the save data under each event's Id.

#include <optional>
#include <string>

#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoGuid.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoTimeSpan.h"
#include "game/config/KoConsumable.h"

class KoConfigGameEvent : public VoDictionary<>, public IVoKeyedItem {
public:
    VO_NESTED_ENUM(EventType, "Quorvalen.Game.Config", None = 0, Event1 = 1, Event2 = 2);

    // The reward of one event level.
    class KoEventReward : public VoDictionary<> {
    public:
        VO_FIELD(VoReadonlyInt, Level, VoValidityChecks::Positive);
        VO_FIELD(VoList<KoConsumable>, Rewards, VoValidityChecks::Default);
        VO_FIELD(VoTemplateAsset, OpenTemplate, VoValidityChecks::Default);
        VO_FIELD(VoTemplateAsset, ClosedTemplate, VoValidityChecks::Default);
        // Placed on the progress bar at its level while the player is below it.
        VO_FIELD(VoTemplateAsset, ProgressTemplate, VoValidityChecks::Default);
    };

    // Outside the valid ranges: a record that leaves them unset fails its checks.
    static DateTime DefaultTime() { return DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc); }
    static DateTime EarliestTime() { return DateTime(2019, 1, 1, DateTimeKind::Utc); }
    static DateTime LatestTime() { return DateTime(2119, 1, 1, DateTimeKind::Utc); }

    VO_FIELD(VoGuid, Id, VoValidityChecks::NotEmpty, std::nullopt, std::nullopt, std::string("_"), 1000, false, true);
    VO_FIELD(VoStringBackedEnum<EventType>, Type, EventType::None, VoEnumType::Sequential, VoValidityChecks::Default);
    VO_FIELD(VoDateTime, StartTimeUTC, DefaultTime(), TimeRange());
    VO_FIELD(VoDateTime, EndTimeUTC, DefaultTime(), TimeRange());
    // Least time that must remain before the end for a player to join.
    VO_FIELD(VoTimeSpan, MinTimeToJoin, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyString, RequiredTaskId, VoValidityChecks::Optional);
    // Completed-puzzle bounds for joining, both included.
    VO_FIELD(VoReadonlyInt, MinPuzzleLevel, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, MaxPuzzleLevel, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, NumEventLevels, 0, EventLevelRange());
    VO_FIELD(VoList<KoEventReward>, RewardLevels, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, ProgressBarTemplate, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, ProgressNPCTemplate, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, RewardNPCTemplate, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, MapTimerNPCTemplate, VoValidityChecks::Default);

    // The type, the window, each reward entry's level and items, then the
    // puzzle bounds; the first rule that fails gives the text.
    std::optional<std::string> DoCustomValidation() const override;
    // The Id, asserting that it is set.
    std::string GetItemKey() const override;

    // The first entry of RewardLevels for this level, or null.
    KoEventReward* GetRewards(int level) const;

private:
    // Made once and shared by every instance; validators are read-only.
    static std::shared_ptr<const VoValidator> TimeRange() {
        static const VoValidator* const range = new VoDateTimeValidator(EarliestTime(), LatestTime());
        return VoValidator::Lasting(range);
    }
    static std::shared_ptr<const VoValidator> EventLevelRange() {
        static const VoValidator* const range = new VoValidator(8, 16);
        return VoValidator::Lasting(range);
    }
    std::optional<std::string> RewardRules() const;
};

class KoConfigGameEvents : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "GameEvents";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoReadOnlyBool, EventsEnabled, false, VoValidityChecks::Default);
    // While true, events expire when the device clock reads more than 30
    // minutes before the last time they were processed.
    VO_FIELD(VoReadOnlyBool, CheckDeviceClock, true, VoValidityChecks::Default);
    VO_FIELD(VoOrderedSet<KoConfigGameEvent>, CurrentEvents, VoValidityChecks::Default);

    KoConfigGameEvents() : KoConfigGameEvents(DefaultKey, DefaultFolder) {}
    KoConfigGameEvents(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // The event of that id while events are enabled; null otherwise.
    KoConfigGameEvent* GetEventConfig(std::string_view eventId) const;
};
