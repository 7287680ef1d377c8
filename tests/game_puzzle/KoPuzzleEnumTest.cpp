// The rules model's enums as content stores them: every member's name and
// number against the game's own tables, read and written back in both JSON
// forms, and the factory table places of the name form.

#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"
#include "game/puzzle/level/KoEventPayloadOverrideBoardCentering.h"
#include "game/puzzle/level/KoEventPayloadOverrideBurst.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoEventPayloadOverrideLaser.h"
#include "game/puzzle/level/KoEventPayloadOverrideMatchSize.h"
#include "game/puzzle/level/KoEventPayloadOverrideShootSpeed.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteTricks.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"
#include "game/puzzle/logic/KoGameLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pins the names and numbers of the rules enums, since stored content refers to members by either.
// Golden tables hold the expected members, and AllEnums pairs them with an enum type through Case,
// which stores a pointer to the matching CheckEnum. The parameterised test calls that pointer, and
// CheckEnum compares the enum's description with the table, then decodes and encodes members as a
// number and as a quoted name. Two further tests look at the factory table's places for the name
// form and at the tag groups behind KoGemPiece's colour and powerup questions. Game types are
// registered before the enum and factory checks run.
struct GoldenMember {
    std::string_view Name;
    std::int32_t Number;
};
using Golden = std::vector<GoldenMember>;

// In the order the members are declared.
const Golden kTags = {
    {"Obstacle", 0},
    {"BasicGem", 1},
    {"Treasure", 2},
    {"Tutorial", 45},
    {"Container", 50},
    {"HBurst", 15},
    {"VBurst", 16},
    {"ABurst", 17},
    {"Stone", 24},
    {"Ring", 30},
    {"SuperwildBlue", 25},
    {"SuperwildGreen", 26},
    {"SuperwildPurple", 27},
    {"SuperwildRed", 28},
    {"SuperwildYellow", 29},
    {"SuperwildOrange", 31},
    {"Diamond", 32},
    {"CrateTreasure", 33},
    {"Chest", 36},
    {"MissingReel", 39},
    {"MissingSquare", 41},
    {"Boulder", 43},
    {"Chain", 44},
    {"Highlighted", 46},
    {"Shaded", 47},
    {"Pointout", 48},
    {"BarrelTreasure", 51},
    {"Charm", 52},
    {"Crown", 53},
    {"Totem", 54},
    {"Grass", 55},
    {"Steel", 58},
    {"CrateEmpty", 59},
    {"BarrelEmpty", 60},
    {"Ice", 61},
    {"Vault", 63},
    {"Chalice", 64},
    {"IceMaker", 65},
    {"GoldenFrog", 66},
    {"FrogMaker", 67},
    {"Vines", 68},
    {"VineMaker", 69},
    {"Lock", 70},
    {"Tile", 71},
    {"Wall", 72},
    {"Artifact", 77},
    {"Chomper", 79},
    {"Debris", 82},
    {"Lava", 83},
    {"LavaMaker", 87},
    {"Ruby", 88},
    {"MineCart", 89},
    {"BarrelMystery", 91},
    {"Maker", 93},
    {"CantCover", 3},
    {"DontMoveDown", 4},
    {"Burst", 21},
    {"Superwild", 23},
    {"Tappable", 22},
    {"Automatch", 34},
    {"MatchAtBottom", 35},
    {"SplashImmune", 37},
    {"BlockBursts", 38},
    {"Invincible", 40},
    {"CombinedBurst", 42},
    {"BigGem", 56},
    {"Spreader", 62},
    {"Damaged", 78},
    {"JustMade", 49},
    {"FromBoardDrop", 92},
    {"Covered", 81},
    {"Hammered", 90},
    {"Top", 73},
    {"Bottom", 74},
    {"Left", 75},
    {"Right", 76},
    {"Stealthy", 80},
    {"SkinVariant1", 84},
    {"SkinVariant2", 85},
    {"SkinVariant3", 86},
    {"Colorless", 5},
    {"Blue", 6},
    {"Green", 7},
    {"Purple", 8},
    {"Red", 9},
    {"Yellow", 10},
    {"Orange", 11},
    {"Wild", 12},
    {"Colored", 13},
    {"Monocolored", 14},
};

