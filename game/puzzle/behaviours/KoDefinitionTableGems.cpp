/*
 * Builds the process's one set of shared behaviour objects and makes gem pieces that point to
 * them. Instance creates the table on first use, and its constructor fills the SharedBehaviors
 * fields through Own. The constant rows name those fields by pointer to member, so they can be
 * written before any object exists. MakeGem lays the defaults, then the prototype's row and the
 * rows it is like, over a new piece, and last adds the tags that follow from the filled slots.
 * MakeCombinedGem sets its slots by hand from the powerups being mixed. Pieces hold plain pointers
 * into the table, so it must outlive them.
 */
#include "game/puzzle/board/KoDefinitionTableGems.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "game/puzzle/behaviours/KoConstantBehaviors.h"
#include "game/puzzle/behaviours/KoEffectBehaviors.h"
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFactory.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;

// The table as records and patterns see it, one per value of the config flag.
class TableFactory final : public KoGemFactory {
public:
    // The flag is fixed for the factory's life, so code that is handed a factory makes pieces
    // without knowing the level's setting.
    explicit TableFactory(bool superwildsAffectAdjacent) noexcept
        : _superwildsAffectAdjacent(superwildsAffectAdjacent) {}
    // Looks the table up on each call instead of keeping a reference, so obtaining a factory does
    // not yet build the table.
    KoGemPiece* MakeGem(Prototype prototype, KoGemArena& arena) const override {
        return KoDefinitionTableGems::Instance().MakeGem(prototype, arena, _superwildsAffectAdjacent);
    }

private:
    const bool _superwildsAffectAdjacent;
};

}  // namespace

// Kept alive for the whole process; the atomic publishes it complete.
std::atomic<const KoDefinitionTableGems*> KoDefinitionTableGems::_instance{nullptr};
// Held only while the table is looked up a second time and built; once the pointer is published,
// callers no longer reach it.
std::mutex KoDefinitionTableGems::SyncRoot;

// The first load is the usual path and takes no lock. Its acquire pairs with the release store
// below, so a thread that sees the pointer also sees every field the constructor filled. Nothing
// the constructor runs may call Instance, because the lock is held and is not recursive.
const KoDefinitionTableGems& KoDefinitionTableGems::Instance() {
    const KoDefinitionTableGems* table = _instance.load(std::memory_order_acquire);
    if (table != nullptr) return *table;
    std::lock_guard<std::mutex> lock(SyncRoot);
    // Another thread may have built the table while this one waited for the lock. The lock already
    // orders that store before this load, so relaxed is enough.
    table = _instance.load(std::memory_order_relaxed);
    if (table == nullptr) {
        static std::unique_ptr<const KoDefinitionTableGems> owner;
        // If the constructor throws, owner and _instance both stay empty and the next caller tries
        // again.
        owner.reset(new KoDefinitionTableGems());
        table = owner.get();
        // Stored last: published any earlier, a thread taking the path without the lock could read
        // slots that are still unset.
        _instance.store(table, std::memory_order_release);
    }
    return *table;
}

// Two factories serve the whole process, one for each value of the flag. The language makes the
// first initialisation of these local statics thread-safe, and afterwards they are only read.
const KoGemFactory& KoDefinitionTableGems::Factory(bool superwildsAffectAdjacent) {
    static const TableFactory withAdjacent(true);
    static const TableFactory withoutAdjacent(false);
    return superwildsAffectAdjacent ? static_cast<const KoGemFactory&>(withAdjacent) : withoutAdjacent;
}

// Creates a behaviour, keeps its ownership in _owned and returns a plain pointer for the slots.
// The pointer stays valid as _owned grows, since a growing vector moves the owning pointers and
// not the objects they point to.
template <class T, class... Args>
const T* KoDefinitionTableGems::Own(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    const T* raw = object.get();
    _owned.push_back(std::move(object));
    return raw;
}

KoDefinitionTableGems::~KoDefinitionTableGems() = default;

// Creates the shared objects once; pieces differ in which of them they point to and not in copies
// of their own. AddDerivedTags later compares slots with these fields by address, so which object
// a field holds matters as well as its class. A new field must be filled here, or a row naming it
// would hand out whatever the field held before.
KoDefinitionTableGems::KoDefinitionTableGems() {
    // A chain's links are its own objects, never shared with other fields.
    auto StopChain = [this](Tag first, Tag second, const IKoDamagedBehavior* last, bool stun) {
        // The inner link is created first because the outer one needs its address. A hit on ice
        // runs outside in: pause the Ice spreaders, pause the IceMaker ones, then RemoveHit. Stun
        // results are attached on the way back, so those of the second tag come before those of
        // the first.
        return Own<KoDamagedBehaviorStopSpread>(first, Own<KoDamagedBehaviorStopSpread>(second, last, stun), stun);
    };
    // The same two links for being chomped, but the last has no next behaviour.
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
    // One class serves both fields, told apart by the constructor flag: the top left of debris
    // uses the true object and that of the mine cart the false one.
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
    // The inner RemoveHitOnce decides whether a hit counts. When it answers null for a second
    // ordinary hit in the same turn, no ruby appears.
    s._makeRubies = Own<KoDamagedBehaviorSpawnGem>(Prototype::Ruby, Own<KoDamagedBehaviorRemoveHitOnce>());
    // The spreading pieces end their chain in RemoveHit and can be worn down. Their makers end in
    // InfiniteHits, so a hit on them pauses the spread and costs them nothing. InfiniteHits
    // returns a result each time, which is why the makers' stun results, asked for with true, have
    // a parent to hang under.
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
    // The wrapped behaviour is passed by reference, so it has to live as long as the wrapper; Own
    // keeps both in the table.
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
    // The three big objects share one class and differ in the pair of internal prototypes: the
    // part for the top left square first, then the part for the remaining squares.
    s._spawnTotems =
        Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::TotemTopLeft, InternalPrototype::TotemRemainder);
    s._spawnDebris =
        Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder);
    s._spawnMineCart = Own<KoSpawnBehaviorPlaceBigObjectPieces>(InternalPrototype::MineCartTopLeft,
                                                                InternalPrototype::MineCartRemainder);
    s._spawnSetFirstColor = Own<KoSpawnBehaviorSetFirstColor>();
    s._spawnSetRandomColor = Own<KoSpawnBehaviorSetRandomColor>();
    // Lava is the one row that uses this, to take one of the three skin tags when it is spawned.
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
    // Belongs with the once-a-turn hits: kBigObjectTopLeft puts it in TurnElapsed. Without it a
    // Damaged tag would stay on the piece and RemoveHitOnce would refuse later ordinary hits.
    s._clearHitOnce = Own<KoTurnElapsedBehaviorClearHitOnceData>();
    // A combination agrees only if each part does, so this one refuses vines and lava but lets ice
    // through. Barrels, crates, chains and powerups use it.
    s._noVinesOrLava = Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoLava>()});
    s._noVinesCheckBelowNoLava =
        Spread({Own<KoCanSpreadBehaviorNoLava>(), Own<KoCanSpreadBehaviorNoVinesCheckBelow>()});
    s._noVinesOrIce = Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoIce>()});
    // For squares no spreader may enter, such as stone, steel, walls and the makers themselves.
    s._noVinesOrIceOrLava =
        Spread({Own<KoCanSpreadBehaviorNoVines>(), Own<KoCanSpreadBehaviorNoIce>(), Own<KoCanSpreadBehaviorNoLava>()});
    // A lava square weighs both lava and ice by strength and refuses vines outright. The ice and
    // vines combinations below weigh only their own kind and refuse the other two.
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

