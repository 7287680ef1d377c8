#include "game/puzzle/behaviours/KoDefinitionTableGems.h"

#include <string>
#include <utility>

#include "game/puzzle/behaviours/KoConstantBehaviors.h"
#include "game/puzzle/behaviours/KoEffectBehaviors.h"
#include "game/puzzle/behaviours/KoGemFactory.h"
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;

// The table as records and patterns see it, one per value of the config flag.
class TableFactory final : public KoGemFactory {
public:
    explicit TableFactory(bool superwildsAffectAdjacent) noexcept
        : _superwildsAffectAdjacent(superwildsAffectAdjacent) {}
    KoGemPiece* MakeGem(Prototype prototype, KoGemArena& arena) const override {
        return KoDefinitionTableGems::Instance().MakeGem(prototype, arena, _superwildsAffectAdjacent);
    }

private:
    const bool _superwildsAffectAdjacent;
};

}  // namespace

// Kept alive for the whole process; the atomic publishes it complete.
std::atomic<const KoDefinitionTableGems*> KoDefinitionTableGems::_instance{nullptr};
std::mutex KoDefinitionTableGems::SyncRoot;

const KoDefinitionTableGems& KoDefinitionTableGems::Instance() {
    const KoDefinitionTableGems* table = _instance.load(std::memory_order_acquire);
    if (table != nullptr) return *table;
    std::lock_guard<std::mutex> lock(SyncRoot);
    table = _instance.load(std::memory_order_relaxed);
    if (table == nullptr) {
        static std::unique_ptr<const KoDefinitionTableGems> owner;
        owner.reset(new KoDefinitionTableGems());
        table = owner.get();
        _instance.store(table, std::memory_order_release);
    }
    return *table;
}

const KoGemFactory& KoDefinitionTableGems::Factory(bool superwildsAffectAdjacent) {
    static const TableFactory withAdjacent(true);
    static const TableFactory withoutAdjacent(false);
    return superwildsAffectAdjacent ? static_cast<const KoGemFactory&>(withAdjacent) : withoutAdjacent;
}

template <class T, class... Args>
const T* KoDefinitionTableGems::Own(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    const T* raw = object.get();
    _owned.push_back(std::move(object));
    return raw;
}

KoDefinitionTableGems::~KoDefinitionTableGems() = default;

