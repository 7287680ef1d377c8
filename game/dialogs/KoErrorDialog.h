/*
 * Pairs a view that exposes two texts and a close button with a state that fills and closes it.
 * The state takes its strings at construction and not from the previous state's data, so a new
 * message needs a new state.
 */
#pragma once
// Shows a title and a message given by the opener and closes, with no
// result, on its close button only.

#include <memory>
#include <string>

#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoButton.h"
#include "game/dialogs/KoDialogState.h"
#include "platform/engine/Ref.h"

class KoErrorDialogView : public VoSceneView {
public:
    // The parts come in as shared pointers but are kept as Refs; the getters can give null, and
    // callers check.
    KoErrorDialogView(std::shared_ptr<VoUIText> title, std::shared_ptr<VoUIText> body,
                      std::shared_ptr<VoButton> closeButton)
        : _dialogTitle(title), _dialogBody(body), _closeButton(closeButton) {}

    VoUIText* DialogTitle() const noexcept { return _dialogTitle.Get(); }
    VoUIText* DialogBody() const noexcept { return _dialogBody.Get(); }
    IVoButton* CloseButton() const noexcept { return _closeButton.Get(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<VoUIText> _dialogTitle;
    platform::Ref<VoUIText> _dialogBody;
    platform::Ref<VoButton> _closeButton;
};

class KoStateErrorDialog final : public KoDialogState<KoErrorDialogView> {
public:
    static constexpr const char* Name = "Error Dialog";

    KoStateErrorDialog(std::string title, std::string message);

    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

protected:
    void ActivateDialogView(KoErrorDialogView& view) override;

private:
    // Held from construction until ActivateDialogView copies them into the view.
    std::string _title;
    std::string _message;
};
