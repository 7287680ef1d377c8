// The level record and its events: the level rules in order, the event
// condition kinds and their rules, and what a level does with event entries
// of a kind it does not know.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "game/config/KoConfigEvent.h"
#include "game/config/KoConfigEventConditionUnion.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoLevelName.h"
#include "tests/game_config/KoEventPayloadTestSupport.h"

namespace {

// Decodes levels, events and conditions from JSON text and pins down their rule texts, defaults
// and bounds. LevelParts starts as a valid level, a case replaces some of its parts, and KoDecoded
// turns the joined text into a record. KoRuleText then asks that one record for its own rule,
// while Message runs a validation pass that also takes in the values below it. Conditions that
// refer to a mix are asked inside a decoded level, because they look for the level they are part
// of. The last test builds large levels to check the order, the number of built values and the
// growth of the decode time.
class KoLevelConfigTest : public KoGemContentTest {};

// The result serves as a whole mix element with a single piece. The name is pasted in without
// escaping, so it must not hold a quote or a backslash.
std::string Group(const std::string& prototype) {
    return R"({"GemGroup": {"Pieces": [{"Prototype": ")" + prototype + R"("}]}})";
}

// Each prototype becomes an element of its own, so two names give two elements of one piece, not
// one element of two pieces. An empty list gives an empty MixElements array.
std::string Mix(const std::vector<std::string>& prototypes) {
    std::string json = R"({"MixElements": [)";
    for (std::size_t i = 0; i < prototypes.size(); ++i) json += (i > 0 ? ", " : "") + Group(prototypes[i]);
    return json + "]}";
}

// The squares are raw JSON for the one symbol X, and the pattern data is that symbol alone. This
// is why the expected texts below speak of symbol X.
std::string Pattern(const std::string& squares) {
    return R"({"SymbolDefinitions": {"X": )" + squares + R"(}, "PatternData": ["X"]})";
}

// A valid level; each part can be replaced by raw JSON, or left out with "".
struct LevelParts {
    // The value -1 stands for a level without defined initial moves and passes the rule that asks
    // for 20 to 70.
    std::string moves = "-1";
    // The default has to satisfy the colour and wild rules together: the one colour on the Board,
    // BlueNormal, is also in Reel, and Reel holds a Wild. RedNormal is in Reel alone, which is
    // allowed.
    std::string mixes =
        R"({"Reel": )" + Mix({"BlueNormal", "RedNormal", "Wild"}) + R"(, "Board": )" + Mix({"BlueNormal"}) + "}";
    std::string reels = R"(["Reel"])";
    std::string boards = R"(["Board"])";
    std::string patterns = "{}";
    // The payload refers to the Board mix by name, so a case that renames that key in the mixes
    // must change this text too.
    std::string events = R"({"Go": {"Conditions": [{"_type": "LevelStart", "_value": {}}],
        "Payloads": [{"_type": "GemMix", "_value": {"MixName": "Board"}}]}})";

    // LevelName and InitialMoves are written in every case, so an empty moves text would give
    // broken JSON. For the other parts an empty text leaves the key out, which the level treats
    // differently from "{}" or "[]".
    std::string Json() const {
        std::string json = R"({"LevelName": "Test Level", "InitialMoves": )" + moves;
        // The pairs point at the members of this object and are used only within the call, so no
        // part is copied before it is joined.
        const std::pair<const char*, const std::string*> parts[] = {{"GemMixTable", &mixes},
                                                                    {"ReelMixNames", &reels},
                                                                    {"BoardMixNames", &boards},
                                                                    {"PatternTable", &patterns},
                                                                    {"EventTable", &events}};
        for (const auto& [key, text] : parts) {
            if (!text->empty()) json += std::string(R"(, ")") + key + R"(": )" + *text;
        }
        return json + "}";
    }
};

