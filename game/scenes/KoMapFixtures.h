#pragma once
// The map screens' scene content: the top and bottom HUDs, the map camera
// with its view, and the task controller with the adventure's days. Each
// view's root starts inactive and wakes when its state shows it. The camera
// looks down on the map's ground, which is its scroll button's collider,
// from inside a limit volume on the physics layer "CameraLimit".
//
//     KoMapFixtures::Build(scene, replaced);   // from the map screen's fixture
//
// A root whose name the predicate accepts is left out: a root of that name
// added to the fixture takes its place.

#include <functional>
#include <string>

namespace platform {
class Scene;
}

class KoMapFixtures {
public:
    static constexpr const char* MainHudRootName = "MainHud";
    static constexpr const char* BottomHudRootName = "BottomHud";
    static constexpr const char* CameraRootName = "MapCamera";
    static constexpr const char* CameraViewRootName = "MapCameraView";
    static constexpr const char* TasksRootName = "Tasks";
    static constexpr const char* CameraScrollButtonName = "CameraScrollButton";
    // The root of the camera's limit volume, and the physics layer it is on.
    static constexpr const char* CameraLimitsRootName = "CameraLimits";
    static constexpr int CameraLimitLayerIndex = 9;
    static constexpr const char* StartPuzzleButtonName = "StartPuzzleButton";
    static constexpr const char* TodoButtonName = "TodoButton";
    // The adventure of the first map.
    static constexpr const char* AdventureId = "Adventure1";
    // The conversation of the first day's first task ("gate").
    static constexpr const char* GateConversationName = "Day1_GateChat";

    KoMapFixtures() = delete;

    using Replaced = std::function<bool(const std::string& rootName)>;
    static void Build(platform::Scene& scene, const Replaced& replaced);
};
