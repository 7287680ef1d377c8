#pragma once
// Fixture of the presentation components that run on the loop runtime (see
// LoopFrameTest).

#include "tests/support/LoopFrameSupport.h"

class PresentationFrameTest : public LoopFrameTest {};
