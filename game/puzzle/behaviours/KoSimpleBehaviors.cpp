/*
 * Answers board events for a single piece of a gem group, changing the board at once and returning
 * a tree of pooled results that tells what happened, or null when there is nothing to tell. One
 * answer often sets off another: a destroyed piece reveals the next, which may itself be matched
 * or damaged, and a chomped or destroyed piece informs the piece it links to. Some behaviours hand
 * the call to a lower piece or to a configured next behaviour. Whatever must last between calls
 * lives on the pieces, as tags, timers, links and the paused flag, so the order of removal, reveal
 * and notification matters throughout.
 */
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"

#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsGemChanged.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using StateReason = KoMoveResultsStateEntry::Reason;
using DestroyedReason = KoMoveResultsGemPieceDestroyed::Reason;
using CreatedReason = KoMoveResultsGemPieceCreated::Reason;

// Null stands for "nothing happened" in these behaviours, so an answer can be passed straight in
// without a check at the call site.
void Attach(KoMoveResults* parent, KoMoveResults* child) {
    if (child != nullptr) parent->AddResultingAction(child);
}

// The group holding the piece's linked piece, with its square; null when the
// linked piece is on no square (it must be, so that is reported).
KoGemGroup* LinkedGroup(const KoBoard& board, const KoGemPiece& piece, VoPointInt3d& found) {
    // The square is written to found even when the lookup fails, so found means something only
    // when the returned group is not null. Callers still test for null after the assertion.
    found = board.FindGemPiece(piece.LinkedPiece);
    KoGemGroup* group = board.GetGemAt(found);
    VoAssert::AssertIsNotNull(group, "The linked piece is on no square of the board.");
    return group;
}

// The shared start of every fully-matched variant: the destroyed result,
// the piece out of its group and the revealed answer under it.
KoMoveResultsGemPieceDestroyed* DestroyAndReveal(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                 KoGemPiece& piece, VoRandomGenerator& random) {
    // The result is made while the piece is still in its group. The removal must then come before
    // the reveal, or the leaving piece would still be on top and the one below would not be the
    // piece that reacts.
    KoMoveResultsGemPieceDestroyed* destroyed = KoMoveResultsGemPieceDestroyed::GetFromPool(
        0.0f, DestroyedReason::FullyMatched, position, &piece, &ownerGroup, nullptr);
    ownerGroup.RemovePiece(&piece);
    Attach(destroyed, KoBoardResults::OnRevealed(ownerGroup, position, board, random));
    return destroyed;
}

// Call this only after the reveal, because a revealed piece can be matched out in turn and leave
// the group empty. The group object is still used after it has left the board: the pass-on variant
// below calls it once more.
void RemoveIfEmpty(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board) {
    if (ownerGroup.GetPieceCount() == 0) board.RemoveGemAt(position);
}

// The first piece below `answering` whose slot is filled, or null.
template <auto Slot>
KoGemPiece* NextPieceWithSlot(const KoGemGroup& ownerGroup, const KoGemPiece& answering) {
    // Pieces run from the top down. The slot test comes before the flag is set, so the answering
    // piece is never returned; otherwise a passed call would come back to it without end. With
    // pieces A, B, C, where A answers and B's slot is empty, C is returned.
    bool passed = false;
    for (KoGemPiece* piece : ownerGroup.Pieces()) {
        if (passed && piece->*Slot != nullptr) return piece;
        if (piece == &answering) passed = true;
    }
    return nullptr;
}

}  // namespace

KoMoveResults* KoRevealedBehaviorFullyMatch::OnRevealed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                        KoGemPiece&, VoRandomGenerator& random) const {
    // This normally runs inside the destruction of the piece above, so the treasure's result ends
    // up as a child of that piece's destroyed result.
    return ownerGroup.OnFullyMatched(position, board, random);
}

KoMoveResults* KoRevealedBehaviorDamage::OnRevealed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                    KoGemPiece& revealedPiece, VoRandomGenerator& random) const {
    // The tag is set when pieces are shot onto the lock, and clearing it before the damage makes
    // each covering count once. Three pieces shot on together cost one hit when the last of them
    // goes, and a later reveal without a new covering does nothing.
    if (!revealedPiece.HasTag(Tag::Covered)) return nullptr;
    revealedPiece.ClearTag(Tag::Covered);
    return ownerGroup.OnDamaged(position, board, random);
}

