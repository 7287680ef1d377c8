// Gem mixes, gem order forms and the gem generator: draws by weight and wild
// bias, the exact number of random draws, inactive and missing mixes, the
// shuffle, and mixes built from content.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoRulesTestSupport.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoGemGenerator.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

namespace {

using Tag = KoGemPiece::Tag;
using content_test::DrawsBetween;

// Templates named by their one piece, kept alive by one shared arena.
class Templates {
public:
    // The piece and its group both live in the shared arena, and the template takes the pointer to
    // that arena with it. The name is stored as the piece's DebugIdentifier, the handle NameOf
    // later reads to tell which element a draw returned.
    KoGemMix::Template Make(const std::string& name, std::initializer_list<Tag> tags) {
        KoGemPiece* piece = rules_test::Piece(*_arena, tags);
        piece->DebugIdentifier = name;
        return KoGemMix::Template(_arena, rules_test::Group(*_arena, {piece}));
    }

private:
    std::shared_ptr<KoGemArena> _arena = std::make_shared<KoGemArena>();
};

// A null group gives the text "null", so a draw that yields nothing can be compared and printed
// like any other without being dereferenced.
std::string NameOf(const KoGemGroup* group) {
    return group == nullptr ? "null" : group->GetTopmostPiece()->DebugIdentifier;
}

class KoGemMixTest : public ::testing::Test {
protected:
    // Elements named A, B, C... with these weights; those listed in wild are wild.
    KoGemMix& Mix(const std::string& name, std::vector<float> weights, std::vector<int> wild = {}) {
        // The fixture's list owns the mix and the caller gets a reference to it. The reference
        // stays good when later calls grow the list, because only the shared pointers move, not
        // the mixes. Tests rely on this when they hold one mix while making the next.
        auto mix = std::make_shared<KoGemMix>();
        mix->Name = name;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const bool isWild = std::find(wild.begin(), wild.end(), static_cast<int>(i)) != wild.end();
            // The letter follows the element's index, so Mix("M", {1, 1, 2}) holds MA, MB and MC.
            // Elements outside the wild list get a blue piece, which the wild bias leaves alone.
            mix->AddMixElement(
                templates.Make(name + static_cast<char>('A' + i),
                               isWild ? std::initializer_list<Tag>{Tag::Wild} : std::initializer_list<Tag>{Tag::Blue}),
                weights[i]);
        }
        mixes.push_back(mix);
        return *mix;
    }

    Templates templates;
    // Kept in order of creation: tests reach their mixes as mixes[0], mixes[1] or mixes.back(), so
    // the order of the Mix calls matters.
    std::vector<std::shared_ptr<KoGemMix>> mixes;
};

// Weights 1, 1 and 2 give the running bounds 1, 2 and 4. A draw belongs to the first element whose
// bound it does not exceed, so 1.0 is still MA, 1.5 and 2.0 are MB, and 2.01 is the first listed
// draw to reach MC.
TEST_F(KoGemMixTest, TheWalkByDrawAndWeight) {
    const KoGemMix& mix = Mix("M", {1, 1, 2});
    const std::vector<std::pair<float, std::string>> draws = {{0.0f, "MA"},
                                                              {0.5f, "MA"},
                                                              {1.0f, "MA"},
                                                              {1.5f, "MB"},
                                                              {2.0f, "MB"},
                                                              {2.01f, "MC"},
                                                              {3.99f, "MC"},
                                                              // Rounding past the last bound stays on the last element.
                                                              {4.0001f, "MC"}};
    for (const auto& [r, expected] : draws) EXPECT_EQ(NameOf(mix.GetGemForDraw(r, 1.0f)), expected) << r;
    // The fraction is the element's weight over the sum of the weights: 1/4 for MA and 2/4 for MC.
    EXPECT_FLOAT_EQ(mix.GetFractionalWeight(0), 0.25f);
    EXPECT_FLOAT_EQ(mix.GetFractionalWeight(2), 0.5f);
    EXPECT_EQ(mix.GetElementCount(), 3);
    EXPECT_EQ(NameOf(mix.GetGemForElement(1)), "MB");

    // An index past the end and one below zero are each reported by one assert and answered with a
    // neutral value, null for the gem and 0 for the fraction.
    content_test::AssertCapture asserts;
    EXPECT_EQ(mix.GetGemForElement(3), nullptr);
    EXPECT_EQ(mix.GetFractionalWeight(-1), 0.0f);
    EXPECT_EQ(asserts.failures.size(), 2u);
}

