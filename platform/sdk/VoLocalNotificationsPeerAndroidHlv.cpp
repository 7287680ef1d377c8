/*
 * Turns a schedule request into a call of the native notification module. The icon name is
 * resolved to a resource id, the UTC time becomes epoch milliseconds, and the player's name is put
 * into the localised content. The notification's id goes with both scheduling and cancelling,
 * which is how a cancel finds what was scheduled.
 */
#include "platform/sdk/VoLocalNotificationsPeerAndroidHlv.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/native/NativeBridge.h"
#include "platform/sdk/hlvLocalNotificationManager.h"

namespace {

std::string ReplaceAll(std::string text, const std::string& key, const std::string& replacement) {
    if (key.empty()) return text;
    // The search resumes after the inserted text, so a name that contains the key is not replaced
    // again without end: "X" replaced by "XX" stops after one step. An empty key matches at every
    // position, hence the early return.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size())) {
        text.replace(at, key.size(), replacement);
    }
    return text;
}

}  // namespace

void VoLocalNotificationsPeerAndroidHlv::ScheduleNotification(const VoLocalNotification& notification,
                                                              DateTime triggerTimeUtc, const Text& playerNameKey,
                                                              const Text& playerName) {
    const std::string className = platform::DeviceInfo::Get().applicationIdentifier + ".R$drawable";
    // Looked up before anything is handed over, so an error here leaves nothing scheduled by this
    // call. The "$" in the class name is how Java names a nested class.
    const int iconId = GetAndroidIconResourceId(className, notification.IconName->Value().value_or(std::string()));
    const std::int64_t milliseconds = VoDateTimeExtensions::ToEpochTimeMilliseconds(triggerTimeUtc);
    VoLocalNotificationManager::Log("Schedule Android: id=" + std::to_string(notification.Id->Value()) +
                                    "; epochTimeMilliseconds=" + std::to_string(milliseconds));
    const Text title = notification.Title->LocalizedText();
    Text content = notification.Content->LocalizedText();
    if (content && playerNameKey) content = ReplaceAll(*content, *playerNameKey, playerName.value_or(std::string()));
    hlvLocalNotificationManager::scheduleNotification(title, content, iconId, notification.Id->Value(), milliseconds,
                                                      notification.AutoDismiss->Value());
}

void VoLocalNotificationsPeerAndroidHlv::CancelNotification(const VoLocalNotification& notification) {
    hlvLocalNotificationManager::cancelNotification(static_cast<std::int64_t>(notification.Id->Value()));
}

int VoLocalNotificationsPeerAndroidHlv::GetAndroidIconResourceId(const std::string& className,
                                                                 const std::string& iconName) {
    // The cache goes by icon name alone and ignores the class on a hit, which fits a caller that
    // uses the same class each time. An entry is added only after a successful read, so a failed
    // lookup is tried again.
    if (auto cached = _androidIconIds.find(iconName); cached != _androidIconIds.end()) return cached->second;
    VoAssert::IsNotNullOrEmpty(className);
    VoAssert::IsNotNullOrEmpty(iconName);
    VoLocalNotificationManager::Log("Getting icon ID: " + iconName + " from class: " + className);
    const native::NativeClass drawables(className);
    const int id = drawables.GetStatic(iconName, native::NativeType::Int).AsInt();
    VoLocalNotificationManager::Log("Resource ID=" + std::to_string(id));
    _androidIconIds[iconName] = id;
    return id;
}
