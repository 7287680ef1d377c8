#pragma once
// More UI pieces of the headless engine: a grid layout's cell size and a
// vertical scroll view. Nothing lays out or scrolls on its own; the heights
// and positions are what the scene (or a test) sets, and the scroll position
// is what code last set.

#include <algorithm>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UI.h"
#include "platform/engine/Vector2.h"

#include "platform/engine/ScrollRect.h"

namespace platform {

class GridLayoutGroup : public Component {
public:
    Vector2 GetCellSize() const noexcept { return _cellSize; }
    void SetCellSize(Vector2 size) noexcept { _cellSize = size; }

private:
    Vector2 _cellSize{100.0f, 100.0f};
};

}  // namespace platform
