/*
 * Runs what board pieces do when a turn elapses: chomping, hopping, frog spawning, and the making
 * and spreading of ice, lava and vines. Most of the OnTurnElapsed methods change nothing
 * themselves; they note the acting piece, board and position with the game logic under a stage.
 * The stage operation later gets its records together, so it can weigh them against each other,
 * and returns a tree of results under one root entry. Time may pass between noting and acting, so
 * the stages look up the board again instead of relying on the record alone. Ice, lava and vines
 * share two routines, SpreadStage and MakerStage, steered by a SpreadKind table. Timers, speeds
 * and leftover fractions live on the pieces and carry over from turn to turn.
 */
#include "game/puzzle/behaviours/KoTurnElapsedBehaviors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemActivating.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStrengthened.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Stage = KoGameLogic::PostMoveStage;
using StateReason = KoMoveResultsStateEntry::Reason;
using CreatedReason = KoMoveResultsGemPieceCreated::Reason;
using StrengthenedReason = KoMoveResultsGemPieceStrengthened::Reason;
using DestroyedReason = KoMoveResultsGemPieceDestroyed::Reason;

// ---- scheduling ----------------------------------------------------------------

// The operation is a template argument: the callable holds the behaviour
// alone and fits in the function's own storage.
template <class Data, auto Operation, class Behavior>
void Schedule(KoGameLogic& logic, Stage stage, const Behavior* behavior, KoGemPiece& actingPiece, KoBoard& board,
              VoPointInt3d position) {
    // The lambda keeps a bare pointer to the behaviour, so the behaviour must still exist when the
    // stage runs. The position handed over here is the one at noting time; a piece that moves
    // afterwards is no longer where its record says.
    logic.SchedulePostMoveAction(
        stage,
        [behavior](const KoPostMoveRecords& records, KoGameLogic& game) {
            return (behavior->*Operation)(records, game);
        },
        &actingPiece, KoMakeRecycledShared<Data>(&actingPiece, &board, position));
}

// The first piece below the acting one with a turn-elapsed slot acts too, so
// that for example ice under a golden frog still spreads.
KoMoveResults* PassTurnOn(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& actingPiece,
                          KoGameLogic* logic) {
    const KoGemGroup::PieceList& pieces = ownerGroup.Pieces();
    // The list runs from top to bottom, so the pieces below the acting one have higher indices. A
    // negative index means the acting piece is not in this group, and then nobody else is asked.
    const int at = ownerGroup.FindPiece(&actingPiece);
    if (at < 0) return nullptr;
    for (std::size_t k = static_cast<std::size_t>(at) + 1; k < pieces.size(); ++k) {
        KoGemPiece* below = pieces[k];
        // Only the first such piece is called. Whether the turn goes deeper is up to that piece:
        // chompers, hopping frogs and frog spawners call this function again for the pieces below
        // them, while the spreading and making behaviours end the chain.
        if (below->TurnElapsedBehavior != nullptr)
            return below->TurnElapsedBehavior->OnTurnElapsed(ownerGroup, position, board, *below, logic);
    }
    return nullptr;
}

// Returns the first match in list order, which is the one nearest the top. Callers that accept a
// single tag pass it twice.
KoGemPiece* FirstPieceWith(const KoGemGroup* group, Tag tag, Tag alsoTag) {
    if (group == nullptr) return nullptr;
    for (KoGemPiece* piece : group->Pieces()) {
        if (piece->HasTag(tag) || piece->HasTag(alsoTag)) return piece;
    }
    return nullptr;
}

// A tag without a case of its own falls through to the golden frog filter, so using a new tag here
// takes both a new static and a new case.
const KoGemFilter& RequireFilter(Tag tag) {
    // One filter per tag used here, built once (thread-safe statics).
    static const KoGemFilter ice(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Ice));
    static const KoGemFilter lava(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Lava));
    static const KoGemFilter vines(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Vines));
    static const KoGemFilter justMade(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::JustMade));
    static const KoGemFilter invincible(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Invincible));
    static const KoGemFilter tappable(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Tappable));
    static const KoGemFilter goldenFrog(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::GoldenFrog));
    switch (tag) {
        case Tag::Ice: return ice;
        case Tag::Lava: return lava;
        case Tag::Vines: return vines;
        case Tag::JustMade: return justMade;
        case Tag::Invincible: return invincible;
        case Tag::Tappable: return tappable;
        default: return goldenFrog;
    }
}

