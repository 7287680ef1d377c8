#pragma once
// Routes the audio sources placed on its object in a scene into one of the
// sound manager's mixer groups when it wakes.

#include <memory>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "engine/presentation/VoAudioClip.h"
#include "platform/engine/AudioSource.h"

class VoSetOutputMixerGroup : public VoComponent {
public:
    VoAudioMixerGroups OutputMixerGroup() const noexcept { return _outputMixerGroup; }
    void SetOutputMixerGroup(VoAudioMixerGroups group) noexcept { _outputMixerGroup = group; }

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    VoAudioMixerGroups _outputMixerGroup = VoAudioMixerGroups::Sfx;
    std::vector<std::shared_ptr<platform::AudioSource>> _sources;
};
