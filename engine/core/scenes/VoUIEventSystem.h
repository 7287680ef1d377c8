#pragma once
// The engine's UI event dispatcher, as far as the engine layer uses it: one
// per running game; a scene made for standalone editing may carry its own.

#include "platform/engine/Component.h"

class VoUIEventSystem : public platform::Component {};
