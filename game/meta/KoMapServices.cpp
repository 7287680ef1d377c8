#include "game/meta/KoMapServices.h"

#include "engine/presentation/VoSoundManager.h"

void KoShippedMapSoundManager::SetFollowTransform(platform::SceneObject* target) {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->SetFollowTransform(target);
}

void KoShippedMapSoundManager::SetMuteAnimEventSFX(bool mute) {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->muteAnimEventSFX = mute;
}

IKoMapSoundManager* KoMapServices::SoundManager() {
    if (!_soundManager) _soundManager = std::make_shared<KoShippedMapSoundManager>();
    return _soundManager.get();
}
