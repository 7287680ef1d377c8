// Firing powerups: the discrete-event loop that steps every projectile of a
// firing into hits in time order, and the taps that combine touching
// powerups, fire a combined superwild and then the powerups it placed.
//
// The tree a firing returns is the animation schedule: each hit hangs under
// the result that launched its projectile, at the point's offset, so a
// powerup set off by a hit fires from within that hit's subtree.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Projectile = KoBoard::BurstDirection;
using ProjectileType = KoBoard::BurstDirection::ProjectileType;
using BurstPoint = KoGameLogic::BurstPoint;
using Tag = KoGemPiece::Tag;
using StateReason = KoMoveResultsStateEntry::Reason;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Created = KoMoveResultsGemPieceCreated;

// Z is 0 in each step, so a neighbour is looked for in the point's own layer and diagonal squares
// do not touch.
constexpr VoPointInt3d kNeighbourOffsets[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

// A postponed area point follows the neighbour it waits for by this much.
constexpr float kPostponeDelay = 0.01f;

// Ascending offset; a NaN sorts last so the order stays strict and weak.
bool EarlierPoint(const BurstPoint& a, const BurstPoint& b) noexcept {
    // With two NaNs this line answers first, so neither counts as earlier than the other.
    if (std::isnan(a.TimeOffset)) return false;
    if (std::isnan(b.TimeOffset)) return true;
    return a.TimeOffset < b.TimeOffset;
}

// Insertion sort: the list is sorted but for the point just appended, and a
// fixed order of equal offsets keeps firings the same on every library.
void SortByTime(Projectile::BurstPoints& points) {
    // The strict comparison stops a new point behind points of the same offset. With offsets 0.1,
    // 0.2, 0.2 and a new 0.1, the new one moves to index 1, after the old 0.1.
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (std::size_t j = i; j > 0 && EarlierPoint(points[j], points[j - 1]); --j)
            std::swap(points[j], points[j - 1]);
    }
}

bool Contains(const Projectile::Points& points, VoPointInt3d point) {
    return std::find(points.begin(), points.end(), point) != points.end();
}

bool IsPending(const Projectile::BurstPoints& points, VoPointInt3d point) {
    return std::any_of(points.begin(), points.end(), [point](const BurstPoint& p) { return p.Position == point; });
}

bool IsRocket(ProjectileType type) noexcept {
    return type == ProjectileType::RocketUp || type == ProjectileType::RocketDown ||
           type == ProjectileType::RocketLeft || type == ProjectileType::RocketRight;
}

// Offsets count from the parent result, so projectiles with different parents can be compared only
// after its total time is added. A point without a parent has its offset as its start.
float StartOf(const BurstPoint& point) {
    return (point.ParentResult != nullptr ? point.ParentResult->TotalTime() : 0.0f) + point.TimeOffset;
}

// The search begins above the node, so a destroyed result never finds itself and a climb by
// repeated calls ends with null at the top.
Destroyed* NearestDestroyedAncestor(KoMoveResults* node) {
    for (KoMoveResults* up = node->Parent; up != nullptr; up = up->Parent) {
        if (auto* destroyed = up->As<Destroyed>()) return destroyed;
    }
    return nullptr;
}

bool HasTappableTop(const KoGemGroup* group) {
    const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
    return top != nullptr && top->HasTag(Tag::Tappable);
}

}  // namespace

// Breadth-first search through squares still waiting to be hit: true when a chain of them leads
// from the current point to the origin or to a square already passed. With the origin at (0,0),
// the point at (2,0) and (1,0) pending, (1,0) is opened first and its neighbour (0,0) ends the
// search.
bool KoGameLogic::FindPathHelper(VoPointInt3d currentPoint, VoPointInt3d blastOrigin,
                                 const Projectile::Points& nonBlockingPoints,
                                 const Projectile::BurstPoints& pendingPoints) {
    Projectile::Points open{currentPoint};
    Projectile::Points closed;
    // The list is both queue and history: squares are appended while the index moves on, so the
    // size must be read afresh each time.
    for (std::size_t next = 0; next < open.size(); ++next) {
        // A copy, since the pushes below may move the list's storage.
        const VoPointInt3d c = open[next];
        // A second visit of a square reaches nothing the first did not.
        if (Contains(closed, c)) continue;
        for (VoPointInt3d offset : kNeighbourOffsets) {
            const VoPointInt3d n = c + offset;
            if (Contains(closed, n)) continue;
            if (n == blastOrigin || Contains(nonBlockingPoints, n)) return true;
            // A square neither passed nor pending, such as one that blocked the burst, is not
            // stepped through. That is what lets obstacles cast a shadow.
            if (IsPending(pendingPoints, n)) open.push_back(n);
        }
        closed.push_back(c);
    }
    return false;
}

