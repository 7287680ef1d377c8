/*
 * Turns one hit on a piece into a tree of results. Each behaviour takes one of the piece's
 * ExtraHits through LoseHit, reports a hit that costs nothing, has the group fully matched, or
 * passes the hit on to another group or behaviour. SpawnGem and StopSpread wrap a next behaviour,
 * so several objects can run for a single hit, each hanging its own nodes under the result that
 * comes back. A null result means there is nothing to show, and the wrappers also read it as no
 * hit taken. Random draws use the caller's generator, so their order is part of the outcome.
 */
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using TagSet = KoGemPiece::TagSet;
using StateReason = KoMoveResultsStateEntry::Reason;

// Drops a null child, so callers can hand over an answer untested; the parent must not be null.
void Attach(KoMoveResults* parent, KoMoveResults* child) {
    if (child != nullptr) parent->AddResultingAction(child);
}

// Expects ExtraHits of at least 1, which the callers check first, since nothing here stops the
// count from going below zero. The two tag sets are passed just for colour changes.
KoMoveResultsGemPieceDamaged* LoseHit(KoGemGroup& ownerGroup, VoPointInt3d position, KoGemPiece& piece,
                                      std::optional<TagSet> before = std::nullopt,
                                      std::optional<TagSet> after = std::nullopt) {
    // Built before the count drops, so a piece with 2 extra hits is recorded as going from 2 to 1.
    KoMoveResultsGemPieceDamaged* damaged = KoMoveResultsGemPieceDamaged::GetFromPool(
        0.0f, piece.ExtraHits, piece.ExtraHits - 1, position, &piece, &ownerGroup, before, after);
    --piece.ExtraHits;
    return damaged;
}

// The offset alone is not enough: a group that has the same PositionInGroup but holds no BigGem
// piece is not a part of the object. Null entries in the stack are passed over.
bool IsObjectPart(const KoGemGroup& group, VoPointInt2d place) {
    if (!(group.PositionInGroup == place)) return false;
    for (const KoGemPiece* piece : group.Pieces()) {
        if (piece != nullptr && piece->HasTag(Tag::BigGem)) return true;
    }
    return false;
}

// Fully matches every square of the owner's object on its layer, columns
// outer. The squares are limited to the board: the size is the object's
// own, and squares off the board hold nothing anyway. A whole multi-square
// object (includeOrigin) matches only its own parts.
template <class Receive>
void MatchObjectSquares(const KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, bool includeOrigin,
                        VoRandomGenerator& random, Receive&& receive) {
    // Both sizes are copied before the first match, so nothing a match changes can move the loop's
    // bounds.
    const VoPointInt2d size = ownerGroup.GroupSize;
    const VoPointInt2d dims = board.Dimensions();
    // An object 3 wide at X 7 on a board 9 wide gives min(3, 2), so just offsets 0 and 1 are
    // visited.
    const int columns = std::min(size.X, dims.X - position.X);
    const int rows = std::min(size.Y, dims.Y - position.Y);
    // A position left of the board starts further in: X of -1 begins at offset 1, which is column
    // 0.
    for (int i = std::max(0, -position.X); i < columns; ++i) {
        for (int j = std::max(0, -position.Y); j < rows; ++j) {
            // RemoveHit has already matched its own square, and visiting it here would match it
            // twice.
            if (i == 0 && j == 0 && !includeOrigin) continue;
            const VoPointInt3d at(position.X + i, position.Y + j, position.Z);
            // Only the object's own part: a square it lost holds whatever
            // fell in since, and the break does not reach that.
            KoGemGroup* group = board.GetGemAt(at);
            if (group == nullptr || (includeOrigin && !IsObjectPart(*group, VoPointInt2d(i, j)))) continue;
            // The answer may be null and is passed on as it is, so each receiver has to cope with
            // that.
            receive(group->OnFullyMatched(at, board, random));
        }
    }
}

// The new colour with its result; a colour already shown keeps the tags
// as they are and only the hit is lost.
KoMoveResults* ShowColor(KoGemGroup& ownerGroup, VoPointInt3d position, KoGemPiece& piece, std::optional<Tag> color) {
    // Taken before the new colour is added, so the result can show the tags on both sides of the
    // change.
    const TagSet before = piece.GetAllTags();
    if (color.has_value()) piece.AddTag(*color);
    return LoseHit(ownerGroup, position, piece, before, piece.GetAllTags());
}

}  // namespace