// Down, left, right, up, at the position's layer; never off the board and
// never into the topmost row.
template <class Visit>
void ForEachSpreadNeighbour(KoBoard& board, VoPointInt3d position, Visit&& visit) {
    // Y grows downwards, so {0, 1} is the square below. The order of the steps decides the order
    // of the candidate lists in SpreadStage, and with it which square a given random draw picks.
    static constexpr int steps[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    for (const auto& step : steps) {
        const VoPointInt3d neighbour(position.X + step[0], position.Y + step[1], position.Z);
        if (!board.IsPointOnBoard(neighbour) || board.IsTopmostRow(neighbour)) continue;
        visit(neighbour);
    }
}

using PieceList = std::vector<KoGemPiece*>;

// The group's topmost piece alone, or nothing, in the given list.
const PieceList& TopmostOf(const KoGemGroup* group, PieceList& into) {
    // The list is the caller's and is overwritten on each call, so the returned reference shows
    // only the latest group.
    into.clear();
    if (KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr) into.push_back(top);
    return into;
}

// Four chances cost 0.25 each, one chance costs the whole 1.0. With no chances the cost is
// infinite, which no budget can meet, so the draw is turned down without a special case.
float CostOf(int chances) noexcept {
    return chances > 0 ? 1.0f / static_cast<float>(chances) : std::numeric_limits<float>::infinity();
}

// ---- spreading and making ---------------------------------------------------------

struct SpreadKind {
    Tag Kind;          // the kind filter, and the piece strengthened
    Tag SourceAlso;    // the source piece may carry this tag instead
    // Read by SpreadStage when a square is drawn. MakerStage does not look at it; the two kinds it
    // is called with, ice and lava, both enter empty squares.
    bool EntersEmpty;  // spreads into squares with no group
    bool Consumes;     // eats the group it enters (lava)
    Prototype Made;
    // Root entry reasons: this one heads the results of SpreadStage, the next one those of
    // MakerStage.
    StateReason SpreadRoot;
    StateReason MakerRoot;
    CreatedReason Created;
    StrengthenedReason Strengthened;
};

// The values are matched to the fields by position, so they must stay in the order of the struct.
// The two flags here read: enters empty squares, does not consume.
constexpr SpreadKind IceKind{Tag::Ice,
                             Tag::IceMaker,
                             true,
                             false,
                             Prototype::Ice,
                             StateReason::SpreadIce,
                             StateReason::IceMaker,
                             CreatedReason::SpreadingIce,
                             StrengthenedReason::SpreadingIce};
// Only lava itself spreads; the maker acts in its own stage.
constexpr SpreadKind LavaKind{Tag::Lava,
                              Tag::Lava,
                              true,
                              true,
                              Prototype::Lava,
                              StateReason::SpreadLava,
                              StateReason::LavaMaker,
                              CreatedReason::SpreadingLava,
                              StrengthenedReason::SpreadingLava};
// Vines need a group to lie on, so they refuse empty squares. Vine makers are sources in the
// spreading stage just as vines are.
constexpr SpreadKind VinesKind{Tag::Vines,
                               Tag::VineMaker,
                               false,
                               false,
                               Prototype::Vines,
                               StateReason::SpreadVines,
                               StateReason::SpreadVines,
                               CreatedReason::SpreadingVines,
                               StrengthenedReason::SpreadingVines};

// Puts the new piece into the square: a new group where there is none, on
// top of the group there, or, for lava, in place of everything the group held.
void PlaceSpreadPiece(const SpreadKind& kind, KoBoard& board, VoPointInt3d at, KoGemGroup* group, KoGemPiece* piece,
                      const std::vector<KoGemPiece*>& contributors, KoMoveResults& root, KoGameLogic& logic) {
    // On return the piece is in a group on the board in all three cases. Callers set speeds,
    // residuals and tags beforehand, so the piece is complete when the created result and the
    // spawn call see it.
    if (group == nullptr) {
        group = board.Arena().NewGroup();
        board.InsertGemAt(group, at);
        group->AddPiece(piece);
    } else if (kind.Consumes) {
        // The result for each eaten piece is built while the piece is still in the group. The loop
        // ends when the group has no topmost piece left, so it depends on RemovePiece really
        // taking the piece out. The emptied group is then reused for the lava.
        while (KoGemPiece* eaten = group->GetTopmostPiece()) {
            root.AddResultingAction(KoMoveResultsGemPieceDestroyed::GetFromPool(0.0f, DestroyedReason::ConsumedByLava,
                                                                                at, eaten, group, nullptr));
            group->RemovePiece(eaten);
        }
        group->AddPiece(piece);
    } else {
        // Index 0 is the top of the group.
        group->AddPieceAt(piece, 0);
    }
    root.AddResultingAction(
        KoMoveResultsGemPieceCreated::GetFromPool(0.0f, kind.Created, at, piece, group, 0, &contributors));
    if (kind.Consumes) {
        // Lava picks its skin as it appears; what that records is not shown.
        KoMoveResultsStateEntry* placeHolder = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
        // The spawn call may draw from the game's random state, so its place in the sequence
        // matters for later draws. Whatever it adds to the placeholder is dropped with it and does
        // not reach the root.
        group->OnSpawned(piece, board, at, placeHolder, logic.RandomState());
        placeHolder->Dispose();
    }
}

KoGemPiece* MakePiece(const SpreadKind& kind, KoBoard& board, KoGameLogic& logic) {
    return KoDefinitionTableGems::Instance().MakeGem(kind.Made, board.Arena(),
                                                     logic.GameSettings().SuperwildsAffectAdjacent);
}

// Keeps MaxExtraHits at or above ExtraHits: 2 of 2 becomes 3 of 3, while 1 of 3 becomes 2 of 3.
// Callers report the step as ExtraHits - 1 to ExtraHits, so they must build their result after
// this call.
void Strengthen(KoGemPiece& piece) {
    ++piece.ExtraHits;
    piece.MaxExtraHits = std::max(piece.MaxExtraHits, piece.ExtraHits);
}

// One budget's worth of draws over the candidates. The list never shrinks,
// so with any candidate all iterations draw: later draws of the game depend
// on that count.
template <class Act>
void SpendBudget(const std::vector<VoPointInt3d>& targets, const std::vector<VoPointInt3d>& sources,
                 std::vector<VoPointInt3d>& done, VoRandomGenerator& random, Act&& chancesAndAct) {
    constexpr int Iterations = 100;
    // The extra 0.01 absorbs rounding. Three placements at 1/3 each add up to about 1.0 and fit; a
    // fourth would meet about 0.01 and is refused. One placement from a source with a single
    // chance uses up the budget at once.
    float budget = 1.01f;
    for (int iteration = 0; iteration < Iterations && !targets.empty(); ++iteration) {
        // targets and sources are parallel, so the one index yields both the square and the source
        // it would be reached from. The upper bound has to be exclusive for the index to stay
        // inside the list.
        const std::size_t j = static_cast<std::size_t>(random.Range(0, static_cast<int>(targets.size())));
        const VoPointInt3d target = targets[j];
        // A square already changed is skipped, but its draw has been used. The same holds for the
        // refusals below.
        if (std::find(done.begin(), done.end(), target) != done.end()) continue;
        // The callback has two modes. With no target it only reports the source's chances; with a
        // target it acts, and returns 0 if it refused.
        const float cost = CostOf(chancesAndAct(sources[j], nullptr));
        if (cost > budget) continue;
        // A refusal costs nothing and does not mark the square as done, so the square can be drawn
        // again, perhaps from another source.
        if (chancesAndAct(sources[j], &target) == 0) continue;
        done.push_back(target);
        budget -= cost;
    }
}

// Works in four steps that must stay in this order: gather candidates, spread, strengthen, settle.
// The first adds this turn's speeds to the residuals, the middle two read their whole parts as
// chances, and the last cuts them back to fractions.
KoMoveResults* SpreadStage(const SpreadKind& kind, const KoPostMoveRecords& records, KoGameLogic& logic) {
    KoBoard& field = logic.Board();
    const KoGemFilter& kindFilter = RequireFilter(kind.Kind);
    const KoGemFilter& justMadeFilter = RequireFilter(Tag::JustMade);
    using Squares = KoScratchList<std::vector<VoPointInt3d>>;
    // Targets and sources are filled in step: entry j of a target list belongs to entry j of its
    // source list.
    Squares spreadTargetList, spreadSourceList, strengthenTargetList, strengthenSourceList, doneList;
    std::vector<VoPointInt3d>& spreadTargets = *spreadTargetList;
    std::vector<VoPointInt3d>& spreadSources = *spreadSourceList;
    std::vector<VoPointInt3d>& strengthenTargets = *strengthenTargetList;
    std::vector<VoPointInt3d>& strengthenSources = *strengthenSourceList;
    std::vector<VoPointInt3d>& done = *doneList;
    KoScratchList<PieceList> contributors;

    // Gathering: every chance of every source is one entry.
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Piece == nullptr || record->Board == nullptr) continue;
        KoBoard& board = *record->Board;
        const VoPointInt3d at = record->Position;
        KoGemGroup* group = board.GetGemAt(at);
        if (group == nullptr) continue;
        KoGemPiece* source = FirstPieceWith(group, kind.Kind, kind.SourceAlso);
        // A paused source sits out one turn: the flag is cleared, no speed is added and no
        // candidates are listed. Its residuals are still settled at the end.
        if (source != nullptr && source->Paused) {
            source->Paused = false;
            continue;
        }
        // These defaults hold when the square has a group but no longer a piece that counts as a
        // source for this kind: it then gets one chance of each sort.
        int strengthenings = 1;
        int spreads = 1;
        if (source != nullptr) {
            // Slow speeds add up over several turns. With a SpreadSpeed of 0.4 and a residual
            // starting at 0, the turns give 0.4, 0.8 and 1.2; the third yields one chance and
            // leaves 0.2 to carry over.
            source->ResidualIntensification += source->IntensificationSpeed;
            source->ResidualSpread += source->SpreadSpeed;
            strengthenings = KoSpreadRates::WholeChances(source->ResidualIntensification);
            spreads = KoSpreadRates::WholeChances(source->ResidualSpread);
        }
        KoGemPiece& spreader = *record->Piece;
        // Nothing is placed until every record has been gathered, so a piece made in this stage
        // does not become a source in the same stage.
        ForEachSpreadNeighbour(board, at, [&](VoPointInt3d neighbour) {
            KoGemGroup* there = board.GetGemAt(neighbour);
            // An empty square must not match here, because the branch below uses the group without
            // a null check; the other branch is the one that handles null.
            if (kindFilter.Matches(there)) {
                // Squares the maker stage has marked JustMade are not strengthened again by
                // spreading.
                if (strengthenings >= 1 && there->OnCanSpread(spreader) && !justMadeFilter.Matches(there)) {
                    // Repeating the entry gives it weight. A source with 3 chances lists each open
                    // neighbour three times, and a square next to two sources is listed for both,
                    // so it is that much likelier to be drawn.
                    strengthenTargets.insert(strengthenTargets.end(), static_cast<std::size_t>(strengthenings),
                                             neighbour);
                    strengthenSources.insert(strengthenSources.end(), static_cast<std::size_t>(strengthenings), at);
                }
            } else if (spreads >= 1 && (there == nullptr || there->OnCanSpread(spreader))) {
                // An empty square is a candidate for every kind, vines too:
                // vines only refuse it when it is drawn, so it still takes
                // its share of the draws.
                spreadTargets.insert(spreadTargets.end(), static_cast<std::size_t>(spreads), neighbour);
                spreadSources.insert(spreadSources.end(), static_cast<std::size_t>(spreads), at);
            }
        });
    }

    // Returned even if nothing spreads, so the caller can get a root without any actions beneath
    // it.
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, kind.SpreadRoot);
    VoRandomGenerator& random = logic.RandomState();

    // Spreading: a source with n chances pays 1/n of the turn's budget per new piece.
    SpendBudget(spreadTargets, spreadSources, done, random, [&](VoPointInt3d from, const VoPointInt3d* to) -> int {
        // The source is looked up afresh for each draw, since a placement earlier in this stage
        // may have changed the group on its square.
        KoGemGroup* sourceGroup = field.GetGemAt(from);
        const KoGemPiece* source = FirstPieceWith(sourceGroup, kind.Kind, kind.SourceAlso);
        // The residual still holds its whole part here, because settling comes last. Settling
        // earlier would leave every source with 0 chances and an infinite cost.
        const int chances = source != nullptr ? KoSpreadRates::WholeChances(source->ResidualSpread) : 1;
        if (to == nullptr) return chances;
        KoGemGroup* there = field.GetGemAt(*to);
        // Returning before the piece is made means a refused square leaves no stray piece in the
        // arena.
        if (there == nullptr && !kind.EntersEmpty) return 0;
        KoGemPiece* piece = MakePiece(kind, field, logic);
        piece->IntensificationSpeed = source != nullptr ? source->IntensificationSpeed : 1.0f;
        piece->SpreadSpeed = source != nullptr ? source->SpreadSpeed : 1.0f;
        // Only the fraction is inherited: from a source at 2.25 the new piece starts at 0.25. The
        // whole part stands for chances the source is spending this turn.
        piece->ResidualIntensification =
            source != nullptr ? KoSpreadRates::Fraction(source->ResidualIntensification) : 0.0f;
        piece->ResidualSpread = source != nullptr ? KoSpreadRates::Fraction(source->ResidualSpread) : 0.0f;
        PlaceSpreadPiece(kind, field, *to, there, piece, TopmostOf(sourceGroup, *contributors), *root, logic);
        return 1;
    });

    // Strengthening, with the same squares done.
    SpendBudget(
        strengthenTargets, strengthenSources, done, random, [&](VoPointInt3d from, const VoPointInt3d* to) -> int {
            // This second round starts with a full budget of its own, but shares the list of done
            // squares with the first, so a square is changed at most once in the stage.
            KoGemGroup* sourceGroup = field.GetGemAt(from);
            const KoGemPiece* source = FirstPieceWith(sourceGroup, kind.Kind, kind.SourceAlso);
            const int chances = source != nullptr ? KoSpreadRates::WholeChances(source->ResidualIntensification) : 1;
            if (to == nullptr) return chances;
            KoGemGroup* there = field.GetGemAt(*to);
            KoGemPiece* strengthened = FirstPieceWith(there, kind.Kind, kind.Kind);
            // The kind was there during gathering, but is checked again because the square may
            // have changed since.
            if (strengthened == nullptr) return 0;
            Strengthen(*strengthened);
            root->AddResultingAction(KoMoveResultsGemPieceStrengthened::GetFromPool(
                0.0f, kind.Strengthened, strengthened->ExtraHits - 1, strengthened->ExtraHits, *to, strengthened, there,
                &TopmostOf(sourceGroup, *contributors)));
            return 1;
        });

    // Settling: only the fractions carry over, also for sources that did not act.
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Board == nullptr) continue;
        KoGemPiece* source = FirstPieceWith(record->Board->GetGemAt(record->Position), kind.Kind, kind.SourceAlso);
        if (source == nullptr) continue;
        // A source that had 2.25 goes on with 0.25. Chances that were not used, for lack of budget
        // or of open neighbours, are lost and not saved up.
        source->ResidualIntensification = KoSpreadRates::Fraction(source->ResidualIntensification);
        source->ResidualSpread = KoSpreadRates::Fraction(source->ResidualSpread);
    }
    return root;
}