KoDefinitionTableGems::KoDefinitionTableGems() {
    // A chain's links are its own objects, never shared with other fields.
    auto StopChain = [this](Tag first, Tag second, const IKoDamagedBehavior* last, bool stun) {
        return Own<KoDamagedBehaviorStopSpread>(first, Own<KoDamagedBehaviorStopSpread>(second, last, stun), stun);
    };
    auto ChompChain = [this](Tag first, Tag second, bool stun) {
        return Own<KoChompedBehaviorStopSpread>(first, Own<KoChompedBehaviorStopSpread>(second, nullptr, stun), stun);
    };
    auto Spread = [this](std::vector<const IKoCanSpreadBehavior*> parts) {
        return Own<KoCanSpreadBehaviorMultiple>(std::move(parts));
    };
    SharedBehaviors& s = _shared;
    s._burstDamagePass = Own<KoHitByBurstBehaviorMatchAndPass>();
    s._burstImmunePass = Own<KoHitByBurstBehaviorImmuneAndPass>();
    s._burstDamageBlock = Own<KoHitByBurstBehaviorMatchAndBlock>();
    s._burstImmuneBlock = Own<KoHitByBurstBehaviorImmuneAndBlock>();
    s._burstParentBased = Own<KoHitByBurstBehaviorMatchAndParent>();
    s._burstFireBurst = Own<KoHitByBurstBehaviorDeferredExplode>();
    s._burstBasicGem = Own<KoHitByBurstBehaviorSpreadSuperwilds>();
    s._superwildOnly = Own<KoHitByBurstBehaviorOnlySuperwild>();
    s._burstReferToMaster = Own<KoHitByBurstBehaviorReferToMaster>();
    s._burstDamageOnceBlock = Own<KoHitByBurstBehaviorDamageIfUnique>(true);
    s._burstDamageOncePass = Own<KoHitByBurstBehaviorDamageIfUnique>(false);
    s._superwildSpreadObstacle = Own<KoSuperwildSpreadBehaviorDamage>();
    s._superwildSpreadImmune = Own<KoSuperwildSpreadBehaviorImmune>();
    s._superwildSpreadObstacleOnce = Own<KoSuperwildSpreadBehaviorDamageOnce>();
    s._superwildSpreadReferToMaster = Own<KoSuperwildSpreadBehaviorReferToMaster>();
    s._removeHitOnce = Own<KoDamagedBehaviorRemoveHitOnce>();
    s._damageReferToMaster = Own<KoDamagedBehaviorReferToMaster>();
    s._removeHit = Own<KoDamagedBehaviorRemoveHit>();
    s._nextColor = Own<KoDamagedBehaviorNextColor>();
    s._randomColor = Own<KoDamagedBehaviorRandomColor>();
    s._fullyMatch = Own<KoDamagedBehaviorFullyMatch>();
    s._superwildAffect = Own<KoDamagedBehaviorSuperwild>();
    s._hBurstAffect = Own<KoDamagedBehaviorHBurst>();
    s._vBurstAffect = Own<KoDamagedBehaviorVBurst>();
    s._aBurstAffect = Own<KoDamagedBehaviorABurst>();
    s._wideABurst = Own<KoDamagedBehaviorWideAreaBurst>();
    s._wideVBurst = Own<KoDamagedBehaviorWideVerticalBurst>();
    s._wideHBurst = Own<KoDamagedBehaviorWideHorizontalBurst>();
    s._plusBurst = Own<KoDamagedBehaviorPlusBurst>();
    s._widePlusBurst = Own<KoDamagedBehaviorWidePlusBurst>();
    s._wholeBoardBurst = Own<KoDamagedBehaviorWholeBoard>();
    s._spreadBursts = Own<KoDamagedBehaviorSpreadBursts>();
    s._makeRubies = Own<KoDamagedBehaviorSpawnGem>(Prototype::Ruby, Own<KoDamagedBehaviorRemoveHitOnce>());
    s._stopIce = StopChain(Tag::Ice, Tag::IceMaker, Own<KoDamagedBehaviorRemoveHit>(), false);
    s._stopVines = StopChain(Tag::Vines, Tag::VineMaker, Own<KoDamagedBehaviorRemoveHit>(), false);
    s._stopIceMaker = StopChain(Tag::Ice, Tag::IceMaker, Own<KoDamagedBehaviorInfiniteHits>(), true);
    s._stopVineMaker = StopChain(Tag::Vines, Tag::VineMaker, Own<KoDamagedBehaviorInfiniteHits>(), true);
    s._stopLava = StopChain(Tag::Lava, Tag::LavaMaker, Own<KoDamagedBehaviorRemoveHit>(), false);
    s._stopLavaMaker = StopChain(Tag::Lava, Tag::LavaMaker, Own<KoDamagedBehaviorInfiniteHits>(), true);
    s._chompRunLink = Own<KoChompedBehaviorActivateLinkedGem>();
    s._chompStopIce = ChompChain(Tag::Ice, Tag::IceMaker, false);
    s._chompStopLava = Own<KoChompedBehaviorStopSpread>(Tag::Lava, nullptr, false);
    s._chompStopVines = ChompChain(Tag::Vines, Tag::VineMaker, false);
    s._chompStopLavaMaker = ChompChain(Tag::Lava, Tag::LavaMaker, true);
    s._chompStopIceMaker = ChompChain(Tag::Ice, Tag::IceMaker, true);
    s._chompStopVineMaker = ChompChain(Tag::Vines, Tag::VineMaker, true);
    s._transparentObstacle = Own<KoMatchSpreadBehaviorTransparentObstacle>();
    s._transparentFragileObstacle = Own<KoMatchSpreadBehaviorTransparentFragileObstacle>();
    s._colorful = Own<KoMatchSpreadBehaviorColorful>();
    s._colorfulObstacle = Own<KoMatchSpreadBehaviorColorfulObstacle>();
    s._obstacleSpread = Own<KoMatchSpreadBehaviorObstacle>();
    s._noSpread = Own<KoMatchSpreadBehaviorUnmatchable>();
    s._destroySelf = Own<KoFullyMatchedBehaviorDestroySelf>();
    s._destroyAndPass = Own<KoFullyMatchedBehaviorDestroyAndPass>();
    s._destroyAndSquare = Own<KoFullyMatchedBehaviorDestroySelfAndSquare>();
    s._destroyWalls = Own<KoFullyMatchedBehaviorUpdateNeighborTags>(*Own<KoFullyMatchedBehaviorDestroySelfAndSquare>());
    s._spreadTiles = Own<KoSpreadFromMatchBehaviorTiles>();
    s._revealedMatch = Own<KoRevealedBehaviorFullyMatch>();
    s._revealedDoNothing = Own<KoRevealedBehaviorDoNothing>();
    s._revealedDamage = Own<KoRevealedBehaviorDamage>();
    s._spaceBelowDrop = Own<KoSpaceBelowBehaviorDrop>();
    s._spaceBelowFixed = Own<KoSpaceBelowBehaviorFixed>();
    s._spaceBelowMissing = Own<KoSpaceBelowBehaviorMissing>();
    s._spaceBelowMaker = Own<KoSpaceBelowBehaviorMaker>();
    s._countSize = Own<KoMatchSizeBehaviorCount>();
    s._dontCountSize = Own<KoMatchSizeBehaviorDontCount>();
    s._canCover = Own<KoCanCoverBehaviorCan>();
    s._cantCover = Own<KoCanCoverBehaviorCant>();
    s._defaultCovered = Own<KoCoveredBehaviorRemoveGroup>();
    s._lockCovered = Own<KoCoveredBehaviorAttachToGroup>();
    s._canHammer = Own<KoCanHammerBehaviorCan>();
    s._cantHammer = Own<KoCanHammerBehaviorCant>();
    s._matchAtBottom = Own<KoAtBottomBehaviorFullyMatch>();
    s._skipBottom = Own<KoAtBottomBehaviorSkip>();
    s._coloredGem = Own<KoColoredBehaviorColor>();
    s._nonColoredGem = Own<KoColoredBehaviorNoColor>();
    s._shootBehaviorCan = Own<KoShootBehaviorCan>();
    s._shootBehaviorCant = Own<KoShootBehaviorCant>();
    s._spinAwayBehaviorCan = Own<KoSpinAwayBehaviorCan>();
    s._spinAwayBehaviorCant = Own<KoSpinAwayBehaviorCant>();
    s._openSquareBehaviorMissing = Own<KoFindOpenSquareBehaviorMissing>();
    s._inSquareDamageGrass = Own<KoMatchInSquareBehaviorDamageGrass>();
    s._inSquareCheckForGrass = Own<KoMatchInSquareBehaviorCheckForGrass>();
    s._spawnTotems =
        Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::TotemTopLeft, InternalPrototype::TotemRemainder);
    s._spawnDebris =
        Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder);
    s._spawnMineCart = Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::MineCartTopLeft,
                                                                InternalPrototype::MineCartRemainder);
    s._spawnSetFirstColor = Own<KoSpawnBehaviorSetFirstColor>();
    s._spawnSetRandomColor = Own<KoSpawnBehaviorSetRandomColor>();
    s._spawnSetRandomLavaSkin =
        Own<KoSpawnBehaviorAddRandomTag>(std::vector<Tag>{Tag::SkinVariant1, Tag::SkinVariant2, Tag::SkinVariant3});
    s._turnDoNothing = Own<KoTurnElapsedBehaviorDoNothing>();
    s._turnSpreadIce = Own<KoTurnElapsedBehaviorSpreadIce>();
    s._turnSpreadVines = Own<KoTurnElapsedBehaviorSpreadVines>();
    s._turnSpreadLava = Own<KoTurnElapsedBehaviorSpreadLava>();
    s._turnIceMaker = Own<KoTurnElapsedBehaviorIceMaker>();
    s._turnLavaMaker = Own<KoTurnElapsedBehaviorLavaMaker>();
    s._turnHop = Own<KoTurnElapsedBehaviorHopUp>();
    s._turnMaker = Own<KoTurnElapsedBehaviorMakerTiming>();
    s._makeFrogs = Own<KoTurnElapsedBehaviorSpawnFrogs>();
    s._chomp = Own<KoTurnElapsedBehaviorChomp>();
    s._clearHitOnce = Own<KoTurnElapsedBehaviorClearHitOnceData>();
    s._noVinesOrLava = Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoLava>()});
    s._noVinesCheckBelowNoLava =
        Spread({Own<KoCanSpreadBehaviorNoLava>(), Own<KoCanSpreadBehaviorNoVinesCheckBelow>()});
    s._noVinesOrIce = Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoIce>()});
    s._noVinesOrIceOrLava =
        Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoIce>(), Own<KoCanSpreadBehaviorNoLava>()});
    s._compareLava = Spread({Own<KoCanSpreadBehaviorCompareLava>(), Own<KoCanSpreadBehaviorCompareIce>(),
                             Own<KoCanSpreadBehaviorNoVines>()});
    s._compareIce = Spread(
        {Own<KoCanSpreadBehaviorCompareIce>(), Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoLava>()});
    s._compareVines = Spread(
        {Own<KoCanSpreadBehaviorNoIce>(), Own<KoCanSpreadBehaviorCompareVines>(), Own<KoCanSpreadBehaviorNoLava>()});
    s._startFrogs = Own<KoLevelStartBehaviorConfigureFrogSpawner>();
    s._startWall = Own<KoLevelStartBehaviorSetWallSkin>();
    s._resetTimer = Own<KoLinkedGemDestroyedBehaviorResetTimer>();
}

