// The player's extras around the ordinary move: the hammer, the start
// boosts, the continue and the victory sequence.

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoSaturate.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoContinueLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;
using Reason = KoMoveResultsStateEntry::Reason;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Created = KoMoveResultsGemPieceCreated;
using Filter = KoGemFilter;

// A piece's hits come from content; more than this many blows on one
// square in one hammer use would only repeat "already destroyed".
constexpr long long MaxHammerHitsPerPiece = 100;
// The continue offer's own validation allows two; the placement search
// grows as the board's gem count to the power of the burst count.
constexpr std::size_t MaxContinueBursts = 2;
// A victory fires one kind per call and settles the board in between; a
// board whose refill drops nothing but powerups would keep it going, so an
// attempt's victory ends after this many firings.
constexpr int MaxVictoryFirings = 100;

// The test goes by enum order, so the enumerators from ABurst to OrangeSuperwild must stay one
// unbroken run of powerups. A new prototype put inside that run would be accepted as a continue
// burst by ReadExtras.
bool IsBurstPrototype(Prototype prototype) {
    return prototype >= Prototype::ABurst && prototype <= Prototype::OrangeSuperwild;
}

// This range ends on the same enumerator as the one above, so a superwild also counts as a burst.
// AddContinueMoves uses it to fold the colours into one.
bool IsSuperwildPrototype(Prototype prototype) {
    return prototype >= Prototype::BlueSuperwild && prototype <= Prototype::OrangeSuperwild;
}

bool IsRocket(Prototype prototype) { return prototype == Prototype::HBurst || prototype == Prototype::VBurst; }

// The filter is found by the tag's numeric value, so a tag must be smaller than TagSet::Capacity.
// The reference stays good until the program ends, which lets callers keep pointers to it.
const Filter& Requiring(Tag tag) {
    // One filter per tag, built on first use and only read afterwards.
    static const std::vector<Filter> filters = [] {
        std::vector<Filter> all;
        all.reserve(KoGemPiece::TagSet::Capacity);
        for (std::size_t i = 0; i < KoGemPiece::TagSet::Capacity; ++i)
            all.emplace_back(Filter::Operator::Require, Filter::Operand::Of(static_cast<Tag>(i)));
        return all;
    }();
    return filters[static_cast<std::size_t>(tag)];
}

// Both directions share one filter, so the victory sequence fires horizontal and vertical rockets
// together as one kind.
const Filter& RocketFilter() {
    static const Filter filter(Filter::Operator::Or, Filter::Operand::Of(Tag::HBurst),
                               Filter::Operand::Of(Tag::VBurst));
    return filter;
}

// Callers do their sums in long long and narrow here, so the addition itself cannot wrap around
// before the clamp.
int SaturatedInt(long long value) { return VoSaturateToInt32(value); }

}  // namespace

// ---- settings -----------------------------------------------------------------

