/*
 * Boots a program that ends at once: the main class hands over a single state, whose start logs
 * one line and asks the platform's frame driver to quit.
 */
#include "engine/core/app/VoMinimalMain.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/FrameDriver.h"

VoMinimalMainState::VoMinimalMainState() : VoState("VoMinimalMainState") {}

VoYieldInstruction* VoMinimalMainState::DoStart(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    VoDebug::LogProd(StartedMessage);
    platform::FrameDriver::RequestQuit();
    return VoYield::ContinueImmediately().Get();
}

std::shared_ptr<VoState> VoMinimalMain::CreateFirstState() { return std::make_shared<VoMinimalMainState>(); }

// Null makes VoPlayerManager::LoadPlayer throw, so no profile can become current while this is the
// main class.
std::unique_ptr<VoPlayer> VoMinimalMain::CreatePlayerWithId(const std::string& playerId, bool authenticated) {
    return nullptr;
}
