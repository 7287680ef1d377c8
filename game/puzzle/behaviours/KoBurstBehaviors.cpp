/*
 * Turns a damaged powerup into timed hits on the board. Each OnDamaged destroys its powerup first,
 * because every point it then queues stores the result of that step as its parent. Straight lines
 * are collected as Rocket records and handed to FireRockets, square blocks go through FireArea,
 * and the two colour seekers find their gems with ColorTarget. The spread variant edits the board
 * directly and returns a new root entry; the others return the destroyed result itself, which may
 * be null. Nothing is kept between calls: the board, the random generator and the result tree
 * carry all state.
 */
#include "game/puzzle/behaviours/KoBurstBehaviors.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Projectile = KoBoard::BurstDirection;
using ProjectileType = KoBoard::BurstDirection::ProjectileType;
using BurstPoint = KoGameLogic::BurstPoint;
using Prototype = KoDefinitionTableGems::Prototype;

// Both rockets fly at the same speed, so one step is one time unit.
constexpr float kRocketSpeed = KoDamagedBehaviorHBurst::HorizontalSpeed;
// Line times horizontal and vertical flights with the one constant, taken from the horizontal
// class. A different VerticalSpeed would be silently ignored, so it stops the build instead.
static_assert(KoDamagedBehaviorHBurst::HorizontalSpeed == KoDamagedBehaviorVBurst::VerticalSpeed);

// At speed 20 one step takes 0.05 and six steps take 0.3.
float RocketTime(int squares) { return static_cast<float>(squares) / kRocketSpeed; }

struct Step {
    int dx;
    int dy;
};
// Rows are numbered downwards, so going up lowers y.
constexpr Step kUp{0, -1};
constexpr Step kDown{0, 1};
constexpr Step kLeft{-1, 0};
constexpr Step kRight{1, 0};

// The squares from `from` along the step, starting `first` steps away, while
// on the board; each timed by its distance from `from`.
Projectile::BurstPoints Line(const KoBoard& board, int x, int y, Step step, int first, KoMoveResults* parent) {
    // The list goes to the projectile: sized once, it is one allocation,
    // and sized for the board's longest line, so that every line of a board
    // takes blocks of one size from the thread's recycled ones.
    int last = first;
    while (board.IsPointOnBoard(VoPointInt2d(x + last * step.dx, y + last * step.dy))) ++last;
    // On a 9 by 7 board a line of six squares still reserves nine, and so does an empty one.
    const VoPointInt2d size = board.Dimensions();
    Projectile::BurstPoints points;
    points.reserve(static_cast<std::size_t>(std::max({last - first, size.X, size.Y})));
    // k counts from `from` and not from the first square returned, so a line with first = 2 has
    // its first hit at 0.1. The walk ends at the first square off the board; if that is the
    // starting one, the list is empty.
    for (int k = first;; ++k) {
        const VoPointInt3d square(x + k * step.dx, y + k * step.dy, 0);
        if (!board.IsPointOnBoard(square)) break;
        points.emplace_back(square, RocketTime(k), parent);
    }
    return points;
}

// One projectile waiting to be queued. The records are built from brace lists, so the field order
// matters to AddCentreRockets, AddSideLine and the wide plus. FireRockets moves Points out, which
// makes a record good for one firing.
struct Rocket {
    ProjectileType Direction;
    Projectile::BurstPoints Points;
    // The start square relative to the powerup, such as {1, 0, 0} for a column on its right.
    // Points already holds board squares, so the offset is not added to them.
    VoPointInt3d OriginOffset;
    // False for the lone square in AddSideLine: it is queued like the others, but its id stays off
    // the destroyed result.
    bool Announced = true;
};
using Rockets = KoScratchList<std::vector<Rocket>>;

// The result can be null. Callers pass it on as the parent of their points and queue them all the
// same, so a null here must not end the burst.
KoMoveResults* DestroyPowerup(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                              VoRandomGenerator& random) {
    return ownerGroup.OnFullyMatched(position, board, random);
}

