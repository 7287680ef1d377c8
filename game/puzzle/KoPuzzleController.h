#pragma once
// The puzzle controller lives with the puzzle's views.
#include "game/puzzle/views/KoPuzzleController.h"
