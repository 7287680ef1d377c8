// The spawn behaviours on small boards of table-made pieces: vault colours,
// lava skins, and a multi-square object unfolding into one group per square
// with its created results replaced square by square.

#include <gtest/gtest.h>

// The content support header names the value enums without including them.
#include "engine/config/values/VoValueEnums.h"

#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoHitTestBoard.h"
#include "game/puzzle/behaviours/KoSpawnBehaviors.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using namespace hit_test;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using StateReason = KoMoveResultsStateEntry::Reason;

// Each test places pieces, raises their spawn event and then reads back the tags on the piece, the
// groups on the board, the children hung under `root`, and how far `random` has advanced.
class Spawn : public Board {
protected:
    Tree root{KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder)};

    // The piece's spawn event on its own square, as a refill or pattern raises it.
    void Spawned(VoPointInt3d at, KoGemPiece* piece) {
        // The group looked up here is used unchecked, so something must be placed on the square
        // before the call.
        board.GetGemAt(at)->OnSpawned(piece, board, at, root.Root, random);
    }
    std::vector<Tag> ColourTags(const KoGemPiece* piece) const {
        std::vector<Tag> colours;
        // Keeps the order of ToVector and drops the other tags; a piece without a colour gives an
        // empty vector, and two colours would give two entries.
        for (Tag tag : piece->GetAllTags().ToVector())
            if (KoGemPiece::IsColor(tag)) colours.push_back(tag);
        return colours;
    }
};

// The ordered and the semi-random vault both take the first entry of their list: {Red, Blue} gives
// Red and {Green, Red} gives Green. The random vault picks by one draw.
TEST_F(Spawn, VaultsTakeTheirFirstOrADrawnColour) {
    KoGemPiece* ordered = Place({0, 0, 0}, {Prototype::VaultOrdered})->GetTopmostPiece();
    ordered->PossibleColors = {Tag::Red, Tag::Blue};
    Spawned({0, 0, 0}, ordered);
    EXPECT_EQ(ColourTags(ordered), std::vector<Tag>{Tag::Red});

    KoGemPiece* semi = Place({1, 0, 0}, {Prototype::VaultSemiRandom})->GetTopmostPiece();
    semi->PossibleColors = {Tag::Green, Tag::Red};
    Spawned({1, 0, 0}, semi);
    EXPECT_EQ(ColourTags(semi), std::vector<Tag>{Tag::Green});

    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        random = VoRandomGenerator(seed);
        KoGemPiece* vault = Place({2, 0, 0}, {Prototype::VaultRandom})->GetTopmostPiece();
        vault->PossibleColors = {Tag::Blue, Tag::Green, Tag::Yellow};
        // Copied before the spawn, this generator replays the same draw; the upper bound of Range
        // has to be exclusive for the index to stay within the three colours. The second copy is
        // never advanced and marks where counting starts.
        VoRandomGenerator expected(random);
        const VoRandomGenerator before(random);
        Spawned({2, 0, 0}, vault);
        EXPECT_EQ(ColourTags(vault), std::vector<Tag>{vault->PossibleColors[expected.Range(0, 3)]});
        // A second draw would shift the later values taken from the shared generator, so the count
        // matters as much as the colour.
        EXPECT_EQ(content_test::DrawsBetween(before, random), 1);
    }
    // No result is made.
    EXPECT_EQ(root.Count(), 0);
}

