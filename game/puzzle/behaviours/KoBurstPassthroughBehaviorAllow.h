#pragma once
// A scene component that scene files may still carry on board objects. It
// has no fields and its start and per-frame hooks do nothing: whether a
// projectile passes a square is decided by the piece's hit behaviour.

#include "platform/engine/Component.h"

class KoBurstPassthroughBehaviorAllow : public platform::Component {
protected:
    void Start() override {}
    void Update() override {}
};
