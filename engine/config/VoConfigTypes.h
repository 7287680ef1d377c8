#pragma once
// Registers the value model's classes, enum value types and factory table
// places; calls VoRegisterCoreTypes first. Called once at start-up by the
// layer above (the game's registration function) and by test binaries;
// later calls do nothing.
void VoRegisterConfigTypes();
