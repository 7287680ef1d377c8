#pragma once
// One world for the back-end tests of this binary: application folders, a
// scene, the master loop runner and the request manager, made once.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/server/VoServer.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "tests/support/ProcessTempFolder.h"

inline void EnsureBackendTestWorld() {
    static const bool ready = [] {
        const auto root = testsupport::ProcessTempFolder("quorv-backend-");
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        platform::Application::Configure(settings);
        platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
        VoServer::Instance();
        return true;
    }();
    (void)ready;
}
