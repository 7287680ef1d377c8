#pragma once
// KoPieceMixName: the name of one of a level's gem mixes (a key of its GemMixTable), as
// makers and the level's reel and board mix lists write it.

#include "engine/config/values/VoString.h"

class KoPieceMixName : public VoString {
public:
    KoPieceMixName() : VoString(VoValidityChecks::Default) {}
};
