/*
 * Forwards each key query unchanged to the shared VoInput instance.
 */
#include "game/dialogs/KoDialogKeys.h"

#include "engine/presentation/VoInput.h"

bool KoDialogKeys::GetKeyDown(int keyCode, bool consume) { return VoInput::Instance().GetKeyDown(keyCode, consume); }
