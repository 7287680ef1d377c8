#pragma once
// The state animator: a queueable playable animator whose animations are the
// members of one state enum. A traits struct gives the enum and one table row
// per state (animation name, inspector field names, assertion text); the
// per-state inspector fields are tables indexed by the enum, declared here
// once. A new animator on the pattern is its traits and the hooks it needs:
//
//     struct KoRocketStates {
//         enum class State : int32_t { Created = 0, Flying = 1, Impact = 2, Blocked = 3 };
//         static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
//         static constexpr std::array<KoStateRow, 4> Rows{{
//             {"Created", "Created", "CreatedAudio", ""}, ...}};
//     };
//     class KoRocketAnimator : public KoStateAnimator<KoRocketStates> { ... };
//
//     animator->Data(State::Flying) = VoPlayableAnimationData(clip, {});
//     animator->Sound(State::Flying) = flyingSound;
//     VoYieldRef<> wait = animator->StartState(State::Flying, 0.0f);
//
// Eager animators register every state when they wake; lazy ones register a
// state on its first lookup, because most states of a pooled piece are never
// used. Hooks: the data a state registers with when its own is empty, a speed
// fit run on every lookup, the work before and after a start, and the
// first-frame rule. Name hashes are computed once per class. Main thread only.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "engine/presentation/VoSoundManager.h"

enum class KoStateRegistration { Eager, Lazy };

// One state's row. Name is what the content and the name hash rely on; the
// field names are the inspector's (the sound's is empty for a state without
// one). An empty assertion text leaves the report of empty data to
// "No animation set in inspector for <name>."
struct KoStateRow {
    std::string_view Name;
    std::string_view Field;
    std::string_view AudioField;
    std::string_view AssertMessage;
};

template <class Traits>
class KoStateAnimator : public VoPlayableQueueableAnimator {
public:
    using State = typename Traits::State;
    static constexpr int StateCount = static_cast<int>(Traits::Rows.size());
    template <class T>
    using PerState = std::array<T, static_cast<std::size_t>(StateCount)>;
    static_assert(StateCount < 256, "a state's handle slot is one byte");

    // Inspector tables, indexed by state.
    PerState<VoPlayableAnimationData> Animations;
    PerState<std::shared_ptr<VoAudioClip>> Audio;

    static bool IsState(State state) noexcept {
        const auto value = static_cast<int32_t>(state);
        return value >= 0 && value < StateCount;
    }
    static const KoStateRow& Row(State state) { return Traits::Rows[Index(state)]; }
    // The name hash of a state; 0 outside the enum.
    static int32_t StateHash(State state) noexcept { return IsState(state) ? Hashes()[Index(state)] : 0; }

    VoPlayableAnimationData& Data(State state) { return Animations[Index(state)]; }
    std::shared_ptr<VoAudioClip>& Sound(State state) { return Audio[Index(state)]; }
    // The handle registered for the state; the empty record before that.
    const VoPlayableAnimation& Registered(State state) const {
        const VoPlayableAnimation* handle = IsState(state) ? Handle(state) : nullptr;
        return handle != nullptr ? *handle : NoHandle();
    }
    bool IsRegistered(State state) const { return IsState(state) && _registered.test(Index(state)); }

    // Registers the state's data under its animation name, once. Empty data
    // is reported and leaves the state without an animation.
    void RegisterAnimation(State state) {
        if (!IsState(state) || _registered.test(Index(state))) return;
        _registered.set(Index(state));
        const KoStateRow& row = Row(state);
        VoPlayableAnimationData& data = Animations[Index(state)];
        PrepareRegistration(state, data);
        if (!data.HasAnimation()) {
            if (!row.AssertMessage.empty()) {
                VoAssert::IsTrue(false, row.AssertMessage, {}, {}, {}, this);
            } else {
                VoAssert::IsTrue(false, "No animation set in inspector for {0}.", row.Name, {}, {}, this);
            }
            return;
        }
        try {
            VoPlayableAnimation handle = AddAnimation(std::string(row.Name), data);
            _handles.push_back(std::make_unique<VoPlayableAnimation>(std::move(handle)));
            _slots[Index(state)] = static_cast<uint8_t>(_handles.size());
        } catch (const std::exception& error) {
            VoDebug::LogException(&error, this);
        }
    }

    // The state's handle and sound, registering it first when lazy; false
    // (empty handle, no sound) for a value outside the enum or a state that
    // could not be registered.
    bool StateToAnimation(State state, VoPlayableAnimation& animation, std::shared_ptr<VoAudioClip>& sound) {
        animation = VoPlayableAnimation();
        sound = nullptr;
        if (!IsState(state)) return false;
        RegisterAnimation(state);
        VoPlayableAnimation* handle = Handle(state);
        if (handle == nullptr || !handle->IsValid()) return false;
        OnLookup(state, *handle);
        animation = *handle;
        sound = Audio[Index(state)];
        return true;
    }
    // The same by name hash; true when the hash is not 0.
    bool StateToHash(State state, int32_t& hash, std::shared_ptr<VoAudioClip>& sound) {
        VoPlayableAnimation animation;
        hash = StateToAnimation(state, animation, sound) ? animation.Hash : 0;
        return hash != 0;
    }