// Makers act on all four neighbours every active turn, with no budget.
KoMoveResults* MakerStage(const SpreadKind& kind, const KoPostMoveRecords& records, KoGameLogic& logic) {
    // As in SpreadStage, the root is returned even when no maker acts.
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, kind.MakerRoot);
    const KoGemFilter& kindFilter = RequireFilter(kind.Kind);
    KoScratchList<PieceList> makers;
    PieceList& contributors = *makers;
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Piece == nullptr || record->Board == nullptr) continue;
        KoBoard& board = *record->Board;
        KoGemPiece& maker = *record->Piece;
        // An empty square at the recorded position means there is nothing left for the maker to
        // act from.
        if (board.GetGemAt(record->Position) == nullptr) continue;
        if (maker.Paused) {
            maker.Paused = false;
            continue;
        }
        // One list serves all makers and is refilled for each, so results name the maker at hand
        // as their sole contributor.
        contributors.assign(1, &maker);
        ForEachSpreadNeighbour(board, record->Position, [&](VoPointInt3d neighbour) {
            KoGemGroup* there = board.GetGemAt(neighbour);
            // There is no list of done squares here. Where two makers share an empty neighbour,
            // the first fills it and the second finds the kind already there and strengthens it in
            // the same stage, provided the group allows it.
            if (kindFilter.Matches(there)) {
                if (!there->OnCanSpread(maker)) return;
                KoGemPiece* strengthened = FirstPieceWith(there, kind.Kind, kind.Kind);
                if (strengthened == nullptr) return;
                Strengthen(*strengthened);
                // Strengthened pieces get the mark as well as new ones, so that SpreadStage passes
                // over both.
                strengthened->AddTag(Tag::JustMade);
                root->AddResultingAction(KoMoveResultsGemPieceStrengthened::GetFromPool(
                    0.0f, kind.Strengthened, strengthened->ExtraHits - 1, strengthened->ExtraHits, neighbour,
                    strengthened, there, &contributors));
                return;
            }
            if (there != nullptr && !there->OnCanSpread(maker)) return;
            KoGemPiece* piece = MakePiece(kind, board, logic);
            piece->AddTag(Tag::JustMade);
            piece->IntensificationSpeed = maker.IntensificationSpeed;
            piece->SpreadSpeed = maker.SpreadSpeed;
            // The residuals are taken over in full, unlike in SpreadStage, which hands on the
            // fraction alone.
            piece->ResidualIntensification = maker.ResidualIntensification;
            piece->ResidualSpread = maker.ResidualSpread;
            PlaceSpreadPiece(kind, board, neighbour, there, piece, contributors, *root, logic);
        });
    }
    return root;
}

}  // namespace

