#pragma once
// The music of a level: one of the game config's themes, chosen at random
// but not the one played last, built into a music group and played on the
// sound manager's beat. On every beat it acts on the requests that the turn
// states leave as flags in the player's record (stop, ending, out of spins,
// back to the level music, ending stinger). It sits on the puzzle scene's
// object named "Puzzle Music".
//
//     if (VoSoundManager::Instance()->MusicUpdateLoopIsActive()) ... start it on the map music's beat
//     else music->Init();
//
// PuzzleMusicLastPlayed holds the theme's index in the config's list, so it
// names the same theme whichever themes can be loaded. Main thread only.

#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

class KoPuzzleMusicTheme;
class VoMusicGroup;
template <class T>
class VoList;

class KoPuzzleMusicProcess : public platform::Component {
public:
    static constexpr const char* ObjectName = "Puzzle Music";
    static constexpr float GroupVolume = 0.509f;

    // Cues of the group built from a theme.
    enum Cue : int { MainTrack = 0, EndingClip = 1, EndingStinger = 2, OutOfSpinsClip = 3 };

    // A theme whose four clips could be loaded, with its index in the config's list.
    struct PlayableTheme {
        int configIndex = 0;
        float tempo = 120.0f;
        std::shared_ptr<platform::AudioClip> clips[4];
    };

    // Debug override of the choice, set in the scene.
    bool forceNumberedCueToPlay = false;
    int whichCueToPlay = 0;

    // Builds the group from a chosen theme and starts cue 0 on the beat.
    // Without a playable theme there is no puzzle music.
    void Init();
    // The beat function: handles and clears each request flag that is set.
    void PuzzleMusicUpdateLoop();
    // Restarts the main track at the loop's starting beat.
    void ControlledAudioLoop();
    float TimePerBeat() const noexcept { return 60.0f / _globalTempo; }
    void SetLoopVars(int startingBeat, int beatsInLoop);
    static int GetPuzzleStartMusic() noexcept { return MainTrack; }
    static void AddUnitToMusicGroup(VoMusicGroup& group, float tempo, std::shared_ptr<platform::AudioClip> clip);
    // Plays the clip once on a new source of this object, at half the group's volume.
    void CreateAndPlayVoAudioClip(std::shared_ptr<platform::AudioClip> clip);

    // The themes of the list whose clips can all be loaded, in list order.
    static std::vector<PlayableTheme> PlayableThemes(const VoList<KoPuzzleMusicTheme>& themes);
    // The index within `playable`: any but the one last played, when there
    // is a choice; draws from the engine's generator.
    static int ChooseTheme(const std::vector<PlayableTheme>& playable, int lastPlayedConfigIndex);

    VoMusicGroup* MusicGroup() const noexcept { return _musicGroup.Get(); }
    // The config index of the theme playing; -1 before a theme was chosen.
    int CurrentThemeIndex() const noexcept { return _currentTheme.configIndex; }
    float GlobalTempo() const noexcept { return _globalTempo; }
    float LoopStart() const noexcept { return _loopStart; }
    float LoopLength() const noexcept { return _loopLength; }
    float LoopEnd() const noexcept { return _loopEnd; }
    bool IsLooping() const noexcept { return _controlledLoop.IsValid(); }

private:
    void StopControlledLoop();

    PlayableTheme _currentTheme{-1, 120.0f, {}};
    platform::Ref<VoMusicGroup> _musicGroup;
    platform::TimerHandle _controlledLoop;
    float _globalTempo = 120.0f;
    float _timePerBeat = 0.5f;
    int _MusicLoopStartingBeat = 0;
    float _loopStart = 0.0f;
    float _loopLength = 0.0f;
    float _loopEnd = 0.0f;
};
