/*
 * Connects the ad SDK's rewarded videos to the game. DoAwake configures the SDK and subscribes to
 * it, and PlayAd starts an ad; the SDK's callbacks then stop game time and sound, grant the
 * reward, and restore both when the ad closes or fails. Three flags carry an ad from one callback
 * to the next: _adPlaying admits the opening, _mutedForAd marks an opened ad that must be undone,
 * and _adRewarded limits the grant to one. Other code learns the outcome through the closed,
 * rewarded and failed events.
 */
#include "game/backend/KoRewardedVideoManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/ads/RewardedVideoAds.h"
#include "platform/engine/Time.h"
#include "platform/sdk/hlvGameReporting.h"

namespace {

ads::RewardedVideoAds& Sdk() { return ads::RewardedVideoAds::Instance(); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The level being played, as the grants report it.
struct LevelContext {
    std::string levelKey;
    std::shared_ptr<VoJsonDictionary> levelData;
    int continuesUsed = 0;
    int continueLevels = 0;
};

// Outside a puzzle the result keeps its defaults, an empty key, no level data and zero counts, so
// a reward can be granted without a level.
LevelContext CurrentLevel(const KoGameConfig* config) {
    LevelContext context;
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<KoPuzzleController>()) return context;
    const std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>();
    const KoGameLogic* logic = controller != nullptr ? controller->GameLogic() : nullptr;
    if (logic == nullptr) return context;
    context.levelData = logic->GetLevelAnalyticsData();
    if (const KoProgressSpot* spot = logic->CurrentSpot()) context.levelKey = Lower(spot->GetConfigFileName());
    context.continuesUsed = logic->ContinuesUsed();
    context.continueLevels = config != nullptr ? config->ContinueLevels->Count() : 0;
    return context;
}

}  // namespace