KoMoveResults* KoAtBottomBehaviorFullyMatch::OnAtBottom(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                        KoGemPiece&, bool& keepChecking,
                                                        VoRandomGenerator& random) const {
    // False ends the column's scan here, the opposite of what a missing square answers.
    keepChecking = false;
    return ownerGroup.OnFullyMatched(position, board, random);
}

KoMoveResults* KoCoveredBehaviorRemoveGroup::OnCovered(KoGemGroup& ownerGroup, KoGemPiece&, KoGemGroup& coveringGroup,
                                                       KoBoard& board, VoPointInt3d position) const {
    // Several pieces may go at once, so a neutral entry serves as the common parent of their
    // results.
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::CoveringGem);
    // The results name layer 0 whatever layer was covered, while the covering group is inserted at
    // the position as given.
    const VoPointInt3d finalPosition(position.X, position.Y, 0);
    for (KoGemPiece* piece : ownerGroup.Pieces()) {
        entry->AddResultingAction(KoMoveResultsGemPieceDestroyed::GetFromPool(
            0.0f, DestroyedReason::Covered, finalPosition, piece, &ownerGroup, &coveringGroup));
    }
    board.InsertGemAt(&coveringGroup, position);
    return entry;
}

KoMoveResults* KoCoveredBehaviorAttachToGroup::OnCovered(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                                                         KoGemGroup& coveringGroup, KoBoard&,
                                                         VoPointInt3d position) const {
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::CoveringGem);
    // Remembers the covering for the reveal behaviour, which deals its one hit only when it finds
    // this tag.
    controllingPiece.AddTag(Tag::Covered);
    // Bottom piece first, each onto the top, so the shot order survives.
    for (int index = coveringGroup.GetPieceCount() - 1; index >= 0; --index) {
        // Counting down means a removal does not shift the pieces still to be moved. Shot pieces
        // a, b, c (a on top) are added as c, b, a, so the lock's group reads a, b, c, lock.
        KoGemPiece* piece = coveringGroup.GetPieceAt(index);
        coveringGroup.RemovePiece(piece);
        ownerGroup.AddPiece(piece);
        // The piece is moved, not lost: it is reported as destroyed in the shot group and created
        // in the lock's group. The index given is its old place, which is also its final place
        // from the top, since the pieces added later push it down.
        entry->AddResultingAction(KoMoveResultsGemPieceDestroyed::GetFromPool(
            0.0f, DestroyedReason::ShotOntoLock, position, piece, &coveringGroup, nullptr));
        entry->AddResultingAction(KoMoveResultsGemPieceCreated::GetFromPool(0.0f, CreatedReason::ShotOntoLock, position,
                                                                            piece, &ownerGroup, index, nullptr));
    }
    return entry;
}

KoMoveResults* KoChompedBehaviorActivateLinkedGem::OnChomped(KoGemGroup&, VoPointInt3d, KoBoard& board,
                                                             KoGemPiece& chompedPiece) const {
    // A piece without a link has no one to inform. Otherwise the chomped piece is passed as the
    // trigger, because the receiver recognises its own frog by the link that piece carries.
    if (chompedPiece.LinkedPiece == nullptr) return nullptr;
    VoPointInt3d found;
    KoGemGroup* group = LinkedGroup(board, chompedPiece, found);
    if (group == nullptr) return nullptr;
    return group->OnLinkedGemDestroyed(found, board, &chompedPiece);
}

