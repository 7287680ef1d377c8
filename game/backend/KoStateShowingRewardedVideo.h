#pragma once
// The state a dialog pushes to play one rewarded video, with the data
// {placement name, show-reward-dialog flag}: it starts the ad, waits on game
// time for it to close or fail, shows the reward dialog or the error dialog
// when asked to, and pops back with RewardedVideoComplete when a reward came
// (nothing otherwise).
//
//   // in the pushing state's DoResume:
//   if (KoStateShowingRewardedVideo::IsComplete(data)) ... success ...
//
// Main thread only.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/states/VoState.h"
#include "game/backend/KoRewardedVideoManager.h"

class VoCoroutineSequence;
struct KoSentinel;

class KoStateShowingRewardedVideo final : public VoState {
public:
    using Reward = KoRewardedVideoManager::Reward;
    using DialogFactory = std::function<std::shared_ptr<VoState>()>;

    static constexpr const char* StateName = "KoStateShowingRewardedVideo";
    static constexpr const char* WaitLoopName = "WaitForVideoFinishedLoop";
    static const KoSentinel* const RewardedVideoComplete;

    KoStateShowingRewardedVideo() : VoState(StateName) {}

    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    void DoStop(const std::string& nextStateName) override;

    static bool IsComplete(const std::any& data);
    // The reward dialog, pushed with the reward map; the dialogs install it.
    // Without one the reward is handed back as if the dialog had closed.
    static void SetVideoRewardDialogFactory(DialogFactory factory);

    bool ShowDialog() const noexcept { return _showDialog; }
    const std::optional<Reward>& RewardReceived() const noexcept { return _reward; }

private:
    static VoCoroutineSequence WaitForVideoFinishedLoop(VoStateRef life);
    static KoStateShowingRewardedVideo* Live(const VoStateRef& life) {
        return static_cast<KoStateShowingRewardedVideo*>(life.Get());
    }
    void Listen();
    void StopListening();

    bool _showDialog = false;
    bool _videoClosed = false;
    bool _videoFailed = false;
    bool _listening = false;
    std::optional<Reward> _reward;
};
