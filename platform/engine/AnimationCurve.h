#pragma once
// A curve through keys of time, value and in and out slopes, evaluated by
// cubic Hermite interpolation between neighbouring keys and held at the end
// values outside them.
//
//     AnimationCurve curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
//     curve.Evaluate(0.5f);  // 0.5 (a smooth step)

#include <vector>

namespace platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // The straight line from (0, 0) to (1, 1).
    static AnimationCurve Linear();
    // Flat at both keys: a smooth step from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    const std::vector<Keyframe>& GetKeys() const noexcept { return _keys; }
    // 0 without keys.
    float Evaluate(float time) const noexcept;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace platform
