/*
 * Changes boards and gem groups and records what happened in a tree of result nodes taken from
 * pools. ApplyPattern walks the covered squares layer by layer and hands each chosen layer to
 * small helpers, which change the target board and hang their results under a shared root.
 * Removing a single piece goes through RemovePieceWithResults to OnRevealed, so behaviours can run
 * and alter the board in the middle of a walk. For that reason the walks use copied lists and look
 * groups up again before touching them. Child order follows the order of the changes.
 */
#include "game/puzzle/results/KoBoardResults.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Operation = KoPattern::Operation;

// Creation results carry the pattern square the piece came from, whereas Destroyed carries the
// target square. A reader of the tree needs the root's offset to relate the two.
KoMoveResults* Created(VoPointInt3d patternSquare, KoGemPiece* piece, KoGemGroup* group, int index) {
    return KoMoveResultsGemPieceCreated::GetFromPool(0.0f, KoMoveResultsGemPieceCreated::Reason::ApplyPattern,
                                                     patternSquare, piece, group, index, nullptr);
}

KoMoveResults* Destroyed(VoPointInt3d targetSquare, KoGemPiece* piece, KoGemGroup* group) {
    return KoMoveResultsGemPieceDestroyed::GetFromPool(0.0f, KoMoveResultsGemPieceDestroyed::Reason::ApplyPattern,
                                                       targetSquare, piece, group, nullptr);
}

// One square of one application: the target layer t and the pattern layer p.
struct Layer {
    KoBoard& Target;
    // The two positions share z and differ by the offset in x and y: at offset (1, 0), target (3,
    // 2, 0) pairs with pattern (2, 2, 0).
    VoPointInt3d T;
    VoPointInt3d P;
    KoMoveResults* Root;
    VoRandomGenerator& Random;
};

// The group leaves as a whole, so no piece is exposed and no revealed behaviour runs. The results
// still refer to the group and its pieces after removal, so taking a group off the board must not
// destroy it.
void TakeOff(const Layer& at, KoGemGroup* present) {
    at.Target.RemoveGemAt(at.T);
    for (KoGemPiece* piece : present->Pieces()) at.Root->AddResultingAction(Destroyed(at.T, piece, present));
}

void PlaceCopy(const Layer& at, const KoGemGroup& source) {
    // The pattern keeps its own group; the target gets a copy made in its own arena, so applying
    // the same pattern again starts from unchanged gems.
    KoGemGroup* copy = at.Target.Arena().NewGroup(source);
    at.Target.InsertGemAt(copy, at.T);
    for (int i = 0; i < copy->GetPieceCount(); ++i)
        at.Root->AddResultingAction(Created(at.P, copy->Pieces()[static_cast<std::size_t>(i)], copy, i));
    // Spawn behaviours run last, once for the whole group (null piece), when the group stands on
    // the board and its creation results are in the tree. Whatever they add to the root therefore
    // follows those results.
    copy->OnSpawned(nullptr, at.Target, at.T, at.Root, at.Random);
}

void AddPieces(const Layer& at, const KoGemGroup& source) {
    for (const KoGemPiece* piece : source.Pieces()) {
        // The group is fetched anew for each piece because the OnSpawned call of the piece before
        // may have changed this layer. An empty layer gets a fresh group, put on the board before
        // its first piece is added.
        KoGemGroup* group = at.Target.GetGemAt(at.T);
        if (group == nullptr) {
            group = at.Target.Arena().NewGroup();
            at.Target.InsertGemAt(group, at.T);
        }
        KoGemPiece* copy = at.Target.Arena().NewPiece(*piece);
        group->AddPiece(copy);
        // Index 0 is the front of the piece list, which OnRevealed takes as the top of the stack.
        at.Root->AddResultingAction(Created(at.P, copy, group, 0));
        group->OnSpawned(copy, at.Target, at.T, at.Root, at.Random);
    }
}

void RemoveWithResults(const Layer& at, KoGemGroup* group, KoGemPiece* piece) {
    // Recorded before the removal, so the tree tells of the destroyed piece first and of the
    // reaction to its loss second.
    at.Root->AddResultingAction(Destroyed(at.T, piece, group));
    if (KoMoveResults* revealed = KoBoardResults::RemovePieceWithResults(*group, piece, at.T, at.Target, at.Random))
        at.Root->AddResultingAction(revealed);
}