void KoGameLogic::Settings::ReadExtras(const KoGameConfig& config) {
    HammersFullyMatchMultiHit = config.HammersFullyMatchMultiHit->Value();
    // Taken as it stands, even below zero; AddContinueMoves puts the lower limit on the resulting
    // move count instead.
    TurnsForContinuing = config.TurnsForContinuing->Value();
    // The three weights are relative shares and need not add up to any fixed total:
    // CashInMovesForBursts draws between zero and their sum.
    WeightOfConvertingRocketBurst = config.WeightOfConvertingRocketBurst->Value();
    WeightOfConvertingAreaBurst = config.WeightOfConvertingAreaBurst->Value();
    WeightOfConvertingSuperwild = config.WeightOfConvertingSuperwild->Value();
    // As the base award: a conversion below zero gives nothing.
    GoldForConvertingRocketBurst = std::max(0, config.GoldForConvertingRocketBurst->Value());
    GoldForConvertingAreaBurst = std::max(0, config.GoldForConvertingAreaBurst->Value());
    GoldForConvertingSuperwild = std::max(0, config.GoldForConvertingSuperwild->Value());
    UserRelief_WildMultiplier = config.UserRelief_WildMultiplier->Value();

    // Emptied first, so reading the config a second time replaces the offers instead of appending
    // to them.
    ContinueLevels.clear();
    if (!config.ContinueLevels->IsNullOrUndefined()) {
        for (int i = 0; i < config.ContinueLevels->Count(); ++i) {
            const KoContinueLevel* offer = config.ContinueLevels->Item(i);
            // A null offer, or one without a burst list, still gets its entry with AddedBursts
            // unset. Dropping it would shift the later offers, and AddContinueMoves picks an offer
            // by its position.
            ContinueLevel level;
            if (offer != nullptr && !offer->AddedBursts->IsNullOrUndefined()) {
                std::vector<Prototype> bursts;
                for (int b = 0; b < offer->AddedBursts->Count(); ++b) {
                    const VoStringBackedEnum<Prototype>* burst = offer->AddedBursts->Item(b);
                    // A rejected entry is skipped before the limit is checked, so it uses up none
                    // of the allowance: a list of null, ABurst and BlueSuperwild keeps both
                    // powerups.
                    if (burst == nullptr || burst->IsNullOrUndefined() || !IsBurstPrototype(burst->Value())) {
                        VoDebug::LogError("Continue level {0}: burst {1} is no powerup; it is left out.", i, b);
                        continue;
                    }
                    if (bursts.size() == MaxContinueBursts) {
                        VoDebug::LogError("Continue level {0} lists more than {1} bursts; the rest are left out.", i,
                                          static_cast<int>(MaxContinueBursts));
                        break;
                    }
                    bursts.push_back(burst->Value());
                }
                // Set even when all entries were rejected. AddContinueMoves treats the empty list
                // like an unset one and places nothing.
                level.AddedBursts = std::move(bursts);
            }
            ContinueLevels.push_back(std::move(level));
        }
    }

    // Legality is asked once, while the settings are read, so a later change in the config shows
    // up only after another read. The lambda holds the config by reference and must not outlive
    // this call.
    auto rule = [&config](const char* key, ConsumableType type, int unlockLevel) {
        return BoostRule{key, static_cast<int>(type), config.IsBoostLegal(type), unlockLevel};
    };
    Boosts = {
        rule("doublelasers", ConsumableType::DoubleLaser, config.DoubleLaserUnlockLevel->Value()),
        rule("startbursts", ConsumableType::StartBurst, config.StartBurstUnlockLevel->Value()),
        rule("startsuperwilds", ConsumableType::StartSuperwild, config.StartSuperwildUnlockLevel->Value()),
        rule("startbombs", ConsumableType::StartBomb, config.StartBombUnlockLevel->Value()),
        rule("startrockets", ConsumableType::StartRockets, config.StartRocketsUnlockLevel->Value()),
    };
}

// ---- shared steps -----------------------------------------------------------------

struct KoGameLogic::Extras {
    // One tuple of GenerateBurstPlacementOptions, drawn with every tuple
    // equally likely; empty when the board offers none.
    static std::vector<VoPointInt3d> DrawPlacement(KoGameLogic& logic, const std::vector<Prototype>& types,
                                                   bool allowSwappableRockets) {
        // Each option is a whole tuple with one square per requested type, in the order of the
        // types. Callers therefore pair squares[k] with types[k].
        std::vector<std::vector<VoPointInt3d>> options;
        logic._board->GenerateBurstPlacementOptions(types, options, logic, allowSwappableRockets);
        if (options.empty()) {
            VoDebug::LogError("Level {0}: no room for {1} powerups on the board; none is placed.",
                              logic.LevelNameForLog(), static_cast<int>(types.size()));
            return {};
        }
        // The upper bound of the integer Range is exclusive, which keeps the index inside the
        // options. The draw uses the game's own random state, so adding or removing a draw here
        // shifts the random results that follow.
        std::vector<VoPointInt3d> tuple =
            options[static_cast<std::size_t>(logic._randomState.Range(0, static_cast<int>(options.size())))];
        if (!VoAssert::AssertIsTrue(tuple.size() == types.size(), "A placement gives one square per powerup."))
            return {};
        return tuple;
    }

    // The layer-0 group there, taken off the board; null when there is none.
    static KoGemGroup* TakeGroup(KoGameLogic& logic, VoPointInt3d square) {
        // Taking the old group off before anything is counted keeps it out of the viability and
        // colour counts that follow. The returned group is still needed afterwards, because
        // ReportCovered reads its pieces.
        KoGemGroup* group = logic._board->GetGemAt(square.X, square.Y, 0);
        if (group != nullptr) logic._board->RemoveGemAt(square.X, square.Y, 0);
        return group;
    }

