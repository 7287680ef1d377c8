#pragma once
// A reusable slide profile, copied into a slider with VoSlider::ApplySettings.
// The slider then shares the curve objects.

#include <memory>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/EngineObject.h"

class VoSliderSettings : public platform::EngineObject {
public:
    VoSliderSettings() : platform::EngineObject("VoSliderSettings") {}

    float SlideSpeed = 1.0f;
    bool EaseIn = true;
    bool EaseOut = true;
    bool Quadratic = false;
    bool UseCustomEaseCurve = false;
    bool UseEaseCurvePerAxis = false;
    std::shared_ptr<platform::AnimationCurve> CustomEaseCurve = MakeLinear();
    std::shared_ptr<platform::AnimationCurve> XEaseCurve = MakeLinear();
    std::shared_ptr<platform::AnimationCurve> YEaseCurve = MakeLinear();

    // The authoring tool's check of edited values: the speed must be above 0.
    void OnValidate() const;

    static std::shared_ptr<platform::AnimationCurve> MakeLinear() {
        return std::make_shared<platform::AnimationCurve>(platform::AnimationCurve::Linear());
    }
};
