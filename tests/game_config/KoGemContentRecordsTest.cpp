// Gem pieces, groups, mixes and squares of level content: their defaults
// and their design rules, each rule's texts exactly as level designers see
// them.

#include "KoGemContentTestSupport.h"

#include "engine/config/values/VoGeneratedValueFactory.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigGem.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoConfigSquareWithZ.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeindex>
#include <vector>

namespace {

using Proto = KoDefinitionTableGems::Prototype;

std::string Name(Proto prototype) { return VoEnumToText(prototype); }

// Builds the piece from JSON text, as level content would. Piece(Proto::Ice, 2) decodes
// {"Prototype": "Ice", "ExtraHits": 2}. The text in more is a list of further fields without
// braces or a leading comma, since the comma is added here.
std::shared_ptr<KoConfigGemPiece> Piece(Proto prototype, int extraHits, std::string_view more = "") {
    std::string json = "{\"Prototype\": \"" + Name(prototype) + "\", \"ExtraHits\": " + std::to_string(extraHits);
    if (!more.empty()) json += ", " + std::string(more);
    return KoDecoded<KoConfigGemPiece>(json + "}");
}

// The prototypes with bounds on their extra hits, and the word their text
// starts with (the boulder uses the barrel's).
struct HitBounds {
    Proto Prototype;
    // Both bounds are allowed values themselves; the first failing numbers are Low - 1 and High +
    // 1.
    int Low;
    int High;
    const char* Word;
};
// The bounds belong to the prototype, not to the word: CrateTreasure goes up to 4 and CrateEmpty
// to 2, though both texts start with "Crate". MineCart is the one row whose lower bound is above
// zero, so a mine cart with 0 extra hits breaks the rule.
const HitBounds kHitBounds[] = {
    {Proto::BarrelMystery, 0, 2, "Barrel"},
    {Proto::BarrelTreasure, 0, 2, "Barrel"},
    {Proto::BarrelEmpty, 0, 2, "Barrel"},
    {Proto::Boulder, 0, 2, "Barrel"},
    {Proto::CrateTreasure, 0, 4, "Crate"},
    {Proto::CrateEmpty, 0, 2, "Crate"},
    {Proto::Chain, 0, 2, "Chain"},
    {Proto::Grass, 0, 2, "Grass"},
    {Proto::Ice, 0, 2, "Ice"},
    {Proto::IceMaker, 0, 2, "Ice"},
    {Proto::Lava, 0, 2, "Lava"},
    {Proto::LavaMaker, 0, 2, "Lava"},
    {Proto::Stone, 0, 4, "Stone"},
    {Proto::Vines, 0, 1, "Vines"},
    {Proto::VineMaker, 0, 1, "Vines"},
    {Proto::FrogMaker, 0, 1, "GoldenFrog or frog maker"},
    {Proto::GoldenFrog, 0, 1, "GoldenFrog or frog maker"},
    {Proto::MineCart, 3, 7, "Mine cart"},
};
// No bound from the table: the maker and the ordered vault have rules of
// their own, the others take any number.
const std::set<Proto> kUnbounded = {Proto::Maker,       Proto::VaultOrdered,    Proto::Debris,
                                    Proto::VaultRandom, Proto::VaultSemiRandom, Proto::Lock};

// Rebuilds the rule's text character for character. For Ice with 3 it gives "Ice has been set to
// have 3 extra hits. Must be between 0 and 2 inclusive."
std::string HitText(const HitBounds& bounds, int n) {
    return std::string(bounds.Word) + " has been set to have " + std::to_string(n) + " extra hits. Must be between " +
           std::to_string(bounds.Low) + " and " + std::to_string(bounds.High) + " inclusive.";
}

// Two colours, so that the random vaults pass their own rules.
constexpr std::string_view kTwoColors = R"("PossibleColors": ["Blue", "Red"])";

class KoGemPieceRuleTest : public KoGemContentTest {};

TEST_F(KoGemPieceRuleTest, BoundedPrototypesAtTheirBounds) {
    for (const HitBounds& bounds : kHitBounds) {
        SCOPED_TRACE(Name(bounds.Prototype));
        // Four numbers per row pin both edges. For MineCart, 2 and 8 give the text while 3 and 7
        // give the empty string, which stands for a piece that passes.
        EXPECT_EQ(KoRuleText(*Piece(bounds.Prototype, bounds.Low - 1)), HitText(bounds, bounds.Low - 1));
        EXPECT_EQ(KoRuleText(*Piece(bounds.Prototype, bounds.Low)), "");
        EXPECT_EQ(KoRuleText(*Piece(bounds.Prototype, bounds.High)), "");
        EXPECT_EQ(KoRuleText(*Piece(bounds.Prototype, bounds.High + 1)), HitText(bounds, bounds.High + 1));
    }
}

TEST_F(KoGemPieceRuleTest, EveryOtherPrototypeIsSingleHit) {
    int singleHit = 0;
    // Walks the enum itself instead of a written list, so a member added to the enum is held to
    // the single-hit rule unless it is entered in kHitBounds or kUnbounded.
    for (const VoEnumMember& member : VoEnumDescriptionOf<Proto>().Members()) {
        const auto prototype = static_cast<Proto>(member.Value);
        const bool bounded = std::any_of(std::begin(kHitBounds), std::end(kHitBounds),
                                         [&](const HitBounds& b) { return b.Prototype == prototype; });
        if (bounded || kUnbounded.contains(prototype)) continue;
        ++singleHit;
        SCOPED_TRACE(Name(prototype));
        EXPECT_EQ(KoRuleText(*Piece(prototype, 0)), "");
        EXPECT_EQ(KoRuleText(*Piece(prototype, 1)),
                  "Single-hit mechanic " + Name(prototype) + " has been set to use 1 extra hits.");
        EXPECT_EQ(KoRuleText(*Piece(prototype, -1)),
                  "Single-hit mechanic " + Name(prototype) + " has been set to use -1 extra hits.");
    }
    // Guards against the loop skipping more than it should. The 18 bounded and 6 unbounded
    // prototypes plus these 37 make 61 members, so adding a member or moving one between the
    // groups has to be matched here.
    EXPECT_EQ(singleHit, 37);
}

TEST_F(KoGemPieceRuleTest, UnboundedPrototypesTakeAnyNumber) {
    // Maker and VaultOrdered are in kUnbounded too but are left out here, because their own rules
    // would answer with a text; they have tests of their own below.
    for (Proto prototype : {Proto::Debris, Proto::Lock, Proto::VaultRandom, Proto::VaultSemiRandom}) {
        SCOPED_TRACE(Name(prototype));
        // The two colours matter only to the random vaults, which would otherwise fail for lack of
        // colours and hide the result for the number. Even -5 passes.
        for (int n : {-5, 0, 9, 1000}) EXPECT_EQ(KoRuleText(*Piece(prototype, n, kTwoColors)), "");
    }
}

TEST_F(KoGemPieceRuleTest, AnUndefinedPrototypeComesFirst) {
    // Only the text about the prototype is expected, although the piece also carries 5 extra hits:
    // without a prototype there is no hit rule to choose.
    auto piece = KoDecoded<KoConfigGemPiece>(R"({"Prototype": null, "ExtraHits": 5})");
    EXPECT_EQ(KoRuleText(*piece), "Prototype must be defined as not-null.");
    // A name that is no member leaves the prototype undefined too.
    EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigGemPiece>(R"({"Prototype": "Emerald"})")),
              "Prototype must be defined as not-null.");
    // A fresh piece is a valid Wild.
    EXPECT_EQ(KoRuleText(*std::make_shared<KoConfigGemPiece>(VoValidityChecks::Default)), "");
}

