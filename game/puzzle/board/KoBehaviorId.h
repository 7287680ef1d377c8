/*
 * Holds one flat list of ids across all the behaviour slots. A strategy hands its own enumerator
 * to the KoBehavior constructor, which keeps it as a constant, and rules code reads it back
 * through Id() on whatever fills a slot. The groups in the list follow the slots only for reading:
 * the numbering runs on from one group to the next, so an id tells the class without its slot.
 */
#pragma once
// Names every behaviour class, so rules code can tell which strategy fills a
// slot with a compare instead of a cast.

#include <cstdint>

// No enumerator sets a value, so they count up from 0 to 100, with LevelStartBehaviorSetWallSkin
// last. One byte leaves room up to 255. A name added in the middle shifts the number of each one
// after it, which matters wherever the number itself is kept instead of the name.
enum class KoBehaviorId : std::uint8_t {
    // Spawned
    SpawnBehaviorAddRandomTag,
    SpawnBehaviorPlaceBigObjectPieces,
    SpawnBehaviorSetFirstColor,
    SpawnBehaviorSetRandomColor,
    // Match spread
    MatchSpreadBehaviorColorful,
    MatchSpreadBehaviorColorfulObstacle,
    MatchSpreadBehaviorObstacle,
    MatchSpreadBehaviorTransparentFragileObstacle,
    MatchSpreadBehaviorTransparentObstacle,
    MatchSpreadBehaviorUnmatchable,
    // Hit by burst
    HitByBurstBehaviorDamageIfUnique,
    HitByBurstBehaviorDeferredExplode,
    HitByBurstBehaviorImmuneAndBlock,
    HitByBurstBehaviorImmuneAndPass,
    HitByBurstBehaviorMatchAndBlock,
    HitByBurstBehaviorMatchAndParent,
    HitByBurstBehaviorMatchAndPass,
    HitByBurstBehaviorMatchAndPassMulti,
    HitByBurstBehaviorOnlySuperwild,
    HitByBurstBehaviorReferToMaster,
    HitByBurstBehaviorSpreadSuperwilds,
    // Superwild spread
    SuperwildSpreadBehaviorDamage,
    SuperwildSpreadBehaviorDamageOnce,
    SuperwildSpreadBehaviorImmune,
    SuperwildSpreadBehaviorReferToMaster,
    // Damaged
    DamagedBehaviorFullyMatch,
    DamagedBehaviorInfiniteHits,
    DamagedBehaviorNextColor,
    DamagedBehaviorRandomColor,
    DamagedBehaviorReferToMaster,
    DamagedBehaviorRemoveHit,
    DamagedBehaviorRemoveHitOnce,
    DamagedBehaviorSpawnGem,
    DamagedBehaviorStopSpread,
    DamagedBehaviorABurst,
    DamagedBehaviorHBurst,
    DamagedBehaviorVBurst,
    DamagedBehaviorPlusBurst,
    DamagedBehaviorSuperwild,
    DamagedBehaviorSpreadBursts,
    DamagedBehaviorWholeBoard,
    DamagedBehaviorWideAreaBurst,
    DamagedBehaviorWideHorizontalBurst,
    DamagedBehaviorWidePlusBurst,
    DamagedBehaviorWideVerticalBurst,
    // Chomped
    ChompedBehaviorActivateLinkedGem,
    ChompedBehaviorStopSpread,
    // Fully matched
    FullyMatchedBehaviorDestroyAndPass,
    FullyMatchedBehaviorDestroySelf,
    FullyMatchedBehaviorDestroySelfAndSquare,
    FullyMatchedBehaviorUpdateNeighborTags,
    // Spread from match
    SpreadFromMatchBehaviorTiles,
    // Revealed
    RevealedBehaviorDamage,
    RevealedBehaviorDoNothing,
    RevealedBehaviorFullyMatch,
    // Space below (straight and diagonal)
    SpaceBelowBehaviorDrop,
    SpaceBelowBehaviorFixed,
    // KoBoard puts this strategy on the single piece of its generator group, which stands on no
    // square.
    SpaceBelowBehaviorMakeGems,
    SpaceBelowBehaviorMaker,
    SpaceBelowBehaviorMissing,
    // At bottom
    AtBottomBehaviorFullyMatch,
    AtBottomBehaviorSkip,
    // Match size and burst size
    MatchSizeBehaviorCount,
    MatchSizeBehaviorDontCount,
    // Match in square
    MatchInSquareBehaviorCheckForGrass,
    MatchInSquareBehaviorDamageGrass,
    // Can cover, covered
    CanCoverBehaviorCan,
    CanCoverBehaviorCant,
    CoveredBehaviorAttachToGroup,
    CoveredBehaviorRemoveGroup,
    // Can spread
    CanSpreadBehaviorCompareIce,
    CanSpreadBehaviorCompareLava,
    CanSpreadBehaviorCompareVines,
    CanSpreadBehaviorMultiple,
    CanSpreadBehaviorNoIce,
    CanSpreadBehaviorNoLava,
    CanSpreadBehaviorNoVines,
    CanSpreadBehaviorNoVinesCheckBelow,
    // Constant answers
    CanHammerBehaviorCan,
    CanHammerBehaviorCant,
    ColoredBehaviorColor,
    ColoredBehaviorNoColor,
    SpinAwayBehaviorCan,
    SpinAwayBehaviorCant,
    ShootBehaviorCan,
    ShootBehaviorCant,
    // Find open square
    FindOpenSquareBehaviorMissing,
    // Turn elapsed
    TurnElapsedBehaviorChomp,
    TurnElapsedBehaviorClearHitOnceData,
    // Not the same as an empty slot: a group answers through its topmost piece with a filled slot,
    // so a piece with this strategy keeps the pieces below it from being asked at turn end.
    TurnElapsedBehaviorDoNothing,
    TurnElapsedBehaviorHopUp,
    TurnElapsedBehaviorSpawnFrogs,
    TurnElapsedBehaviorIceMaker,
    TurnElapsedBehaviorLavaMaker,
    // Only moves the maker's timer on; making gems belongs to the space-below slot.
    TurnElapsedBehaviorMakerTiming,
    TurnElapsedBehaviorSpreadIce,
    TurnElapsedBehaviorSpreadLava,
    TurnElapsedBehaviorSpreadVines,
    // Linked gem destroyed, level start
    LinkedGemDestroyedBehaviorResetTimer,
    LevelStartBehaviorConfigureFrogSpawner,
    LevelStartBehaviorSetWallSkin,
};