TEST_F(KoGemMixTest, SampleMixDrawsOnceByTheEffectiveWeights) {
    const KoGemMix& mix = Mix("M", {1, 1, 2});
    for (int seed = 1; seed <= 40; ++seed) {
        VoRandomGenerator random(seed);
        // Copying a generator copies its state. This copy marks where the source stood before the
        // sample, and the temporary copy on the next line foretells the value without advancing
        // the source under test.
        VoRandomGenerator reference(random);
        const float r = VoRandomGenerator(random).Range(0.0f, 4.0f);
        // The bounds are inclusive here as in the walk of GetGemForDraw: up to 1 is MA, up to 2 is
        // MB, and the rest of the range to 4 is MC.
        const std::string expected = r <= 1.0f ? "MA" : r <= 2.0f ? "MB" : "MC";
        EXPECT_EQ(NameOf(mix.SampleMix(random, 1.0f)), expected) << seed;
        EXPECT_EQ(DrawsBetween(reference, random), 1);
    }
}

// WA is wild and WB is not, both with weight 1. Bias 2 gives effective weights 2 and 1, so the sum
// is 3 and the bound between them moves from 1 to 2: a draw of 1.9 is WA and one of 2.1 is WB.
TEST_F(KoGemMixTest, WildBiasScalesWildTemplatesOnly) {
    const KoGemMix& mix = Mix("W", {1, 1}, {0});
    EXPECT_FLOAT_EQ(mix.GetEffectiveWeightSum(2.0f), 3.0f);
    EXPECT_EQ(NameOf(mix.GetGemForDraw(1.9f, 2.0f)), "WA");
    EXPECT_EQ(NameOf(mix.GetGemForDraw(2.1f, 2.0f)), "WB");
    // Bias 0 removes wild templates, even for a draw of exactly 0.
    EXPECT_FLOAT_EQ(mix.GetEffectiveWeightSum(0.0f), 1.0f);
    // With bias 0 the bound of WA is 0, and a draw of 0 does not exceed it. The walk therefore has
    // to pass over elements without weight instead of relying on the comparison alone.
    EXPECT_EQ(NameOf(mix.GetGemForDraw(0.0f, 0.0f)), "WB");
    // The fractional weight is the raw one.
    EXPECT_FLOAT_EQ(mix.GetFractionalWeight(0), 0.5f);
}

// Each case reaches a sum that is not positive by another route: (1 + 2) * 0 is 0, 0 + 0 is 0, an
// empty list adds up to 0, and 1 * -1 is -1. SampleMix must answer null and leave the source where
// it was, or every later draw of the game would shift.
TEST_F(KoGemMixTest, NothingToDrawMakesNoDraw) {
    struct Case {
        const char* Name;
        std::vector<float> Weights;
        std::vector<int> Wild;
        float Bias;
    };
    const std::vector<Case> cases = {
        {"only wild templates, bias 0", {1, 2}, {0, 1}, 0.0f},
        {"all weights 0", {0, 0}, {}, 1.0f},
        {"no elements", {}, {}, 1.0f},
        {"negative bias", {1}, {0}, -1.0f},
    };
    for (const Case& c : cases) {
        const KoGemMix& mix = Mix("Z", c.Weights, c.Wild);
        VoRandomGenerator random(3);
        const VoRandomGenerator before(random);
        EXPECT_EQ(mix.SampleMix(random, c.Bias), nullptr) << c.Name;
        EXPECT_EQ(DrawsBetween(before, random), 0) << c.Name;
    }
    // A zero weight is never drawn, not even by a draw of exactly 0.
    EXPECT_EQ(NameOf(Mix("Y", {0, 1}).GetGemForDraw(0.0f, 1.0f)), "YB");
}