void KoDefinitionTableGems::SetDefaultSlots(KoGemPiece& piece, bool internal) const {
    const SharedBehaviors& b = _shared;
    piece.DamagedBehavior = b._fullyMatch;
    piece.FullyMatchedBehavior = b._destroyAndSquare;
    piece.SpaceBelowBehavior = b._spaceBelowDrop;
    piece.DiagonalSpaceBelowBehavior = b._spaceBelowDrop;
    piece.MatchSizeBehavior = b._countSize;
    piece.BurstSizeBehavior = b._countSize;
    piece.CanCoverBehavior = b._canCover;
    piece.CanHammerBehavior = b._canHammer;
    piece.RevealedBehavior = b._revealedDoNothing;
    piece.HitByBurstBehavior = b._burstDamagePass;
    piece.AtBottomBehavior = nullptr;
    piece.CanSpinAwayBehavior = b._spinAwayBehaviorCan;
    piece.CanShootBehavior = b._shootBehaviorCan;
    piece.TurnElapsedBehavior = b._turnDoNothing;
    piece.SuperwildSpreadBehavior = internal ? b._superwildSpreadObstacle : b._superwildSpreadImmune;
    piece.CoveredBehavior = b._defaultCovered;
}

KoGemPiece* KoDefinitionTableGems::MakeGem(Prototype gemType, KoGemArena& arena, bool superwildsAffectAdjacent) const {
    const SharedBehaviors& b = _shared;
    KoGemPiece& piece = *arena.NewPiece();
    SetDefaultSlots(piece, false);
    piece.AddTag(Tag::BasicGem);
    ApplyPrototypeRow(gemType, piece, superwildsAffectAdjacent);
    if (piece.CanCoverBehavior == b._cantCover) piece.AddTag(Tag::CantCover);
    if (piece.SpaceBelowBehavior == b._spaceBelowFixed) piece.AddTag(Tag::DontMoveDown);
    if (piece.FullyMatchedBehavior == b._destroyAndPass || piece.RevealedBehavior == b._revealedMatch)
        piece.AddTag(Tag::Automatch);
    const bool immune =
        piece.HitByBurstBehavior == b._burstImmunePass || piece.HitByBurstBehavior == b._burstImmuneBlock;
    if (immune && piece.MatchSpreadBehavior == b._noSpread && piece.CanCoverBehavior == b._cantCover &&
        piece.AtBottomBehavior != b._matchAtBottom)
        piece.AddTag(Tag::Invincible);
    if (piece.CanSpinAwayBehavior == b._spinAwayBehaviorCant && piece.CanShootBehavior == b._shootBehaviorCant)
        piece.AddTag(Tag::Invincible);
    if (piece.AtBottomBehavior == b._matchAtBottom) piece.AddTag(Tag::MatchAtBottom);
    if (piece.HitByBurstBehavior == b._burstDamageBlock || piece.HitByBurstBehavior == b._burstImmuneBlock)
        piece.AddTag(Tag::BlockBursts);
    piece.DebugIdentifier = VoEnumToText(gemType);
    return &piece;
}

