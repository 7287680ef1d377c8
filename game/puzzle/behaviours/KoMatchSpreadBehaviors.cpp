/*
 * Works out how a colour match grows from square to square, and what a finished match does to
 * grass, to covered objects and to the tile layer. The piece that judges a square may add its
 * group to the match area, as a core or non-core entry, and queue neighbours in placesToCheck or,
 * when seen only past an obstacle, in placesToCheckForObstacles. The caller owns these lists, and
 * they carry the whole state of a fill. The tile spread later reads the finished area and takes
 * only its core entries, while the two in-square behaviours work from the board and the triggering
 * piece.
 */
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Places = std::vector<VoPointInt2d>;
using StateReason = KoMoveResultsStateEntry::Reason;

// The order every match walks its neighbours in.
constexpr VoPointInt2d kNeighbours[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};

// The lists a fill walks hold a few entries: plain loops, with no set-up
// for long runs, are the cheapest search.
bool Contains(const Places& places, VoPointInt2d point) {
    for (const VoPointInt2d& place : places) {
        if (place == point) return true;
    }
    return false;
}

// From the newest entry: a neighbour already in the area is most often the
// square the fill just came from.
bool InArea(const KoMatchArea& area, const KoGemGroup* group) {
    for (auto point = area.rbegin(); point != area.rend(); ++point) {
        if (point->GemGroup == group) return true;
    }
    return false;
}

// Colorless matches nothing, not even a wild; for a real colour, a gem of that colour or a wild
// passes.
bool MatchesColor(const KoGemPiece& piece, Tag matchTag) {
    return matchTag != Tag::Colorless && (piece.HasTag(matchTag) || piece.HasTag(Tag::Wild));
}

// Judging a square with this group does nothing for the colour: its first
// piece that takes part in matches is a colour gem of another colour or an
// unmatchable piece, or none takes part. Such a group never joins the area.
bool JudgedAsNothing(const KoGemGroup& group, Tag matchTag) {
    // The first piece with a match spread behaviour settles the answer. Obstacle and see-through
    // kinds fall to the default and are not ruled out, since they may record themselves or look at
    // a piece below. A new behaviour that does something for a square of another colour must not
    // join the cases that answer true.
    for (const KoGemPiece* piece : group.Pieces()) {
        const IKoMatchSpreadBehavior* behavior = piece->MatchSpreadBehavior;
        if (behavior == nullptr) continue;
        switch (behavior->Id()) {
            case KoBehaviorId::MatchSpreadBehaviorColorful: return !MatchesColor(*piece, matchTag);
            case KoBehaviorId::MatchSpreadBehaviorUnmatchable: return true;
            default: return false;
        }
    }
    return true;
}

// Calls visit for each neighbour the match may still look at: a square on
// the board whose judging can do something (not empty, not a group judged
// as nothing), not a group already matched, not already queued. Leaving the
// others out changes no area: judging them would neither join nor queue, and
// which of them the lists hold decides nothing for the other squares.
template <class Visit>
void ForEachOpenNeighbour(const KoBoard& board, VoPointInt2d square, Tag matchTag, const KoMatchArea& area,
                          const Places& queued, Visit&& visit) {
    // The queue is read afresh for each neighbour, so visit may add to it during the walk, as
    // JoinByColor does.
    for (VoPointInt2d step : kNeighbours) {
        const VoPointInt2d neighbour(square.X + step.X, square.Y + step.Y);
        // Null off the board too.
        const KoGemGroup* group = board.GetGemAt(neighbour.X, neighbour.Y, 0);
        if (group == nullptr || JudgedAsNothing(*group, matchTag) || InArea(area, group)) continue;
        if (Contains(queued, neighbour)) continue;
        visit(neighbour);
    }
}

// The first piece under `above` in its group that takes part in matches.
KoGemPiece* NextMatchSpreadPiece(const KoGemGroup& group, const KoGemPiece& above) {
    bool passed = false;
    for (KoGemPiece* piece : group.Pieces()) {
        // Tested before passed is set, so above never finds itself. With pieces A, B (no
        // behaviour) and C, asking from A gives C; asking from C gives null.
        if (passed && piece->MatchSpreadBehavior != nullptr) return piece;
        if (piece == &above) passed = true;
    }
    return nullptr;
}