TEST_F(KoGemMixTest, ElementsRefusedAndCopiesShareTemplates) {
    KoGemMix& mix = Mix("M", {1, 3});
    {
        content_test::AssertCapture asserts;
        // A null template, a negative weight and a weight that is not a number are each turned
        // away with one assert. The list stays at its two elements, so the sum of the weights
        // stays usable.
        mix.AddMixElement(nullptr, 1.0f);
        mix.AddMixElement(templates.Make("neg", {}), -1.0f);
        mix.AddMixElement(templates.Make("nan", {}), std::nanf(""));
        EXPECT_EQ(asserts.failures.size(), 3u);
        EXPECT_EQ(mix.GetElementCount(), 2);
    }
    mix.Active = false;
    mix.CanShuffle = false;
    KoGemArena arena;
    KoCopyContext copies(arena);
    // The context remembers what it has copied, so asking again with the same context returns the
    // same copy instead of a second one. The flags are the copy's own, while the gem groups are
    // shared: both mixes return the same pointer for element 1.
    std::shared_ptr<KoGemMix> copy = mix.MakeCopyForAI(copies);
    EXPECT_EQ(mix.MakeCopyForAI(copies), copy);
    EXPECT_EQ(copy->Name, "M");
    EXPECT_FALSE(copy->Active);
    EXPECT_FALSE(copy->CanShuffle);
    EXPECT_EQ(copy->GetGemForElement(1), mix.GetGemForElement(1));
    copy->Active = true;
    EXPECT_FALSE(mix.Active);
    // Growing the original leaves the copy's list as it was.
    mix.AddMixElement(templates.Make("late", {}), 1.0f);
    EXPECT_EQ(copy->GetElementCount(), 2);
    EXPECT_EQ(mix.GetElementCount(), 3);
    // Refused elements add no weight; each keeps the fractions of its own list.
    EXPECT_FLOAT_EQ(copy->GetFractionalWeight(1), 0.75f);
    // The original now holds weights 1, 3 and 1, so the fractions are 3/5 and 1/5. The copy still
    // holds 1 and 3, which makes its second fraction 3/4.
    EXPECT_FLOAT_EQ(mix.GetFractionalWeight(1), 0.6f);
    EXPECT_FLOAT_EQ(mix.GetFractionalWeight(2), 0.2f);
}

TEST_F(KoGemMixTest, DrawsWithABiasOfOneAsTheWeighedWalk) {
    // Sums that rounding makes depend on the order, zero and tiny weights, a wild element.
    Mix("Round", {0.1f, 0.0f, 0.2f, 1e-9f, 3.0f, 0.7f, -0.0f, 1e7f, 0.3f}, {5});
    Mix("Zeros", {0.0f, -0.0f});
    // The true sum of these weights is past the largest float, about 3.4e38. The sample must still
    // pick what the walk picks and use up the same draws.
    Mix("Huge", {3e38f, 3e38f, 1.0f});
    // In float arithmetic the order of adding shows in "Round": near 1e7 neighbouring floats are 1
    // apart, so adding the final 0.3 leaves the running sum unchanged. A sample that added the
    // weights in another order could land on another element than the walk.
    for (const auto& mix : mixes) {
        for (int seed = 0; seed < 200; ++seed) {
            VoRandomGenerator random(seed), walk(seed);
            const float sum = mix->GetEffectiveWeightSum(1.0f);
            // The walk asks for a random value only when there is weight to draw from. For "Zeros"
            // the sum is 0, so the expected gem is null and the walk's source stays untouched.
            const KoGemGroup* expected = sum > 0.0f ? mix->GetGemForDraw(walk.Range(0.0f, sum), 1.0f) : nullptr;
            EXPECT_EQ(mix->SampleMix(random, 1.0f), expected) << mix->Name << " seed " << seed;
            // Both sources began with the same seed, so no draws between them means that the
            // sample used exactly as many as the walk did.
            EXPECT_EQ(DrawsBetween(walk, random), 0) << mix->Name << " seed " << seed;
        }
    }
}

