/*
 * Steps an object along a straight line, timed by the animation clock. SlideTo records the start
 * time, the present position and the destination, then starts the loop; DoUpdate turns the elapsed
 * time into a fraction, bends it with an ease curve and writes the point between source and
 * destination. The start time doubles as the state: 0 or more means a slide is running, a negative
 * value means idle. The last step sets it negative, and the step after that sees this and stops
 * the loop.
 */
#include "engine/presentation/VoSlider.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoSliderSettings.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Application.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"

namespace {

// The smallest positive float: a shorter slide counts as none.
constexpr float Epsilon = 1.401298e-45f;
// The slope of an end that does not ease (about pi / 4, not 1).
constexpr float UneasedSlope = 0.7853982f;

float Now() noexcept { return static_cast<float>(platform::AnimationClock::GetTime()); }

float Lerp(float a, float b, float t) noexcept { return a + (b - a) * t; }

// Keeps the curve members from ever being null, so DoUpdate can evaluate them without a check.
std::shared_ptr<platform::AnimationCurve> OrLinear(std::shared_ptr<platform::AnimationCurve> curve) {
    return curve ? std::move(curve) : VoSliderSettings::MakeLinear();
}

}  // namespace

void VoSliderSettings::OnValidate() const {
    if (platform::Application::IsEditor()) VoAssert::AssertPositive(SlideSpeed, {}, {}, {}, {}, this);
}

VoSlider::VoSlider()
    : _customEaseCurve(VoSliderSettings::MakeLinear()),
      _xEaseCurve(VoSliderSettings::MakeLinear()),
      _yEaseCurve(VoSliderSettings::MakeLinear()) {
    // The built-in curve must exist from the start, since GetEaseCurve dereferences it even before
    // the object wakes.
    UpdateEaseCurve();
}

void VoSlider::SetEaseIn(bool easeIn) {
    _easeIn = easeIn;
    UpdateEaseCurve();
}

void VoSlider::SetEaseOut(bool easeOut) {
    _easeOut = easeOut;
    UpdateEaseCurve();
}

void VoSlider::SetCustomEaseCurve(std::shared_ptr<platform::AnimationCurve> curve) {
    _customEaseCurve = OrLinear(std::move(curve));
}
void VoSlider::SetXEaseCurve(std::shared_ptr<platform::AnimationCurve> curve) {
    _xEaseCurve = OrLinear(std::move(curve));
}
void VoSlider::SetYEaseCurve(std::shared_ptr<platform::AnimationCurve> curve) {
    _yEaseCurve = OrLinear(std::move(curve));
}

// Easing in flattens the curve where it leaves 0, easing out flattens it where it reaches 1. A new
// curve is made instead of editing the old one, because _easeCurve may at that moment be the
// custom curve, which can be shared with a settings object.
void VoSlider::UpdateEaseCurve() {
    const float outSlope = _easeIn ? 0.0f : UneasedSlope;
    const float inSlope = _easeOut ? 0.0f : UneasedSlope;
    _easeCurve = std::make_shared<platform::AnimationCurve>(
        std::vector<platform::Keyframe>{{0.0f, 0.0f, 0.0f, outSlope}, {1.0f, 1.0f, inSlope, 0.0f}});
}

void VoSlider::DoAwake() {
    VoLoopBehaviour::DoAwake();
    // The rect transform is optional; without one the slider reads and writes the world position
    // of the object.
    if (platform::SceneObject* object = GetSceneObject())
        _rectTransform = object->GetComponent<platform::RectTransform>();
    VoAssert::AssertPositive(SlideSpeed, {}, {}, {}, {}, this);
    UpdateEaseCurve();
}

platform::Vector2 VoSlider::CurrentPosition() const {
    if (auto* rect = _rectTransform.Get()) return rect->GetAnchoredPosition();
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return {};
    const platform::Vector3 position = object->GetPosition();
    return {position.x, position.y};
}

void VoSlider::WritePosition(platform::Vector2 position) {
    scratchPos = position;
    if (auto* rect = _rectTransform.Get()) {
        rect->SetAnchoredPosition(position);
    } else if (platform::SceneObject* object = GetSceneObject()) {
        object->SetPosition({position.x, position.y, 0.0f});
    }
}

