/*
 * Checks sub-clips in list order and stops at the first without a clip; an empty list passes.
 */
#include "engine/presentation/VoAudioClip.h"

bool VoAudioClip::EditorValidate(std::string& error) const {
    for (size_t i = 0; i < _subClips.size(); ++i) {
        if (_subClips[i].Clip) continue;
        error = "Empty 'Clip' field at SubClips[" + std::to_string(i) + "] in inspector on " + GetName() + ".";
        return false;
    }
    error.clear();
    return true;
}
