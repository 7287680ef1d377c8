#pragma once
// The tasks of a map's story. Each adventure has one list of tasks per day
// (KoTaskList, element 0 of KoTaskControllerView::TaskLists is day 1); a task
// may be split into sub-tasks (KoSubTaskList). A task's state lives in the
// scene's task objects and is rebuilt from the player's CompletedTasks at
// every map set-up (KoTaskManager::RestoreTaskProgress); the setters below
// are the only writers of a saved task state.
//
//     task->BeginProcessingSequence(true);   // selects the start music cue, saves "ProcessingSequence"
//     task->Complete(true);                  // saves the music cue and "Complete"
//     int cost = task->GetStarCost();

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/presentation/VoLocalizedSceneView.h"
#include "game/meta/KoCustomizableSkin.h"
#include "platform/engine/SerializationCallbacks.h"
#include "platform/engine/Sprite.h"

class KoAdventureData;
class KoLoadingTipData;
class KoTask;
class KoTaskManager;
class KoTaskSequence;

// The icon of one variant of the task's skin selection.
struct VariantIcon {
    std::string VariantId;
    std::shared_ptr<platform::Sprite> IconSprite;
};

// The authored data of one task or sub-task.
class KoTaskData : public VoLocalizedAssetObject, public platform::ISerializationCallbackReceiver {
public:
    // Serialised by the engine under these names, in this order.
    std::string _description;
    VoDisplayText _descriptionText;
    int32_t _starCost = 0;
    std::string _customVerb;
    VoDisplayText _customVerbText;
    std::shared_ptr<platform::Sprite> _customIcon;
    std::vector<std::shared_ptr<KoTaskData>> _prerequisiteTasks;
    bool _excludeFromProgress = false;
    std::string _taskSaveID;
    std::vector<std::string> _associatedNewsfeedThreadIds;
    std::shared_ptr<KoLoadingTipData> _associatedTip;
    std::string _relicToCollect;
    std::vector<std::string> _friendsToCollect;
    std::string _skinSelectionId;
    std::vector<VariantIcon> _variantIcons;
    int32_t startDynMusicClip = 0;
    int32_t completeDynMusicClip = 0;
    std::shared_ptr<platform::EngineObject> ambienceSource;
    int32_t whichAmbience = 0;

    std::optional<std::string> Description() const { return _descriptionText.LocalizedText(); }
    std::optional<std::string> CustomVerb() const { return _customVerbText.LocalizedText(); }
    std::string EnglishDescription() const { return VoDisplayText::GetEnglishPreviewText(_descriptionText); }
    int32_t StarCost() const noexcept { return _starCost; }
    const std::shared_ptr<platform::Sprite>& CustomIcon() const noexcept { return _customIcon; }
    const std::vector<std::shared_ptr<KoTaskData>>& PrerequisiteTasks() const noexcept { return _prerequisiteTasks; }
    bool ExcludeFromProgress() const noexcept { return _excludeFromProgress; }
    const std::string& TaskSaveID() const noexcept { return _taskSaveID; }
    const std::vector<std::string>& AssociatedNewsfeedThreadIds() const noexcept {
        return _associatedNewsfeedThreadIds;
    }
    const std::shared_ptr<KoLoadingTipData>& AssociatedTip() const noexcept { return _associatedTip; }
    const std::string& RelicToCollect() const noexcept { return _relicToCollect; }
    const std::vector<std::string>& FriendsToCollect() const noexcept { return _friendsToCollect; }
    const std::string& SkinSelectionId() const noexcept { return _skinSelectionId; }
    const std::vector<VariantIcon>& VariantIcons() const noexcept { return _variantIcons; }

    // The description keyed "Task" + "Desc"; the verb "Verb." + the English
    // verb without spaces, a full key only when that verb is not empty.
    VoDisplayTextInfoList GetDisplayTextInfo() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
};

// A task or sub-task of a day with its runtime state.
class KoTaskBase {
public:
    VO_NESTED_ENUM(TaskState, "Quorvalen.Game.Meta", Locked = 0, Active = 1, ProcessingSequence = 2, Complete = 3);

    static constexpr const char* ConditionalAmbienceStateKey = "ConditionalAmbienceState";
    static constexpr const char* DayNightTaskCompletedKey = "DayNightTaskCompleted";

    KoTaskBase();
    virtual ~KoTaskBase();
    KoTaskBase(const KoTaskBase&) = delete;
    KoTaskBase& operator=(const KoTaskBase&) = delete;

    TaskState CurrentState() const noexcept { return _currentState; }
    // Asserts the data is set; null when it is not.
    KoTaskData* TaskData() const;
    // Never null: a task without events has an empty sequence.
    const std::shared_ptr<KoTaskSequence>& TaskSequence() const noexcept { return _taskSequence; }
    // The save id, empty without data.
    std::string SaveId() const;