// The piece below judges the square; with the obstacle list present, what
// it passes on is queued only as seen past this layer.
void LookThrough(KoGemGroup& ownerGroup, KoGemPiece& layer, VoPointInt2d square, bool fromObstacle, KoBoard& board,
                 Tag matchTag, KoMatchArea& area, Places& placesToCheck, Places* placesToCheckForObstacles) {
    KoGemPiece* below = NextMatchSpreadPiece(ownerGroup, layer);
    if (below == nullptr) return;
    // A second see-through layer also arrives here when called from the branch below, so its finds
    // still land in the list the first layer chose.
    if (placesToCheckForObstacles == nullptr) {
        below->MatchSpreadBehavior->OnMatchSpread(ownerGroup, *below, square, fromObstacle, board, matchTag, area,
                                                  placesToCheck, nullptr);
        return;
    }
    Places& obstacles = *placesToCheckForObstacles;
    // The obstacle list stands in for the normal queue: a matching gem under the layer joins the
    // match, but its neighbours count as seen past an obstacle. The null keeps the lower behaviour
    // from treating the same list as both queues.
    below->MatchSpreadBehavior->OnMatchSpread(ownerGroup, *below, square, fromObstacle, board, matchTag, area,
                                              obstacles, nullptr);
    // The lower behaviour looked for repeats only in the list it was given. If (2, 3) already
    // waits in the normal queue and a layer at (2, 2) adds (2, 1), (2, 3), (3, 2) and (1, 2), then
    // (2, 3) is dropped here.
    std::erase_if(obstacles, [&](VoPointInt2d point) { return Contains(placesToCheck, point); });
}

// A colour square joins the match and queues its open neighbours. Apart
// from the colour test, so that the squares of other colours (most of those
// a fill asks) return without this part's set-up.
[[gnu::noinline]] void JoinByColor(KoGemGroup& ownerGroup, VoPointInt2d matchLocation, const KoBoard& matchBoard,
                                   Tag matchTag, KoMatchArea& matchSoFar, Places& placesToCheck,
                                   Places* placesToCheckForObstacles) {
    // Added before the walk, so the walk already sees this group as matched.
    matchSoFar.push_back({&ownerGroup, true, matchLocation});
    ForEachOpenNeighbour(matchBoard, matchLocation, matchTag, matchSoFar, placesToCheck, [&](VoPointInt2d neighbour) {
        // Reached now from a colour square, it is no longer only past an obstacle.
        if (placesToCheckForObstacles != nullptr && !placesToCheckForObstacles->empty())
            std::erase(*placesToCheckForObstacles, neighbour);
        placesToCheck.push_back(neighbour);
    });
}

}  // namespace

void KoMatchSpreadBehaviorColorful::OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece,
                                                  VoPointInt2d matchLocation, bool, KoBoard& matchBoard,
                                                  KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                                                  std::vector<VoPointInt2d>& placesToCheck,
                                                  std::vector<VoPointInt2d>* placesToCheckForObstacles) const {
    // How the square was reached makes no difference: a matching gem past an obstacle still joins
    // as core and carries the fill on.
    if (!MatchesColor(targetPiece, matchTag)) return;
    JoinByColor(ownerGroup, matchLocation, matchBoard, matchTag, matchSoFar, placesToCheck, placesToCheckForObstacles);
}