namespace {

using B = KoDefinitionTableGems::SharedBehaviors;

// A row's word for "this slot is empty", beside a field of the shared
// behaviours; a slot a row does not name keeps what the row below it gave.
struct NoBehavior {};
// Passed in a row where the default would be wrong, for example .Damaged = kNone on steel, which
// would otherwise be matched by its first hit.
constexpr NoBehavior kNone{};

// One cell of a row, typed by the slot's interface, so a shared field of another interface does
// not compile. MatchSize and BurstSize have the same interface, as do SpaceBelow and
// DiagonalSpaceBelow, so a mix-up inside those pairs goes unnoticed by the compiler.
template <class I>
struct Slot {
    // Keep and Empty have to be told apart: the first leaves the slot as earlier rows made it, the
    // second clears it.
    enum class Kind : unsigned char { Keep, Empty, Shared };
    constexpr Slot() = default;
    constexpr Slot(NoBehavior) : kind(Kind::Empty) {}
    constexpr Slot(const I* B::*shared) : kind(Kind::Shared), field(shared) {}

    // For Keep neither branch runs and the slot is left untouched, which is what lets rows be laid
    // over each other.
    void Fill(const I*& slot, const B& behaviors) const {
        if (kind == Kind::Empty)
            slot = nullptr;
        else if (kind == Kind::Shared)
            slot = behaviors.*field;
    }

