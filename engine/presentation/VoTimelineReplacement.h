#pragma once
// Plays standalone behaviours without an engine timeline: keeps its own time,
// speed and play state, and on each evaluation tells its behaviours when the
// time enters and leaves their clip range and lets them prepare and process
// the frame, as a track's mixer would. Its time is moved only by Evaluate and
// SetTime; it neither stops nor wraps at its duration (the animator decides
// when the animation has ended). Main thread only.

#include <memory>
#include <vector>

#include "engine/presentation/IVoPlayable.h"
#include "engine/presentation/VoPlayableBehaviour.h"

class VoTimelineReplacement final : public IVoPlayable {
public:
    VoTimelineReplacement(std::vector<std::shared_ptr<VoPlayableBehaviour>> clips, double duration)
        : _clips(std::move(clips)), _duration(duration) {}

    bool IsValid() override { return !_clips.empty(); }
    void SetSpeed(double speed) override { _speed = speed; }
    double GetSpeed() override { return _speed; }
    double GetDuration() override { return _duration; }
    void SetTime(double seconds) override { _time = seconds; }
    double GetTime() override { return _time; }
    // Both throw std::logic_error "Not valid when !IsEnginePlayable".
    platform::PlayableHandle GetHandle() override;
    platform::Playable GetPlayable() override;
    bool IsEnginePlayable() override { return false; }
    VoPlayState GetPlayState() override { return _playState; }
    // Plays or pauses every behaviour in order; another state is stored and
    // then raises VoArgumentOutOfRangeException.
    void SetPlayState(VoPlayState state) override;
    void Evaluate(double deltaTime) override;
    void Destroy() override {}

    const std::vector<std::shared_ptr<VoPlayableBehaviour>>& Clips() const noexcept { return _clips; }

private:
    std::vector<std::shared_ptr<VoPlayableBehaviour>> _clips;
    double _speed = 1.0;
    double _time = 0.0;
    VoPlayState _playState = VoPlayState::Paused;
    // One flag for the whole replacement: exact for the single behaviour the
    // animation handle gives it.
    bool _inside = false;
    double _duration = 0.0;
};
