/*
 * Gathers the audio sources on its own object during validation, then on waking hands each one the
 * sound manager's music group or, for any other setting, its effects group. Validation has to run
 * first, because waking only walks the gathered list.
 */
#include "engine/presentation/VoSetOutputMixerGroup.h"

#include "engine/presentation/VoSoundManager.h"

void VoSetOutputMixerGroup::DoValidate() {
    if (platform::SceneObject* object = GetSceneObject()) _sources = object->GetComponents<platform::AudioSource>();
    VoAssert::IsFalse(_sources.empty(), "No Audio Sources found on object with VoSetOutputMixerGroup component.", {},
                      {}, {}, this);
}

void VoSetOutputMixerGroup::DoAwake() {
    auto manager = VoSoundManager::Instance();
    const auto& group =
        _outputMixerGroup == VoAudioMixerGroups::Music ? manager->MusicMixerGroup() : manager->SfxMixerGroup();
    for (const auto& source : _sources) source->SetOutputAudioMixerGroup(group);
}
