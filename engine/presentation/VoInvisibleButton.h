#pragma once
// An invisible UI hit area: a graphic that takes pointer events and draws
// nothing. Plays its pressed sound on pointer down.

#include "engine/presentation/VoPointerButton.h"
#include "platform/engine/UI.h"

class VoInvisibleButton : public VoPointerButton<platform::Graphic, true> {};
