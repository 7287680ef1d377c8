/*
 * Each view checks its authored parts on waking, and a failed check does not stop the view from
 * running.
 */
#include "game/meta/KoDownloadWallViews.h"

#include "engine/core/base/VoAssert.h"

void KoForcedUpdateView::DoAwake() {
    std::shared_ptr<IVoButton> button = UpdateButton();
    // The assert's result doubles as the guard, so a null button is never registered.
    if (VoAssert::IsNotNull(button.get(), "KoForcedUpdateView needs its update button.")) RegisterButton(button);
}

float KoDownloadWallView::ProgressBar() const {
    const platform::Slider* slider = _slider.Get();
    return slider != nullptr ? slider->GetValue() : 0.0f;
}

void KoDownloadWallView::SetProgressBar(float progress) {
    if (platform::Slider* slider = _slider.Get()) slider->SetValue(progress);
}

void KoDownloadWallView::DoAwake() { VoAssert::IsNotNull(_slider.Get(), "KoDownloadWallView needs its slider."); }