// ExtraHits is not consulted, so a piece with hits left is matched just the same.
KoMoveResults* KoDamagedBehaviorFullyMatch::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                      KoGemPiece&, VoRandomGenerator& random) const {
    return ownerGroup.OnFullyMatched(position, board, random);
}

KoMoveResults* KoDamagedBehaviorInfiniteHits::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard&,
                                                        KoGemPiece& damagedPiece, VoRandomGenerator&) const {
    // The count before and after is the same number. The result is still not null, which gives a
    // StopSpread link around this behaviour something to hang its stun results on.
    return KoMoveResultsGemPieceDamaged::GetFromPool(0.0f, damagedPiece.ExtraHits, damagedPiece.ExtraHits, position,
                                                     &damagedPiece, &ownerGroup, std::nullopt, std::nullopt);
}

KoMoveResults* KoDamagedBehaviorRemoveHit::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                     KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    if (damagedPiece.ExtraHits > 0) return LoseHit(ownerGroup, position, damagedPiece);
    // The origin goes first because its answer becomes the parent of the others. ownerGroup is
    // read again afterwards for its size, so the match has to leave the group object readable.
    KoMoveResults* result = ownerGroup.OnFullyMatched(position, board, random);
    MatchObjectSquares(ownerGroup, position, board, false, random, [&](KoMoveResults* answer) {
        if (answer == nullptr) return;
        // The other squares' matches must not be lost when the origin's
        // own answer is empty: they hang under a big-object entry instead.
        if (result == nullptr) result = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BigGemMatch);
        result->AddResultingAction(answer);
    });
    return result;
}

KoMoveResults* KoDamagedBehaviorRemoveHitOnce::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    // A hammered hit neither tests nor sets Damaged, so it does not use up the piece's one
    // ordinary hit of the turn.
    if (!damagedPiece.HasTag(Tag::Hammered)) {
        // Null tells a wrapper that no hit was taken; a mine cart then spawns no ruby.
        if (damagedPiece.HasTag(Tag::Damaged)) return nullptr;
        damagedPiece.AddTag(Tag::Damaged);
    }
    if (damagedPiece.ExtraHits >= 1) return LoseHit(ownerGroup, position, damagedPiece);
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BigGemMatch);
    // The origin is included here, so the piece's own square is matched by the loop as offset (0,
    // 0) and not by a separate call.
    MatchObjectSquares(ownerGroup, position, board, true, random,
                       [&](KoMoveResults* answer) { Attach(entry, answer); });
    return entry;
}

KoMoveResults* KoDamagedBehaviorReferToMaster::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece&, VoRandomGenerator& random) const {
    // Stepping back by the part's offset gives the top left: a part at (5, 3) with offset (1, 1)
    // leads to (4, 2), looked up on layer 0.
    const VoPointInt3d master(position.X - ownerGroup.PositionInGroup.X, position.Y - ownerGroup.PositionInGroup.Y, 0);
    KoGemGroup* group = board.GetGemAt(master);
    if (!VoAssert::AssertIsNotNull(group, "The master square {0} of a multi-square object holds no group.",
                                   master.ToString()))
        return nullptr;
    // Its own square again would answer through this same behaviour forever.
    if (!VoAssert::AssertIsTrue(group != &ownerGroup, "A multi-square object's part at {0} names itself as master.",
                                master.ToString()))
        return nullptr;
    // Hits on different parts all arrive at this one group, so the object has a single hit count
    // and a single Damaged tag.
    return group->OnDamaged(master, board, random);
}

KoMoveResults* KoDamagedBehaviorNextColor::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                     KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    const int hits = damagedPiece.ExtraHits;
    if (hits < 1) return ownerGroup.OnFullyMatched(position, board, random);
    const int count = static_cast<int>(damagedPiece.PossibleColors.size());
    // With 3 colours and 3 hits the indexes run 0, 1, 2 as the hits fall 3, 2, 1; the next hit
    // finds none left and matches the vault.
    const int index = count - hits;
    // More hits than colours: the vault keeps its colour until the walk
    // reaches the list, and still loses the hit.
    std::optional<Tag> color;
    if (VoAssert::AssertIsTrue(index >= 0 && index < count, "A vault with {0} hits has only {1} possible colours.",
                               hits, count))
        color = damagedPiece.PossibleColors[static_cast<std::size_t>(index)];
    return ShowColor(ownerGroup, position, damagedPiece, color);
}

