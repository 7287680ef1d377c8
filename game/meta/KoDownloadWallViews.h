#pragma once
// The scene views of the two screens that block play: the forced update's
// one store button, and the download wall's progress bar (with a cancel
// button that the wall does not offer).

#include <memory>

#include "engine/core/scenes/VoSceneView.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"

class KoForcedUpdateView : public VoSceneView {
public:
    KoForcedUpdateView() = default;
    explicit KoForcedUpdateView(std::weak_ptr<IVoButton> updateButton) : _updateButton(std::move(updateButton)) {}

    std::shared_ptr<IVoButton> UpdateButton() const { return _updateButton.lock(); }

protected:
    void DoAwake() override;

private:
    std::weak_ptr<IVoButton> _updateButton;
};

class KoDownloadWallView : public VoSceneView {
public:
    KoDownloadWallView() = default;
    KoDownloadWallView(platform::Ref<platform::Slider> slider, std::weak_ptr<IVoButton> cancelDownloadButton)
        : _slider(std::move(slider)), _cancelDownloadButton(std::move(cancelDownloadButton)) {}

    // The slider's value, 0 to 1; 0 without a slider.
    float ProgressBar() const;
    void SetProgressBar(float progress);
    std::shared_ptr<IVoButton> CancelDownloadButton() const { return _cancelDownloadButton.lock(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<platform::Slider> _slider;
    std::weak_ptr<IVoButton> _cancelDownloadButton;
};
