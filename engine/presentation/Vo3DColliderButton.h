#pragma once
// A button on an object with a 3-D collider. No sounds.

#include "engine/presentation/VoPointerButton.h"

class Vo3DColliderButton : public VoPointerButton<platform::Component, false> {};
