#pragma once
// Registers the SDK layer's records and their factory table places, after
// the value model's. Later calls do nothing.
void VoRegisterSdkTypes();