// The text may stand anywhere in a line, so whatever the log puts before or after it does not
// matter.
bool LogHasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// Each call runs a fresh pass, so it may be called twice within one assertion. Callers read an
// empty text as valid, which holds as long as an invalid value comes with a message.
std::string Message(VoValue& value) {
    value.Validate(VoValidationMode::Silent, true);
    return value.IsValid() ? std::string() : value.GetValidationMessage(true);
}

TEST_F(KoLevelConfigTest, LevelRulesInOrderFirstFailureWins) {
    struct Case {
        const char* name;
        LevelParts parts;
        std::string rule;
    };
    // Every edit works on a fresh copy of the valid level, so a case breaks just what it names and
    // cases do not affect each other.
    const auto with = [](auto edit) {
        LevelParts parts;
        edit(parts);
        return parts;
    };
    const std::string movesText = "If a level has defined initial moves, they must be between 20 and 70. Has ";
    // The square with Z 0 in these cases is sound, so the text has to name the second one.
    const std::string square = "square with Z number 1 in symbol X of pattern P";
    // Cases that break two rules show the order. Moves of 0 with the unknown reel mix Blue answer
    // with the moves, and the unknown reel mix Blue with the unknown board mix Nope answers with
    // the reel. An absent pattern table fails, while the empty one of the valid level passes.
    const std::vector<Case> cases = {
        {"valid", LevelParts{}, ""},
        {"moves 19", with([](LevelParts& p) { p.moves = "19"; }), movesText + "19"},
        {"moves 20", with([](LevelParts& p) { p.moves = "20"; }), ""},
        {"moves 70", with([](LevelParts& p) { p.moves = "70"; }), ""},
        {"moves 71", with([](LevelParts& p) { p.moves = "71"; }), movesText + "71"},
        {"moves first", with([](LevelParts& p) {
             p.moves = "0";
             p.reels = R"(["Blue"])";
         }),
         movesText + "0"},
        {"reel before board", with([](LevelParts& p) {
             p.reels = R"(["Blue"])";
             p.boards = R"(["Nope"])";
         }),
         "Undefined Reel Mix named: 'Blue'"},
        {"board name", with([](LevelParts& p) { p.boards = R"(["Board", "Nope"])"; }),
         "Undefined Board Mix named: 'Nope'"},
        {"null names skipped", with([](LevelParts& p) {
             // A null entry names no mix and is passed over instead of being reported as
             // undefined.
             p.reels = R"([null, "Reel"])";
             p.boards = R"([null, "Board"])";
         }),
         ""},
        {"board colour missing from reels", with([](LevelParts& p) {
             // PurpleNormal and GreenNormal are both missing from the reels. The text names
             // GreenNormal although it comes second in the mix, so the report does not follow the
             // order of the elements.
             p.mixes = R"({"Reel": )" + Mix({"BlueNormal", "Wild"}) + R"(, "Board": )" +
                       Mix({"BlueNormal", "PurpleNormal", "GreenNormal"}) + "}";
         }),
         "Board mix has color GreenNormal but reel mix does not."},
        {"reel-only colour", with([](LevelParts& p) {
             // The colour rule runs one way: the board needs its colours in the reels, but
             // YellowNormal in the reels needs no match on the board.
             p.mixes = R"({"Reel": )" + Mix({"BlueNormal", "YellowNormal", "Wild"}) + R"(, "Board": )" +
                       Mix({"BlueNormal"}) + "}";
         }),
         ""},
        {"no pattern table", with([](LevelParts& p) { p.patterns = ""; }), "Undefined pattern table."},
        {"square without pieces", with([](LevelParts& p) {
             p.patterns = R"({"P": )" + Pattern(R"([{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
             {"Z": 1, "GemGroup": {"Pieces": null}}])") +
                          "}";
         }),
         "Undefined gem group in " + square},
        {"square piece without prototype", with([](LevelParts& p) {
             // Pieces are counted from 0: Ice is piece 0 and sound, so the null prototype is
             // reported as piece 1.
             p.patterns = R"({"P": )" + Pattern(R"([{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
             {"Z": 1, "GemGroup": {"Pieces": [{"Prototype": "Ice"}, {"Prototype": null}]}}])") +
                          "}";
         }),
         "Undefined gem piece prototype in piece 1 of gem group in " + square},
        {"mix element without pieces", with([](LevelParts& p) {
             p.mixes = R"({"Reel": {"MixElements": [{"GemGroup": {"Pieces": null}}]}, "Board": )" + Mix({"Wild"}) + "}";
             // No reel names this mix now, yet its null pieces are still reported by its key. The
             // rule walks the mixes of the table, not the names in the lists.
             p.reels = "[]";
         }),
         "Undefined pieces in gem group in mix element number 0 of gem mix Reel"},
        {"mix piece without prototype", with([](LevelParts& p) {
             p.mixes = R"({"Board": {"MixElements": [)" + Group("Wild") +
                       R"(, {"GemGroup": {"Pieces": [{"Prototype": null}]}}]}})";
             // The table has no Reel key in this case, so the default reel list would fail the
             // name rule first and hide the text under test.
             p.reels = "[]";
         }),
         "Undefined gem piece prototype in piece 0 of gem group in mix element number 1 of gem mix Board"},
        {"totem with chest", with([](LevelParts& p) {
             // The totem sits in a pattern square and the Chest in a mix, so the rule has to bring
             // both sources together.
             p.patterns =
                 R"({"P": )" + Pattern(R"([{"Z": -5, "GemGroup": {"Pieces": [{"Prototype": "Totem"}]}}])") + "}";
             p.mixes =
                 R"({"Reel": )" + Mix({"BlueNormal", "Wild"}) + R"(, "Board": )" + Mix({"BlueNormal", "Chest"}) + "}";
         }),
         "It is illegal to have both totems and dropping obstacles/containers (such as barrels, boulders, or "
         "treasures) "
         "in a single level."},
        {"totem with treasure barrel", with([](LevelParts& p) {
             p.patterns =
                 R"({"P": )" + Pattern(R"([{"Z": -5, "GemGroup": {"Pieces": [{"Prototype": "Totem"}]}}])") + "}";
             // With BarrelTreasure in place of Chest the same layout passes, so this prototype
             // does not count among the dropping pieces that the rule forbids beside a totem.
             p.mixes = R"({"Reel": )" + Mix({"BlueNormal", "Wild"}) + R"(, "Board": )" +
                       Mix({"BlueNormal", "BarrelTreasure"}) + "}";
         }),
         ""},
        {"wild only in a pattern", with([](LevelParts& p) {
             // A Wild in a pattern square does not satisfy the wild rule; it has to come from a
             // mix.
             p.patterns = R"({"P": )" + Pattern(R"([{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}])") + "}";
             p.mixes = R"({"Reel": )" + Mix({"BlueNormal"}) + R"(, "Board": )" + Mix({"BlueNormal"}) + "}";
         }),
         "It is illegal to have a level with no wilds in any reel piece mix."},
        {"wild only in a board mix", with([](LevelParts& p) {
             // A Wild in the Board mix is enough for the wild rule. It also passes the colour rule
             // though Reel has none, so Wild is not treated as a colour the reels must share.
             p.mixes = R"({"Reel": )" + Mix({"BlueNormal"}) + R"(, "Board": )" + Mix({"BlueNormal", "Wild"}) + "}";
         }),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = KoDecoded<KoConfigLevel>(c.parts.Json());
        // The rule is asked without a validation pass, so errors of the values below the level
        // cannot mix into the answer.
        EXPECT_EQ(KoRuleText(*level), c.rule);
    }
}

