// Pieces: the tag summaries AddTag and ClearTag keep, pieces made from
// content records, and lookahead copies through one shared map.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "tests/game_puzzle/KoGemCompareTestSupport.h"

namespace {

using Tag = KoGemPiece::Tag;
using TagSet = KoGemPiece::TagSet;
using rules_test::Piece;

struct TagCase {
    // Also becomes the last part of the test's name, so it has to be unique in the table and free
    // of spaces and punctuation, as GoogleTest requires.
    const char* Name;
    std::vector<Tag> Start;
    // Start and Added both go through AddTag, Start first, and Cleared goes through ClearTag last.
    // The split shows which step a case is about.
    std::vector<Tag> Added;
    std::vector<Tag> Cleared;
    TagSet Expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const TagCase& c, std::ostream* out) { *out << c.Name; }

class KoGemPieceTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(KoGemPieceTagTest, KeepsTheColourAndPowerupSummaries) {
    KoGemArena arena;
    KoGemPiece* piece = arena.NewPiece();
    for (Tag tag : GetParam().Start) piece->AddTag(tag);
    for (Tag tag : GetParam().Added) piece->AddTag(tag);
    for (Tag tag : GetParam().Cleared) piece->ClearTag(tag);
    // The whole sets are compared, so a leftover tag fails a case just as a missing one does.
    EXPECT_EQ(piece->GetAllTags().ToVector(), GetParam().Expected.ToVector());
}

// A colour replaces the colour before it and drops Colorless. A burst or superwild tag brings its
// own summary and Tappable, and clearing it takes them away. HBurst on Blue removes Blue and
// Colored but leaves Monocolored, which even survives clearing the burst. The order matters: Blue
// added after HBurst keeps both, while HBurst added after Blue does not. A piece left without any
// colour always holds Colorless, so clearing that tag has no lasting effect.
INSTANTIATE_TEST_SUITE_P(
    Tags, KoGemPieceTagTest,
    ::testing::Values(
        TagCase{"NewPiece", {}, {}, {}, {Tag::Colorless}},
        TagCase{"Blue", {}, {Tag::Blue}, {}, {Tag::Blue, Tag::Colored, Tag::Monocolored}},
        TagCase{"RedReplacesBlue", {Tag::Blue}, {Tag::Red}, {}, {Tag::Red, Tag::Colored, Tag::Monocolored}},
        TagCase{"WildIsNotMonocolored", {}, {Tag::Wild}, {}, {Tag::Wild, Tag::Colored}},
        TagCase{"ColorlessDropsTheSummary", {Tag::Blue}, {Tag::Colorless}, {}, {Tag::Colorless}},
        TagCase{"HBurstOnBlue",
                {Tag::Blue},
                {Tag::HBurst},
                {},
                {Tag::HBurst, Tag::Burst, Tag::Tappable, Tag::Colorless, Tag::Monocolored}},
        TagCase{"SuperwildOrange",
                {},
                {Tag::SuperwildOrange},
                {},
                {Tag::SuperwildOrange, Tag::Superwild, Tag::Tappable, Tag::Colorless}},
        TagCase{"SuperwildOrangeCleared", {}, {Tag::SuperwildOrange}, {Tag::SuperwildOrange}, {Tag::Colorless}},
        TagCase{
            "BurstClearedKeepsNoColour", {Tag::Red}, {Tag::VBurst}, {Tag::VBurst}, {Tag::Colorless, Tag::Monocolored}},
        TagCase{"LastColourCleared", {Tag::Blue}, {}, {Tag::Blue}, {Tag::Colorless}},
        TagCase{"ColorlessClearedComesBack", {}, {}, {Tag::Colorless}, {Tag::Colorless}},
        TagCase{"AddingAHeldTagChangesNothing",
                {Tag::HBurst, Tag::Blue},
                {Tag::Blue},
                {},
                {Tag::HBurst, Tag::Burst, Tag::Tappable, Tag::Blue, Tag::Colored, Tag::Monocolored}},
        TagCase{"ClearingAMissingTagChangesNothing",
                {Tag::Red},
                {},
                {Tag::Wild, Tag::HBurst},
                {Tag::Red, Tag::Colored, Tag::Monocolored}},
        TagCase{"PlainTagsHaveNoSideEffects",
                {Tag::Green},
                {Tag::Obstacle},
                {Tag::Obstacle},
                {Tag::Green, Tag::Colored, Tag::Monocolored}}),
    [](const auto& info) { return info.param.Name; });

TEST(KoGemPieceTest, TagSnapshotsAreCopies) {
    KoGemArena arena;
    KoGemPiece* piece = Piece(arena, {Tag::Blue});
    // Taken by value. Red then replaces Blue on the piece while the snapshot still has Blue, and
    // the Obstacle added to the snapshot does not reach the piece.
    TagSet before = piece->GetAllTags();
    piece->AddTag(Tag::Red);
    before.Add(Tag::Obstacle);
    EXPECT_TRUE(before.Has(Tag::Blue));
    EXPECT_FALSE(piece->HasTag(Tag::Obstacle));
    // A number from content that names no tag is never held.
    EXPECT_FALSE(before.Has(static_cast<Tag>(500)));
    // Numbers below the range are refused like those above it: Add answers false instead of
    // storing anything.
    EXPECT_FALSE(before.Add(static_cast<Tag>(-3)));
}

TEST(KoGemPieceTest, TemplateCopyOwnsItsListsAndSharesSlotsAndMixes) {
    KoGemArena arena;
    rules_test::CanShoot shoot(true);
    KoGemPiece* source = Piece(arena, {Tag::Red});
    // The piece keeps only the address of this local object, so copies point to the same behaviour
    // and none of them owns it.
    source->CanShootBehavior = &shoot;
    source->GemMixNames = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a"});
    source->ExtraHits = 2;
    source->ResidualSpread = 0.5f;
    source->PossibleColors = {Tag::Blue};
    source->DamageSources.Add(source);

    KoGemPiece* copy = arena.NewPiece(*source);
    EXPECT_EQ(copy->ExtraHits, 2);
    // Unlike ExtraHits, the residual spread is not taken over from the template: the source holds
    // 0.5 and the copy starts at 0.
    EXPECT_EQ(copy->ResidualSpread, 0.0f);
    EXPECT_EQ(copy->CanShootBehavior, &shoot);
    // Compares the shared pointers, not the names. Both pieces use one list, which is const and so
    // cannot change under either of them.
    EXPECT_EQ(copy->GemMixNames, source->GemMixNames);
    // The copy's tags and colours are its own: Blue replaces Red only there, and its colour list
    // grows to two while the source's stays at one.
    copy->AddTag(Tag::Blue);
    copy->PossibleColors.push_back(Tag::Red);
    EXPECT_TRUE(source->HasTag(Tag::Red));
    EXPECT_EQ(source->PossibleColors.size(), 1u);
    EXPECT_TRUE(copy->DamageSources.Has(source));
}

// Damage memory: past the values held in the piece it spills into a list;
// it answers membership the same either side, and two sets are equal by
// their values, not the order they came in.
TEST(KoGemPieceTest, DamageMemoryIsASetAcrossItsSpill) {
    KoGemPiece::SmallSet<int> a;
    KoGemPiece::SmallSet<int> b;
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(a.Add(i));
    for (int i = 6; i >= 0; --i) EXPECT_TRUE(b.Add(i));
    // Adding a held value again answers false for the early values as well as for the spilled
    // ones, and the size stays at 7.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(a.Add(i)) << i;
    EXPECT_EQ(a.Size(), 7u);
    EXPECT_TRUE(a.Has(0) && a.Has(6) && !a.Has(7));
    EXPECT_EQ(a, b);
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_FALSE(b.Has(5)) << "a cleared spill forgets its values";
    EXPECT_NE(a, b);
    // Assigning to a cleared set must bring back all seven values, those past the in-piece room
    // included.
    b.Assign(a);
    EXPECT_EQ(a, b);
    b.Clear();
    b.Add(9);
    EXPECT_NE(a, b);
}

// The link is compared by address: two pieces made from one template have to point at the very
// same linked piece.
void ExpectSamePiece(const KoGemPiece& a, const KoGemPiece& b) {
    KoExpectSamePieceFields(a, b);
    EXPECT_EQ(a.LinkedPiece, b.LinkedPiece);
}

// A slot of an arena given back and taken again is rebuilt as a new
// arena's would be, whatever the piece that held it last was.
TEST(KoGemPieceTest, TemplateCopyInARecycledSlotEqualsANewOne) {
    // The templates live in an arena of their own, so they stay valid while the other arena is
    // given back and taken again.
    KoGemArena live;
    rules_test::CanShoot shoot(true);
    KoGemPiece* plain = Piece(live, {Tag::Blue});
    // This piece has its lists, counters and links set away from a new piece's values, so a field
    // the rebuild forgets shows up as a difference. The long name and the 40 projectiles also make
    // it hold storage outside the piece.
    KoGemPiece* busy = Piece(live, {Tag::Red, Tag::HBurst});
    busy->CanShootBehavior = &shoot;
    busy->DebugIdentifier = "a name longer than the short string buffer";
    busy->GemMixNames = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a"});
    busy->GemMixDelays = std::make_shared<const std::vector<int>>(std::vector<int>{3});
    busy->GemMixIndex = 1;
    busy->ExtraHits = 2;
    busy->MaxExtraHits = 3;
    busy->Paused = true;
    busy->SpreadSpeed = 2.0f;
    busy->ResidualSpread = 0.5f;
    busy->ResidualIntensification = 0.25f;
    busy->TimeUntilAction = 4;
    busy->ResetTime = 5;
    busy->LinkedPiece = plain;
    busy->PossibleColors = {Tag::Blue, Tag::Green};
    for (int i = 0; i < 40; ++i) busy->DamageSourceProjectiles.Add(i);
    busy->DamageSources.Add(plain);
    busy->GroupSize = {2, 1};

    // Busy then plain shows values left behind, plain then busy shows values not filled in, and
    // busy twice shows lists that grow instead of being replaced.
    for (const auto& [last, next] : {std::pair{busy, plain}, std::pair{plain, busy}, std::pair{busy, busy}}) {
        std::unique_ptr<KoGemArena> arena = KoGemArena::Take();
        KoGemPiece* slot = arena->NewPiece(*last);
        // A template copy starts with a residual spread of 0, so the slot is marked by hand to
        // leave something for the next use to clear.
        slot->ResidualSpread = 1.0f;
        slot->DamageSources.Add(last);
        // From here on the old slot pointer serves only as an address to compare with. The arena
        // has been handed over and the piece may no longer be read through it.
        KoGemArena::GiveBack(std::move(arena));

        arena = KoGemArena::Take();
        EXPECT_EQ(arena->PieceCount(), 0);
        KoGemPiece* reused = arena->NewPiece(*next);
        EXPECT_EQ(reused, slot) << "the slot is taken again";
        KoGemArena fresh;
        // The yardstick is a copy of the same template in an arena that has never held a piece.
        ExpectSamePiece(*reused, *fresh.NewPiece(*next));
        EXPECT_EQ(arena->PieceCount(), 1);
        KoGemArena::GiveBack(std::move(arena));
    }
}

TEST(KoGemPieceTest, LookaheadCopiesFollowLinksThroughOneMap) {
    KoGemArena live;
    KoGemPiece* spawner = Piece(live, {Tag::FrogMaker});
    KoGemPiece* frog = Piece(live, {Tag::GoldenFrog});
    frog->LinkedPiece = spawner;
    frog->DamageSources.Add(spawner);

    KoGemArena lookahead;
    KoCopyContext copies(lookahead);
    // The frog is copied before the piece it links to. Whichever call reaches the spawner first,
    // the map has to lead both to one copy, so the lookahead arena ends up with two pieces and not
    // three.
    KoGemPiece* frogCopy = frog->MakeCopyForAI(copies);
    KoGemPiece* spawnerCopy = spawner->MakeCopyForAI(copies);
    EXPECT_NE(frogCopy, frog);
    EXPECT_EQ(frogCopy->LinkedPiece, spawnerCopy);
    EXPECT_EQ(spawner->MakeCopyForAI(copies), spawnerCopy);
    // Damage memory names the live pieces: it is only compared.
    EXPECT_TRUE(frogCopy->DamageSources.Has(spawner));
    EXPECT_EQ(lookahead.PieceCount(), 2);
    EXPECT_EQ(live.PieceCount(), 2);
}

struct ConfigCase {
    const char* Name;
    const char* Json;
    // The timer expected on the finished piece, not the one in the JSON.
    int TimeUntilAction;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.Name; }

class KoGemPieceConfigTest : public ::testing::TestWithParam<ConfigCase> {
protected:
    // Runs once for the suite, before its records are decoded.
    static void SetUpTestSuite() { KoRegisterGameTypes(); }
};

// A positive timer in the record wins, so 2 stays 2 beside the delays 3 and 5. With a timer of 0
// the first delay steps in if it is positive, which gives 3. A first delay of -1 or a missing list
// leaves the timer at 0.
TEST_P(KoGemPieceConfigTest, TakesTheFirstPositiveDelayAsTimer) {
    KoConfigGemPiece record(VoValidityChecks::Default);
    record.Decode(*VoJson::Parse(GetParam().Json).Value, VoValueSource::Downloaded);
    KoGemArena arena;
    KoGemPiece* piece = KoGemPiece::MakeFromConfig(record, rules_test::ColourGems(), arena);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->TimeUntilAction, GetParam().TimeUntilAction);
}