KoGemPiece* KoDefinitionTableGems::MakeGem(InternalPrototype gemType, KoGemArena& arena) const {
    const SharedBehaviors& b = _shared;
    KoGemPiece& piece = *arena.NewPiece();
    SetDefaultSlots(piece, true);
    piece.AddTag(Tag::BasicGem);
    ApplyInternalRow(gemType, piece);
    if (piece.CanCoverBehavior == b._cantCover) piece.AddTag(Tag::CantCover);
    if (piece.SpaceBelowBehavior == b._spaceBelowFixed) piece.AddTag(Tag::DontMoveDown);
    if (piece.FullyMatchedBehavior == b._destroyAndPass || piece.RevealedBehavior == b._revealedMatch)
        piece.AddTag(Tag::Automatch);
    const bool immune =
        piece.HitByBurstBehavior == b._burstImmunePass || piece.HitByBurstBehavior == b._burstImmuneBlock;
    if (immune && piece.MatchSpreadBehavior == b._noSpread) piece.AddTag(Tag::Invincible);
    if (piece.DamagedBehavior == b._stopIceMaker) piece.AddTag(Tag::Invincible);
    if (piece.AtBottomBehavior == b._matchAtBottom) piece.AddTag(Tag::MatchAtBottom);
    if (piece.HitByBurstBehavior == b._burstDamageBlock || piece.HitByBurstBehavior == b._burstImmuneBlock)
        piece.AddTag(Tag::BlockBursts);
    piece.DebugIdentifier = VoEnumToText(gemType);
    return &piece;
}