void KoMatchSpreadBehaviorColorfulObstacle::OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece,
                                                          VoPointInt2d matchLocation, bool, KoBoard& matchBoard,
                                                          KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                                                          std::vector<VoPointInt2d>& placesToCheck,
                                                          std::vector<VoPointInt2d>* placesToCheckForObstacles) const {
    if (!MatchesColor(targetPiece, matchTag)) return;
    matchSoFar.push_back({&ownerGroup, true, matchLocation});
    // LookThrough passes null here, so under a see-through layer the match ends at this square.
    if (placesToCheckForObstacles == nullptr) return;
    ForEachOpenNeighbour(matchBoard, matchLocation, matchTag, matchSoFar, placesToCheck, [&](VoPointInt2d neighbour) {
        // The walk tests the normal queue and this line the obstacle list, so a square already
        // waiting in either is not added again.
        if (!Contains(*placesToCheckForObstacles, neighbour)) placesToCheckForObstacles->push_back(neighbour);
    });
}

void KoMatchSpreadBehaviorObstacle::OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece&, VoPointInt2d matchLocation,
                                                  bool fromObstacle, KoBoard&, KoGemPiece::Tag, KoMatchArea& matchSoFar,
                                                  std::vector<VoPointInt2d>&, std::vector<VoPointInt2d>*) const {
    // Seen only past another obstacle, it is left out. Otherwise it is recorded as non-core and
    // queues no neighbours, so the match stops at it.
    if (fromObstacle) return;
    matchSoFar.push_back({&ownerGroup, false, matchLocation});
}

void KoMatchSpreadBehaviorTransparentObstacle::OnMatchSpread(
    KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle, KoBoard& matchBoard,
    KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar, std::vector<VoPointInt2d>& placesToCheck,
    std::vector<VoPointInt2d>* placesToCheckForObstacles) const {
    // The layer adds no entry of its own: if the piece below does not join, the square leaves no
    // trace in the area.
    LookThrough(ownerGroup, targetPiece, matchLocation, fromObstacle, matchBoard, matchTag, matchSoFar, placesToCheck,
                placesToCheckForObstacles);
}

void KoMatchSpreadBehaviorTransparentFragileObstacle::OnMatchSpread(
    KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle, KoBoard& matchBoard,
    KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar, std::vector<VoPointInt2d>& placesToCheck,
    std::vector<VoPointInt2d>* placesToCheckForObstacles) const {
    LookThrough(ownerGroup, targetPiece, matchLocation, fromObstacle, matchBoard, matchTag, matchSoFar, placesToCheck,
                placesToCheckForObstacles);
    // Must come after the look below: a matching gem there has already entered the group as core,
    // and this test prevents a second entry. Over a gem of another colour the layer is recorded as
    // non-core.
    if (!fromObstacle && !InArea(matchSoFar, &ownerGroup)) matchSoFar.push_back({&ownerGroup, false, matchLocation});
}

// Not the same as having no behaviour: a piece without one is passed over and the next one judges,
// while this one is found, does nothing and so ends the look through the layers above it.
void KoMatchSpreadBehaviorUnmatchable::OnMatchSpread(KoGemGroup&, KoGemPiece&, VoPointInt2d, bool, KoBoard&,
                                                     KoGemPiece::Tag, KoMatchArea&, std::vector<VoPointInt2d>&,
                                                     std::vector<VoPointInt2d>*) const {}

KoMoveResults* KoMatchInSquareBehaviorDamageGrass::OnMatchInSquare(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                   KoBoard& board, KoGemPiece&,
                                                                   KoGemPiece* triggeringPiece,
                                                                   VoRandomGenerator& random) const {
    // A null trigger is let through; a known one needs at least one of the three tags.
    if (triggeringPiece != nullptr && !triggeringPiece->HasTag(Tag::BasicGem) && !triggeringPiece->HasTag(Tag::Wild) &&
        !triggeringPiece->HasTag(Tag::Tappable))
        return nullptr;
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BasicGemMatchConsequences);
    KoMoveResults* damage = ownerGroup.OnDamaged(position, board, random);
    // The entry was taken from the pool before the outcome was known, so it is disposed when there
    // was no damage to carry.
    if (damage == nullptr) {
        entry->Dispose();
        return nullptr;
    }
    entry->AddResultingAction(damage);
    return entry;
}

