#pragma once
// Registers the level records (levels, their events and event conditions,
// level names) with their factory table places. KoRegisterGameTypes calls it.
void KoRegisterLevelContentTypes();