KoGemPiece* KoDefinitionTableGems::MakeCombinedGem(const std::vector<const KoGemPiece*>& componentPieces,
                                                   KoGemArena& arena) const {
    const SharedBehaviors& b = _shared;
    KoGemPiece& piece = *arena.NewPiece();
    piece.AddTag(Tag::Colorless);
    piece.AddTag(Tag::Tappable);
    piece.AddTag(Tag::CombinedBurst);
    piece.DamagedBehavior = b._fullyMatch;
    piece.FullyMatchedBehavior = b._destroyAndSquare;
    piece.SpaceBelowBehavior = b._spaceBelowDrop;
    piece.DiagonalSpaceBelowBehavior = b._spaceBelowDrop;
    piece.MatchSizeBehavior = b._countSize;
    piece.CanCoverBehavior = b._canCover;
    piece.CanHammerBehavior = b._cantHammer;
    piece.RevealedBehavior = b._revealedDoNothing;
    piece.HitByBurstBehavior = b._burstDamagePass;
    piece.AtBottomBehavior = nullptr;
    piece.CanSpinAwayBehavior = b._spinAwayBehaviorCan;
    piece.CanShootBehavior = b._shootBehaviorCan;
    piece.ColoredBehavior = b._nonColoredGem;
    piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
    piece.CoveredBehavior = b._defaultCovered;
    piece.DebugIdentifier = "MixedBurst";

    static constexpr Tag superwildColors[] = {Tag::SuperwildBlue, Tag::SuperwildGreen,  Tag::SuperwildPurple,
                                              Tag::SuperwildRed,  Tag::SuperwildYellow, Tag::SuperwildOrange};
    int superwilds = 0, areas = 0, horizontals = 0, verticals = 0;
    Tag lastSuperwild = Tag::SuperwildBlue;
    for (const KoGemPiece* component : componentPieces) {
        if (component == nullptr) continue;
        for (Tag color : superwildColors) {
            if (!component->HasTag(color)) continue;
            ++superwilds;
            lastSuperwild = color;
        }
        areas += component->HasTag(Tag::ABurst) ? 1 : 0;
        horizontals += component->HasTag(Tag::HBurst) ? 1 : 0;
        verticals += component->HasTag(Tag::VBurst) ? 1 : 0;
    }
    const int bursts = areas + horizontals + verticals;
    if (superwilds >= 2) {
        piece.AddTag(Tag::Superwild);
        piece.AddTag(lastSuperwild);
        piece.DamagedBehavior = b._wholeBoardBurst;
    } else if (superwilds == 1 && bursts >= 1) {
        piece.AddTag(Tag::Superwild);
        piece.AddTag(lastSuperwild);
        if (horizontals >= 1) piece.AddTag(Tag::HBurst);
        if (areas >= 1) piece.AddTag(Tag::ABurst);
        if (verticals >= 1) piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._spreadBursts;
        piece.FullyMatchedBehavior = b._destroySelf;
    } else if (bursts >= 3) {
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::ABurst);
        piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._widePlusBurst;
    } else if (horizontals + verticals == 2) {
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._plusBurst;
    } else if (areas == 1 && horizontals == 1) {
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideHBurst;
    } else if (areas == 1 && verticals == 1) {
        piece.AddTag(Tag::VBurst);
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideVBurst;
    } else if (areas == 2) {
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideABurst;
    }
    return &piece;
}

