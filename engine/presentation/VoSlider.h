#pragma once
// Moves its object in a straight line to a destination at SlideSpeed units a
// second, eased: a slide lasts its length divided by the speed. Moves the
// anchored position of a rect transform, else the world position (at depth 0).
//
//     slider->SlideSpeed = 6.0f;
//     slider->SlideTo({3.0f, 0.0f});       // from where the object is: 0.5 s
//     slider->GetRemainingSlideTime();     // 0.5, then down to 0
//
// The update loop runs while a slide runs, plus one step.

#include <memory>

#include "engine/core/scenes/VoLoopBehaviour.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"

namespace platform {
class RectTransform;
}
class VoSliderSettings;

class VoSlider : public VoLoopBehaviour {
public:
    VoSlider();

    float SlideSpeed = 1.0f;
    // The built-in curve is evaluated at the square of the progress.
    bool Quadratic = false;

    bool GetEaseIn() const noexcept { return _easeIn; }
    void SetEaseIn(bool easeIn);
    bool GetEaseOut() const noexcept { return _easeOut; }
    void SetEaseOut(bool easeOut);

    bool GetUseCustomEaseCurve() const noexcept { return _useCustomEaseCurve; }
    void SetUseCustomEaseCurve(bool use) noexcept { _useCustomEaseCurve = use; }
    bool GetUseEaseCurvePerAxis() const noexcept { return _useEaseCurvePerAxis; }
    void SetUseEaseCurvePerAxis(bool use) noexcept { _useEaseCurvePerAxis = use; }
    // A null curve is kept as the straight line.
    void SetCustomEaseCurve(std::shared_ptr<platform::AnimationCurve> curve);
    void SetXEaseCurve(std::shared_ptr<platform::AnimationCurve> curve);
    void SetYEaseCurve(std::shared_ptr<platform::AnimationCurve> curve);
    const platform::AnimationCurve& GetEaseCurve() const noexcept { return *_easeCurve; }

    void SlideTo(platform::Vector2 destination);
    bool IsSliding() const noexcept { return _startTime >= 0.0f; }
    // The object stays where it is.
    void StopSliding();
    // 0 when idle or when source and destination coincide.
    float GetRemainingSlideTime() const noexcept;
    void ApplySettings(const VoSliderSettings& settings);

    // The last step's values, for inspection.
    float distance = 0.0f;
    float slideTime = 0.0f;
    float elapsedTime = 0.0f;
    float progressFraction = 0.0f;
    float distanceFraction = 0.0f;
    float distanceFractionX = 0.0f;
    float distanceFractionY = 0.0f;
    platform::Vector2 scratchPos;

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    bool StartOnAwake() const override { return false; }
    VoYieldInstruction* DoUpdate() override;

private:
    void UpdateEaseCurve();
    platform::Vector2 CurrentPosition() const;
    void WritePosition(platform::Vector2 position);

    bool _easeIn = true;
    bool _easeOut = true;
    bool _useCustomEaseCurve = false;
    bool _useEaseCurvePerAxis = false;
    std::shared_ptr<platform::AnimationCurve> _customEaseCurve;
    std::shared_ptr<platform::AnimationCurve> _xEaseCurve;
    std::shared_ptr<platform::AnimationCurve> _yEaseCurve;
    std::shared_ptr<platform::AnimationCurve> _easeCurve;
    platform::Vector2 _source;
    platform::Vector2 _destination;
    float _startTime = -1.0f;
    platform::Ref<platform::RectTransform> _rectTransform;
};