TEST_F(KoLevelConfigTest, AnUndefinedMixTableFailsTheNameRulesFirst) {
    LevelParts parts;
    // An empty text leaves the key out, so the level has no mix table at all.
    parts.mixes = "";
    auto level = KoDecoded<KoConfigLevel>(parts.Json());
    EXPECT_EQ(KoRuleText(*level), "Undefined Reel Mix named: 'Reel'");
    // With names left in the lists, the first of them fails as undefined before the table itself
    // is looked at. Both lists must be empty for the text about the table to appear.
    parts.reels = "[]";
    parts.boards = "[]";
    level = KoDecoded<KoConfigLevel>(parts.Json());
    EXPECT_EQ(KoRuleText(*level), "Undefined mix table.");
}

TEST_F(KoLevelConfigTest, NamesFieldsAndHardness) {
    KoConfigLevel level;
    EXPECT_EQ(level.Key(), "Level");
    EXPECT_EQ(level.FolderName(), "Config");
    KoConfigLevel named("Level12", "Config/Puzzles");
    EXPECT_EQ(named.Key(), "Level12");
    EXPECT_EQ(named.FolderName(), "Config/Puzzles");

    EXPECT_EQ(level.InitialSpins->Value(), 5);
    EXPECT_EQ(level.InitialMoves->Value(), -1);
    // A value can be undefined and still read as its default: nothing was set here, yet Value
    // gives Gold. Code that must know whether an override exists has to ask IsUndefined.
    EXPECT_TRUE(level.BoostOverrideSetting->IsUndefined());
    EXPECT_EQ(level.BoostOverrideSetting->Value(), ConsumableType::Gold);
    EXPECT_EQ(level.TuningVersion->Value(), "");
    EXPECT_EQ(level.TargetWinRate->Value(), 0);

    EXPECT_FALSE(level.IsHardLevel(true));
    auto hard = KoDecoded<KoConfigLevel>(R"({"IsHard": true, "BoostOverrideSetting": 6})");
    // The argument can switch hardness off: a level marked IsHard answers true for true and false
    // for false. A level without the mark is not hard even when the argument is true.
    EXPECT_TRUE(hard->IsHardLevel(true));
    EXPECT_FALSE(hard->IsHardLevel(false));
    EXPECT_EQ(hard->BoostOverrideSetting->Value(), ConsumableType::StartBomb);
    // No result is checked; the call only has to return.
    KoConfigLevel::SimulateLevel(*hard);
}

