// The post-move pass: collection, the stage run with its piece-drop
// interrupt, and the stage lists of lookahead copies.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

// Stage lists of the thread's, kept for their capacity while no stage holds
// them: a stage without capacity takes one as it is scheduled.
using RecordLists = KoThreadSpares<std::vector<KoGameLogic::PostMoveRecord>, 32>;
using SourceLists = KoThreadSpares<std::vector<KoGemPiece*>, 32>;

// Runs the actions scheduled for the end of a move, stage by stage, over one or more calls.
// CheckPostMoveActions gives the groups their turn-elapsed call once, then runs the waiting stages
// in index order and breaks off when one needs a piece drop; two flags carry the progress between
// calls. Actions, records and sources are parallel lists indexed by stage, and within a stage a
// record and its source share an index. Scheduling, withdrawal and copying all have to keep that
// pairing, and emptied lists go to per-thread spares for reuse.
template <class Spares, class Lists>
void KeepAndClear(Lists& lists) {
    for (auto& list : lists) {
        if (list.capacity() == 0) continue;
        list.clear();
        Spares::Give(std::move(list));
    }
    lists.clear();
}

}  // namespace

KoMoveResults* KoGameLogic::CheckPostMoveActions(bool& needsPieceDrop) {
    needsPieceDrop = false;
    // Set once a call finds no stage left; until it is reset, further calls do nothing.
    if (_hasDonePostMatchActions) return nullptr;

    KoMoveResultsStateEntry* root =
        KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PostMove);
    KoBoard& board = *_board;
    const VoPointInt2d size = board.Dimensions();

    // Guards against a second collection when the caller returns after a piece drop; otherwise the
    // groups would see the same turn elapse twice.
    if (!_hasAccumulatedPostMatchActions) {
        // True when a behaviour was called (the plain gems' is not).
        const auto turnElapsed = [&](KoGemGroup& group, int x, int y, int z) {
            // Kept apart from the result, since a behaviour can act and change the board without
            // returning anything.
            bool acted = false;
            if (KoMoveResults* result = group.OnTurnElapsed(VoPointInt3d(x, y, z), board, this, &acted))
                root->AddResultingAction(result);
            return acted;
        };
        // A square with no group off layer 0 holds its layer-0 group alone,
        // if any (columns outer); only a behaviour that acts changes that.
        bool anyOffGemLevel = board.HasGroupsOffGemLevel();
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                // Columns are laid end to end: with size.Y of 8, the square (2, 3) is at 2 * 8 + 3
                // = 19.
                const std::size_t at =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(size.Y) + static_cast<std::size_t>(y);
                std::size_t k = 0;
                if (!anyOffGemLevel || !board.MayHoldGroupsOffGemLevel(at)) {
                    KoGemGroup* group = board.GemLevel()[at];
                    // An empty square, or a group that did not act, needs no look at the other
                    // layers.
                    if (group == nullptr || !turnElapsed(*group, x, y, 0)) continue;
                    anyOffGemLevel = board.HasGroupsOffGemLevel();
                    if (!anyOffGemLevel || !board.MayHoldGroupsOffGemLevel(at)) continue;
                    // The layer-0 group has had its turn, so the walk below starts after the first
                    // entry.
                    k = 1;
                }
                // By index: the square's list is the board's own, and a piece
                // acting at once may change it.
                const std::vector<KoBoard::GemGroupWithZ>& square = board.GetGemsInSquare(x, y);
                for (; k < square.size(); ++k) {
                    // Copied, because the call may change the list and leave a reference dangling.
                    // The size is read again on each pass for the same reason.
                    const KoBoard::GemGroupWithZ entry = square[k];
                    if (turnElapsed(*entry.Gem, x, y, entry.Z)) anyOffGemLevel = board.HasGroupsOffGemLevel();
                }
            }
        }
        _hasAccumulatedPostMatchActions = true;
    }

    bool ranStage = false;
    // The size is re-read, so an action may schedule more work. If stage 2 schedules stage 4, it
    // still runs in this loop; work for stage 1 or 2 waits for the next call.
    for (std::size_t stage = 0; stage < _postMoveActions.size(); ++stage) {
        if (!_postMoveActions[stage]) continue;
        // Taken out before the call: a stage that eats pieces withdraws their
        // records while it runs, and its own list must stay as it was given.
        const PostMoveAction action = std::move(_postMoveActions[stage]);
        std::vector<PostMoveRecord> records = std::move(_postMoveParameters[stage]);
        _postMoveActions[stage] = nullptr;
        _postMoveParameters[stage].clear();
        _postMoveSources[stage].clear();

        KoMoveResults* result = action(records, *this);
        records.clear();
        if (records.capacity() != 0) RecordLists::Give(std::move(records));
        if (result != nullptr) root->AddResultingAction(result);
        ranStage = true;
        // If stages 1, 3 and 5 wait and 3 needs a drop, this call runs 1 and 3, and 5 stays
        // scheduled for the next call. A stage beyond the table counts as needing no drop.
        if (stage < StagesThatNeedPieceDrop.size() && StagesThatNeedPieceDrop[stage]) {
            needsPieceDrop = true;
            break;
        }
    }

    // Finishing takes a call of its own: one that ran a stage leaves the pass open, and the next
    // that finds nothing waiting closes it.
    if (!ranStage) {
        KeepPostMoveLists();
        _hasDonePostMatchActions = true;
        root->Dispose();
        return nullptr;
    }

    // Done after the stages, so their actions can still see which pieces were just made, while the
    // next call no longer does.
    ClearJustMadeAtGemLayer();

    // Null is possible here with needsPieceDrop already true, so the caller must read the flag as
    // well as the pointer.
    if (root->GetNumberOfResultingActions() == 0) {
        root->Dispose();
        return nullptr;
    }
    _levelDefinition->ProcessMoveResults(root, *this);
    InvalidatePotentialMatchCache();
    UpdateHintTarget();
    return root;
}