// Calling this during a slide starts a new one from wherever the object is now, with progress back
// at 0, so it turns without a jump.
void VoSlider::SlideTo(platform::Vector2 destination) {
    _startTime = Now();
    _destination = destination;
    _source = CurrentPosition();
    StartUpdateLoop(false);
}

void VoSlider::StopSliding() {
    _startTime = -1.0f;
    StopUpdateLoop();
}

float VoSlider::GetRemainingSlideTime() const noexcept {
    // An idle slider has nothing left, whatever its last slide was.
    if (!IsSliding()) return 0.0f;
    // A slide of length 3 at speed 6 lasts 0.5 s, so after 0.2 s there are 0.3 s left. The result
    // is held at 0 for the time between the computed end and the step that finishes the slide.
    const float length = (_destination - _source).Magnitude();
    if (length < Epsilon) return 0.0f;
    const float remaining = length / SlideSpeed - (Now() - _startTime);
    return remaining > 0.0f ? remaining : 0.0f;
}

// May be called during a slide: the speed is read anew at each step, so the next step already uses
// the new duration and curves. The two ease setters also rebuild the built-in curve.
void VoSlider::ApplySettings(const VoSliderSettings& settings) {
    SlideSpeed = settings.SlideSpeed;
    SetEaseIn(settings.EaseIn);
    SetEaseOut(settings.EaseOut);
    Quadratic = settings.Quadratic;
    _useCustomEaseCurve = settings.UseCustomEaseCurve;
    _useEaseCurvePerAxis = settings.UseEaseCurvePerAxis;
    _customEaseCurve = OrLinear(settings.CustomEaseCurve);
    _xEaseCurve = OrLinear(settings.XEaseCurve);
    _yEaseCurve = OrLinear(settings.YEaseCurve);
}

VoYieldInstruction* VoSlider::DoUpdate() {
    if (_startTime < 0.0f) return VoYield::Stop();
    distance = (_destination - _source).Magnitude();
    // Without a length the progress below would be 0 / 0. The destination is written once and the
    // slide ends.
    if (distance < Epsilon) {
        _startTime = -1.0f;
        WritePosition(_destination);
        return VoYield::Continue();
    }
    // From (0, 0) to (3, 0) at speed 6 the slide time is 0.5; after 0.2 s the progress t is 0.4.
    slideTime = distance / SlideSpeed;
    elapsedTime = Now() - _startTime;
    // A late step is cut back to the slide time, so t is exactly 1 and the object can't overshoot.
    // The negative start time also tells the code below that this is the final step.
    if (elapsedTime >= slideTime) {
        elapsedTime = slideTime;
        _startTime = -1.0f;
    }
    const float t = elapsedTime / slideTime;
    progressFraction = t;
    platform::Vector2 position;
    // The per-axis curves count only when custom curves are switched on as well. With different
    // curves for x and y the path is no longer straight.
    if (_useCustomEaseCurve && _useEaseCurvePerAxis) {
        distanceFractionX = _xEaseCurve->Evaluate(t);
        distanceFractionY = _yEaseCurve->Evaluate(t);
        distanceFraction = distanceFractionX;
        position = {Lerp(_source.x, _destination.x, distanceFractionX),
                    Lerp(_source.y, _destination.y, distanceFractionY)};
    } else {
        if (_useCustomEaseCurve) {
            // Makes GetEaseCurve return the curve actually in use.
            _easeCurve = _customEaseCurve;
            distanceFraction = _customEaseCurve->Evaluate(t);
        } else {
            // Squaring applies to the built-in curve only: at half time it is evaluated at 0.25,
            // which delays the movement towards the end.
            distanceFraction = _easeCurve->Evaluate(Quadratic ? t * t : t);
        }
        distanceFractionX = distanceFractionY = distanceFraction;
        position = {Lerp(_source.x, _destination.x, distanceFraction),
                    Lerp(_source.y, _destination.y, distanceFraction)};
    }
    // At the end the curve gives 1 and the lerp the destination, up to rounding: write it exactly.
    if (_startTime < 0.0f && distanceFractionX == 1.0f && distanceFractionY == 1.0f) position = _destination;
    // A custom curve that doesn't end at 1 keeps its own end point: one ending at 0.5 leaves the
    // object halfway.
    WritePosition(position);
    return VoYield::Continue();
}
