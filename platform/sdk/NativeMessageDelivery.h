#pragma once
// How a message of the native side reaches a method of a named scene object:
// the engine's part of the bridge. Components that take native messages
// derive from NativeMessageReceiver; Install points the native layer's
// deliveries here.
//
//   class LumoSocialManager : public platform::Component, public NativeMessageReceiver {
//       bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;
//   };
//   NativeMessageDelivery::Install();
//
// A message goes to the first active object of that name, to every live
// receiver on it that knows the method. An error a receiver throws is logged
// (the message is outside input) and never leaves the delivery.

#include <string>
#include <string_view>

namespace native {
struct NativeMessage;
}  // namespace native

class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    // Runs the method named; false when this receiver has no method of that name.
    virtual bool ReceiveNativeMessage(std::string_view method, const std::string& text) = 0;
};

class NativeMessageDelivery {
public:
    // Makes this the native layer's message sink; again does no harm.
    static void Install();
    // One message, on the calling (main) thread. False when no receiver took it.
    static bool Deliver(const native::NativeMessage& message);
};
