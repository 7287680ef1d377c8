/*
 * Forwards to VoLockedSingleton, the friend that can reach the private constructor.
 */
#include "engine/core/VoNetwork.h"

#include "engine/core/VoLockedSingleton.h"

VoNetwork& VoNetwork::Instance() {
    return VoLockedSingleton<VoNetwork>::Instance();
}
