/*
 * Measures the frame rate from a ring buffer of frame times. A loop started on awake runs
 * UpdateFPSCount in the Update phase: it drops samples older than the window, adds the current
 * time and divides the intervals held by the time they span. MakeBuffer must run before the first
 * update, since the indices wrap at the buffer's length.
 */
#include "engine/core/debug/VoFPSCounter.h"

#include <cmath>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Time.h"

namespace {

// int(depth * 120), clamped: a window of fewer than two samples cannot measure
// a rate, and a huge or non-finite depth must not size the buffer.
size_t BufferSizeFor(float bufferDepth, int32_t maxFps) {
    constexpr double kMaxSamples = 1 << 20;
    const double samples = static_cast<double>(bufferDepth) * maxFps;
    // Written as a negation so that NaN, which fails every comparison, also lands here. Two is the
    // least that works, because the first sample sets the next index to 1.
    if (!(samples >= 2.0)) return 2;
    return static_cast<size_t>(std::trunc(std::min(samples, kMaxSamples)));
}

}  // namespace

void VoFPSCounter::DoValidate() {
    VoAssert::IsNotNull(VoLockLive(CountLabel).get(), "Null count label on Vo FPS counter.");
}

void VoFPSCounter::MakeBuffer() {
    _bufferDepthSave = BufferDepth;
    _frameData.assign(BufferSizeFor(BufferDepth, _maxFPSValue), 0.0f);
    // -1 marks an empty buffer; the next update then stores its time in slot 0.
    _nextFrameIndex = -1;
    _lastFrameIndex = -1;
}

void VoFPSCounter::DoAwake() {
    MakeBuffer();
    std::weak_ptr<VoFPSCounter> weak = WeakSelf<VoFPSCounter>();
    StartLoop(VoUpdateLoop([weak]() -> VoYieldInstruction* {
                  auto self = VoLockLive(weak);
                  return self ? self->UpdateFPSCount() : nullptr;
              }),
              "Update Position And Size", false, VoLoopPhase::Update);
}

VoYieldInstruction* VoFPSCounter::UpdateFPSCount() {
    // A depth changed while running starts the measurement afresh.
    if (BufferDepth != _bufferDepthSave) MakeBuffer();
    const int32_t length = BufferLength();
    const float t = static_cast<float>(platform::Time::GetTime());
    if (_lastFrameIndex == -1) {
        _frameData[0] = t;
        _nextFrameIndex = 1;
        _lastFrameIndex = 0;
    } else {
        // Moves the oldest index past expired samples, but stops at the newest one so that a
        // sample is left to measure from.
        while (_frameData[static_cast<size_t>(_lastFrameIndex)] < t - BufferDepth &&
               (_lastFrameIndex + 1) % length != _nextFrameIndex) {
            _lastFrameIndex = (_lastFrameIndex + 1) % length;
        }
        // Equal indices: the buffer is full and this frame's time is not kept.
        if (_nextFrameIndex != _lastFrameIndex) {
            _frameData[static_cast<size_t>(_nextFrameIndex)] = t;
            _nextFrameIndex = (_nextFrameIndex + 1) % length;
        }
    }
    const float elapsed = t - _frameData[static_cast<size_t>(_lastFrameIndex)];
    int32_t count = _nextFrameIndex - _lastFrameIndex;
    // The next index may have wrapped: with length 120, oldest 100 and next 5, -95 + 120 gives 25
    // samples, hence 24 intervals.
    if (count < 1) count += length;
    // On the first frame the only sample is the current time, so elapsed is 0 and the rate reads
    // 0.
    const float rate = elapsed > 0.0f ? static_cast<float>(count - 1) / elapsed : 0.0f;
    if (auto label = VoLockLive(CountLabel)) label->SetText(VoStringExtensions::FormatSafe("{0:N2}", rate));
    return VoYield::Continue();
}
