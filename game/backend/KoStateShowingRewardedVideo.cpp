/*
 * Plays one rewarded video and turns the manager's events into a single result for the state that
 * pushed this one. DoStart subscribes, checks its data and starts the ad; the event handlers only
 * set flags or store the reward, and a coroutine polls these and decides what comes next. It
 * either pops directly or pushes a dialog, in which case DoResume makes the pop once the dialog
 * has closed. DoStop takes the listeners off again.
 */
#include "game/backend/KoStateShowingRewardedVideo.h"

#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoStateAppMain.h"

namespace {

// Recognised by its address and not by its text, so a second sentinel with the same name would not
// count as completion.
const KoSentinel rewardedVideoComplete{"RewardedVideoComplete"};

KoStateShowingRewardedVideo::DialogFactory& RewardDialogFactory() {
    static KoStateShowingRewardedVideo::DialogFactory factory;
    return factory;
}

std::shared_ptr<KoErrorStringConfig> ErrorStrings() {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (config != nullptr) return config->ErrorStringsConfig();
    return std::make_shared<KoErrorStringConfig>(VoValidityChecks::Optional);
}

}  // namespace

const KoSentinel* const KoStateShowingRewardedVideo::RewardedVideoComplete = &rewardedVideoComplete;

bool KoStateShowingRewardedVideo::IsComplete(const std::any& data) {
    // any_cast matches the exact type: an empty any, or one holding something else, gives null and
    // counts as not complete.
    const auto* held = std::any_cast<const KoSentinel*>(&data);
    return held != nullptr && *held == RewardedVideoComplete;
}

void KoStateShowingRewardedVideo::SetVideoRewardDialogFactory(DialogFactory factory) {
    RewardDialogFactory() = std::move(factory);
}

void KoStateShowingRewardedVideo::Listen() {
    std::shared_ptr<KoRewardedVideoManager> manager = KoRewardedVideoManager::Instance();
    VoStateRef life = Ref();
    // Raise walks a copy of the listeners, so one removed during a raise can still be called. Each
    // handler therefore looks the state up through a VoStateRef instead of capturing this, which
    // serves only as the key for Remove.
    manager->RewardedVideoRewarded().Add(this, [life](const Reward& reward) {
        if (auto* self = Live(life)) self->_reward = reward;
    });
    manager->RewardedVideoClosed().Add(this, [life] {
        if (auto* self = Live(life)) self->_videoClosed = true;
    });
    manager->RewardedVideoFailed().Add(this, [life] {
        if (auto* self = Live(life)) self->_videoFailed = true;
    });
    _listening = true;
}

void KoStateShowingRewardedVideo::StopListening() {
    if (!_listening) return;
    _listening = false;
    if (std::shared_ptr<KoRewardedVideoManager> manager = KoRewardedVideoManager::LiveInstance()) {
        manager->RewardedVideoRewarded().Remove(this);
        manager->RewardedVideoClosed().Remove(this);
        manager->RewardedVideoFailed().Remove(this);
    }
}

VoYieldInstruction* KoStateShowingRewardedVideo::DoStart(const std::string&, const std::any& dataFromPrevState) {
    // Comes before PlayAd so that an event raised inside that call is not missed.
    Listen();
    const auto* items = std::any_cast<std::vector<std::any>>(&dataFromPrevState);
    if (items == nullptr || items->size() != 2) return VoStateYield::PopState();
    // The held types must match exactly: {std::string("continue"), false} passes, but a bare
    // literal is held as const char* and fails this cast.
    const auto* placement = std::any_cast<std::string>(&(*items)[0]);
    const auto* showDialog = std::any_cast<bool>(&(*items)[1]);
    const bool placementOk = placement != nullptr && !placement->empty();
    VoAssert::IsTrue(placementOk, "Expected a placement name.", {}, {}, {}, this);
    if (!placementOk || showDialog == nullptr) return VoStateYield::PopState();
    _showDialog = *showDialog;
    KoRewardedVideoManager::Instance()->PlayAd(*placement);
    VoStateRef life = Ref();
    StartLoop(VoCoroutine([life] { return WaitForVideoFinishedLoop(life); }), WaitLoopName, false, VoLoopPhase::Update);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateShowingRewardedVideo::WaitForVideoFinishedLoop(VoStateRef life) {
    KoStateShowingRewardedVideo* self = Live(life);
    if (self == nullptr) co_return;
    // Polls every half second, so a close at 0.6 s is seen at about 1.0 s. A flag already set
    // during PlayAd skips the wait.
    while (!self->_videoClosed && !self->_videoFailed) {
        co_yield VoYield::WaitForSeconds(0.5f);
        // The state may end while the coroutine sleeps, so self is fetched again after each wait
        // and before its next use.
        if ((self = Live(life)) == nullptr) co_return;
    }
    if (self->_videoFailed) {
        const std::shared_ptr<KoErrorStringConfig> strings = ErrorStrings();
        std::shared_ptr<VoState> dialog = KoFlowStates::NewErrorDialog(strings->ErrorDialogTitle->ToString(),
                                                                       strings->MiscVideoLoadFailed->ToString());
        if (dialog == nullptr) {
            VoDebug::LogError("{0}", std::string("No error dialog for a failed rewarded video"));
            co_yield VoStateYield::PopState();
            co_return;
        }
        co_yield VoStateYield::PushState(std::move(dialog));
        co_return;
    }
    // A reward may arrive after the close, so it gets one more second. If there is still none, the
    // state pops without a result.
    if (!self->_reward) {
        co_yield VoYield::WaitForSeconds(1.0f);
        if ((self = Live(life)) == nullptr) co_return;
    }
    if (self->_reward) {
        // The factory is tested first because calling an empty std::function throws
        // std::bad_function_call. With no factory, a null dialog or a cleared flag, the pop below
        // still reports the reward.
        std::shared_ptr<VoState> dialog =
            self->_showDialog && RewardDialogFactory() ? RewardDialogFactory()() : nullptr;
        if (dialog != nullptr) {
            co_yield VoStateYield::PushState(std::move(dialog), *self->_reward);
            co_return;
        }
        if (self->_showDialog) VoDebug::LogError("{0}", std::string("No video reward dialog"));
        co_yield VoStateYield::PopState(RewardedVideoComplete);
        co_return;
    }
    co_yield VoStateYield::PopState();
}

VoYieldInstruction* KoStateShowingRewardedVideo::DoResume(const std::string&, const std::any&) {
    // The stored reward, and not which dialog was shown, decides the result.
    if (_reward) return VoStateYield::PopState(RewardedVideoComplete);
    return VoStateYield::PopState();
}

void KoStateShowingRewardedVideo::DoStop(const std::string& nextStateName) {
    StopListening();
    VoState::DoStop(nextStateName);
}