INSTANTIATE_TEST_SUITE_P(
    Config, KoGemPieceConfigTest,
    ::testing::Values(ConfigCase{"ZeroTakesFirstDelay", R"({"TimeUntilAction": 0, "GemMixDelays": [3, 5]})", 3},
                      ConfigCase{"PositiveTimerKept", R"({"TimeUntilAction": 2, "GemMixDelays": [3, 5]})", 2},
                      ConfigCase{"NegativeDelayIgnored", R"({"TimeUntilAction": 0, "GemMixDelays": [-1]})", 0},
                      ConfigCase{"NoDelays", R"({"TimeUntilAction": 0})", 0}),
    [](const auto& info) { return info.param.Name; });

TEST_F(KoGemPieceConfigTest, CopiesCountersMixesAndColoursFromTheRecord) {
    KoConfigGemPiece record(VoValidityChecks::Default);
    record.Decode(*VoJson::Parse(R"({"Prototype": "RedNormal", "ExtraHits": 2, "SpreadSpeed": 0.5,
        "ResetTime": 4, "MixNames": ["Reds", "Blues"], "PossibleColors": ["Blue", "Green"]})")
                       .Value,
                  VoValueSource::Downloaded);
    KoGemArena arena;
    KoGemPiece* piece = KoGemPiece::MakeFromConfig(record, rules_test::ColourGems(), arena);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->DebugIdentifier, "RedNormal");
    EXPECT_TRUE(piece->HasTag(Tag::Red));
    EXPECT_EQ(piece->ExtraHits, 2);
    // The record names only ExtraHits. The piece starts with its maximum at the same count, 2.
    EXPECT_EQ(piece->MaxExtraHits, 2);
    EXPECT_EQ(piece->SpreadSpeed, 0.5f);
    EXPECT_EQ(piece->ResetTime, 4);
    EXPECT_EQ(*piece->GemMixNames, (std::vector<std::string>{"Reds", "Blues"}));
    // The record gives no delays, yet the piece holds an empty list and not a null pointer, so the
    // list can be read without a check.
    EXPECT_TRUE(piece->GemMixDelays->empty());
    EXPECT_EQ(piece->PossibleColors, (std::vector<Tag>{Tag::Blue, Tag::Green}));
}

}  // namespace
