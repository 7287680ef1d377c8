#pragma once
// A part of the map the story has not opened yet: its meshes are darkened
// and its ground overlays faded in by one number, LockedAmount (1 locked,
// 0 open), which task animations move; the tint follows it in the same frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SpriteRenderer.h"

class IKoTintTarget;

class KoLockedArea : public VoComponent {
public:
    static constexpr const char* ColorProperty = "_Color";

    float LockedAmount = 1.0f;
    std::vector<std::shared_ptr<IKoTintTarget>> LockedMeshes;
    std::vector<std::shared_ptr<IKoTintTarget>> GroundOverlays;
    platform::Color LockedMeshesTintColor{0.15f, 0.15f, 0.15f, 1.0f};
    platform::Color GroundOverlayColor{0.0f, 0.0f, 0.0f, 0.75f};

    void UpdateTintColors();
    void UpdateLockedMeshesTint();
    void UpdateGroundOverlaysTint();

    // The colours last applied.
    platform::Color MeshColor() const noexcept { return _scratchMeshColor; }
    platform::Color GroundColor() const noexcept { return _scratchGroundColor; }

    void OnEnable() override { UpdateTintColors(); }
    void LateUpdate() override {
        if (LockedAmount != _lastLockedAmount) UpdateTintColors();
    }

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}

private:
    float _lastLockedAmount = 0.0f;
    platform::Color _scratchMeshColor;
    platform::Color _scratchGroundColor;
};

// The analytics placement a LogPlacement event logs.
class KoLogPlacement : public platform::EngineObject {
public:
    KoLogPlacement() = default;
    explicit KoLogPlacement(std::string name) : platform::EngineObject(std::move(name)) {}
    std::string _placementName;
    const std::string& PlacementName() const noexcept { return _placementName; }
};