    Kind kind = Kind::Keep;
    // Names a field and not an object, so a row can be a compile-time constant although the
    // behaviours are created at run time.
    const I* B::*field = nullptr;
};

// The tags a row adds, in order.
struct TagList {
    constexpr TagList() = default;
    // There is room for six tags. The rows are constant expressions, so a seventh would write past
    // items and stop the build.
    constexpr TagList(std::initializer_list<Tag> tags) {
        for (Tag tag : tags) items[count++] = tag;
    }
    Tag items[6]{};
    int count = 0;
};

// One prototype: the row it is like (applied first), the tags it adds and
// its slots, in the piece's slot order. The tags derived from the slots
// (CantCover, DontMoveDown, Automatch, Invincible, MatchAtBottom,
// BlockBursts) are MakeGem's, never a row's.
struct Row {
    // The chain can be several rows deep: DebrisTopLeft is like kBigObjectTopLeft, which is like
    // kBigObjectRemainder. A row does not name kDefaults for this; MakeGem applies the defaults
    // itself.
    const Row* Like = nullptr;
    TagList Tags;
    Slot<IKoSpawnedBehavior> Spawned;
    Slot<IKoMatchSpreadBehavior> MatchSpread;
    Slot<IKoHitByBurstBehavior> HitByBurst;
    Slot<IKoSuperwildSpreadBehavior> SuperwildSpread;
    Slot<IKoDamagedBehavior> Damaged;
    Slot<IKoChompedBehavior> Chomped;
    Slot<IKoFullyMatchedBehavior> FullyMatched;
    Slot<IKoSpreadFromMatchBehavior> SpreadFromMatch;
    Slot<IKoRevealedBehavior> Revealed;
    Slot<IKoSpaceBelowBehavior> SpaceBelow;
    // Set apart from SpaceBelow because the two can differ: Maker and MissingSquare have their own
    // answer straight down but are fixed diagonally.
    Slot<IKoSpaceBelowBehavior> DiagonalSpaceBelow;
    Slot<IKoAtBottomBehavior> AtBottom;
    Slot<IKoMatchSizeBehavior> MatchSize;
    Slot<IKoMatchSizeBehavior> BurstSize;
    Slot<IKoMatchInSquareBehavior> MatchInSquare;
    Slot<IKoCanCoverBehavior> CanCover;
    Slot<IKoCoveredBehavior> Covered;
    Slot<IKoCanSpreadBehavior> CanSpread;
    Slot<IKoCanHammerBehavior> CanHammer;
    Slot<IKoColoredBehavior> Colored;
    Slot<IKoCanSpinAwayBehavior> CanSpinAway;
    Slot<IKoCanShootBehavior> CanShoot;
    Slot<IKoFindOpenSquareBehavior> FindOpenSquare;
    Slot<IKoTurnElapsedBehavior> TurnElapsed;
    Slot<IKoLinkedGemDestroyedBehavior> LinkedGemDestroyed;
    Slot<IKoLevelStartBehavior> LevelStart;
    // Replaces HitByBurst when the level's superwilds affect adjacent gems.
    Slot<IKoHitByBurstBehavior> HitByBurstWhenSuperwildsAffectAdjacent;
};

// Lays one row over a piece. Tags only add up, while a slot takes the value of the last row that
// names it. Boulder shows both: it keeps the slots of kBarrel, puts _burstDamageBlock over the
// default _burstDamagePass and _noVinesOrIceOrLava over the barrel's _noVinesOrLava, and adds its
// own three tags. A new slot needs a line here as well as a field in Row, or rows that set it have
// no effect.
void ApplyRow(const Row& row, KoGemPiece& piece, const B& b, bool superwildsAffectAdjacent) {
    // The base row must come first; applied afterwards it would overwrite the very slots this row
    // sets differently.
    if (row.Like != nullptr) ApplyRow(*row.Like, piece, b, superwildsAffectAdjacent);
    for (int i = 0; i < row.Tags.count; ++i) piece.AddTag(row.Tags.items[i]);
    row.Spawned.Fill(piece.SpawnedBehavior, b);
    row.MatchSpread.Fill(piece.MatchSpreadBehavior, b);
    row.HitByBurst.Fill(piece.HitByBurstBehavior, b);
    row.SuperwildSpread.Fill(piece.SuperwildSpreadBehavior, b);
    row.Damaged.Fill(piece.DamagedBehavior, b);
    row.Chomped.Fill(piece.ChompedBehavior, b);
    row.FullyMatched.Fill(piece.FullyMatchedBehavior, b);
    row.SpreadFromMatch.Fill(piece.SpreadFromMatchBehavior, b);
    row.Revealed.Fill(piece.RevealedBehavior, b);
    row.SpaceBelow.Fill(piece.SpaceBelowBehavior, b);
    row.DiagonalSpaceBelow.Fill(piece.DiagonalSpaceBelowBehavior, b);
    row.AtBottom.Fill(piece.AtBottomBehavior, b);
    row.MatchSize.Fill(piece.MatchSizeBehavior, b);
    row.BurstSize.Fill(piece.BurstSizeBehavior, b);
    row.MatchInSquare.Fill(piece.MatchInSquareBehavior, b);
    row.CanCover.Fill(piece.CanCoverBehavior, b);
    row.Covered.Fill(piece.CoveredBehavior, b);
    row.CanSpread.Fill(piece.CanSpreadBehavior, b);
    row.CanHammer.Fill(piece.CanHammerBehavior, b);
    row.Colored.Fill(piece.ColoredBehavior, b);
    row.CanSpinAway.Fill(piece.CanSpinAwayBehavior, b);
    row.CanShoot.Fill(piece.CanShootBehavior, b);
    row.FindOpenSquare.Fill(piece.FindOpenSquareBehavior, b);
    row.TurnElapsed.Fill(piece.TurnElapsedBehavior, b);
    row.LinkedGemDestroyed.Fill(piece.LinkedGemDestroyedBehavior, b);
    row.LevelStart.Fill(piece.LevelStartBehavior, b);
    // Comes after the plain HitByBurst so that it wins within its own row. A row built on this one
    // that names HitByBurst itself would still replace it. Only kColourGem uses the field, so the
    // flag changes the six colours and Wild and no other prototype.
    if (superwildsAffectAdjacent) row.HitByBurstWhenSuperwildsAffectAdjacent.Fill(piece.HitByBurstBehavior, b);
}

// A row names only the slots it sets; the compiler's missing-field warning
// would ask for every one.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// The slots every row starts from.
constexpr Row kDefaults{
    .HitByBurst = &B::_burstDamagePass,
    .SuperwildSpread = &B::_superwildSpreadImmune,
    .Damaged = &B::_fullyMatch,
    .FullyMatched = &B::_destroyAndSquare,
    .Revealed = &B::_revealedDoNothing,
    .SpaceBelow = &B::_spaceBelowDrop,
    .DiagonalSpaceBelow = &B::_spaceBelowDrop,
    .MatchSize = &B::_countSize,
    .BurstSize = &B::_countSize,
    .CanCover = &B::_canCover,
    .Covered = &B::_defaultCovered,
    .CanHammer = &B::_canHammer,
    .CanSpinAway = &B::_spinAwayBehaviorCan,
    .CanShoot = &B::_shootBehaviorCan,
    .TurnElapsed = &B::_turnDoNothing,
};
// The starting point for parts of big objects. Superwild spread reaches them unless their row says
// otherwise; totem parts keep this value, and the debris and mine cart rows set their own.
constexpr Row kPartDefaults{.Like = &kDefaults, .SuperwildSpread = &B::_superwildSpreadObstacle};
// A value outside the enum: the defaults and nothing else.
constexpr Row kUnknown{.Tags = {Tag::BasicGem}};

// The shared rows, each named once.
constexpr Row kColourGem{
    .MatchSpread = &B::_colorful,
    .Colored = &B::_coloredGem,
    .HitByBurstWhenSuperwildsAffectAdjacent = &B::_burstBasicGem,
};
// Names no space-below slots, so barrels keep the default and fall. A match removes only the piece
// itself, through _destroySelf in place of the default. Rows built on this one add the tags that
// say what kind of barrel it is.
constexpr Row kBarrel{
    .MatchSpread = &B::_obstacleSpread,
    .SuperwildSpread = &B::_superwildSpreadObstacle,
    .Damaged = &B::_removeHit,
    .FullyMatched = &B::_destroySelf,
    .MatchSize = &B::_dontCountSize,
    .BurstSize = &B::_dontCountSize,
    .CanCover = &B::_cantCover,
    .CanSpread = &B::_noVinesOrLava,
    .Colored = &B::_nonColoredGem,
};
// Differs from a barrel in two ways: it is fixed in place, which also earns it the DontMoveDown
// tag, and it keeps the default _destroyAndSquare when matched.
constexpr Row kCrate{
    .MatchSpread = &B::_obstacleSpread,
    .SuperwildSpread = &B::_superwildSpreadObstacle,
    .Damaged = &B::_removeHit,
    .SpaceBelow = &B::_spaceBelowFixed,
    .DiagonalSpaceBelow = &B::_spaceBelowFixed,
    .MatchSize = &B::_dontCountSize,
    .BurstSize = &B::_dontCountSize,
    .CanCover = &B::_cantCover,
    .CanSpread = &B::_noVinesOrLava,
    .Colored = &B::_nonColoredGem,
};
// Damaged and Spawned are left to the three vault rows, which differ in how the first and the
// following colours are chosen. A vault that left Damaged out would fall back to _fullyMatch and
// break on its first hit. MatchSize keeps the default, so a vault counts towards a match but not
// towards a burst.
constexpr Row kVault{
    .Tags = {Tag::Colorless, Tag::Container, Tag::Vault},
    .MatchSpread = &B::_colorfulObstacle,
    .HitByBurst = &B::_superwildOnly,
    .SpaceBelow = &B::_spaceBelowFixed,
    .DiagonalSpaceBelow = &B::_spaceBelowFixed,
    .BurstSize = &B::_dontCountSize,
    .CanCover = &B::_cantCover,
    .CanSpread = &B::_noVinesOrIce,
    .Colored = &B::_coloredGem,
};
// Invincible is written out here because the derived rule asks for _cantCover and a chomper keeps
// the default _canCover. ChomperStealth is the same row with one tag more.
constexpr Row kChomper{
    .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Invincible, Tag::Chomper},
    .MatchSpread = &B::_noSpread,
    .HitByBurst = &B::_burstImmunePass,
    .Damaged = kNone,
    .SpaceBelow = &B::_spaceBelowFixed,
    .DiagonalSpaceBelow = &B::_spaceBelowFixed,
    .MatchSize = &B::_dontCountSize,
    .BurstSize = &B::_dontCountSize,
    .CanHammer = &B::_cantHammer,
    .Colored = &B::_nonColoredGem,
    .TurnElapsed = &B::_chomp,
};
// Ice, lava and vines makers: burst-blocking, unmovable, never matched away.
constexpr Row kSpreadMaker{
    .MatchSpread = &B::_obstacleSpread,
    .HitByBurst = &B::_burstDamageBlock,
    .SuperwildSpread = &B::_superwildSpreadObstacle,
    .FullyMatched = kNone,
    .SpaceBelow = &B::_spaceBelowFixed,
    .DiagonalSpaceBelow = &B::_spaceBelowFixed,
    .MatchSize = &B::_dontCountSize,
    .BurstSize = &B::_dontCountSize,
    .CanCover = &B::_cantCover,
    .CanSpread = &B::_noVinesOrIceOrLava,
    .CanHammer = &B::_cantHammer,
    .Colored = &B::_nonColoredGem,
};
// A treasure collected when the cover over it goes.
constexpr Row kRevealedTreasure{
    .Damaged = kNone,
    .Revealed = &B::_revealedMatch,
    .SpaceBelow = kNone,
    .DiagonalSpaceBelow = kNone,
    .MatchSize = kNone,
    .BurstSize = &B::_dontCountSize,
    .CanCover = kNone,
    .CanHammer = kNone,
    .Colored = &B::_nonColoredGem,
};
// A tappable powerup; its Damaged slot is the effect.
constexpr Row kPowerup{
    .HitByBurst = &B::_burstFireBurst,
    .CanSpread = &B::_noVinesOrLava,
    .CanHammer = &B::_cantHammer,
    .Colored = &B::_nonColoredGem,
};
// A tutorial look: a marker on a square that takes part in nothing.
constexpr Row kTutorialLook{
    .Tags = {Tag::Colorless, Tag::Tutorial},
    .HitByBurst = kNone,
    .Damaged = kNone,
    .FullyMatched = kNone,
    .Revealed = kNone,
    .SpaceBelow = kNone,
    .DiagonalSpaceBelow = kNone,
    .MatchSize = kNone,
    .BurstSize = kNone,
    .CanCover = kNone,
    .CanHammer = kNone,
    .CanSpinAway = kNone,
    .CanShoot = kNone,
};
// A big object's square other than its top left, which answers for it.
constexpr Row kBigObjectRemainder{
    .Tags = {Tag::Colorless, Tag::Container, Tag::BigGem},
    .MatchSpread = &B::_obstacleSpread,
    .HitByBurst = &B::_burstReferToMaster,
    .SuperwildSpread = &B::_superwildSpreadReferToMaster,
    .Damaged = &B::_damageReferToMaster,
    .SpaceBelow = &B::_spaceBelowFixed,
    .DiagonalSpaceBelow = &B::_spaceBelowFixed,
    .MatchSize = &B::_dontCountSize,
    .BurstSize = &B::_dontCountSize,
    .CanCover = &B::_cantCover,
    .CanSpread = &B::_noVinesOrIceOrLava,
    .Colored = &B::_nonColoredGem,
};
// A big object's top left square: hit once a move, cleared each turn.
constexpr Row kBigObjectTopLeft{
    .Like = &kBigObjectRemainder,
    .SuperwildSpread = &B::_superwildSpreadObstacleOnce,
    .TurnElapsed = &B::_clearHitOnce,
};
// Treasure slots with two changes: a match removes just the part, and MatchInSquare checks for
// grass. _revealedMatch comes from the treasure row and brings the Automatch tag with it.
constexpr Row kTotemPart{
    .Like = &kRevealedTreasure,
    .FullyMatched = &B::_destroySelf,
    .MatchInSquare = &B::_inSquareCheckForGrass,
};