    // Gives one Covered entry per piece, so a group of three pieces reports three. An empty square
    // reports nothing, and the covering group may be null, as RunStartBurst passes it.
    static void ReportCovered(KoMoveResults* parent, VoPointInt3d square, KoGemGroup* old, KoGemGroup* covering) {
        if (old == nullptr) return;
        for (KoGemPiece* piece : old->Pieces())
            parent->AddResultingAction(
                Destroyed::GetFromPool(0.0f, Destroyed::Reason::Covered, square, piece, old, covering));
    }

    // A null piece leaves the group empty instead of being added. Place and CashInMovesForBursts
    // test the piece before they come here.
    static KoGemGroup* NewGroup(KoGameLogic& logic, KoGemPiece* piece) {
        KoGemGroup* group = logic._arena->NewGroup();
        if (piece != nullptr) group->AddPiece(piece);
        return group;
    }

    // The piece is read from the group, so the group must be filled before this is called.
    static KoMoveResults* ReportPlaced(VoPointInt3d square, KoGemGroup* group) {
        return Created::GetFromPool(0.0f, Created::Reason::PlacedByBoost, square, group->GetTopmostPiece(), group, 0,
                                    nullptr);
    }

    static KoGemPiece* MakeGem(KoGameLogic& logic, Prototype type) {
        return KoDefinitionTableGems::Instance().MakeGem(type, *logic._arena, logic._settings.SuperwildsAffectAdjacent);
    }

    // The superwild of the most popular colour, or what the analysis makes
    // instead when no colour stands out.
    static KoGemPiece* MakeSuperwild(KoGameLogic& logic) {
        // A null is reported by the assert and still handed on; Place and CashInMovesForBursts
        // each test for it.
        KoGemPiece* piece = logic._board->MakeSuperwildForMostPopularColor(logic, logic._randomState);
        VoAssert::AssertIsNotNull(piece, "The board makes a superwild.");
        return piece;
    }

    // The rocket that hits more from the square; vertical on a tie.
    static Prototype RocketFor(KoGameLogic& logic, VoPointInt3d square) {
        // With 4 hits vertically and 6 horizontally the result is HBurst; with 5 and 5 it is
        // VBurst. Callers take the old gem off the square first, so it does not enter either
        // count.
        const int v = logic._board->CountBurstViability(square, Prototype::VBurst, logic);
        const int h = logic._board->CountBurstViability(square, Prototype::HBurst, logic);
        return v >= h ? Prototype::VBurst : Prototype::HBurst;
    }

    // Inserts a group holding the piece at the square, reporting what it
    // covers (already taken off, or replaced now) and its creation.
    static void Place(KoGameLogic& logic, KoMoveResults* root, VoPointInt3d square, KoGemGroup* old,
                      KoGemPiece* piece) {
        // Without a piece nothing is reported and nothing is inserted, so the tree never names a
        // group that does not exist.
        if (piece == nullptr) return;
        KoGemGroup* group = NewGroup(logic, piece);
        // The covered pieces are reported ahead of the creation, so a reader of the tree sees the
        // old gem go before the new one appears. This reads the old group and does not take it off
        // the board.
        ReportCovered(root, square, old, group);
        logic._board->InsertGemAt(group, square);
        root->AddResultingAction(ReportPlaced(square, group));
    }

    // All four start boosts end here, also when no square was drawn. The level definition then
    // gets an entry without placements and the caller still gets a root that is not null.
    static KoMoveResults* FinishBoost(KoGameLogic& logic, KoMoveResultsStateEntry* root) {
        // The board changed under any cached shot.
        logic.InvalidatePotentialMatchCache();
        logic._levelDefinition->ProcessMoveResults(root, logic);
        return root;
    }
};

// ---- the hammer -------------------------------------------------------------------

bool KoGameLogic::IsHammerable(VoPointInt2d square) {
    // A group on layer 0 decides alone: if it refuses the hammer, the other layers are not asked.
    // They count only when layer 0 is empty here.
    if (KoGemGroup* gem = _board->GetGemAt(square.X, square.Y, 0)) return gem->OnCanHammer();
    for (const KoBoard::GemGroupWithZ& entry : _board->GetGemsInSquare(square)) {
        if (entry.Gem != nullptr && entry.Gem->OnCanHammer()) return true;
    }
    return false;
}