TEST_F(KoGemPieceRuleTest, VaultRules) {
    struct Case {
        Proto Prototype;
        // The fields that follow Prototype, without the outer braces; the loop below adds both.
        std::string Json;
        std::string Text;
    };
    // An ordered vault needs one colour per hit, and hits are extra hits plus one: 2 extra hits go
    // with three colours, and two colours fail. Random and semi-random vaults count distinct
    // colours, so Blue twice is one, and the first tag that is no colour is named. When an ordered
    // vault lacks both colours and extra hits, the text is the one about colours.
    const std::vector<Case> cases = {
        {Proto::VaultOrdered, R"("ExtraHits": 2, "PossibleColors": ["Blue", "Red", "Green"])", ""},
        {Proto::VaultOrdered, R"("ExtraHits": 2, "PossibleColors": ["Blue", "Red"])",
         "Ordered vaults must have the same number of hits (== extraHits + 1) as possible colors."},
        {Proto::VaultOrdered, R"("ExtraHits": 2)",
         "Ordered vaults must have the same number of hits as possible colors."},
        // Ordered vaults may repeat colours and use any tag.
        {Proto::VaultOrdered, R"("ExtraHits": 1, "PossibleColors": ["Blue", "Wild"])", ""},
        {Proto::VaultOrdered, R"("ExtraHits": null, "PossibleColors": ["Blue"])",
         "Vaults must have defined extra hits."},
        {Proto::VaultOrdered, R"("ExtraHits": null)", "Vaults must have defined possible colors."},
        {Proto::VaultRandom, R"("PossibleColors": ["Blue", "Blue"])",
         "Random vaults must have at least 2 distinct colors."},
        {Proto::VaultRandom, R"("PossibleColors": ["Blue", "Wild", "Colorless"])",
         "Possible colors includes non-color tag: Wild"},
        {Proto::VaultSemiRandom, R"("PossibleColors": ["Orange", "Blue"])", ""},
        {Proto::VaultSemiRandom, R"("PossibleColors": [])", "Random vaults must have at least 2 distinct colors."},
        {Proto::VaultSemiRandom, R"("ExtraHits": 3)", "Vaults must have defined possible colors."},
        {Proto::VaultRandom, R"("ExtraHits": null, "PossibleColors": ["Red", "Yellow"])",
         "Vaults must have defined extra hits."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.Prototype) + " " + c.Json);
        auto piece = KoDecoded<KoConfigGemPiece>("{\"Prototype\": \"" + Name(c.Prototype) + "\", " + c.Json + "}");
        EXPECT_EQ(KoRuleText(*piece), c.Text);
    }
}

