#pragma once
// The first state of the master state machine: releases the engine's
// start-up splash textures and switches into the splash screen, handing it
// AppMainObject so that the splash plays its logo parade. Lives for one step.

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

// A plain object compared only by identity.
struct KoSentinel {
    const char* Name;
};

class KoStateAppMain final : public VoState {
public:
    static constexpr const char* StateName = "Main";
    static constexpr const char* LogoTextureNames[] = {"HLV Logo", "Quorvalen Logo"};

    // The data of the launch path: the splash recognises it by identity.
    static const KoSentinel* const AppMainObject;

    KoStateAppMain() : VoState(StateName) {}

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // True when the data is AppMainObject.
    static bool IsAppMainObject(const std::any& data);
};