TEST_F(Spawn, BadVaultColourListsAreReported) {
    struct Case {
        const char* name;
        Prototype vault;
        std::vector<Tag> colours;
        // Colour tags expected after the spawn; empty means that the vault stays uncoloured.
        std::vector<Tag> given;
    };
    const Case cases[] = {
        {"OrderedWithoutColours", Prototype::VaultOrdered, {}, {}},
        {"OrderedFirstIsNoColour", Prototype::VaultOrdered, {Tag::Wild, Tag::Red}, {}},
        {"RandomWithoutColours", Prototype::VaultRandom, {}, {}},
        {"RandomWithANonColour", Prototype::VaultRandom, {Tag::Red, Tag::Stone}, {}},
        // Reported, but a one-colour vault still gets its colour.
        {"RandomWithOneColour", Prototype::VaultRandom, {Tag::Purple}, {Tag::Purple}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the failure count below covers one spawn and not the sum of
        // earlier ones.
        content_test::AssertCapture asserts;
        KoGemPiece* vault = Place({0, 0, 0}, {c.vault})->GetTopmostPiece();
        vault->PossibleColors = c.colours;
        const VoRandomGenerator before(random);
        Spawned({0, 0, 0}, vault);
        EXPECT_EQ(asserts.failures.size(), 1u);
        EXPECT_EQ(ColourTags(vault), c.given);
        // Bad lists use up no random number, not even {Purple} on a random vault, where the single
        // entry leaves nothing to choose.
        EXPECT_EQ(content_test::DrawsBetween(before, random), 0);
    }
}

TEST_F(Spawn, LavaTakesOneDrawnSkin) {
    const std::vector<Tag> skins = {Tag::SkinVariant1, Tag::SkinVariant2, Tag::SkinVariant3};
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        random = VoRandomGenerator(seed);
        KoGemPiece* lava = Place({3, 3, 0}, {Prototype::Lava})->GetTopmostPiece();
        VoRandomGenerator expected(random);
        Spawned({3, 3, 0}, lava);
        const Tag drawn = skins[static_cast<std::size_t>(expected.Range(0, 3))];
        // Checks presence and absence together: with SkinVariant2 drawn, variants 1 and 3 must be
        // missing.
        for (Tag skin : skins) EXPECT_EQ(lava->HasTag(skin), skin == drawn);
    }
}

TEST_F(Spawn, ARandomTagNeedsTags) {
    content_test::AssertCapture asserts;
    // The empty list is reported on construction; the failure count is read before the behaviour
    // handles a spawn.
    const KoSpawnBehaviorAddRandomTag none({});
    EXPECT_EQ(asserts.failures.size(), 1u);
    KoGemGroup* group = Place({0, 0, 0}, {Prototype::RedNormal});
    KoGemPiece* gem = group->GetTopmostPiece();
    // A copy, not a reference, so it keeps the tags from before the call and shows any that the
    // behaviour adds or removes.
    const KoGemPiece::TagSet tags = gem->GetAllTags();
    none.OnSpawned(*group, {0, 0, 0}, board, *gem, root.Root, random);
    EXPECT_EQ(gem->GetAllTags(), tags);
}

// Fixture for a 2 x 2 totem. The spawn replaces it with one part per covered square and swaps its
// created result under `root` for one result per part, so the tests compare the board with the
// root's children.
class BigObject : public Spawn {
protected:
    // With a size of 2 x 2 this covers (2,3), (2,4), (3,3) and (3,4).
    const VoPointInt3d origin{2, 3, 0};
    // Both pointers are overwritten by each PlaceTotem call; a test with two totems has to save
    // the first pair.
    KoGemPiece* totem = nullptr;
    KoGemGroup* owner = nullptr;

    // A 2 x 2 totem spawned at the origin, its group's pieces listed from the top.
    void PlaceTotem(std::vector<KoGemPiece*> above = {}, std::vector<KoGemPiece*> below = {}) {
        totem = Make(Prototype::Totem);
        totem->GroupSize = {2, 2};
        totem->ExtraHits = 3;
        totem->AddTag(Tag::JustMade);
        owner = PlaceGroup(origin, {});
        // Adding at the current count appends, and index 0 is the top, so the three steps give
        // above, totem, below.
        for (KoGemPiece* piece : above) owner->AddPieceAt(piece, owner->GetPieceCount());
        owner->AddPieceAt(totem, owner->GetPieceCount());
        for (KoGemPiece* piece : below) owner->AddPieceAt(piece, owner->GetPieceCount());
        // The group carries a size of its own beside the piece's; a later test enlarges just this
        // one to stretch the unfolded area.
        owner->GroupSize = {2, 2};
    }
    // Looks at the root's direct children, in their order; a created result nested deeper is not
    // returned.
    std::vector<const Created*> CreatedResults() const {
        std::vector<const Created*> created;
        for (int i = 0; i < root.Count(); ++i)
            if (const Created* c = root.Child(i)->As<Created>()) created.push_back(c);
        return created;
    }
    std::vector<const Destroyed*> DestroyedResults() const {
        std::vector<const Destroyed*> destroyed;
        for (int i = 0; i < root.Count(); ++i)
            if (const Destroyed* d = root.Child(i)->As<Destroyed>()) destroyed.push_back(d);
        return destroyed;
    }
};