TEST_F(KoLevelConfigTest, RangesOfSpinsAndWinRate) {
    struct Case {
        const char* field;
        int value;
        bool valid;
    };
    for (const Case& c : {Case{"InitialSpins", 1, false}, Case{"InitialSpins", 2, true}, Case{"InitialSpins", 15, true},
                          Case{"InitialSpins", 16, false}, Case{"TargetWinRate", -1, false},
                          Case{"TargetWinRate", 100, true}, Case{"TargetWinRate", 101, false},
                          // The boost override has no enum kind: any number passes.
                          Case{"BoostOverrideSetting", 12, true}, Case{"BoostOverrideSetting", -1, true}}) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        std::string json = LevelParts{}.Json();
        // Position 1 is just behind the opening brace, so the text becomes {"InitialSpins": 1,
        // "LevelName": and so on. LevelParts writes none of the fields tested here, so no key
        // appears twice.
        json.insert(1, "\"" + std::string(c.field) + "\": " + std::to_string(c.value) + ", ");
        auto level = KoDecoded<KoConfigLevel>(json);
        // Both sides are flags: a case marked valid needs an empty message and one marked invalid
        // needs some message, whatever its words.
        EXPECT_EQ(Message(*level).empty(), c.valid) << Message(*level);
    }
}

// -- events and conditions -------------------------------------------------------

std::string Union(const std::string& type, const std::string& value = "{}") {
    // The value is raw JSON, and the default "{}" leaves the fields of the chosen kind at their
    // own defaults.
    return R"({"_type": ")" + type + R"(", "_value": )" + value + "}";
}

