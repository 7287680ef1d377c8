#include "platform/sdk/EngineMessageHandler.h"

#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/NotificationCenter.h"

namespace {

// A handle on a queue runner, or none (logged) when the native side lacks it.
std::unique_ptr<native::NativeClass> OpenRunner(const char* className, const platform::Component* owner) {
    try {
        return std::make_unique<native::NativeClass>(className);
    } catch (const native::NativeError& error) {
        platform::PlatformLog::LogException(error, owner);
        return nullptr;
    }
}

}  // namespace

void EngineMessageHandler::Start() {
    _frames_remaining = 0;
    NativeMessageDelivery::Install();
    notificationAjc = OpenRunner(native::javaclass::NotificationQueueRunner, this);
    engineMessageAjc = OpenRunner(native::javaclass::EngineMessageQueueRunner, this);
    if (notificationAjc) {
        notificationAjc->CallStatic("setEngineMessageHandlerObjectName", native::NativeType::Void,
                                    {native::NativeValue::String(GetSceneObject()->GetName())});
    }
}

void EngineMessageHandler::Update() {
    // The countdown moves on even when a flush throws, so the cadence holds.
    struct Countdown {
        std::uint32_t& frames;
        ~Countdown() { --frames; }
    };
    if (_frames_remaining == 0) {
        _frames_remaining = Notification_Flush_Period_In_Frames;
        Countdown countdown{_frames_remaining};
        if (notificationAjc) notificationAjc->CallStatic("FlushNotificationQueue", native::NativeType::Boolean);
        if (engineMessageAjc) engineMessageAjc->CallStatic("FlushMessageQueue", native::NativeType::Boolean);
        return;
    }
    --_frames_remaining;
}

void EngineMessageHandler::HandleNativeMessage(const std::string& message) {
    NotificationCenter::Instance().HandleNativeMessage(message);
}

bool EngineMessageHandler::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    if (method != HandleNativeMessageMethod) return false;
    HandleNativeMessage(text);
    return true;
}