// Numbers here equal the places in the list, 0 to 60 without a gap, unlike kTags, where Tutorial
// is fourth but has number 45. A member added in the middle would shift the numbers of those after
// it, unless they are written out.
const Golden kPrototypes = {
    {"BlueNormal", 0},
    {"GreenNormal", 1},
    {"OrangeNormal", 2},
    {"PurpleNormal", 3},
    {"RedNormal", 4},
    {"YellowNormal", 5},
    {"Wild", 6},
    {"BarrelMystery", 7},
    {"BarrelTreasure", 8},
    {"Chest", 9},
    {"CrateTreasure", 10},
    {"Debris", 11},
    {"Maker", 12},
    {"MineCart", 13},
    {"VaultOrdered", 14},
    {"VaultRandom", 15},
    {"VaultSemiRandom", 16},
    {"BarrelEmpty", 17},
    {"Boulder", 18},
    {"Chain", 19},
    {"Chomper", 20},
    {"ChomperStealth", 21},
    {"CrateEmpty", 22},
    {"Grass", 23},
    {"Ice", 24},
    {"IceMaker", 25},
    {"Lava", 26},
    {"LavaMaker", 27},
    {"Lock", 28},
    {"MissingReel", 29},
    {"MissingSquare", 30},
    {"Steel", 31},
    {"Stone", 32},
    {"Vines", 33},
    {"VineMaker", 34},
    {"Wall", 35},
    {"Artifact", 36},
    {"Chalice", 37},
    {"Charm", 38},
    {"Crown", 39},
    {"Diamond", 40},
    {"FrogMaker", 41},
    {"GoldenFrog", 42},
    {"Ring", 43},
    {"Ruby", 44},
    {"Tile", 45},
    {"Totem", 46},
    {"ABurst", 47},
    {"HBurst", 48},
    {"VBurst", 49},
    {"BlueSuperwild", 50},
    {"GreenSuperwild", 51},
    {"PurpleSuperwild", 52},
    {"RedSuperwild", 53},
    {"YellowSuperwild", 54},
    {"OrangeSuperwild", 55},
    {"AnyBasicGem", 56},
    {"TutorialShaded", 57},
    {"TutorialHighlighted", 58},
    {"TutorialPointout", 59},
    {"TutorialVBurst", 60},
};

// Shared by the four Comparator enums, which are separate types but must agree on names and
// numbers. Changing one of those enums alone means giving it a table of its own.
const Golden kComparator = {{"Greater", 0}, {"Less", 1}, {"GreaterEqual", 2}, {"LessEqual", 3}, {"Equal", 4}};
const Golden kTrickType = {{"Hammer", 0}, {"Shifter", 1}};
// Not interchangeable with kTwoModes: CheckEnum compares the member count, so an enum without
// Disabled fails against this table.
const Golden kThreeModes = {{"Programmatic", 0}, {"Overridden", 1}, {"Disabled", 2}};
const Golden kTwoModes = {{"Programmatic", 0}, {"Overridden", 1}};
// Fits the highlight and talk bubble phases. The animation phases begin with OnLoad, which moves
// these four names up by one, UIAction from 0 to 1 for example, so they have their own list in
// AllEnums.
const Golden kSlidePhase = {{"UIAction", 0}, {"GoalDismiss", 1}, {"WaitForAction", 2}, {"GoalAdvancementDone", 3}};

// One test case with the enum type erased: names and numbers are plain data, and the type survives
// only inside the function pointer. That lets enums of unrelated types share a single parameter
// list.
struct EnumCase {
    std::string Label;
    std::string QualifiedName;
    Golden Members;
    // Points to CheckEnum for the case's enum type and expects to be handed the same case that
    // holds it.
    void (*Check)(const EnumCase&);
};
// By label: printed as bytes, a case would show its padding.
void PrintTo(const EnumCase& c, std::ostream* out) { *out << c.Label; }

// A parse failure is recorded but does not end the test, and the null pointer is returned. Callers
// dereference the result at once, so the text passed in must be valid JSON.
std::shared_ptr<boost::json::value> ParseJson(const std::string& text) {
    VoJsonParseResult parsed = VoJson::Parse(text);
    if (!parsed.Value) ADD_FAILURE() << "no JSON: " << text;
    return parsed.Value;
}