// A maker decoded inside a level whose gem mixes are "Reel" and "Board".
class KoMakerRuleTest : public KoGemContentTest {
protected:
    // Wraps the maker's fields in a whole level and returns the rule text of that one piece. The
    // maker sits in a third mix, "Make", so that it has a level above it in which its mix names
    // can be looked up. Each call replaces the level of the call before.
    std::string MakerText(std::string_view makerFields) {
        level = KoDecoded<KoTestLevel>(
            R"({"GemMixTable": {"Reel": {}, "Board": {}, "Make": {"MixElements": [{"GemGroup": {"Pieces": [)"
            R"({"Prototype": "Maker", )" +
            std::string(makerFields) + "}]}}]}}}");
        return KoRuleText(*level->GemMixTable->GetValue("Make")->MixElements->Item(0)->GemGroup->Pieces->Item(0));
    }
    // Kept in the fixture because it owns the piece being checked, and because a test can go on
    // adding mixes to it after MakerText returns.
    std::shared_ptr<KoTestLevel> level;
};

TEST_F(KoMakerRuleTest, NamesAndDelaysAreCheckedAgainstTheLevel) {
    // Names are checked before delays: the row with 40 extra hits and one delay reports the
    // missing names. Delays may be empty or match the names in number, so two names take none or
    // two. Names are compared with case, which makes "reel" unknown, and the index in a text
    // counts from zero. An empty name is looked up like the others, so its text ends in a space.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("MixNames": ["Reel", "Board"])", ""},
        {R"("MixNames": ["Reel", "Board"], "GemMixDelays": [])", ""},
        {R"("MixNames": ["Reel", "Board"], "GemMixDelays": [3, 4])", ""},
        {R"("MixNames": ["Reel", "Board"], "GemMixDelays": [3])",
         "Maker Gem mix delays needs to have 0 elements, or the same number of elements as mix names."},
        {R"("ExtraHits": 40, "GemMixDelays": [3])", "Maker has null or undefined mix names."},
        {R"("MixNames": null)", "Maker has null or undefined mix names."},
        {R"("MixNames": [])", "Maker must have mix names attached."},
        {R"("MixNames": ["Reel", null])", "Maker has null or undefined mix name 1"},
        {R"("MixNames": ["Reel", "reel"])", "Maker gem mix 1 refers to non-existent gem mix: reel"},
        {R"("MixNames": [""])", "Maker gem mix 0 refers to non-existent gem mix: "},
        // Undefined extra hits skip the maker rules.
        {R"("ExtraHits": null, "MixNames": [])", ""},
    };
    for (const auto& [fields, text] : cases) {
        SCOPED_TRACE(fields);
        EXPECT_EQ(MakerText(fields), text);
    }
}