// Works in stages: gather the blows, fire them, let a tile spread, process the results, then clear
// the marks. A square off the board returns an empty entry before any of this, so no hammer is
// counted as used.
KoMoveResults* KoGameLogic::UseHammer(VoPointInt2d square) {
    if (!VoAssert::AssertIsTrue(_board->IsPointOnBoard(square), "The hammer hits a square of the board, not {0}.",
                                square.ToString()))
        return KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::UsingHammer);

    // The same square is listed once per blow, so three blows are three equal entries. The second
    // list remembers which pieces were marked, so the marks can be removed at the end.
    std::vector<VoPointInt2d> hits;
    std::vector<KoGemPiece*> hammered;
    if (!_settings.HammersFullyMatchMultiHit) {
        // In this mode the hammer gives a single blow and marks no piece.
        hits.push_back(square);
    } else {
        // A copy: nothing below changes the square, but the walk must not
        // depend on that.
        const std::vector<KoBoard::GemGroupWithZ> entries = _board->GetGemsInSquare(square);
        VoAssert::AssertIsTrue(!entries.empty(), "The hammered square {0} holds a group.", square.ToString());
        for (const KoBoard::GemGroupWithZ& entry : entries) {
            KoGemGroup* group = entry.Gem;
            // PositionInGroup is this square's offset from the object's origin. A hammer at (5,3)
            // on a part with offset (1,0) leads to the origin at (4,3), whose group is the one
            // examined.
            if (group != nullptr && group->PositionInGroup != VoPointInt2d::Zero) {
                // Every square of an object is on its layer.
                group =
                    _board->GetGemAt(square.X - group->PositionInGroup.X, square.Y - group->PositionInGroup.Y, entry.Z);
                if (!VoAssert::AssertIsNotNull(group, "The multi-square object at {0} has its origin on the board.",
                                               square.ToString()))
                    continue;
            }
            if (group == nullptr) continue;
            for (KoGemPiece* piece : group->Pieces()) {
                // A piece that refuses the hammer shields the pieces after it in its group. Blows
                // gathered from earlier pieces stand, and the walk goes on with the next layer.
                if (piece->CanHammerBehavior != nullptr && !piece->CanHammerBehavior->OnCanHammer(*group, *piece))
                    break;
                // A piece that cannot be damaged needs no blow, but unlike a refusing piece it
                // does not shield the ones after it.
                if (piece->DamagedBehavior == nullptr) continue;
                // ExtraHits of 2 gives 3 blows, -1 gives none and 500 is cut to 100. The value is
                // widened before the 1 is added, so even the largest count cannot overflow.
                const long long times =
                    std::clamp<long long>(static_cast<long long>(piece->ExtraHits) + 1, 0, MaxHammerHitsPerPiece);
                hits.insert(hits.end(), static_cast<std::size_t>(times), square);
                // The mark has to be on before FirePowerup runs, or the repeated blows on this
                // piece would not all count.
                piece->AddTag(Tag::Hammered);
                hammered.push_back(piece);
            }
        }
    }

    // As a firing of squares does: projectiles queued outside a firing hang
    // under a tree their caller released, so a hammer that gives no blows
    // takes none of them in.
    _board->DropPendingBursts();
    // The list may be empty here, when no piece on the square takes a blow; the steps below cope
    // with a tree that destroys nothing.
    KoMoveResults* fired = FirePowerup(hits);
    KoMoveResultsStateEntry* root = fired != nullptr ? fired->As<KoMoveResultsStateEntry>() : nullptr;
    if (!VoAssert::AssertIsNotNull(root, "The hammer's firing gives a state entry.")) {
        // A result of another type is hung under a fresh entry, so its actions are still processed
        // and returned.
        root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::UsingHammer);
        if (fired != nullptr) root->AddResultingAction(fired);
    }
    // Replaces whatever reason the firing gave, so the tree reads as a hammer use and not as a
    // powerup going off.
    root->Initiator = Reason::UsingHammer;

    const VoPointInt3d hammeredSquare(square.X, square.Y, 0);
    bool squareHit = false;
    bool gemHit = false;
    for (KoMoveResults* node : root->GetFlattenedResultTree()) {
        const Destroyed* destroyed = node->As<Destroyed>();
        // The comparison includes layer 0, so a piece destroyed on another layer of the same
        // square, or anywhere else, does not count as a hit.
        if (destroyed == nullptr || destroyed->FinalPosition != hammeredSquare) continue;
        squareHit = true;
        const KoGemPiece* piece = destroyed->DestroyedGemPiece();
        if (piece != nullptr && (piece->HasTag(Tag::BasicGem) || piece->HasTag(Tag::Burst))) gemHit = true;
    }
    // A smashed obstacle gives the tiles no opening.
    if (!squareHit || gemHit) {
        const VoPointInt3d tile = _board->FindSquareMatchingFilter(Requiring(Tag::Tile), _randomState, true);
        // When no square holds a tile, the search gives a point off the board, and the spread is
        // skipped.
        if (_board->IsPointOnBoard(tile)) {
            KoGemGroup* tileGroup = _board->GetGemAt(tile);
            if (VoAssert::AssertIsNotNull(tileGroup, "The tile square {0} holds its group.", tile.ToString())) {
                // The hammered square is passed as a match area of one point, so the tile can
                // spread by the same call that a match uses.
                const KoMatchArea area{MatchPoint{nullptr, true, square}};
                if (KoMoveResults* spread = tileGroup->OnSpreadFromMatch(*_board, tile, area))
                    root->AddResultingAction(spread);
            }
        }
    }

    // Counted before the results are processed, so the level definition already sees this use
    // included.
    ++_hammersUsed;
    UpdateHintTarget();
    _levelDefinition->ProcessMoveResults(root, *this);

    // The tree is flattened again because the tile spread, and perhaps the processing, added nodes
    // after the first walk. Damaged pieces that stay in play must not carry either tag into the
    // next move.
    for (KoMoveResults* node : root->GetFlattenedResultTree()) {
        if (const KoMoveResultsGemPieceDamaged* damaged = node->As<KoMoveResultsGemPieceDamaged>()) {
            if (KoGemPiece* piece = damaged->DestroyedGemPiece()) {
                piece->ClearTag(Tag::Damaged);
                piece->ClearTag(Tag::Hammered);
            }
        }
    }
    // A piece marked for the hammer but never reached keeps no mark: the
    // mark lets a piece be damaged more than once per move.
    for (KoGemPiece* piece : hammered) piece->ClearTag(Tag::Hammered);
    return root;
}

