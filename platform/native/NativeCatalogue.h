#pragma once
// The native classes the SDK bindings call, by their complete names, and the
// table of their static methods (name, parameter codes, result code; codes of
// NativeValue.h). A call the table does not hold fails as the native side
// would: a class it does not know with ClassNotFoundException, a method name,
// parameter list or result type it does not know with NoSuchMethodError.

#include <string>
#include <string_view>
#include <vector>

namespace native {

namespace javaclass {
inline constexpr const char* HlvManager = "com.halvaneworks.hlvengineandroid.hlvManagerEngineWrapper";
inline constexpr const char* HlvSettings = "com.halvaneworks.hlvengineandroid.hlvSettingsEngineWrapper";
inline constexpr const char* HlvUtils = "com.halvaneworks.hlvengineandroid.hlvUtilsEngineWrapper";
inline constexpr const char* HlvPurchase = "com.halvaneworks.hlvengineandroid.hlvPurchaseEngineWrapper";
inline constexpr const char* HlvGameReporting = "com.halvaneworks.hlvengineandroid.hlvGameReportingEngineWrapper";
inline constexpr const char* HlvReporting = "com.halvaneworks.hlvengineandroid.hlvReportingEngineWrapper";
inline constexpr const char* HlvLumo = "com.halvaneworks.hlvengineandroid.hlvLumoEngineWrapper";
inline constexpr const char* HlvLocalNotificationManager =
    "com.halvaneworks.hlvengineandroid.hlvLocalNotificationManagerEngineWrapper";
inline constexpr const char* HlvRating = "com.halvaneworks.hlvengineandroid.hlvRatingEngineWrapper";
inline constexpr const char* HlvDiskUtils = "com.halvaneworks.hlvengineandroid.hlvDiskUtilsEngineWrapper";
inline constexpr const char* HlvFileUtils = "com.halvaneworks.hlvengineandroid.hlvFileUtils";
inline constexpr const char* NotificationQueueRunner = "com.halvaneworks.hlvengineandroid.NotificationQueueRunner";
inline constexpr const char* EngineMessageQueueRunner = "com.halvaneworks.hlvengineandroid.EngineMessageQueueRunner";
inline constexpr const char* NotificationCenterEngineWrapper =
    "com.halvaneworks.hlvengineandroid.NotificationCenterEngineWrapper";
inline constexpr const char* CustomLumoSocialStatics = "com.halvaneworks.hlvengineandroid.CustomLumoSocialStatics";
inline constexpr const char* HalvaneStatics = "co.lumotrelis.engine.HalvaneStatics";
}  // namespace javaclass

// The scene object that receives the social SDK's replies.
inline constexpr const char* SocialReplyObject = "LumoSocialManager";
// The method of the publisher's message handler object that takes a notification.
inline constexpr const char* NotificationHandlerMethod = "HandleNativeMessage";

struct NativeMethod {
    std::string className;
    std::string name;
    // Parameter codes in order ("SZ"), and the result's code.
    std::string parameters;
    char result = 'V';
};

class NativeCatalogue {
public:
    static bool HasClass(std::string_view className);
    // The method of that name whose parameters match exactly, or null.
    static const NativeMethod* Find(std::string_view className, std::string_view name, std::string_view parameters);
    // Every overload of a name, for error texts.
    static std::vector<const NativeMethod*> Overloads(std::string_view className, std::string_view name);
    static const std::vector<NativeMethod>& All();
};

}  // namespace native
