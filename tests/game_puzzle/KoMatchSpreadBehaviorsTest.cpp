// The match-spread family driven by the match flood fill over small boards
// of table-made pieces (drawn as text), grass and buried totems reacting to
// a piece destroyed in their square, and floor tiles spreading over a match.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;
using StateEntry = KoMoveResultsStateEntry;
using StateReason = KoMoveResultsStateEntry::Reason;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;

using Tree = rules_test::ResultTree;

// The match flood fill as the game logic runs it: the places to check
// first, then those seen past an obstacle, until both run dry.
KoMatchArea Fill(KoBoard& board, VoPointInt2d start, Tag colour) {
    // The loops share three lists: OnMatchSpread adds joined or touched squares to area and queues
    // neighbours in places or pastObstacles, so one call can feed either loop.
    KoMatchArea area;
    std::vector<VoPointInt2d> places{start};
    std::vector<VoPointInt2d> pastObstacles;
    while (!places.empty() || !pastObstacles.empty()) {
        while (!places.empty()) {
            // Copied by value, because the erase below and any push into places during
            // OnMatchSpread would leave a reference into the vector dangling.
            const VoPointInt2d square = places.front();
            places.erase(places.begin());
            // An empty square gives a null group and is dropped without joining the area or
            // queueing its neighbours.
            if (KoGemGroup* group = board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, false, board, colour, area, places, pastObstacles);
        }
        // Starts only once places is empty, so squares reached directly are judged before those
        // reached through an obstacle. Anything this loop adds to places waits until pastObstacles
        // is dry, and then the outer loop comes round again.
        while (!pastObstacles.empty()) {
            const VoPointInt2d square = pastObstacles.front();
            pastObstacles.erase(pastObstacles.begin());
            if (KoGemGroup* group = board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, true, board, colour, area, places, pastObstacles);
        }
    }
    return area;
}

// Shared fixture: the arena makes the pieces, groups and boards. The board pointer stays null
// until a test calls Draw or a SetUp assigns it, and Place and Picture need it set.
class MatchSpread : public ::testing::Test {
protected:
    KoGemArena arena;
    KoBoard* board = nullptr;
    // A fixed seed keeps every run the same.
    VoRandomGenerator random{5};
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();

    KoGemPiece* Make(Prototype prototype) { return gems.MakeGem(prototype, arena, false); }
    // Each piece goes in at the current count, so the list order becomes the group's order.
    // Callers list the covering piece first: {Chain, RedNormal} is a chain over a red gem.
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<KoGemPiece*> pieces) {
        KoGemGroup* group = arena.NewGroup();
        for (KoGemPiece* piece : pieces) group->AddPieceAt(piece, group->GetPieceCount());
        board->InsertGemAt(group, at);
        return group;
    }
    // The tag gives the vault its colour, which lets the boards below use it as part of a red
    // match.
    KoGemPiece* RedVault() {
        KoGemPiece* vault = Make(Prototype::VaultOrdered);
        vault->AddTag(Tag::Red);
        return vault;
    }

    // One character per square, rows top down:
    //   r b w  red, blue, wild gem        x  crate       s  steel      p  area burst
    //   R B    chain over red, blue       I J  ice over red, blue
    //   v      red vault                  V  chain over a red vault    .  empty
    void Draw(const std::vector<std::string>& rows) {
        // The width comes from the first row, so no later row may be longer; a shorter one leaves
        // its last squares empty. Each call replaces the fixture's board with a new one.
        board = arena.NewBoard(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                const VoPointInt3d at(x, y, 0);
                // The text is indexed row first, while the point takes x first.
                switch (rows[y][x]) {
                    case 'r': Place(at, {Make(Prototype::RedNormal)}); break;
                    case 'b': Place(at, {Make(Prototype::BlueNormal)}); break;
                    case 'w': Place(at, {Make(Prototype::Wild)}); break;
                    case 'x': Place(at, {Make(Prototype::CrateEmpty)}); break;
                    case 's': Place(at, {Make(Prototype::Steel)}); break;
                    case 'p': Place(at, {Make(Prototype::ABurst)}); break;
                    case 'R': Place(at, {Make(Prototype::Chain), Make(Prototype::RedNormal)}); break;
                    case 'B': Place(at, {Make(Prototype::Chain), Make(Prototype::BlueNormal)}); break;
                    case 'I': Place(at, {Make(Prototype::Ice), Make(Prototype::RedNormal)}); break;
                    case 'J': Place(at, {Make(Prototype::Ice), Make(Prototype::BlueNormal)}); break;
                    case 'v': Place(at, {RedVault()}); break;
                    case 'V': Place(at, {Make(Prototype::Chain), RedVault()}); break;
                    // Any character outside the legend also leaves its square empty, so a mistyped
                    // letter shows up only as a gap in the match.
                    default: break;
                }
            }
        }
    }

    // The area drawn like the board: C core, n touched only, . not in it.
    std::vector<std::string> Picture(const KoMatchArea& area) {
        // Starts from a picture of dots in the board's size and marks one square per area entry,
        // so squares the fill never recorded stay dots.
        const VoPointInt2d size = board->Dimensions();
        std::vector<std::string> rows(static_cast<std::size_t>(size.Y),
                                      std::string(static_cast<std::size_t>(size.X), '.'));
        for (const KoGameLogic::MatchPoint& point : area) {
            char& mark = rows[static_cast<std::size_t>(point.Position.Y)][static_cast<std::size_t>(point.Position.X)];
            // A square that is no longer a dot was marked by an earlier entry. This catches
            // duplicates that the finished picture would hide, since the second mark overwrites
            // the first.
            EXPECT_EQ(mark, '.') << "twice in the area: " << point.Position.ToString();
            // Each entry must also carry the group that stands on its square at layer 0, so this
            // helper suits areas from Fill and not the hand-made ones with null groups.
            EXPECT_EQ(point.GemGroup, board->GetGemAt(point.Position.X, point.Position.Y, 0));
            mark = point.CoreMatch ? 'C' : 'n';
        }
        return rows;
    }
};

