#pragma once
// The state-machine animator component of the headless engine: a controller
// of states (a length, a loop flag, an optional clip that poses the object,
// behaviours with enter and update hooks), transitions on trigger, bool, int
// and float parameters, and the current and next state of its one layer.
// A playable graph's animation output may target it too (Playables.h); with
// its controller removed only the graph drives it.
//
// A step (the frame's animators step, or Update(dt) in tests), dt being the
// frame's delta (unscaled in unscaled mode) x Speed:
//  1. a state that became current since the last step hears OnStateEnter;
//  2. the current state's normalised time advances by dt / its length (and
//     the next state's, during a transition); a transition that has run its
//     duration makes the next state current;
//  3. without a transition running, the first transition (in the order they
//     were added) from the current state or from any state whose conditions
//     hold and whose exit time has passed starts: its triggers are used up, the
//     target hears OnStateEnter, and with a duration of 0 it is current at once;
//  4. OnStateUpdate of the current state (then of the next state);
//  5. the current state's clip poses the object.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Playables.h"

namespace platform {

class Animator;

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    bool IsName(std::string_view name) const noexcept;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::shared_ptr<AnimationClip> motion;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised
    float duration = 0.0f;  // seconds
};

class AnimatorController : public EngineObject {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) : EngineObject(std::move(name)) {}

    std::string layerName = "Base Layer";
    // The first state added is the default state.
    AnimatorState& AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition) { transitions.push_back(std::move(transition)); }
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float defaultValue;
    };
    std::vector<Parameter> parameters;

    // -1 when there is none.
    int FindState(int32_t hash) const noexcept;
    // The clips the states play, in state order, each once.
    std::vector<std::shared_ptr<AnimationClip>> GetAnimationClips() const;
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator : public Component {
public:
    // The one name hash of the engine (32-bit FNV-1a of the UTF-8 bytes): state
    // names, parameters and the animation names of the game's animators.
    static int32_t StringToHash(std::string_view name) noexcept;

    const std::shared_ptr<AnimatorController>& GetController() const noexcept { return _controller; }
    // Null removes it; the parameters and the states start again from the defaults.
    void SetController(std::shared_ptr<AnimatorController> controller);

    float GetSpeed() const noexcept { return _speed; }
    void SetSpeed(float speed) noexcept { _speed = speed; }
    AnimatorUpdateMode GetUpdateMode() const noexcept { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) noexcept { _updateMode = mode; }

    // Unknown parameters are left alone (a get gives the default of the type).
    void SetTrigger(std::string_view name);
    // By the parameter name's hash.
    void SetTrigger(int32_t nameHash);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Makes the state current at once (normalised time given), ending any
    // transition; its OnStateEnter runs at the next step. Returns false, with
    // nothing changed, for a state the controller does not have.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    bool Play(int32_t stateHash, int layer = -1, float normalizedTime = 0.0f);

    int GetLayerCount() const noexcept { return _controller ? 1 : 0; }
    // Layers other than 0, or no controller: the default record.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int32_t stateHash) const;

    // One step by dt seconds (already scaled); the frame does this by itself.
    void Update(float dt);

protected:
    using Component::Update;
    void Awake() override;

private:
    AnimatorStateInfo Info(int state, float normalizedTime) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Enter(int state);
    void ResetParameters();

    // Known to the frame's step: from its wake with a controller, or from the
    // first controller given after it.
    void JoinStep();

    std::shared_ptr<AnimatorController> _controller;
    bool _awake = false;
    int _stepGeneration = -1;  // the step's generation it joined
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    std::map<std::string, float, std::less<>> _values;
    int _current = -1;
    float _currentTime = 0.0f;
    bool _enterPending = false;
    int _next = -1;
    float _nextTime = 0.0f;
    float _transitionElapsed = 0.0f;
    float _transitionDuration = 0.0f;
};

}  // namespace platform