void KoPauseSpreaders(KoBoard& board, KoGemPiece::Tag spreaderTag, bool addStunResults, const KoGemPiece* except,
                      std::vector<KoMoveResults*>& stunned) {
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroup* group = board.GetGemAt(x, y, 0);
            if (group == nullptr) continue;
            for (KoGemPiece* piece : group->Pieces()) {
                // Pieces already paused are skipped, so a second chomp does not report them as
                // stunned again.
                if (!piece->HasTag(spreaderTag) || piece->Paused) continue;
                piece->Paused = true;
                // The excepted piece is paused like the others and only goes unreported. With
                // three unpaused spreaders, one of them chomped, all three are paused and two
                // results are added.
                if (addStunResults && piece != except)
                    stunned.push_back(
                        KoMoveResultsGemPieceStunned::GetFromPool(0.0f, VoPointInt3d(x, y, 0), piece, group));
            }
        }
    }
}

KoMoveResults* KoChompedBehaviorStopSpread::OnChomped(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                      KoGemPiece& chompedPiece) const {
    KoScratchList<std::vector<KoMoveResults*>> stunned;
    // Pausing comes first, so the next behaviour already meets a paused board. The stunned results
    // wait in the scratch list because their parent is not known until that behaviour has
    // answered.
    KoPauseSpreaders(board, _spreaderTag, _addStunResults, &chompedPiece, *stunned);
    KoMoveResults* result = nullptr;
    if (_nextBehaviorToRun != nullptr)
        result = _nextBehaviorToRun->OnChomped(ownerGroup, position, board, chompedPiece);
    // Without a next behaviour, or when it answers null, a placeholder gives the stunned results a
    // parent.
    if (result == nullptr) result = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    for (KoMoveResults* node : *stunned) result->AddResultingAction(node);
    return result;
}

KoMoveResults* KoLevelStartBehaviorConfigureFrogSpawner::OnLevelStart(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                      KoBoard& board, KoGemPiece& spawner,
                                                                      VoRandomGenerator& random) const {
    // The timer has three states: -1 while a frog is out, 0 when a frog is due, and above 0 while
    // counting down. At -1 the link must be found again, or the spawner would never hear that its
    // frog left.
    if (spawner.TimeUntilAction == -1) {
        bool relinked = false;
        // Searches layer 0 of the spawner's column from its own row to row 1, leaving row 0 out.
        // The first golden frog without a link is taken, so a frog that belongs to another spawner
        // is not claimed.
        for (int y = position.Y; y >= 1 && !relinked; --y) {
            KoGemGroup* group = board.GetGemAt(position.X, y, 0);
            if (group == nullptr) continue;
            for (KoGemPiece* piece : group->Pieces()) {
                if (piece->HasTag(Tag::GoldenFrog) && piece->LinkedPiece == nullptr) {
                    piece->LinkedPiece = &spawner;
                    relinked = true;
                    break;
                }
            }
        }
        // No frog was found, so the wait starts over, and the code below acts on the new value in
        // this same call: a reset time of 3 leaves the timer at 2, and a reset time of 0 tries to
        // spawn at once.
        if (!relinked) spawner.TimeUntilAction = spawner.ResetTime;
    }
    static const KoGemFilter frogOrTappable(KoGemFilter::Operator::Or, KoGemFilter::Operand::Of(Tag::GoldenFrog),
                                            KoGemFilter::Operand::Of(Tag::Tappable));
    // When the square is empty, or already holds a frog or something tappable, the timer stays at
    // 0 and the next call tries again.
    if (spawner.TimeUntilAction == 0) {
        KoGemGroup* group = board.GetGemAt(position.X, position.Y, 0);
        if (group != nullptr && !frogOrTappable.Matches(group)) {
            // A frog piece's slots do not depend on the config flag.
            KoGemPiece* frog = KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::GoldenFrog,
                                                                         board.Arena(), false);
            // The frog gets its hits from the spawner and points back to it. The spawner keeps no
            // pointer of its own, only the -1 that says a frog is out.
            frog->ExtraHits = spawner.ExtraHits;
            frog->LinkedPiece = &spawner;
            group->AddPiece(frog);
            spawner.TimeUntilAction = -1;
            KoMoveResultsGemPieceCreated* created = KoMoveResultsGemPieceCreated::GetFromPool(
                0.0f, CreatedReason::MadeBySpawner, VoPointInt3d(position.X, position.Y, 0), frog, group, 0, nullptr);
            // The rest of the group still gets its level start, and its answer hangs under the
            // created result.
            Attach(created, PassCall(ownerGroup, position, board, spawner, random));
            return created;
        }
    } else if (spawner.TimeUntilAction > 0) {
        // One step for each call; a timer at -1 reaches neither branch.
        --spawner.TimeUntilAction;
    }
    return PassCall(ownerGroup, position, board, spawner, random);
}

