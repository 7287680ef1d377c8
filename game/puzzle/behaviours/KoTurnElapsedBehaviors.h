#pragma once
// What pieces do when a turn ends: chompers eat, golden frogs hop, frog
// makers spawn, ice, lava and vines spread and their makers produce, gem
// makers move on through their mixes. Most of them act in a stage of the
// game logic's post-move pass: at collection they schedule a record, and the
// stage operation later acts on all records of its stage together.
//
//   // collection (KoGameLogic::CheckPostMoveActions asks every group)
//   logic->SchedulePostMoveAction(Stage::Chomp, boundChomp, &chomper,
//                                 KoMakeRecycledShared<KoTurnElapsedBehaviorChomp::ChompData>(&chomper, &board, at));
//
// One shared instance per class (the gem table's); the stage callables are
// bound to it, so the instance must outlive every game (it does: the table
// lives for the process).

#include <memory>
#include <vector>

#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/logic/KoGameLogic.h"

// A stage record of one kind: Derived names the kind, so a lookahead copy's
// rebound record stays one.
template <class Derived>
struct KoPostMoveDataOf : KoGameLogic::PostMoveData {
    KoPostMoveDataOf(KoGemPiece* piece, KoBoard* board, VoPointInt3d position) noexcept
        : KoGameLogic::PostMoveData(piece, board, position) {}
    KoGameLogic::PostMoveRecord Rebind(KoGemPiece* piece, KoBoard* board) const override {
        return KoMakeRecycledShared<Derived>(piece, board, Position);
    }
};

using KoPostMoveRecords = std::vector<KoGameLogic::PostMoveRecord>;

class KoTurnElapsedBehaviorDoNothing final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorDoNothing() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorDoNothing) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

// Multi-square objects take one hit per move whatever hit them how often:
// their memory of the move's hits is forgotten as the turn ends.
class KoTurnElapsedBehaviorClearHitOnceData final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorClearHitOnceData() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorClearHitOnceData) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
};

// Eats the gem-layer group of its square when its timer reaches 0.
class KoTurnElapsedBehaviorChomp final : public IKoTurnElapsedBehavior {
public:
    struct ChompData final : KoPostMoveDataOf<ChompData> {
        using KoPostMoveDataOf<ChompData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorChomp() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorChomp) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    // The chomp stage; null when no chomper acted or prepared.
    KoMoveResults* Chomp(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

// Golden frogs hop up their column, top frogs first, and leave the board at
// the top.
class KoTurnElapsedBehaviorHopUp final : public IKoTurnElapsedBehavior {
public:
    struct HopUpData final : KoPostMoveDataOf<HopUpData> {
        using KoPostMoveDataOf<HopUpData>::KoPostMoveDataOf;
    };

    static constexpr float TimeBetweenHops = 0.1f;

    KoTurnElapsedBehaviorHopUp() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorHopUp) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    // The hop stage; always a root, possibly empty.
    KoMoveResults* HopUp(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

// Frog makers put a golden frog on a gem of their column when their timer
// runs out, and wait while it lives.
class KoTurnElapsedBehaviorSpawnFrogs final : public IKoTurnElapsedBehavior {
public:
    struct SpawnFrogData final : KoPostMoveDataOf<SpawnFrogData> {
        using KoPostMoveDataOf<SpawnFrogData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorSpawnFrogs() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpawnFrogs) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    // The spawn stage; null when no frog was made.
    KoMoveResults* SpawnFrog(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

// The gem maker's mix timer; production itself happens when space opens
// below the maker.
class KoTurnElapsedBehaviorMakerTiming final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorMakerTiming() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorMakerTiming) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
};

// The spreading and making stages. Each returns its root, possibly empty.
class KoTurnElapsedBehaviorSpreadVines final : public IKoTurnElapsedBehavior {
public:
    struct SpreadVinesData final : KoPostMoveDataOf<SpreadVinesData> {
        using KoPostMoveDataOf<SpreadVinesData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorSpreadVines() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadVines) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    KoMoveResults* SpreadVines(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

class KoTurnElapsedBehaviorLavaMaker final : public IKoTurnElapsedBehavior {
public:
    struct LavaMakerData final : KoPostMoveDataOf<LavaMakerData> {
        using KoPostMoveDataOf<LavaMakerData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorLavaMaker() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorLavaMaker) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    KoMoveResults* LavaMaker(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

class KoTurnElapsedBehaviorSpreadLava final : public IKoTurnElapsedBehavior {
public:
    struct SpreadLavaData final : KoPostMoveDataOf<SpreadLavaData> {
        using KoPostMoveDataOf<SpreadLavaData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorSpreadLava() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadLava) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    KoMoveResults* SpreadLava(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

class KoTurnElapsedBehaviorIceMaker final : public IKoTurnElapsedBehavior {
public:
    struct IceMakerData final : KoPostMoveDataOf<IceMakerData> {
        using KoPostMoveDataOf<IceMakerData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorIceMaker() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorIceMaker) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    KoMoveResults* IceMaker(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

class KoTurnElapsedBehaviorSpreadIce final : public IKoTurnElapsedBehavior {
public:
    struct SpreadIceData final : KoPostMoveDataOf<SpreadIceData> {
        using KoPostMoveDataOf<SpreadIceData>::KoPostMoveDataOf;
    };

    KoTurnElapsedBehaviorSpreadIce() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadIce) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                                 KoGameLogic* logic) const override;
    KoMoveResults* SpreadIce(const KoPostMoveRecords& records, KoGameLogic& logic) const;
};

// How many chances a spreading rate gives in one turn: the whole part of the
// accumulated progress, clamped so that content with huge or non-finite
// speeds cannot overflow the conversion or grow the candidate lists without
// bound (a stage never makes more than 100 draws, so more chances change
// nothing).
namespace KoSpreadRates {
inline constexpr int MaxChancesPerTurn = 100;
int WholeChances(float residual) noexcept;
// The residual minus its whole part; 0 for a non-finite residual.
float Fraction(float residual) noexcept;
}  // namespace KoSpreadRates