// Pairs a row with the value it stands for. Id plays no part in making a piece; it exists so that
// the order can be checked at compile time.
template <class E>
struct Entry {
    E Id;
    Row Data;
};

// The catalogue, one row per prototype in the enum's order.
constexpr Entry<Prototype> kPrototypeRows[] = {
    {Prototype::BlueNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Blue}}},
    {Prototype::GreenNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Green}}},
    {Prototype::OrangeNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Orange}}},
    {Prototype::PurpleNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Purple}}},
    {Prototype::RedNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Red}}},
    {Prototype::YellowNormal, {.Like = &kColourGem, .Tags = {Tag::BasicGem, Tag::Yellow}}},
    {Prototype::Wild, {.Like = &kColourGem, .Tags = {Tag::Wild}}},
    {Prototype::BarrelMystery, {.Like = &kBarrel, .Tags = {Tag::Colorless, Tag::Container, Tag::BarrelMystery}}},
    {Prototype::BarrelTreasure, {.Like = &kBarrel, .Tags = {Tag::Colorless, Tag::Container, Tag::BarrelTreasure}}},
    {Prototype::Chest,
     {.Tags = {Tag::Colorless, Tag::Chest, Tag::Container},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmunePass,
      .FullyMatched = &B::_destroySelf,
      .AtBottom = &B::_matchAtBottom,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrLava,
      .CanHammer = &B::_cantHammer,
      .Colored = &B::_nonColoredGem}},
    {Prototype::CrateTreasure, {.Like = &kCrate, .Tags = {Tag::Colorless, Tag::CrateTreasure, Tag::Container}}},
    {Prototype::Debris,
     {.Tags = {Tag::Treasure, Tag::Colorless, Tag::BigGem, Tag::Debris}, .Spawned = &B::_spawnDebris}},
    {Prototype::Maker,
     {.Tags = {Tag::Colorless, Tag::Container, Tag::Maker},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmuneBlock,
      .Damaged = kNone,
      .FullyMatched = kNone,
      .SpaceBelow = &B::_spaceBelowMaker,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrIceOrLava,
      .CanHammer = &B::_cantHammer,
      .Colored = &B::_nonColoredGem,
      .TurnElapsed = &B::_turnMaker}},
    {Prototype::MineCart,
     {.Tags = {Tag::Colorless, Tag::Container, Tag::BigGem, Tag::MineCart}, .Spawned = &B::_spawnMineCart}},
    {Prototype::VaultOrdered, {.Like = &kVault, .Spawned = &B::_spawnSetFirstColor, .Damaged = &B::_nextColor}},
    {Prototype::VaultRandom, {.Like = &kVault, .Spawned = &B::_spawnSetRandomColor, .Damaged = &B::_randomColor}},
    {Prototype::VaultSemiRandom, {.Like = &kVault, .Spawned = &B::_spawnSetFirstColor, .Damaged = &B::_randomColor}},
    {Prototype::BarrelEmpty, {.Like = &kBarrel, .Tags = {Tag::Obstacle, Tag::Colorless, Tag::BarrelEmpty}}},
    {Prototype::Boulder,
     {.Like = &kBarrel,
      .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Boulder},
      .HitByBurst = &B::_burstDamageBlock,
      .CanSpread = &B::_noVinesOrIceOrLava}},
    {Prototype::Chain,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Chain},
      .MatchSpread = &B::_transparentObstacle,
      .Damaged = &B::_removeHit,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrLava}},
    {Prototype::Chomper, {.Like = &kChomper}},
    {Prototype::ChomperStealth, {.Like = &kChomper, .Tags = {Tag::Stealthy}}},
    {Prototype::CrateEmpty, {.Like = &kCrate, .Tags = {Tag::Obstacle, Tag::Colorless, Tag::CrateEmpty}}},
    {Prototype::Grass,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Grass},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmunePass,
      .Damaged = &B::_removeHit,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .MatchInSquare = &B::_inSquareDamageGrass,
      .Colored = &B::_nonColoredGem}},
    {Prototype::Ice,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Ice, Tag::Spreader},
      .MatchSpread = &B::_transparentFragileObstacle,
      .SuperwildSpread = &B::_superwildSpreadObstacle,
      .Damaged = &B::_stopIce,
      .Chomped = &B::_chompStopIce,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_compareIce,
      .TurnElapsed = &B::_turnSpreadIce}},
    {Prototype::IceMaker,
     {.Like = &kSpreadMaker,
      .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Invincible, Tag::IceMaker},
      .Damaged = &B::_stopIceMaker,
      .Chomped = &B::_chompStopIceMaker,
      .TurnElapsed = &B::_turnIceMaker}},
    {Prototype::Lava,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Spreader, Tag::Lava},
      .Spawned = &B::_spawnSetRandomLavaSkin,
      .MatchSpread = &B::_obstacleSpread,
      .SuperwildSpread = &B::_superwildSpreadObstacle,
      .Damaged = &B::_stopLava,
      .Chomped = &B::_chompStopLava,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_compareLava,
      .Colored = &B::_nonColoredGem,
      .TurnElapsed = &B::_turnSpreadLava}},
    {Prototype::LavaMaker,
     {.Like = &kSpreadMaker,
      .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Invincible, Tag::LavaMaker},
      .Damaged = &B::_stopLavaMaker,
      .Chomped = &B::_chompStopLavaMaker,
      .TurnElapsed = &B::_turnLavaMaker}},
    {Prototype::Lock,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Lock},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmuneBlock,
      .Damaged = &B::_removeHit,
      .Revealed = &B::_revealedDamage,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .Covered = &B::_lockCovered,
      .CanSpread = &B::_noVinesOrIce,
      .Colored = &B::_nonColoredGem}},
    {Prototype::MissingReel,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::MissingReel},
      .CanSpinAway = &B::_spinAwayBehaviorCant,
      .CanShoot = &B::_shootBehaviorCant}},
    {Prototype::MissingSquare,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::MissingSquare},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmunePass,
      .SpaceBelow = &B::_spaceBelowMissing,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .AtBottom = &B::_skipBottom,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrIceOrLava,
      .CanHammer = &B::_cantHammer,
      .Colored = &B::_nonColoredGem,
      .FindOpenSquare = &B::_openSquareBehaviorMissing}},
    {Prototype::Steel,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Steel},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmuneBlock,
      .Damaged = kNone,
      .FullyMatched = kNone,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrIceOrLava,
      .CanHammer = &B::_cantHammer,
      .Colored = &B::_nonColoredGem}},
    {Prototype::Stone,
     {.Like = &kCrate,
      .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Stone},
      .HitByBurst = &B::_burstDamageBlock,
      .CanSpread = &B::_noVinesOrIceOrLava}},
    {Prototype::Vines,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Spreader, Tag::Vines},
      .MatchSpread = &B::_transparentObstacle,
      .Damaged = &B::_stopVines,
      .Chomped = &B::_chompStopVines,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_compareVines,
      .TurnElapsed = &B::_turnSpreadVines}},
    {Prototype::VineMaker,
     {.Like = &kSpreadMaker,
      .Tags = {Tag::Obstacle, Tag::Colorless, Tag::Invincible, Tag::VineMaker},
      .Damaged = &B::_stopVineMaker,
      .Chomped = &B::_chompStopVineMaker,
      .TurnElapsed = &B::_turnSpreadVines}},
    {Prototype::Wall,
     {.Tags = {Tag::Obstacle, Tag::Colorless, Tag::Wall},
      .MatchSpread = &B::_noSpread,
      .SuperwildSpread = &B::_superwildSpreadObstacle,
      .Damaged = &B::_removeHit,
      .FullyMatched = &B::_destroyWalls,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesOrIceOrLava,
      .Colored = &B::_nonColoredGem,
      .LevelStart = &B::_startWall}},
    {Prototype::Artifact,
     {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::BigGem, Tag::Artifact}}},
    {Prototype::Chalice, {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::Chalice}}},
    {Prototype::Charm, {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::Charm}}},
    {Prototype::Crown, {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::Crown}}},
    {Prototype::Diamond, {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::Diamond}}},
    {Prototype::FrogMaker,
     {.Tags = {Tag::Colorless, Tag::FrogMaker},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmunePass,
      .Damaged = kNone,
      .FullyMatched = kNone,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .CanHammer = &B::_cantHammer,
      .CanSpinAway = kNone,
      .CanShoot = kNone,
      .TurnElapsed = &B::_makeFrogs,
      .LinkedGemDestroyed = &B::_resetTimer,
      .LevelStart = &B::_startFrogs}},
    {Prototype::GoldenFrog,
     {.Tags = {Tag::Treasure, Tag::Colorless, Tag::GoldenFrog},
      .MatchSpread = &B::_transparentObstacle,
      .HitByBurst = &B::_burstParentBased,
      .SuperwildSpread = kNone,
      .Damaged = &B::_removeHit,
      .Chomped = &B::_chompRunLink,
      .SpaceBelow = kNone,
      .DiagonalSpaceBelow = kNone,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = &B::_cantCover,
      .CanSpread = &B::_noVinesCheckBelowNoLava,
      .TurnElapsed = &B::_turnHop}},
    {Prototype::Ring,
     {.Tags = {Tag::Treasure, Tag::Colorless, Tag::Ring},
      .SuperwildSpread = kNone,
      .Damaged = kNone,
      .FullyMatched = &B::_destroyAndPass,
      .SpaceBelow = kNone,
      .DiagonalSpaceBelow = kNone,
      .MatchSize = kNone,
      .BurstSize = &B::_dontCountSize,
      .CanCover = kNone,
      .CanSpread = &B::_noVinesCheckBelowNoLava,
      .CanHammer = kNone,
      .Colored = &B::_coloredGem}},
    {Prototype::Ruby, {.Like = &kRevealedTreasure, .Tags = {Tag::Treasure, Tag::Colorless, Tag::Ruby}}},
    {Prototype::Tile,
     {.Tags = {Tag::Treasure, Tag::Colorless, Tag::Spreader, Tag::Tile},
      .MatchSpread = &B::_noSpread,
      .HitByBurst = &B::_burstImmunePass,
      .Damaged = kNone,
      .SpreadFromMatch = &B::_spreadTiles,
      .SpaceBelow = &B::_spaceBelowFixed,
      .DiagonalSpaceBelow = &B::_spaceBelowFixed,
      .MatchSize = &B::_dontCountSize,
      .BurstSize = &B::_dontCountSize,
      .Colored = &B::_nonColoredGem}},
    {Prototype::Totem, {.Tags = {Tag::Treasure, Tag::Colorless, Tag::Totem, Tag::BigGem}, .Spawned = &B::_spawnTotems}},
    {Prototype::ABurst, {.Like = &kPowerup, .Tags = {Tag::ABurst}, .Damaged = &B::_aBurstAffect}},
    {Prototype::HBurst, {.Like = &kPowerup, .Tags = {Tag::HBurst}, .Damaged = &B::_hBurstAffect}},
    {Prototype::VBurst, {.Like = &kPowerup, .Tags = {Tag::VBurst}, .Damaged = &B::_vBurstAffect}},
    {Prototype::BlueSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildBlue}, .Damaged = &B::_superwildAffect}},
    {Prototype::GreenSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildGreen}, .Damaged = &B::_superwildAffect}},
    {Prototype::PurpleSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildPurple}, .Damaged = &B::_superwildAffect}},
    {Prototype::RedSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildRed}, .Damaged = &B::_superwildAffect}},
    {Prototype::YellowSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildYellow}, .Damaged = &B::_superwildAffect}},
    {Prototype::OrangeSuperwild, {.Like = &kPowerup, .Tags = {Tag::SuperwildOrange}, .Damaged = &B::_superwildAffect}},
    {Prototype::AnyBasicGem, {.Tags = {Tag::BasicGem, Tag::Wild}, .Colored = &B::_coloredGem}},
    {Prototype::TutorialShaded, {.Like = &kTutorialLook, .Tags = {Tag::Shaded}}},
    {Prototype::TutorialHighlighted, {.Like = &kTutorialLook, .Tags = {Tag::Highlighted}}},
    {Prototype::TutorialPointout, {.Like = &kTutorialLook, .Tags = {Tag::Pointout}}},
    {Prototype::TutorialVBurst,
     {.Like = &kPowerup, .Tags = {Tag::VBurst, Tag::Tutorial}, .Damaged = &B::_vBurstAffect}},
};

