#pragma once
// The scene component through which native notifications enter the game. On
// start it tells the native side the name of its scene object; from then on
// it asks the native side to flush its queues on the first frame and every
// 7th frame after (frames 1, 8, 15, ...), the notification queue before the
// engine-message queue. Each notification is delivered to this object's
// method "HandleNativeMessage" and goes on to NotificationCenter.
//
//   auto object = platform::SceneObject::Create("KoHlvSdkInitializer", scene);
//   object->AddComponent<EngineMessageHandler>();

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/native/NativeBridge.h"
#include "platform/sdk/NativeMessageDelivery.h"

class EngineMessageHandler : public platform::Component, public NativeMessageReceiver {
public:
    static constexpr std::uint32_t Notification_Flush_Period_In_Frames = 7;
    static constexpr const char* HandleNativeMessageMethod = "HandleNativeMessage";

    // Called by the native side through the engine; hands the message to
    // NotificationCenter (whose errors reach the engine, which logs them).
    void HandleNativeMessage(const std::string& message);
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

protected:
    void Start() override;
    void Update() override;

private:
    std::uint32_t _frames_remaining = 0;
    // Opened once at start and kept.
    std::unique_ptr<native::NativeClass> notificationAjc;
    std::unique_ptr<native::NativeClass> engineMessageAjc;
};
