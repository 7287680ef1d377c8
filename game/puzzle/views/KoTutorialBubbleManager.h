#pragma once
// The tutorial bubbles of the puzzle screen: two bubbles used in turn, so
// that the one on screen slides out while the next slides in. The puzzle
// controller hands it each talk-bubble record of a scripted level event:
//
//     manager->RunTalkBubble(record, "07_Tap");     // old bubble out, new one in
//     if (IVoButton* button = manager->ContinueButton()) state->RegisterButton(button);
//
// Each bubble shown is a tutorial step for analytics. Main thread only.

#include <memory>
#include <string>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/puzzle/views/KoTutorialBubble.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class KoConfigTalkBubble;
class VoYieldInstruction;

class KoTutorialBubbleManager : public VoSceneView {
public:
    static constexpr const char* SlideOutLoopName = "Slide out and disable";

    // Set in the scene.
    platform::Ref<KoTutorialBubble> _firstBubble;
    platform::Ref<KoTutorialBubble> _secondBubble;

    // The current bubble's continue button while that bubble is shown; null otherwise.
    IVoButton* ContinueButton() const;
    // Both bubbles off at once.
    void InstantHideBubbles();
    // Slides the bubble on screen out by the record's out transition, then,
    // unless the record's text is empty, shows the other bubble with it.
    void RunTalkBubble(const KoConfigTalkBubble& bubble, const std::string& eventName);

    // The bubble the next record uses, or the one on screen.
    KoTutorialBubble* CurrentBubble() const noexcept;
    int BubbleCount() const noexcept { return _bubbleCount; }

protected:
    void DoAwake() override {}

private:
    static VoCoroutineSequence SlideOutAndDisable(std::weak_ptr<KoTutorialBubbleManager> weak);

    // False at start: the second bubble comes first.
    bool _useFirstBubble = false;
    int _bubbleCount = 0;
    // The bubble sliding out, and the wait of its out state until the slide-out loop takes it.
    platform::Ref<platform::SceneObject> _disableTarget;
    VoYieldInstruction* _delayYield = nullptr;
};