// The squares that big objects are really made of, applied over kPartDefaults and not directly
// over kDefaults. The top left part of debris or a mine cart takes the hits and holds the count,
// while the remainder rows only refer to it. Both totem rows share the same slots and differ in
// tags alone.
constexpr Entry<InternalPrototype> kInternalRows[] = {
    {InternalPrototype::TotemTopLeft,
     {.Like = &kTotemPart, .Tags = {Tag::Treasure, Tag::Colorless, Tag::BigGem, Tag::Totem}}},
    {InternalPrototype::TotemRemainder, {.Like = &kTotemPart, .Tags = {Tag::Colorless, Tag::BigGem}}},
    {InternalPrototype::DebrisTopLeft,
     {.Like = &kBigObjectTopLeft,
      .Tags = {Tag::Debris},
      .HitByBurst = &B::_burstDamageOnceBlock,
      .Damaged = &B::_removeHitOnce}},
    {InternalPrototype::DebrisRemainder, {.Like = &kBigObjectRemainder}},
    {InternalPrototype::MineCartTopLeft,
     {.Like = &kBigObjectTopLeft,
      .Tags = {Tag::MineCart},
      .HitByBurst = &B::_burstDamageOncePass,
      .Damaged = &B::_makeRubies}},
    {InternalPrototype::MineCartRemainder, {.Like = &kBigObjectRemainder}},
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Each row stands at its prototype's value, so a lookup is an index.
template <class E, std::size_t N>
constexpr bool InEnumOrder(const Entry<E> (&rows)[N]) {
    // Stops at the first row whose Id is not its own index, so two swapped rows fail as surely as
    // one left out of the middle.
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].Id) != i) return false;
    }
    return true;
}
// A new enum value needs its row at the same place and this count raised with it. The count is a
// written number and is not taken from the enum.
static_assert(InEnumOrder(kPrototypeRows) && std::size(kPrototypeRows) == 61);
static_assert(InEnumOrder(kInternalRows) && std::size(kInternalRows) == 6);