// Compares place by place, so the golden table must follow declaration order and not number order.
// Both JSON forms are then taken through a full round trip, which catches a fault in reading as
// well as one in writing.
template <class E>
void CheckEnum(const EnumCase& c) {
    const VoEnumDescription& description = VoEnumDescriptionOf<E>();
    EXPECT_EQ(description.QualifiedName(), c.QualifiedName);
    // Stops here when the counts differ, because the loop indexes both lists with the same i and
    // would run past the shorter one.
    ASSERT_EQ(description.Count(), c.Members.size());
    for (std::size_t i = 0; i < c.Members.size(); ++i) {
        const GoldenMember& golden = c.Members[i];
        // Adds the member's name to failures in this pass, which would otherwise show just a
        // number or a string.
        SCOPED_TRACE(std::string(golden.Name));
        EXPECT_EQ(description.Members()[i].Name, golden.Name);
        EXPECT_EQ(description.Members()[i].Value, golden.Number);
        // The cast ties the golden number to the enum's real value, so the decoded results below
        // are compared as members and not as text.
        const E member = static_cast<E>(golden.Number);

        // The number form: for Tutorial the text 45 is decoded to the member and must be written
        // as 45 again, without quotes. A new object per member keeps a value left from the
        // previous pass from hiding a failed decode.
        auto number = std::make_shared<VoEnum<E>>(VoValidityChecks::Default);
        number->Decode(*ParseJson(std::to_string(golden.Number)), VoValueSource::Downloaded);
        EXPECT_EQ(number->Value(), member);
        EXPECT_EQ(VoJson::Write(*number->Encode(VoValueSource::Any)), std::to_string(golden.Number));

        // The name form: Tutorial is read from its quoted name and must come back as the same
        // quoted text, not as 45.
        auto named = std::make_shared<VoStringBackedEnum<E>>(VoValidityChecks::Default);
        const std::string quoted = "\"" + std::string(golden.Name) + "\"";
        named->Decode(*ParseJson(quoted), VoValueSource::Downloaded);
        EXPECT_EQ(named->Value(), member);
        EXPECT_EQ(VoJson::Write(*named->Encode(VoValueSource::Any)), quoted);
    }
}

// Derives two names from one label. "KoGemPiece::Tag" becomes KoGemPiece_Tag for the test name, as
// GoogleTest accepts only letters, digits and underscores there, and KoGemPiece.Tag behind the
// namespace prefix for the enum's description.
template <class E>
EnumCase Case(std::string label, Golden members) {
    // Copied before the label is changed; taken afterwards, it would hold the underscore and the
    // dotted name could no longer be made.
    std::string qualified = "Quorvalen.Game.Puzzle." + label;
    for (std::size_t dot = label.find("::"); dot != std::string::npos; dot = label.find("::"))
        label.replace(dot, 2, "_");
    // Searching from the start again is enough, since the replacement contains no colons and each
    // pass removes one pair until none is left.
    for (std::size_t dot = qualified.find("::"); dot != std::string::npos; dot = qualified.find("::"))
        qualified.replace(dot, 2, ".");
    return {label, qualified, std::move(members), &CheckEnum<E>};
}