TEST(KoGemMixConfigTest, BuiltFromContent) {
    const auto record = content_test::Decoded<KoConfigGemMix>(R"({"Active": false, "CanShuffle": false,
        "MixElements": [{"Weight": 3, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}},
                        {"Weight": 1, "GemGroup": {"Pieces": [{"Prototype": "Ice"}, {"Prototype": "RedNormal"}]}}]})");
    std::shared_ptr<KoGemMix> mix = KoGemMix::MakeFromConfig("Reel", *record, KoDefinitionTableGems::Factory(true));
    EXPECT_EQ(mix->Name, "Reel");
    EXPECT_FALSE(mix->Active);
    EXPECT_FALSE(mix->CanShuffle);
    ASSERT_EQ(mix->GetElementCount(), 2);
    EXPECT_TRUE(mix->GetGemForElement(0)->GetTopmostPiece()->HasTag(Tag::Wild));
    // Pieces are listed top first in content: Ice, the first entry, is the topmost piece, and the
    // red gem lies under it at index 1.
    ASSERT_EQ(mix->GetGemForElement(1)->GetPieceCount(), 2);
    EXPECT_TRUE(mix->GetGemForElement(1)->GetTopmostPiece()->HasTag(Tag::Ice));
    EXPECT_TRUE(mix->GetGemForElement(1)->GetPieceAt(1)->HasTag(Tag::Red));
    // The second element has weight 1 of 3 + 1, a quarter. With bias 2 the wild first element
    // counts 3 * 2, and 6 + 1 gives the 7 expected below.
    EXPECT_FLOAT_EQ(mix->GetFractionalWeight(1), 0.25f);
    // The wild template is recognised: bias 2 doubles its weight.
    EXPECT_FLOAT_EQ(mix->GetEffectiveWeightSum(2.0f), 7.0f);

    // An empty JSON object leaves the record's defaults in place: the mix is active, may shuffle
    // and holds one element.
    const auto defaults = KoGemMix::MakeFromConfig("Board", *content_test::Decoded<KoConfigGemMix>("{}"),
                                                   KoDefinitionTableGems::Factory(true));
    EXPECT_TRUE(defaults->Active);
    EXPECT_TRUE(defaults->CanShuffle);
    EXPECT_EQ(defaults->GetElementCount(), 1);
}

TEST(KoGemMixConfigTest, AnElementWhoseGroupIsNullYieldsNoGem) {
    // A JSON null group is no group: it must not draw the record's default Wild.
    const auto record = content_test::Decoded<KoConfigGemMix>(R"({"MixElements": [
        {"Weight": 1, "GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
        {"Weight": 100, "GemGroup": null}]})");
    std::shared_ptr<KoGemMix> mix = KoGemMix::MakeFromConfig("Board", *record, KoDefinitionTableGems::Factory(true));
    // The element is left out whole, its weight included. Had its weight of 100 stayed, about 100
    // of 101 draws would land on it, so the twenty draws below would hardly miss it.
    ASSERT_EQ(mix->GetElementCount(), 1);
    EXPECT_TRUE(mix->GetGemForElement(0)->GetTopmostPiece()->HasTag(Tag::Red));
    VoRandomGenerator random(3);
    for (int draw = 0; draw < 20; ++draw) {
        const KoGemGroup* drawn = mix->SampleMix(random, 1.0f);
        ASSERT_NE(drawn, nullptr);
        EXPECT_FALSE(drawn->GetTopmostPiece()->HasTag(Tag::Wild)) << "draw " << draw;
    }

    KoGemArena arena;
    // The same rule holds one level down: making a group from a decoded JSON null gives no group
    // at all.
    const auto nullGroup = content_test::Decoded<KoConfigGemGroup>("null");
    EXPECT_EQ(KoGemGroup::MakeFromConfig(nullGroup.get(), KoDefinitionTableGems::Factory(true), arena), nullptr);
}

// The generator's view of a game: named mixes, a random source, an arena
// and the emission results the level's events were shown.
class Game : public KoGemGenerator::Host {
public:
    // An unknown name gives null, which the generator takes as a missing mix: it logs the name and
    // goes on to the next. The map is keyed by std::string and has no lookup by view, so a string
    // is built for the search.
    KoGemMix* GetNamedMix(std::string_view name) override {
        auto found = mixes.find(std::string(name));
        return found == mixes.end() ? nullptr : found->second;
    }
    VoRandomGenerator& Random() override { return random; }
    KoGemArena& Arena() override { return arena; }
    // The results are only noted here, not owned. The fixture disposes of them through the order
    // form.
    void ProcessMoveResults(KoMoveResults* results) override { processed.push_back(results); }
    // The generator puts this name into its message about a missing mix, and a test below looks
    // for it in the log.
    std::string LevelName() const override { return "Level7"; }

