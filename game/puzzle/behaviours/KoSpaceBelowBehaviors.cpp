#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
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

// A maker's mixes as the level has them now.
class MakerMixes {
public:
    MakerMixes(const KoLevelDefinition& level, const KoGemPiece& maker) noexcept
        : _level(level),
          _names(maker.GemMixNames != nullptr ? maker.GemMixNames.get() : &NoNames()),
          _delays(maker.GemMixDelays.get()) {}

    int Count() const noexcept { return static_cast<int>(_names->size()); }
    const std::string& Name(int index) const { return (*_names)[static_cast<std::size_t>(index)]; }
    bool HasDelays() const noexcept { return _delays != nullptr && !_delays->empty(); }
    // Missing entries count as 0.
    int Delay(int index) const noexcept {
        if (_delays == nullptr || index < 0 || static_cast<std::size_t>(index) >= _delays->size()) return 0;
        return (*_delays)[static_cast<std::size_t>(index)];
    }
    bool IsActive(int index) const {
        const KoGemMix* mix = _level.GetNamedMix(Name(index));
        return mix != nullptr && mix->Active;
    }
    // Names the level lacks are content errors: logged here, once per
    // request, and treated as inactive from then on.
    bool AnyActive(VoPointInt3d maker) const {
        bool any = false;
        for (int index = 0; index < Count(); ++index) {
            if (_level.GetNamedMix(Name(index)) == nullptr)
                VoDebug::LogError("The maker at {0} names gem mix \"{1}\", which the level does not have.",
                                  maker.ToString(), Name(index));
            else if (IsActive(index))
                any = true;
        }
        return any;
    }

private:
    static const std::vector<std::string>& NoNames() {
        static const std::vector<std::string> none;
        return none;
    }

    const KoLevelDefinition& _level;
    const std::vector<std::string>* _names;
    const std::vector<int>* _delays;
};

// A delay of 1 or more keeps the mix while the maker-timing count, set one
// above the delay, runs down. Content sets the delay, so it saturates.
void HoldFor(KoGemPiece& maker, int delay) noexcept {
    if (delay >= 1) maker.TimeUntilAction = delay == INT_MAX ? INT_MAX : delay + 1;
}

// A list of the one mix name, shared: the lists are read-only, so every
// order of one name takes the thread's same list.
KoGemPiece::MixNames OneMixName(const std::string& name) {
    constexpr std::size_t Kept = 64;
    thread_local std::vector<KoGemPiece::MixNames> lists;
    for (const KoGemPiece::MixNames& list : lists) {
        if ((*list)[0] == name) return list;
    }
    auto list = std::make_shared<const std::vector<std::string>>(1, name);
    if (lists.size() < Kept) lists.push_back(list);
    return list;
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
    // The position's text is made only for a failure: this runs for every square a drop visits.
    if (entry == nullptr) {
        VoAssert::AssertIsNotNull(entry, "The drop's speed table has no entry for {0}.", sourcePosition.ToString());
        return nullptr;
    }
    const float u = *entry;
    const int rows = targetPosition.Y - sourcePosition.Y;
    const int columns = targetPosition.X - sourcePosition.X;
    const float distance = std::sqrt(static_cast<float>(rows * rows + columns * columns));
    finalSpeed = ArrivalSpeed(u, distance);

    Moved* moved = Moved::GetFromPool(0.0f, Moved::Reason::PieceDrop, sourcePosition, targetPosition, &ownerGroup,
                                      (u + finalSpeed) / 2.0f);
    targetBoard.MoveGemAt(&ownerGroup, sourcePosition, targetPosition);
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

KoMoveResults* KoSpaceBelowBehaviorMaker::OnSpaceBelow(KoGemGroup&, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                                       KoGameLogic* logic, VoPointInt3d sourcePosition,
                                                       VoPointInt3d targetPosition, KoSpeedGrid&,
                                                       float& finalSpeed) const {
    finalSpeed = 0.0f;
    // The position's text is made only for a failure: this runs for every square a drop visits.
    if (logic == nullptr) {
        VoAssert::AssertIsNotNull(logic, "The maker at {0} was asked without a game.", sourcePosition.ToString());
        return nullptr;
    }
    const MakerMixes mixes(logic->LevelDefinition(), controllingPiece);
    if (!mixes.AnyActive(sourcePosition)) return nullptr;
    if (!mixes.HasDelays()) {
        targetBoard.OrderGem(targetPosition, sourcePosition, controllingPiece.GemMixNames);
        return nullptr;
    }

    int& index = controllingPiece.GemMixIndex;
    if (index < 0 || index >= mixes.Count()) {
        VoDebug::LogError("The maker at {0} had mix index {1} of {2} mixes; it starts again from its first.",
                          sourcePosition.ToString(), index, mixes.Count());
        index = 0;
    }
    // Ends within one round: at least one mix is active.
    while (!mixes.IsActive(index)) {
        index = index + 1 == mixes.Count() ? 0 : index + 1;
        HoldFor(controllingPiece, mixes.Delay(index));
    }
    KoGemPiece::MixNames current = OneMixName(mixes.Name(index));
    // A negative delay orders once from the mix, then the maker starts over.
    if (mixes.Delay(index) < 0) {
        index = 0;
        HoldFor(controllingPiece, mixes.Delay(0));
    }
    targetBoard.OrderGem(targetPosition, sourcePosition, std::move(current));
    return nullptr;
}