// Empties the three lists together so that their stage counts stay equal. Only records and sources
// have storage worth handing to the spares.
void KoGameLogic::KeepPostMoveLists() {
    _postMoveActions.clear();
    KeepAndClear<RecordLists>(_postMoveParameters);
    KeepAndClear<SourceLists>(_postMoveSources);
}

// Touches layer 0 alone; pieces on other layers keep their tag.
void KoGameLogic::ClearJustMadeAtGemLayer() {
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            if (KoGemGroup* group = _board->GetGemAt(x, y, 0)) {
                for (KoGemPiece* piece : group->Pieces()) piece->ClearTag(KoGemPiece::Tag::JustMade);
            }
        }
    }
}

// Records add up within a stage but the action does not: the latest one replaces the one before,
// and a single call of it receives all the records. A negative stage is ignored.
void KoGameLogic::SchedulePostMoveAction(PostMoveStage stage, PostMoveAction actionToTake, KoGemPiece* source,
                                         PostMoveRecord parameters) {
    const int value = static_cast<int>(stage);
    if (value < 0) return;
    const std::size_t index = static_cast<std::size_t>(value);
    // The three lists grow in step. Scheduling stage 4 on empty lists creates slots 0 to 4; those
    // left without an action are skipped by the pass.
    while (index >= _postMoveActions.size()) {
        _postMoveActions.emplace_back();
        _postMoveParameters.emplace_back();
        _postMoveSources.emplace_back();
    }
    // A stage without a list of its own takes a kept one, with room for a
    // record per square at once rather than growing to it.
    const VoPointInt2d size = _board->Dimensions();
    const std::size_t squares =
        static_cast<std::size_t>(std::max(size.X, 0)) * static_cast<std::size_t>(std::max(size.Y, 0));
    std::vector<PostMoveRecord>& records = _postMoveParameters[index];
    if (records.capacity() == 0) {
        RecordLists::Take(records);
        records.reserve(squares);
    }
    std::vector<KoGemPiece*>& sources = _postMoveSources[index];
    if (sources.capacity() == 0) {
        SourceLists::Take(sources);
        sources.reserve(squares);
    }
    _postMoveActions[index] = std::move(actionToTake);
    records.push_back(std::move(parameters));
    sources.push_back(source);
}

// Removes the record and source at the same index, so the remaining pairs still match: dropping b
// from sources a, b, c also drops the second record. The action itself stays, so a stage can run
// with an empty record list. A stage already running is unaffected, as its sources were cleared
// before the call.
void KoGameLogic::PostMoveSourceDestroyed(const KoGemPiece* source) {
    for (std::size_t stage = 0; stage < _postMoveSources.size(); ++stage) {
        std::vector<KoGemPiece*>& sources = _postMoveSources[stage];
        for (std::size_t k = 0; k < sources.size(); ++k) {
            if (sources[k] != source) continue;
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(k));
            std::vector<PostMoveRecord>& records = _postMoveParameters[stage];
            if (k < records.size()) records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
}

// Gives the copy the same actions, but with records rebound to its own pieces and boards, so that
// its stages do not act on the original's.
void KoGameLogic::CopyPostMoveStagesForAI(KoGameLogic& copy, const KoCopyContext& copies) const {
    const std::size_t stages = _postMoveActions.size();
    copy._postMoveActions.assign(stages, nullptr);
    copy._postMoveParameters.assign(stages, std::vector<PostMoveRecord>());
    copy._postMoveSources.assign(stages, std::vector<KoGemPiece*>());
    for (std::size_t stage = 0; stage < stages; ++stage) {
        copy._postMoveActions[stage] = _postMoveActions[stage];
        if (stage >= _postMoveParameters.size() || stage >= _postMoveSources.size()) continue;
        const std::vector<PostMoveRecord>& records = _postMoveParameters[stage];
        const std::vector<KoGemPiece*>& sources = _postMoveSources[stage];
        for (std::size_t k = 0; k < records.size() && k < sources.size(); ++k) {
            const PostMoveRecord& record = records[k];
            if (record == nullptr) continue;
            KoGemPiece* piece = record->Piece != nullptr ? copies.Find(record->Piece) : nullptr;
            KoGemPiece* source = sources[k] != nullptr ? copies.Find(sources[k]) : nullptr;
            // The two main boards map straight to the copy's own; any other board is looked up
            // among the copied objects.
            KoBoard* board = record->Board == _board   ? copy._board
                             : record->Board == _reels ? copy._reels
                                                       : copies.Find(record->Board);
            // A record is dropped when its piece, source or board has no counterpart. Skipping
            // before both pushes keeps the copy's records and sources paired.
            if (piece == nullptr || source == nullptr || board == nullptr) continue;
            copy._postMoveParameters[stage].push_back(record->Rebind(piece, board));
            copy._postMoveSources[stage].push_back(source);
        }
    }
}