template <class E, std::size_t N>
const Row& RowOf(const Entry<E> (&rows)[N], E prototype) {
    // A negative value turns into a very large index in this cast, so one comparison catches both
    // ends. Such a value gets kUnknown, which adds the BasicGem tag to the default slots.
    const auto index = static_cast<std::size_t>(prototype);
    return index < N ? rows[index].Data : kUnknown;
}

// The tags that follow from the slots, added after the row.
void AddDerivedTags(KoGemPiece& piece, const B& b, bool internal) {
    // The tests here compare addresses with the shared fields, so an equal object created
    // elsewhere would not count. A null slot is no match either: treasures have no CanCover
    // behaviour and do not get CantCover.
    if (piece.CanCoverBehavior == b._cantCover) piece.AddTag(Tag::CantCover);
    // Only straight down is looked at. Maker and MissingSquare are fixed diagonally but do not get
    // the tag.
    if (piece.SpaceBelowBehavior == b._spaceBelowFixed) piece.AddTag(Tag::DontMoveDown);
    // The ring qualifies by the first test, the revealed treasures and totem parts by the second.
    if (piece.FullyMatchedBehavior == b._destroyAndPass || piece.RevealedBehavior == b._revealedMatch)
        piece.AddTag(Tag::Automatch);
    // Both kinds of burst immunity count, whether the burst passes on or is blocked.
    const bool immune =
        piece.HitByBurstBehavior == b._burstImmunePass || piece.HitByBurstBehavior == b._burstImmuneBlock;
    if (internal) {
        if (immune && piece.MatchSpreadBehavior == b._noSpread) piece.AddTag(Tag::Invincible);
        if (piece.DamagedBehavior == b._stopIceMaker) piece.AddTag(Tag::Invincible);
    } else {
        // Steel, Maker and MissingSquare meet all the conditions. Grass, tiles and locks can be
        // covered and so fail the third. The chest meets the first three but is collected at the
        // bottom, and the last condition keeps it from being marked Invincible.
        if (immune && piece.MatchSpreadBehavior == b._noSpread && piece.CanCoverBehavior == b._cantCover &&
            piece.AtBottomBehavior != b._matchAtBottom)
            piece.AddTag(Tag::Invincible);
        // Meant for MissingReel, whose HitByBurst is the default one, so the test above does not
        // reach it. Both slots must hold the refusing behaviour; the null slots of tutorial looks
        // do not count.
        if (piece.CanSpinAwayBehavior == b._spinAwayBehaviorCant && piece.CanShootBehavior == b._shootBehaviorCant)
            piece.AddTag(Tag::Invincible);
    }
    // The chest is the one row with this behaviour.
    if (piece.AtBottomBehavior == b._matchAtBottom) piece.AddTag(Tag::MatchAtBottom);
    // Boulder, stone and the spread makers come in through the first test; Maker, lock and steel
    // through the second.
    if (piece.HitByBurstBehavior == b._burstDamageBlock || piece.HitByBurstBehavior == b._burstImmuneBlock)
        piece.AddTag(Tag::BlockBursts);
}

}  // namespace

