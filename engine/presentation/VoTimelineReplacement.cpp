/*
 * Stands in for an engine playable by calling the behaviours directly and passing itself as their
 * playable, so they read time, duration and state from here. Evaluate advances the time first,
 * then reports a range crossing, then prepares and processes, clip by clip. Both loops walk a copy
 * of the list, which keeps the behaviours alive during the calls.
 */
#include "engine/presentation/VoTimelineReplacement.h"

#include <stdexcept>

#include "engine/core/base/VoExceptions.h"

namespace {
constexpr const char* NotEnginePlayable = "Not valid when !IsEnginePlayable";
}

platform::PlayableHandle VoTimelineReplacement::GetHandle() { throw std::logic_error(NotEnginePlayable); }

platform::Playable VoTimelineReplacement::GetPlayable() { throw std::logic_error(NotEnginePlayable); }

void VoTimelineReplacement::SetPlayState(VoPlayState state) {
    // The initial state is Paused, so pausing a fresh replacement reaches no behaviour.
    if (state == _playState) return;
    _playState = state;
    const VoFrameData frame(true);
    const auto clips = _clips;
    switch (state) {
        case VoPlayState::Playing:
            for (const auto& clip : clips) clip->Play(*this, frame);
            return;
        case VoPlayState::Paused:
            for (const auto& clip : clips) clip->Pause(*this, frame);
            return;
        default: throw VoArgumentOutOfRangeException("state", static_cast<int64_t>(state));
    }
}

void VoTimelineReplacement::Evaluate(double deltaTime) {
    const double dt = _speed * deltaTime;
    _time += dt;
    const VoFrameData frame(true);
    const auto clips = _clips;
    for (const auto& clip : clips) {
        const VoTimelineClipData& range = clip->StandaloneClipData;
        if (range.Duration > 0.0) {
            // Both ends count as inside. For a range of 1 to 3, time 3.0 is still inside, 3.1
            // leaves forward, and 0.9 reached at negative speed leaves backward.
            const bool inside = range.Start <= _time && _time <= range.End;
            if (inside && !_inside) {
                _inside = true;
                clip->OnEnter(*this, frame);
            } else if (!inside && _inside) {
                _inside = false;
                clip->OnExit(*this, frame, _time > range.End);
            }
        }
        clip->DoPrepareFrame(*this, frame, static_cast<float>(dt));
        clip->DoProcessFrame(*this, frame, clip->GenericBinding.Get(), static_cast<float>(dt), 1.0f);
    }
}
