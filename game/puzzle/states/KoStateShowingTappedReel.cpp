/*
 * Marks the tapped reel slot with a red X, plays the tap sound and returns to
 * KoStateWaitingForAction. DoStart takes the slot from its start data and chains the ShowXOnReel
 * loop with the change of state, so the loop itself does not have to leave.
 */
#include "game/puzzle/states/KoStateShowingTappedReel.h"

#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/states/KoMarkerFade.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoReelView.h"

using namespace KoPuzzleStateHelpers;

KoStateShowingTappedReel::KoStateShowingTappedReel() : KoStateMatchProcessingStep(StateName) {}

VoYieldInstruction* KoStateShowingTappedReel::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    const auto* slot = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(slot != nullptr, "The tapped reel needs a VoPointInt2d slot");
    // Without a slot there is nothing to mark, so the state hands back to waiting instead of
    // leaving play stuck here.
    if (slot == nullptr) return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    _targetPoint = *slot;
    VoCoroutine body = [life = Ref()] { return ShowXOnReel(life); };
    return VoYield::WaitForLoop(std::move(body), ShowLoopName, false) +
           VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}

VoCoroutineSequence KoStateShowingTappedReel::ShowXOnReel(VoStateRef life) {
    auto* self = static_cast<KoStateShowingTappedReel*>(life.Get());
    if (self == nullptr) co_return;
    KoReelView& reels = *self->_puzzleReelView;
    std::shared_ptr<VoAlphaFader> redX = KoMarkerFade::FaderOf(reels.AddRedX(self->_targetPoint));
    // The fade runs alongside the hold: the X is full at 0.25 seconds, starts to fade at 0.5 and
    // is gone at 0.75.
    KoMarkerFade::Fade(redX, 0.0f, 1.0f, MarkerFadeSeconds, false);
    VoSoundManager::Instance()->PlayClip(reels.ReelTapAudio(), 0.0f);
    // From here on the coroutine uses the shared fader alone and not the state, so it needs no
    // second look at life.
    co_yield VoYield::WaitForSeconds(MarkerHoldSeconds);
    KoMarkerFade::Fade(redX, 1.0f, 0.0f, MarkerFadeSeconds, true);
    co_yield VoYield::WaitForSeconds(MarkerFadeSeconds);
    co_yield VoYield::ContinueImmediately();
}