// With squares, each gets a projectile of one point at time zero; with an empty list the
// projectiles queued on the board are fired instead. Each turn of the loop takes the earliest
// point, lets the square react, spreads the hit, hangs the results in the tree and then takes in
// what the reaction queued.
KoMoveResults* KoGameLogic::FirePowerup(const std::vector<VoPointInt2d>& squares) {
    // The root is a state entry and not a destroyed result, so hits hanging directly under it go
    // through OnDamaged and not OnHitByBurst.
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::FiringBurst);
    KoBoard& board = *_board;

    KoBoard::BurstDirections live;
    if (squares.empty()) {
        board.TakePendingBursts(live);
    } else {
        // Projectiles still pending were queued outside a firing (a match
        // that destroyed a powerup under another piece of its square): their
        // points hang under a tree the caller has released, so they are
        // dropped unfired.
        board.DropPendingBursts();
        // A power of two, as the list grows: the thread's recycled blocks
        // then come in few sizes.
        live.reserve(std::bit_ceil(squares.size()));
        for (VoPointInt2d square : squares)
            live.emplace_back(Projectile({BurstPoint({square.X, square.Y, 0}, 0.0f, root)}));
    }
    // Reactions queue their projectiles on the board, not here. They are moved over when a point
    // is finished, because growing the list earlier could leave the reference to the current
    // projectile dangling.
    auto takeInQueued = [&live, &board] { board.TakePendingBursts(live); };

    // The area handed to spreading has this one entry for the whole firing; its position is
    // overwritten for each hit that spreads.
    const KoGameLogic::MatchPoint hitAsMatch{nullptr, true, {0, 0}};
    KoScratchList<std::vector<KoGameLogic::MatchPoint>> areaList;
    KoScratchList<std::vector<KoMoveResults*>> flatList;
    KoScratchList<std::vector<KoBoard::GemGroupWithZ>> squareList;
    std::vector<KoGameLogic::MatchPoint>& area = *areaList;
    std::vector<KoMoveResults*>& flat = *flatList;
    std::vector<KoBoard::GemGroupWithZ>& squareEntries = *squareList;
    area.push_back(hitAsMatch);

    while (!live.empty()) {
        // A projectile without points can never be hit; it only goes.
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [](const Projectile& projectile) { return projectile.PendingPoints.empty(); }),
                   live.end());
        // The removal above may have taken the last projectile, and the search below reads the
        // first one.
        if (live.empty()) break;

        // Only the front point of each projectile is compared, which relies on its points being
        // sorted by time. A parent total of 0.5 with offset 0.1 gives 0.6 and waits for a
        // projectile starting at 0.4. On a tie the lower index wins, so the order is repeatable.
        std::size_t chosen = 0;
        float earliest = StartOf(live[0].PendingPoints.front());
        for (std::size_t i = 1; i < live.size(); ++i) {
            const float start = StartOf(live[i].PendingPoints.front());
            if (start < earliest) {
                earliest = start;
                chosen = i;
            }
        }
        // Valid until the live list grows, which happens only once the point is done.
        Projectile& d = live[chosen];
        // Position, offset and parent are copied out because the point is erased from the list
        // before they are last used.
        const VoPointInt3d p = d.PendingPoints.front().Position;
        const float offset = d.PendingPoints.front().TimeOffset;
        KoMoveResults* const parent = d.PendingPoints.front().ParentResult;
        // Retires the projectile on the early exits. The reference d is dead afterwards, so each
        // call is followed by leaving this turn of the loop.
        auto finish = [&] {
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(chosen));
            takeInQueued();
        };

        // An area burst reaches a square only through squares it passed.
        if (!d.BlockWithJustOneHit && d.Direction == ProjectileType::Other) {
            Destroyed* source = parent != nullptr ? parent->As<Destroyed>() : nullptr;
            if (VoAssert::AssertIsNotNull(source,
                                          "An area burst's points hang under the powerup's destroyed result.")) {
                // The burst spreads from the square where the powerup was destroyed, which counts
                // as open from the start.
                const VoPointInt3d origin = source->FinalPosition;
                const bool touchesOpen =
                    std::any_of(std::begin(kNeighbourOffsets), std::end(kNeighbourOffsets), [&](VoPointInt3d step) {
                        const VoPointInt3d n = p + step;
                        return n == origin || Contains(d.NonBlockingPoints, n);
                    });
                if (!touchesOpen) {
                    // No open neighbour yet, but a chain of pending squares may still open one.
                    // The point then waits for its earliest pending neighbour instead of being
                    // dropped.
                    if (FindPathHelper(p, origin, d.NonBlockingPoints, d.PendingPoints)) {
                        // The point itself is still in the list but is no neighbour of its own. If
                        // a neighbour waits at 0.3, this point moves to 0.31 and is tested again
                        // once that neighbour has been dealt with.
                        float waitFor = std::numeric_limits<float>::infinity();
                        for (const BurstPoint& pending : d.PendingPoints) {
                            for (VoPointInt3d step : kNeighbourOffsets) {
                                if (pending.Position == p + step) waitFor = std::min(waitFor, pending.TimeOffset);
                            }
                        }
                        const float postponed = waitFor + kPostponeDelay;
                        d.PendingPoints.erase(d.PendingPoints.begin());
                        // A time too large to move on would wait forever; it counts as shielded.
                        if (postponed > waitFor) {
                            // Appended and then sorted, which is the one case SortByTime handles.
                            // At an offset of 262144 floats lie 0.03125 apart, so adding 0.01
                            // changes nothing and the point is not put back.
                            d.PendingPoints.emplace_back(p, postponed, parent);
                            SortByTime(d.PendingPoints);
                        } else if (d.PendingPoints.empty()) {
                            finish();
                        }
                        continue;
                    }
                    // Shielded: the point goes without a hit and is not entered as passed, so it
                    // opens no way for squares behind it.
                    d.PendingPoints.erase(d.PendingPoints.begin());
                    if (d.PendingPoints.empty()) finish();
                    continue;
                }
            }
        }

        // Erased before the reaction, so an empty list further down means that this was the
        // projectile's last point.
        d.PendingPoints.erase(d.PendingPoints.begin());
        KoGemGroup* const g = board.GetGemAt(p);
        KoGemPiece* hitPiece = nullptr;
        // Read before the reaction, which can change the piece, so the hit result can carry the
        // earlier value. It stays -1 when there is no piece.
        int initialExtraHits = -1;
        if (g != nullptr) {
            hitPiece = g->GetTopmostPiece();
            if (hitPiece != nullptr) initialExtraHits = hitPiece->ExtraHits;
        } else if (d.OnlyAffectSquaresWithGems) {
            // Such a projectile leaves no result on an empty square and does not enter it as
            // passed.
            if (d.PendingPoints.empty()) finish();
            continue;
        }

        // The reaction.
        bool blocked = false;
        // Points without a parent, as FireConvertedPowerups makes them, hang their hits under the
        // root.
        KoMoveResults* const q = parent != nullptr ? parent : root;
        // Not null when a destroyed powerup launched this projectile; its piece is then passed to
        // the reaction as the source of the hit.
        Destroyed* m = q->As<Destroyed>();
        const bool deferred = d.Direction == ProjectileType::DeferredPowerupExplosion;
        KoMoveResults* e = nullptr;
        if (g != nullptr && deferred) {
            // If the top piece is no longer tappable nothing explodes: e stays null and the
            // placeholder keeps its place in the tree.
            if (HasTappableTop(g)) e = g->OnDamaged(p, board, _randomState);
        } else if (g != nullptr && m != nullptr) {
            // The hit result wraps the reaction, so a hit is recorded even when the gem gives no
            // reaction. The flag set by OnHitByBurst decides below whether the projectile goes on.
            auto* hit =
                KoMoveResultsSquareHitByBurst::GetFromPool(0.0f, p, g, hitPiece, initialExtraHits, d.ProjectileID);
            bool stopSpreading = false;
            KoMoveResults* reaction = g->OnHitByBurst(p, board, m->DestroyedGemPiece(), BurstPoint(p, offset, q),
                                                      d.ProjectileID, stopSpreading, _randomState);
            if (reaction != nullptr) hit->AddResultingAction(reaction);
            hit->Blocked = stopSpreading;
            blocked = stopSpreading;
            e = hit;
        } else if (g != nullptr) {
            // A converted powerup that an earlier hit has already set off is no longer tappable
            // here and is not damaged a second time.
            if (!d.OnlyAffectSquaresWithBursts || HasTappableTop(g)) {
                // The whole object takes this hit afresh, whichever square it came through.
                const VoPointInt3d groupOrigin(p.X - g->PositionInGroup.X, p.Y - g->PositionInGroup.Y, p.Z);
                if (KoGemGroup* originGroup = board.GetGemAt(groupOrigin)) {
                    for (KoGemPiece* piece : originGroup->Pieces()) piece->ClearTag(Tag::Damaged);
                }
                e = g->OnDamaged(p, board, _randomState);
            }
        } else {
            // An empty square still gets a hit result, with no gem and -1 extra hits, to which the
            // square's own behaviours can add theirs.
            e = KoMoveResultsSquareHitByBurst::GetFromPool(0.0f, p, nullptr, nullptr, -1, d.ProjectileID);
            KoBoardResults::TriggerMatchInSquareBehaviors(board, p, e, nullptr, _randomState);
        }

        // A hit that destroyed only non-gems at its square (a crate, a
        // stone) does not spread as a match would.
        bool spreads = true;
        if (e != nullptr) {
            e->GetFlattenedResultTree(flat);
            bool destroyedHere = false;
            bool destroyedGemOrBurst = false;
            for (KoMoveResults* node : flat) {
                const Destroyed* destroyed = node->As<Destroyed>();
                // The position must match in Z too, so something destroyed in another layer of the
                // square does not count.
                if (destroyed == nullptr || !(destroyed->FinalPosition == p)) continue;
                destroyedHere = true;
                const KoGemPiece* piece = destroyed->DestroyedGemPiece();
                if (piece != nullptr && (piece->HasTag(Tag::BasicGem) || piece->HasTag(Tag::Burst)))
                    destroyedGemOrBurst = true;
            }
            // A crate destroyed alone stops the spread; a crate together with a basic gem does
            // not, nor does a hit that destroyed nothing here.
            spreads = !destroyedHere || destroyedGemOrBurst;
        }

        if (spreads) {
            area.front().Position = VoPointInt2d(p.X, p.Y);
            // Hangs a spread result under the destroyed result when the hit is one or has one as
            // its first child, otherwise under the hit itself. Without a hit it goes to the
            // projectile's parent.
            auto attach = [&](KoMoveResults* r) {
                KoMoveResults* target = nullptr;
                if (e != nullptr) {
                    // A hit on an empty square has no children to look at.
                    KoMoveResults* first = e->GetNumberOfResultingActions() > 0 ? e->ResultingAction(0) : nullptr;
                    if (e->Is<Destroyed>())
                        target = e;
                    else if (first != nullptr && first->Is<Destroyed>())
                        target = first;
                    else
                        target = e;
                } else {
                    // For a deferred point q is the placeholder, so the result goes one level
                    // higher.
                    target = deferred && q->Parent != nullptr ? q->Parent : q;
                }
                target->AddResultingAction(r);
            };
            // When the direct parent is not a destroyed result, the powerup is looked for two
            // levels above it.
            if (m == nullptr && q->Parent != nullptr && q->Parent->Parent != nullptr)
                m = q->Parent->Parent->As<Destroyed>();
            // Spreaders were collected in the order the rocket passed their squares, so the first
            // one passed that gives a result is used and the rest are left out.
            if (IsRocket(d.Direction)) {
                for (VoPointInt3d spreader : d.PossibleSpreaders) {
                    KoGemGroup* group = board.GetGemAt(spreader);
                    if (group == nullptr) continue;
                    if (KoMoveResults* r = group->OnSpreadFromMatch(board, spreader, area)) {
                        attach(r);
                        break;
                    }
                }
            }
            // The powerup's own square spreads; failing that, the square of
            // the powerup that set it off, and so on up.
            while (m != nullptr) {
                const VoPointInt3d f = m->FinalPosition;
                // A copy: a spread may change the square's list.
                squareEntries = board.GetGemsInSquare(f.X, f.Y);
                // Unlike the rocket's spreaders, every entry of the square gets its chance; the
                // climb to the next powerup happens only if none of them gave a result.
                bool attached = false;
                for (const KoBoard::GemGroupWithZ& entry : squareEntries) {
                    if (KoMoveResults* r = entry.Gem->OnSpreadFromMatch(board, {f.X, f.Y, entry.Z}, area)) {
                        attach(r);
                        attached = true;
                    }
                }
                if (attached) break;
                m = NearestDestroyedAncestor(m);
            }
        }

        if (e != nullptr) {
            // The delay becomes relative to the parent result: a point at 0.2 whose result has its
            // own delay of 0.1 starts 0.3 after it.
            e->DeltaTime = offset + e->DeltaTime;
            if (deferred) {
                // The explosion takes its placeholder's place in the tree.
                KoMoveResults* holder = q != root ? q->Parent : nullptr;
                if (VoAssert::AssertIsNotNull(holder, "A deferred explosion's placeholder hangs in the tree.")) {
                    holder->AddResultingAction(e);
                    int index = -1;
                    for (int i = 0; i < holder->GetNumberOfResultingActions(); ++i) {
                        // Detaching works by index, so the placeholder is looked up after the
                        // explosion has been added and the child list has its final order.
                        if (holder->ResultingAction(i) == q) index = i;
                    }
                    if (VoAssert::AssertIsTrue(index >= 0,
                                               "A deferred explosion's placeholder is its parent's child.")) {
                        holder->DetachAction(index);
                        // Once detached the placeholder belongs to no tree, so it is returned here
                        // and must not be touched afterwards.
                        q->Dispose();
                    }
                } else {
                    // Without a holder the explosion goes under the root, so its results still
                    // reach the caller.
                    root->AddResultingAction(e);
                }
            } else {
                q->AddResultingAction(e);
            }
        }

        for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(p.X, p.Y)) {
            // Pieces in the other layers of a visited square may take up the spread of a rocket's
            // later hits. They are gathered after the reaction, so what it removed is not among
            // them.
            if (entry.Z != p.Z) d.PossibleSpreaders.emplace_back(p.X, p.Y, entry.Z);
        }

        // Three ways to go on: an unblocked projectile flies until its points run out, one that
        // stops at its first block loses its remaining points, and any other notes the blocked
        // square and continues. Of three points with a block on the second, the single-hit kind
        // never reaches the third.
        bool done = false;
        if (!blocked) {
            if (!d.PendingPoints.empty())
                d.NonBlockingPoints.push_back(p);
            else
                done = true;
        } else if (d.BlockWithJustOneHit) {
            done = true;
        } else {
            d.BlockingPoints.push_back(p);
            done = d.PendingPoints.empty();
        }
        // Erased by index before queued projectiles are taken in, while the index still names this
        // projectile.
        if (done) live.erase(live.begin() + static_cast<std::ptrdiff_t>(chosen));
        takeInQueued();
    }
    return root;
}

