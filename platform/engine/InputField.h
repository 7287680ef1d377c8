#pragma once
// The one-line text entry lives with the other UI components.

#include "platform/engine/UI.h"
