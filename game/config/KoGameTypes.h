#pragma once
// Registers the game's classes, enum value types and factory table places,
// after the engine's (VoRegisterConfigTypes). The host calls it once at
// start-up, before the first creation by type; later calls do nothing.
void KoRegisterGameTypes();
