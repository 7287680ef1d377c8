#pragma once
// Connects the application object of the engine core to the application
// config of this layer: start-up reads VoAppConfig through the view filled
// in here.

#include "engine/core/app/VoApplication.h"

class VoAppConfig;

class VoApplicationConfigBinding {
public:
    // A downloaded layer that cannot start the game is renamed with this
    // suffix in its folder: kept for a look, read by no later start.
    static constexpr const char* SetAsideSuffix = ".rejected";

    // The view names the layer that set MainClass; when that layer is a
    // downloaded one, its set-aside hook renames the file and reads the
    // instance of VoAppConfig anew.
    static VoApplicationConfigView ReadView(const VoAppConfig& config);
    // Registers the patch-command factory, connects the A/B tests to the
    // config loader and points the application's ReadAppConfig hook at
    // VoAppConfig::Instance, keeping the other hooks.
    static void Install();
};