// Bottom piece first; the walk runs over a snapshot because the revealed
// behaviours may change the stack.
void DeletePieces(const Layer& at, KoGemGroup* group, const KoGemFilter* choose) {
    const KoGemGroup::PieceList pieces = group->Pieces();
    // With A on top of B on top of C, C goes first and the reveal is dispatched over A and B, then
    // B goes and it is dispatched over A. When A goes the group is empty and nothing reacts.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        // A reaction to an earlier removal may already have taken this piece out; it must not be
        // reported destroyed twice.
        if (group->FindPiece(*piece) < 0) continue;
        if (choose != nullptr && !choose->Matches(*piece)) continue;
        RemoveWithResults(at, group, *piece);
    }
}

void TakeOffIfStill(const Layer& at, const KoGemGroup* group) {
    // Compared by identity because a behaviour may have removed the group or put another one in
    // its place, and a newcomer has to stay.
    if (at.Target.GetGemAt(at.T) == group) at.Target.RemoveGemAt(at.T);
}

}  // namespace

namespace KoBoardResults {

KoMoveResults* OnRevealed(KoGemGroup& group, VoPointInt3d position, KoBoard& board, VoRandomGenerator& random) {
    if (group.Pieces().empty()) return nullptr;
    // The node names the top piece even when the behaviour that answers belongs to a piece further
    // down. It is read before the dispatch, so changes made by the behaviour do not affect it.
    KoGemPiece* topmost = group.Pieces().front();
    return group.Dispatch<&KoGemPiece::RevealedBehavior>(
        static_cast<KoMoveResults*>(nullptr),
        [&](const IKoRevealedBehavior& behavior, KoGemPiece& piece) -> KoMoveResults* {
            KoMoveResultsRevealed* revealed = KoMoveResultsRevealed::GetFromPool(0.0f, topmost, &group, position);
            if (KoMoveResults* answer = behavior.OnRevealed(group, position, board, piece, random))
                revealed->AddResultingAction(answer);
            // The node is returned even if the behaviour answered null: the reveal itself is worth
            // reporting.
            return revealed;
        });
}

KoMoveResults* RemovePieceWithResults(KoGemGroup& group, const KoGemPiece* piece, VoPointInt3d position, KoBoard& board,
                                      VoRandomGenerator& random) {
    // The reveal is dispatched whichever piece was removed, not just for the top one. A group
    // emptied here stays on the board with no pieces, and taking it off is left to the caller.
    group.RemovePiece(piece);
    return OnRevealed(group, position, board, random);
}

KoMoveResults* TriggerAtBottomBehaviors(KoBoard& board, VoRandomGenerator& random) {
    KoMoveResultsStateEntry* entry =
        KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::AtBottomCheck);
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        // The largest y is the bottom row. Empty squares are passed over, so in a column of 8 with
        // rows 7 and 6 empty, the group in row 5 is asked first, and row 4 follows only if that
        // group sets keepGoing. Layer 0 alone is looked at.
        for (int y = size.Y - 1; y >= 0; --y) {
            KoGemGroup* group = board.GetGemAt(x, y, 0);
            if (group == nullptr) continue;
            bool keepGoing = false;
            if (KoMoveResults* result = group->OnAtBottom({x, y, 0}, board, keepGoing, random))
                entry->AddResultingAction(result);
            if (!keepGoing) break;
        }
    }
    if (entry->GetNumberOfResultingActions() > 0) return entry;
    // Returning null leaves the caller nothing to dispose, so the unused entry is given back here.
    entry->Dispose();
    return nullptr;
}

void TriggerMatchInSquareBehaviors(KoBoard& board, VoPointInt3d position, KoMoveResults* parentResult,
                                   KoGemPiece* triggeringPiece, VoRandomGenerator& random) {
    // A behaviour may change the square: walk a copy of its entries.
    const std::vector<KoBoard::GemGroupWithZ> entries = board.GetGemsInSquare(position.X, position.Y);
    for (const KoBoard::GemGroupWithZ& entry : entries) {
        // The layer comes from the copied entry; the z of the position passed in plays no part.
        KoMoveResults* result =
            entry.Gem->OnMatchInSquare({position.X, position.Y, entry.Z}, board, triggeringPiece, random);
        if (result == nullptr) continue;
        // The behaviour has already acted by this point, so a missing parent loses the report but
        // not the effect.
        if (VoAssert::AssertIsNotNull(parentResult))
            parentResult->AddResultingAction(result);
        else
            result->Dispose();
    }
}

