#pragma once
// The strategies of the damage, burst, match-spread, drop, spawn, spreading
// and turn rules. The gem table already puts them in their slots, with their
// configuration, so kinds and chains are complete; until each rule lands its
// operation gives the slot's neutral answer (the one a group gives when no
// piece fills the slot).

#include <utility>
#include <vector>

#include "game/puzzle/behaviours/IKoBehaviors.h"
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"
#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"
#include "game/puzzle/behaviours/KoSpawnBehaviors.h"

class KoMatchSpreadBehaviorColorful final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorColorful() noexcept : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorColorful) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoMatchSpreadBehaviorColorfulObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorColorfulObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorColorfulObstacle) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoMatchSpreadBehaviorObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorObstacle() noexcept : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorObstacle) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoMatchSpreadBehaviorTransparentFragileObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorTransparentFragileObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorTransparentFragileObstacle) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoMatchSpreadBehaviorTransparentObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorTransparentObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorTransparentObstacle) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoMatchSpreadBehaviorUnmatchable final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorUnmatchable() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorUnmatchable) {}
    void OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&, KoGemPiece::Tag, KoMatchArea&,
                       std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>&) const override {}
};

class KoDamagedBehaviorABurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorABurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorABurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorHBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorHBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorHBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorVBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorVBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorVBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorPlusBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorPlusBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorPlusBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorSuperwild final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorSuperwild() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSuperwild) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorSpreadBursts final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorSpreadBursts() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSpreadBursts) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorWholeBoard final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWholeBoard() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWholeBoard) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorWideAreaBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWideAreaBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideAreaBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorWideHorizontalBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWideHorizontalBurst() noexcept
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideHorizontalBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorWidePlusBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWidePlusBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWidePlusBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoDamagedBehaviorWideVerticalBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWideVerticalBurst() noexcept
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideVerticalBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoSpreadFromMatchBehaviorTiles final : public IKoSpreadFromMatchBehavior {
public:
    KoSpreadFromMatchBehaviorTiles() noexcept
        : IKoSpreadFromMatchBehavior(KoBehaviorId::SpreadFromMatchBehaviorTiles) {}
    KoMoveResults* OnSpreadFromMatch(KoGemGroup&, KoGemPiece&, KoBoard&, VoPointInt3d,
                                     const KoMatchArea&) const override {
        return nullptr;
    }
};

class KoMatchInSquareBehaviorCheckForGrass final : public IKoMatchInSquareBehavior {
public:
    KoMatchInSquareBehaviorCheckForGrass() noexcept
        : IKoMatchInSquareBehavior(KoBehaviorId::MatchInSquareBehaviorCheckForGrass) {}
    KoMoveResults* OnMatchInSquare(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                   VoRandomGenerator&) const override {
        return nullptr;
    }
};

class KoMatchInSquareBehaviorDamageGrass final : public IKoMatchInSquareBehavior {
public:
    KoMatchInSquareBehaviorDamageGrass() noexcept
        : IKoMatchInSquareBehavior(KoBehaviorId::MatchInSquareBehaviorDamageGrass) {}
    KoMoveResults* OnMatchInSquare(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, KoGemPiece*,
                                   VoRandomGenerator&) const override {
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