TEST_F(KoLevelConfigTest, TheConditionUnionCoversItsElevenKinds) {
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"LevelStart", "KoConfigEventConditionLevelStart"},
        {"GetGem", "KoConfigEventConditionGetGem"},
        {"FillBoard", "KoConfigEventConditionFillBoardWithGems"},
        {"EmitCount", "KoConfigEventConditionEmitCount"},
        {"Population", "KoConfigEventConditionPopulation"},
        {"Delay", "KoConfigEventConditionDelay"},
        {"UIAction", "KoConfigEventConditionUIAction"},
        {"SpinButtonEnabled", "KoConfigEventConditionSpinButtonEnabled"},
        {"ShifterUsed", "KoConfigEventConditionShifterUsed"},
        {"GetVariable", "KoConfigEventConditionGetVariable"},
        {"TrickCount", "KoConfigEventConditionTrickCount"},
    };
    // This has to be an ASSERT, because the loop reads the ids by the index of kinds and a shorter
    // list would be read past its end. The comparison goes place by place, so the order of the ids
    // counts as well.
    ASSERT_EQ(KoConfigEventConditionUnion::ConditionTypeIds().size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].first);
        EXPECT_EQ(KoConfigEventConditionUnion::ConditionTypeIds()[i], kinds[i].first);
        auto condition = KoDecoded<KoConfigEventConditionUnion>(Union(kinds[i].first));
        ASSERT_NE(condition->UnionValue(), nullptr);
        const auto& value = *condition->UnionValue();
        // For a polymorphic object typeid gives the class it was built as, not the class of the
        // reference, so the registry finds the concrete condition type.
        const VoType* type = VoTypeRegistry::Instance().Find(typeid(value));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FullName(), "Quorvalen.Game.Config." + kinds[i].second);
    }
    // Ids are matched with their case, so "levelstart" is as unknown as "Teleport". Neither causes
    // a decode exception; the union is just left without a value and without a valid type id.
    for (const char* id : {"Teleport", "levelstart"}) {
        SCOPED_TRACE(id);
        auto condition = KoDecoded<KoConfigEventConditionUnion>(Union(id));
        EXPECT_EQ(condition->UnionValue(), nullptr);
        condition->Validate(VoValidationMode::Silent, true);
        EXPECT_FALSE(condition->ValueTypeId().IsValid());
    }
}

TEST_F(KoLevelConfigTest, ConditionDefaultsAndCountChecks) {
    auto getGem = KoDecoded<KoConfigEventConditionUnion>(Union("GetGem"));
    // The pointer belongs to the union, so getGem must stay alive while gem is used.
    auto* gem = dynamic_cast<KoConfigEventConditionGetGem*>(getGem->UnionValue());
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->Requirement->Value(), 1);
    EXPECT_EQ(gem->Comparator->Value(), KoEventConditionGetGem::Comparator::GreaterEqual);

    auto trick = KoDecoded<KoConfigEventConditionTrickCount>("{}");
    EXPECT_EQ(trick->TrickType->Value(), KoEventConditionTrickCount::TrickType::Hammer);
    EXPECT_EQ(trick->Requirement->Value(), 1);
    EXPECT_EQ(KoRuleText(*trick), "");
    auto variable = KoDecoded<KoConfigEventConditionGetVariable>(R"({"VariableName": "Seen"})");
    EXPECT_FALSE(variable->HasSeen->Value());
    EXPECT_EQ(Message(*variable), "");
    // The default requirement differs by kind: 0 here, but 1 for GetGem and TrickCount. The
    // decoded record is a temporary that lives until the end of this statement, which is long
    // enough to read the value.
    EXPECT_EQ(KoDecoded<KoConfigEventConditionEmitCount>("{}")->Requirement->Value(), 0);

    // Empty names and negative counts fail the value checks.
    for (auto& [type, value] :
         std::vector<std::pair<std::string, std::string>>{{"GetVariable", R"({"VariableName": ""})"},
                                                          {"Delay", R"({"Delay": -1})"},
                                                          {"Population", R"({"Requirement": -2})"},
                                                          {"TrickCount", R"({"Requirement": -1})"}}) {
        SCOPED_TRACE(type + " " + value);
        auto condition = KoDecoded<KoConfigEventConditionUnion>(Union(type, value));
        // The check is made on the union, so an error in a field has to come up through the
        // condition to be seen here.
        EXPECT_NE(Message(*condition), "");
    }
}