KoMoveResults* KoLevelStartBehaviorConfigureFrogSpawner::PassCall(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                  KoBoard& board, KoGemPiece& affectedPiece,
                                                                  VoRandomGenerator& random) const {
    // The group's call reaches one piece, so each spawner must hand it on for lower pieces with
    // this slot to be reached. The chain ends with null at the last one.
    KoGemPiece* next = NextPieceWithSlot<&KoGemPiece::LevelStartBehavior>(ownerGroup, affectedPiece);
    if (next == nullptr) return nullptr;
    return next->LevelStartBehavior->OnLevelStart(ownerGroup, position, board, *next, random);
}

KoMoveResults* KoLevelStartBehaviorSetWallSkin::OnLevelStart(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                             KoGemPiece& wall, VoRandomGenerator&) const {
    static const KoGemFilter isWall(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Wall));
    // Each tag names the side on which the neighbour lies: a wall with walls above and to the
    // right gets Top and Right. Only the wall's own tags are written and only the neighbours' wall
    // tag is read, so walls may be visited in any order.
    const std::pair<VoPointInt3d, Tag> sides[] = {{VoPointInt3d::Up, Tag::Top},
                                                  {VoPointInt3d::Down, Tag::Bottom},
                                                  {VoPointInt3d::Left, Tag::Left},
                                                  {VoPointInt3d::Right, Tag::Right}};
    for (const auto& [direction, tag] : sides) {
        // The bounds test must stay ahead of the lookup, since a wall at the edge has neighbours
        // off the board.
        const VoPointInt3d neighbour = position + direction;
        if (board.IsPointOnBoard(neighbour) && isWall.Matches(board.GetGemAt(neighbour))) wall.AddTag(tag);
    }
    return nullptr;
}

KoMoveResults* KoLinkedGemDestroyedBehaviorResetTimer::OnLinkedGemDestroyed(KoGemGroup& ownerGroup,
                                                                            VoPointInt3d position, KoBoard& board,
                                                                            KoGemPiece& spawner,
                                                                            KoGemPiece* triggeringPiece) const {
    // The trigger's link decides whose frog left, which matters when a group holds more than one
    // spawner. The owner restarts its timer and ends the chain; another spawner passes the news
    // down.
    if (triggeringPiece != nullptr && triggeringPiece->LinkedPiece == &spawner) {
        spawner.TimeUntilAction = spawner.ResetTime;
        return nullptr;
    }
    KoGemPiece* next = NextPieceWithSlot<&KoGemPiece::LinkedGemDestroyedBehavior>(ownerGroup, spawner);
    if (next == nullptr) return nullptr;
    return next->LinkedGemDestroyedBehavior->OnLinkedGemDestroyed(ownerGroup, position, board, *next, triggeringPiece);
}

VoPointInt3d KoFindOpenSquareBehaviorMissing::OnFindOpenSquare(KoGemGroup&, KoGemPiece&, KoBoard& board,
                                                               VoPointInt3d position) const {
    const VoPointInt3d above = position + VoPointInt3d::Up;
    KoGemGroup* group = board.IsPointOnBoard(above) ? board.GetGemAt(above) : nullptr;
    // A further missing square above repeats this step through its group, so a stack of them is
    // climbed one square at a time. An empty square ends the climb, and so does the edge, where
    // the point returned lies off the board; callers must allow for that.
    return group != nullptr ? group->OnFindOpenSquare(board, above) : above;
}

KoMoveResults* KoFullyMatchedBehaviorDestroySelf::OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                 KoBoard& board, KoGemPiece& piece,
                                                                 VoRandomGenerator& random) const {
    KoMoveResultsGemPieceDestroyed* destroyed = DestroyAndReveal(ownerGroup, position, board, piece, random);
    RemoveIfEmpty(ownerGroup, position, board);
    return destroyed;
}

