#pragma once
// The strategies of the damage, burst, match-spread, drop, spawn, spreading
// and turn rules. The gem table already puts them in their slots, with their
// configuration, so kinds and chains are complete; until each rule lands its
// operation gives the slot's neutral answer (the one a group gives when no
// piece fills the slot).

#include <utility>
#include <vector>

#include "game/puzzle/behaviours/IKoBehaviors.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
// Powerup bursts and the match-spread family live in their own files.
#include "game/puzzle/behaviours/KoBurstBehaviors.h"
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"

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

class KoHitByBurstBehaviorDamageIfUnique final : public IKoHitByBurstBehavior {
public:
    explicit KoHitByBurstBehaviorDamageIfUnique(bool stopSpreading)
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorDamageIfUnique), _stopSpreading(stopSpreading) {}
    bool StopSpreading() const noexcept { return _stopSpreading; }
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }

private:
    const bool _stopSpreading;
};

class KoHitByBurstBehaviorDeferredExplode final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorDeferredExplode() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorDeferredExplode) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorImmuneAndBlock final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorImmuneAndBlock() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorImmuneAndBlock) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorImmuneAndPass final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorImmuneAndPass() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorImmuneAndPass) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorMatchAndBlock final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndBlock() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndBlock) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorMatchAndParent final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndParent() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndParent) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorMatchAndPass final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndPass() noexcept : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndPass) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorMatchAndPassMulti final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndPassMulti() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndPassMulti) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorOnlySuperwild final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorOnlySuperwild() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorOnlySuperwild) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorReferToMaster final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorReferToMaster() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorReferToMaster) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorSpreadSuperwilds final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorSpreadSuperwilds() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorSpreadSuperwilds) {}
    KoMoveResults* OnHitByBurst(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                const KoGameLogic::BurstPoint&, int, bool& stopSpreading,
                                VoRandomGenerator&) const override {
        stopSpreading = false;
        return nullptr;
    }
};

class KoSuperwildSpreadBehaviorDamage final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorDamage() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorDamage) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece*, KoGemPiece&,
                                     VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoSuperwildSpreadBehaviorDamageOnce final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorDamageOnce() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorDamageOnce) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece*, KoGemPiece&,
                                     VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoSuperwildSpreadBehaviorImmune final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorImmune() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorImmune) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece*, KoGemPiece&,
                                     VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoSuperwildSpreadBehaviorReferToMaster final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorReferToMaster() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorReferToMaster) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece*, KoGemPiece&,
                                     VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorFullyMatch final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorFullyMatch() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorFullyMatch) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorInfiniteHits final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorInfiniteHits() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorInfiniteHits) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorNextColor final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorNextColor() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorNextColor) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorRandomColor final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRandomColor() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRandomColor) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorReferToMaster final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorReferToMaster() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorReferToMaster) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorRemoveHit final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRemoveHit() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRemoveHit) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorRemoveHitOnce final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRemoveHitOnce() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRemoveHitOnce) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorSpawnGem final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorSpawnGem(KoDefinitionTableGems::Prototype gemToSpawn, const IKoDamagedBehavior* nextBehavior)
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSpawnGem),
          _gemToSpawn(gemToSpawn),
          _nextBehavior(nextBehavior) {}
    KoDefinitionTableGems::Prototype GemToSpawn() const noexcept { return _gemToSpawn; }
    const IKoDamagedBehavior* NextBehavior() const noexcept { return _nextBehavior; }
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }

private:
    const KoDefinitionTableGems::Prototype _gemToSpawn;
    const IKoDamagedBehavior* _nextBehavior;
};

class KoDamagedBehaviorStopSpread final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorStopSpread(KoGemPiece::Tag spreaderTag, const IKoDamagedBehavior* nextBehaviorToRun,
                                bool addStunResults)
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorStopSpread),
          _spreaderTag(spreaderTag),
          _nextBehaviorToRun(nextBehaviorToRun),
          _addStunResults(addStunResults) {}
    KoGemPiece::Tag SpreaderTag() const noexcept { return _spreaderTag; }
    const IKoDamagedBehavior* NextBehaviorToRun() const noexcept { return _nextBehaviorToRun; }
    bool AddStunResults() const noexcept { return _addStunResults; }
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }

private:
    const KoGemPiece::Tag _spreaderTag;
    const IKoDamagedBehavior* _nextBehaviorToRun;
    const bool _addStunResults;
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

class KoCanSpreadBehaviorCompareIce final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareIce() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareIce) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorCompareLava final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareLava() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareLava) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorCompareVines final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareVines() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareVines) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorMultiple final : public IKoCanSpreadBehavior {
public:
    explicit KoCanSpreadBehaviorMultiple(std::vector<const IKoCanSpreadBehavior*> behaviors)
        : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorMultiple), _behaviors(std::move(behaviors)) {}
    const std::vector<const IKoCanSpreadBehavior*>& Behaviors() const noexcept { return _behaviors; }
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }

private:
    std::vector<const IKoCanSpreadBehavior*> _behaviors;
};

class KoCanSpreadBehaviorNoIce final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoIce() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoIce) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorNoLava final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoLava() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoLava) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorNoVines final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoVines() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoVines) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoCanSpreadBehaviorNoVinesCheckBelow final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoVinesCheckBelow() noexcept
        : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoVinesCheckBelow) {}
    bool OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const override {
        return !(spreadSourcePiece.HasTag(KoGemPiece::Tag::JustMade) && spreadSourcePiece.ExtraHits <= 0);
    }
};

class KoTurnElapsedBehaviorChomp final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorChomp() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorChomp) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorClearHitOnceData final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorClearHitOnceData() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorClearHitOnceData) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorDoNothing final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorDoNothing() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorDoNothing) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorHopUp final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorHopUp() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorHopUp) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorSpawnFrogs final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorSpawnFrogs() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpawnFrogs) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorIceMaker final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorIceMaker() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorIceMaker) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorLavaMaker final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorLavaMaker() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorLavaMaker) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorMakerTiming final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorMakerTiming() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorMakerTiming) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorSpreadIce final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorSpreadIce() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadIce) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorSpreadLava final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorSpreadLava() noexcept : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadLava) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};

class KoTurnElapsedBehaviorSpreadVines final : public IKoTurnElapsedBehavior {
public:
    KoTurnElapsedBehaviorSpreadVines() noexcept
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorSpreadVines) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGameLogic*) const override {
        return nullptr;
    }
};