// Makes a piece in three layers: defaults, row, derived tags. For Ice the defaults give
// _destroyAndSquare, which the row keeps; the row clears MatchSize and fixes the piece in place;
// the derived tags are then CantCover and DontMoveDown. Slots that neither layer names stay as the
// arena's new piece has them.
KoGemPiece* KoDefinitionTableGems::MakeGem(Prototype gemType, KoGemArena& arena, bool superwildsAffectAdjacent) const {
    KoGemPiece& piece = *arena.NewPiece();
    // The defaults do not name the adjacent-superwild slot, so the flag would make no difference
    // in this layer.
    ApplyRow(kDefaults, piece, _shared, false);
    ApplyRow(RowOf(kPrototypeRows, gemType), piece, _shared, superwildsAffectAdjacent);
    // Has to follow both rows, since it judges the final slots: run earlier, it would see defaults
    // that the row is about to replace.
    AddDerivedTags(piece, _shared, false);
    piece.DebugIdentifier = VoEnumToText(gemType);
    return &piece;
}

// For the squares of a big object. There is no superwild flag because no internal row has a burst
// slot that depends on it.
KoGemPiece* KoDefinitionTableGems::MakeGem(InternalPrototype gemType, KoGemArena& arena) const {
    KoGemPiece& piece = *arena.NewPiece();
    ApplyRow(kPartDefaults, piece, _shared, false);
    ApplyRow(RowOf(kInternalRows, gemType), piece, _shared, false);
    // The true selects the rule for parts, which decides on Invincible without looking at the
    // cover and bottom slots.
    AddDerivedTags(piece, _shared, true);
    piece.DebugIdentifier = VoEnumToText(gemType);
    return &piece;
}

