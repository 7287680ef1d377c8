#pragma once
// The playable-graph animator every game animator derives from. It owns a
// private graph in manual time, registers named animations from inspector
// data (an animation clip, a timeline asset, a timeline player or one of the
// system's own playable assets) and plays one at a time, stepping it from
// its "Update Anim" loop. A start returns a wait that ends with the
// animation; a stop runs OnAnimationStopped and then the AnimationEnded
// listeners, with whether the animation was cut short.
//
//     void DoAwake() override {
//         VoPlayableAnimator::DoAwake();
//         AddAnimation("Show", _showData);
//     }
//     co_yield animator->StartAnimation("Show");
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/presentation/VoAnimator.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Playables.h"
#include "platform/engine/Timeline.h"

class VoPlayableAnimator : public VoAnimator {
public:
    using AnimationStoppedEventListener = std::function<void(const VoPlayableAnimation& animation, bool interrupted)>;

    static constexpr int DIRECTOR_TYPE_MASTER = 0;
    static constexpr int DIRECTOR_TYPE_ANIMATION_PLAYABLE = 1;
    static constexpr int DIRECTOR_TYPE_ANIMATION_NATIVE = 2;

    // Set in the scene: the graph's and the timeline players' time mode.
    platform::DirectorUpdateMode UpdateMode = platform::DirectorUpdateMode::Manual;

    // Listeners of AnimationEnded; Add gives the id that Remove takes.
    int AddAnimationEndedListener(AnimationStoppedEventListener listener);
    void RemoveAnimationEndedListener(int id);
    bool HasAnimationEndedListeners() const noexcept { return !_animationEnded.empty(); }

    // Registration, normally from a subclass's DoAwake after this one's.
    VoPlayableAnimation AddAnimation(const std::string& clipName, const VoPlayableAnimationData& data);
    bool HasAnimation(int32_t hash) const { return _animations.count(hash) != 0; }
    bool HasAnimation(const VoPlayableAnimation& animation) const { return HasAnimation(animation.Hash); }
    bool HasAnimation(const VoPlayableAnimationData& data) const;
    // Throw std::out_of_range "No animation exists for hash=" / "for data=".
    VoPlayableAnimation GetAnimation(int32_t hash) const;
    VoPlayableAnimation GetAnimation(const VoPlayableAnimationData& data) const;
    void ConformTimelinePlayer(platform::TimelinePlayer* player, int directorType) const;
    static bool IsValidAnimationType(const platform::EngineObject* object);
    static double GetAnimationClipDuration(const platform::AnimationClip* clip);

    // Playing.
    using VoAnimator::StartAnimation;
    VoYieldInstruction* StartAnimation(int32_t hash, float startDelay = 0.0f, bool setFirstFrame = false) override;
    VoYieldInstruction* StartAnimation(std::string_view name, float startDelay = 0.0f,
                                       bool setFirstFrame = false) override;
    virtual VoYieldInstruction* StartAnimation(const VoPlayableAnimation& animation, float startDelay = 0.0f,
                                               bool setFirstFrame = false);
    virtual VoYieldInstruction* StartAnimation(const VoPlayableAnimationData& data, float startDelay = 0.0f,
                                               bool setFirstFrame = false);
    // With callbacks (interrupted true); false, doing nothing, unless the current animation plays.
    virtual bool StopActiveAnimation(bool setToEnd);
    // The same without callbacks.
    bool AbortActiveAnimation(bool setToEnd);
    void SetActiveAnimationTime(float seconds);
    void SetActiveAnimationToBeginning();
    void SetActiveAnimationToEnd();
    // Stop the current animation (with callbacks) and show the record's first or last frame.
    void SetAnimationToBeginning(VoPlayableAnimation animation);
    void SetAnimationToEnd(VoPlayableAnimation animation);

    const VoPlayableAnimation& CurrentAnimation() const noexcept { return _currentAnimation; }
    // The animator component's speed.
    float GetSpeed() const override;
    void SetSpeed(float speed) override;
    bool UpdateAnimation(float deltaTime) override;

    // The animator component, prepared once; asserts it is there.
    platform::Animator* GetAnimatorComponent();
    // The animator's own timeline player, found or added on first need.
    platform::TimelinePlayer* GetTimelinePlayer();
    const platform::PlayableGraph& GetGraph() const noexcept { return _playableGraph; }

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void DoDestroy() override;
    // Runs before the AnimationEnded listeners hear of the stop.
    virtual void OnAnimationStopped(const VoPlayableAnimation& animation, bool interrupted) {}

    VoPlayableAnimation AddVoPlayableAnimation(const VoPlayableAnimation& animation);

private:
    VoYieldInstruction* StartAnimationInternal(const VoPlayableAnimation& animation, float startDelay,
                                               bool setFirstFrame);
    void TryStopAnimation(bool interrupted, bool suppressCallbacks);
    bool IsCurrentPlayingAndNotAtEnd() const;
    void Evaluate(double deltaTime);
    void Evaluate(float deltaTime, VoPlayableAnimation animation);
    bool StopOrAbort(bool setToEnd, bool suppressCallbacks);
    void ConformAnimator();

    VoPlayableAnimation AddTimelinePlayer(const std::string& name,
                                          const std::shared_ptr<platform::TimelinePlayer>& player,
                                          const std::shared_ptr<platform::TimelineAsset>& timeline);
    VoPlayableAnimation AddTimelineAsset(const std::string& name, const std::shared_ptr<platform::TimelineAsset>& asset,
                                         const std::vector<std::shared_ptr<platform::EngineObject>>& bindings);
    VoPlayableAnimation AddStandalone(const std::string& name, const std::shared_ptr<VoPlayableAsset>& asset,
                                      const std::vector<std::shared_ptr<platform::EngineObject>>& bindings);
    VoPlayableAnimation AddClip(const std::string& name, const std::shared_ptr<platform::AnimationClip>& clip);
    VoPlayableAnimation AddNode(const std::string& name, const platform::Playable& node, double length,
                                const std::shared_ptr<platform::PlayableAsset>& asset,
                                const std::shared_ptr<platform::EngineObject>& animationPeer);

    std::vector<std::pair<int, AnimationStoppedEventListener>> _animationEnded;
    int _nextListenerId = 1;
    std::map<int32_t, VoPlayableAnimation> _animations;
    std::vector<int32_t> _registrationOrder;
    VoPlayableAnimation _currentAnimation;
    platform::AnimationPlayableOutput _animationOutput;
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::TimelinePlayer> _timelinePlayer;
    platform::PlayableGraph _playableGraph;
    bool _didConformAnimator = false;
    bool _animatorIsPlaying = false;
};