// Replaces two or more touching tappable powerups by one combined piece on the tapped square. Null
// means that nothing on the board was changed. No move is charged here; RunCombinedSuperwild and
// FireSinglePowerup do that when they fire.
KoMoveResults* KoGameLogic::TryToCombinePowerups(VoPointInt3d initialPosition) {
    KoBoard& board = *_board;
    if (!HasTappableTop(board.GetGemAt(initialPosition))) return nullptr;

    using Op = KoGemFilter::Operator;
    using Operand = KoGemFilter::Operand;
    // Static, so both filters are built once, on the first call that gets this far.
    static const KoGemFilter criteria(Op::Require, Operand::Of(Tag::Tappable));
    static const KoGemFilter banned(Op::Or, Operand::Of(Tag::Obstacle), Operand::Of(Tag::Container));
    KoScratchList<std::vector<VoPointInt3d>> squareList;
    *squareList = board.CountContiguousGems(initialPosition, criteria, &banned, 0);
    const std::vector<VoPointInt3d>& squares = *squareList;
    if (squares.size() < 2) return nullptr;

    KoScratchList<std::vector<KoGemGroup*>> groups;
    KoScratchList<std::vector<KoGemPiece*>> componentList;
    KoScratchList<std::vector<const KoGemPiece*>> parts;
    std::vector<KoGemPiece*>& components = *componentList;
    for (VoPointInt3d square : squares) {
        KoGemGroup* group = board.GetGemAt(square);
        groups->push_back(group);
        // The three lists run parallel to the squares, so a missing group is entered as null
        // rather than left out.
        components.push_back(group != nullptr ? group->GetPieceAt(0) : nullptr);
        parts->push_back(components.back());
    }
    KoGemPiece* piece = KoDefinitionTableGems::Instance().MakeCombinedGem(*parts, *_arena);
    KoGemGroup* combined = _arena->NewGroup();
    combined->AddPiece(piece);

    auto* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::CombiningBursts);
    // The destroyed results are made while the pieces still stand on the board; the squares are
    // cleared only after the whole tree is built.
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (components[i] == nullptr) continue;
        root->AddResultingAction(Destroyed::GetFromPool(0.0f, Destroyed::Reason::CombiningBursts, squares[i],
                                                        components[i], (*groups)[i], nullptr));
    }
    root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::CombiningBursts, initialPosition, piece, combined, 0, &components));

    // All squares are cleared before the insertion, since a removal afterwards could take the
    // combined piece off the tapped square again.
    for (VoPointInt3d square : squares) board.RemoveGemAt(square);
    board.InsertGemAt(combined, initialPosition);

    _levelDefinition->ProcessTurnStart();
    _levelDefinition->ProcessMoveResults(root, *this);
    _hasAccumulatedPostMatchActions = false;
    _hasDonePostMatchActions = false;
    return root;
}

