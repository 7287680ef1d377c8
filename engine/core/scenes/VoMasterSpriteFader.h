#pragma once
// Gives every sprite below it one master Alpha that scales the sprite's own
// alpha. The alphas are touched only when Alpha has changed since the last
// LateUpdate, and only while the loop "Update alpha faders" runs; the list of
// sprites is rescanned only when asked. Pooled objects restore Alpha to the
// value cached when the instance was made.

#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Ref.h"

namespace platform {
class SpriteRenderer;
}

class VoMasterSpriteFader : public VoComponent {
public:
    float Alpha = 1.0f;

    // Tracks exactly the sprite renderers of the object and its children,
    // inactive ones included; a newly tracked one keeps its current alpha as its own.
    void ScanForSpriteChanges();
    // Starts the loop (first step in the next LateUpdate) unless it runs.
    void StartMainLoop();
    // Applies a pending change of Alpha once, then ends the loop.
    void StopMainLoop();
    // Every tracked sprite's alpha becomes its own alpha x Alpha.
    void UpdateAlphas();

    bool IsMainLoopRunning() const noexcept { return CheckForDirtyLoop != nullptr; }
    size_t TrackedCount() const noexcept { return _spritesList.size(); }

protected:
    void DoValidate() override {}
    void DoAwake() override { ScanForSpriteChanges(); }
    void DoStart() override {}
    void OnDestroy() override { CheckForDirtyLoop.reset(); }

private:
    void ApplyIfChanged();

    float _alphaSave = 1.0f;
    std::vector<platform::Ref<platform::SpriteRenderer>> _spritesList;
    std::vector<float> _initialAlphas;
    VoLoopHandlePtr CheckForDirtyLoop;
};
