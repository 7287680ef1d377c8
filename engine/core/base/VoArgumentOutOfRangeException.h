#pragma once
// Kept for the includes that name it: the class lives with the engine's other exceptions.

#include "engine/core/base/VoExceptions.h"