KoMoveResultsApplyPattern* ApplyPattern(const KoPattern& pattern, KoBoard& target, VoPointInt2d offset,
                                        VoPointInt2d boardSlideDistance, float animationTime, bool easeIn, bool easeOut,
                                        VoRandomGenerator& random) {
    // The root exists before any square is examined and is returned even if the pattern misses the
    // board or changes nothing.
    KoMoveResultsApplyPattern* root = KoMoveResultsApplyPattern::GetFromPool(0.0f, offset, boardSlideDistance, &pattern,
                                                                             &target, animationTime, easeIn, easeOut);
    const KoBoard& gems = pattern.Gems();
    const std::shared_ptr<const KoGemFilter>& filter = pattern.Filter;
    const VoPointInt2d size = gems.Dimensions();
    const VoPointInt2d targetSize = target.Dimensions();
    // The target squares under the pattern's rectangle; offsets come from content.
    const auto first = [](int offsetPart) { return static_cast<int>(std::max<std::int64_t>(0, offsetPart)); };
    // The sum is widened because a large offset plus the pattern size could overflow an int.
    const auto end = [](int offsetPart, int patternPart, int targetPart) {
        return static_cast<int>(std::min<std::int64_t>(targetPart, std::int64_t{offsetPart} + patternPart));
    };
    // The ranges are half open. A pattern 3 wide at offset -1 on a board 8 wide covers x 0 and 1,
    // read from pattern columns 1 and 2; at offset 6 it covers x 6 and 7, from columns 0 and 1. A
    // pattern wholly outside gives an end not above the start, and the loops do not run.
    const int x0 = first(offset.X), x1 = end(offset.X, size.X, targetSize.X);
    const int y0 = first(offset.Y), y1 = end(offset.Y, size.Y, targetSize.Y);

    // What stood under the rectangle before: a group that is not among
    // these was made by this application (a multi-square object unfolds
    // over squares the walk has not reached yet) and is not taken off again.
    std::unordered_set<const KoGemGroup*> before;
    // This pass has to finish before the first change, or groups made by the application would
    // count as old ones.
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            for (const KoBoard::GemGroupWithZ& entry : target.GetGemsInSquare(x, y)) before.insert(entry.Gem);
        }
    }

    std::vector<int> zs;
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const VoPointInt2d p(x - offset.X, y - offset.Y);
            zs.clear();
            // Layers of both boards are merged, because Overwrite must also reach target layers
            // the pattern leaves empty. Target layers 0 and 2 with pattern layers 0 and 1 give 0,
            // 1, 2. The list is fixed before the square is changed, so a layer that first appears
            // during the work is not visited.
            for (const KoBoard::GemGroupWithZ& entry : target.GetGemsInSquare(x, y)) zs.push_back(entry.Z);
            for (const KoBoard::GemGroupWithZ& entry : gems.GetGemsInSquare(p)) zs.push_back(entry.Z);
            std::sort(zs.begin(), zs.end());
            zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
            for (int z : zs) {
                const Layer at{target, VoPointInt3d(x, y, z), VoPointInt3d(p.X, p.Y, z), root, random};
                KoGemGroup* present = target.GetGemAt(at.T);
                if (present != nullptr && before.count(present) == 0) continue;
                // The filter is also asked about an empty layer, with a null group, and its answer
                // decides whether gems may be placed there.
                if (filter != nullptr && !filter->Matches(present)) continue;
                const KoGemGroup* source = gems.GetGemAt(at.P);
                switch (pattern.ApplyOperation) {
                    case Operation::Overwrite:
                        if (present != nullptr) TakeOff(at, present);
                        if (source != nullptr) PlaceCopy(at, *source);
                        break;
                    // Differs from Overwrite where the pattern has no gem: the present group stays
                    // instead of being cleared.
                    case Operation::Replace:
                        if (present != nullptr && source != nullptr) TakeOff(at, present);
                        if (source != nullptr) PlaceCopy(at, *source);
                        break;
                    case Operation::AddPieces:
                        if (source != nullptr) AddPieces(at, *source);
                        break;
                    case Operation::Delete:
                        // The pattern's group serves as a mask; which pieces it holds does not
                        // matter. The present group is taken off afterwards even if a behaviour
                        // gave it new pieces.
                        if (source != nullptr && present != nullptr) {
                            DeletePieces(at, present, nullptr);
                            TakeOffIfStill(at, present);
                        }
                        break;
                    case Operation::DeletePieces:
                        if (source != nullptr && source->GetPieceCount() > 0 && present != nullptr) {
                            // Without a filter no piece is chosen.
                            if (filter != nullptr) DeletePieces(at, present, filter.get());
                            // Unlike Delete, a group that still has pieces stays on the board.
                            if (present->GetPieceCount() == 0) TakeOffIfStill(at, present);
                        }
                        break;
                }
            }
        }
    }
    return root;
}
}  // namespace KoBoardResults
