/*
 * Plays the map's music and clips through VoSoundManager and manages the shared services of
 * KoMetaServices. Sound, Transitions and ChestHud build the shipped object on first use when none
 * is set, while Dialogs, Analytics and Hub stay null until something is installed. Callers get raw
 * pointers into static shared pointers, so fetch them again after a setter or Clear instead of
 * keeping them.
 */
#include "game/meta/KoMetaServices.h"

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/AudioClip.h"

#include "game/meta/KoChest.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoTaskEventObjects.h"

void KoShippedMapSound::SelectMapMusicCue(int cue) {
    // A map without music has no cue to select.
    const std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    const VoMusicGroup* group = sound->MusicGroup();
    if (group != nullptr && !group->MusicUnits.empty()) sound->SetCurrentMusic(cue);
}

std::optional<std::string> KoShippedMapSound::CurrentMusicGroupSaveKey() const {
    const VoMusicGroup* group = VoSoundManager::Instance()->MusicGroup();
    // A group with an empty key is reported like no group at all, so callers have one case to
    // handle.
    if (group == nullptr || group->SaveKey().empty()) return std::nullopt;
    return group->SaveKey();
}

void KoShippedMapSound::PlayClip(const std::shared_ptr<platform::AudioClip>& clip) {
    // A null clip leaves the asset null, and the sound manager is still called with it.
    std::shared_ptr<VoAudioClip> asset;
    if (clip) {
        // A new one-clip asset is built for each call and takes its name from the clip.
        asset = std::make_shared<VoAudioClip>(clip->GetName());
        asset->AddSubClip(clip);
    }
    VoSoundManager::Instance()->PlayClip(asset, 0.0f);
}

bool KoShippedMapSound::IsMusicBeatLoopRunning() const { return VoSoundManager::Instance()->MusicUpdateLoopIsActive(); }

void KoShippedMapSound::PlayMusic(int cue) { VoSoundManager::Instance()->PlayMusic(cue); }

float KoShippedMapSound::StartIntroMusic() {
    const std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    sound->StartIntroMusic();
    // The start is requested even without a group; only the returned length falls back to 0.
    const VoMusicGroup* group = sound->MusicGroup();
    return group != nullptr ? group->IntroMusicLength() : 0.0f;
}

void KoShippedMapSound::ResumeDynamicMusic() {
    // The caller does not wait for the resume, so the returned wait is handed to DisposeChain
    // here.
    VoYieldInstruction::DisposeChain(VoSoundManager::Instance()->ResumeDynamicMusic());
}

void KoShippedMapSound::ImmediatelyStopMusic() { VoSoundManager::Instance()->ImmediatelyStopMusic(); }

IKoMapSound* KoMetaServices::Sound() {
    if (!_sound) _sound = std::make_shared<KoShippedMapSound>();
    return _sound.get();
}

IKoMapTransitions* KoMetaServices::Transitions() {
    if (!_transitions) _transitions = std::make_shared<KoShippedMapTransitions>();
    return _transitions.get();
}

IKoChestHud* KoMetaServices::ChestHud() {
    if (!_chestHud) _chestHud = std::make_shared<KoShippedChestHud>();
    return _chestHud.get();
}

// Afterwards Sound, Transitions and ChestHud make fresh shipped objects on their next call. The
// other three return null until they are set again, analytics for example by
// KoMetaAnalytics::Bind.
void KoMetaServices::Clear() {
    _sound.reset();
    _dialogs.reset();
    _transitions.reset();
    _chestHud.reset();
    _analytics.reset();
    _hub.reset();
}

const std::shared_ptr<const KoShowDialog::DayCompleteTutorialMarker>& KoShowDialog::ShowDayCompleteTutorialObject() {
    // Made on the first call and shared from then on, so the marker can be recognised by comparing
    // pointers.
    static const auto marker = std::make_shared<const DayCompleteTutorialMarker>();
    return marker;
}
