/*
 * Compares two pieces member by member with expectations that do not stop the test, so a single
 * call reports all the fields that differ. Plain values, lists and tags are compared by value,
 * while the behaviour slots are gathered into a list of pointers and compared by address. Nothing
 * is changed or returned: a difference shows up as a failure of the calling test, which then runs
 * on.
 */
#pragma once
// Field by field what a piece holds, for comparing two pieces.

#include <gtest/gtest.h>

#include <vector>

#include "game/puzzle/board/KoGem.h"

// Every member but the linked piece, which each caller compares as its pieces
// allow (by address, or by place across copies).
inline void KoExpectSamePieceFields(const KoGemPiece& a, const KoGemPiece& b) {
    EXPECT_EQ(a.DebugIdentifier, b.DebugIdentifier);
    EXPECT_EQ(a.GemMixIndex, b.GemMixIndex);
    EXPECT_EQ(a.GemMixDelays, b.GemMixDelays);
    EXPECT_EQ(a.GemMixNames, b.GemMixNames);
    EXPECT_EQ(a.ExtraHits, b.ExtraHits);
    EXPECT_EQ(a.MaxExtraHits, b.MaxExtraHits);
    EXPECT_EQ(a.Paused, b.Paused);
    EXPECT_EQ(a.SpreadSpeed, b.SpreadSpeed);
    EXPECT_EQ(a.IntensificationSpeed, b.IntensificationSpeed);
    EXPECT_EQ(a.ResidualSpread, b.ResidualSpread);
    EXPECT_EQ(a.ResidualIntensification, b.ResidualIntensification);
    EXPECT_EQ(a.TimeUntilAction, b.TimeUntilAction);
    EXPECT_EQ(a.ResetTime, b.ResetTime);
    EXPECT_EQ(a.PossibleColors, b.PossibleColors);
    // EXPECT_TRUE over == needs no printer for the type, but a failure then says just that the two
    // differ, not how.
    EXPECT_TRUE(a.DamageSources == b.DamageSources);
    EXPECT_TRUE(a.DamageSourceProjectiles == b.DamageSourceProjectiles);
    EXPECT_EQ(a.GroupSize, b.GroupSize);
    EXPECT_TRUE(a.GetAllTags() == b.GetAllTags());
    const auto slots = [](const KoGemPiece& piece) {
        // The slots have different pointer types, and converting them to const void* lets one
        // vector hold them all. A slot added to the piece has to be added here too, or a copy that
        // loses it still compares equal.
        return std::vector<const void*>{piece.SpawnedBehavior,
                                        piece.MatchSpreadBehavior,
                                        piece.HitByBurstBehavior,
                                        piece.SuperwildSpreadBehavior,
                                        piece.DamagedBehavior,
                                        piece.ChompedBehavior,
                                        piece.FullyMatchedBehavior,
                                        piece.SpreadFromMatchBehavior,
                                        piece.RevealedBehavior,
                                        piece.SpaceBelowBehavior,
                                        piece.DiagonalSpaceBelowBehavior,
                                        piece.AtBottomBehavior,
                                        piece.MatchSizeBehavior,
                                        piece.BurstSizeBehavior,
                                        piece.MatchInSquareBehavior,
                                        piece.CanCoverBehavior,
                                        piece.CoveredBehavior,
                                        piece.CanSpreadBehavior,
                                        piece.CanHammerBehavior,
                                        piece.ColoredBehavior,
                                        piece.CanSpinAwayBehavior,
                                        piece.CanShootBehavior,
                                        piece.FindOpenSquareBehavior,
                                        piece.TurnElapsedBehavior,
                                        piece.LinkedGemDestroyedBehavior,
                                        piece.LevelStartBehavior};
    };
    // A slot agrees if both pieces point at the very same strategy object or both are empty; an
    // equivalent strategy at another address fails. The failure prints addresses without names, so
    // find the slot by its place in the list: the fifth, for example, is DamagedBehavior.
    EXPECT_EQ(slots(a), slots(b));
}