// Makes the one piece that stands for several mixed powerups. It starts from a bare piece and not
// from kDefaults, so slots not set here, such as MatchSpread, Chomped, CanSpread, BurstSize and
// TurnElapsed, stay as the arena gave them. The components are only read, and only for their
// superwild and burst tags. The number of each kind then picks the effect, which goes into the
// Damaged slot.
KoGemPiece* KoDefinitionTableGems::MakeCombinedGem(const std::vector<const KoGemPiece*>& componentPieces,
                                                   KoGemArena& arena) const {
    const SharedBehaviors& b = _shared;
    KoGemPiece& piece = *arena.NewPiece();
    piece.AddTag(Tag::Colorless);
    piece.AddTag(Tag::Tappable);
    piece.AddTag(Tag::CombinedBurst);
    // A placeholder that stays only if none of the mixes below applies.
    piece.DamagedBehavior = b._fullyMatch;
    piece.FullyMatchedBehavior = b._destroyAndSquare;
    piece.SpaceBelowBehavior = b._spaceBelowDrop;
    piece.DiagonalSpaceBelowBehavior = b._spaceBelowDrop;
    piece.MatchSizeBehavior = b._countSize;
    piece.CanCoverBehavior = b._canCover;
    // Together with the uncoloured and superwild-spread slots below, this is where the piece
    // departs from the ordinary defaults.
    piece.CanHammerBehavior = b._cantHammer;
    piece.RevealedBehavior = b._revealedDoNothing;
    piece.HitByBurstBehavior = b._burstDamagePass;
    // AddDerivedTags is not called for this piece. With this slot empty, and with the cover,
    // space-below, burst and revealed slots set here, it would have no tag to add.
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
        // Null components are skipped, so a list with gaps, or an empty one, is accepted.
        if (component == nullptr) continue;
        // Goes through all the colours without stopping, so a component carrying two superwild
        // tags counts as two.
        for (Tag color : superwildColors) {
            if (!component->HasTag(color)) continue;
            ++superwilds;
            // The last one found wins: blue followed by red leaves red as the colour of the mix.
            lastSuperwild = color;
        }
        // The three counts are independent, so a component with both HBurst and VBurst adds to
        // each.
        areas += component->HasTag(Tag::ABurst) ? 1 : 0;
        horizontals += component->HasTag(Tag::HBurst) ? 1 : 0;
        verticals += component->HasTag(Tag::VBurst) ? 1 : 0;
    }
    const int bursts = areas + horizontals + verticals;
    // Tested first, so two superwilds clear the whole board even when bursts are mixed in with
    // them; those bursts then leave no tag.
    if (superwilds >= 2) {
        piece.AddTag(Tag::Superwild);
        piece.AddTag(lastSuperwild);
        piece.DamagedBehavior = b._wholeBoardBurst;
    } else if (superwilds == 1 && bursts >= 1) {
        piece.AddTag(Tag::Superwild);
        piece.AddTag(lastSuperwild);
        // Tags the kinds that are present. One superwild with two horizontal bursts gets HBurst
        // once and still takes this branch, because the superwild test comes before the one for
        // three bursts.
        if (horizontals >= 1) piece.AddTag(Tag::HBurst);
        if (areas >= 1) piece.AddTag(Tag::ABurst);
        if (verticals >= 1) piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._spreadBursts;
        // The only mix that changes how the piece is removed; the others keep _destroyAndSquare.
        piece.FullyMatchedBehavior = b._destroySelf;
    } else if (bursts >= 3) {
        // All three tags are given whatever the kinds were, so three horizontal bursts make the
        // same wide plus as one of each.
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::ABurst);
        piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._widePlusBurst;
    } else if (horizontals + verticals == 2) {
        // From here on at most two bursts remain. Two horizontals, two verticals or one of each
        // all become a plus, and the piece carries both tags in each case.
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::VBurst);
        piece.DamagedBehavior = b._plusBurst;
    } else if (areas == 1 && horizontals == 1) {
        // An area burst widens the line it is mixed with, so the direction of the other burst
        // picks between this branch and the next.
        piece.AddTag(Tag::HBurst);
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideHBurst;
    } else if (areas == 1 && verticals == 1) {
        piece.AddTag(Tag::VBurst);
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideVBurst;
    } else if (areas == 2) {
        // The last possible pair, so each mix of exactly two bursts has found its branch by now.
        piece.AddTag(Tag::ABurst);
        piece.DamagedBehavior = b._wideABurst;
    }
    // A single burst, a single superwild or no usable component reaches this point with
    // _fullyMatch still in place and only the three tags added at the start.
    return &piece;
}
