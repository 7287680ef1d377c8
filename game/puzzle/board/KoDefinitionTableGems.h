#pragma once
// The catalogue of piece kinds: the one place that knows which tags and
// behaviours a prototype's piece gets, as a constant table of rows (one per
// prototype, shared looks named once) in the source file. Config files and
// patterns name prototypes by member name.
//
// The table is made once per process and then only read, so every thread
// makes pieces from it at once; the pieces share its strategy objects.
//
//   const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
//   KoGemPiece* chest = gems.MakeGem(KoDefinitionTableGems::Prototype::Chest, arena, settingsSnapshotFlag);
//   KoGemGroup::MakeFromConfig(record, KoDefinitionTableGems::Factory(settingsSnapshotFlag), arena);

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/IKoBehaviorsFwd.h"

class KoBehavior;
class KoGemArena;
class KoGemFactory;
class KoGemPiece;

class KoDefinitionTableGems {
public:
    // Normal gems in alphabetical colour order; superwilds in the order of
    // the colour tags.
    VO_NESTED_ENUM(Prototype, "Quorvalen.Game.Puzzle", BlueNormal = 0, GreenNormal = 1, OrangeNormal = 2,
                   PurpleNormal = 3, RedNormal = 4, YellowNormal = 5, Wild = 6, BarrelMystery = 7, BarrelTreasure = 8,
                   Chest = 9, CrateTreasure = 10, Debris = 11, Maker = 12, MineCart = 13, VaultOrdered = 14,
                   VaultRandom = 15, VaultSemiRandom = 16, BarrelEmpty = 17, Boulder = 18, Chain = 19, Chomper = 20,
                   ChomperStealth = 21, CrateEmpty = 22, Grass = 23, Ice = 24, IceMaker = 25, Lava = 26, LavaMaker = 27,
                   Lock = 28, MissingReel = 29, MissingSquare = 30, Steel = 31, Stone = 32, Vines = 33, VineMaker = 34,
                   Wall = 35, Artifact = 36, Chalice = 37, Charm = 38, Crown = 39, Diamond = 40, FrogMaker = 41,
                   GoldenFrog = 42, Ring = 43, Ruby = 44, Tile = 45, Totem = 46, ABurst = 47, HBurst = 48, VBurst = 49,
                   BlueSuperwild = 50, GreenSuperwild = 51, PurpleSuperwild = 52, RedSuperwild = 53,
                   YellowSuperwild = 54, OrangeSuperwild = 55, AnyBasicGem = 56, TutorialShaded = 57,
                   TutorialHighlighted = 58, TutorialPointout = 59, TutorialVBurst = 60);
    // One square's part of a multi-square object; only the big-object spawn
    // behaviour asks for these.
    VO_NESTED_ENUM(InternalPrototype, "Quorvalen.Game.Puzzle", TotemTopLeft = 0, TotemRemainder = 1, DebrisTopLeft = 2,
                   DebrisRemainder = 3, MineCartTopLeft = 4, MineCartRemainder = 5);

