#include "game/puzzle/logic/KoGameLogic.h"

#include <algorithm>
#include <cctype>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/core/base/VoStringExtensions.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"

KoGameLogic::KoGameLogic()
    : _arena(std::make_unique<KoGemArena>()),
      _levelDefinition(std::make_shared<KoLevelDefinition>()),
      _goalData(std::make_shared<VoJsonDictionary>()),
      _goalProgressData(std::make_shared<VoJsonDictionary>()) {
    _board = _arena->NewBoard(BoardColumns, BoardRows);
    _reels = _arena->NewBoard(BoardColumns, 1);
}

KoGameLogic::~KoGameLogic() = default;

namespace {

// The analytics name of the condition's gem: the identifier of its topmost
// piece, or empty.
std::string GemIdentifier(const KoEventCondition& condition) {
    const KoGemGroup* gem = condition.GetGemForCondition();
    const KoGemPiece* piece = gem != nullptr ? gem->GetTopmostPiece() : nullptr;
    return piece != nullptr ? piece->DebugIdentifier : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void KoGameLogic::UpdateGoalProgressData(const KoGameEvent& goalEvent) {
    if (_disableAnalytics) return;
    const std::string key = "goal" + std::to_string(_goalProgressData->Count());
    VoJsonDictionary* latest = _goalProgressData->GetDictionary(key, nullptr);
    if (latest == nullptr) return;
    for (const auto& condition : goalEvent.GetConditionEnumerator()) {
        const std::string identifier = GemIdentifier(*condition);
        if (identifier.empty()) continue;
        latest->SetString(Lower(identifier),
                          VoStringExtensions::FormatSafe("{0:N0}", static_cast<double>(condition->GetProgress())));
    }
}

std::shared_ptr<VoJsonDictionary> KoGameLogic::GetLevelAnalyticsData() const {
    return std::make_shared<VoJsonDictionary>();
}

KoGameLogic::MoveType KoGameLogic::GetMoveType(VoPointInt2d square) {
    if (!_board->IsPointOnBoard(square)) return MoveType::Illegal;
    if (_board->IsTappable(square)) return MoveType::TriggerTappable;
    return MoveType::Illegal;
}

bool KoGameLogic::CanSpin() {
    for (int x = 0; x < BoardColumns; ++x) {
        for (int y = 0; y < BoardRows; ++y) {
            if (GetMoveType(VoPointInt2d(x, y)) == MoveType::ShootGem) return false;
        }
    }
    return true;
}