// The type and the label are given separately, so both must be changed together; a label that does
// not fit its type fails on the qualified name in CheckEnum. Labels must also be unique, because
// they become test names. An enum missing from this list is not checked by the parameterised test.
std::vector<EnumCase> AllEnums() {
    return {
        Case<KoGemPiece::Tag>("KoGemPiece::Tag", kTags),
        Case<KoDefinitionTableGems::Prototype>("KoDefinitionTableGems::Prototype", kPrototypes),
        Case<KoGemFilter::Operator>("KoGemFilter::Operator", {{"And", 0}, {"Or", 1}, {"Not", 2}, {"Require", 3}}),
        Case<KoPattern::Operation>(
            "KoPattern::Operation",
            {{"Overwrite", 0}, {"Replace", 1}, {"AddPieces", 2}, {"Delete", 3}, {"DeletePieces", 4}}),
        Case<KoEventConditionGetGem::Comparator>("KoEventConditionGetGem::Comparator", kComparator),
        Case<KoEventConditionPopulation::Comparator>("KoEventConditionPopulation::Comparator", kComparator),
        Case<KoEventConditionEmitCount::Comparator>("KoEventConditionEmitCount::Comparator", kComparator),
        Case<KoEventConditionTrickCount::Comparator>("KoEventConditionTrickCount::Comparator", kComparator),
        Case<KoEventConditionTrickCount::TrickType>("KoEventConditionTrickCount::TrickType", kTrickType),
        Case<KoEventConditionUIAction::UIType>("KoEventConditionUIAction::UIType", {{"SpinButton", 0},
                                                                                    {"AnyBoardSquare", 1},
                                                                                    {"LegalBoardSquare", 2},
                                                                                    {"SpecificBoardSquare", 3},
                                                                                    {"HammerTrick", 4},
                                                                                    {"ShifterTrick", 5},
                                                                                    {"ContinueButton", 6}}),
        Case<KoEventPayloadQueuePattern::Phase>("KoEventPayloadQueuePattern::Phase",
                                                {{"LevelStart", 0}, {"BeforePieceDrop", 1}, {"WaitForAction", 2}}),
        Case<KoEventPayloadQueuePattern::TargetBoardType>("KoEventPayloadQueuePattern::TargetBoardType",
                                                          {{"MainBoard", 0}, {"Reels", 1}}),
        Case<KoEventPayloadGrantTricks::TrickType>("KoEventPayloadGrantTricks::TrickType", kTrickType),
        Case<KoEventPayloadSetInfiniteTricks::TrickType>("KoEventPayloadSetInfiniteTricks::TrickType", kTrickType),
        Case<KoEventPayloadOverrideBurst::Mode>("KoEventPayloadOverrideBurst::Mode", kThreeModes),
        Case<KoEventPayloadOverrideLaser::Mode>("KoEventPayloadOverrideLaser::Mode", kThreeModes),
        Case<KoEventPayloadOverrideHint::TimeMode>("KoEventPayloadOverrideHint::TimeMode", kThreeModes),
        Case<KoEventPayloadOverrideHint::PositionMode>("KoEventPayloadOverrideHint::PositionMode", kTwoModes),
        Case<KoEventPayloadOverrideMatchSize::Mode>("KoEventPayloadOverrideMatchSize::Mode", kTwoModes),
        Case<KoEventPayloadOverrideShootSpeed::Mode>("KoEventPayloadOverrideShootSpeed::Mode", kTwoModes),
        Case<KoEventPayloadOverrideBoardCentering::Mode>("KoEventPayloadOverrideBoardCentering::Mode", kTwoModes),
        Case<KoEventPayloadEnableUI::UIType>("KoEventPayloadEnableUI::UIType", {{"SpinButton", 0},
                                                                                {"AllBoardSquares", 1},
                                                                                {"SpecificBoardSquares", 2},
                                                                                {"HammerTrick", 3},
                                                                                {"ShifterTrick", 4},
                                                                                {"QuitButton", 5},
                                                                                {"MenuButton", 6}}),
        Case<KoEventPayloadEnableUI::Phase>("KoEventPayloadEnableUI::Phase",
                                            {{"GoalPresent", 0}, {"WaitForAction", 1}}),
        Case<KoGameLogic::UIElementState>("KoGameLogic::UIElementState",
                                          {{"Enabled", 0}, {"Programmatic", 1}, {"Disabled", 2}}),
        Case<KoEventPayloadHilight::Phase>("KoEventPayloadHilight::Phase", kSlidePhase),
        Case<KoEventPayloadTalkBubble::Phase>("KoEventPayloadTalkBubble::Phase", kSlidePhase),
        Case<KoEventPayloadRunAnimation::Phase>(
            "KoEventPayloadRunAnimation::Phase",
            {{"OnLoad", 0}, {"UIAction", 1}, {"GoalDismiss", 2}, {"WaitForAction", 3}, {"GoalAdvancementDone", 4}}),
        Case<KoEventPayloadRunAnimation::Scene>("KoEventPayloadRunAnimation::Scene",
                                                {{"PuzzleHud", 0}, {"PuzzleBoard", 1}}),
        Case<KoEventPayloadRunAnimation::TrickType>("KoEventPayloadRunAnimation::TrickType",
                                                    {{"Hammer", 0}, {"Shifter", 1}, {"None", 2}}),
    };
}