// ---- start boosts -------------------------------------------------------------------

KoMoveResults* KoGameLogic::RunStartBurst() {
    // Places one rocket and one area powerup. HBurst in the request stands for a rocket of either
    // direction; RocketFor picks the direction once the squares are known.
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::RunBoost);
    const std::vector<VoPointInt3d> squares =
        Extras::DrawPlacement(*this, {Prototype::HBurst, Prototype::ABurst}, true);
    if (squares.size() == 2) {
        // Both old groups come off before RocketFor counts, so neither gem influences the rocket's
        // direction.
        KoGemGroup* first = Extras::TakeGroup(*this, squares[0]);
        KoGemGroup* second = Extras::TakeGroup(*this, squares[1]);
        KoGemGroup* rocket = Extras::NewGroup(*this, Extras::MakeGem(*this, Extras::RocketFor(*this, squares[0])));
        KoGemGroup* area = Extras::NewGroup(*this, Extras::MakeGem(*this, Prototype::ABurst));
        // All covered pieces are reported before either creation, and with no covering group
        // named, unlike in the other boosts.
        Extras::ReportCovered(root, squares[0], first, nullptr);
        Extras::ReportCovered(root, squares[1], second, nullptr);
        _board->InsertGemAt(rocket, squares[0]);
        _board->InsertGemAt(area, squares[1]);
        root->AddResultingAction(Extras::ReportPlaced(squares[0], rocket));
        root->AddResultingAction(Extras::ReportPlaced(squares[1], area));
    }
    return Extras::FinishBoost(*this, root);
}