KoMoveResults* KoFullyMatchedBehaviorDestroyAndPass::OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                    KoBoard& board, KoGemPiece& piece,
                                                                    VoRandomGenerator& random) const {
    KoMoveResultsGemPieceDestroyed* destroyed = DestroyAndReveal(ownerGroup, position, board, piece, random);
    RemoveIfEmpty(ownerGroup, position, board);
    // This is asked even when the group has just been emptied and taken off the board, so the
    // group has to cope with having no pieces. For a ring over a gem, the gem's result sits in the
    // entry below the ring's destroyed result.
    if (KoMoveResults* passed = ownerGroup.OnFullyMatched(position, board, random)) {
        KoMoveResultsStateEntry* entry =
            KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BasicGemMatchConsequences);
        entry->AddResultingAction(passed);
        destroyed->AddResultingAction(entry);
    }
    return destroyed;
}

KoMoveResults* KoFullyMatchedBehaviorDestroySelfAndSquare::OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                          KoBoard& board, KoGemPiece& piece,
                                                                          VoRandomGenerator& random) const {
    KoMoveResultsGemPieceDestroyed* destroyed = DestroyAndReveal(ownerGroup, position, board, piece, random);
    // The piece is already out of its group but is still read here and passed on as the trigger,
    // so removal from a group must not end its life.
    if (piece.LinkedPiece != nullptr) {
        VoPointInt3d found;
        if (KoGemGroup* linked = LinkedGroup(board, piece, found))
            Attach(destroyed, linked->OnLinkedGemDestroyed(found, board, &piece));
    }
    RemoveIfEmpty(ownerGroup, position, board);
    // A copy: a match in a square may change its list.
    KoScratchList<std::vector<int>> zs;
    for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(position.X, position.Y)) zs->push_back(entry.Z);
    for (int z : *zs) {
        // The matched layer has had its answer. With layers -2, 0 and 3 and a match on 0, only -2
        // and 3 are told.
        if (z == position.Z) continue;
        const VoPointInt3d layer(position.X, position.Y, z);
        // Looked up afresh for each layer, because the reaction of an earlier layer may have
        // removed this group.
        if (KoGemGroup* group = board.GetGemAt(layer))
            Attach(destroyed, group->OnMatchInSquare(layer, board, &piece, random));
    }
    return destroyed;
}

KoMoveResults* KoFullyMatchedBehaviorUpdateNeighborTags::OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                        KoBoard& board, KoGemPiece& piece,
                                                                        VoRandomGenerator& random) const {
    // The wall's own destruction comes first, so that its result can carry the neighbours' changes
    // as children.
    KoMoveResults* result = _nextBehavior.OnFullyMatched(ownerGroup, position, board, piece, random);
    // The sides are mirrored compared with the level start: the neighbour below the wall loses
    // Top, and the one to its left loses Right.
    const std::pair<VoPointInt3d, Tag> sides[] = {{VoPointInt3d::Down, Tag::Top},
                                                  {VoPointInt3d::Left, Tag::Right},
                                                  {VoPointInt3d::Right, Tag::Left},
                                                  {VoPointInt3d::Up, Tag::Bottom}};
    for (const auto& [direction, tag] : sides) {
        const VoPointInt3d neighbour = position + direction;
        KoGemGroup* group = board.IsPointOnBoard(neighbour) ? board.GetGemAt(neighbour) : nullptr;
        if (group == nullptr) continue;
        for (KoGemPiece* other : group->Pieces()) {
            if (!other->HasTag(tag)) continue;
            // Copied before the tag is cleared, since the change result needs the tags from both
            // before and after.
            const KoGemPiece::TagSet before = other->GetAllTags();
            other->ClearTag(tag);
            KoMoveResults* changed =
                KoMoveResultsGemPieceChanged::GetFromPool(0.0f, neighbour, other, group, before, other->GetAllTags());
            // The tag is cleared either way. When the next behaviour answered null there is no
            // parent to take the change, so the pooled result is disposed of here instead of being
            // left without an owner.
            if (result != nullptr)
                result->AddResultingAction(changed);
            else
                changed->Dispose();
        }
    }
    return result;
}