// First half of a combined superwild: damages it and remembers where it created powerups, which
// FireConvertedPowerups fires later. It returns null, with nothing damaged or charged, unless the
// piece is a tappable combined superwild with at least one of the three burst tags.
KoMoveResults* KoGameLogic::RunCombinedSuperwild(VoPointInt3d initialPosition) {
    KoGemGroup* group = _board->GetGemAt(initialPosition);
    const KoGemPiece* piece = group != nullptr ? group->GetPieceAt(0) : nullptr;
    if (piece == nullptr || !piece->HasTag(Tag::Tappable) || !piece->HasTag(Tag::CombinedBurst) ||
        !piece->HasTag(Tag::Superwild))
        return nullptr;
    if (!piece->HasTag(Tag::ABurst) && !piece->HasTag(Tag::HBurst) && !piece->HasTag(Tag::VBurst)) return nullptr;

    KoMoveResults* results = group->OnDamaged(initialPosition, *_board, _randomState);
    if (!VoAssert::AssertIsNotNull(results, "A combined superwild's damage gives a result tree.")) return nullptr;
    // Only direct children of the result are searched, and their order becomes the order in which
    // the placed powerups fire.
    for (int i = 0; i < results->GetNumberOfResultingActions(); ++i) {
        const auto* created = results->ResultingAction(i)->As<Created>();
        if (created == nullptr) continue;
        // Room for a few at once rather than growing square by square.
        if (_combinedSuperwildDestinations.capacity() == 0) _combinedSuperwildDestinations.reserve(16);
        _combinedSuperwildDestinations.push_back(created->InitialPosition);
    }

    _levelDefinition->ProcessMoveResults(results, *this);
    _comboBurstsUsed += 1;
    if (!InfiniteMoves) _movesRemaining -= 1;
    return results;
}