// Places one rocket of each direction. The draw fixes the two squares, and the four counts below
// decide which square gets which direction.
KoMoveResults* KoGameLogic::RunStartRockets() {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::RunBoost);
    const std::vector<VoPointInt3d> squares =
        Extras::DrawPlacement(*this, {Prototype::HBurst, Prototype::VBurst}, false);
    if (squares.size() == 2) {
        KoGemGroup* first = Extras::TakeGroup(*this, squares[0]);
        KoGemGroup* second = Extras::TakeGroup(*this, squares[1]);
        // All four counts are taken with both squares cleared and neither rocket inserted, so they
        // describe the same board and can be compared.
        const int a = _board->CountBurstViability(squares[0], Prototype::HBurst, *this);
        const int b = _board->CountBurstViability(squares[1], Prototype::HBurst, *this);
        const int c = _board->CountBurstViability(squares[0], Prototype::VBurst, *this);
        const int d = _board->CountBurstViability(squares[1], Prototype::VBurst, *this);
        // Each layout counts only when both of its rockets hit something.
        long long planned = a > 0 && d > 0 ? static_cast<long long>(a) + d : 0;
        // Suppose a is 5, d is 0, b is 3 and c is 2. The planned layout scores 0 because its
        // second rocket hits nothing, the swapped one scores 5, and the vertical rocket goes
        // first.
        long long swapped = b > 0 && c > 0 ? static_cast<long long>(b) + c : 0;
        if (planned == 0 && swapped == 0) {
            // When each layout has a rocket that hits nothing, the plain sums decide: a of 4, d of
            // 0, b of 0 and c of 3 give 4 against 3, so the planned layout wins.
            planned = static_cast<long long>(a) + d;
            swapped = static_cast<long long>(b) + c;
        }
        // On a tie the first square gets the vertical rocket, the same preference as in RocketFor.
        const bool horizontalFirst = planned > swapped;
        KoGemGroup* rocket1 =
            Extras::NewGroup(*this, Extras::MakeGem(*this, horizontalFirst ? Prototype::HBurst : Prototype::VBurst));
        KoGemGroup* rocket2 =
            Extras::NewGroup(*this, Extras::MakeGem(*this, horizontalFirst ? Prototype::VBurst : Prototype::HBurst));
        Extras::ReportCovered(root, squares[0], first, rocket1);
        Extras::ReportCovered(root, squares[1], second, rocket2);
        _board->InsertGemAt(rocket1, squares[0]);
        _board->InsertGemAt(rocket2, squares[1]);
        root->AddResultingAction(Extras::ReportPlaced(squares[0], rocket1));
        root->AddResultingAction(Extras::ReportPlaced(squares[1], rocket2));
    }
    return Extras::FinishBoost(*this, root);
}

KoMoveResults* KoGameLogic::RunStartBomb() {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::RunBoost);
    const std::vector<VoPointInt3d> squares = Extras::DrawPlacement(*this, {Prototype::ABurst}, true);
    // An empty draw places nothing, and the boost still returns its root.
    if (squares.size() == 1) {
        // Inserting replaces the gem there.
        Extras::Place(*this, root, squares[0], _board->GetGemAt(squares[0]), Extras::MakeGem(*this, Prototype::ABurst));
    }
    return Extras::FinishBoost(*this, root);
}

KoMoveResults* KoGameLogic::RunStartSuperwild() {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::RunBoost);
    const std::vector<VoPointInt3d> squares = Extras::DrawPlacement(*this, {Prototype::BlueSuperwild}, false);
    if (squares.size() == 1) {
        // Taken off in a statement of its own, ahead of MakeSuperwild, so the gem being replaced
        // has no say in which colour is the most popular.
        KoGemGroup* old = Extras::TakeGroup(*this, squares[0]);
        Extras::Place(*this, root, squares[0], old, Extras::MakeSuperwild(*this));
    }
    return Extras::FinishBoost(*this, root);
}

// ---- the continue -------------------------------------------------------------------

