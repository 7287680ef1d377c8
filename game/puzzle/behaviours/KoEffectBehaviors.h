#pragma once
// The strategies of the damage, burst, match-spread, drop, spawn, spreading
// and turn rules. The gem table already puts them in their slots, with their
// configuration, so kinds and chains are complete; until each rule lands its
// operation gives the slot's neutral answer (the one a group gives when no
// piece fills the slot).

#include <utility>
#include <vector>

#include "game/puzzle/behaviours/IKoBehaviors.h"
#include "game/puzzle/behaviours/KoBurstBehaviors.h"
#include "game/puzzle/behaviours/KoCanSpreadBehaviors.h"
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"
#include "game/puzzle/behaviours/KoTurnElapsedBehaviors.h"

class KoSpawnBehaviorAddRandomTag final : public IKoSpawnedBehavior {
public:
    explicit KoSpawnBehaviorAddRandomTag(std::vector<KoGemPiece::Tag> tags)
        : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorAddRandomTag), _tags(std::move(tags)) {}
    const std::vector<KoGemPiece::Tag>& Tags() const noexcept { return _tags; }
    void OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoMoveResults*,
                   VoRandomGenerator&) const override {}

private:
    std::vector<KoGemPiece::Tag> _tags;
};

class KoSpawnBehaviorPlaceBigObjectPieces final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorPlaceBigObjectPieces(KoDefinitionTableGems::InternalPrototype topLeft,
                                        KoDefinitionTableGems::InternalPrototype remainder)
        : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorPlaceBigObjectPieces),
          _topLeft(topLeft),
          _remainder(remainder) {}
    KoDefinitionTableGems::InternalPrototype TopLeft() const noexcept { return _topLeft; }
    KoDefinitionTableGems::InternalPrototype Remainder() const noexcept { return _remainder; }
    void OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoMoveResults*,
                   VoRandomGenerator&) const override {}

private:
    const KoDefinitionTableGems::InternalPrototype _topLeft;
    const KoDefinitionTableGems::InternalPrototype _remainder;
};

class KoSpawnBehaviorSetFirstColor final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorSetFirstColor() noexcept : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetFirstColor) {}
    void OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoMoveResults*,
                   VoRandomGenerator&) const override {}
};

class KoSpawnBehaviorSetRandomColor final : public IKoSpawnedBehavior {
public:
    KoSpawnBehaviorSetRandomColor() noexcept : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetRandomColor) {}
    void OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoMoveResults*,
                   VoRandomGenerator&) const override {}
};

class KoSpaceBelowBehaviorDrop final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorDrop() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorDrop) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard&, KoGameLogic*, VoPointInt3d, VoPointInt3d,
                                KoSpeedGrid&, float& finalSpeed) const override {
        finalSpeed = 0.0f;
        return nullptr;
    }
};

class KoSpaceBelowBehaviorFixed final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorFixed() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorFixed) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard&, KoGameLogic*, VoPointInt3d, VoPointInt3d,
                                KoSpeedGrid&, float& finalSpeed) const override {
        finalSpeed = 0.0f;
        return nullptr;
    }
};

class KoSpaceBelowBehaviorMaker final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorMaker() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorMaker) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard&, KoGameLogic*, VoPointInt3d, VoPointInt3d,
                                KoSpeedGrid&, float& finalSpeed) const override {
        finalSpeed = 0.0f;
        return nullptr;
    }
};

class KoSpaceBelowBehaviorMissing final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorMissing() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorMissing) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard&, KoGameLogic*, VoPointInt3d, VoPointInt3d,
                                KoSpeedGrid&, float& finalSpeed) const override {
        finalSpeed = 0.0f;
        return nullptr;
    }
};
