/*
 * Brings a freshly loaded map scene into line with the saved progress, all within one DoStart
 * call. The camera is looked up first because the map update uses it; then the task progress is
 * restored, and only after that are sequences, skins and camera position set from the restored
 * states. The HUDs and the curtain follow. A view that cannot be found is asserted and its step
 * left out, so the hand-over at the end is still reached.
 */
#include "game/meta/KoStateMapSetup.h"

#include "engine/config/appconfig/VoRefreshRateAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/debug/VoDebugTimer.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/World.h"

namespace {

// Sound effects of animation events stay silent while the sequences are set.
class MuteAnimEventSfx {
public:
    // The destructor ends the silence on every way out of the scope. It turns the sound on instead
    // of restoring an earlier setting, so two guards must not overlap.
    MuteAnimEventSfx() { Set(true); }
    ~MuteAnimEventSfx() { Set(false); }
    MuteAnimEventSfx(const MuteAnimEventSfx&) = delete;
    MuteAnimEventSfx& operator=(const MuteAnimEventSfx&) = delete;

private:
    static void Set(bool mute) {
        if (IKoMapSoundManager* sound = KoMapServices::SoundManager()) sound->SetMuteAnimEventSFX(mute);
    }
};

// A task without a sub-task list gives an empty one, so callers can loop without a null check on
// the list; single entries can still be null.
std::vector<std::shared_ptr<KoSubTask>> SubTasksOf(KoTask& task) {
    auto* subTasks = task.SubTasks();
    return subTasks ? *subTasks : std::vector<std::shared_ptr<KoSubTask>>();
}

void ResetSequence(const std::shared_ptr<KoTaskSequence>& sequence) {
    if (sequence) sequence->Reset();
}

void SequenceToEnd(const std::shared_ptr<KoTaskSequence>& sequence) {
    if (sequence) sequence->SetToEnd();
}

}  // namespace

KoStateMapSetup::KoStateMapSetup() : VoState(StateName) {}

// One sign is enough: 0 completed tasks on day 1 with an empty state give false, while 0 tasks on
// day 2 give true.
bool KoStateMapSetup::IsIntroDone(int numCompletedTasks, int currentDay, const std::string& adventureState) {
    return numCompletedTasks > 0 || currentDay != 1 || !adventureState.empty();
}

VoYieldInstruction* KoStateMapSetup::DoStart(const std::string&, const std::any& dataFromPrevState) {
    VoDebugTimer::EnableLogLaunchEvent = false;
    if (auto config = KoGameConfig::Instance(); config && !config->MapRefreshRate->IsNullReference()) {
        VoApplyRefreshRate(*config->MapRefreshRate);
    }

    _cameraView = KoMapCameraView::Find();
    VoAssert::IsNotNull(_cameraView.get(), "Could not find a KoMapCameraView in any loaded Map scene.");
    if (IKoMapSoundManager* sound = KoMapServices::SoundManager()) {
        if (auto virtualCamera = platform::World::Find(VirtualCameraObjectName)) {
            sound->SetFollowTransform(virtualCamera.get());
        } else if (_cameraView && _cameraView->CameraController()) {
            sound->SetFollowTransform(_cameraView->CameraController()->GetSceneObject());
        }
    }

    {
        MuteAnimEventSfx mute;
        _taskController = KoTaskControllerView::Find();
        if (VoAssert::IsNotNull(_taskController.get(),
                                "Could not find a KoTaskControllerView in any loaded Map scene.")) {
            _taskManager = &_taskController->TaskManager();
            _taskController->Activate();
            const std::string adventureId =
                _taskController->AdventureData ? _taskController->AdventureData->AdventureId().value_or("") : "";
            // Initialize sets the lists and the adventure that the restore works on, and
            // UpdateMapState reads the task states afterwards, so the order must stay.
            _taskManager->Initialize(_taskController->TaskLists, adventureId);
            _taskManager->RestoreTaskProgress();
            UpdateMapState();
        }

        _mapHud = KoMainHudView::Find();
        if (VoAssert::IsNotNull(_mapHud.get(), "Could not find a KoMainHudView in any loaded Map scene.")) {
            _mapHud->UpdateValues();
        }
        _bottomHud = KoMapBottomHudView::Find();
        if (VoAssert::IsNotNull(_bottomHud.get(), "Could not find a KoMapBottomHudView in any loaded Map scene.")) {
            _bottomHud->UpdateTaskAlert(0);
            _bottomHud->UpdatePlayButton();
        }
        IKoScreenCurtain* curtain = KoMapServices::Curtain();
        if (VoAssert::IsNotNull(curtain, "Could not find a KoScreenTransitionView in any loaded scene.")) {
            curtain->Activate();
            curtain->SetClosedImmediately();
        }
    }
    return StartMainMap(dataFromPrevState);
}