KoMoveResults* KoGameLogic::AddContinueMoves() {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::RunBoost);
    const std::vector<Settings::ContinueLevel>& levels = _settings.ContinueLevels;
    if (levels.empty()) {
        VoDebug::LogError("The game config lists no continue levels: the continue grants its moves only.");
    } else {
        // With three offers, the first continue takes index 0, the second index 1, and the third
        // and all later ones index 2. A negative counter is read as 0, and the empty list was
        // handled above, so size minus 1 cannot wrap.
        const std::size_t index = std::min(static_cast<std::size_t>(std::max(0, _continuesUsed)), levels.size() - 1);
        const Settings::ContinueLevel& level = levels[index];
        std::vector<Prototype> types;
        if (level.AddedBursts.has_value()) {
            // Any superwild stands for the one of the most popular colour.
            for (Prototype type : *level.AddedBursts)
                types.push_back(IsSuperwildPrototype(type) ? Prototype::BlueSuperwild : type);
        }
        // With nothing to place, no draw is made and the random state stays as it was.
        if (!types.empty()) {
            const std::vector<VoPointInt3d> squares = Extras::DrawPlacement(*this, types, true);
            // The loop runs over the squares, so a failed draw places nothing while the moves
            // below are still granted.
            for (std::size_t k = 0; k < squares.size(); ++k) {
                // Each square is cleared and filled before the next one, so a second rocket's
                // direction is counted with the first powerup already on the board. RunStartBurst
                // clears both squares first.
                KoGemGroup* old = Extras::TakeGroup(*this, squares[k]);
                KoGemPiece* piece = nullptr;
                // The direction written in the config is not kept; the board decides it.
                if (IsRocket(types[k])) {
                    piece = Extras::MakeGem(*this, Extras::RocketFor(*this, squares[k]));
                } else if (types[k] == Prototype::BlueSuperwild) {
                    piece = Extras::MakeSuperwild(*this);
                } else {
                    piece = Extras::MakeGem(*this, types[k]);
                }
                Extras::Place(*this, root, squares[k], old, piece);
            }
        }
    }
    // A continue leaves a move to play, whatever the config grants: with none
    // the turn would wait for a move that the rules no longer allow.
    _movesRemaining = std::max(1, SaturatedInt(static_cast<long long>(_movesRemaining) + _settings.TurnsForContinuing));
    // Raised only after the offer was chosen, since the old value is the index of the current
    // offer. The test stops the counter at the largest int instead of letting it overflow.
    if (_continuesUsed < std::numeric_limits<int>::max()) ++_continuesUsed;
    // Zero means nothing was recorded yet, so later continues keep the number from the first one.
    // A continue used before any match leaves it at zero, and the next continue may still fill it
    // in.
    if (_numMatchesBeforeContinue == 0)
        _numMatchesBeforeContinue = SaturatedInt(static_cast<long long>(_matchSizes.size()));

    _levelDefinition->ProcessMoveResults(root, *this);
    InvalidatePotentialMatchCache();
    UpdateHintTarget();
    return root;
}

// ---- victory ----------------------------------------------------------------------

KoMoveResults* KoGameLogic::CashInMovesForBursts() {
    // Turns the moves left at victory into powerups on the board, ready for
    // FireNextTypeOfPowerups. The move count is spent or dropped on the way, and null means there
    // was nothing to convert.
    if (InfiniteMoves) {
        _movesRemaining = 0;
        return nullptr;
    }
    if (_movesRemaining < 1) return nullptr;

    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::ChangingSpinsToBursts);
    const float rocketWeight = _settings.WeightOfConvertingRocketBurst;
    const float areaWeight = _settings.WeightOfConvertingAreaBurst;
    const float totalWeight = rocketWeight + areaWeight + _settings.WeightOfConvertingSuperwild;
    while (_movesRemaining > 0) {
        const VoPointInt3d square = _board->FindSquareMatchingFilter(Requiring(Tag::BasicGem), _randomState, false);
        // A negative X means no basic gem is left to replace. The remaining moves are dropped, and
        // the powerups placed so far stand.
        if (square.X < 0) {
            _movesRemaining = 0;
            break;
        }
        // Spent before the piece is made, so the continue further down still brings the loop
        // closer to its end.
        --_movesRemaining;
        // With weights of 60, 30 and 10, a draw of 45 gives a rocket, 75 an area powerup and 95 a
        // superwild.
        const float r = _randomState.Range(0.0f, totalWeight);
        KoGemPiece* piece = nullptr;
        if (r < rocketWeight) {
            // The integer range gives 0 or 1, so both directions are equally likely; no viability
            // is counted here, unlike in RocketFor.
            piece = Extras::MakeGem(*this, _randomState.Range(0, 2) == 0 ? Prototype::HBurst : Prototype::VBurst);
        } else if (r < rocketWeight + areaWeight) {
            piece = Extras::MakeGem(*this, Prototype::ABurst);
        } else {
            // Counted with the gem it replaces still in place.
            piece = Extras::MakeSuperwild(*this);
        }
        if (piece == nullptr) continue;
        KoGemGroup* old = _board->GetGemAt(square);
        KoGemGroup* group = Extras::NewGroup(*this, piece);
        KoMoveResults* created =
            Created::GetFromPool(0.0f, Created::Reason::EarnedForConvertingMove, square, piece, group, 0, nullptr);
        // The covered pieces hang under the creation and not under the root, so each converted
        // move forms one subtree.
        Extras::ReportCovered(created, square, old, group);
        root->AddResultingAction(created);
        // Inserted before the next round, so the next search and colour count see this powerup in
        // place of the gem.
        _board->InsertGemAt(group, square);
    }
    return root;
}