    std::map<std::string, KoGemMix*> mixes;
    VoRandomGenerator random{17};
    KoGemArena arena;
    std::vector<KoMoveResults*> processed;
};

class KoGemGeneratorTest : public KoGemMixTest {
protected:
    // The debug checks are switched by a static call and would outlast the test, so TearDown turns
    // them off again.
    void SetUp() override { KoMoveResults::SetDebugChecks(true); }
    void TearDown() override {
        // Disposal comes before the checks are switched off, so it still runs under them. A square
        // that drew no gem has a null entry, which is skipped.
        for (KoMoveResults* result : form.EmissionResults()) {
            if (result != nullptr) result->Dispose();
        }
        KoMoveResults::SetDebugChecks(false);
    }

    // Gives the form its squares, in a row along x, each with its own origin entry. Their number
    // decides how many gems a fill produces.
    void Order(int count) {
        std::vector<VoPointInt3d> positions, origins;
        for (int i = 0; i < count; ++i) {
            positions.emplace_back(i, 0, 0);
            origins.emplace_back(-1, -1, -1);
        }
        form.SetPositions(std::move(positions), std::move(origins));
    }
    // Index i of the emission results belongs to the gem at index i. A null entry means that no
    // mix yielded for that square.
    std::string EmittedBy(int index) const {
        const KoMoveResults* result = form.EmissionResults()[static_cast<std::size_t>(index)];
        return result == nullptr ? "null" : result->As<KoMoveResultsGemGroupEmitted>()->MixName();
    }

    // The generator is built from this game, so the game has to be declared before it; members are
    // constructed in order of declaration and destroyed in reverse.
    Game game;
    KoGemGenerator generator{game};
    KoGemOrderForm form;
};

TEST_F(KoGemGeneratorTest, InactiveMixesAreSkippedWithoutDrawing) {
    KoGemMix& a = Mix("A", {1});
    a.Active = false;
    Mix("B", {1, 1});
    game.mixes = {{"A", &a}, {"B", mixes.back().get()}};
    Order(3);
    const VoRandomGenerator before(game.random);
    // A is named first but is inactive, so each square passes it by at no cost. Three squares make
    // three draws from B, and shuffling three gems takes one draw fewer than there are gems.
    generator.FillGemOrder(form, {"A", "B"}, 1.0f);
    // One draw per square from B, then two for the shuffle.
    EXPECT_EQ(DrawsBetween(before, game.random), 5);
    ASSERT_EQ(form.Gems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const KoGemGroup* gem = form.Gems()[static_cast<std::size_t>(i)];
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(NameOf(gem).substr(0, 1), "B");
        // A copy of the template, never the template itself.
        EXPECT_NE(gem, mixes.back()->GetGemForElement(0));
        EXPECT_NE(gem, mixes.back()->GetGemForElement(1));
        EXPECT_EQ(EmittedBy(i), "B");
        // Checked after the shuffle, this shows that a gem and its emission result are moved
        // together. Swapping only the gems would leave results naming gems on other squares.
        EXPECT_EQ(form.EmissionResults()[static_cast<std::size_t>(i)]->As<KoMoveResultsGemGroupEmitted>()->EmittedGem(),
                  gem);
    }
    EXPECT_EQ(game.processed.size(), 3u);
}

TEST_F(KoGemGeneratorTest, EveryDrawIsCountedAcrossMixesAndTheShuffle) {
    // Z is active but has nothing to draw; Y yields.
    Mix("Z", {0});
    Mix("Y", {1, 2, 3});
    game.mixes = {{"Z", mixes[0].get()}, {"Y", mixes[1].get()}};
    Order(4);
    const VoRandomGenerator before(game.random);
    // For each square the walk meets Z first, finds no weight and moves on to Y without drawing.
    // That makes four draws for the gems and three for the shuffle.
    generator.FillGemOrder(form, {"Z", "Y"}, 1.0f);
    EXPECT_EQ(DrawsBetween(before, game.random), 4 + 3);

    // The same draws, replayed: the gems are a reordering of the drawn ones.
    VoRandomGenerator replay(before);
    // The shuffle changes the places but not the gems, so the two sides are compared as multisets,
    // which also count repeats. The replay covers only the first four draws, over Y's sum of 1 + 2
    // + 3 = 6, and so relies on all squares being drawn before the shuffle starts.
    std::multiset<std::string> drawn, placed;
    for (int i = 0; i < 4; ++i) drawn.insert(NameOf(mixes[1]->GetGemForDraw(replay.Range(0.0f, 6.0f), 1.0f)));
    for (const KoGemGroup* gem : form.Gems()) placed.insert(NameOf(gem));
    EXPECT_EQ(placed, drawn);
}

