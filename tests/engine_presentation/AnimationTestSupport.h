/*
 * Callbacks append short text entries to one shared journal, which a test takes and compares to
 * check their order as well as their content. The fixture builds each animator on an inactive
 * object, so that its registrations are in place before it wakes. It empties the journal around
 * each test, because the journal outlives the fixture.
 */
#pragma once
// Fixture of the animation tests: the sound test's world, a journal that
// behaviours and animators write to, clips that pose an object's x by their
// time, and animators that register what a test gives them when they wake.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "engine/presentation/VoPlayableBehaviour.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"

namespace animtest {

// A static local of an inline function is a single object for the whole program, so all sources
// that include this header write to the same journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
// Returns the entries and leaves the journal empty, so the next call gives only what was added
// since.
inline std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

// std::to_string writes six decimals, so 0.5 comes as "0.500000" and is cut to "0.5", while 2
// becomes "2." and then "2". Differences beyond the sixth decimal are lost.
inline std::string Num(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Journals every notification a clip behaviour gets.
struct ProbeBehaviour : VoPlayableBehaviour {
    std::string name = "p";
    void OnEnter(IVoPlayable&, const VoFrameData&) override { Journal().push_back(name + ".enter"); }
    void OnExit(IVoPlayable&, const VoFrameData&, bool forward) override {
        Journal().push_back(name + ".exit " + (forward ? "fwd" : "back"));
    }
    void DoBehaviourPlay(IVoPlayable&, const VoFrameData&) override { Journal().push_back(name + ".play"); }
    void DoBehaviourPause(IVoPlayable&, const VoFrameData&) override { Journal().push_back(name + ".pause"); }
    void DoPrepareFrame(IVoPlayable&, const VoFrameData&, float dt) override {
        Journal().push_back(name + ".prepare " + Num(dt));
    }
    // An entry reads like "p.process Animated 0.5 w1", with "-" in place of the name when no
    // object is bound.
    void DoProcessFrame(IVoPlayable&, const VoFrameData&, platform::EngineObject* bound, float dt,
                        float weight) override {
        Journal().push_back(name + ".process " + (bound ? bound->GetName() : std::string("-")) + " " + Num(dt) + " w" +
                            Num(weight));
    }
};

struct ProbeAsset : VoPlayableAsset {
    // Assigned in the body because a constructor's initializer list cannot name a member inherited
    // from a base.
    explicit ProbeAsset(double duration = 1.0) { _defaultDuration = duration; }
    const std::type_info* GenericBindingType() const override { return &typeid(platform::SceneObject); }
    GenericBindingMode BindingMode() const override { return mode; }
    GenericBindingMode mode = GenericBindingMode::OptionalBindInInspector;

protected:
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject*) override {
        return std::make_shared<ProbeBehaviour>();
    }
};

// A clip of that length whose sampler sets the posed object's x to the clip time.
inline std::shared_ptr<platform::AnimationClip> PoseClip(const std::string& name, float length, bool loop = false) {
    // Only x is overwritten; y and z keep their values. A pose at time 0.4 therefore shows as x =
    // 0.4.
    return std::make_shared<platform::AnimationClip>(name, length, loop, [](platform::SceneObject& target, float time) {
        platform::Vector3 p = target.GetLocalPosition();
        p.x = time;
        target.SetLocalPosition(p);
    });
}

// Registers what it is given when it wakes and journals its stops.
template <class Base>
struct Recorded : Base {
    std::vector<std::pair<std::string, VoPlayableAnimationData>> registrations;
    int stopsSeen = 0;

    void DoAwake() override {
        // The base wakes first, and the registrations are added afterwards. They must be filled
        // before the object is activated, since later changes to the list are not read here.
        Base::DoAwake();
        for (const auto& [name, data] : registrations) Base::AddAnimation(name, data);
        Base::AddAnimationEndedListener([](const VoPlayableAnimation& animation, bool interrupted) {
            Journal().push_back("ended " + animation.Name() + (interrupted ? " true" : " false"));
        });
    }
    void OnAnimationStopped(const VoPlayableAnimation& animation, bool interrupted) override {
        ++stopsSeen;
        // Written before the base handles the stop, so this entry precedes whatever the base call
        // journals.
        Journal().push_back("stopped " + animation.Name() + (interrupted ? " true" : " false"));
        Base::OnAnimationStopped(animation, interrupted);
    }
};
using TestAnimator = Recorded<VoPlayableAnimator>;
using TestQueueAnimator = Recorded<VoPlayableQueueableAnimator>;

class AnimationTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        TakeJournal();
        // These two are static, so a value set by one test would otherwise carry over into the
        // next.
        VoPlayableBehaviour::UseCustomDeltaTime = false;
        VoPlayableBehaviour::DeltaTime = 0.0f;
    }
    void TearDown() override {
        SoundTest::TearDown();
        // Emptied after the base has torn down, which also drops entries written while objects go
        // away.
        TakeJournal();
    }

    // An animator on a new object, woken with these registrations.
    template <class T = TestAnimator>
    std::shared_ptr<T> MakeAnimator(std::vector<std::pair<std::string, VoPlayableAnimationData>> registrations,
                                    const std::string& objectName = "Animated") {
        auto object = platform::SceneObject::Create(objectName, scene.get());
        // Keeps the new component from waking inside AddComponent, when its registrations would
        // still be empty. SetActive(true) below wakes it once they are set.
        object->SetActive(false);
        auto animator = object->AddComponent<T>();
        animator->registrations = std::move(registrations);
        object->SetActive(true);
        return animator;
    }

    // The assertion messages so far, without their prefix, emptied.
    std::vector<std::string> TakeAssertions() {
        std::vector<std::string> messages;
        for (std::string message : std::exchange(assertions, {})) {
            const std::string prefix = "Assertion Failed: ";
            // True only when the message starts with the prefix; other messages are kept whole.
            if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
            messages.push_back(std::move(message));
        }
        return messages;
    }

    // Starts and lets go of the wait (nobody yields to it).
    template <class T, class Key>
    static void Start(T& animator, const Key& key, float delay = 0.0f, bool firstFrame = false) {
        // The returned wait may be null. Otherwise it is released here, because no loop will take
        // it over and do so.
        if (VoYieldInstruction* wait = animator.StartAnimation(key, delay, firstFrame)) wait->Dispose();
    }

    static float X(const std::shared_ptr<platform::Component>& component) {
        return component->GetSceneObject()->GetLocalPosition().x;
    }
    static void Frames(int count) { platform::FrameDriver::RunFrames(count, Dt); }
};

}  // namespace animtest
