#pragma once
// Scrolls the main texture of its renderer's own material vertically with
// game time: the offset is (0, time x panSpeed / 10), never wrapped.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"

class KOPanUVs : public platform::Component {
public:
    float panSpeed = 0.5f;
    platform::Ref<platform::Renderer> renderThis;

protected:
    void Start() override;
    void Update() override;
};
