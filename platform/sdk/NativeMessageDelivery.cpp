#include "platform/sdk/NativeMessageDelivery.h"

#include <exception>
#include <memory>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/native/NativeLayer.h"

void NativeMessageDelivery::Install() {
    native::NativeLayer::Instance().SetMessageSink([](const native::NativeMessage& message) { Deliver(message); });
}

bool NativeMessageDelivery::Deliver(const native::NativeMessage& message) {
    std::shared_ptr<platform::SceneObject> target = platform::World::Find(message.objectName);
    if (target == nullptr) {
        platform::PlatformLog::Log(platform::LogLevel::Warning,
                                   "SendMessage: object " + message.objectName + " not found!");
        return false;
    }
    bool taken = false;
    // A copy: a receiver may add or remove components while it runs.
    const std::vector<std::shared_ptr<platform::Component>> components = target->GetComponents();
    for (const std::shared_ptr<platform::Component>& component : components) {
        if (component->IsDestroyed()) continue;
        auto* receiver = dynamic_cast<NativeMessageReceiver*>(component.get());
        if (receiver == nullptr) continue;
        try {
            taken = receiver->ReceiveNativeMessage(message.method, message.text) || taken;
        } catch (...) {
            taken = true;
            platform::PlatformLog::LogException(std::current_exception(), component.get());
        }
    }
    if (!taken) {
        platform::PlatformLog::Log(platform::LogLevel::Warning, "SendMessage " + message.method + " has no receiver!",
                                   target.get());
    }
    return taken;
}