// ---- rates -------------------------------------------------------------------------

int KoSpreadRates::WholeChances(float residual) noexcept {
    // Written as a negated comparison because any comparison with NaN is false; a plain test for
    // less than or equal to zero would let NaN through to the cast.
    if (!(residual > 0.0f)) return 0;  // also NaN
    // The cap comes before the cast, as converting a float too large for an int is undefined.
    // Infinity ends up here too.
    if (residual >= static_cast<float>(MaxChancesPerTurn)) return MaxChancesPerTurn;
    return static_cast<int>(residual);
}

// Counterpart of WholeChances: 2.75 splits into 2 chances and 0.75. NaN and infinity become 0, so
// one bad value does not stay on the piece for good.
float KoSpreadRates::Fraction(float residual) noexcept {
    if (!std::isfinite(residual)) return 0.0f;
    return residual - std::trunc(residual);
}

// ---- collection ---------------------------------------------------------------------

KoMoveResults* KoTurnElapsedBehaviorClearHitOnceData::OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&,
                                                                    KoGemPiece& actingPiece, KoGameLogic*) const {
    // Acts at once instead of in a stage, so it needs no game logic. It does not pass the turn on
    // to the pieces below.
    actingPiece.DamageSources.Clear();
    actingPiece.DamageSourceProjectiles.Clear();
    actingPiece.ClearTag(Tag::Damaged);
    return nullptr;
}

