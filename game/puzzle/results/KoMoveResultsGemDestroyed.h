#pragma once
// A piece left the board.

#include <optional>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemPieceDestroyed
    : public KoMoveResultsKind<KoMoveResultsGemPieceDestroyed, KoMoveResults::Kind::GemPieceDestroyed> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", Covered = 0, FullyMatched = 1, SpunAway = 2, ApplyPattern = 3,
                   CombiningBursts = 4, DestroyedBySpawn = 5, HopAway = 6, ShotOntoLock = 7, Chomped = 8,
                   ConsumedByLava = 9);
    using ProjectileType = KoBoard::BurstDirection::ProjectileType;

    Reason Initiator = Reason::Covered;
    VoPointInt3d FinalPosition;
    // The destroyed piece was a powerup that fires.
    bool MakesBurst = false;
    // The group whose arrival covered it (reason Covered).
    KoGemGroup* CoveringGem = nullptr;
    // The projectiles the powerup launched, set by the firing; the ids and
    // offsets are read only when the directions are set.
    std::optional<std::vector<ProjectileType>> BurstDirections;
    std::optional<std::vector<int>> BurstIDs;
    std::optional<std::vector<VoPointInt3d>> BurstOriginOffsets;

    // An empty list with the room that a disposed result gave back, for the
    // firing to fill and set as one of the lists above.
    template <class T>
    static std::vector<T> SpareList() {
        std::vector<T> list;
        Spares<T>::Take(list);
        list.clear();
        return list;
    }

    static KoMoveResultsGemPieceDestroyed* GetFromPool(float deltaTime, Reason initiator, VoPointInt3d finalPosition,
                                                       KoGemPiece* destroyedGemPiece, KoGemGroup* destroyedGemGroup,
                                                       KoGemGroup* coveringGem) {
        VoAssert::AssertIsNotNull(destroyedGemPiece);
        VoAssert::AssertIsNotNull(destroyedGemGroup);
        if (initiator == Reason::Covered) VoAssert::AssertIsNotNull(coveringGem);
        KoMoveResultsGemPieceDestroyed* result = Take(deltaTime);
        result->Initiator = initiator;
        result->FinalPosition = finalPosition;
        result->_destroyedGemPiece = destroyedGemPiece;
        result->_destroyedGemGroup = destroyedGemGroup;
        result->CoveringGem = coveringGem;
        result->MakesBurst = false;
        return result;
    }

    KoGemGroup* DestroyedGemGroup() const {
        VoAssert::AssertIsNotNull(_destroyedGemGroup);
        return _destroyedGemGroup;
    }
    KoGemPiece* DestroyedGemPiece() const {
        VoAssert::AssertIsNotNull(_destroyedGemPiece);
        return _destroyedGemPiece;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceDestroyed: " + KoResultText::NameOf(_destroyedGemPiece) +
               ". Reason: " + VoEnumToText(Initiator) + ", Final Position: " + FinalPosition.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceDestroyed>;
    friend KoMoveResults;
    KoMoveResultsGemPieceDestroyed() = default;

    void DropReferences() override {
        CoveringGem = nullptr;
        _destroyedGemGroup = nullptr;
        _destroyedGemPiece = nullptr;
        MakesBurst = false;
        GiveBack(BurstDirections);
        GiveBack(BurstIDs);
        GiveBack(BurstOriginOffsets);
    }

    // Enough for the powerups of one cascade and its lookahead copies.
    template <class T>
    using Spares = KoThreadSpares<std::vector<T>, 64>;
    template <class T>
    static void GiveBack(std::optional<std::vector<T>>& list) {
        if (list && list->capacity() > 0) {
            list->clear();
            Spares<T>::Give(std::move(*list));
        }
        list.reset();
    }

    KoGemGroup* _destroyedGemGroup = nullptr;
    KoGemPiece* _destroyedGemPiece = nullptr;
};
