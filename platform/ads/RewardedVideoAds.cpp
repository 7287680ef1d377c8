/*
 * Records what the game asks of the ad SDK and passes ad events on to subscribers. Open, Reward,
 * Close and FailShow go through Notify, which runs the callbacks before returning. The order of
 * these calls is up to the caller; nothing here enforces it.
 */
#include "platform/ads/RewardedVideoAds.h"

namespace ads {

RewardedVideoAds& RewardedVideoAds::Instance() {
    static RewardedVideoAds instance;
    return instance;
}

void RewardedVideoAds::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    _initialized = true;
    _appKey = appKey;
    _adUnits = adUnits;
}

int RewardedVideoAds::Subscribe(RewardedVideoListener listener) {
    const int handle = _nextHandle++;
    _listeners.emplace(handle, std::move(listener));
    return handle;
}

void RewardedVideoAds::Reset() {
    // The assignment below drops listeners and recorded state. After handles 1 and 2, the next one
    // is still 3.
    const int nextHandle = _nextHandle;
    *this = RewardedVideoAds();
    // Handles stay unique across resets: a stale one never removes a new listener.
    _nextHandle = nextHandle;
}

void RewardedVideoAds::SetCapped(const std::string& placement, bool capped) {
    if (capped) {
        _capped.insert(placement);
    } else {
        _capped.erase(placement);
    }
}

template <class Call>
void RewardedVideoAds::Notify(Call call) {
    // Handles rise, so the map's order is the order of subscription. A listener removed during the
    // round is still called in it; one added waits for the next.
    const std::map<int, RewardedVideoListener> listeners = _listeners;
    for (const auto& [handle, listener] : listeners) call(listener);
}

void RewardedVideoAds::Open() {
    Notify([](const RewardedVideoListener& l) {
        // Callbacks are optional; calling an empty std::function would throw.
        if (l.opened) l.opened();
    });
}

void RewardedVideoAds::Reward(const std::string& placement, const std::string& rewardName, int amount) {
    Notify([&](const RewardedVideoListener& l) {
        if (l.rewarded) l.rewarded(placement, rewardName, amount);
    });
}

void RewardedVideoAds::Close() {
    Notify([](const RewardedVideoListener& l) {
        if (l.closed) l.closed();
    });
}

void RewardedVideoAds::FailShow(const std::string& error) {
    Notify([&](const RewardedVideoListener& l) {
        if (l.showFailed) l.showFailed(error);
    });
}

}  // namespace ads
