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
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"
#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"
#include "game/puzzle/behaviours/KoSpawnBehaviors.h"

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
