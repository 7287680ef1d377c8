/*
 * Runs the hand-over between two bubbles. RunTalkBubble first sends out the bubble on screen,
 * leaving its wait in _delayYield and its object in _disableTarget for the slide-out loop, and
 * flips _useFirstBubble. It then fills, places and slides in the bubble that has become current.
 * SlideOutAndDisable waits for the out state and switches the old object off, while ContinueButton
 * already follows the flipped flag.
 */
#include "game/puzzle/views/KoTutorialBubbleManager.h"

#include <utility>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoComponent.h"
#include "game/backend/KoAnalytics.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/puzzle/views/KoPuzzleController.h"

namespace {

// Looks at the whole hierarchy, so a bubble under an inactive parent counts as not shown.
bool IsShown(const KoTutorialBubble* bubble) {
    const platform::SceneObject* object = bubble != nullptr ? bubble->GetSceneObject() : nullptr;
    return object != nullptr && object->GetActiveInHierarchy();
}

void SetActive(KoTutorialBubble* bubble, bool active) {
    if (platform::SceneObject* object = bubble != nullptr ? bubble->GetSceneObject() : nullptr)
        object->SetActive(active);
}

// Without a registered controller the position is the world origin, and the record's offsets are
// then counted from there.
platform::Vector3 PositionOf(TalkBubbleTarget target, VoPointInt2d cell) {
    if (!KoPuzzleController::IsRegistered()) return {0.0f, 0.0f, 0.0f};
    const std::shared_ptr<KoPuzzleController> controller = VoGlobals::Instance().Get<KoPuzzleController>();
    return controller ? controller->GetPositionOfScreenElement(target, cell) : platform::Vector3{0.0f, 0.0f, 0.0f};
}

}  // namespace

KoTutorialBubble* KoTutorialBubbleManager::CurrentBubble() const noexcept {
    return _useFirstBubble ? _firstBubble.Get() : _secondBubble.Get();
}

IVoButton* KoTutorialBubbleManager::ContinueButton() const {
    KoTutorialBubble* bubble = CurrentBubble();
    return IsShown(bubble) ? bubble->ContinueButton.Get() : nullptr;
}

// The flag is left alone, so the next record finds the current bubble hidden and shows that same
// one, with no slide-out.
void KoTutorialBubbleManager::InstantHideBubbles() {
    SetActive(_firstBubble.Get(), false);
    SetActive(_secondBubble.Get(), false);
}

void KoTutorialBubbleManager::RunTalkBubble(const KoConfigTalkBubble& record, const std::string& eventName) {
    KoTutorialBubble* bubble = CurrentBubble();
    if (IsShown(bubble)) {
        // The out direction comes from the new record, not from the one that brought this bubble
        // in.
        const KoTutorialBubble::State out = KoTutorialBubble::OutStateFor(record.OutTransition->Value());
        // A wait the slide-out loop has not taken yet belongs to no one else.
        if (_delayYield != nullptr) VoYieldInstruction::DisposeChain(std::exchange(_delayYield, nullptr));
        _delayYield = bubble->StartState(out, 0.0f).Get();
        // IsShown has already proved that the scene object exists, so it can be used here without
        // a null check.
        _disableTarget = std::static_pointer_cast<platform::SceneObject>(bubble->GetSceneObject()->shared_from_this());
        // Flipped after the old bubble has been used and before the new one is fetched. From the
        // start value false, the first record shows the second bubble, and the next slides it out,
        // flips to true and shows the first.
        _useFirstBubble = !_useFirstBubble;
        auto self = std::dynamic_pointer_cast<KoTutorialBubbleManager>(shared_from_this());
        // The loop captures a weak pointer, so a running slide-out does not keep the manager
        // alive.
        std::weak_ptr<KoTutorialBubbleManager> weak = self;
        VoMasterLoopRunner::Instance().StartLoop(VoCoroutine([weak] { return SlideOutAndDisable(weak); }),
                                                 SlideOutLoopName, true, VoLoopPhase::Update);
        bubble = CurrentBubble();
        KoAnalytics::Instance()->LogFtueStepComplete();
    }

    // A record with empty text just clears the screen: no bubble comes in and no step is counted.
    if (record.Text->IsEmpty()) return;
    if (bubble == nullptr) return;

    SetActive(bubble, true);
    bubble->SetText(record.Text->ToString());
    if (VoInvisibleButton* button = bubble->ContinueButton.Get()) {
        if (platform::SceneObject* object = button->GetSceneObject())
            object->SetActive(record.ShowContinueButton->Value());
    }

    platform::Vector3 target =
        PositionOf(record.AlignmentTarget->Value(), record.AlignmentGridSquare->MakeSceneObject());
    target.x += record.XOffset->Value();
    target.y += record.YOffset->Value();
    bubble->AlignTo(target, record.AlignmentAnchor->Value());

    // Nobody waits for the slide-in, so its wait is disposed here, whereas the slide-out's wait is
    // kept for the loop.
    VoYieldInstruction::DisposeChain(
        bubble->StartState(KoTutorialBubble::InStateFor(record.InTransition->Value()), 0.0f).Get());

    // Counted before it is reported, so the first bubble shown is step 1.
    ++_bubbleCount;
    KoAnalytics::Instance()->FtueStepStart(eventName, _bubbleCount, 0);
}

// The manager is locked anew in each block and released before a yield, so it may be destroyed
// while the loop waits.
VoCoroutineSequence KoTutorialBubbleManager::SlideOutAndDisable(std::weak_ptr<KoTutorialBubbleManager> weak) {
    VoYieldInstruction* wait = nullptr;
    // Taking the wait out of the field makes the loop its one user; RunTalkBubble then finds null
    // and does not dispose it. If there is no wait, the bubble is switched off straight away.
    if (auto manager = VoLockLive(weak)) wait = std::exchange(manager->_delayYield, nullptr);
    if (wait != nullptr) co_yield wait;
    // Read only now: a bubble sent out meanwhile is the one to switch off.
    if (auto manager = VoLockLive(weak)) {
        if (platform::SceneObject* target = manager->_disableTarget.Get()) target->SetActive(false);
    }
    co_yield VoYield::Stop();
}