// Without a game logic nothing is scheduled, yet the turn is still passed down. The chomper's own
// record is made before those of the pieces beneath it.
KoMoveResults* KoTurnElapsedBehaviorChomp::OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<ChompData, &KoTurnElapsedBehaviorChomp::Chomp>(*logic, Stage::Chomp, this, actingPiece, board,
                                                                position);
    return PassTurnOn(ownerGroup, position, board, actingPiece, logic);
}

KoMoveResults* KoTurnElapsedBehaviorHopUp::OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<HopUpData, &KoTurnElapsedBehaviorHopUp::HopUp>(*logic, Stage::HopUp, this, actingPiece, board,
                                                                position);
    return PassTurnOn(ownerGroup, position, board, actingPiece, logic);
}

KoMoveResults* KoTurnElapsedBehaviorSpawnFrogs::OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                              KoBoard& board, KoGemPiece& actingPiece,
                                                              KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<SpawnFrogData, &KoTurnElapsedBehaviorSpawnFrogs::SpawnFrog>(*logic, Stage::SpawnFrog, this,
                                                                             actingPiece, board, position);
    return PassTurnOn(ownerGroup, position, board, actingPiece, logic);
}

KoMoveResults* KoTurnElapsedBehaviorMakerTiming::OnTurnElapsed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece& maker,
                                                               KoGameLogic*) const {
    maker.DamageSources.Clear();
    maker.DamageSourceProjectiles.Clear();
    const std::vector<int>* delays = maker.GemMixDelays.get();
    // With no delays the timer stays as it is; only the damage records above have been cleared.
    if (delays == nullptr || delays->empty()) return nullptr;
    const int count = static_cast<int>(delays->size());
    // The index comes from content: outside the list the timer has nothing to time.
    if (maker.GemMixIndex < 0 || maker.GemMixIndex >= count) return nullptr;
    // A negative entry stops the timer: once the index rests on it, each later turn returns here
    // before counting down.
    if ((*delays)[static_cast<std::size_t>(maker.GemMixIndex)] < 0) return nullptr;
    // With delays {3, 2}, index 0 and one turn left, the count reaches 0, the index moves to 1 and
    // the timer is set to 2. Two turns later the index wraps to 0 and the timer is set to 3.
    --maker.TimeUntilAction;
    if (maker.TimeUntilAction > 0) return nullptr;
    maker.GemMixIndex = maker.GemMixIndex + 1 >= count ? 0 : maker.GemMixIndex + 1;
    const int delay = (*delays)[static_cast<std::size_t>(maker.GemMixIndex)];
    // A delay of 0 leaves the timer at or below zero, so the next turn moves straight on to the
    // following entry.
    if (delay >= 1) maker.TimeUntilAction = delay;
    return nullptr;
}