// One board and the picture expected from it, both with the same number of rows and columns. Name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct FillCase {
    const char* Name;
    std::vector<std::string> Board;
    std::vector<std::string> Area;  // filled in red from the top-left square
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FillCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.Name; }

class FloodFill : public MatchSpread, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FloodFill, JudgesEachSquareByItsTopmostMatchSpreadPiece) {
    Draw(GetParam().Board);
    // The fill starts at (0,0) in red, so every board needs a red gem in its top-left corner. For
    // {"rJ", "rI"} the ice over blue at (1,0) is only touched, and the ice over red at (1,1) joins
    // through the gem at (0,1).
    EXPECT_EQ(Picture(Fill(*board, {0, 0}, Tag::Red)), GetParam().Area);
}

// Several cases are pairs that differ in one thing. Ice beside a red gem is touched in "rJ" but
// left alone behind a chain in "rRJ"; a vault leads on to the last gem in "rvr" but not when
// chained in "rVr". In {"rxr", "rrr"} the top-right gem is reached round the bottom row, not
// through the crate. In {"rwr", "bxb"} the crate's only matched neighbour is the wild gem, so that
// gem must be what touches it.
INSTANTIATE_TEST_SUITE_P(MatchSpread, FloodFill,
                         ::testing::Values(
                             // The chained gem joins, but past the chain only colour gems do.
                             FillCase{"ChainIsLookedThrough", {"rrRx", "..r."}, {"CCC.", "..C."}},
                             FillCase{"ChainOverAnotherColourStopsTheMatch", {"rBr"}, {"C.."}},
                             FillCase{"IceIsDamagedEvenOverAnotherColour", {"rJ", "rI"}, {"Cn", "CC"}},
                             FillCase{"IcePastAnObstacleIsNotDamaged", {"rRJ"}, {"CC."}},
                             FillCase{"ACrateBetweenTwoGemsIsTouchedOnce", {"rxr", "rrr"}, {"CnC", "CCC"}},
                             FillCase{"ACrateBesideAVaultOnlyIsNotTouched", {"rvr", ".x."}, {"CCC", "..."}},
                             FillCase{"AChainedVaultJoinsButPassesNothingOn", {"rVr"}, {"CC."}},
                             FillCase{"SteelStopsTheMatchUntouched", {"rsr"}, {"C.."}},
                             FillCase{"APowerupAloneAddsAndQueuesNothing", {"rpr"}, {"C.."}},
                             FillCase{"WildGemsMatchEveryColour", {"rwr", "bxb"}, {"CCC", ".n."}},
                             FillCase{"OtherColoursAndEmptySquaresStopIt", {"r.r", "rrb"}, {"C..", "CC."}},
                             // Around a cycle every square is reached from two sides and joins once; the
                             // square in the middle is looked at from each side and never joins.
                             FillCase{"ARingJoinsEachSquareOnce", {"rrr", "rbr", "rrr"}, {"CCC", "C.C", "CCC"}},
                             FillCase{"ACrateInsideARingIsTouchedOnce", {"rrr", "rxr", "rrr"}, {"CCC", "CnC", "CCC"}}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.Name); });