TEST_F(KoMakerRuleTest, AMakerOutsideALevelHasNoMixesToName) {
    auto maker = KoDecoded<KoConfigGemPiece>(R"({"Prototype": "Maker", "MixNames": ["Reel"]})");
    EXPECT_EQ(KoRuleText(*maker), "Can't find a level that this is part of.");
    // Nested deep in a mix of a level, the level is still found.
    MakerText(R"("MixNames": ["Reel"])");
    // The mix is decoded on its own, with no level above it, and joins the level only through
    // SetItem. The rule is run after that, so it must find the level through the new owner.
    auto mix = KoDecoded<KoConfigGemMix>(
        R"({"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Maker", "MixNames": ["Board", "Gone"]}]}}]})");
    level->GemMixTable->SetItem("FromMaker", mix);
    // A plain pointer into the mix, valid here because mix still holds the objects it points into.
    const KoConfigGemPiece* nested = mix->MixElements->Item(0)->GemGroup->Pieces->Item(0);
    // "Board" is one of the level's mixes and passes, so the text names index 1.
    EXPECT_EQ(KoRuleText(*nested), "Maker gem mix 1 refers to non-existent gem mix: Gone");
}

class KoGemGroupTest : public KoGemContentTest {};

TEST_F(KoGemGroupTest, SizeRulesOfMultiSquareObjects) {
    // Debris may have at most as many hits as the group has squares, and hits are extra hits plus
    // one. On 2 x 1, 1 extra hit makes 2 hits and passes, while 2 make 3 and fail; on 2 x 2 the
    // limit is 3 extra hits. In the last row neither the area, about 4.6e18, nor the 2147483648
    // hits fit in 32 bits, so both need a wider type to compare correctly.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"GroupSize": {"X": 2, "Y": 1}, "Pieces": [{"Prototype": "Debris", "ExtraHits": 2}]})",
         "Debris has more than one hit for each unit of area it has."},
        {R"({"GroupSize": {"X": 2, "Y": 1}, "Pieces": [{"Prototype": "Debris", "ExtraHits": 1}]})", ""},
        {R"({"GroupSize": {"X": 2, "Y": 2}, "Pieces": [{"Prototype": "Debris", "ExtraHits": 3}]})", ""},
        {R"({"GroupSize": {"X": 2, "Y": 2}, "Pieces": [{"Prototype": "Debris", "ExtraHits": 4}]})",
         "Debris has more than one hit for each unit of area it has."},
        {R"({"GroupSize": {"X": 1, "Y": 3}, "Pieces": [{"Prototype": "MineCart"}, {"Prototype": "Totem"}, {"Prototype": "Artifact"}]})",
         ""},
        {R"({"GroupSize": {"X": 2, "Y": 2}, "Pieces": [{"Prototype": "Totem"}, {"Prototype": "Ice"}]})",
         "All pieces of a gem group with nonzero size must have the big gem tag."},
        // The debris text comes as soon as the debris is seen.
        {R"({"GroupSize": {"X": 2, "Y": 1}, "Pieces": [{"Prototype": "Ice"}, {"Prototype": "Debris", "ExtraHits": 5}]})",
         "Debris has more than one hit for each unit of area it has."},
        // A 1 x 1 group has no size rule, whatever its pieces.
        {R"({"Pieces": [{"Prototype": "Ice"}, {"Prototype": "Debris", "ExtraHits": 9}]})", ""},
        {R"({"GroupSize": {"X": 0, "Y": -4}, "Pieces": [{"Prototype": "Ice"}]})", ""},
        {R"({"Pieces": null})", "Pieces must be defined."},
        // Sizes from content multiply without overflow.
        {R"({"GroupSize": {"X": 2147483647, "Y": 2147483647}, "Pieces": [{"Prototype": "Debris", "ExtraHits": 2147483647}]})",
         ""},
    };
    for (const auto& [json, text] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigGemGroup>(json)), text);
    }
}