// Queues the rockets in order and announces the announced ones on the
// destroyed result. A powerup whose fully-matched event gives no destroyed
// result (a fault of its kind) still fires; only the announcement is lost.
void FireRockets(std::vector<Rocket>& rockets, KoBoard& board, KoMoveResults* destroyed) {
    using Destroyed = KoMoveResultsGemPieceDestroyed;
    // Null when there is no result at all; the check after the loop also catches a result that As
    // does not give back as the destroyed kind.
    auto* announced = destroyed != nullptr ? destroyed->As<Destroyed>() : nullptr;
    std::vector<ProjectileType> directions = Destroyed::SpareList<ProjectileType>();
    std::vector<int> ids = Destroyed::SpareList<int>();
    std::vector<VoPointInt3d> offsets = Destroyed::SpareList<VoPointInt3d>();
    // Room for the most rockets a burst fires (the wide plus's twelve): a
    // spare list grows once, not at every burst that fires more than the
    // list it came from.
    constexpr std::size_t kMostRockets = 12;
    const std::size_t room = std::max(rockets.size(), kMostRockets);
    directions.reserve(room);
    ids.reserve(room);
    offsets.reserve(room);
    // The id returned by the board ties a projectile to its announcement. The three lists are
    // pushed together, so entry i of each describes the same rocket; an unannounced rocket has to
    // skip all three or the entries would shift.
    for (Rocket& rocket : rockets) {
        Projectile projectile(std::move(rocket.Points));
        projectile.Direction = rocket.Direction;
        const int id = board.AddBurstDirection(std::move(projectile));
        if (!rocket.Announced) continue;
        directions.push_back(rocket.Direction);
        ids.push_back(id);
        offsets.push_back(rocket.OriginOffset);
    }
    // This check stands after the loop because returning any earlier would lose the projectiles
    // along with the announcement.
    if (!VoAssert::AssertIsNotNull(announced, "A rocket's fully-matched event gave no destroyed result.")) return;
    announced->BurstDirections = std::move(directions);
    announced->BurstIDs = std::move(ids);
    announced->BurstOriginOffsets = std::move(offsets);
}

// A rocket out of the powerup's own square, each heading in turn.
struct Heading {
    ProjectileType Type;
    Step Direction;
};
constexpr Heading kHeadUp{ProjectileType::RocketUp, kUp};
constexpr Heading kHeadDown{ProjectileType::RocketDown, kDown};
constexpr Heading kHeadLeft{ProjectileType::RocketLeft, kLeft};
constexpr Heading kHeadRight{ProjectileType::RocketRight, kRight};

// Lines start at step 1, which keeps the powerup's own square out of them. Rockets are appended in
// the order of the headings and earlier entries stay, so the wide plus can call this between its
// own additions.
void AddCentreRockets(std::vector<Rocket>& rockets, const KoBoard& board, VoPointInt3d position,
                      std::initializer_list<Heading> headings, KoMoveResults* destroyed) {
    for (const Heading& heading : headings)
        rockets.push_back(
            {heading.Type, Line(board, position.X, position.Y, heading.Direction, 1, destroyed), {0, 0, 0}});
}

// A powerup at x = 2 in a row of nine sends one rocket over two squares to the left, at 0.05 and
// 0.1, and one over six to the right, the last at 0.3. At the board's edge the rocket facing
// outward is still queued and announced, with no squares.
KoMoveResults* FireFromCentre(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, VoRandomGenerator& random,
                              std::initializer_list<Heading> headings) {
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    Rockets list;
    AddCentreRockets(*list, board, position, headings, destroyed);
    FireRockets(*list, board, destroyed);
    return destroyed;
}