// The totem's one created result is replaced by four. They go to the end of the root's children,
// so `unrelated`, added second, ends up as child 0, followed by the four in square order.
TEST_F(BigObject, UnfoldsIntoOneGroupPerSquareColumnsFirst) {
    PlaceTotem();
    KoGemGroup* gemInTheWay = Place({3, 3, 0}, {Prototype::BlueNormal});
    KoGemPiece* contributor = Make(Prototype::RedNormal);
    const std::vector<KoGemPiece*> contributors = {contributor};
    Created* spawnedCreated =
        Created::GetFromPool(0.25f, Created::Reason::ApplyPattern, origin, totem, owner, 0, &contributors);
    // What hung under the totem's creation moves with it.
    KoMoveResults* under = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    spawnedCreated->AddResultingAction(under);
    root.Root->AddResultingAction(spawnedCreated);
    KoMoveResults* unrelated = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    root.Root->AddResultingAction(unrelated);

    Spawned(origin, totem);

    // x stays fixed while y runs, and each place is the square minus the origin: (3,4) - (2,3) =
    // (1,1).
    const VoPointInt3d squares[] = {{2, 3, 0}, {2, 4, 0}, {3, 3, 0}, {3, 4, 0}};
    const VoPointInt2d places[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const std::vector<const Created*> created = CreatedResults();
    ASSERT_EQ(created.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        KoGemGroup* group = board.GetGemAt(squares[i]);
        ASSERT_NE(group, nullptr);
        // Even the origin gets a new group; the old one lives on as the OwnerGroup the results
        // refer to.
        EXPECT_NE(group, owner);
        EXPECT_NE(group, gemInTheWay);
        EXPECT_EQ(group->GroupSize, VoPointInt2d(2, 2));
        EXPECT_EQ(group->PositionInGroup, places[i]);
        ASSERT_EQ(group->GetPieceCount(), 1);
        KoGemPiece* part = group->GetTopmostPiece();
        EXPECT_EQ(part->DebugIdentifier, i == 0 ? "TotemTopLeft" : "TotemRemainder");
        EXPECT_EQ(part->GroupSize, VoPointInt2d(2, 2));
        // The first part keeps the totem's 3 extra hits and the others start at 0, so the object's
        // hits are not multiplied by four.
        EXPECT_EQ(part->ExtraHits, i == 0 ? 3 : 0);
        EXPECT_TRUE(part->HasTag(Tag::JustMade));

        EXPECT_EQ(created[i]->CreatedPiece(), part);
        EXPECT_EQ(created[i]->OwnerGroup(), owner);
        EXPECT_EQ(created[i]->InitialPosition, squares[i]);
        EXPECT_EQ(created[i]->DeltaTime, 0.25f);
        EXPECT_EQ(created[i]->Initiator, Created::Reason::ApplyPattern);
        EXPECT_EQ(created[i]->ContributingPieces, contributors);
        EXPECT_EQ(created[i]->IndexInGroup, 0);
        EXPECT_EQ(created[i]->GetNumberOfResultingActions(), i == 0 ? 1 : 0);
    }
    EXPECT_EQ(created[0]->ResultingAction(0), under);
    EXPECT_EQ(root.Count(), 5);
    EXPECT_EQ(root.Child(0), unrelated);
    // The blue gem on (3,3) was displaced too, yet with a created result present no destroyed
    // result is written for it or the totem.
    EXPECT_TRUE(DestroyedResults().empty());
    EXPECT_EQ(board.FindGemPiece(totem), VoPointInt3d(-1, -1, -1));
    EXPECT_TRUE(root.Root->VerifyTree());
}

TEST_F(BigObject, TheOriginKeepsTheOwnersOtherPiecesInPlace) {
    KoGemPiece* lock = Make(Prototype::Lock);
    KoGemPiece* grass = Make(Prototype::Grass);
    PlaceTotem({lock}, {grass});
    totem->ClearTag(Tag::JustMade);
    root.Root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::BoardRefill, origin, totem, owner, 1, nullptr));
    Spawned(origin, totem);
    const KoGemGroup::PieceList& stack = board.GetGemAt(origin)->Pieces();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], lock);
    EXPECT_EQ(stack[1]->DebugIdentifier, "TotemTopLeft");
    EXPECT_EQ(stack[2], grass);
    EXPECT_FALSE(stack[1]->HasTag(Tag::JustMade));
    EXPECT_EQ(board.GetGemAt(3, 4, 0)->Pieces().size(), 1u);
    EXPECT_EQ(CreatedResults().size(), 4u);
}

