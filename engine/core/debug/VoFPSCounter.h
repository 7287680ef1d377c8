#pragma once
// Shows the frame rate, measured over the last BufferDepth seconds of game
// time, on a text label.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"

class VoYieldInstruction;

class VoFPSCounter : public VoComponent {
public:
    // Seconds of the measuring window.
    float BufferDepth = 1.0f;
    std::weak_ptr<VoUIText> CountLabel;

    // Samples the window has room for.
    int32_t BufferLength() const noexcept { return static_cast<int32_t>(_frameData.size()); }

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    // The highest rate the window is sized for.
    static constexpr int32_t _maxFPSValue = 120;

    void MakeBuffer();
    VoYieldInstruction* UpdateFPSCount();

    std::vector<float> _frameData;
    int32_t _nextFrameIndex = -1;
    int32_t _lastFrameIndex = -1;
    float _bufferDepthSave = 0.0f;
};