// Rows count downwards, so up is y - 1. The centre queues (1,0), (1,2), (2,1), (0,1); then (1,0)
// adds (2,0) and (0,0), and (1,2) adds (2,2) and (0,2). By the time the side squares are handled,
// every corner is already in.
TEST_F(MatchSpread, TheAreaGrowsBreadthFirstUpDownRightLeft) {
    Draw({"rrr", "rrr", "rrr"});
    std::vector<VoPointInt2d> order;
    for (const KoGameLogic::MatchPoint& point : Fill(*board, {1, 1}, Tag::Red)) order.push_back(point.Position);
    EXPECT_EQ(order,
              (std::vector<VoPointInt2d>{{1, 1}, {1, 0}, {1, 2}, {2, 1}, {0, 1}, {2, 0}, {0, 0}, {2, 2}, {0, 2}}));
}

TEST_F(MatchSpread, AColourlessMatchJoinsNothing) {
    Draw({"rr"});
    KoMatchArea area;
    std::vector<VoPointInt2d> places, pastObstacles;
    // Calls the group once instead of going through Fill, so the queue can be checked before
    // anything drains it.
    board->GetGemAt(0, 0, 0)->OnMatchSpread({0, 0}, false, *board, Tag::Colorless, area, places, pastObstacles);
    EXPECT_TRUE(area.empty());
    EXPECT_TRUE(places.empty());
}

// Answers a set result, or none.
class DamagedAnswer : public IKoDamagedBehavior {
public:
    // The base class wants a behaviour id, so an existing one is passed; the answer itself depends
    // only on the flag.
    explicit DamagedAnswer(bool answers)
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRemoveHit), _answers(answers) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        // Counted before the answer is chosen, so a call that returns null is still seen.
        ++asked;
        return _answers ? StateEntry::GetFromPool(0.0f, StateReason::PlaceHolder) : nullptr;
    }
    // Mutable because OnDamaged is const. It only counts up, so a test that reuses the object sets
    // it back to zero between cases.
    mutable int asked = 0;

private:
    bool _answers;
};