// Puts the whole block into one projectile: up to 8 squares for radius 1 and 24 for radius 2,
// fewer at an edge. The time is the straight-line distance times the delay, so with 0.01 the side
// neighbours are hit at 0.01 and the diagonal ones at about 0.014.
KoMoveResults* FireArea(int radius, float delay, KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                        VoRandomGenerator& random) {
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    Projectile::BurstPoints points;
    // At most the square around the powerup, less the powerup's own.
    points.reserve(static_cast<std::size_t>((2 * radius + 1) * (2 * radius + 1) - 1));
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const VoPointInt3d square(position.X + dx, position.Y + dy, 0);
            if (!board.IsPointOnBoard(square) || square == position) continue;
            points.emplace_back(square, delay * std::sqrt(static_cast<float>(dx * dx + dy * dy)), destroyed);
        }
    }
    // The loops go column by column, so radius 1 yields a corner (0.014) before a side (0.01), and
    // the points need sorting by time. Squares at the same distance tie, and std::sort promises no
    // order among them.
    std::sort(points.begin(), points.end(),
              [](const BurstPoint& a, const BurstPoint& b) { return a.TimeOffset < b.TimeOffset; });
    Projectile projectile(std::move(points));
    // Cleared only for this many-square projectile; the rockets and the single-square projectiles
    // keep the default.
    projectile.BlockWithJustOneHit = false;
    board.AddBurstDirection(std::move(projectile));
    return destroyed;
}

// The layer-0 group of the square when it is a colour gem holding a piece of
// the colour; and the index of the first such piece from the top.
KoGemGroup* ColorTarget(const KoBoard& board, int x, int y, Tag color, int* firstIndex = nullptr) {
    // firstIndex is written only on success, so the returned group must be tested before the index
    // is read. Index 0 is the top piece: a result of 2 means two other pieces lie over the colour.
    KoGemGroup* group = board.GetGemAt(x, y, 0);
    if (group == nullptr || !group->OnIsColoredGem()) return nullptr;
    for (int index = 0; index < group->GetPieceCount(); ++index) {
        if (!group->GetPieceAt(index)->HasTag(color)) continue;
        if (firstIndex != nullptr) *firstIndex = index;
        return group;
    }
    return nullptr;
}

}  // namespace

KoMoveResults* KoDamagedBehaviorABurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                  KoGemPiece&, VoRandomGenerator& random) const {
    return FireArea(1, _areaSpreadDelay, ownerGroup, position, board, random);
}

KoMoveResults* KoDamagedBehaviorWideAreaBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece&, VoRandomGenerator& random) const {
    return FireArea(2, _areaSpreadDelay, ownerGroup, position, board, random);
}

KoMoveResults* KoDamagedBehaviorHBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                  KoGemPiece&, VoRandomGenerator& random) const {
    return FireFromCentre(ownerGroup, position, board, random, {kHeadLeft, kHeadRight});
}

KoMoveResults* KoDamagedBehaviorVBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                  KoGemPiece&, VoRandomGenerator& random) const {
    return FireFromCentre(ownerGroup, position, board, random, {kHeadUp, kHeadDown});
}

KoMoveResults* KoDamagedBehaviorPlusBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                     KoGemPiece&, VoRandomGenerator& random) const {
    return FireFromCentre(ownerGroup, position, board, random, {kHeadUp, kHeadDown, kHeadLeft, kHeadRight});
}

