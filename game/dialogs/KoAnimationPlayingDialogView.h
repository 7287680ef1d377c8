#pragma once
// A scene view that plays one main animation, with an optional button that
// ends it early: the state that shows the view stops the animation when the
// button is pressed or clicked.

#include <memory>
#include <string>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "game/dialogs/IKoPlayableAnimator.h"
#include "platform/engine/Ref.h"

class KoAnimationPlayingDialogView : public VoSceneView {
public:
    static constexpr const char* MainClipName = "Main Clip";

    // Set in the scene: the animation (its asset name), the animator on the
    // view's object and the optional dismiss-early button.
    KoAnimationPlayingDialogView(std::string mainAnimation, std::shared_ptr<IKoPlayableAnimator> animator,
                                 std::shared_ptr<VoInvisibleButton> dismissEarlyButton = nullptr)
        : MainAnimation(std::move(mainAnimation)),
          _internalAnimator(std::move(animator)),
          _dismissEarlyButton(dismissEarlyButton) {}

    std::string MainAnimation;

    // Starts the main animation at once with its first frame shown; the wait
    // ends with it.
    VoYieldRef<> PlayMainAnimation();
    // Stops it at its end; a wait on PlayMainAnimation then ends.
    void StopMainAnimation();
    IVoButton* DismissEarlyButton() const noexcept { return _dismissEarlyButton.Get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<IKoPlayableAnimator> _internalAnimator;
    platform::Ref<VoInvisibleButton> _dismissEarlyButton;
    IKoPlayableAnimator::Clip _mainClip = IKoPlayableAnimator::NoClip;
};
