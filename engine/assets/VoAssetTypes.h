#pragma once
// Registers the asset layer's classes after the value model's
// (VoRegisterConfigTypes). Called once at start-up by the layer above and by
// test binaries; later calls do nothing.
void VoRegisterAssetTypes();
