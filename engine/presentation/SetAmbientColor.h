#pragma once
// Pushes three ambient light colours into the scene's render settings when
// they change. The last pushed colours start white, so a colour left white
// is never pushed and the scene keeps its own for that kind.

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

class SetAmbientColor : public platform::Component {
public:
    platform::Color ambientSkyColor = platform::Color::White();
    platform::Color ambientEquatorColor = platform::Color::White();
    platform::Color ambientGroundColor = platform::Color::White();

    platform::Color lastSkyColor = platform::Color::White();
    platform::Color lastEquatorColor = platform::Color::White();
    platform::Color lastGroundColor = platform::Color::White();

protected:
    void Update() override;
};
