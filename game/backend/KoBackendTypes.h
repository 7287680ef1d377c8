#pragma once
// Registers the game backend's classes and enum value types with their
// factory table places. Called from KoRegisterGameTypes; later calls do
// nothing.
void KoRegisterBackendTypes();
