#pragma once
// The guide sprite of the reel view: while a potential shot is shown it
// stretches from the reel gem of the chosen column to the square it would
// land in. Its animator controller plays it in and out on "DoShow".
//
//     guide->SetPosition(reelGem, squarePosition);
//     guide->Show();
//
// Main thread only.

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

namespace platform {
class Animator;
class SceneObject;
class SpriteRenderer;
}  // namespace platform

class KoGemPlacementGuide : public VoComponent {
public:
    static constexpr const char* UpdateLoopName = "Update Position And Size";
    static constexpr const char* ShowParameter = "DoShow";

    // Required.
    platform::Ref<platform::Animator> Animator;
    platform::Ref<platform::SpriteRenderer> Renderer;

    void Show();
    void Hide();
    // The moving end (followed every frame) and the fixed end, in world space.
    void SetPosition(platform::SceneObject* source, platform::Vector3 target);

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    void UpdatePositionAndSize();

    platform::Ref<platform::SceneObject> _source;
    platform::Vector3 _target;
};
