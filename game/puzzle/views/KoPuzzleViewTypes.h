#pragma once
// Registers the puzzle presentation's records and the enums that level
// content stores for it, with their factory table places. KoRegisterGameTypes
// calls it.
void KoRegisterPuzzleViewTypes();
