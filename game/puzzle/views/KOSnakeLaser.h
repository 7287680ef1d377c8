#pragma once
// A two-point line that grows from an origin towards a destination and
// follows both ends while it grows. It reaches full length after
// 20 x lineDrawSpeed frames and stops updating once its growth counter
// passes 100 x the start distance; ends that coincide at start never update.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"

class KOSnakeLaser : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> lineRenderer;
    float counter = 0.0f;
    float dist = 0.0f;
    platform::Ref<platform::SceneObject> origin;
    platform::Ref<platform::SceneObject> destination;
    float lineDrawSpeed = 6.0f;
    float scale = 1.0f;

protected:
    void Start() override;
    void Update() override;
};