// The turn ends here: pieces under the vines are not asked through this one. The lava and ice
// behaviours below do the same.
KoMoveResults* KoTurnElapsedBehaviorSpreadVines::OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                               KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<SpreadVinesData, &KoTurnElapsedBehaviorSpreadVines::SpreadVines>(*logic, Stage::SpreadVines, this,
                                                                                  actingPiece, board, position);
    return nullptr;
}

KoMoveResults* KoTurnElapsedBehaviorLavaMaker::OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                             KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<LavaMakerData, &KoTurnElapsedBehaviorLavaMaker::LavaMaker>(*logic, Stage::LavaMaker, this, actingPiece,
                                                                            board, position);
    return nullptr;
}

KoMoveResults* KoTurnElapsedBehaviorSpreadLava::OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                              KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<SpreadLavaData, &KoTurnElapsedBehaviorSpreadLava::SpreadLava>(*logic, Stage::SpreadLava, this,
                                                                               actingPiece, board, position);
    return nullptr;
}

KoMoveResults* KoTurnElapsedBehaviorIceMaker::OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                            KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<IceMakerData, &KoTurnElapsedBehaviorIceMaker::IceMaker>(*logic, Stage::IceMaker, this, actingPiece,
                                                                         board, position);
    return nullptr;
}

KoMoveResults* KoTurnElapsedBehaviorSpreadIce::OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                             KoGemPiece& actingPiece, KoGameLogic* logic) const {
    if (logic != nullptr)
        Schedule<SpreadIceData, &KoTurnElapsedBehaviorSpreadIce::SpreadIce>(*logic, Stage::SpreadIce, this, actingPiece,
                                                                            board, position);
    return nullptr;
}

// ---- stages -------------------------------------------------------------------------