// Covers three rows and three columns without listing a square twice. From the middle of a 9 by 9
// board the centre rockets take 16 squares, the side columns 12 and the side rows 16: 44 in all,
// which is 27 + 27 - 9 less the powerup's own.
KoMoveResults* KoDamagedBehaviorWidePlusBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                         KoGemPiece&, VoRandomGenerator& random) const {
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    const int x = position.X, y = position.Y;
    // A side line exists only when the square beside the powerup does; the
    // side columns start two rows out because the side rows own (x±1, y±1).
    auto side = [&](bool exists, int fromX, int fromY, Step step, int first) {
        // A missing side gives an empty list and not a missing rocket, so twelve rockets are
        // queued and announced wherever the powerup stands.
        return exists ? Line(board, fromX, fromY, step, first, destroyed) : Projectile::BurstPoints{};
    };
    const bool right = board.IsPointOnBoard(VoPointInt2d(x + 1, y));
    const bool left = board.IsPointOnBoard(VoPointInt2d(x - 1, y));
    const bool below = board.IsPointOnBoard(VoPointInt2d(x, y + 1));
    const bool above = board.IsPointOnBoard(VoPointInt2d(x, y - 1));
    Rockets list;
    std::vector<Rocket>& rockets = *list;
    AddCentreRockets(rockets, board, position, {kHeadUp, kHeadDown}, destroyed);
    // First hit is (x + 1, y - 2) at 0.1. The square (x + 1, y) belongs to the centre rocket going
    // right, and (x + 1, y - 1) to the side row above.
    rockets.push_back({ProjectileType::RocketUp, side(right, x + 1, y, kUp, 2), {1, 0, 0}});
    rockets.push_back({ProjectileType::RocketDown, side(right, x + 1, y, kDown, 2), {1, 0, 0}});
    rockets.push_back({ProjectileType::RocketUp, side(left, x - 1, y, kUp, 2), {-1, 0, 0}});
    rockets.push_back({ProjectileType::RocketDown, side(left, x - 1, y, kDown, 2), {-1, 0, 0}});
    AddCentreRockets(rockets, board, position, {kHeadLeft, kHeadRight}, destroyed);
    // Starts at 1 because (x, y + 1) is already hit by the centre rocket going down. That hit and
    // this rocket's first, on (x - 1, y + 1), both fall at 0.05.
    rockets.push_back({ProjectileType::RocketLeft, side(below, x, y + 1, kLeft, 1), {0, 1, 0}});
    rockets.push_back({ProjectileType::RocketRight, side(below, x, y + 1, kRight, 1), {0, 1, 0}});
    rockets.push_back({ProjectileType::RocketLeft, side(above, x, y - 1, kLeft, 1), {0, -1, 0}});
    rockets.push_back({ProjectileType::RocketRight, side(above, x, y - 1, kRight, 1), {0, -1, 0}});
    FireRockets(rockets, board, destroyed);
    return destroyed;
}

namespace {

// The side lines of the wide rockets: first the square beside the powerup
// (no rocket crosses it), then a rocket each way from there.
void AddSideLine(std::vector<Rocket>& rockets, const KoBoard& board, VoPointInt3d position, VoPointInt3d offset,
                 Heading back, Heading forth, KoMoveResults* destroyed) {
    const VoPointInt3d beside(position.X + offset.X, position.Y + offset.Y, position.Z);
    const bool exists = board.IsPointOnBoard(beside);
    Projectile::BurstPoints single;
    // Timed as one step from the powerup, 0.05. The two lines below count from this square
    // instead, so its neighbours are hit at 0.05 as well and the side rockets stay level with the
    // centre ones.
    if (exists) single.emplace_back(beside, RocketTime(1), destroyed);
    auto line = [&](Step step) {
        return exists ? Line(board, beside.X, beside.Y, step, 1, destroyed) : Projectile::BurstPoints{};
    };
    // Three entries are pushed even when the side is off the board; their point lists are then
    // empty.
    rockets.push_back({ProjectileType::Other, std::move(single), offset, false});
    rockets.push_back({back.Type, line(back.Direction), offset});
    rockets.push_back({forth.Type, line(forth.Direction), offset});
}

// Three rows or columns of rockets: the powerup's own each way, then the
// side line on the given side and on the other.
KoMoveResults* FireWide(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, VoRandomGenerator& random,
                        Heading back, Heading forth, VoPointInt3d side) {
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    Rockets list;
    std::vector<Rocket>& rockets = *list;
    // Eight projectiles result, two from the centre and three for each side, and six of them are
    // announced. From the middle of a 9 by 9 board they cover 8 + 9 + 9 = 26 squares.
    AddCentreRockets(rockets, board, position, {back, forth}, destroyed);
    for (const VoPointInt3d offset : {side, VoPointInt3d(-side.X, -side.Y, 0)})
        AddSideLine(rockets, board, position, offset, back, forth, destroyed);
    FireRockets(rockets, board, destroyed);
    return destroyed;
}

}  // namespace

KoMoveResults* KoDamagedBehaviorWideHorizontalBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                               KoBoard& board, KoGemPiece&,
                                                               VoRandomGenerator& random) const {
    // The side offset must lie across the headings: rows run along x, so it moves along y. An
    // offset along x would lay the side lines over the centre one. With (0, 1, 0) the row below is
    // queued before the row above.
    return FireWide(ownerGroup, position, board, random, kHeadLeft, kHeadRight, VoPointInt3d(0, 1, 0));
}

