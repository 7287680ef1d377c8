#pragma once
// Registers the rules model's enums as config values (the name and number
// forms) with their factory table places. KoRegisterGameTypes calls it.
void KoRegisterPuzzleTypes();