    // Starts the state's sound and animation after the delay and returns the
    // wait that ends with the animation; continues at once without one.
    VoYieldRef<> StartState(State state, float startDelay) {
        VoPlayableAnimation animation;
        std::shared_ptr<VoAudioClip> sound;
        if (!StateToAnimation(state, animation, sound)) {
            if (!IsState(state)) ReportUnknown(state);
            return VoYield::ContinueImmediately();
        }
        if (sound) VoSoundManager::Instance()->PlayClip(sound, startDelay);
        BeforeStart(state);
        VoYieldInstruction* wait = StartAnimation(animation, startDelay, SetsFirstFrame(state, startDelay));
        AfterStart(state);
        return wait;
    }

    // Plays the state with its sound once the animations before it have ended.
    void QueueState(State state) {
        VoPlayableAnimation animation;
        std::shared_ptr<VoAudioClip> sound;
        if (!StateToAnimation(state, animation, sound)) {
            if (!IsState(state)) ReportUnknown(state);
            return;
        }
        BeforeQueue(state);
        QueueAnimation(animation, sound);
    }

    // Playing time at the current speed (after the lookup's fit); 0 without an animation.
    float GetStateLength(State state) {
        VoPlayableAnimation animation;
        std::shared_ptr<VoAudioClip> sound;
        return StateToAnimation(state, animation, sound) ? static_cast<float>(animation.Duration()) : 0.0f;
    }

    void AccelerateState(State state, float speed) {
        VoPlayableAnimation animation;
        std::shared_ptr<VoAudioClip> sound;
        if (StateToAnimation(state, animation, sound)) animation.SetSpeed(speed);
    }

    // The state plays a no-op of no length: it has no real animation.
    bool IsEmpty(State state) {
        VoPlayableAnimation animation;
        std::shared_ptr<VoAudioClip> sound;
        if (!StateToAnimation(state, animation, sound)) return false;
        auto noop = std::dynamic_pointer_cast<VoNoopClip>(animation.AnimationPeer);
        return noop != nullptr && noop->GetDuration() <= 0.0;
    }

protected:
    void DoAwake() override {
        VoPlayableQueueableAnimator::DoAwake();
        if constexpr (Traits::Registration == KoStateRegistration::Eager) {
            for (int i = 0; i < StateCount; ++i) RegisterAnimation(static_cast<State>(i));
        }
    }
    void DoDestroy() override {
        VoPlayableQueueableAnimator::DoDestroy();
        _registered.reset();
        _slots = {};
        _handles.clear();
    }

    // Runs once, before the state registers; may fill in empty data.
    virtual void PrepareRegistration(State, VoPlayableAnimationData&) {}
    // Runs on every lookup of a registered state, e.g. to fit its speed.
    virtual void OnLookup(State, VoPlayableAnimation&) {}
    virtual void BeforeStart(State) {}
    virtual void AfterStart(State) {}
    virtual void BeforeQueue(State) {}
    virtual bool SetsFirstFrame(State, float startDelay) const { return startDelay <= 0.0f; }

    // Sets the handle's speed so that it lasts `seconds`; a length of 0 or
    // less keeps the speed (there is nothing to fit to).
    static void FitSpeed(const VoPlayableAnimation& handle, float seconds) {
        if (!(seconds > 0.0f) || !handle.IsValid()) return;
        handle.SetSpeed(static_cast<float>(handle.BaseDuration) / seconds);
    }

private:
    static std::size_t Index(State state) noexcept { return static_cast<std::size_t>(state); }

    static const PerState<int32_t>& Hashes() {
        static const PerState<int32_t> hashes = [] {
            PerState<int32_t> table{};
            for (int i = 0; i < StateCount; ++i)
                table[static_cast<std::size_t>(i)] =
                    VoAnimator::StringToHash(Traits::Rows[static_cast<std::size_t>(i)].Name);
            return table;
        }();
        return hashes;
    }

    void ReportUnknown(State state) const {
        VoDebug::LogError("Unknown animation state={0}", static_cast<int32_t>(state), {}, {}, this);
    }

    // The handle of a registered state, or null.
    VoPlayableAnimation* Handle(State state) const {
        const uint8_t slot = _slots[Index(state)];
        return slot == 0 ? nullptr : _handles[slot - 1u].get();
    }
    static const VoPlayableAnimation& NoHandle() {
        static const VoPlayableAnimation none;
        return none;
    }

    std::bitset<static_cast<std::size_t>(StateCount)> _registered;
    // Handles only for the states registered so far (a pooled piece uses few):
    // slot k > 0 of a state is its handle k - 1; each handle stays where it is.
    PerState<uint8_t> _slots{};
    std::vector<std::unique_ptr<VoPlayableAnimation>> _handles;
};