KoMoveResults* KoMatchInSquareBehaviorCheckForGrass::OnMatchInSquare(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                     KoBoard& board, KoGemPiece&,
                                                                     KoGemPiece* triggeringPiece,
                                                                     VoRandomGenerator& random) const {
    if (triggeringPiece == nullptr) return nullptr;
    // A trigger tagged as grass needs nothing more; another one must be a cover that stays in
    // place, so a container without DontMoveDown is turned away before the footprint is searched.
    const bool immobileCover = triggeringPiece->HasTag(Tag::DontMoveDown) &&
                               (triggeringPiece->HasTag(Tag::Obstacle) || triggeringPiece->HasTag(Tag::Container));
    if (!triggeringPiece->HasTag(Tag::Grass) && !immobileCover) return nullptr;

    using Operand = KoGemFilter::Operand;
    using Op = KoGemFilter::Operator;
    // Built on the first call and shared afterwards. The chomper exception means that a chomper in
    // the footprint does not hold the object back, even when its other tags would make it a cover.
    static const KoGemFilter stillCovering(
        Op::And, Operand::Of(std::make_shared<KoGemFilter>(Op::Not, Operand::Of(Tag::Chomper))),
        Operand::Of(
            std::make_shared<KoGemFilter>(Op::And, Operand::Of(Tag::DontMoveDown),
                                          Operand::Of(std::make_shared<KoGemFilter>(Op::Or, Operand::Of(Tag::Container),
                                                                                    Operand::Of(Tag::Obstacle))))));

    // Sizes come from level content: only the footprint's squares on the
    // board are walked (the others hold nothing).
    const VoPointInt2d size = ownerGroup.GroupSize;
    const VoPointInt2d dimensions = board.Dimensions();
    // Worked in long long so that an extreme size cannot overflow before the clamp. On a board 9
    // wide, a 2-wide object with its left edge at 8 gives 8 and 10, clamped to 8 and 9, so only
    // column 8 is walked.
    const long long left = static_cast<long long>(position.X) - ownerGroup.PositionInGroup.X;
    const long long top = static_cast<long long>(position.Y) - ownerGroup.PositionInGroup.Y;
    const int fromX = static_cast<int>(std::clamp<long long>(left, 0, dimensions.X));
    const int toX = static_cast<int>(std::clamp<long long>(left + size.X, 0, dimensions.X));
    const int fromY = static_cast<int>(std::clamp<long long>(top, 0, dimensions.Y));
    const int toY = static_cast<int>(std::clamp<long long>(top + size.Y, 0, dimensions.Y));
    if (size.X > 0) {
        for (int x = fromX; x < toX; ++x) {
            for (int y = fromY; y < toY; ++y) {
                // One cover in the footprint refuses the whole object. The check finishes before
                // an entry is taken or a part is told it is matched, so this return leaves nothing
                // half done.
                for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
                    if (stillCovering.Matches(entry.Gem)) return nullptr;
                }
            }
        }
    }
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(_collectDelay, StateReason::BigGemMatch);
    for (int x = fromX; x < toX; ++x) {
        for (int y = fromY; y < toY; ++y) {
            const VoPointInt3d part(x, y, position.Z);
            KoGemGroup* group = board.GetGemAt(part);
            if (group == nullptr) continue;
            if (KoMoveResults* matched = group->OnFullyMatched(part, board, random)) entry->AddResultingAction(matched);
        }
    }
    // Returned even when no part gave a result, so a non-null answer says that the footprint was
    // uncovered, not that something was collected.
    return entry;
}

const KoGemFilter& KoSpreadFromMatchBehaviorTiles::BurstFilter() {
    static const KoGemFilter filter(KoGemFilter::Operator::Or, KoGemFilter::Operand::Of(Tag::Burst),
                                    KoGemFilter::Operand::Of(Tag::Superwild));
    return filter;
}