// One case per row of the catalogue: the tags it adds and clears beyond
// BasicGem and the derived ones, and the slots it changes from the defaults.
void KoDefinitionTableGems::ApplyPrototypeRow(Prototype gemType, KoGemPiece& piece,
                                              bool superwildsAffectAdjacent) const {
    const SharedBehaviors& b = _shared;
    switch (gemType) {
        case Prototype::BlueNormal:
            piece.AddTag(Tag::Blue);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::GreenNormal:
            piece.AddTag(Tag::Green);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::OrangeNormal:
            piece.AddTag(Tag::Orange);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::PurpleNormal:
            piece.AddTag(Tag::Purple);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::RedNormal:
            piece.AddTag(Tag::Red);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::YellowNormal:
            piece.AddTag(Tag::Yellow);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::Wild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Wild);
            piece.MatchSpreadBehavior = b._colorful;
            piece.ColoredBehavior = b._coloredGem;
            if (superwildsAffectAdjacent) piece.HitByBurstBehavior = b._burstBasicGem;
            break;
        case Prototype::BarrelMystery:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BarrelMystery);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::BarrelTreasure:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BarrelTreasure);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Chest:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Chest);
            piece.AddTag(Tag::Container);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.AtBottomBehavior = b._matchAtBottom;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::CrateTreasure:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::CrateTreasure);
            piece.AddTag(Tag::Container);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Debris:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::Debris);
            piece.SpawnedBehavior = b._spawnDebris;
            break;
        case Prototype::Maker:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::Maker);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmuneBlock;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowMaker;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._turnMaker;
            break;
        case Prototype::MineCart:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::MineCart);
            piece.SpawnedBehavior = b._spawnMineCart;
            break;
        case Prototype::VaultOrdered:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::Vault);
            piece.SpawnedBehavior = b._spawnSetFirstColor;
            piece.MatchSpreadBehavior = b._colorfulObstacle;
            piece.HitByBurstBehavior = b._superwildOnly;
            piece.DamagedBehavior = b._nextColor;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIce;
            piece.ColoredBehavior = b._coloredGem;
            break;
        case Prototype::VaultRandom:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::Vault);
            piece.SpawnedBehavior = b._spawnSetRandomColor;
            piece.MatchSpreadBehavior = b._colorfulObstacle;
            piece.HitByBurstBehavior = b._superwildOnly;
            piece.DamagedBehavior = b._randomColor;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIce;
            piece.ColoredBehavior = b._coloredGem;
            break;
        case Prototype::VaultSemiRandom:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::Vault);
            piece.SpawnedBehavior = b._spawnSetFirstColor;
            piece.MatchSpreadBehavior = b._colorfulObstacle;
            piece.HitByBurstBehavior = b._superwildOnly;
            piece.DamagedBehavior = b._randomColor;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIce;
            piece.ColoredBehavior = b._coloredGem;
            break;
        case Prototype::BarrelEmpty:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::BarrelEmpty);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Boulder:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Boulder);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Chain:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Chain);
            piece.MatchSpreadBehavior = b._transparentObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            break;
        case Prototype::Chomper:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Invincible);
            piece.AddTag(Tag::Chomper);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.DamagedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._chomp;
            break;
        case Prototype::ChomperStealth:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Invincible);
            piece.AddTag(Tag::Chomper);
            piece.AddTag(Tag::Stealthy);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.DamagedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._chomp;
            break;
        case Prototype::CrateEmpty:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::CrateEmpty);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Grass:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Grass);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.DamagedBehavior = b._removeHit;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.MatchInSquareBehavior = b._inSquareDamageGrass;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Ice:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Ice);
            piece.AddTag(Tag::Spreader);
            piece.MatchSpreadBehavior = b._transparentFragileObstacle;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._stopIce;
            piece.ChompedBehavior = b._chompStopIce;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._compareIce;
            piece.TurnElapsedBehavior = b._turnSpreadIce;
            break;
        case Prototype::IceMaker:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Invincible);
            piece.AddTag(Tag::IceMaker);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._stopIceMaker;
            piece.ChompedBehavior = b._chompStopIceMaker;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._turnIceMaker;
            break;
        case Prototype::Lava:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Spreader);
            piece.AddTag(Tag::Lava);
            piece.SpawnedBehavior = b._spawnSetRandomLavaSkin;
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._stopLava;
            piece.ChompedBehavior = b._chompStopLava;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._compareLava;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._turnSpreadLava;
            break;
        case Prototype::LavaMaker:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Invincible);
            piece.AddTag(Tag::LavaMaker);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._stopLavaMaker;
            piece.ChompedBehavior = b._chompStopLavaMaker;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._turnLavaMaker;
            break;
        case Prototype::Lock:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Lock);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmuneBlock;
            piece.DamagedBehavior = b._removeHit;
            piece.RevealedBehavior = b._revealedDamage;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CoveredBehavior = b._lockCovered;
            piece.CanSpreadBehavior = b._noVinesOrIce;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::MissingReel:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::MissingReel);
            piece.CanSpinAwayBehavior = b._spinAwayBehaviorCant;
            piece.CanShootBehavior = b._shootBehaviorCant;
            break;
        case Prototype::MissingSquare:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::MissingSquare);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.SpaceBelowBehavior = b._spaceBelowMissing;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.AtBottomBehavior = b._skipBottom;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.FindOpenSquareBehavior = b._openSquareBehaviorMissing;
            break;
        case Prototype::Steel:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Steel);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmuneBlock;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Stone:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Stone);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Vines:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Spreader);
            piece.AddTag(Tag::Vines);
            piece.MatchSpreadBehavior = b._transparentObstacle;
            piece.DamagedBehavior = b._stopVines;
            piece.ChompedBehavior = b._chompStopVines;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._compareVines;
            piece.TurnElapsedBehavior = b._turnSpreadVines;
            break;
        case Prototype::VineMaker:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Invincible);
            piece.AddTag(Tag::VineMaker);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._stopVineMaker;
            piece.ChompedBehavior = b._chompStopVineMaker;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._turnSpreadVines;
            break;
        case Prototype::Wall:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Obstacle);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Wall);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacle;
            piece.DamagedBehavior = b._removeHit;
            piece.FullyMatchedBehavior = b._destroyWalls;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.LevelStartBehavior = b._startWall;
            break;
        case Prototype::Artifact:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::Artifact);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Chalice:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Chalice);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Charm:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Charm);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Crown:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Crown);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Diamond:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Diamond);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::FrogMaker:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::FrogMaker);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanHammerBehavior = b._cantHammer;
            piece.CanSpinAwayBehavior = nullptr;
            piece.CanShootBehavior = nullptr;
            piece.TurnElapsedBehavior = b._makeFrogs;
            piece.LinkedGemDestroyedBehavior = b._resetTimer;
            piece.LevelStartBehavior = b._startFrogs;
            break;
        case Prototype::GoldenFrog:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::GoldenFrog);
            piece.MatchSpreadBehavior = b._transparentObstacle;
            piece.HitByBurstBehavior = b._burstParentBased;
            piece.SuperwildSpreadBehavior = nullptr;
            piece.DamagedBehavior = b._removeHit;
            piece.ChompedBehavior = b._chompRunLink;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesCheckBelowNoLava;
            piece.TurnElapsedBehavior = b._turnHop;
            break;
        case Prototype::Ring:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Ring);
            piece.SuperwildSpreadBehavior = nullptr;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = b._destroyAndPass;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanSpreadBehavior = b._noVinesCheckBelowNoLava;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._coloredGem;
            break;
        case Prototype::Ruby:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Ruby);
            piece.DamagedBehavior = nullptr;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Tile:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Spreader);
            piece.AddTag(Tag::Tile);
            piece.MatchSpreadBehavior = b._noSpread;
            piece.HitByBurstBehavior = b._burstImmunePass;
            piece.DamagedBehavior = nullptr;
            piece.SpreadFromMatchBehavior = b._spreadTiles;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::Totem:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Totem);
            piece.AddTag(Tag::BigGem);
            piece.SpawnedBehavior = b._spawnTotems;
            break;
        case Prototype::ABurst:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::ABurst);
            piece.AddTag(Tag::Burst);
            piece.AddTag(Tag::Tappable);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._aBurstAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::HBurst:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::HBurst);
            piece.AddTag(Tag::Burst);
            piece.AddTag(Tag::Tappable);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._hBurstAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::VBurst:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::VBurst);
            piece.AddTag(Tag::Burst);
            piece.AddTag(Tag::Tappable);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._vBurstAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::BlueSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildBlue);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::GreenSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildGreen);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::PurpleSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildPurple);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::RedSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildRed);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::YellowSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildYellow);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::OrangeSuperwild:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Superwild);
            piece.AddTag(Tag::SuperwildOrange);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._superwildAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case Prototype::AnyBasicGem:
            piece.AddTag(Tag::Wild);
            piece.ColoredBehavior = b._coloredGem;
            break;
        case Prototype::TutorialShaded:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tutorial);
            piece.AddTag(Tag::Shaded);
            piece.HitByBurstBehavior = nullptr;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.RevealedBehavior = nullptr;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = nullptr;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.CanSpinAwayBehavior = nullptr;
            piece.CanShootBehavior = nullptr;
            break;
        case Prototype::TutorialHighlighted:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tutorial);
            piece.AddTag(Tag::Highlighted);
            piece.HitByBurstBehavior = nullptr;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.RevealedBehavior = nullptr;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = nullptr;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.CanSpinAwayBehavior = nullptr;
            piece.CanShootBehavior = nullptr;
            break;
        case Prototype::TutorialPointout:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Tutorial);
            piece.AddTag(Tag::Pointout);
            piece.HitByBurstBehavior = nullptr;
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = nullptr;
            piece.RevealedBehavior = nullptr;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = nullptr;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.CanSpinAwayBehavior = nullptr;
            piece.CanShootBehavior = nullptr;
            break;
        case Prototype::TutorialVBurst:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::VBurst);
            piece.AddTag(Tag::Burst);
            piece.AddTag(Tag::Tappable);
            piece.AddTag(Tag::Tutorial);
            piece.HitByBurstBehavior = b._burstFireBurst;
            piece.DamagedBehavior = b._vBurstAffect;
            piece.CanSpreadBehavior = b._noVinesOrLava;
            piece.CanHammerBehavior = b._cantHammer;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        default: break;
    }
}