    // The table's strategy objects, each made once by the constructor. Rules
    // that care which strategy fills a slot compare against these (or their
    // ids); they never change after construction.
    struct SharedBehaviors {
        const IKoHitByBurstBehavior* _burstDamagePass = nullptr;
        const IKoHitByBurstBehavior* _burstImmunePass = nullptr;
        const IKoHitByBurstBehavior* _burstDamageBlock = nullptr;
        const IKoHitByBurstBehavior* _burstImmuneBlock = nullptr;
        const IKoHitByBurstBehavior* _burstParentBased = nullptr;
        const IKoHitByBurstBehavior* _burstFireBurst = nullptr;
        const IKoHitByBurstBehavior* _burstBasicGem = nullptr;
        const IKoHitByBurstBehavior* _superwildOnly = nullptr;
        const IKoHitByBurstBehavior* _burstReferToMaster = nullptr;
        const IKoHitByBurstBehavior* _burstDamageOnceBlock = nullptr;
        const IKoHitByBurstBehavior* _burstDamageOncePass = nullptr;
        const IKoSuperwildSpreadBehavior* _superwildSpreadObstacle = nullptr;
        const IKoSuperwildSpreadBehavior* _superwildSpreadImmune = nullptr;
        const IKoSuperwildSpreadBehavior* _superwildSpreadObstacleOnce = nullptr;
        const IKoSuperwildSpreadBehavior* _superwildSpreadReferToMaster = nullptr;
        const IKoDamagedBehavior* _removeHitOnce = nullptr;
        const IKoDamagedBehavior* _damageReferToMaster = nullptr;
        const IKoDamagedBehavior* _removeHit = nullptr;
        const IKoDamagedBehavior* _nextColor = nullptr;
        const IKoDamagedBehavior* _randomColor = nullptr;
        const IKoDamagedBehavior* _fullyMatch = nullptr;
        const IKoDamagedBehavior* _superwildAffect = nullptr;
        const IKoDamagedBehavior* _hBurstAffect = nullptr;
        const IKoDamagedBehavior* _vBurstAffect = nullptr;
        const IKoDamagedBehavior* _aBurstAffect = nullptr;
        const IKoDamagedBehavior* _wideABurst = nullptr;
        const IKoDamagedBehavior* _wideVBurst = nullptr;
        const IKoDamagedBehavior* _wideHBurst = nullptr;
        const IKoDamagedBehavior* _plusBurst = nullptr;
        const IKoDamagedBehavior* _widePlusBurst = nullptr;
        const IKoDamagedBehavior* _wholeBoardBurst = nullptr;
        const IKoDamagedBehavior* _spreadBursts = nullptr;
        const IKoDamagedBehavior* _makeRubies = nullptr;
        const IKoDamagedBehavior* _stopIce = nullptr;
        const IKoDamagedBehavior* _stopVines = nullptr;
        const IKoDamagedBehavior* _stopIceMaker = nullptr;
        const IKoDamagedBehavior* _stopVineMaker = nullptr;
        const IKoDamagedBehavior* _stopLava = nullptr;
        const IKoDamagedBehavior* _stopLavaMaker = nullptr;
        const IKoChompedBehavior* _chompRunLink = nullptr;
        const IKoChompedBehavior* _chompStopIce = nullptr;
        const IKoChompedBehavior* _chompStopLava = nullptr;
        const IKoChompedBehavior* _chompStopVines = nullptr;
        const IKoChompedBehavior* _chompStopLavaMaker = nullptr;
        const IKoChompedBehavior* _chompStopIceMaker = nullptr;
        const IKoChompedBehavior* _chompStopVineMaker = nullptr;
        const IKoMatchSpreadBehavior* _transparentObstacle = nullptr;
        const IKoMatchSpreadBehavior* _transparentFragileObstacle = nullptr;
        const IKoMatchSpreadBehavior* _colorful = nullptr;
        const IKoMatchSpreadBehavior* _colorfulObstacle = nullptr;
        const IKoMatchSpreadBehavior* _obstacleSpread = nullptr;
        const IKoMatchSpreadBehavior* _noSpread = nullptr;
        const IKoFullyMatchedBehavior* _destroySelf = nullptr;
        const IKoFullyMatchedBehavior* _destroyAndPass = nullptr;
        const IKoFullyMatchedBehavior* _destroyAndSquare = nullptr;
        const IKoFullyMatchedBehavior* _destroyWalls = nullptr;
        const IKoSpreadFromMatchBehavior* _spreadTiles = nullptr;
        const IKoRevealedBehavior* _revealedMatch = nullptr;
        const IKoRevealedBehavior* _revealedDoNothing = nullptr;
        const IKoRevealedBehavior* _revealedDamage = nullptr;
        const IKoSpaceBelowBehavior* _spaceBelowDrop = nullptr;
        const IKoSpaceBelowBehavior* _spaceBelowFixed = nullptr;
        const IKoSpaceBelowBehavior* _spaceBelowMissing = nullptr;
        const IKoSpaceBelowBehavior* _spaceBelowMaker = nullptr;
        const IKoMatchSizeBehavior* _countSize = nullptr;
        const IKoMatchSizeBehavior* _dontCountSize = nullptr;
        const IKoCanCoverBehavior* _canCover = nullptr;
        const IKoCanCoverBehavior* _cantCover = nullptr;
        const IKoCoveredBehavior* _defaultCovered = nullptr;
        const IKoCoveredBehavior* _lockCovered = nullptr;
        const IKoCanHammerBehavior* _canHammer = nullptr;
        const IKoCanHammerBehavior* _cantHammer = nullptr;
        const IKoAtBottomBehavior* _matchAtBottom = nullptr;
        const IKoAtBottomBehavior* _skipBottom = nullptr;
        const IKoColoredBehavior* _coloredGem = nullptr;
        const IKoColoredBehavior* _nonColoredGem = nullptr;
        const IKoCanShootBehavior* _shootBehaviorCan = nullptr;
        const IKoCanShootBehavior* _shootBehaviorCant = nullptr;
        const IKoCanSpinAwayBehavior* _spinAwayBehaviorCan = nullptr;
        const IKoCanSpinAwayBehavior* _spinAwayBehaviorCant = nullptr;
        const IKoFindOpenSquareBehavior* _openSquareBehaviorMissing = nullptr;
        const IKoMatchInSquareBehavior* _inSquareDamageGrass = nullptr;
        const IKoMatchInSquareBehavior* _inSquareCheckForGrass = nullptr;
        const IKoSpawnedBehavior* _spawnTotems = nullptr;
        const IKoSpawnedBehavior* _spawnDebris = nullptr;
        const IKoSpawnedBehavior* _spawnMineCart = nullptr;
        const IKoSpawnedBehavior* _spawnSetFirstColor = nullptr;
        const IKoSpawnedBehavior* _spawnSetRandomColor = nullptr;
        const IKoSpawnedBehavior* _spawnSetRandomLavaSkin = nullptr;
        const IKoTurnElapsedBehavior* _turnDoNothing = nullptr;
        const IKoTurnElapsedBehavior* _turnSpreadIce = nullptr;
        const IKoTurnElapsedBehavior* _turnSpreadVines = nullptr;
        const IKoTurnElapsedBehavior* _turnSpreadLava = nullptr;
        const IKoTurnElapsedBehavior* _turnIceMaker = nullptr;
        const IKoTurnElapsedBehavior* _turnLavaMaker = nullptr;
        const IKoTurnElapsedBehavior* _turnHop = nullptr;
        const IKoTurnElapsedBehavior* _turnMaker = nullptr;
        const IKoTurnElapsedBehavior* _makeFrogs = nullptr;
        const IKoTurnElapsedBehavior* _chomp = nullptr;
        const IKoTurnElapsedBehavior* _clearHitOnce = nullptr;
        const IKoCanSpreadBehavior* _noVinesOrLava = nullptr;
        const IKoCanSpreadBehavior* _noVinesCheckBelowNoLava = nullptr;
        const IKoCanSpreadBehavior* _noVinesOrIce = nullptr;
        const IKoCanSpreadBehavior* _noVinesOrIceOrLava = nullptr;
        const IKoCanSpreadBehavior* _compareLava = nullptr;
        const IKoCanSpreadBehavior* _compareIce = nullptr;
        const IKoCanSpreadBehavior* _compareVines = nullptr;
        const IKoLevelStartBehavior* _startFrogs = nullptr;
        const IKoLevelStartBehavior* _startWall = nullptr;
        const IKoLinkedGemDestroyedBehavior* _resetTimer = nullptr;
    };