KoMoveResults* KoSpreadFromMatchBehaviorTiles::OnSpreadFromMatch(KoGemGroup&, KoGemPiece&, KoBoard& board,
                                                                 VoPointInt3d position,
                                                                 const KoMatchArea& matchArea) const {
    auto tileSquare = [](const KoGameLogic::MatchPoint& point) {
        return VoPointInt3d(point.Position.X, point.Position.Y, TileLayer);
    };
    // distance counts the steps from the nearest tiled square of the match; targets holds the core
    // squares the search may enter.
    std::unordered_map<VoPointInt3d, int> distance;
    std::unordered_set<VoPointInt3d> targets;
    bool someUntiled = false;
    for (const KoGameLogic::MatchPoint& point : matchArea) {
        if (!point.CoreMatch) continue;
        const VoPointInt3d tile = tileSquare(point);
        if (board.GetGemAt(tile) != nullptr)
            distance[tile] = 0;
        else
            someUntiled = true;
        targets.insert(tile);
    }
    // With no square left to fill, empty targets make the search stop in its first round.
    if (!someUntiled) targets.clear();

    // Breadth first from the tiled squares, through the match only.
    constexpr VoPointInt3d steps[] = {VoPointInt3d::Down, VoPointInt3d::Up, VoPointInt3d::Left, VoPointInt3d::Right};
    // Each round handles only squares at the current level; those it finds get level + 1 and wait
    // for the next round. In a row of squares 2 to 5 with a tile at 2, the others get 1, 2 and 3,
    // and the round at level 3 finds nothing and ends the loop.
    for (int level = 0;; ++level) {
        bool assigned = false;
        for (const KoGameLogic::MatchPoint& point : matchArea) {
            if (!point.CoreMatch) continue;
            const auto at = distance.find(tileSquare(point));
            if (at == distance.end() || at->second != level) continue;
            // Copied because adding to distance below may rehash the map and invalidate the
            // iterator.
            const VoPointInt3d from = at->first;
            for (VoPointInt3d step : steps) {
                const VoPointInt3d next = from + step;
                if (targets.count(next) == 0 || distance.count(next) != 0) continue;
                distance[next] = level + 1;
                assigned = true;
            }
        }
        if (!assigned) break;
    }

    KoMoveResultsStateEntry* result =
        KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BasicGemMatchConsequences);
    KoMoveResultsStateEntry* spread = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::SpreadTiles);
    result->AddResultingAction(spread);
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    for (const KoGameLogic::MatchPoint& point : matchArea) {
        if (!point.CoreMatch) continue;
        const VoPointInt3d tile = tileSquare(point);
        // The square of position gets no tile here, but it took part in the search, so distances
        // may run through it.
        if (tile.X == position.X && tile.Y == position.Y) continue;
        if (board.GetGemAt(tile) != nullptr) continue;
        // A powerup may stand on a new tile; a surviving obstacle may not.
        if (const KoGemGroup* standing = board.GetGemAt(tile.X, tile.Y, 0)) {
            // All pieces must pass, so a powerup sharing its square with an obstacle gets no tile.
            // A gem with neither tag fails too, so matched gems must have left layer 0 before this
            // runs.
            const auto& pieces = standing->Pieces();
            if (!std::all_of(pieces.begin(), pieces.end(),
                             [](const KoGemPiece* piece) { return BurstFilter().Matches(piece); }))
                continue;
        }
        KoGemPiece* piece = gems.MakeGem(KoDefinitionTableGems::Prototype::Tile, board.Arena(), false);
        KoGemGroup* group = board.Arena().NewGroup();
        group->AddPiece(piece);
        board.InsertGemAt(group, tile);
        const auto at = distance.find(tile);
        // A square the search did not reach, as when the match held no tile, has no delay; one at
        // distance 3 waits three times _spreadDelay.
        const float delay = at != distance.end() ? static_cast<float>(at->second) * _spreadDelay : 0.0f;
        spread->AddResultingAction(KoMoveResultsGemPieceCreated::GetFromPool(
            delay, KoMoveResultsGemPieceCreated::Reason::SpreadingTiles, tile, piece, group, 0, nullptr));
    }
    // Squares already tiled, refused or at position may be all there was; the caller then gets
    // null instead of empty entries.
    if (spread->GetNumberOfResultingActions() == 0) {
        result->Dispose();
        return nullptr;
    }
    return result;
}