TEST_F(MatchSpread, GrassIsDamagedByGemsAndPowerupsMatchedOutOnIt) {
    board = arena.NewBoard(2, 2);
    DamagedAnswer damage(true);
    KoGemPiece* grass = Make(Prototype::Grass);
    // Replaces the damage behaviour the table gave this piece, so the test can see whether the
    // match reaction asked it and what became of its answer.
    grass->DamagedBehavior = &damage;
    // Layer -1 lies under the gems at layer 0, so the grass shares its square with whatever is
    // matched out above it.
    KoGemGroup* grassGroup = Place({0, 0, -1}, {grass});

    struct Case {
        const char* Name;
        KoGemPiece* Trigger;
        bool Damaged;
    };
    // The triggers are never placed on the board: each is handed over as the piece just destroyed
    // in the grass's square. A null trigger means a hit without a piece, and it damages the grass
    // too.
    const Case cases[] = {
        {"basic gem", Make(Prototype::RedNormal), true}, {"wild gem", Make(Prototype::Wild), true},
        {"powerup", Make(Prototype::HBurst), true},      {"crate", Make(Prototype::CrateEmpty), false},
        {"treasure", Make(Prototype::Ruby), false},      {"a powerup's hit (no piece)", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        damage.asked = 0;
        Tree result(grassGroup->OnMatchInSquare({0, 0, -1}, *board, c.Trigger, random));
        EXPECT_EQ(damage.asked, c.Damaged ? 1 : 0);
        // An assertion rather than an expectation, since the lines after it read through Root.
        ASSERT_EQ(result.Root != nullptr, c.Damaged);
        if (!c.Damaged) continue;
        // The damage result is not returned bare: it hangs as the single child of a
        // BasicGemMatchConsequences entry.
        ASSERT_EQ(result.Root->As<StateEntry>()->Initiator, StateReason::BasicGemMatchConsequences);
        ASSERT_EQ(result.Root->GetNumberOfResultingActions(), 1);
        EXPECT_EQ(result.Root->ResultingAction(0)->As<StateEntry>()->Initiator, StateReason::PlaceHolder);
    }

    // When the damage behaviour answers null, the whole reaction must be null too, not a
    // consequences entry without children.
    DamagedAnswer nothing(false);
    grass->DamagedBehavior = &nothing;
    EXPECT_EQ(grassGroup->OnMatchInSquare({0, 0, -1}, *board, nullptr, random), nullptr);
}

// Starts from the gem instead of the grass: matching out the gem at layer 0 must reach the grass
// at layer -1 in the same square, and the grass's consequences must hang under the gem's own
// destroyed result.
TEST_F(MatchSpread, AGemMatchedOutOnGrassDamagesItThroughTheSquare) {
    board = arena.NewBoard(2, 2);
    DamagedAnswer damage(true);
    KoGemPiece* grass = Make(Prototype::Grass);
    grass->DamagedBehavior = &damage;
    Place({1, 1, -1}, {grass});
    KoGemGroup* gem = Place({1, 1, 0}, {Make(Prototype::RedNormal)});
    Tree result(gem->OnFullyMatched({1, 1, 0}, *board, random));
    ASSERT_NE(result.Root->As<Destroyed>(), nullptr);
    ASSERT_EQ(result.Root->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(result.Root->ResultingAction(0)->As<StateEntry>()->Initiator, StateReason::BasicGemMatchConsequences);
    EXPECT_EQ(damage.asked, 1);
}

class Totem : public MatchSpread {
protected:
    // A 2x2 totem at layer -1 over columns 1-2, rows 0-1 of a 4x3 board.
    std::vector<KoGemPiece*> parts;
    // Parts are stored column by column: (1,0), (1,1), (2,0), (2,1). The collection test compares
    // results in that order. A second call makes a new board but appends to parts, so the first
    // four entries still belong to the first board.
    void SetUp() override {
        board = arena.NewBoard(4, 3);
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
                const bool topLeft = dx == 0 && dy == 0;
                KoGemPiece* part =
                    gems.MakeGem(topLeft ? InternalPrototype::TotemTopLeft : InternalPrototype::TotemRemainder, arena);
                KoGemGroup* group = Place({1 + dx, dy, -1}, {part});
                // Each part carries the full size and its own offset, so the corner follows from
                // any of them: the part at (2,1) has offset (1,1), which leads back to (1,0).
                group->GroupSize = {2, 2};
                group->PositionInGroup = {dx, dy};
                parts.push_back(part);
            }
        }
    }
    // Asks one part to react as if trigger had just been destroyed above it. The square must hold
    // a group, because the result of GetGemAt is used unchecked.
    KoMoveResults* Check(VoPointInt3d part, KoGemPiece* trigger) {
        return board->GetGemAt(part)->OnMatchInSquare(part, *board, trigger, random);
    }
};

TEST_F(Totem, IsCollectedWhenTheLastImmobileCoverOfItsFootprintGoes) {
    // A chomper and a gem do not hold it down.
    Place({2, 0, 0}, {Make(Prototype::Chomper)});
    Place({1, 1, 0}, {Make(Prototype::RedNormal)});
    // Asked from the bottom-right part, so the totem must find its other three squares from there.
    // The grass trigger is not on the board and so does not count as a remaining cover.
    Tree result(Check({2, 1, -1}, Make(Prototype::Grass)));
    // A null root and a root of another type both end up as a null entry, so the single assertion
    // below covers both.
    const auto* entry = result.Root != nullptr ? result.Root->As<StateEntry>() : nullptr;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Initiator, StateReason::BigGemMatch);
    EXPECT_FLOAT_EQ(entry->DeltaTime, 0.2f);
    ASSERT_EQ(entry->GetNumberOfResultingActions(), 4);
    for (int i = 0; i < 4; ++i) {
        const Destroyed* destroyed = entry->ResultingAction(i)->As<Destroyed>();
        ASSERT_NE(destroyed, nullptr);
        EXPECT_EQ(destroyed->DestroyedGemPiece(), parts[static_cast<std::size_t>(i)]);
        // The parts are already off the board when the result comes back; the result tree
        // describes a change that has been made.
        EXPECT_EQ(board->GetGemAt(destroyed->FinalPosition), nullptr);
    }
}