TEST_F(KoLevelConfigTest, AnEventNeedsConditionsAndPayloads) {
    const std::string condition = Union("LevelStart");
    const std::string payload = Union("SetVariable", R"({"VariableName": "Seen"})");
    struct Case {
        std::string json;
        bool valid;
    };
    // Each failing case empties one list and keeps the other filled, so neither list can make up
    // for the other.
    for (const Case& c : {Case{R"({"Conditions": [)" + condition + R"(], "Payloads": [)" + payload + "]}", true},
                          Case{R"({"Conditions": [], "Payloads": [)" + payload + "]}", false},
                          Case{R"({"Conditions": [)" + condition + R"(], "Payloads": []})", false}}) {
        SCOPED_TRACE(c.json);
        auto event = KoDecoded<KoConfigEvent>(c.json);
        // None of the texts sets these two flags, so an event is active and limited in its firing
        // unless the file says otherwise.
        EXPECT_TRUE(event->Active->Value());
        EXPECT_TRUE(event->LimitFiring->Value());
        EXPECT_EQ(Message(*event).empty(), c.valid) << Message(*event);
    }
}

// The condition's rule when it is the only condition of an event in a level
// with the mixes Reel (a reel mix) and Board.
std::string ConditionRuleInLevel(const std::string& type, const std::string& value) {
    LevelParts parts;
    parts.events = R"({"Go": {"Conditions": [)" + Union(type, value) + R"(], "Payloads": [)" +
                   Union("SetVariable", R"({"VariableName": "Seen"})") + "]}}";
    // The whole level is decoded because a condition finds the mixes through the level it is part
    // of. The level is a local, so only the text leaves this function, not the condition.
    auto level = KoDecoded<KoConfigLevel>(parts.Json());
    auto* event = level->EventTable->GetValue("Go", nullptr);
    // The marker differs from "", which means a condition that passed its rule. Otherwise a
    // condition lost in decoding would look like a valid one.
    if (event == nullptr || event->Conditions->Count() != 1) return "<no condition>";
    const KoConfigEventCondition* condition = event->Conditions->Item(0)->UnionValue();
    return condition != nullptr ? KoRuleText(*condition) : "<no condition>";
}

TEST_F(KoLevelConfigTest, EmitCountAndUIActionRules) {
    const std::string reelText =
        "Event condition emit count refers to a reel piece mix Reel which is illegal because it "
        "will conflict with no-bad-spin evaluation. Use a reel enter event condition instead.";
    const std::string squares = R"("BoardSquares": [{"X": 1, "Y": 2}, {"X": 3, "Y": 4}])";
    struct Case {
        std::string type;
        std::string value;
        std::string rule;
    };
    // The list of squares and the action type depend on each other: SpecificBoardSquare fails
    // without squares, while AnyBoardSquare and ContinueButton fail with them. An empty UIAction
    // passes, so its default type needs no squares. Spare is no key of the mix table, whereas Reel
    // is one but is named by the reels.
    const std::vector<Case> cases = {
        {"EmitCount", R"({"MixName": "Board"})", ""},
        {"EmitCount", R"({"MixName": "Reel"})", reelText},
        {"EmitCount", R"({"MixName": "Spare"})", "Event condition emit count refers to non-existent gem mix: Spare"},
        {"EmitCount", R"({"MixName": null})", "Event condition emit count has undefined mix name."},
        // Left out, the name reads as its default, the empty text, which names no mix.
        {"EmitCount", "{}", "Event condition emit count refers to non-existent gem mix: "},
        {"UIAction", "{}", ""},
        {"UIAction", R"({"ActionType": "AnyBoardSquare", "BoardSquares": [{"X": 1, "Y": 2}]})",
         "Board squares should only be defined for specific board square type UI event."},
        {"UIAction", R"({"ActionType": "SpecificBoardSquare"})",
         "Specific board square event type must have a list of board squares defined."},
        {"UIAction", R"({"ActionType": "SpecificBoardSquare", )" + squares + "}", ""},
        {"UIAction", R"({"ActionType": "ContinueButton", )" + squares + "}",
         "Board squares should only be defined for specific board square type UI event."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.value);
        EXPECT_EQ(ConditionRuleInLevel(c.type, c.value), c.rule);
    }
}

