/*
 * Marks the start of a rules phase in the result tree, with the reason as its one field of its
 * own. GetFromPool sets that reason on a pooled node; what the phase did is then attached below it
 * as children.
 */
#pragma once
// A grouping node that opens one phase of the rules; its children are what
// the phase did.

#include "game/puzzle/results/KoMoveResults.h"

// Declared outside the class, which takes it in under the alias Reason, so the enumeration can be
// named without the node type. The numbers are explicit, so a new entry does not shift the others.
VO_ENUM(KoMoveResultsStateEntryReason, "Quorvalen.Game.Puzzle", LevelStart = 0, Spin = 1, PieceDrop = 2,
        CoveringGem = 3, Matching = 4, CheckForGameOver = 5, CreatingBurst = 6, CombiningBursts = 7,
        FiringCombinedSuperwild = 8, FiringBurst = 9, AtBottomCheck = 10, UsingShifter = 11, UsingHammer = 12,
        ReelLaser = 13, ChangingSpinsToBursts = 14, ChangeDimmerSettings = 15, BigGemMatch = 16, PostMove = 17,
        RunBoost = 18, HopFrogs = 19, SpawnFrogs = 20, IceMaker = 21, SpreadIce = 22, LavaMaker = 23, SpreadLava = 24,
        SpreadVines = 25, BasicGemMatchConsequences = 26, PlaceHolder = 27, SpreadTiles = 28, CountingMechanics = 29,
        RunningChompers = 30);

class KoMoveResultsStateEntry : public KoMoveResultsKind<KoMoveResultsStateEntry, KoMoveResults::Kind::StateEntry> {
public:
    using Reason = KoMoveResultsStateEntryReason;

    // Settable: producers relabel a phase after the fact.
    Reason Initiator = Reason::LevelStart;

    static KoMoveResultsStateEntry* GetFromPool(float deltaTime, Reason initiator) {
        KoMoveResultsStateEntry* result = Take(deltaTime);
        result->Initiator = initiator;
        return result;
    }

    std::string GetSpecificString() const override { return "KoMoveResultsStateEntry: " + VoEnumToText(Initiator); }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsStateEntry>;
    KoMoveResultsStateEntry() = default;
};
