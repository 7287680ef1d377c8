/*
 * Holds what each kind of clip does at the moment it fires. The overrides call the base first,
 * which sets hasPlayed, so DoProcessFrame counts the clip as fired even when there turns out to be
 * nothing to play.
 */
#include "engine/presentation/VoOneShotTracks.h"

#include "engine/presentation/VoSoundManager.h"

void VoOneShotAnimationStateBehaviour::PlayOneShot() {
    VoOneShotBehaviour::PlayOneShot();
    if (platform::Animator* animator = TrackBinding()) animator->Play(StateName);
}

void VoOneShotAudioBehaviour::PlayOneShot() {
    VoOneShotBehaviour::PlayOneShot();
    platform::AudioSource* source = TrackBinding();
    // Returning before the stop means that a clip left unset does not cut off what the source is
    // playing.
    if (source == nullptr || AudioClip == nullptr) return;
    if (source->IsPlaying()) source->Stop();
    source->SetClip(AudioClip);
    source->SetLoop(Loop);
    source->Play();
}

void VoOneShotVoAudioBehaviour::PlayOneShot() {
    VoOneShotBehaviour::PlayOneShot();
    if (VoAudioClip == nullptr) return;
    VoSoundManager::Instance()->PlayClip(VoAudioClip, 0.0f);
}

void VoOneShotParticleSystemBehaviour::PlayOneShot() {
    VoOneShotBehaviour::PlayOneShot();
    platform::ParticleSystem* system = TrackBinding();
    if (system == nullptr) return;
    if (system->IsPlaying()) system->Stop(true);
    system->Play();
}

platform::Playable VoNoopClip::CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject*) {
    // Each node gets its own copy, so state changed during playback stays out of the asset's
    // template.
    return graph.CreateScriptPlayable(std::make_shared<VoNoopBehaviour>(*_template));
}

std::shared_ptr<VoPlayableBehaviour> VoNoopClip::CreateStandaloneBehaviourInternal(platform::SceneObject*) {
    return std::make_shared<VoNoopBehaviour>();
}