TEST_F(KoLevelConfigTest, EmitCountOutsideALevelFailsBeforeItsName) {
    // A sound name, a null name and a missing name all give the same text, which shows that the
    // search for the level comes before any look at the name.
    for (const char* value : {R"({"MixName": "Board"})", R"({"MixName": null})", "{}"}) {
        SCOPED_TRACE(value);
        auto condition = KoDecoded<KoConfigEventConditionUnion>(Union("EmitCount", value));
        ASSERT_NE(condition->UnionValue(), nullptr);
        EXPECT_EQ(KoRuleText(*condition->UnionValue()), "Can't find a level that this is part of.");
    }
}

TEST_F(KoLevelConfigTest, AMixThatIsNoKeyIsReportedMissingEvenWhenTheReelsNameIt) {
    LevelParts parts;
    // Ghost is in the reel list but not in the mix table. The condition could complain about a
    // reel mix or about a missing one, and the expected text shows that the missing key is found
    // first.
    parts.reels = R"(["Reel", "Ghost"])";
    parts.events = R"({"Go": {"Conditions": [)" + Union("EmitCount", R"({"MixName": "Ghost"})") +
                   R"(], "Payloads": [)" + Union("SetVariable", R"({"VariableName": "Seen"})") + "]}}";
    auto level = KoDecoded<KoConfigLevel>(parts.Json());
    const KoConfigEventCondition* condition = level->EventTable->GetValue("Go")->Conditions->Item(0)->UnionValue();
    ASSERT_NE(condition, nullptr);
    // Only the condition is asked. The level's own rule would fail as well, since its reel list
    // names an undefined mix.
    EXPECT_EQ(KoRuleText(*condition), "Event condition emit count refers to non-existent gem mix: Ghost");
}

// Payloads of unknown kinds are dropped with a line; conditions stay, so
// that their event is never met, and fail validation.
TEST_F(KoLevelConfigTest, UnknownPayloadsAreDroppedAndUnknownConditionsFailValidation) {
    LevelParts parts;
    // The three conditions are a known kind, the unknown kind ReelEnter and an entry with no type
    // at all. The unknown payload comes first, so dropping it moves the known one to index 0.
    parts.events = R"({"Go": {"Conditions": [)" + Union("LevelStart") + ", " + Union("ReelEnter", R"({"Count": 2})") +
                   R"(, {"_value": {}}], "Payloads": [)" + Union("Teleport") + ", " +
                   Union("SetVariable", R"({"VariableName": "Seen"})") + "]}}";
    // The capture has to exist before the decode, which is when the line about the dropped payload
    // is written.
    KoLogCapture log;
    auto level = KoDecoded<KoConfigLevel>(parts.Json());
    const KoConfigEvent* event = level->EventTable->GetValue("Go");
    // The count is an ASSERT, since the lines after it read items 0 to 2.
    ASSERT_EQ(event->Conditions->Count(), 3);
    EXPECT_NE(dynamic_cast<KoConfigEventConditionLevelStart*>(event->Conditions->Item(0)->UnionValue()), nullptr);
    EXPECT_EQ(event->Conditions->Item(1)->UnionValue(), nullptr);
    EXPECT_EQ(event->Conditions->Item(2)->UnionValue(), nullptr);
    ASSERT_EQ(event->Payloads->Count(), 1);
    EXPECT_NE(event->Payloads->Item(0)->UnionValue(), nullptr);
    EXPECT_NE(Message(*level), "");

    const std::vector<std::string> lines = log.sink->Texts();
    // One line in all: the dropped payload is logged, but the two conditions without a value leave
    // no line and show up only in validation.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(LogHasLine(lines, "Level Test Level: event Go skips payload 0 of unknown type 'Teleport'"));
}