KoMoveResults* KoDamagedBehaviorWideVerticalBurst::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                             KoBoard& board, KoGemPiece&,
                                                             VoRandomGenerator& random) const {
    return FireWide(ownerGroup, position, board, random, kHeadUp, kHeadDown, VoPointInt3d(1, 0, 0));
}

// The first match in this order wins when a piece carries several of these tags.
Tag KoDamagedBehaviorSuperwild::ColorOf(const KoGemPiece& piece) noexcept {
    if (piece.HasTag(Tag::SuperwildGreen)) return Tag::Green;
    if (piece.HasTag(Tag::SuperwildPurple)) return Tag::Purple;
    if (piece.HasTag(Tag::SuperwildRed)) return Tag::Red;
    if (piece.HasTag(Tag::SuperwildYellow)) return Tag::Yellow;
    if (piece.HasTag(Tag::SuperwildOrange)) return Tag::Orange;
    return Tag::Blue;
}

KoMoveResults* KoDamagedBehaviorSuperwild::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                     KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    // Read before the powerup is destroyed, so nothing after that step depends on the state of the
    // piece.
    const Tag color = ColorOf(damagedPiece);
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    const VoPointInt2d size = board.Dimensions();
    int count = 0;
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroup* group = board.GetGemAt(x, y, 0);
            if (group == nullptr || !group->OnIsColoredGem()) continue;
            // Counts pieces and not squares: a lone square holding two pieces of the colour gives
            // 2 and is hit at 0.6, not at 0.2.
            for (const KoGemPiece* piece : group->Pieces()) count += piece->HasTag(color) ? 1 : 0;
        }
    }
    const float time = count == 1 ? _singleTargetTime : _superwildMatchTime;
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            // One projectile for each square, however many matching pieces it holds. ColorTarget
            // applies the same tests as the count, so a count of 0 means that none is queued.
            if (ColorTarget(board, x, y, color) == nullptr) continue;
            Projectile projectile({BurstPoint(VoPointInt3d(x, y, 0), time, destroyed)});
            projectile.OnlyAffectSquaresWithGems = true;
            board.AddBurstDirection(std::move(projectile));
        }
    }
    // The projectiles are on the board by now, with or without a parent; a null result only skips
    // the delay.
    if (destroyed == nullptr) return nullptr;
    if (count == 0) destroyed->DeltaTime = _noTargetDelay;
    return destroyed;
}

KoMoveResults* KoDamagedBehaviorWholeBoard::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                      KoGemPiece&, VoRandomGenerator& random) const {
    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            const VoPointInt3d square(x, y, 0);
            if (square == position) continue;
            const int dx = position.X - x, dy = position.Y - y;
            // Three columns and four rows away is a distance of 5, hit at 0.5.
            const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            // Each square gets a projectile of its own, 80 on a 9 by 9 board with the powerup on
            // it. They are queued column by column, so queue order says nothing about the order of
            // the hits.
            board.AddBurstDirection(Projectile({BurstPoint(square, _wholeBoardDelay * distance, destroyed)}));
        }
    }
    return destroyed;
}

int KoDamagedBehaviorSpreadBursts::ComparePositions(VoPointInt3d a, VoPointInt3d b, VoPointInt3d origin) noexcept {
    const int dxa = a.X - origin.X, dya = a.Y - origin.Y;
    const int dxb = b.X - origin.X, dyb = b.Y - origin.Y;
    // As y grows downwards, the angles rise from near -pi through up (-pi/2), right (0) and down
    // (pi/2) to pi. Exactly left has dy = 0 and gives +pi, so it sorts last, while a square to the
    // left and slightly above sorts first.
    const float angleA = std::atan2(static_cast<float>(dya), static_cast<float>(dxa));
    const float angleB = std::atan2(static_cast<float>(dyb), static_cast<float>(dxb));
    // Squares on one ray may differ in the last bits of their angle.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(angleA), std::fabs(angleB)), 8.0f * FLT_TRUE_MIN);
    float keyA = angleA, keyB = angleB;
    // On the rightward ray both angles are 0, and so is the relative part of the tolerance. The
    // small floor keeps the tolerance above zero, so this strict test still passes and distance
    // decides; otherwise squares one and three steps to the right would tie.
    if (std::fabs(angleA - angleB) < tolerance) {
        keyA = std::sqrt(static_cast<float>(dxa * dxa + dya * dya));
        keyB = std::sqrt(static_cast<float>(dxb * dxb + dyb * dyb));
    }
    return keyA < keyB ? -1 : (keyB < keyA ? 1 : 0);
}