void KoDefinitionTableGems::ApplyInternalRow(InternalPrototype gemType, KoGemPiece& piece) const {
    const SharedBehaviors& b = _shared;
    switch (gemType) {
        case InternalPrototype::TotemTopLeft:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Treasure);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::Totem);
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.MatchInSquareBehavior = b._inSquareCheckForGrass;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case InternalPrototype::TotemRemainder:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::BigGem);
            piece.DamagedBehavior = nullptr;
            piece.FullyMatchedBehavior = b._destroySelf;
            piece.RevealedBehavior = b._revealedMatch;
            piece.SpaceBelowBehavior = nullptr;
            piece.DiagonalSpaceBelowBehavior = nullptr;
            piece.MatchSizeBehavior = nullptr;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.MatchInSquareBehavior = b._inSquareCheckForGrass;
            piece.CanCoverBehavior = nullptr;
            piece.CanHammerBehavior = nullptr;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case InternalPrototype::DebrisTopLeft:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::Debris);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageOnceBlock;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacleOnce;
            piece.DamagedBehavior = b._removeHitOnce;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._clearHitOnce;
            break;
        case InternalPrototype::DebrisRemainder:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BigGem);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstReferToMaster;
            piece.SuperwildSpreadBehavior = b._superwildSpreadReferToMaster;
            piece.DamagedBehavior = b._damageReferToMaster;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        case InternalPrototype::MineCartTopLeft:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BigGem);
            piece.AddTag(Tag::MineCart);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstDamageOncePass;
            piece.SuperwildSpreadBehavior = b._superwildSpreadObstacleOnce;
            piece.DamagedBehavior = b._makeRubies;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            piece.TurnElapsedBehavior = b._clearHitOnce;
            break;
        case InternalPrototype::MineCartRemainder:
            piece.ClearTag(Tag::BasicGem);
            piece.AddTag(Tag::Colorless);
            piece.AddTag(Tag::Container);
            piece.AddTag(Tag::BigGem);
            piece.MatchSpreadBehavior = b._obstacleSpread;
            piece.HitByBurstBehavior = b._burstReferToMaster;
            piece.SuperwildSpreadBehavior = b._superwildSpreadReferToMaster;
            piece.DamagedBehavior = b._damageReferToMaster;
            piece.SpaceBelowBehavior = b._spaceBelowFixed;
            piece.DiagonalSpaceBelowBehavior = b._spaceBelowFixed;
            piece.MatchSizeBehavior = b._dontCountSize;
            piece.BurstSizeBehavior = b._dontCountSize;
            piece.CanCoverBehavior = b._cantCover;
            piece.CanSpreadBehavior = b._noVinesOrIceOrLava;
            piece.ColoredBehavior = b._nonColoredGem;
            break;
        default: break;
    }
}
