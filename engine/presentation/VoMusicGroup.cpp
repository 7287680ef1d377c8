/*
 * Swaps out-of-range tempos and volumes for defaults, on writing and again on reading, and hands a
 * self-starting group to the sound manager.
 */
#include "engine/presentation/VoMusicGroup.h"

#include "engine/presentation/VoSoundManager.h"

namespace {

// Zero is out of range, so SetVolume(0) stores 0.5 and does not mute.
bool IsValidVolume(float volume) noexcept { return volume > 0.0f && volume <= 1.0f; }

}  // namespace

float VoMusicGroup::VoMusicUnit::Tempo() const noexcept {
    if (IsValidTempo(sOverallTempo)) return sOverallTempo;
    return IsValidTempo(_tempo) ? _tempo : DefaultTempo;
}

void VoMusicGroup::VoMusicUnit::SetTempo(float tempo) noexcept { _tempo = IsValidTempo(tempo) ? tempo : DefaultTempo; }

float VoMusicGroup::Volume() const noexcept { return IsValidVolume(_volume) ? _volume : DefaultVolume; }

void VoMusicGroup::SetVolume(float volume) noexcept { _volume = IsValidVolume(volume) ? volume : DefaultVolume; }

void VoMusicGroup::Start() {
    if (noAutoStart) return;
    // Written even when it is 0, which ends an earlier group's override.
    sOverallTempo = overallTempo;
    VoSoundManager::Instance()->InitializeMusic(this);
}