TEST_F(KoGemGroupTest, TheDefaultWildPieceUnlessOptional) {
    // The checks given to the constructor decide the starting content: Optional leaves the list
    // empty, Default puts one Wild piece in it.
    auto optional = std::make_shared<KoConfigGemGroup>(VoValidityChecks::Optional);
    EXPECT_EQ(optional->Pieces->Count(), 0);

    auto group = std::make_shared<KoConfigGemGroup>(VoValidityChecks::Default);
    ASSERT_EQ(group->Pieces->Count(), 1);
    EXPECT_EQ(group->Pieces->Item(0)->Prototype->Value(), Proto::Wild);
    // The source tells a piece made by the constructor from one that was decoded or reset, which
    // the prototype alone could not show.
    EXPECT_EQ(group->Pieces->Item(0)->Source(), VoValueSource::CodeDefault);
    EXPECT_EQ(group->GroupSize->X->Value(), 1);
    EXPECT_EQ(group->GroupSize->Y->Value(), 1);

    // Decoded pieces replace the default one.
    KoDecode(*group, R"({"Pieces": [{"Prototype": "Ice"}, {"Prototype": "Chest"}]})");
    // No "Wild" in front shows that the decoded list took the place of the default piece and was
    // not appended to it.
    EXPECT_EQ(group->GetSummaryString(), "Ice/Chest");

    // The reset brings the Wild piece back, with the source it is given,
    // to an optional group too.
    for (auto* reset : {group.get(), optional.get()}) {
        // The optional group started with no pieces and now gets one, so a reset is not a return
        // to the state after construction.
        reset->SetToDefault(VoValueSource::Downloaded);
        ASSERT_EQ(reset->Pieces->Count(), 1);
        EXPECT_EQ(reset->Pieces->Item(0)->Prototype->Value(), Proto::Wild);
        EXPECT_EQ(reset->Pieces->Item(0)->Source(), VoValueSource::Downloaded);
    }
}

TEST_F(KoGemGroupTest, SummaryNamesThePiecesWithinFortyCharacters) {
    EXPECT_EQ(std::make_shared<KoConfigGemGroup>(VoValidityChecks::Default)->GetSummaryString(), "Wild");
    EXPECT_EQ(std::make_shared<KoConfigGemGroup>(VoValidityChecks::Optional)->GetSummaryString(), "Empty");
    // A list that is null and a list without pieces both read "Empty", so the summary does not
    // tell them apart.
    EXPECT_EQ(KoDecoded<KoConfigGemGroup>(R"({"Pieces": null})")->GetSummaryString(), "Empty");

    std::string tenVaults = R"({"Pieces": [)";
    for (int i = 0; i < 10; ++i) tenVaults += std::string(i ? "," : "") + R"({"Prototype": "VaultSemiRandom"})";
    const std::string summary = KoDecoded<KoConfigGemGroup>(tenVaults + "]}")->GetSummaryString();
    // A long summary keeps its first 37 characters and ends in three dots, 40 together. Two names
    // of 15 and two slashes make 32, which leaves 5 for "Vault".
    EXPECT_EQ(summary, "VaultSemiRandom/VaultSemiRandom/Vault...");
    EXPECT_EQ(summary.size(), 40u);

    // Exactly 40 characters stay whole; 41 are cut.
    const std::string pieces =
        R"({"Prototype": "VaultSemiRandom"}, {"Prototype": "VaultSemiRandom"}, {"Prototype": "Lava"})";
    // The two vaults with their slashes take 32 characters, "Lava/" brings that to 37 and "Ice" to
    // exactly 40, so nothing is cut.
    EXPECT_EQ(
        KoDecoded<KoConfigGemGroup>(R"({"Pieces": [)" + pieces + R"(, {"Prototype": "Ice"}]})")->GetSummaryString(),
        "VaultSemiRandom/VaultSemiRandom/Lava/Ice");
    // "Ring" is one letter longer than "Ice" and makes 41, so the text falls back to its first 37
    // characters, which end at the slash, plus the dots.
    EXPECT_EQ(
        KoDecoded<KoConfigGemGroup>(R"({"Pieces": [)" + pieces + R"(, {"Prototype": "Ring"}]})")->GetSummaryString(),
        "VaultSemiRandom/VaultSemiRandom/Lava/...");
}

