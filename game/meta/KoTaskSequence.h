#pragma once
// A task's scripted story beat: an ordered list of task events that the map
// hub plays one at a time. NextEvent moves to the next event and returns the
// instruction that plays it (most push a state over the hub that pops back
// with the sequence); a null CurrentEvent afterwards means the end.
//
//     VoYieldInstruction* next = sequence->NextEvent();   // yield it from the hub's loop
//     if (sequence->CurrentEvent() == nullptr) { /* finish: complete the task */ }
//
// Derived sequences (InsertTaskSequence, AppendTaskSequence) keep the
// authored one as BaseSequence, so finishing always finds the owning task.

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/states/VoState.h"
#include "platform/engine/EngineObject.h"

class IKoAnimationClip;
class VoYieldInstruction;
namespace platform {
class AudioClip;
}

// A fault of authored content met while a sequence plays or is put into its look.
class KoTaskSequenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KoTaskEvent {
public:
    VO_NESTED_ENUM(TaskEventType, "Quorvalen.Game.Meta", Animation = 0, Conversation = 1, ShowDialog = 2,
                   VariantSelection = 3, TreasureChest = 4, GoToNextMap = 5, GoToPuzzle = 6, LogPlacement = 7,
                   AdvanceToNextMap = 8);

    TaskEventType _eventType = TaskEventType::Animation;
    std::shared_ptr<platform::EngineObject> _eventObject;

    TaskEventType EventType() const noexcept { return _eventType; }
    // Asserts the object is set; null when it is not.
    platform::EngineObject* EventObject() const;
    // The object as T, or null.
    template <class T>
    T* EventObjectAs() const {
        return dynamic_cast<T*>(_eventObject.get());
    }
};

class KoTaskSequence : public std::enable_shared_from_this<KoTaskSequence> {
public:
    // Handed with the screen switch into the download wall when the next map must be downloaded.
    struct MapToMapMarker {};
    static const std::shared_ptr<const MapToMapMarker>& MapToMapObject();

    std::vector<KoTaskEvent> _taskEvents;

    int NumEvents() const noexcept { return static_cast<int>(_taskEvents.size()); }
    int Index() const noexcept { return _index; }
    // The event at the index; null outside the list.
    const KoTaskEvent* CurrentEvent() const;
    // The authored sequence this one was made from, or this one.
    std::shared_ptr<KoTaskSequence> BaseSequence();

    VoYieldInstruction* NextEvent();
    bool Validate(std::string& error) const;

    void Reset();
    void SetToEnd();
    void SetAnimationStates(bool setToBeginning);
    void SetSelectedSkins(bool setToDefaults);
    void SetTreasureChestStates(bool setToDefaults);

    // The other's events, then this one's after the current event; plays from the first.
    std::shared_ptr<KoTaskSequence> InsertTaskSequence(const KoTaskSequence& other);
    // This one's events, then the other's.
    std::shared_ptr<KoTaskSequence> AppendTaskSequence(const KoTaskSequence& other);

private:
    VoYieldInstruction* DispatchCurrentEvent(const KoTaskEvent& event);
    VoYieldInstruction* ShowDialog(const KoTaskEvent& event);
    VoYieldInstruction* GoToNextMap(bool always);
    VoYieldInstruction* Push(int kind, std::any data);

    int32_t _index = -1;
    std::shared_ptr<KoTaskSequence> _baseSequence;
};

// The animation of an Animation event.
class KoTaskAnimator : public VoComponent {
public:
    static constexpr const char* TaskCompleteAnimationName = "TaskComplete";

    std::shared_ptr<IKoAnimationClip> _taskComplete;
    float Delay = 0.0f;
    std::shared_ptr<platform::AudioClip> _taskCompleteAudio;
    int32_t _whichMusicCue = 0;
    bool _changeMusicCue = false;
    std::shared_ptr<platform::AudioClip> AnimationFinishedAudio;
    bool DayNightSwitchCue = false;

    VoYieldInstruction* Play();
    void SetToBeginning();
    void SetToEnd();
    bool EditorValidate(std::string& error) override;

protected:
    void DoValidate() override;
    void DoAwake() override {}
    void DoStart() override {}
};

// Plays the current Animation event over the hub and pops with the sequence.
class KoStateShowingTaskAnim final : public VoState {
public:
    KoStateShowingTaskAnim() : VoState("Showing Task Anim") {}
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
    void DoInitializeUpdateLoop() override;

private:
    std::shared_ptr<KoTaskSequence> _sequence;
    KoTaskAnimator* _animator = nullptr;
};

// Reveals the current TreasureChest event's chest and pops with the sequence.
class KoStateRevealingChests final : public VoState {
public:
    KoStateRevealingChests() : VoState("Revealing Chests") {}
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
    void DoInitializeUpdateLoop() override;

private:
    std::shared_ptr<KoTaskSequence> _sequence;
    class KoChest* _chest = nullptr;
};

// Closes the curtain and switches into the download wall or the next map's set-up.
class KoStateShowNextMap final : public VoState {
public:
    KoStateShowNextMap() : VoState("Show Next Map") {}
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
};
