#pragma once
// Fades every sprite below it together. Other components read and write Alpha
// directly; only that field lives here so far.

#include "engine/core/scenes/VoComponent.h"

class VoMasterSpriteFader : public VoComponent {
public:
    float Alpha = 1.0f;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
