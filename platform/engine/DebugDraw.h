#pragma once
// Debug-line drawing of the headless engine: lines are recorded for tests.

#include <vector>

#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Vector3.h"

namespace platform {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float duration = 0.0f;
    bool depthTest = true;
};

class DebugDraw {
public:
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static std::vector<DebugLine> Lines();
    static void Clear();
};

}  // namespace platform