// A level of many events: the table keeps the file's order, each event
// builds the same values, and eight times the events cost about eight times
// the decode (a step quadratic in the events would cost sixty-four).
TEST_F(KoLevelConfigTest, ManyEventsDecodeInOrderInLinearTime) {
    // The names are collected in the order they are written, for comparison with the keys of the
    // table. A count of 3 gives E2, E1, E0. Callers that need no names pass null.
    const auto levelOf = [](int count, std::vector<std::string>* names) {
        LevelParts parts;
        parts.events = "{";
        for (int i = 0; i < count; ++i) {
            // Named against sorted order, so that the file's order shows.
            const std::string name = "E" + std::to_string(count - 1 - i);
            if (names != nullptr) names->push_back(name);
            parts.events += (i > 0 ? ", \"" : "\"") + name + R"(": {"Conditions": [)" + Union("LevelStart") +
                            R"(], "Payloads": [)" + Union("GemMix", R"({"MixName": "Board"})") + ", " +
                            Union("SetVariable", R"({"VariableName": "Seen)" + std::to_string(i) + R"("})") + "]}";
        }
        parts.events += "}";
        return parts.Json();
    };
    // Counting the values built below the root shows whether each event adds the same amount,
    // without relying on time.
    const auto builtValues = [](VoValue& root) {
        int count = 0;
        VoForEachBuiltValue(root, [&count](VoValue&) { ++count; });
        return count;
    };
    // The fastest of three decodes, in seconds.
    const auto fastestDecode = [](const std::string& json, std::shared_ptr<KoConfigLevel>& level) {
        double best = 0;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            std::shared_ptr<KoConfigLevel> decoded = KoDecoded<KoConfigLevel>(json);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The first round must set best outright, since a minimum with the starting 0 would
            // stay 0.
            best = round == 0 ? seconds : std::min(best, seconds);
            // The result is handed over after the time was taken, so destroying the level of the
            // round before is not part of the measurement.
            level = std::move(decoded);
        }
        return best;
    };

    constexpr int kFew = 100;
    constexpr int kMany = 8 * kFew;
    const int one = builtValues(*KoDecoded<KoConfigLevel>(levelOf(1, nullptr)));
    // The second event adds perEvent values, and everything else in the level is counted once
    // within one. A level of 100 events should therefore hold one + 99 * perEvent values.
    const int perEvent = builtValues(*KoDecoded<KoConfigLevel>(levelOf(2, nullptr))) - one;
    // If an event added nothing, the totals below would agree without proving anything.
    ASSERT_GT(perEvent, 0);

    std::shared_ptr<KoConfigLevel> few;
    const double fewSeconds = fastestDecode(levelOf(kFew, nullptr), few);
    std::vector<std::string> names;
    const std::string manyJson = levelOf(kMany, &names);
    std::shared_ptr<KoConfigLevel> many;
    const double manySeconds = fastestDecode(manyJson, many);

    EXPECT_EQ(many->EventTable->Keys(), names);
    EXPECT_EQ(builtValues(*few), one + (kFew - 1) * perEvent);
    EXPECT_EQ(builtValues(*many), one + (kMany - 1) * perEvent);
    EXPECT_EQ(Message(*many), "");
    // Eight times the events should take about 8 times as long, and a quadratic step about 64
    // times. The limit of 20 leaves room for noise in the timing and still lies well below 64.
    EXPECT_LT(manySeconds, 20 * fewSeconds) << "few: " << fewSeconds << " s, many: " << manySeconds << " s";
}

}  // namespace