// Two things must hold: nothing immobile is left on the footprint, and the trigger was itself such
// a cover. The gem and no-trigger cases leave the totem uncovered, yet it stays.
TEST_F(Totem, StaysWhileAnythingImmobileCoversItOrWhenTheTriggerIsNoCover) {
    struct Case {
        const char* Name;
        Prototype Cover;  // left on (2,1) at layer 0; Wild for nothing
        Prototype Trigger;
        bool NoTrigger;
        bool Collected;
    };
    const Case cases[] = {
        {"crate left", Prototype::CrateEmpty, Prototype::Grass, false, false},
        {"grass left", Prototype::Grass, Prototype::Grass, false, false},
        {"crate destroyed", Prototype::Wild, Prototype::CrateEmpty, false, true},
        {"gem destroyed", Prototype::Wild, Prototype::RedNormal, false, false},
        {"no trigger", Prototype::Wild, Prototype::Grass, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // GoogleTest has run this once already. Running it again gives each case a fresh board,
        // since a collected totem or a leftover cover would otherwise spoil the next case.
        SetUp();
        if (c.Cover != Prototype::Wild) Place({2, 1, 0}, {Make(c.Cover)});
        Tree result(Check({1, 0, -1}, c.NoTrigger ? nullptr : Make(c.Trigger)));
        EXPECT_EQ(result.Root != nullptr, c.Collected);
        // The board has to agree with the result: the part is gone exactly when a result was
        // returned.
        EXPECT_EQ(board->GetGemAt(1, 0, -1) == nullptr, c.Collected);
    }
}

TEST_F(Totem, AHugeSizeFromContentIsWalkedOnlyWhereItMeetsTheBoard) {
    KoGemGroup* topLeft = board->GetGemAt(1, 0, -1);
    // Adding this size to the corner at x = 1 would overflow an int, and walking it square by
    // square would take far too long. Clipped to the 4x3 board it covers columns 1-3 and rows 0-2,
    // nine squares of which four hold parts.
    topLeft->GroupSize = {INT_MAX, INT_MAX};
    Tree result(Check({1, 0, -1}, Make(Prototype::Grass)));
    ASSERT_NE(result.Root, nullptr);
    EXPECT_EQ(result.Root->GetNumberOfResultingActions(), 4);
}

TEST_F(Totem, GrassMatchedOutOnItsLastSquareCollectsIt) {
    // The grass stands at layer 0 here, as the totem's only cover. It is both the piece destroyed
    // and the trigger, so it must no longer count as a cover when the totem is checked.
    KoGemGroup* grass = Place({2, 1, 0}, {Make(Prototype::Grass)});
    Tree result(grass->OnFullyMatched({2, 1, 0}, *board, random));
    ASSERT_NE(result.Root->As<Destroyed>(), nullptr);
    ASSERT_EQ(result.Root->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(result.Root->ResultingAction(0)->As<StateEntry>()->Initiator, StateReason::BigGemMatch);
    for (int x = 1; x <= 2; ++x) {
        for (int y = 0; y <= 1; ++y) EXPECT_EQ(board->GetGemAt(x, y, -1), nullptr);
    }
}

// Tiles lie at layer -6. Every test begins with one at (0,0), and Spread asks that tile to react
// to a match area written by hand.
class Tiles : public MatchSpread {
protected:
    KoGemGroup* firstTile = nullptr;
    void SetUp() override {
        board = arena.NewBoard(6, 3);
        firstTile = Place({0, 0, -6}, {Make(Prototype::Tile)});
    }
    KoMatchArea Row(std::initializer_list<VoPointInt2d> core) {
        KoMatchArea area;
        // The group is null, so these areas say only which squares matched. Nothing has to stand
        // on them, and a test places pieces at layer 0 only where they matter.
        for (VoPointInt2d square : core) area.push_back({nullptr, true, square});
        return area;
    }
    KoMoveResults* Spread(const KoMatchArea& area) { return firstTile->OnSpreadFromMatch(*board, {0, 0, -6}, area); }
    // Each created tile's square and delay, from the SpreadTiles entry.
    std::vector<std::pair<VoPointInt3d, float>> Laid(const KoMoveResults& root) {
        // Root must not be null, so callers assert that first. The expected shape is a
        // consequences entry with one SpreadTiles child, whose children are the created tiles in
        // order.
        EXPECT_EQ(root.As<StateEntry>()->Initiator, StateReason::BasicGemMatchConsequences);
        EXPECT_EQ(root.GetNumberOfResultingActions(), 1);
        const KoMoveResults* spread = root.ResultingAction(0);
        EXPECT_EQ(spread->As<StateEntry>()->Initiator, StateReason::SpreadTiles);
        std::vector<std::pair<VoPointInt3d, float>> laid;
        for (int i = 0; i < spread->GetNumberOfResultingActions(); ++i) {
            const Created* created = spread->ResultingAction(i)->As<Created>();
            EXPECT_EQ(created->Initiator, Created::Reason::SpreadingTiles);
            EXPECT_TRUE(created->CreatedPiece()->HasTag(Tag::Tile));
            // The new tile must already be on the board under the group named in the result, not
            // merely announced.
            EXPECT_EQ(board->GetGemAt(created->InitialPosition), created->OwnerGroup());
            laid.emplace_back(created->InitialPosition, created->DeltaTime);
        }
        return laid;
    }
};

TEST_F(Tiles, SpreadOutwardThroughTheMatchOneDelayStepPerSquare) {
    // (5,2) touches no other matched square, so no path leads to it from the tile; it is expected
    // first, with no delay. The others wait 0.133 per step from (0,0), which makes 4 x 0.133 =
    // 0.532 for (4,0). (0,0) has its tile already and gets no entry.
    KoMatchArea area = Row({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 2}});
    area.push_back({nullptr, false, {0, 1}});  // touched only: no tile
    Tree result(Spread(area));
    ASSERT_NE(result.Root, nullptr);
    const std::vector<std::pair<VoPointInt3d, float>> expected = {
        {{5, 2, -6}, 0.0f}, {{1, 0, -6}, 0.133f}, {{2, 0, -6}, 0.266f}, {{3, 0, -6}, 0.399f}, {{4, 0, -6}, 0.532f}};
    const auto laid = Laid(*result.Root);
    ASSERT_EQ(laid.size(), expected.size());
    for (std::size_t i = 0; i < laid.size(); ++i) {
        EXPECT_EQ(laid[i].first, expected[i].first);
        EXPECT_NEAR(laid[i].second, expected[i].second, 1e-6f);
    }
    EXPECT_EQ(board->GetGemAt(0, 1, -6), nullptr);
}

TEST_F(Tiles, APowerupMayStandOnANewTileASurvivingObstacleMayNot) {
    // The area is written by hand, so a crate still on the board plays an obstacle that outlived
    // the match: its square is core but gets no tile.
    Place({2, 0, 0}, {Make(Prototype::CrateEmpty)});
    Place({3, 0, 0}, {Make(Prototype::ABurst)});
    Tree result(Spread(Row({{0, 0}, {1, 0}, {2, 0}, {3, 0}})));
    ASSERT_NE(result.Root, nullptr);
    const auto laid = Laid(*result.Root);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].first, VoPointInt3d(1, 0, -6));
    // The crate's square still counts for the distance.
    EXPECT_EQ(laid[1].first, VoPointInt3d(3, 0, -6));
    // Three steps from (0,0), 3 x 0.133, the same delay as without the crate.
    EXPECT_NEAR(laid[1].second, 0.399f, 1e-6f);
    EXPECT_EQ(board->GetGemAt(2, 0, -6), nullptr);
}

