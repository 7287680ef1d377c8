#pragma once
// A marker on UI objects; nothing reads it.

#include "engine/core/scenes/VoComponent.h"

class VoIgnoreTextFields : public VoComponent {
protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
