/*
 * Forwards notification requests to a Java wrapper class and hands its 64-bit answer back to the
 * caller. Nothing is remembered here, so a caller that wants to cancel or replace a notification
 * later must keep the id itself.
 */
#include "platform/sdk/hlvLocalNotificationManager.h"

#include "platform/sdk/HlvCall.h"

using native::NativeValue;
namespace {
constexpr const char* Java = native::javaclass::HlvLocalNotificationManager;
}

void hlvLocalNotificationManager::cancelNotification(std::int64_t notificationId) {
    HlvCall::Void(Java, "cancelNotification", {NativeValue::Long(notificationId)});
}

// The replace id and the time are both 64-bit integers, so swapping them compiles without a word.
// The time is an absolute moment: one hour ahead is the current epoch milliseconds plus 3,600,000.
std::int64_t hlvLocalNotificationManager::scheduleNotification(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& content,
                                                               std::int32_t iconResourceId,
                                                               std::int64_t replaceNotificationId,
                                                               std::int64_t epochTimeInMilliseconds, bool autoDismiss) {
    return HlvCall::Long(Java, "scheduleNotification",
                         {HlvCall::Text(title), HlvCall::Text(content), NativeValue::Int(iconResourceId),
                          NativeValue::Long(replaceNotificationId), NativeValue::Long(epochTimeInMilliseconds),
                          NativeValue::Bool(autoDismiss)});
}

// Calls the same Java name with five arguments instead of six; leaving out the replace id is what
// selects this form.
std::int64_t hlvLocalNotificationManager::scheduleNotification(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& content,
                                                               std::int32_t iconResourceId,
                                                               std::int64_t epochTimeInMilliseconds, bool autoDismiss) {
    return HlvCall::Long(Java, "scheduleNotification",
                         {HlvCall::Text(title), HlvCall::Text(content), NativeValue::Int(iconResourceId),
                          NativeValue::Long(epochTimeInMilliseconds), NativeValue::Bool(autoDismiss)});
}
