#pragma once
// Fixture of the puzzle views that run on the loop runtime (see
// LoopFrameTest).

#include "tests/support/LoopFrameSupport.h"

class ViewsFrameTest : public LoopFrameTest {};
