#pragma once
// The one-step state that runs after a map screen has loaded: restores the
// task progress of the map's adventure, shows every task sequence of the
// scene in the look that matches it, applies the player's skins, prepares
// the HUDs and closes the curtain, then hands over to the main map hub with
// the data it was given.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateMapSetup>(), data);

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/states/VoState.h"
#include "game/meta/KoCustomizableSkin.h"

class KoMainHudView;
class KoMapBottomHudView;
class KoMapCameraView;
class KoTaskBase;
class KoTaskControllerView;
class KoTaskManager;

class KoStateMapSetup final : public VoState {
public:
    static constexpr const char* StateName = "Map Setup";
    // The map scene's virtual-camera object that the sound listener follows.
    static constexpr const char* VirtualCameraObjectName = "MapVirtualCamera";

    KoStateMapSetup();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // Whether the map's intro has been played: a completed task, a day after
    // the first, or a stored adventure state.
    static bool IsIntroDone(int numCompletedTasks, int currentDay, const std::string& adventureState);
    // Shows each skin's chosen variant; an absent list or an empty selection changes nothing.
    static void SetSkins(const std::vector<CustomizableSkin>* skins);
    static void ResetTask(KoTaskBase& task);
    static void UpdateTask(KoTaskBase& task);

private:
    void UpdateMapState();
    void SetMapCustomSkins();
    VoYieldInstruction* StartMainMap(const std::any& data);

    std::shared_ptr<KoMainHudView> _mapHud;
    std::shared_ptr<KoMapBottomHudView> _bottomHud;
    std::shared_ptr<KoTaskControllerView> _taskController;
    KoTaskManager* _taskManager = nullptr;
    std::shared_ptr<KoMapCameraView> _cameraView;
};