TEST_F(KoGemGeneratorTest, AMixThatMayNotShuffleKeepsTheOrder) {
    Mix("S", {1, 1, 1, 1});
    // One flag on the mix suppresses the shuffle and its draws. Five squares then cost five draws,
    // and the gem at index i is the one the i-th draw picked.
    mixes[0]->CanShuffle = false;
    game.mixes = {{"S", mixes[0].get()}};
    Order(5);
    const VoRandomGenerator before(game.random);
    generator.FillGemOrder(form, {"S"}, 1.0f);
    EXPECT_EQ(DrawsBetween(before, game.random), 5);
    VoRandomGenerator replay(before);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(NameOf(form.Gems()[static_cast<std::size_t>(i)]),
                  NameOf(mixes[0]->GetGemForDraw(replay.Range(0.0f, 4.0f), 1.0f)));
}

TEST_F(KoGemGeneratorTest, NoMixYieldsOrNamesNoMix) {
    Mix("Off", {1});
    mixes[0]->Active = false;
    game.mixes = {{"Off", mixes[0].get()}};
    Order(2);
    content_test::LogCapture log;
    const VoRandomGenerator before(game.random);
    generator.FillGemOrder(form, {"Missing", "Off"}, 1.0f);
    // A square without a gem still takes its place in the list as null, so gems, emission results
    // and squares keep the same indices.
    EXPECT_EQ(form.Gems(), (std::vector<KoGemGroup*>{nullptr, nullptr}));
    EXPECT_EQ(EmittedBy(0), "null");
    EXPECT_EQ(EmittedBy(1), "null");
    EXPECT_TRUE(game.processed.empty());
    EXPECT_TRUE(log.Mentions("Missing"));
    EXPECT_TRUE(log.Mentions("Level7"));
    // Only the shuffle of the two (null) gems draws.
    EXPECT_EQ(DrawsBetween(before, game.random), 1);

    // A missing name is skipped; the next one yields.
    Mix("On", {1});
    game.mixes["On"] = mixes.back().get();
    // GenerateOneGem takes this flag and the emission by reference. The flag goes in true and
    // stays true because On may be shuffled.
    bool canShuffle = true;
    KoMoveResults* emission = nullptr;
    KoGemGroup* gem = generator.GenerateOneGem({0, 0, 0}, {"Missing", "On"}, canShuffle, emission, 1.0f);
    EXPECT_EQ(NameOf(gem), "OnA");
    ASSERT_NE(emission, nullptr);
    EXPECT_EQ(emission->As<KoMoveResultsGemGroupEmitted>()->MixName(), "On");
    EXPECT_TRUE(canShuffle);
    // This result was handed straight to the test and never entered the form, so TearDown will not
    // find it and it has to be disposed of here.
    emission->Dispose();
}

TEST_F(KoGemGeneratorTest, FormRefusesGemsPastItsSquaresAndASecondFill) {
    Mix("M", {1});
    game.mixes = {{"M", mixes[0].get()}};
    Order(1);
    generator.FillGemOrder(form, {"M"}, 1.0f);
    content_test::AssertCapture asserts;
    // The form has one square and already one gem. The extra gem and the second fill each raise
    // one assert, and the list stays at one gem.
    form.AddGem(nullptr, nullptr);
    generator.FillGemOrder(form, {"M"}, 1.0f);
    EXPECT_EQ(asserts.failures.size(), 2u);
    EXPECT_EQ(form.Gems().size(), 1u);

    // Shuffling 0 or 1 gems makes no draw.
    const VoRandomGenerator before(game.random);
    form.Shuffle(game.random);
    KoGemOrderForm().Shuffle(game.random);
    EXPECT_EQ(DrawsBetween(before, game.random), 0);
}