    KoDefinitionTableGems(const KoDefinitionTableGems&) = delete;
    KoDefinitionTableGems& operator=(const KoDefinitionTableGems&) = delete;
    ~KoDefinitionTableGems();

    // The one table, made on first use from whichever thread comes first.
    static const KoDefinitionTableGems& Instance();
    // The table as a piece factory for records and patterns; the flag is the
    // level's snapshot of the game config's superwilds-affect-adjacent value.
    static const KoGemFactory& Factory(bool superwildsAffectAdjacent);

    // A new piece of the kind, owned by the arena. Sets tags and slots only:
    // hits, timers, colours and size keep the piece's defaults. A value
    // outside the enum gives a piece with the default slots.
    KoGemPiece* MakeGem(Prototype gemType, KoGemArena& arena, bool superwildsAffectAdjacent) const;
    KoGemPiece* MakeGem(InternalPrototype gemType, KoGemArena& arena) const;
    // The tappable powerup that replaces the given powerups (only read); an
    // empty list gives the plain combined piece.
    KoGemPiece* MakeCombinedGem(const std::vector<const KoGemPiece*>& componentPieces, KoGemArena& arena) const;

    const SharedBehaviors& Behaviors() const noexcept { return _shared; }

private:
    KoDefinitionTableGems();

    template <class T, class... Args>
    const T* Own(Args&&... args);

    static std::atomic<const KoDefinitionTableGems*> _instance;
    static std::mutex SyncRoot;

    std::vector<std::unique_ptr<KoBehavior>> _owned;
    SharedBehaviors _shared;
};
