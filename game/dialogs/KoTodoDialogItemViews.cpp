/*
 * Shows a row's sub-task progress on its bar and label, skipping whichever of the two is not set.
 */
#include "game/dialogs/KoTodoDialogItemViews.h"

void KoMultiTaskItemView::SetProgressSlider(int completed, int total) {
    if (_progressSlider) {
        // A total of 0 gives an empty bar instead of a division by zero.
        const float share = total != 0 ? static_cast<float>(completed) / static_cast<float>(total) : 0.0f;
        _progressSlider->SetValue(share * 100.0f);
    }
    if (_progressValue) _progressValue->SetText(std::to_string(completed) + "/" + std::to_string(total));
}
