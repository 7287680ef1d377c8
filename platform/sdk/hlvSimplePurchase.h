#pragma once
// The publisher SDK's subscription and paywall module: unavailable on this
// platform; every operation throws VoNotImplementedException without a call.

#include <cstdint>

class hlvSimplePurchase {
public:
    enum class HLVPaywallOrigin : std::int32_t { HLVPaywallOriginMainMenu = 0, HLVPaywallOriginEndOfGameplay = 1 };

    static bool isPurchased();
    static void startServiceWithDelegate();
    static void showPaywallUIFrom(HLVPaywallOrigin origin);
    static void showSubscriptionProfile();
    static void subscriptionProfileButton();
    static void subscriptionProfileButtonImageNormal();
    static void subscriptionProfileButtonImageHighlighted();
};
