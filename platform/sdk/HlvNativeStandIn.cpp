#include "platform/sdk/HlvNativeStandIn.h"

#include <stdexcept>

#include "platform/native/NativeLayer.h"

void HlvNativeStandIn::SetInternetReachable(bool reachable) {
    native::NativeLayer& layer = native::NativeLayer::Instance();
    native::NativeDeviceFacts facts = layer.Facts();
    facts.internetReachable = reachable;
    layer.SetFacts(facts);
}

void HlvNativeStandIn::SetFailure(std::optional<std::string> message) {
    native::NativeLayer& layer = native::NativeLayer::Instance();
    if (!message) {
        layer.ClearScript();
        return;
    }
    // The message alone, as these controls always raised it.
    layer.SetReply(native::javaclass::HlvManager, "checkForInternetConnectionAndAlert",
                   native::NativeReply::With([text = *message](const native::NativeCall&, native::NativeLayer&)
                                                 -> native::NativeValue { throw std::runtime_error(text); }));
}

int HlvNativeStandIn::AlertsShown() { return native::NativeLayer::Instance().AlertsShown(); }

void HlvNativeStandIn::Reset() { native::NativeLayer::Instance().Reset(); }
