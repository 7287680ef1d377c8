#pragma once
// References to refresh-rate files, as the game config holds its splash,
// map, puzzle and default frame-rate settings. The states that own a
// setting apply it as they start, and only when the reference is defined.

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoRefreshRate.h"

using VoRefreshRateAsset = VoClientConfigFileAsset<VoRefreshRate>;

// Applies the referenced file when the reference is defined; answers whether
// a file was applied. An undefined or empty reference changes nothing and
// reports nothing; a file that cannot be loaded changes nothing and logs an
// error (the reference keeps the reason for validation).
bool VoApplyRefreshRate(VoRefreshRateAsset& reference);