KoMoveResults* KoDamagedBehaviorSpreadBursts::OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                        KoGemPiece& damagedPiece, VoRandomGenerator& random) const {
    const Tag color = KoDamagedBehaviorSuperwild::ColorOf(damagedPiece);
    // Filled from the front, so only indices below kindCount hold a drawn kind. A piece tagged
    // ABurst and VBurst gives those two and a count of 2.
    std::array<Prototype, 3> kinds{};
    std::size_t kindCount = 0;
    if (damagedPiece.HasTag(Tag::ABurst)) kinds[kindCount++] = Prototype::ABurst;
    if (damagedPiece.HasTag(Tag::HBurst)) kinds[kindCount++] = Prototype::HBurst;
    if (damagedPiece.HasTag(Tag::VBurst)) kinds[kindCount++] = Prototype::VBurst;

    KoMoveResults* destroyed = DestroyPowerup(ownerGroup, position, board, random);
    // Without a burst kind there is nothing to place: the combined piece is
    // simply gone.
    if (!VoAssert::AssertIsFalse(kindCount == 0, "A superwild with bursts carries no burst tag.")) return destroyed;

    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    // Relies on Range leaving out its upper bound: with two kinds the index is 0 or 1. Each call
    // uses up a random draw, first for the superwild's own square and then for each target column
    // by column, so reordering the calls changes the outcome for a given seed.
    auto drawKind = [&] { return kinds[static_cast<std::size_t>(random.Range(0, static_cast<int>(kindCount)))]; };
    // The returned root holds one created entry for each new powerup. Under a target's entry hang
    // the pieces it lost and the floor spread to it; under the own square's entry hangs the
    // superwild's destroyed result.
    KoMoveResultsStateEntry* root =
        KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::FiringCombinedSuperwild);

    KoGemPiece* ownPowerup = gems.MakeGem(drawKind(), board.Arena(), false);
    KoGemGroup* ownGroup = board.Arena().NewGroup();
    ownGroup->AddPiece(ownPowerup);
    board.InsertGemAt(ownGroup, position);
    KoMoveResultsGemPieceCreated* ownCreated = KoMoveResultsGemPieceCreated::GetFromPool(
        _ownSquareDelay, KoMoveResultsGemPieceCreated::Reason::PlacedBySuperwild, position, ownPowerup, ownGroup, 0,
        nullptr);
    root->AddResultingAction(ownCreated);
    VoAssert::AssertIsTrue(destroyed != nullptr && destroyed->Is<KoMoveResultsGemPieceDestroyed>(),
                           "A superwild with bursts gave no destroyed result.");
    if (destroyed != nullptr) ownCreated->AddResultingAction(destroyed);

    const VoPointInt2d size = board.Dimensions();
    KoScratchList<std::vector<VoPointInt3d>> sortedList;
    std::vector<VoPointInt3d>& sorted = *sortedList;
    // This pass only reads the board, so every target's place in the sweep is fixed before the
    // second pass starts changing squares.
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            if (ColorTarget(board, x, y, color) != nullptr) sorted.emplace_back(x, y, 0);
        }
    }
    // An insertion sort: safe with a tolerance-based comparison, which need
    // not be a strict weak order, and the list is at most one board.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        for (std::size_t j = i; j > 0 && ComparePositions(sorted[j], sorted[j - 1], position) < 0; --j)
            std::swap(sorted[j], sorted[j - 1]);
    }
    const int n = static_cast<int>(sorted.size());
    KoScratchList<KoMatchArea> areaList;
    KoMatchArea& area = *areaList;
    // A single point is enough, since floor spreads to one target at a time; its Position is
    // overwritten for each.
    area.push_back(KoGameLogic::MatchPoint{nullptr, true, VoPointInt2d(0, 0)});
    KoScratchList<std::vector<int>> floorZs;

    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            int first = 0;
            KoGemGroup* group = ColorTarget(board, x, y, color, &first);
            if (group == nullptr) continue;
            const VoPointInt3d square(x, y, 0);
            const bool vault = group->GetPieceAt(first)->HasTag(Tag::Vault);
            KoGemPiece* newPiece = gems.MakeGem(drawKind(), board.Arena(), false);
            const auto at = std::find(sorted.begin(), sorted.end(), square);
            const int h = static_cast<int>(at - sorted.begin());
            // Spaces the targets evenly by their place h in the sweep: four targets appear at 0.1,
            // 0.2, 0.3 and 0.4. A lone target takes the minimum, which also avoids dividing by n -
            // 1 = 0.
            const float delay = n >= 2 ? _superwildDelayMin + static_cast<float>(h) *
                                                                  (_superwildDelayMax - _superwildDelayMin) /
                                                                  static_cast<float>(n - 1)
                                       : _superwildDelayMin;
            KoMoveResultsGemPieceCreated* created = KoMoveResultsGemPieceCreated::GetFromPool(
                delay, KoMoveResultsGemPieceCreated::Reason::PlacedBySuperwild, square, newPiece, group, 0, nullptr);
            root->AddResultingAction(created);

            // A vault keeps itself and loses what lies on it; any other
            // target loses its colour piece and all above it.
            for (int index = vault ? first - 1 : first; index >= 0; --index) {
                // Counting down means a removal does not shift the pieces still to be visited.
                // With the colour at index 2, a plain target loses 2, 1 and 0 and a vault only 1
                // and 0; a vault with the colour on top loses nothing.
                KoGemPiece* piece = group->GetPieceAt(index);
                KoMoveResultsGemPieceDestroyed* gone = KoMoveResultsGemPieceDestroyed::GetFromPool(
                    0.0f, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, square, piece, group, nullptr);
                created->AddResultingAction(gone);
                if (piece->LinkedPiece != nullptr) {
                    // The partner may lie on another square, so it is looked up on the board. Its
                    // group is told while this piece is still in its own group, and any result it
                    // gives hangs under this piece's destruction.
                    const VoPointInt3d found = board.FindGemPiece(piece->LinkedPiece);
                    KoGemGroup* linked = board.GetGemAt(found);
                    if (VoAssert::AssertIsNotNull(linked, "The linked piece is on no square of the board.")) {
                        if (KoMoveResults* told = linked->OnLinkedGemDestroyed(found, board, piece))
                            gone->AddResultingAction(told);
                    }
                }
                group->RemovePiece(piece);
            }
            // Off the square while the superwild's floor spreads to it, so a
            // tile may be laid under the new powerup.
            board.RemoveGemAt(square);
            area.front().Position = VoPointInt2d(x, y);
            // A copy: a spread may change the square's list.
            floorZs->clear();
            for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(position.X, position.Y))
                floorZs->push_back(entry.Z);
            for (int z : *floorZs) {
                // Looked up again by layer, because an earlier spread in this loop may have
                // removed the group that was listed there.
                KoGemGroup* floor = board.GetGemAt(position.X, position.Y, z);
                if (floor == nullptr) continue;
                if (KoMoveResults* spread =
                        floor->OnSpreadFromMatch(board, VoPointInt3d(position.X, position.Y, z), area))
                    created->AddResultingAction(spread);
            }
            // The same group goes back with whatever lay below the removed pieces, a kept vault
            // included. It may be empty until the new powerup joins it on the next line.
            board.InsertGemAt(group, square);
            group->AddPiece(newPiece);
        }
    }
    return root;
}
