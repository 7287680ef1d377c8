#pragma once
// The in-process stand-in of an advertising mediation SDK, rewarded video
// only: what the game asks of it (initialise with an app key and ad units,
// a user segment, consent, availability and capping per placement, show a
// placement, application pause) is recorded for tests to read, and the ad's
// course (opened, rewarded, closed, show failed) is driven by the test,
// which calls the subscribed listeners at once.
//
//   ads::RewardedVideoAds& sdk = ads::RewardedVideoAds::Instance();
//   sdk.SetAvailable(true);
//   ... the game calls sdk.ShowRewardedVideo("continue") ...
//   sdk.Open(); sdk.Reward("continue", "Gold", 50); sdk.Close();
//
// Main thread only; nothing is locked.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ads {

struct UserSegment {
    // Milliseconds since 1970-01-01 UTC.
    std::int64_t userCreationDate = 0;
    int paying = 0;
    double iapTotal = 0;
    int level = 0;
};

struct RewardedVideoListener {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const std::string& placement, const std::string& rewardName, int amount)> rewarded;
    std::function<void(const std::string& error)> showFailed;
};

class RewardedVideoAds {
public:
    static constexpr const char* RewardedVideoAdUnit = "REWARDED_VIDEO";
    // The word that names this SDK in reports.
    static constexpr const char* ProviderName = "mediation";

    static RewardedVideoAds& Instance();

    // -- what the game calls -----------------------------------------------------------
    void ValidateIntegration() { _integrationValidated = true; }
    void SetAdaptersDebug(bool enabled) { _adaptersDebug = enabled; }
    void SetSegment(const UserSegment& segment) { _segment = segment; }
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void ShouldTrackNetworkState(bool track) { _tracksNetworkState = track; }
    void ShowRewardedVideo(const std::string& placement) { _shown.push_back(placement); }
    bool IsRewardedVideoAvailable() const { return _available; }
    bool IsRewardedVideoPlacementCapped(const std::string& placement) const { return _capped.count(placement) != 0; }
    void SetConsent(bool consent) { _consent = consent; }
    void OnApplicationPause(bool paused) { _pauses.push_back(paused); }
    // A handle for Unsubscribe.
    int Subscribe(RewardedVideoListener listener);
    void Unsubscribe(int handle) { _listeners.erase(handle); }

    // -- what tests drive ------------------------------------------------------------------
    void Reset();
    void SetAvailable(bool available) { _available = available; }
    void SetCapped(const std::string& placement, bool capped);
    void Open();
    void Reward(const std::string& placement, const std::string& rewardName, int amount);
    void Close();
    void FailShow(const std::string& error);

    // -- what tests read -------------------------------------------------------------------
    bool IsInitialized() const noexcept { return _initialized; }
    const std::string& AppKey() const noexcept { return _appKey; }
    const std::vector<std::string>& AdUnits() const noexcept { return _adUnits; }
    const std::optional<UserSegment>& Segment() const noexcept { return _segment; }
    bool IntegrationValidated() const noexcept { return _integrationValidated; }
    bool AdaptersDebug() const noexcept { return _adaptersDebug; }
    bool TracksNetworkState() const noexcept { return _tracksNetworkState; }
    const std::optional<bool>& Consent() const noexcept { return _consent; }
    const std::vector<std::string>& ShownPlacements() const noexcept { return _shown; }
    const std::vector<bool>& Pauses() const noexcept { return _pauses; }
    std::size_t ListenerCount() const noexcept { return _listeners.size(); }

private:
    // Listeners in subscription order; a copy is called, so one may unsubscribe.
    template <class Call>
    void Notify(Call call);

    bool _initialized = false;
    std::string _appKey;
    std::vector<std::string> _adUnits;
    std::optional<UserSegment> _segment;
    bool _integrationValidated = false;
    bool _adaptersDebug = false;
    bool _tracksNetworkState = false;
    std::optional<bool> _consent;
    bool _available = false;
    std::set<std::string> _capped;
    std::vector<std::string> _shown;
    std::vector<bool> _pauses;
    std::map<int, RewardedVideoListener> _listeners;
    int _nextHandle = 1;
};

}  // namespace ads
