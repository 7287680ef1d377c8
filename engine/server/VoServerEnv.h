#pragma once
// The server environments a build can talk to, from a developer's machine to
// production. Settings are registered under the member name ("PROD").

#include <cstdint>

#include "engine/core/reflection/VoEnumDescription.h"

enum class VoServerEnv : int32_t { NONE = 0, LOCAL = 1, TEST = 2, DEV = 3, QA = 4, STAGE = 5, PROD = 6 };
VO_DESCRIBE_ENUM(VoServerEnv, "Quorvalen.Engine.Server", NONE, LOCAL, TEST, DEV, QA, STAGE, PROD);