void KoRewardedVideoManager::DoAwake() {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Returning here skips the step that sets _areAdsInitialized, and the methods for showing ads,
    // pausing and consent act only once it is set.
    if (config == nullptr || !config->EnableRewardedVideoAndroid->Value()) return;
    const std::string appKey = config->AdMediationAndroidAppKey->Value().value_or(std::string());
    if (_enablePluginDebug) {
        Sdk().ValidateIntegration();
        Sdk().SetAdaptersDebug(true);
    }
    ads::UserSegment segment;
    if (const KoPlayerData* player = KoPlayerManager::Data()) {
        // Converts ticks to whole milliseconds since 1970, dropping any fraction.
        segment.userCreationDate =
            (player->GetInstallDate().Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
        segment.paying = player->GetIapPurchaseCount() > 0 ? 1 : 0;
        segment.iapTotal = player->GetIapPurchaseAmount();
        segment.level = player->PuzzlesCompleted->Value();
    }
    // The segment is handed over before Init so that it is already in place when the SDK starts.
    Sdk().SetSegment(segment);
    Sdk().Init(appKey, {ads::RewardedVideoAds::RewardedVideoAdUnit});
    Sdk().ShouldTrackNetworkState(true);
    // The listeners reach the component only while it lives.
    std::weak_ptr<KoRewardedVideoManager> weak = std::static_pointer_cast<KoRewardedVideoManager>(shared_from_this());
    ads::RewardedVideoListener listener;
    listener.opened = [weak] {
        if (auto self = weak.lock()) self->AdOpened();
    };
    listener.closed = [weak] {
        if (auto self = weak.lock()) self->AdClosed();
    };
    listener.rewarded = [weak](const std::string& placement, const std::string& name, int amount) {
        if (auto self = weak.lock()) self->AdRewarded(placement, name, amount);
    };
    listener.showFailed = [weak](const std::string& error) {
        if (auto self = weak.lock()) self->AdShowFailed(error);
    };
    _subscription = Sdk().Subscribe(std::move(listener));
    // Set last, so no other method reaches the SDK before it is initialised and its listeners are
    // subscribed.
    _areAdsInitialized = true;
}

void KoRewardedVideoManager::OnDestroy() {
    // Zero stands for no subscription, which covers a component whose DoAwake returned early;
    // clearing it afterwards makes a repeated call do nothing.
    if (_subscription != 0) Sdk().Unsubscribe(_subscription);
    _subscription = 0;
}

void KoRewardedVideoManager::OnApplicationPause(bool paused) {
    if (_areAdsInitialized) Sdk().OnApplicationPause(paused);
}

int KoRewardedVideoManager::ContinueTokenNumber(int continuesUsed, int continueLevelCount) {
    // Gives a number from 1 up to the count of continue levels. With 3 levels, 0 continues give 1,
    // 2 give 3, and 5 are held at 2 and also give 3. With no levels, max keeps the upper bound at
    // 0, since clamp requires it not to lie below the lower one, and the result is 1.
    return std::clamp(continuesUsed, 0, std::max(continueLevelCount - 1, 0)) + 1;
}

bool KoRewardedVideoManager::IsAdAvailable(const std::string& placementName) const {
    return _areAdsInitialized && Sdk().IsRewardedVideoAvailable() &&
           !Sdk().IsRewardedVideoPlacementCapped(placementName);
}

void KoRewardedVideoManager::PlayAd(const std::string& placementName) {
    if (!_areAdsInitialized) return;
    // Both flags are set before the SDK is called, because AdOpened ignores an ad that is not
    // marked as playing and AdRewarded refuses a second grant.
    _adRewarded = false;
    _adPlaying = true;
    Sdk().ShowRewardedVideo(placementName);
}

void KoRewardedVideoManager::UpdateConsentStatus(bool didNotConsent) {
    // The parameter states a refusal while the SDK expects consent, hence the negation.
    if (_areAdsInitialized) Sdk().SetConsent(!didNotConsent);
}

void KoRewardedVideoManager::OnRewardedVideoClosed() {
    if (_closed.HasListeners()) _closed.Raise();
}

void KoRewardedVideoManager::OnRewardedVideoRewarded(const Reward& reward) {
    if (_rewarded.HasListeners()) _rewarded.Raise(reward);
}

void KoRewardedVideoManager::OnRewardedVideoFailed() {
    if (_failed.HasListeners()) _failed.Raise();
}

void KoRewardedVideoManager::AdOpened() {
    // Stopping game time for no ad would stop it for good: nothing closes it.
    if (!_adPlaying) {
        VoDebug::WarnProd("Rewarded video opened with no ad playing; ignored");
        return;
    }
    // Game time stays stopped until EndOpenedAd runs, either from AdClosed or from AdShowFailed.
    platform::Time::SetTimeScale(0.0f);
    // Silenced, not muted: a stored mute would outlive a run killed during
    // the ad, and nothing the player can reach unmutes the master.
    _mutedForAd = true;
    VoSoundManager::Instance()->HoldMasterSilent(true);
}

void KoRewardedVideoManager::AdClosed() {
    _adPlaying = false;
    // Time and sound return before the listeners are told, so they find the game running again and
    // may start another ad.
    EndOpenedAd();
    OnRewardedVideoClosed();
}

void KoRewardedVideoManager::EndOpenedAd() {
    // Time goes back to normal speed, not to whatever scale was set before the ad. The sound hold
    // is released only if an opened ad took it.
    platform::Time::SetTimeScale(1.0f);
    if (_mutedForAd) VoSoundManager::Instance()->HoldMasterSilent(false);
    _mutedForAd = false;
}

void KoRewardedVideoManager::AdShowFailed(const std::string& error) {
    VoDebug::WarnProd("Rewarded video failed to show: {0}", error);
    _adPlaying = false;
    // An ad cut off after it opened is not closed: without game time the
    // waiting state would never see the failure.
    if (_mutedForAd) EndOpenedAd();
    // Raised last, once the ad's state has been undone, for the same reason as in AdClosed.
    OnRewardedVideoFailed();
}

void KoRewardedVideoManager::AdRewarded(const std::string& placementName, const std::string& rewardName, int amount) {
    // The reward name configured for the placement must match the name of a ConsumableType member,
    // whose value then selects what is granted.
    const VoEnumMember* member = VoEnumDescriptionOf<ConsumableType>().FindByName(rewardName);
    if (member == nullptr) {
        // Nothing to grant: no success is reported, so the offer is not
        // counted as watched.
        VoDebug::LogError("Rewarded video reward is no consumable: placement={0} reward={1} amount={2}", placementName,
                          rewardName, amount);
        return;
    }
    if (amount < 1) {
        // A grant of nothing or of a negative amount would take from the player.
        VoDebug::LogError("Rewarded video reward of no positive amount: placement={0} reward={1} amount={2}",
                          placementName, rewardName, amount);
        return;
    }
    // Only PlayAd clears this flag, so a reward is accepted once per started ad, whether it is
    // reported before or after the ad closes.
    if (_adRewarded) {
        VoDebug::LogError("Rewarded video reward reported again for one ad: placement={0} reward={1} amount={2}",
                          placementName, rewardName, amount);
        return;
    }
    const auto type = static_cast<ConsumableType>(member->Value);
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) {
        VoDebug::LogError("Rewarded video reward without a player: {0}", rewardName);
        return;
    }
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const LevelContext level = CurrentLevel(config.get());
    // Gold has its own grant call. Other consumables also report the level key and the continue
    // number, which is 1 when no level is being played.
    if (type == ConsumableType::Gold) {
        player->AddGold(amount, RewardLocation, 0, level.levelData.get(), nullptr);
    } else {
        player->AddPowerups(type, amount, RewardLocation, level.levelKey, true, level.levelData.get(),
                            ContinueTokenNumber(level.continuesUsed, level.continueLevels));
    }
    // Set only after the grant, so a report refused above does not use up the ad's one reward.
    _adRewarded = true;
    hlvGameReporting::logRewardedVideoSeenWithProviderVideoLocation(std::string(ads::RewardedVideoAds::ProviderName),
                                                                    placementName);
    // Listeners hear of the reward only after the player's data holds it, so they can read the new
    // amounts.
    OnRewardedVideoRewarded(Reward{{type, amount}});
}
