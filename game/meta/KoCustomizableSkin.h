#pragma once
// The skins a player may choose on a map: each names the selection saved in
// the player's record and the scene object of every variant. The map set-up
// shows the chosen variant of each.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scenes/VoComponent.h"

namespace platform {
class SceneObject;
}  // namespace platform

struct SkinVariant {
    std::string variantId;
    std::shared_ptr<platform::SceneObject> variantObject;
};

struct CustomizableSkin {
    std::string skinSelectionId;
    // Absent when the designer added none.
    std::optional<std::vector<SkinVariant>> skinVariants;
};

// A scene object carrying skins of its own, beside the task controller's.
class KoCustomizableSkinObject : public VoComponent {
public:
    std::vector<CustomizableSkin> CustomizableSkins;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
