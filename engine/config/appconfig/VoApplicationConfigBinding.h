#pragma once
// Connects the application object of the engine core to the application
// config of this layer: start-up reads VoAppConfig through the view filled
// in here.

#include "engine/core/app/VoApplication.h"

class VoAppConfig;

class VoApplicationConfigBinding {
public:
    static VoApplicationConfigView ReadView(const VoAppConfig& config);
    // Registers the patch-command factory, connects the A/B tests to the
    // config loader and points the application's ReadAppConfig hook at
    // VoAppConfig::Instance, keeping the other hooks.
    static void Install();
};