KoMoveResults* KoDamagedBehaviorRandomColor::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                       KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    if (damagedPiece.ExtraHits < 1) return ownerGroup.OnFullyMatched(position, board, random);
    const std::vector<Tag>& colors = damagedPiece.PossibleColors;
    // An empty colour list also gives false here, so Range is not asked for a number out of
    // nothing.
    const bool anyNew =
        std::any_of(colors.begin(), colors.end(), [&](Tag color) { return !damagedPiece.HasTag(color); });
    // Without a colour it does not show the draw would never end: the vault
    // keeps its colour, draws nothing and still loses the hit.
    std::optional<Tag> color;
    if (VoAssert::AssertIsTrue(anyNew, "A random vault shows every one of its {0} possible colours.",
                               static_cast<int>(colors.size()))) {
        const int count = static_cast<int>(colors.size());
        int index = 0;
        // Draws again until the colour is new. Rejected draws advance the generator too, so one
        // hit can use up several numbers.
        do {
            index = random.Range(0, count);
        } while (damagedPiece.HasTag(colors[static_cast<std::size_t>(index)]));
        color = colors[static_cast<std::size_t>(index)];
    }
    return ShowColor(ownerGroup, position, damagedPiece, color);
}

KoDamagedBehaviorSpawnGem::KoDamagedBehaviorSpawnGem(KoDefinitionTableGems::Prototype gemToSpawn,
                                                     const IKoDamagedBehavior* nextBehavior)
    : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSpawnGem), _gemToSpawn(gemToSpawn), _nextBehavior(nextBehavior) {
    VoAssert::AssertIsNotNull(nextBehavior, "The spawning damage behaviour needs a next behaviour.");
}

KoMoveResults* KoDamagedBehaviorSpawnGem::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                    KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    // The constructor reports a null next behaviour but still stores it, so the call has to be
    // guarded here.
    if (_nextBehavior == nullptr) return nullptr;
    KoMoveResults* result = _nextBehavior->OnDamaged(ownerGroup, position, board, damagedPiece, random);
    if (result == nullptr) return nullptr;
    // The spawned kinds (treasures) have the same slots whatever the
    // superwild setting says.
    KoGemPiece* spawned = KoDefinitionTableGems::Instance().MakeGem(_gemToSpawn, board.Arena(), false);
    // Read after the next behaviour has run, so a cart going from 3 hits to 2 gives its ruby 2.
    spawned->ExtraHits = damagedPiece.ExtraHits;
    ownerGroup.AddPieceAt(spawned, 0);
    KoMoveResultsGemPieceCreated* created = KoMoveResultsGemPieceCreated::GetFromPool(
        0.0f, KoMoveResultsGemPieceCreated::Reason::MineCartHit, position, spawned, &ownerGroup, 0, nullptr);
    result->AddResultingAction(created);
    // The reveal hangs under the creation, which keeps the new piece's appearance ahead of
    // whatever the reveal does to it.
    Attach(created, KoBoardResults::OnRevealed(ownerGroup, position, board, random));
    return result;
}

KoMoveResults* KoDamagedBehaviorStopSpread::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                      KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    KoScratchList<std::vector<KoMoveResults*>> stunned;
    // Pausing comes before the next link runs, so it happens even when that link takes no hit or
    // there is no next link.
    KoPauseSpreaders(board, _spreaderTag, _addStunResults, &damagedPiece, *stunned);
    KoMoveResults* result = nullptr;
    if (_nextBehaviorToRun != nullptr)
        result = _nextBehaviorToRun->OnDamaged(ownerGroup, position, board, damagedPiece, random);
    // Each collected node ends in exactly one place: under the result, or disposed of when there
    // is no result to carry it.
    for (KoMoveResults* node : *stunned) {
        if (result != nullptr)
            result->AddResultingAction(node);
        else
            node->Dispose();
    }
    return result;
}
