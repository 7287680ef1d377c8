#pragma once
// A button on an object with a 2-D collider (a board cell, a piece). No sounds.

#include "engine/presentation/VoPointerButton.h"

class Vo2DColliderButton : public VoPointerButton<platform::Component, false> {};
