#pragma once
// An authoring marker: its transform is the box a camera is meant to stay
// within. Only the scene editor draws it; in the game it does nothing.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

class KoCameraBounds : public platform::Component {
public:
    // The editor's solid guide; a white wire frame goes over it.
    static constexpr platform::Color GuideColor{1.0f, 0.0f, 0.9f, 0.4f};
};