// Every mix list of the shipped levels, filled by the generator and by the
// plain walk it stands for: per square each name looked up, the first active
// mix with weight drawn from, then the shuffle.
class KoGemGeneratorShippedTest : public KoGemContentTest {
protected:
    void SetUp() override {
        // This override hides the base fixture's SetUp, so the base version has to be called by
        // name for its preparations to happen.
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // The level's mixes as the game has them.
    class LevelHost : public KoGemGenerator::Host {
    public:
        // In the initialiser the outer name is the member and the inner one the parameter. The
        // level is held by reference and has to outlive the host. LevelName is not overridden, so
        // the host keeps the base's answer.
        LevelHost(KoLevelDefinition& level, int seed) : level(level), random(seed) {}
        KoGemMix* GetNamedMix(std::string_view name) override { return level.GetNamedMix(std::string(name)); }
        VoRandomGenerator& Random() override { return random; }
        KoGemArena& Arena() override { return arena; }
        void ProcessMoveResults(KoMoveResults* results) override { processed.push_back(results); }

        KoLevelDefinition& level;
        VoRandomGenerator random;
        KoGemArena arena;
        std::vector<KoMoveResults*> processed;
    };

    // Template points at the mix's own template, not at a copy, and stays null when no mix yields.
    // Gem and mix name sit in one struct so that the shuffle swaps them as a pair.
    struct Drawn {
        const KoGemGroup* Template = nullptr;
        std::string Mix;
    };

    // missing: how many times a walk reached a name the level lacks.
    static std::vector<Drawn> PlainFill(KoLevelDefinition& level, const std::vector<std::string>& names, int squares,
                                        float wildBias, VoRandomGenerator& random, int& missing) {
        std::vector<Drawn> drawn;
        bool canShuffle = true;
        missing = 0;
        for (int square = 0; square < squares; ++square) {
            Drawn gem;
            // The walk starts again from the first name for every square, so a missing name at the
            // front counts once per square. For a missing name, a mix and another missing name on
            // 4 squares, the count is 4 when the mix yields and 8 when it does not.
            for (const std::string& name : names) {
                const KoGemMix* mix = level.GetNamedMix(name);
                missing += mix == nullptr ? 1 : 0;
                if (mix == nullptr || !mix->Active) continue;
                const float sum = mix->GetEffectiveWeightSum(wildBias);
                // Written as a negation so that a sum that is not a number is skipped too.
                // Skipping costs no draw.
                if (!(sum > 0.0f)) continue;
                gem = {mix->GetGemForDraw(random.Range(0.0f, sum), wildBias), mix->Name};
                // A single gem from a mix that may not shuffle fixes the order of the whole list.
                // The flag is never set back, whatever later squares draw from.
                if (!mix->CanShuffle) canShuffle = false;
                break;
            }
            drawn.push_back(gem);
        }
        // Place i is swapped with one from i up to but not including the end, and the last place
        // has nothing left to swap with. Four squares therefore draw from the ranges 0 to 4, 1 to
        // 4 and 2 to 4, and zero or one square draws nothing.
        for (int i = 0; canShuffle && i + 1 < squares; ++i)
            std::swap(drawn[static_cast<std::size_t>(i)], drawn[static_cast<std::size_t>(random.Range(i, squares))]);
        return drawn;
    }

    // A copy holds the template's pieces' tags, top first.
    static bool SameGem(const KoGemGroup* gem, const KoGemGroup* model) {
        if (gem == nullptr || model == nullptr) return gem == model;
        // The same pointer counts as a failure: the generator has to hand out copies, since a gem
        // changed on the board would otherwise change the template for later draws.
        if (gem == model || gem->GetPieceCount() != model->GetPieceCount()) return false;
        for (int i = 0; i < gem->GetPieceCount(); ++i) {
            if (gem->GetPieceAt(i)->GetAllTags() != model->GetPieceAt(i)->GetAllTags()) return false;
        }
        return true;
    }
};

TEST_F(KoGemGeneratorShippedTest, OrdersOfEveryShippedMixListAreThePlainWalks) {
    const KoGameLogic::Settings settings;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        auto game = KoRandomPlay::NewGame(KoLoadShippedLevel(name), 5, settings);
        KoLevelDefinition& level = game->LevelDefinition();
        ASSERT_GT(level.GetNamedMixCount(), 0) << name;
        std::vector<std::vector<std::string>> lists;
        std::vector<std::string> all;
        for (int i = 0; i < level.GetNamedMixCount(); ++i) {
            lists.push_back({level.GetMix(i)->Name});
            all.push_back(level.GetMix(i)->Name);
        }
        lists.push_back(all);
        // The first missing name is reached on every square, the last one only when the mix
        // between them yields nothing.
        lists.push_back({"NoSuchMix", all.front(), "NoSuchMix"});
        if (level.BoardMixes() != nullptr) lists.push_back(*level.BoardMixes());
        if (level.ReelMixes() != nullptr) lists.push_back(*level.ReelMixes());

        int drawnGems = 0;
        for (std::size_t list = 0; list < lists.size(); ++list) {
            const std::vector<std::string>& names = lists[list];
            for (int seed = 0; seed < 24; ++seed) {
                // The bias repeats every 3 seeds, the number of squares every 7 and the
                // switched-off mix every 4, so the 24 seeds combine them in different ways. Seed
                // 5, for example, has bias 2.5, five squares and the mix off, while seed 7 asks
                // for no squares at all.
                const float wildBias = seed % 3 == 0 ? 1.0f : seed % 3 == 1 ? 0.5f : 2.5f;
                const int squares = seed % 7;
                // Mixes switched off, as the level's events do.
                KoGemMix* first = level.GetNamedMix(names.back());
                // The mix looked up is that of the list's last name, and it is null for the list
                // that ends in a missing name. Its state is kept because the level is reused for
                // every seed and list.
                const bool wasActive = first != nullptr && first->Active;
                if (first != nullptr && seed % 4 == 1) first->Active = false;

                LevelHost host(level, seed);
                KoGemOrderForm form;
                form.SetPositions(std::vector<VoPointInt3d>(static_cast<std::size_t>(squares), {0, 0, 0}),
                                  std::vector<VoPointInt3d>(static_cast<std::size_t>(squares), {-1, -1, -1}));
                content_test::LogCapture log;
                KoGemGenerator(host).FillGemOrder(form, names, wildBias);
                VoRandomGenerator plain(seed);
                int missingReached = 0;
                // The plain walk reads the level's Active flags as well, so it has to run before
                // the flag is restored at the end of the round.
                const std::vector<Drawn> expected = PlainFill(level, names, squares, wildBias, plain, missingReached);

                const std::string where =
                    std::string(name) + " list " + std::to_string(list) + " seed " + std::to_string(seed);
                ASSERT_EQ(form.Gems().size(), expected.size()) << where;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_TRUE(SameGem(form.Gems()[i], expected[i].Template)) << where << " square " << i;
                    const KoMoveResults* emission = form.EmissionResults()[i];
                    EXPECT_EQ(emission == nullptr ? std::string("null")
                                                  : emission->As<KoMoveResultsGemGroupEmitted>()->MixName(),
                              expected[i].Template == nullptr ? std::string("null") : expected[i].Mix)
                        << where << " square " << i;
                    drawnGems += expected[i].Template != nullptr ? 1 : 0;
                }
                // The same draws: both sources go on alike.
                EXPECT_EQ(DrawsBetween(plain, host.random), 0) << where;
                // One more number from each source, over a wide range where a chance match is
                // unlikely, confirms that their states agree and not just the count of draws.
                EXPECT_EQ(host.random.Range(0, 1 << 30), plain.Range(0, 1 << 30)) << where;
                // A missing name is logged each time a square's walk reaches it.
                int missing = 0;
                for (const std::string& text : log.Texts()) missing += text.find("NoSuchMix") != std::string::npos;
                EXPECT_EQ(missing, missingReached) << where;

                // The form lives for one seed only, so its results are disposed of before it goes
                // out of scope.
                for (KoMoveResults* result : form.EmissionResults()) {
                    if (result != nullptr) result->Dispose();
                }
                if (first != nullptr) first->Active = wasActive;
            }
        }
        // Keeps the comparison from passing on empty orders alone. The 24 seeds ask for 66 squares
        // per list, so the total passes 100 only if more than one list yields gems.
        EXPECT_GT(drawnGems, 100) << name;
    }
}

}  // namespace
