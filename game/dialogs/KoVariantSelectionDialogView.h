#pragma once
// The variant choice's scene view: one toggle per variant with the variant's
// icon image, the choose prompt and the two selection-tutorial animators,
// beside the action (accept) and cancel buttons of the two-button view.

#include <memory>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoToggle.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"

class KoVariantSelectionDialogView : public KoTwoButtonDialogView {
public:
    // A new view has three empty entries in each array; the scene fills one per variant.
    struct Parts {
        std::vector<std::shared_ptr<VoToggle>> VariantButtons = std::vector<std::shared_ptr<VoToggle>>(3);
        std::vector<std::shared_ptr<platform::Image>> VariantImages = std::vector<std::shared_ptr<platform::Image>>(3);
        std::shared_ptr<VoUIText> ChooseDescription;
        std::shared_ptr<IKoInOutAnimator> Tutorial1Animator;
        std::shared_ptr<IKoInOutAnimator> Tutorial2Animator;
    };

    KoVariantSelectionDialogView(References references, Parts parts)
        : KoTwoButtonDialogView(std::move(references)), _parts(std::move(parts)) {}

    const std::vector<std::shared_ptr<VoToggle>>& VariantButtons() const noexcept { return _parts.VariantButtons; }
    const std::vector<std::shared_ptr<platform::Image>>& VariantImages() const noexcept { return _parts.VariantImages; }
    VoUIText* ChooseDescription() const noexcept { return _parts.ChooseDescription.get(); }
    IKoInOutAnimator* Tutorial1Animator() const noexcept { return _parts.Tutorial1Animator.get(); }
    IKoInOutAnimator* Tutorial2Animator() const noexcept { return _parts.Tutorial2Animator.get(); }

protected:
    void DoAwake() override {
        KoTwoButtonDialogView::DoAwake();
        VoAssert::IsNotNull(ChooseDescription(), "Empty 'Choose Description' field in inspector.", {}, {}, {}, this);
        for (const auto& toggle : _parts.VariantButtons) {
            VoAssert::IsNotNull(toggle.get(), "Empty 'Variant Button' field in inspector.", {}, {}, {}, this);
            if (toggle) RegisterButton(toggle);
        }
        for (const auto& image : _parts.VariantImages) {
            VoAssert::IsNotNull(image.get(), "Empty 'Variant Image' field in inspector.", {}, {}, {}, this);
        }
        VoAssert::IsNotNull(Tutorial1Animator(), {}, {}, {}, {}, this);
        VoAssert::IsNotNull(Tutorial2Animator(), {}, {}, {}, {}, this);
    }

private:
    Parts _parts;
};
