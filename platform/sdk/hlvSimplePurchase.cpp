#include "platform/sdk/hlvSimplePurchase.h"

#include "platform/sdk/HlvCall.h"

bool hlvSimplePurchase::isPurchased() { HlvCall::NotImplemented(); }
void hlvSimplePurchase::startServiceWithDelegate() { HlvCall::NotImplemented(); }
void hlvSimplePurchase::showPaywallUIFrom(HLVPaywallOrigin) { HlvCall::NotImplemented(); }
void hlvSimplePurchase::showSubscriptionProfile() { HlvCall::NotImplemented(); }
void hlvSimplePurchase::subscriptionProfileButton() { HlvCall::NotImplemented(); }
void hlvSimplePurchase::subscriptionProfileButtonImageNormal() { HlvCall::NotImplemented(); }
void hlvSimplePurchase::subscriptionProfileButtonImageHighlighted() { HlvCall::NotImplemented(); }
