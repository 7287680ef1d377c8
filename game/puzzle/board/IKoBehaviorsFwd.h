/*
 * These are incomplete types: a header may keep pointers or references to them, but a source file
 * that calls a slot, reads its Id or converts one to KoBehavior has to include IKoBehaviors.h,
 * where they are defined.
 */
#pragma once
// The behaviour slot interfaces, declared for headers that only hold them.

class IKoAtBottomBehavior;
class IKoCanCoverBehavior;
class IKoCanHammerBehavior;
class IKoCanShootBehavior;
class IKoCanSpinAwayBehavior;
class IKoCanSpreadBehavior;
class IKoChompedBehavior;
class IKoColoredBehavior;
class IKoCoveredBehavior;
class IKoDamagedBehavior;
class IKoFindOpenSquareBehavior;
class IKoFullyMatchedBehavior;
class IKoHitByBurstBehavior;
class IKoLevelStartBehavior;
class IKoLinkedGemDestroyedBehavior;
class IKoMatchInSquareBehavior;
class IKoMatchSizeBehavior;
class IKoMatchSpreadBehavior;
class IKoRevealedBehavior;
class IKoSpaceBelowBehavior;
class IKoSpawnedBehavior;
class IKoSpreadFromMatchBehavior;
class IKoSuperwildSpreadBehavior;
class IKoTurnElapsedBehavior;