// Needs a task controller and an initialized task manager. Resets run from the last task back to
// the first, then finished sequences are set to their end from first to last, so where several
// touch the same object the latest finished one decides its look. With A complete, B active and C
// locked, C and B are reset first; then A's sequences and B's convergent one go to their end.
void KoStateMapSetup::UpdateMapState() {
    const auto& days = _taskController->TaskLists;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        if (!*day) continue;
        auto& tasks = (*day)->Tasks();
        for (auto task = tasks.rbegin(); task != tasks.rend(); ++task) {
            if (!*task) continue;
            ResetTask(**task);
            auto subTasks = SubTasksOf(**task);
            for (auto sub = subTasks.rbegin(); sub != subTasks.rend(); ++sub) {
                if (*sub) ResetTask(**sub);
            }
        }
    }

    KoPlayerData* player = KoPlayerManager::Data();
    const std::string adventureState = player ? player->GetAdventureState(_taskManager->AdventureId()) : std::string();
    const bool introDone = IsIntroDone(_taskManager->NumCompletedTasks(), _taskManager->CurrentDay(), adventureState);
    if (introDone) {
        SequenceToEnd(_taskController->IntroSequence);
    } else {
        ResetSequence(_taskController->IntroSequence);
    }

    for (const auto& day : days) {
        if (!day) continue;
        for (const auto& task : day->Tasks()) {
            if (!task) continue;
            UpdateTask(*task);
            for (const auto& sub : SubTasksOf(*task)) {
                if (sub) UpdateTask(*sub);
            }
        }
    }

    // Skins come after both passes, so the player's choice stands even where a sequence switches
    // the same objects.
    SetMapCustomSkins();
    if (_cameraView && _cameraView->CameraController()) {
        if (introDone) _cameraView->CameraController()->RestoreDefaultZoom();
        _cameraView->SyncCameraControllerPosition();
    }
}

// Complete tasks are skipped, as UpdateTask moves their sequences to the end; an active task's
// convergent sequence is left out for the same reason. The cast relies on every task that is not a
// sub-task being a KoTask.
void KoStateMapSetup::ResetTask(KoTaskBase& task) {
    switch (task.CurrentState()) {
        case KoTaskBase::TaskState::Locked:
            ResetSequence(task.TaskSequence());
            if (!task.IsSubTask()) ResetSequence(static_cast<KoTask&>(task).ConvergentTaskSequence());
            break;
        case KoTaskBase::TaskState::Active: ResetSequence(task.TaskSequence()); break;
        default: break;
    }
}

// An active task ends up with its convergent sequence finished and its own still at the start.
// Locked tasks stay as ResetTask left them.
void KoStateMapSetup::UpdateTask(KoTaskBase& task) {
    switch (task.CurrentState()) {
        case KoTaskBase::TaskState::Active:
            if (!task.IsSubTask()) SequenceToEnd(static_cast<KoTask&>(task).ConvergentTaskSequence());
            break;
        case KoTaskBase::TaskState::Complete:
            if (!task.IsSubTask()) SequenceToEnd(static_cast<KoTask&>(task).ConvergentTaskSequence());
            SequenceToEnd(task.TaskSequence());
            break;
        default: break;
    }
}

void KoStateMapSetup::SetMapCustomSkins() {
    SetSkins(&_taskController->CustomizableSkins);
    if (_taskController->CustomizableSkinObjects) {
        for (const auto& object : *_taskController->CustomizableSkinObjects) {
            if (object) SetSkins(&object->CustomizableSkins);
        }
    }
}

// With variants a, b and c and the selection b, b is switched on and the others off. A selection
// that matches no variant switches all of that skin's variants off.
void KoStateMapSetup::SetSkins(const std::vector<CustomizableSkin>* skins) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (skins == nullptr || skins->empty() || player == nullptr) return;
    for (const CustomizableSkin& skin : *skins) {
        const std::string selection = player->GetSkinSelection(skin.skinSelectionId);
        if (selection.empty()) continue;
        if (!skin.skinVariants) {
            VoDebug::WarnUnchecked(selection + " has no variants. Please add them in TaskController.");
            continue;
        }
        for (const SkinVariant& variant : *skin.skinVariants) {
            if (variant.variantObject) variant.variantObject->SetActive(variant.variantId == selection);
        }
    }
}

// The data goes both to the factory and to the state it makes. Without a factory no state is
// started and the instruction just continues.
VoYieldInstruction* KoStateMapSetup::StartMainMap(const std::any& data) {
    IKoMainMapFactory* factory = KoMapServices::MainMap();
    if (!VoAssert::IsNotNull(factory, "No main map state to start after the map set-up.")) {
        return VoYield::ContinueImmediately();
    }
    return VoStateYield::StartState(factory->MakeMainMapState(data), data);
}