class KoGemMixTest : public KoGemContentTest {};

TEST_F(KoGemMixTest, AtLeastOnePositiveWeight) {
    const std::string failure = "At least one piece in the mix must have positive weight.";
    // The weights are added up, so one positive element is enough and zeros beside it do no harm.
    // An empty list adds up to zero and fails in the same way. The smallest positive float is
    // about 1.4e-45, which is why 1e-46 counts as nothing although a double could hold it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"MixElements": [{"Weight": 0}, {"Weight": 0}]})", failure},
        {R"({"MixElements": [{"Weight": 0.5}]})", ""},
        {R"({"MixElements": []})", failure},
        {R"({"MixElements": [{"Weight": 0}, {"Weight": 2}]})", ""},
        // Summed in single precision: 1e-46 is zero as a float.
        {R"({"MixElements": [{"Weight": 1e-46}]})", failure},
    };
    for (const auto& [json, text] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigGemMix>(json)), text);
    }
}

TEST_F(KoGemMixTest, DefaultsAndTheResetElement) {
    auto mix = std::make_shared<KoConfigGemMix>();
    EXPECT_TRUE(mix->Active->Value());
    EXPECT_TRUE(mix->CanShuffle->Value());
    ASSERT_EQ(mix->MixElements->Count(), 1);
    const KoConfigGemMixElement* element = mix->MixElements->Item(0);
    EXPECT_EQ(element->Source(), VoValueSource::CodeDefault);
    // The default weight of 1 is what lets a fresh mix pass the positive weight rule checked
    // below.
    EXPECT_FLOAT_EQ(element->Weight->Value(), 1.0f);
    EXPECT_EQ(element->GemGroup->GetSummaryString(), "Wild");
    EXPECT_EQ(KoRuleText(*mix), "");

    KoDecode(
        *mix,
        R"({"Active": false, "MixElements": [{"Weight": 3, "GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}, {}]})");
    EXPECT_FALSE(mix->Active->Value());
    // Two elements and not three: the decoded list replaces the default element. The empty object
    // in it still counts as an element.
    ASSERT_EQ(mix->MixElements->Count(), 2);
    EXPECT_EQ(mix->MixElements->Item(0)->GemGroup->GetSummaryString(), "RedNormal");
    // The reset undoes both decoded changes, Active and the list, and the new element carries the
    // source passed in instead of CodeDefault.
    mix->SetToDefault(VoValueSource::Downloaded);
    ASSERT_EQ(mix->MixElements->Count(), 1);
    EXPECT_EQ(mix->MixElements->Item(0)->Source(), VoValueSource::Downloaded);
    EXPECT_TRUE(mix->Active->Value());
}

class KoSquareWithZTest : public KoGemContentTest {};

TEST_F(KoSquareWithZTest, PrototypesThatBelongOnOneLayer) {
    const std::vector<std::pair<Proto, int>> layers = {
        {Proto::Chomper, -2}, {Proto::Grass, -4}, {Proto::Totem, -5}, {Proto::FrogMaker, -1}, {Proto::Tile, -6}};
    // Written out in full because the texts do not follow from the enum names: some use the
    // plural, and FrogMaker becomes "Frog makers". A prototype added to layers needs a text here
    // too, or at() throws.
    const std::map<Proto, std::string> texts = {{Proto::Chomper, "Chomper must have a Z value of -2"},
                                                {Proto::Grass, "Grass must have a Z value of -4"},
                                                {Proto::Totem, "Totems must have a Z value of -5"},
                                                {Proto::FrogMaker, "Frog makers must have a Z value of -1"},
                                                {Proto::Tile, "Tiles must have a Z value of -6"}};
    // Makes a square with one piece. For Grass and -4 the JSON is {"Z": -4, "GemGroup": {"Pieces":
    // [{"Prototype": "Grass"}]}}.
    auto square = [](Proto prototype, int z) {
        return KoDecoded<KoConfigSquareWithZ>("{\"Z\": " + std::to_string(z) +
                                              R"(, "GemGroup": {"Pieces": [{"Prototype": ")" + Name(prototype) +
                                              "\"}]}}");
    };
    for (const auto& [prototype, z] : layers) {
        SCOPED_TRACE(Name(prototype));
        EXPECT_EQ(KoRuleText(*square(prototype, z)), "");
        // Zero is wrong for the whole table, whose layers run from -1 to -6.
        EXPECT_EQ(KoRuleText(*square(prototype, 0)), texts.at(prototype));
        // One layer lower can be another prototype's proper place: Grass at -5 is where a Totem
        // belongs, and it must still fail with the text for Grass.
        EXPECT_EQ(KoRuleText(*square(prototype, z - 1)), texts.at(prototype));
    }
    // Prototypes without a layer of their own pass at each Z tried, among them Chomper's -2 and
    // Tile's -6. ChomperStealth is listed to show that Chomper's rule does not extend to it.
    for (Proto prototype : {Proto::ChomperStealth, Proto::Ice, Proto::BlueNormal}) {
        for (int z : {-6, -2, 0, 3}) EXPECT_EQ(KoRuleText(*square(prototype, z)), "") << Name(prototype) << " " << z;
    }
    // Every piece is checked, in order.
    EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigSquareWithZ>(
                  R"({"Z": -4, "GemGroup": {"Pieces": [{"Prototype": "Grass"}, {"Prototype": "Tile"}]}})")),
              "Tiles must have a Z value of -6");
}