KoMoveResults* KoTurnElapsedBehaviorChomp::Chomp(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::RunningChompers);
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Piece == nullptr || record->Board == nullptr) continue;
        KoBoard& board = *record->Board;
        KoGemPiece& chomper = *record->Piece;
        const VoPointInt3d at = record->Position;
        KoGemGroup* own = board.GetGemAt(at);
        // A chomper that was itself eaten earlier in this stage is gone.
        if (own == nullptr || own->FindPiece(&chomper) < 0) continue;

        // The timer has three states: above zero it counts down and shows the chomper preparing,
        // at zero it chomps, below zero it rests. With a ResetTime of 2, two turns of preparing
        // lie between one chomp and the next.
        if (chomper.TimeUntilAction > 0) {
            --chomper.TimeUntilAction;
            root->AddResultingAction(KoMoveResultsGemPieceActivating::GetFromPool(
                0.0f, KoMoveResultsGemPieceActivating::Reason::PreparingToChomp, at, &chomper, own));
            continue;
        }
        if (chomper.TimeUntilAction < 0) continue;

        KoMoveResults* chomping = KoMoveResultsGemPieceActivating::GetFromPool(
            0.0f, KoMoveResultsGemPieceActivating::Reason::Chomping, at, &chomper, own);
        // The meal is always on layer 0 of the chomper's column and row, whatever layer the
        // chomper itself is on.
        const VoPointInt3d gemLayer(at.X, at.Y, 0);
        if (KoGemGroup* eaten = board.GetGemAt(gemLayer)) {
            while (KoGemPiece* top = eaten->GetTopmostPiece()) {
                const int before = eaten->GetPieceCount();
                KoMoveResults* destroyed = KoMoveResultsGemPieceDestroyed::GetFromPool(0.0f, DestroyedReason::Chomped,
                                                                                       gemLayer, top, eaten, nullptr);
                // Asked while the piece is still in the group.
                if (KoMoveResults* chomped = eaten->OnChomped(gemLayer, board)) destroyed->AddResultingAction(chomped);
                chomping->AddResultingAction(destroyed);
                // The logic is told of each eaten piece, since that piece may have records of its
                // own among the scheduled actions.
                logic.PostMoveSourceDestroyed(top);
                eaten->RemovePiece(top);
                // If the removal did not make the group smaller, the same piece would come up for
                // ever, so the loop stops.
                if (eaten->GetPieceCount() >= before) break;
            }
            board.RemoveGemAt(gemLayer);
        }
        // The timer restarts and the chomp is reported even when layer 0 was empty.
        chomper.TimeUntilAction = chomper.ResetTime;
        root->AddResultingAction(chomping);
    }
    // With nothing to report, the root goes back to its pool and the caller gets null in its
    // place.
    if (root->GetNumberOfResultingActions() > 0) return root;
    root->Dispose();
    return nullptr;
}

// Each frog climbs its column to the nearest group it may sit on, or leaves the board if there is
// none. Positions are settled for all frogs first, then the hops run from the top row down.
KoMoveResults* KoTurnElapsedBehaviorHopUp::HopUp(const KoPostMoveRecords& records, KoGameLogic&) const {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::HopFrogs);
    const KoGemFilter& invincible = RequireFilter(Tag::Invincible);
    const KoGemFilter& tappable = RequireFilter(Tag::Tappable);
    const KoGemFilter& goldenFrog = RequireFilter(Tag::GoldenFrog);

    struct Hop {
        KoGemPiece* Frog;
        KoBoard* Board;
        VoPointInt3d Position;
    };
    // Where each frog is now: pieces dropped since collection.
    std::vector<Hop> hops;
    hops.reserve(records.size());
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Piece == nullptr || record->Board == nullptr) continue;
        const KoGemGroup* group = record->Board->GetGemAt(record->Position);
        // The record is used as it stands if the frog is still in the group there. Otherwise the
        // whole board is searched, and a frog that is not found takes no part.
        if (group != nullptr && group->FindPiece(record->Piece) >= 0) {
            hops.push_back({record->Piece, record->Board, record->Position});
            continue;
        }
        const VoPointInt3d found = record->Board->FindGemPiece(record->Piece);
        if (!record->Board->IsPointOnBoard(found)) continue;
        hops.push_back({record->Piece, record->Board, found});
    }
    // Frogs nearer the top hop first.
    std::stable_sort(hops.begin(), hops.end(), [](const Hop& a, const Hop& b) { return a.Position.Y < b.Position.Y; });

    for (std::size_t i = 0; i < hops.size(); ++i) {
        KoGemPiece* frog = hops[i].Frog;
        KoBoard& board = *hops[i].Board;
        const VoPointInt3d from = hops[i].Position;
        KoGemGroup* riding = board.GetGemAt(from);
        // An earlier hop of this stage may have moved the group under it.
        if (riding == nullptr || riding->FindPiece(frog) < 0) continue;
        // The delay follows the place in the sorted list, so the third frog starts after two
        // intervals even if an earlier one was skipped.
        const float deltaTime = TimeBetweenHops * static_cast<float>(i);

        KoGemGroup* landing = nullptr;
        VoPointInt3d landingAt = from;
        // Unsuitable squares are passed over and do not block the way, so a frog can jump across
        // gaps, tappable tops, invincible groups and other frogs. Since upper frogs have moved
        // first, the groups they left can be open to the frogs below.
        for (VoPointInt3d up(from.X, from.Y - 1, from.Z); board.IsPointOnBoard(up); up.Y -= 1) {
            KoGemGroup* candidate = board.GetGemAt(up);
            if (candidate == nullptr) continue;
            const KoGemPiece* top = candidate->GetTopmostPiece();
            if (top == nullptr || tappable.Matches(top) || invincible.Matches(candidate) ||
                goldenFrog.Matches(candidate))
                continue;
            landing = candidate;
            landingAt = up;
            break;
        }

        KoMoveResults* linked = nullptr;
        if (landing != nullptr) {
            // The frog joins the new group before it leaves the old one, so for a moment it is in
            // both. A hop is reported as a pair, a creation above and a destruction below, sharing
            // one start time.
            landing->AddPiece(frog);
            root->AddResultingAction(KoMoveResultsGemPieceCreated::GetFromPool(deltaTime, CreatedReason::HopOn,
                                                                               landingAt, frog, landing, 0, nullptr));
        } else if (KoGemPiece* maker = frog->LinkedPiece) {
            // A frog with nowhere to land is leaving for good, so the piece it is linked to is
            // told, if that is still on the board. SpawnFrog sets this link. The answer is hung
            // under the frog's departure.
            const VoPointInt3d makerAt = board.FindGemPiece(maker);
            if (KoGemGroup* makerGroup = board.IsPointOnBoard(makerAt) ? board.GetGemAt(makerAt) : nullptr)
                linked = makerGroup->OnLinkedGemDestroyed(makerAt, board, frog);
        }
        riding->RemovePiece(frog);
        KoMoveResults* away = KoMoveResultsGemPieceDestroyed::GetFromPool(deltaTime, DestroyedReason::HopAway, from,
                                                                          frog, riding, nullptr);
        if (linked != nullptr) away->AddResultingAction(linked);
        root->AddResultingAction(away);
    }
    return root;
}

