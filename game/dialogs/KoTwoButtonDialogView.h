#pragma once
// The scene view of nearly every dialog: a title, a body, an action button,
// a cancel button and an invisible cancel area (the dimmed background), each
// of the buttons optional. KoTwoButtonDialogState turns its buttons into
// results. The references are set in the scene, before the view wakes;
// waking registers the buttons present in the order action, cancel,
// invisible cancel. Derived views call this DoAwake first, then register
// their own buttons.

#include <any>
#include <memory>

#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"

class KoTwoButtonDialogView : public VoSceneView {
public:
    struct References {
        std::shared_ptr<VoUIText> TitleText;
        std::shared_ptr<VoUIText> BodyText;
        std::shared_ptr<VoButton> ActionButton;
        std::shared_ptr<VoButton> CancelButton;
        std::shared_ptr<VoInvisibleButton> InvisibleCancelButton;
    };

    explicit KoTwoButtonDialogView(References references);

    VoUIText* TitleText() const noexcept { return _titleText.Get(); }
    VoUIText* BodyText() const noexcept { return _bodyText.Get(); }
    IVoButton* ActionButton() const noexcept { return _actionButton.Get(); }
    IVoButton* CancelButton() const noexcept { return _cancelButton.Get(); }
    IVoButton* InvisibleCancelButton() const noexcept { return _invisibleCancelButton.Get(); }

    // The first text label in each button's object, found when the view woke.
    platform::Ref<platform::Text> ActionButtonText;
    platform::Ref<platform::Text> CancelButtonText;

    // Shows the view; the argument is not read.
    void Activate(const std::any& ignored = {});

protected:
    void DoAwake() override;

private:
    platform::Ref<VoUIText> _titleText;
    platform::Ref<VoUIText> _bodyText;
    platform::Ref<VoButton> _actionButton;
    platform::Ref<VoButton> _cancelButton;
    platform::Ref<VoInvisibleButton> _invisibleCancelButton;
};
