#include "platform/sdk/HlvNativeStandIn.h"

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
    layer.SetReply(native::javaclass::HlvManager, "checkForInternetConnectionAndAlert",
                   native::NativeReply::Fail(*message));
}

int HlvNativeStandIn::AlertsShown() { return native::NativeLayer::Instance().AlertsShown(); }

void HlvNativeStandIn::Reset() { native::NativeLayer::Instance().Reset(); }