// With no created result to replace, the spawn raises one assertion, adds no created results and
// writes destroyed results for the pieces it displaces.
TEST_F(BigObject, WithoutItsCreatedResultItStillUnfoldsAndReportsTheLosses) {
    content_test::AssertCapture asserts;
    PlaceTotem({}, {Make(Prototype::Grass)});
    KoGemPiece* gem = Place({2, 4, 0}, {Prototype::BlueNormal})->GetTopmostPiece();
    Spawned(origin, totem);
    EXPECT_EQ(asserts.failures.size(), 1u);
    for (VoPointInt3d square :
         {VoPointInt3d(2, 3, 0), VoPointInt3d(2, 4, 0), VoPointInt3d(3, 3, 0), VoPointInt3d(3, 4, 0)})
        EXPECT_NE(board.GetGemAt(square), nullptr);
    EXPECT_TRUE(CreatedResults().empty());
    // The totem and the gem left the board; the grass stayed under the part.
    const std::vector<const Destroyed*> destroyed = DestroyedResults();
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0]->DestroyedGemPiece(), totem);
    EXPECT_EQ(destroyed[1]->DestroyedGemPiece(), gem);
    EXPECT_EQ(destroyed[1]->FinalPosition, VoPointInt3d(2, 4, 0));
    EXPECT_EQ(destroyed[1]->Initiator, Destroyed::Reason::DestroyedBySpawn);
    EXPECT_EQ(board.GetGemAt(origin)->GetPieceCount(), 2);

    // No results at all: the board is still unfolded.
    PlaceTotem();
    board.InsertGemAt(owner, {0, 0, 0});
    // A null parent leaves nowhere to hang results; the unfolding must still reach (1,1), the
    // square diagonal to (0,0).
    board.GetGemAt({0, 0, 0})->OnSpawned(totem, board, {0, 0, 0}, nullptr, random);
    EXPECT_EQ(board.GetGemAt(1, 1, 0)->GetTopmostPiece()->DebugIdentifier, "TotemRemainder");
}

TEST_F(BigObject, OnlyTheSquaresOnTheBoardAreUnfolded) {
    content_test::LogCapture log;
    PlaceTotem();
    board.RemoveGemAt(origin);
    const VoPointInt3d corner(4, 4, 0);
    board.InsertGemAt(owner, corner);
    root.Root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::ApplyPattern, corner, totem, owner, 0, nullptr));
    Spawned(corner, totem);
    EXPECT_EQ(board.GetGemAt(corner)->GetTopmostPiece()->DebugIdentifier, "TotemTopLeft");
    // Of the squares (4,4), (4,5), (5,4) and (5,5) just the first is on the board, so one part and
    // one result remain.
    EXPECT_EQ(CreatedResults().size(), 1u);
    EXPECT_TRUE(log.Mentions("reaches off the board"));

    // A size from content far past the board makes no more than the board holds.
    PlaceTotem();
    // The largest 32-bit int: adding the origin's 2 to it would overflow, and looping over the
    // full extent would not end in useful time.
    owner->GroupSize = {2147483647, 2147483647};
    root.Root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::ApplyPattern, origin, totem, owner, 0, nullptr));
    Spawned(origin, totem);
    // One result is left from the corner; from (2,3) the board offers columns 2 to 4 and rows 3 to
    // 4, so six more, seven in all.
    EXPECT_EQ(CreatedResults().size(), 1u + 3u * 2u);
}