TEST_F(Tiles, NothingHappensWhenEveryMatchedSquareIsTiled) {
    Place({1, 0, -6}, {Make(Prototype::Tile)});
    // With nothing to lay, the answer is null rather than an entry without children; an empty area
    // gives the same.
    EXPECT_EQ(Spread(Row({{0, 0}, {1, 0}})), nullptr);
    EXPECT_EQ(Spread(KoMatchArea{}), nullptr);
}

TEST(KoSpreadFromMatchBehaviorTilesTest, BurstFilterAcceptsPowerupsOnly) {
    KoGemArena arena;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    const KoGemFilter& filter = KoSpreadFromMatchBehaviorTiles::BurstFilter();
    // The coloured superwild counts as a powerup here, while the plain wild gem in the list below
    // does not.
    for (Prototype powerup : {Prototype::ABurst, Prototype::HBurst, Prototype::VBurst, Prototype::RedSuperwild})
        EXPECT_TRUE(filter.Matches(gems.MakeGem(powerup, arena, false))) << VoEnumToText(powerup);
    for (Prototype other : {Prototype::RedNormal, Prototype::Wild, Prototype::CrateEmpty, Prototype::Tile})
        EXPECT_FALSE(filter.Matches(gems.MakeGem(other, arena, false))) << VoEnumToText(other);
}

}  // namespace
