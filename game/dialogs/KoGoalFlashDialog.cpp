/*
 * Returns the dialog's own pointer by reference, so a caller that outlives the dialog must copy
 * it.
 */
#include "game/dialogs/KoGoalFlashDialog.h"

#include "engine/core/base/VoAssert.h"

const std::shared_ptr<VoAudioClip>& KoGoalFlashDialog::DialogShownAudio() const {
    VoAssert::IsNotNull(_dialogShownAudio.get(), "Expected object to not be null.", {}, {}, {}, this);
    return _dialogShownAudio;
}
