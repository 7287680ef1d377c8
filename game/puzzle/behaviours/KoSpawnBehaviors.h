#pragma once
// What a piece does once, just after a refill, a pattern, a powerup or a
// spreading hazard put it on the board: a vault takes its colour, lava a
// random skin, and a multi-square object (totem, debris, mine cart) unfolds
// into one group per square. Shared by every board of every thread, so the
// objects hold only their constructor values.
//
//   results->AddResultingAction(created);              // the piece's created result
//   group.OnSpawned(piece, board, position, results, random);
//
// The unfolding consumes the spawned piece's created result: it leaves
// `results` and is disposed, replaced by one created result per square, so
// the caller must not use its pointer to it afterwards.

#include <vector>

#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"

// Lava: one of the skins, drawn.
class KoSpawnBehaviorAddRandomTag final : public IKoSpawnedBehavior {
public:
    explicit KoSpawnBehaviorAddRandomTag(std::vector<KoGemPiece::Tag> possibleTags);
    const std::vector<KoGemPiece::Tag>& Tags() const noexcept { return _possibleTags; }
    void OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& spawnedPiece,
                   KoMoveResults* ownerResults, VoRandomGenerator& random) const override;

private:
    const std::vector<KoGemPiece::Tag> _possibleTags;
};

// The totems, debris and mine carts: the spawned piece stands for the whole
// object and is replaced on every square by an internal part, the top-left
// kind on the origin and the remainder kind elsewhere.
class KoSpawnBehaviorPlaceBigObjectPieces final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorPlaceBigObjectPieces(KoDefinitionTableGems::InternalPrototype topLeftType,
                                        KoDefinitionTableGems::InternalPrototype notTopLeftType) noexcept
        : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorPlaceBigObjectPieces),
          _topLeftType(topLeftType),
          _notTopLeftType(notTopLeftType) {}
    KoDefinitionTableGems::InternalPrototype TopLeft() const noexcept { return _topLeftType; }
    KoDefinitionTableGems::InternalPrototype Remainder() const noexcept { return _notTopLeftType; }
    void OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& spawnedPiece,
                   KoMoveResults* ownerResults, VoRandomGenerator& random) const override;

private:
    const KoDefinitionTableGems::InternalPrototype _topLeftType;
    const KoDefinitionTableGems::InternalPrototype _notTopLeftType;
};

// The ordered and semi-random vaults start with their first possible colour.
class KoSpawnBehaviorSetFirstColor final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorSetFirstColor() noexcept : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetFirstColor) {}
    void OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& spawnedPiece,
                   KoMoveResults* ownerResults, VoRandomGenerator& random) const override;
};

// The random vault starts with one of its possible colours, drawn.
class KoSpawnBehaviorSetRandomColor final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorSetRandomColor() noexcept : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetRandomColor) {}
    void OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& spawnedPiece,
                   KoMoveResults* ownerResults, VoRandomGenerator& random) const override;
};
