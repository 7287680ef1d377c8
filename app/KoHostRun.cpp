#include "app/KoHostRun.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "engine/core/states/VoStateMachine.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/scenes/KoSceneFixtures.h"
#include "game/scenes/KoScriptedPlayer.h"

namespace {

const char* ModeName(VoStartStateMode mode) {
    switch (mode) {
        case VoStartStateMode::Replace: return "start";
        case VoStartStateMode::Push: return "push";
        case VoStartStateMode::Pop: return "pop";
    }
    return "switch";
}

}  // namespace

KoHostRun::KoHostRun(VoStateMachine& machine, std::ostream& out)
    : _machine(&machine), _out(&out), _started(std::chrono::steady_clock::now()) {
    _machine->SetSwitchObserver([this](VoStartStateMode mode, const std::string& previous, const std::string& next) {
        *_out << "quorv: frame " << _frames << ": " << ModeName(mode) << " " << next << " (from " << previous << ")"
              << std::endl;
    });
    // The player taps Play on the title.
    _player = std::make_unique<KoScriptedPlayer>(
        machine, std::vector<KoScriptedStep>{{KoStateSplashScreen::StateName, KoSceneFixtures::PlayButtonName,
                                              KoButtonAction::Click, TitleTapDelayFrames}});
}

KoHostRun::~KoHostRun() { _machine->SetSwitchObserver(nullptr); }

std::string KoHostRun::ActiveStateName() const {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    return active != nullptr ? active->GetName() : std::string("(none)");
}

void KoHostRun::PrintSummary(bool quitByGame) const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f", seconds);
    *_out << "quorv: state " << ActiveStateName() << " after " << _frames << " frames ("
          << (quitByGame ? "the game quit" : "frame limit") << "), " << wall << " s wall time" << std::endl;
}
