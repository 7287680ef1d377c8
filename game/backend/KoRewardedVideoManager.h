#pragma once
// Rewarded video: the player watches an advertisement for gold or a
// consumable at the to-do list, the out-of-lives offer and the continue
// offer. The manager is a singleton scene component over the advertising
// SDK: it initialises the SDK once with the player's segment, answers
// whether a placement can show an ad, stops game time and sound while one
// plays, grants the reward and tells its listeners.
//
//   if (KoRewardedVideoManager::Instance()->IsAdAvailable(KoRewardedVideoManager::ContinuePlacement))
//       co_yield VoStateYield::PushState(std::make_shared<KoStateShowingRewardedVideo>(),
//                                        std::vector<std::any>{std::string("continue"), false});
//
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/VoSingletonComponent.h"
#include "game/config/KoConsumable.h"

// An event whose listeners are identified by their owner.
template <class... Args>
class KoOwnedEvent {
public:
    using Listener = std::function<void(Args...)>;

    void Add(const void* owner, Listener listener) { _listeners.emplace_back(owner, std::move(listener)); }
    void Remove(const void* owner) {
        std::erase_if(_listeners, [owner](const auto& entry) { return entry.first == owner; });
    }
    bool HasListeners() const noexcept { return !_listeners.empty(); }
    // A copy is called: a listener may remove itself.
    void Raise(Args... args) const {
        const auto listeners = _listeners;
        for (const auto& [owner, listener] : listeners) listener(args...);
    }

private:
    std::vector<std::pair<const void*, Listener>> _listeners;
};

class KoRewardedVideoManager : public VoSingletonComponent<KoRewardedVideoManager> {
public:
    using Reward = std::map<ConsumableType, int32_t>;

    static constexpr const char* SceneObjectName = "_RewardedVideoManager";
    static constexpr const char* ToDoPlacement = "task_list";
    static constexpr const char* OutOfLivesPlacement = "out_of_lives";
    static constexpr const char* ContinuePlacement = "continue";
    static constexpr const char* FakePlacement = "fake";
    static constexpr const char* RewardLocation = "rewarded_video";

    // Turns on the SDK's integration check and adapter debug logging when
    // set before the component wakes; the game never sets it.
    bool _enablePluginDebug = false;

    std::string GetSingletonSceneObjectName() const override { return SceneObjectName; }

    bool AreAdsInitialized() const noexcept { return _areAdsInitialized; }
    // Initialised, a video is there and the placement is not capped.
    bool IsAdAvailable(const std::string& placementName) const;
    void PlayAd(const std::string& placementName);
    void UpdateConsentStatus(bool didNotConsent);

    KoOwnedEvent<>& RewardedVideoClosed() noexcept { return _closed; }
    KoOwnedEvent<const Reward&>& RewardedVideoRewarded() noexcept { return _rewarded; }
    KoOwnedEvent<>& RewardedVideoFailed() noexcept { return _failed; }
    void OnRewardedVideoClosed();
    // The continue-token number of a grant: the continues used, at most the
    // last continue level, counted from 1.
    static int ContinueTokenNumber(int continuesUsed, int continueLevelCount);
    void OnRewardedVideoRewarded(const Reward& reward);
    void OnRewardedVideoFailed();

protected:
    void DoAwake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void AdOpened();
    void AdClosed();
    // Game time and the player's sound back after an opened ad.
    void EndOpenedAd();
    void AdRewarded(const std::string& placementName, const std::string& rewardName, int amount);
    void AdShowFailed(const std::string& error);

    bool _areAdsInitialized = false;
    int _subscription = 0;
    // The master is held silent for the ad that opened.
    bool _mutedForAd = false;
    // The ad shown last has been rewarded: a repeated report grants nothing.
    bool _adRewarded = false;
    // An ad was asked for and has not closed or failed yet.
    bool _adPlaying = false;
    KoOwnedEvent<> _closed;
    KoOwnedEvent<const Reward&> _rewarded;
    KoOwnedEvent<> _failed;
};