// Fires the first kind present, in the order rockets, area powerups, superwilds, and then returns.
// Each call scans the board afresh, so rockets dropped by a refill go before the area powerups
// still waiting. Null tells the caller that the sequence is over.
KoMoveResults* KoGameLogic::FireNextTypeOfPowerups() {
    if (_victoryFirings >= MaxVictoryFirings) {
        if (_victoryFirings == MaxVictoryFirings) {
            VoDebug::LogError("Level {0}: the refill still drops powerups after {1} victory firings; the victory ends.",
                              LevelNameForLog(), MaxVictoryFirings);
            // Moves the counter past the limit, so the error is logged once and further calls
            // return quietly.
            ++_victoryFirings;
        }
        return nullptr;
    }
    // Only the gem level is fired, so only it is counted: a powerup on
    // another layer would otherwise keep the sequence going for ever.
    const Filter* kinds[] = {&RocketFilter(), &Requiring(Tag::ABurst), &Requiring(Tag::Superwild)};
    const VoPointInt2d size = _board->Dimensions();
    for (const Filter* kind : kinds) {
        std::vector<VoPointInt2d> squares;
        // All squares of the kind are collected first and go off in a single firing.
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                const KoGemGroup* gem = _board->GetGemAt(x, y, 0);
                if (gem != nullptr && kind->Matches(gem)) squares.emplace_back(x, y);
            }
        }
        if (squares.empty()) continue;
        // Calls that find no powerup never reach this, so the limit counts real firings only.
        ++_victoryFirings;
        KoMoveResults* results = FirePowerup(squares);
        if (results == nullptr) return nullptr;
        // Processed before the gold is counted, so powerups destroyed by anything it adds to the
        // tree are paid for as well.
        _levelDefinition->ProcessMoveResults(results, *this);
        AwardGoldForPowerups(results);
        return results;
    }
    return nullptr;
}

void KoGameLogic::AwardGoldForPowerups(KoMoveResults* results) {
    if (results == nullptr) return;
    const long long factor = IsHardLevel() ? 2 : 1;
    // Starts from the gold already earned, because this runs once per firing and the awards add
    // up. On a hard level, two rockets at 5 gold and one area powerup at 10 add 40.
    long long gold = GoldAward;
    // Each node before its children, children in order.
    std::vector<KoMoveResults*> pending{results};
    while (!pending.empty()) {
        KoMoveResults* node = pending.back();
        pending.pop_back();
        if (const Destroyed* destroyed = node->As<Destroyed>()) {
            const KoGemPiece* piece = destroyed->DestroyedGemPiece();
            // Pieces without the Tappable tag pay nothing. A piece is paid for one kind only, the
            // first that fits, and a tappable piece of no listed kind adds zero.
            if (piece != nullptr && piece->HasTag(Tag::Tappable)) {
                long long amount = 0;
                if (piece->HasTag(Tag::HBurst) || piece->HasTag(Tag::VBurst)) {
                    amount = _settings.GoldForConvertingRocketBurst;
                } else if (piece->HasTag(Tag::ABurst)) {
                    amount = _settings.GoldForConvertingAreaBurst;
                } else if (piece->HasTag(Tag::Superwild)) {
                    amount = _settings.GoldForConvertingSuperwild;
                }
                gold += amount * factor;
            }
        }
        // Pushed from last to first because the list is taken from its end, so the first child
        // comes out next. The explicit list also keeps a long chain of results off the call stack.
        for (int i = node->GetNumberOfResultingActions() - 1; i >= 0; --i) pending.push_back(node->ResultingAction(i));
    }
    GoldAward = SaturatedInt(gold);
}
