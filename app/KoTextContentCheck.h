#pragma once
// The start-up check of the shipped texts, beside the game config's own
// check: the languages file and the text table of every language it lists,
// each loaded and decoded as the game will load it.

#include "game/config/KoGameConfigContentCheck.h"

// Adds the files checked and their problems to the result. Never throws.
void KoCheckShippedTexts(KoContentCheckResult& result);