    void Lock(bool save);
    void Activate(bool save);
    void BeginProcessingSequence(bool save);
    void Complete(bool save);

    // The cost now: one star for every costing task when the game config
    // says so, else the override of the save id, else the authored cost.
    int GetStarCost() const;

    // The stars the player paid for the current attempt; none when it was
    // not paid through the task manager.
    std::optional<int> PaidStarCost() const noexcept { return _paidStarCost; }
    void SetPaidStarCost(std::optional<int> cost) noexcept { _paidStarCost = cost; }

    virtual bool Validate(std::string& error);
    virtual bool IsSubTask() const noexcept { return false; }

    // Stores the cue under the current music group's save key in MapMusicCues.
    static void SetMapMusicCue(int cue);
    static void SetConditionalAmbienceStatus(int value);
    static void SetDayNightTaskCompleted(int value);
    static int GetConditionalAmbienceStatus();
    static int GetDayNightTaskCompleted();

    // Authored.
    std::shared_ptr<KoTaskData> _taskData;
    std::shared_ptr<KoTaskSequence> _taskSequence;

protected:
    void SetState(TaskState state, bool save);

private:
    TaskState _currentState = TaskState::Locked;
    std::optional<int> _paidStarCost;
};

class KoSubTaskList;

// A top-level task of a day.
class KoTask : public KoTaskBase {
public:
    KoTask();
    ~KoTask() override;

    // The sub-tasks, or null without a sub-task component.
    std::vector<std::shared_ptr<class KoSubTask>>* SubTasks() const;
    // For a task with sub-tasks: the first Active sub-task, or this task when none is.
    KoTaskBase* GetCurrentSubTask();
    const std::shared_ptr<KoTaskSequence>& ConvergentTaskSequence() const noexcept { return _convergentTaskSequence; }
    bool Validate(std::string& error) override;

    // Authored.
    std::shared_ptr<KoTaskSequence> _convergentTaskSequence;
    std::shared_ptr<KoSubTaskList> _subTasks;
};

// One step of a task.
class KoSubTask : public KoTaskBase {
public:
    // Asserts the parent is set.
    KoTask* Parent() const;
    void SetParent(KoTask* parent);
    bool IsSubTask() const noexcept override { return true; }

private:
    KoTask* _parent = nullptr;  // the owning task, set when a day is initialised
};

// The sub-tasks of one task, in display order.
class KoSubTaskList : public VoComponent {
public:
    std::vector<std::shared_ptr<KoSubTask>>& Tasks() noexcept { return _tasks; }
    bool EditorValidate(std::string& error) override;

    std::vector<std::shared_ptr<KoSubTask>> _tasks;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

// The tasks of one day, in display order.
class KoTaskList : public VoComponent {
public:
    std::vector<std::shared_ptr<KoTask>>& Tasks() noexcept { return _tasks; }
    bool EditorValidate(std::string& error) override;

    std::vector<std::shared_ptr<KoTask>> _tasks;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

// Switches the main character's idle animation on the map.
class IKoIdleAnimator {
public:
    virtual ~IKoIdleAnimator() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

// The root of an adventure's tasks in the map scene; owns its task manager.
class KoTaskControllerView : public VoLocalizedSceneView, public platform::ISerializationCallbackReceiver {
public:
    KoTaskControllerView();
    ~KoTaskControllerView() override;

    // The first live view of this type in the loaded scenes; null when none.
    static std::shared_ptr<KoTaskControllerView> Find();

    std::optional<std::string> IntroSlideText() const { return _introSlide.LocalizedText(); }
    void EnableMirelIdleAnimator(bool enable);
    KoTaskManager& TaskManager() noexcept { return *_taskManager; }

    // The intro slide, keyed "IntroSlide" under the prefix the tooling gives the view.
    VoDisplayTextInfoList GetDisplayTextInfo() override;

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { VoLocalizedAssetObject::UpgradeForWWL(_introSlide, _introSlideText); }

    // Authored, in this order.
    std::shared_ptr<KoAdventureData> AdventureData;
    std::vector<std::shared_ptr<KoTaskList>> TaskLists;
    std::optional<std::string> _introSlideText;
    VoDisplayText _introSlide;
    float IntroSlideWaitDuration = 2.0f;
    std::shared_ptr<KoTaskSequence> IntroSequence;
    std::string IntroFriendToUnlock;
    std::shared_ptr<IKoIdleAnimator> MirelAnimator;
    bool UseNewMirelRig = false;
    std::vector<CustomizableSkin> CustomizableSkins;
    // Absent when the scene has none.
    std::optional<std::vector<std::shared_ptr<KoCustomizableSkinObject>>> CustomizableSkinObjects;

private:
    std::unique_ptr<KoTaskManager> _taskManager;
};