// Each spawner whose timer stands at zero puts one frog on its column. A timer of 2 counts down
// over two turns and the frog appears on the third.
KoMoveResults* KoTurnElapsedBehaviorSpawnFrogs::SpawnFrog(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    static const KoGemFilter blocked(KoGemFilter::Operator::Or, KoGemFilter::Operand::Of(Tag::GoldenFrog),
                                     KoGemFilter::Operand::Of(Tag::MissingSquare));
    const KoGemFilter& tappable = RequireFilter(Tag::Tappable);
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::SpawnFrogs);
    int spawned = 0;
    for (const KoGameLogic::PostMoveRecord& record : records) {
        if (record == nullptr || record->Piece == nullptr || record->Board == nullptr) continue;
        KoGemPiece& maker = *record->Piece;
        KoBoard& board = *record->Board;
        if (maker.TimeUntilAction > 0) {
            --maker.TimeUntilAction;
            continue;
        }
        if (maker.TimeUntilAction < 0) continue;

        const VoPointInt3d at = record->Position;
        // The search starts at the spawner's row and goes up, always on layer 0. The clamp covers
        // a spawner placed below the last row.
        for (int row = std::min(at.Y, board.Dimensions().Y - 1); row >= 0; --row) {
            const VoPointInt3d square(at.X, row, 0);
            KoGemGroup* group = board.GetGemAt(square);
            // A frog needs a group to sit on, so empty squares are skipped along with missing
            // squares, groups that already have a golden frog, and tappable tops.
            if (group == nullptr || blocked.Matches(group) || tappable.Matches(group->GetTopmostPiece())) continue;
            KoGemPiece* frog = KoDefinitionTableGems::Instance().MakeGem(Prototype::GoldenFrog, board.Arena(),
                                                                         logic.GameSettings().SuperwildsAffectAdjacent);
            frog->ExtraHits = maker.ExtraHits;
            // HopUp follows this link to notify the spawner when the frog leaves the board.
            frog->LinkedPiece = &maker;
            group->AddPiece(frog);
            // Rests the spawner, because timers below zero are skipped above. If no square was
            // suitable this line is not reached, the timer stays at zero and the search is
            // repeated next turn.
            maker.TimeUntilAction = -1;
            root->AddResultingAction(KoMoveResultsGemPieceCreated::GetFromPool(
                KoTurnElapsedBehaviorHopUp::TimeBetweenHops * static_cast<float>(spawned), CreatedReason::MadeBySpawner,
                square, frog, group, 0, nullptr));
            // Counts frogs made, not records, so skipped spawners leave no gap: the first frog
            // appears at once, the second one interval later.
            ++spawned;
            break;
        }
    }
    if (root->GetNumberOfResultingActions() > 0) return root;
    root->Dispose();
    return nullptr;
}

KoMoveResults* KoTurnElapsedBehaviorSpreadVines::SpreadVines(const KoPostMoveRecords& records,
                                                             KoGameLogic& logic) const {
    return SpreadStage(VinesKind, records, logic);
}

// The new lava replaces whatever the neighbouring groups held, and its JustMade mark keeps
// SpreadLava from strengthening it.
KoMoveResults* KoTurnElapsedBehaviorLavaMaker::LavaMaker(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    return MakerStage(LavaKind, records, logic);
}

KoMoveResults* KoTurnElapsedBehaviorSpreadLava::SpreadLava(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    return SpreadStage(LavaKind, records, logic);
}

// New ice is laid on top of the neighbouring group, whose pieces stay beneath it.
KoMoveResults* KoTurnElapsedBehaviorIceMaker::IceMaker(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    return MakerStage(IceKind, records, logic);
}

// Ice makers count as sources here as well as ice, so their speeds and residuals are advanced and
// settled by this stage.
KoMoveResults* KoTurnElapsedBehaviorSpreadIce::SpreadIce(const KoPostMoveRecords& records, KoGameLogic& logic) const {
    return SpreadStage(IceKind, records, logic);
}