// Fires the powerup on the tapped square and charges a move, unless moves are infinite.
KoMoveResults* KoGameLogic::FireSinglePowerup(VoPointInt2d position) {
    _levelDefinition->ProcessTurnStart();

    KoGemGroup* group = _board->GetGemAt(position.X, position.Y, 0);
    const KoGemPiece* piece = group != nullptr ? group->GetPieceAt(0) : nullptr;
    if (VoAssert::AssertIsNotNull(piece, "A powerup stands at the tapped square.")) {
        // Counted before firing, while the piece still stands there. A combined piece counts once
        // as a combo and not for its parts, while another piece is counted under each burst tag it
        // carries.
        if (piece->HasTag(Tag::CombinedBurst)) {
            _comboBurstsUsed += 1;
        } else {
            if (piece->HasTag(Tag::ABurst)) _aBurstsUsed += 1;
            if (piece->HasTag(Tag::HBurst)) _hBurstsUsed += 1;
            if (piece->HasTag(Tag::VBurst)) _vBurstsUsed += 1;
            if (piece->HasTag(Tag::Superwild)) _superWildsUsed += 1;
        }
    }

    KoMoveResults* results = FirePowerup({position});
    _levelDefinition->ProcessMoveResults(results, *this);
    _hasAccumulatedPostMatchActions = false;
    _hasDonePostMatchActions = false;
    if (!InfiniteMoves) _movesRemaining -= 1;
    return results;
}