TEST_F(KoSquareWithZTest, UndefinedPartsAreNamed) {
    // The texts name the part that is undefined, from the group down to a piece's prototype. An
    // empty object passes because the group is then not null but a default one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"GemGroup": null})", "GemGroup must be defined."},
        {R"({"GemGroup": {"Pieces": null}})", "GemGroup.Pieces must be defined."},
        {R"({"GemGroup": {"Pieces": [{"Prototype": null}]}})", "Undefined prototype in piece 0 in gem group"},
        {R"({})", ""},
    };
    for (const auto& [json, text] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigSquareWithZ>(json)), text);
    }
    // A null entry of a decoded list is a default piece; code can leave one undefined.
    auto square = KoDecoded<KoConfigSquareWithZ>(R"({"GemGroup": {"Pieces": [{"Prototype": "Ice"}, null]}})");
    EXPECT_EQ(KoRuleText(*square), "");
    // Here the piece as a whole is undefined, not just its prototype, and the rule has a separate
    // text for that. Index 1 shows that the Ice piece before it was accepted.
    square->GemGroup->Pieces->Item(1)->SetAsUndefined(VoValueSource::Downloaded);
    EXPECT_EQ(KoRuleText(*square), "Undefined piece 1 in gem group.");
}

}  // namespace

namespace {

TEST_F(KoGemContentTest, RecordsHaveTheirFactoryTablePlaces) {
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    // The last row is a list type, which has a table place of its own far behind the records it
    // holds.
    const std::vector<std::pair<std::type_index, int>> places = {
        {typeid(KoConfigFilter), 50},  {typeid(KoConfigFilterNode), 51},          {typeid(KoConfigGemGroup), 52},
        {typeid(KoConfigGemMix), 53},  {typeid(KoConfigGemMixElement), 54},       {typeid(KoConfigGemPiece), 55},
        {typeid(KoPieceMixName), 57},  {typeid(KoConfigSquareWithZ), 59},         {typeid(KoMonospaceString), 60},
        {typeid(KoConfigPattern), 61}, {typeid(VoList<KoConfigSquareWithZ>), 152}};
    for (const auto& [type, place] : places) {
        SCOPED_TRACE(type.name());
        // The two ends of the range, and the end compared below, come from separate Entries()
        // calls, so these must refer to the same container. The type is captured with an
        // initializer because it is a structured binding, which not every compiler lets a lambda
        // capture directly.
        auto entry = std::find_if(factory->Entries().begin(), factory->Entries().end(),
                                  [&type = type](const VoGeneratedFactoryEntry& e) { return e.Type == type; });
        ASSERT_NE(entry, factory->Entries().end());
        EXPECT_EQ(entry->Position, place);
        EXPECT_NE(factory->Get(type), nullptr);
    }
    // Created by the table, a group gets Default checks and so its Wild piece.
    auto group = std::dynamic_pointer_cast<KoConfigGemGroup>(factory->Get(typeid(KoConfigGemGroup)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSummaryString(), "Wild");
}

}  // namespace
