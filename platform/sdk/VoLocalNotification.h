#pragma once
// The definition of one local notification: its id, texts, trigger delay,
// where its saved state lives, the time-of-day window, spacing against the
// other notifications, a view limit, the icon and the auto-dismiss flag.
// Itself a config file, but the game embeds these as named children of its
// own notifications file. The notification service keys each one's saved
// state by Id.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/config/values/VoValidator.h"
#include "engine/core/reflection/VoEnumDescription.h"

// One saved state per install, or one per local player.
VO_ENUM(SaveDataScope, "Quorvalen.Engine.Sdk", PerDevice = 0, PerPlayer = 1);

class VoLocalNotification : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "LocalNotification";
    static constexpr const char* DefaultFolder = "Config";
    static constexpr const char* SaveFileName = "LocalNotification";

    VO_FIELD(VoReadonlyInt, Id, VoValidityChecks::Positive);
    VO_FIELD(VoDisplayString, Title, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, Content, VoValidityChecks::Default);
    // Delay from now; undefined leaves the time to the caller.
    VO_FIELD(VoTimeSpan, TriggerTime, AnySpan());
    VO_FIELD(VoEnum<SaveDataScope>, Scope, VoEnumType::Sequential, VoValidityChecks::Default);
    // Local time-of-day window.
    VO_FIELD(VoTimeSpan, EarliestTimeOfDay, TimeOfDay());
    VO_FIELD(VoTimeSpan, LatestTimeOfDay, TimeOfDay());
    // Undefined or 0 switches spacing off.
    VO_FIELD(VoTimeSpan, MinTimeBetweenMessages, AnySpan());
    // Undefined: unlimited; below 1 the notification is disabled.
    VO_FIELD(VoReadonlyInt, MaxViews, VoValidityChecks::Optional);
    // The Android drawable resource used as icon.
    VO_FIELD(VoReadOnlyString, IconName, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, AutoDismiss, true, VoValidityChecks::Default);

    VoLocalNotification() : VoLocalNotification(DefaultKey, DefaultFolder) {}
    VoLocalNotification(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // No delay configured: whoever schedules it gives the time.
    bool HasDynamicTriggerTime() const { return TriggerTime->IsUndefined(); }
    bool IsDisabled() const { return !MaxViews->IsUndefined() && MaxViews->Value() < 1; }
    bool ExceedsMaxViews(int views) const {
        if (MaxViews->IsUndefined()) return false;
        return MaxViews->Value() < 1 || views >= MaxViews->Value();
    }

    // Two definitions are one notification when their Ids match.
    bool Equals(const VoLocalNotification& other) const { return Id->Value() == other.Id->Value(); }
    int GetHashCode() const { return Id->Value(); }
    bool operator==(const VoLocalNotification& other) const { return Equals(other); }
    bool operator!=(const VoLocalNotification& other) const { return !Equals(other); }

    std::string ToString() const override;
    std::optional<std::string> DoCustomValidation() const override;
    std::string GetSummaryString() const override;

private:
    // Made once and shared by every instance; validators are read-only.
    static std::shared_ptr<const VoValidator> AnySpan() {
        static const VoValidator* const span =
            new VoTimeSpanValidator(TimeSpan::Zero(), TimeSpan::MaxValue(), VoValidityChecks::Optional);
        return VoValidator::Lasting(span);
    }
    static std::shared_ptr<const VoValidator> TimeOfDay() {
        static const VoValidator* const span = new VoTimeSpanValidator(
            TimeSpan::Zero(), TimeSpan::FromTicks(TimeSpan::TicksPerDay - TimeSpan::TicksPerMillisecond),
            VoValidityChecks::Optional);
        return VoValidator::Lasting(span);
    }
};