// Second half of a combined superwild. The remembered squares are used up, so a second call
// without a new combination returns null. No move is charged, as RunCombinedSuperwild has already
// done so.
KoMoveResults* KoGameLogic::FireConvertedPowerups() {
    if (_combinedSuperwildDestinations.empty()) return nullptr;

    // Swapped into a kept list: the logic's list keeps a capacity for the next combination.
    KoScratchList<std::vector<VoPointInt3d>> destinationList;
    destinationList->swap(_combinedSuperwildDestinations);
    // The swap handed over whatever the kept list held, so it is cleared before new destinations
    // are added.
    _combinedSuperwildDestinations.clear();
    const std::vector<VoPointInt3d>& destinations = *destinationList;
    // As in a firing of squares: only the projectiles queued here are fired.
    _board->DropPendingBursts();
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        // The powerups go off one after another: with a delay of 0.1 the third, at index 2, starts
        // at 0.2. Without a parent that offset is its start time.
        Projectile projectile({BurstPoint(destinations[i], static_cast<float>(i) * _superwildComboDelay, nullptr)});
        projectile.OnlyAffectSquaresWithBursts = true;
        _board->AddBurstDirection(std::move(projectile));
    }

    // The empty list makes FirePowerup take the projectiles queued above.
    KoMoveResults* results = FirePowerup({});
    KoScratchList<std::vector<KoMoveResults*>> flatList;
    // Flattened before the vaults are damaged, so the search below looks at the firing's own
    // results.
    results->GetFlattenedResultTree(*flatList);
    const std::vector<KoMoveResults*>& flat = *flatList;
    // A powerup placed on a vault also damages the vault.
    for (VoPointInt3d destination : destinations) {
        KoGemGroup* group = _board->GetGemAt(destination);
        const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
        // Tested after the firing, when the powerup that covered the vault may be gone and the
        // vault is the topmost piece.
        if (top == nullptr || !top->HasTag(Tag::Vault)) continue;
        KoMoveResults* r = group->OnDamaged(destination, *_board, _randomState);
        if (r == nullptr) continue;
        auto on = std::find_if(flat.begin(), flat.end(), [destination](KoMoveResults* node) {
            const Destroyed* destroyed = node->As<Destroyed>();
            return destroyed != nullptr && destroyed->FinalPosition == destination;
        });
        // The vault's result hangs under the first destroyed result on its square, so it plays
        // within that hit's subtree. With none there it has no place in the tree and is given
        // back.
        if (on != flat.end())
            (*on)->AddResultingAction(r);
        else
            r->Dispose();
    }

    // Run after the vault results are attached, so the level sees them in the same tree as the
    // firing.
    _levelDefinition->ProcessMoveResults(results, *this);
    return results;
}
