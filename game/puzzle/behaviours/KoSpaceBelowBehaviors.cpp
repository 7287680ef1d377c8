#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"

#include <cmath>
#include <cstddef>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"

namespace {

using Moved = KoMoveResultsGemGroupMoved;

// The table's entry for the square, or null when the table has none.
const float* SpeedAt(const KoSpeedGrid& speeds, VoPointInt3d square) {
    if (square.X < 0 || square.Y < 0) return nullptr;
    const auto column = static_cast<std::size_t>(square.X);
    const auto row = static_cast<std::size_t>(square.Y);
    if (column >= speeds.size() || row >= speeds[column].size()) return nullptr;
    return &speeds[column][row];
}

}  // namespace

float KoSpaceBelowBehaviorDrop::ArrivalSpeed(float initialSpeed, float distance) noexcept {
    const float u = initialSpeed;
    const float fallTime = (std::sqrt(u * u + 2.0f * Gravity * distance) - u) / Gravity;
    return u + fallTime * Gravity;
}

KoMoveResults* KoSpaceBelowBehaviorDrop::OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece&, KoBoard& targetBoard,
                                                      KoGameLogic*, VoPointInt3d sourcePosition,
                                                      VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds,
                                                      float& finalSpeed) const {
    finalSpeed = 0.0f;
    if (initialSpeeds.empty()) return nullptr;
    const float* entry = SpeedAt(initialSpeeds, sourcePosition);
    if (!VoAssert::AssertIsNotNull(entry, "The drop's speed table has no entry for {0}.", sourcePosition.ToString()))
        return nullptr;
    const float u = *entry;
    const int rows = targetPosition.Y - sourcePosition.Y;
    const int columns = targetPosition.X - sourcePosition.X;
    const float distance = std::sqrt(static_cast<float>(rows * rows + columns * columns));
    finalSpeed = ArrivalSpeed(u, distance);

    Moved* moved = Moved::GetFromPool(0.0f, Moved::Reason::PieceDrop, sourcePosition, targetPosition, &ownerGroup,
                                      (u + finalSpeed) / 2.0f);
    targetBoard.RemoveGemAt(sourcePosition);
    targetBoard.InsertGemAt(&ownerGroup, targetPosition);
    return moved;
}

KoMoveResults* KoSpaceBelowBehaviorMissing::OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard& targetBoard,
                                                         KoGameLogic* logic, VoPointInt3d sourcePosition,
                                                         VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds,
                                                         float& finalSpeed) const {
    finalSpeed = 0.0f;
    VoPointInt3d above(-1, -1, -1);
    KoGemGroup* asked = nullptr;
    if (sourcePosition.Y > 0) {
        above = VoPointInt3d(sourcePosition.X, sourcePosition.Y - 1, sourcePosition.Z);
        asked = targetBoard.GetGemAt(above);
    } else {
        asked = targetBoard.OffBoardGemGenerator();
    }
    if (asked == nullptr) return nullptr;
    return asked->OnSpaceBelow(targetBoard, logic, above, targetPosition, initialSpeeds, finalSpeed);
}
