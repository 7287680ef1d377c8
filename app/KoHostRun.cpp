/*
 * Ties one run together: it owns the scripted player, logs the state machine's switches and prints
 * the closing summary. The machine's switch observer feeds the player, whose counters the summary
 * reads back.
 */
#include "app/KoHostRun.h"

#include <cstdio>
#include <ostream>

#include "engine/core/states/VoStateMachine.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"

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

KoHostRun::KoHostRun(VoStateMachine& machine, KoAutoPlayOptions options, std::ostream& out)
    : _machine(&machine),
      _out(&out),
      _player(std::make_unique<KoAutoPlayer>(machine, options, out)),
      _started(std::chrono::steady_clock::now()) {
    // The order matters: the switch is logged first, then the player updates its level counts, so
    // _listener already sees the new ones.
    _machine->SetSwitchObserver([this](VoStartStateMode mode, const std::string& previous, const std::string& next) {
        *_out << "quorv: frame " << _frames << ": " << ModeName(mode) << " " << next << " (from " << previous << ")"
              << std::endl;
        _player->OnSwitch(next);
        if (_listener) _listener(next);
    });
}

// The observer captures this and uses _player, so it is cleared before the members are destroyed.
KoHostRun::~KoHostRun() { _machine->SetSwitchObserver(nullptr); }

std::string KoHostRun::ActiveStateName() const {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    return active != nullptr ? active->GetName() : std::string("(none)");
}

void KoHostRun::PrintSummary(const std::string& why) const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
    char wall[32];
    // Formatted apart from the stream, whose own precision settings stay untouched.
    std::snprintf(wall, sizeof wall, "%.2f", seconds);
    // Null while no record is loaded; gold and stars then print as 0.
    const KoPlayerData* player = KoPlayerManager::Data();
    *_out << "quorv: state " << ActiveStateName() << " after " << _frames << " frames (" << why << "), "
          << _player->LevelsWon() << " levels won, " << _player->Moves() << " moves, "
          << (player != nullptr ? player->GetGold() : 0) << " gold, "
          << (player != nullptr ? player->Stars->Value() : 0) << " stars, " << wall << " s wall time" << std::endl;
}