class KoPuzzleEnumTest : public ::testing::TestWithParam<EnumCase> {
protected:
    // GoogleTest runs this once, before the suite's first case, so the cases share one
    // registration.
    static void SetUpTestSuite() { KoRegisterGameTypes(); }
};

// The case is passed to its own function, since a plain function pointer carries no data with it.
TEST_P(KoPuzzleEnumTest, EveryMemberKeepsItsNameAndNumberInBothJsonForms) { GetParam().Check(GetParam()); }

// Names the cases by label in place of an index, so adding an enum in the middle does not rename
// the others, and one enum can be picked with a filter such as *KoGemPiece_Tag.
INSTANTIATE_TEST_SUITE_P(RulesEnums, KoPuzzleEnumTest, ::testing::ValuesIn(AllEnums()),
                         [](const ::testing::TestParamInfo<EnumCase>& info) { return info.param.Label; });

TEST(KoPuzzleEnumTableTest, TagAndPrototypeNamesHaveTheirFactoryPlaces) {
    KoRegisterGameTypes();
    // The factory is shared by the whole process, so it is reset here and again at the end, to
    // keep this test apart from others that use it.
    VoValueFactory::ResetForTests();
    // The entries are a feature of the generated factory, not of the general interface, hence the
    // cast. Another kind of factory gives null and ends the test at the next check.
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    // Zero marks a type that was not found: without an entry the variable keeps it and fails
    // against 151 or 153.
    int tagPlace = 0;
    int prototypePlace = 0;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        // The place is the entry's own Position field, not its index in this loop, so the order in
        // which Entries lists them does not matter.
        if (entry.Type == typeid(VoStringBackedEnum<KoGemPiece::Tag>)) tagPlace = entry.Position;
        if (entry.Type == typeid(VoStringBackedEnum<KoDefinitionTableGems::Prototype>)) prototypePlace = entry.Position;
    }
    EXPECT_EQ(tagPlace, 151);
    EXPECT_EQ(prototypePlace, 153);

    // The table builds them with Default checks, as list elements are.
    auto tag = std::dynamic_pointer_cast<VoStringBackedEnum<KoGemPiece::Tag>>(
        factory->Get(typeid(VoStringBackedEnum<KoGemPiece::Tag>)));
    // Guards the dereferences below: the pointer is null if the factory gave nothing or an object
    // of another type.
    ASSERT_NE(tag, nullptr);
    tag->Decode(*ParseJson("\"JustMade\""), VoValueSource::Downloaded);
    EXPECT_EQ(tag->Value(), KoGemPiece::Tag::JustMade);
    VoValueFactory::ResetForTests();
}

TEST(KoGemPieceTagTest, ColourAndPowerupTestsCoverTheirValueRuns) {
    using Tag = KoGemPiece::Tag;
    // Filled by asking about the enum's declared members, so a newly added tag that falls into a
    // group by its number changes a list and fails the test.
    std::vector<int> colors, colorRelated, powerups;
    for (const VoEnumMember& member : VoEnumDescriptionOf<Tag>().Members()) {
        const Tag tag = static_cast<Tag>(member.Value);
        if (KoGemPiece::IsColor(tag)) colors.push_back(static_cast<int>(member.Value));
        if (KoGemPiece::IsColorRelated(tag)) colorRelated.push_back(static_cast<int>(member.Value));
        if (KoGemPiece::IsPowerupRelated(tag)) powerups.push_back(static_cast<int>(member.Value));
    }
    // Sorted so that these two lists do not depend on declaration order. The colours are left as
    // found, so their six members must also be declared in rising order.
    std::sort(colorRelated.begin(), colorRelated.end());
    std::sort(powerups.begin(), powerups.end());
    // The six plain colours. The related group below adds Colorless, 5, and Wild, 12, at the two
    // ends, but not Colored, 13, or Monocolored, 14.
    EXPECT_EQ(colors, (std::vector<int>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(colorRelated, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    // Not one unbroken range: 30 is Ring, which sits between the superwilds 29 and 31 and must
    // stay out. The general tags Burst, 21, Superwild, 23, and CombinedBurst, 42, are not in the
    // group either.
    EXPECT_EQ(powerups, (std::vector<int>{15, 16, 17, 25, 26, 27, 28, 29, 31}));
}

}  // namespace
