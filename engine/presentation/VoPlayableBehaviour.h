#pragma once
// The bases of the system's own timeline clips. A clip runs inside a timeline
// that the engine plays, or standalone on a playable animator through the
// timeline replacement. VoPlayableBehaviour turns the engine's start and
// pause calls into once-only OnEnter and OnExit notifications (with the
// direction in which the clip was left) and hands each frame to
// DoPrepareFrame and DoProcessFrame. Main thread only.
//
// DeltaTime and UseCustomDeltaTime are process-wide and keep what the last
// animator step left: a manual-mode playable animator switches the custom
// value on with its own delta just before it evaluates, any other step
// switches it off.

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "engine/presentation/IVoPlayable.h"
#include "platform/engine/Playables.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Timeline.h"

namespace platform {
class SceneObject;
}

// A clip's range, seconds.
struct VoTimelineClipData {
    double Start = 0.0;
    double End = 0.0;
    double Duration = 0.0;

    VoTimelineClipData() = default;
    VoTimelineClipData(double start, double end) : Start(start), End(end), Duration(end - start) {}
    explicit VoTimelineClipData(const platform::TimelineClip& clip)
        : Start(clip.start), End(clip.GetEnd()), Duration(clip.duration) {}
};

// The frame record every behaviour operation receives.
struct VoFrameData {
    uint64_t frameId = 0;
    float deltaTime = 0.0f;
    float weight = 1.0f;
    float effectiveWeight = 1.0f;
    float effectiveSpeed = 1.0f;
    platform::FrameEvaluationType evaluationType = platform::FrameEvaluationType::Playback;
    bool seekOccurred = false;
    bool timeLooped = false;
    bool timeHeld = false;

    VoFrameData(float deltaTime, float weight, float effectiveWeight, float effectiveSpeed,
                platform::FrameEvaluationType evaluationType, bool seekOccurred, bool timeLooped, bool timeHeld);
    // The default record (the flag is not used): delta 0, weights and speed 1, playback.
    explicit VoFrameData(bool unused);
    // Copies the engine's record; the id is the engine's, though the counter still moves.
    explicit VoFrameData(const platform::FrameInfo& info);

    // All records made within one engine frame share one id; the id grows by
    // one in each engine frame in which a record is made.
    static inline uint64_t _frameId = 0;
    static inline int _frameIdUpdateFrame = -1;

private:
    static uint64_t TakeFrameId() noexcept;
};

class VoPlayableBehaviour : public platform::PlayableBehaviour {
public:
    // What the behaviour acts on when no track binding is given.
    platform::Ref<platform::EngineObject> GenericBinding;
    bool IsStandalone = false;
    bool IsPlaying = false;
    VoTimelineClipData StandaloneClipData;
    std::weak_ptr<const platform::TimelineClip> TimelineClip;

    static inline float DeltaTime = 0.0f;
    static inline bool UseCustomDeltaTime = false;
    // DeltaTime when UseCustomDeltaTime is set, else the record's.
    static float GetDeltaTime(const platform::FrameInfo& info) noexcept {
        return UseCustomDeltaTime ? DeltaTime : info.deltaTime;
    }
    static bool IsEditorPreview() noexcept { return false; }

    // OnEnter once per change to playing, then always DoBehaviourPlay.
    void Play(IVoPlayable& playable, const VoFrameData& frame);
    // TryDoPause, then always DoBehaviourPause.
    void Pause(IVoPlayable& playable, const VoFrameData& frame);
    // OnExit once per change back to not playing: forward for a standalone
    // peer; for an engine node when the graph's root time is past the clip's end.
    void TryDoPause(IVoPlayable& playable, const VoFrameData& frame);

    // The engine's calls.
    void OnBehaviourPlay(platform::Playable playable, const platform::FrameInfo& info) override;
    void OnBehaviourPause(platform::Playable playable, const platform::FrameInfo& info) override;
    // Standalone behaviours only: DoPrepareFrame, then DoProcessFrame with weight 1.
    void PrepareFrame(platform::Playable playable, const platform::FrameInfo& info) override;
    // Nothing: the track mixers call DoProcessFrame.
    void ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                      platform::EngineObject* playerData) override;

    virtual void OnEnter(IVoPlayable& playable, const VoFrameData& frame) {}
    virtual void OnExit(IVoPlayable& playable, const VoFrameData& frame, bool exitedForward) {}
    virtual void DoBehaviourPlay(IVoPlayable& playable, const VoFrameData& frame) {}
    virtual void DoBehaviourPause(IVoPlayable& playable, const VoFrameData& frame) {}
    virtual void DoPrepareFrame(IVoPlayable& playable, const VoFrameData& frame, float deltaTime) {}
    virtual void DoProcessFrame(IVoPlayable& playable, const VoFrameData& frame, platform::EngineObject* boundObject,
                                float deltaTime, float weight) {}
};

class VoPlayableAsset : public platform::PlayableAsset {
public:
    enum class GenericBindingMode : int32_t {
        BindInInspector = 0,          // from the inspector data, expected
        OptionalBindInInspector = 1,  // from the inspector data, may be missing
        BindInCode = 2,               // never from the inspector data
    };

    VoPlayableAsset() = default;
    explicit VoPlayableAsset(std::string name) : platform::PlayableAsset(std::move(name)) {}

    // Stored by the track when it builds its mixer.
    std::weak_ptr<const platform::TimelineClip> TimelineClip;

    void SetDefaultDuration(double seconds) noexcept { _defaultDuration = seconds; }
    // _defaultDuration when it is 0 or more, else the engine's default.
    double GetDuration() const override;
    // The kind of object the clip acts on, or none.
    virtual const std::type_info* GenericBindingType() const = 0;
    virtual GenericBindingMode BindingMode() const = 0;
    virtual platform::ClipCaps GetClipCaps() const { return platform::ClipCaps::None; }

    // A new behaviour of the clip's kind, marked standalone, over [0, duration].
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviour(platform::SceneObject* owner);

protected:
    virtual std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) = 0;

    double _defaultDuration = 0.0;
};

// Field annotations that editor tooling reads; the running game does not.
struct AnimationTypeAttribute {
    const std::type_info* Type = nullptr;
    bool AllowSceneObjects = false;
};
struct AnimationOptionalAttribute {};

// Binding helpers of the clips: the shared object behind a raw bound object.
template <class T>
platform::Ref<T> VoRefOf(platform::EngineObject* object) {
    if (object == nullptr || object->IsDestroyed()) return {};
    return platform::Ref<T>(std::dynamic_pointer_cast<T>(object->shared_from_this()));
}
