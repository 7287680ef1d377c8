#pragma once
// A level key standing in for another in the game config's remapping table:
// the level file played in place of the key it is stored under.

#include "engine/config/values/VoString.h"

class KoLevelName : public VoString {
public:
    KoLevelName() : VoString(VoValidityChecks::Default) {}
};
