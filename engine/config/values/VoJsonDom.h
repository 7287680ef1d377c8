#pragma once

// The JSON node types themselves, for the value model's code. Include this
// only in .cpp files and narrow headers: it pulls in all of Boost.JSON.

#include <boost/json.hpp>

#include "engine/config/values/VoJson.h"