// A stack of objects on one square unfolds piece by piece: each takes its own
// created result and leaves one per square, in the stack's order, and the
// parts of the pieces before it leave the board with no destroyed results.
TEST_F(BigObject, AStackUnfoldsPieceByPieceInItsResultsOrder) {
    content_test::AssertCapture asserts;
    constexpr int kDepth = 300;
    owner = PlaceGroup(origin, {});
    owner->GroupSize = {2, 2};
    KoMoveResults* unrelated = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    root.Root->AddResultingAction(unrelated);
    std::vector<KoGemPiece*> stack;
    for (int i = 0; i < kDepth; ++i) {
        KoGemPiece* piece = Make(Prototype::Totem);
        piece->GroupSize = {2, 2};
        // Numbers the pieces: the first part of piece i carries i extra hits, which lets the loop
        // below tell whose result it reads.
        piece->ExtraHits = i;
        owner->AddPieceAt(piece, owner->GetPieceCount());
        root.Root->AddResultingAction(
            Created::GetFromPool(0.5f, Created::Reason::ApplyPattern, origin, piece, owner, i, nullptr));
        stack.push_back(piece);
    }
    // With a null piece, one call unfolds the whole stack. It goes through `owner` because the
    // board's group at the origin is replaced along the way.
    owner->OnSpawned(nullptr, board, origin, root.Root, random);

    EXPECT_TRUE(asserts.failures.empty());
    EXPECT_TRUE(DestroyedResults().empty());
    EXPECT_EQ(root.Child(0), unrelated);
    const std::vector<const Created*> created = CreatedResults();
    ASSERT_EQ(created.size(), 4u * kDepth);
    const VoPointInt3d squares[] = {{2, 3, 0}, {2, 4, 0}, {3, 3, 0}, {3, 4, 0}};
    for (int i = 0; i < kDepth; ++i) {
        for (int square = 0; square < 4; ++square) {
            // Four results per piece, in stack order: piece 2 on square 3 is at index 4 * 2 + 3 =
            // 11.
            const Created* result = created[static_cast<std::size_t>(4 * i + square)];
            ASSERT_EQ(result->InitialPosition, squares[square]) << i;
            ASSERT_EQ(result->OwnerGroup(), owner);
            ASSERT_EQ(result->DeltaTime, 0.5f);
            ASSERT_EQ(result->CreatedPiece()->ExtraHits, square == 0 ? i : 0) << i;
        }
    }
    // The last piece's parts stand on the board, each alone.
    for (int square = 0; square < 4; ++square) {
        ASSERT_EQ(board.GetGemAt(squares[square])->GetPieceCount(), 1);
        EXPECT_EQ(board.GetGemAt(squares[square])->GetTopmostPiece(),
                  created[4 * (kDepth - 1) + square]->CreatedPiece());
    }
    EXPECT_TRUE(root.Root->VerifyTree());
}

// The created result is found wherever it stands among the children: here
// before the one the last object took.
TEST_F(BigObject, ACreatedResultBeforeTheLastTakenIsFound) {
    content_test::AssertCapture asserts;
    PlaceTotem();
    KoGemPiece* first = totem;
    KoGemGroup* firstOwner = owner;
    board.RemoveGemAt(origin);
    board.InsertGemAt(firstOwner, {0, 0, 0});
    PlaceTotem();
    root.Root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::ApplyPattern, {0, 0, 0}, first, firstOwner, 0, nullptr));
    root.Root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::ApplyPattern, origin, totem, owner, 0, nullptr));
    // The second totem takes child 1 and its four results go to the end; the first one's result is
    // then at index 0, ahead of the place last used.
    Spawned(origin, totem);
    board.GetGemAt({0, 0, 0})->OnSpawned(first, board, {0, 0, 0}, root.Root, random);
    EXPECT_TRUE(asserts.failures.empty());
    const std::vector<const Created*> created = CreatedResults();
    ASSERT_EQ(created.size(), 8u);
    // The order follows the spawn calls, not the order in which the results were added: the first
    // four belong to the second totem.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(created[i]->OwnerGroup(), i < 4 ? owner : firstOwner) << i;
    EXPECT_EQ(board.GetGemAt(1, 1, 0)->GetTopmostPiece()->DebugIdentifier, "TotemRemainder");
}

}  // namespace
