#pragma once
// Registers the presentation layer's classes after the value model's
// (VoRegisterConfigTypes). Called once at start-up by the layer above and by
// test binaries; later calls do nothing.
void VoRegisterPresentationTypes();
