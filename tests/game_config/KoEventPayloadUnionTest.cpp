// The payload union of level events: its member table, its default member
// and reset, unknown kinds, each kind's defaults and its JSON round trip.

#include "KoEventPayloadTestSupport.h"

#include "game/config/KoConfigEventOverrideBurst.h"
#include "game/config/KoConfigEventOverrideLaser.h"
#include "game/config/KoConfigEventOverrideReels.h"
#include "game/config/KoConfigEventPayloadGemMix.h"
#include "game/config/KoConfigEventPayloadHilight.h"
#include "game/config/KoConfigEventPayloadOverrideHint.h"
#include "game/config/KoConfigEventPayloadQueueGoal.h"
#include "game/config/KoConfigEventPayloadRunAnimation.h"

#include <climits>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Decodes payload unions from JSON text, on their own and outside a level, and checks which record
// each one ends up holding, what that record writes and what validation reports. The tables pair a
// type id with the expected class, defaults or full record, and each row is decoded into a union
// of its own. For two of the tables the number of rows is compared with PayloadTypeIds, so a new
// kind makes those tests fail until it has a row. A default union can come from the constructor,
// the type factory or SetToDefault, and one shared helper checks the result of all three.
class KoEventPayloadUnionTest : public KoGemContentTest {};

std::string ClassOf(const VoValue* value) {
    // The null check has to come first: typeid on a dereferenced null pointer to a polymorphic
    // class throws std::bad_typeid.
    const VoType* type = value != nullptr ? VoTypeRegistry::Instance().Find(typeid(*value)) : nullptr;
    return type != nullptr ? type->Name() : std::string("<none>");
}

// The ASSERT inside needs a void function and leaves only this helper when it fails; the calling
// test goes on with its next statement.
void ExpectEmptyQueueGoal(const KoConfigEventPayloadUnion& payloadUnion) {
    EXPECT_EQ(payloadUnion.ValueTypeId().Value(), "QueueGoal");
    // The id text and the index have to name the same member. QueueGoal is the third row of the
    // member table, so the default index is 2, not 0.
    EXPECT_EQ(payloadUnion.GetValueTypeIndex(), KoConfigEventPayloadUnion::DefaultMemberIndex);
    auto* goal = dynamic_cast<KoConfigEventPayloadQueueGoal*>(payloadUnion.UnionValue());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GoalEventName->Value(), "");
    EXPECT_TRUE(goal->Present->Value());
    // The record must link back to the union that holds it. After a reset this shows that the
    // replacement record was attached too, not just created.
    EXPECT_EQ(goal->Container(), &payloadUnion);
}

TEST_F(KoEventPayloadUnionTest, TheMemberTableInItsOrder) {
    // The position of a row is the index the union must report: GemMix is 0, QueueGoal 2 and
    // SendCustomAnalytics 21. A row put in the middle shifts the index of the rows after it. The
    // class name can't be derived from the id, since OverrideReels, OverrideBurst and
    // OverrideLaser have classes without "Payload" in their names.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"GemMix", "KoConfigEventPayloadGemMix"},
        {"Event", "KoConfigEventPayloadEvent"},
        {"QueueGoal", "KoConfigEventPayloadQueueGoal"},
        {"QueuePattern", "KoConfigEventPayloadQueuePattern"},
        {"TalkBubble", "KoConfigEventPayloadTalkBubble"},
        {"Hilight", "KoConfigEventPayloadHilight"},
        {"EnableUI", "KoConfigEventPayloadEnableUI"},
        {"OverrideReels", "KoConfigEventOverrideReels"},
        {"SetVariable", "KoConfigEventPayloadSetVariable"},
        {"OverrideBurst", "KoConfigEventOverrideBurst"},
        {"OverrideLaser", "KoConfigEventOverrideLaser"},
        {"OverrideHint", "KoConfigEventPayloadOverrideHint"},
        {"OverrideMatchSize", "KoConfigEventPayloadOverrideMatchSize"},
        {"RunAnimation", "KoConfigEventPayloadRunAnimation"},
        {"SetInfiniteMoves", "KoConfigEventPayloadSetInfiniteMoves"},
        {"SetInfiniteTricks", "KoConfigEventPayloadSetInfiniteTricks"},
        {"OverrideShootSpeed", "KoConfigEventPayloadOverrideShootSpeed"},
        {"GrantTricks", "KoConfigEventPayloadGrantTricks"},
        {"OverrideBoardCentering", "KoConfigEventPayloadOverrideBoardCentering"},
        {"DelayBoosts", "KoConfigEventPayloadDelayBoosts"},
        {"ApplyBoosts", "KoConfigEventPayloadApplyBoosts"},
        {"SendCustomAnalytics", "KoConfigEventPayloadSendCustomAnalytics"},
    };
    // This has to stop the test on a mismatch, because the loop indexes PayloadTypeIds by the row
    // number and would read past the end of a shorter list.
    ASSERT_EQ(KoConfigEventPayloadUnion::PayloadTypeIds().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [id, className] = table[i];
        SCOPED_TRACE(id);
        EXPECT_EQ(KoConfigEventPayloadUnion::PayloadTypeIds()[i], id);
        // Only the kind is given here. The union has to create the record from the id alone, so
        // there is an object whose class can be checked.
        auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": ")" + id + R"("})");
        EXPECT_EQ(payloadUnion->GetValueTypeIndex(), static_cast<int>(i));
        EXPECT_EQ(ClassOf(payloadUnion->UnionValue()), className);
        // The type the union reports is used to build a second instance, which must be of the same
        // class as the record that decoding made. The two could differ if the table and the
        // decoder disagreed.
        EXPECT_EQ(ClassOf(VoValueFactory::CreateInstanceFromType(*payloadUnion->GetValueType()).get()), className);
    }
    // The union is what the type factory makes for a Payloads entry.
    auto made = VoValueFactory::CreateInstanceFromType(*VoTypeOf<KoConfigEventPayloadUnion>());
    // The factory returns a general value, so the cast proves which class was made before the
    // helper looks at its contents.
    auto* payloadUnion = dynamic_cast<KoConfigEventPayloadUnion*>(made.get());
    ASSERT_NE(payloadUnion, nullptr);
    ExpectEmptyQueueGoal(*payloadUnion);
}

// The reset starts from a GemMix record with a name set, so SetToDefault has to replace the record
// with one of another class; clearing the fields of the old one would not pass.
TEST_F(KoEventPayloadUnionTest, ANewUnionAndAResetOneHoldAnEmptyQueueGoal) {
    KoConfigEventPayloadUnion fresh;
    ExpectEmptyQueueGoal(fresh);
    // Both the union and its type id carry NotEmpty, so a union without a record and an id without
    // a member can each be reported by validation.
    EXPECT_EQ(fresh.Checks(), VoValidityChecks::NotEmpty);
    EXPECT_EQ(fresh.ValueTypeId().Checks(), VoValidityChecks::NotEmpty);

    auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "GemMix", "_value": {"MixName": "Reel"}})");
    payloadUnion->SetToDefault(VoValueSource::AppBundle);
    ExpectEmptyQueueGoal(*payloadUnion);
    // The source passed to SetToDefault has to reach the union, its type id and the new record.
    // The casts give the three pointers one common type, without which the braced list has no
    // element type to deduce.
    for (const VoValue* value :
         {static_cast<const VoValue*>(payloadUnion.get()), static_cast<const VoValue*>(&payloadUnion->ValueTypeId()),
          static_cast<const VoValue*>(payloadUnion->UnionValue())}) {
        EXPECT_EQ(value->Source(), VoValueSource::AppBundle);
    }
}

TEST_F(KoEventPayloadUnionTest, AKindWithoutARecordObjectGetsItsDefaults) {
    auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "GemMix"})");
    auto* mix = dynamic_cast<KoConfigEventPayloadGemMix*>(payloadUnion->UnionValue());
    ASSERT_NE(mix, nullptr);
    // A name has no default and stays undefined, while the flag next to it starts as true.
    // Creating a record without JSON therefore does not mean that all its fields have a value.
    EXPECT_TRUE(mix->MixName->IsUndefined());
    EXPECT_TRUE(mix->Activated->Value());
}

TEST_F(KoEventPayloadUnionTest, AnUnknownKindLeavesNoRecordAndFailsTheTypeId) {
    // Ids are matched exactly. "gemmix" differs from a real id only in case and "QueueGoal " only
    // by the blank at its end, and neither is corrected to the member it resembles.
    for (const char* id : {"Teleport", "gemmix", "QueueGoal "}) {
        SCOPED_TRACE(id);
        auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(std::string(R"({"_type": ")") + id +
                                                                 R"(", "_value": {"MixName": "Reel"}})");
        // An unknown id does not fall back to the default QueueGoal record, and the _value object
        // that came with it produces no record either. Code that reads a decoded union has to
        // expect a null payload.
        EXPECT_EQ(payloadUnion->UnionValue(), nullptr);
        EXPECT_TRUE(payloadUnion->IsNull());
        // Validation has to run before the validity and message are read. The union fails along
        // with its type id, and the message repeats the id as it was written, including the
        // trailing blank of "QueueGoal ".
        payloadUnion->Validate(VoValidationMode::Silent, true);
        EXPECT_FALSE(payloadUnion->IsValid());
        EXPECT_FALSE(payloadUnion->ValueTypeId().IsValid());
        EXPECT_EQ(payloadUnion->ValueTypeId().GetValidationMessage(true),
                  std::string("Value does not exist in the string set: ") + id);
    }
}

TEST_F(KoEventPayloadUnionTest, EveryKindsDefaults) {
    // Keys are listed in the order in which the record writes them, because KoJsonContains rejects
    // a key that is found earlier than the one before it. Numbers are compared as doubles, so a 0
    // here also matches 0.0.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"GemMix", R"({"Activated": true})"},
        {"Event", R"({"Activated": true})"},
        {"QueueGoal", R"({"GoalEventName": "", "Present": true})"},
        {"QueuePattern", R"({"Phase": "LevelStart", "OffsetX": 0, "OffsetY": 0, "ScreenShiftX": 0, "ScreenShiftY": 0,
                             "TargetBoard": "MainBoard", "TransitionTime": 0, "EaseIn": false, "EaseOut": false})"},
        {"SetVariable", R"({"VariableName": ""})"},
        {"SendCustomAnalytics", R"({"EventName": "CustomEvent"})"},
        {"GrantTricks", R"({"TrickType": "Hammer", "DeltaTricks": 0})"},
        {"SetInfiniteMoves", R"({"Infinite": false})"},
        {"SetInfiniteTricks", R"({"Infinite": false, "TrickType": "Hammer"})"},
        {"DelayBoosts", R"({"Delay": true})"},
        {"ApplyBoosts", R"({"Unused": true})"},
        {"OverrideBurst", R"({"Mode": "Programmatic"})"},
        {"OverrideLaser", R"({"Mode": "Programmatic"})"},
        {"OverrideReels", R"({"SpinNow": false})"},
        {"OverrideHint", R"({"TimeMode": "Programmatic", "OverriddenTime": 7, "PositionMode": "Programmatic"})"},
        {"OverrideMatchSize", R"({"Mode": "Programmatic", "NewSize": 3})"},
        {"OverrideShootSpeed", R"({"Mode": "Programmatic", "NewSpeed": 40})"},
        {"OverrideBoardCentering", R"({"Mode": "Programmatic", "OverriddenX": 0, "OverriddenY": 0})"},
        {"EnableUI", R"({"Element": "SpinButton", "NewState": "Programmatic", "Phase": "WaitForAction"})"},
        {"Hilight", R"({"HilightParameters": {"BoardPattern": {"ApplyOperation": "Delete"},
                                              "ReelPattern": {"ApplyOperation": "Delete"}},
                        "Phase": "WaitForAction"})"},
        {"TalkBubble", R"({"Phase": "WaitForAction"})"},
        {"RunAnimation", R"({"Index": 0, "Scene": "PuzzleHud", "Phase": "WaitForAction", "WaitForPrevious": false,
                             "UpdateTrickType": "None", "DeltaForDisplay": 0})"},
    };
    for (const auto& [type, json] : defaults) {
        SCOPED_TRACE(type);
        auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": ")" + type + R"("})");
        ASSERT_NE(payloadUnion->UnionValue(), nullptr);
        // The comparison runs one way: keys that the record writes beyond those in the row do not
        // fail it. Rows can leave out nested details for that reason.
        EXPECT_TRUE(KoJsonContains(*KoParseJson(json), KoEncoded(*payloadUnion->UnionValue())));
    }
    // Names without a default, and nested records that no layer defined,
    // are not written; the nested records hold their own defaults.
    auto gemMix = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "GemMix"})");
    // An absent key needs its own check, since KoJsonContains looks only for keys that are
    // expected and says nothing about extra ones.
    EXPECT_FALSE(KoEncoded(*gemMix->UnionValue()).as_object().contains("MixName"));
    // These records are built directly, without a union or JSON, so what they hold comes from
    // their constructors. NewTarget is undefined and still gives the point (0, 0), so it can be
    // read without a test for a value.
    KoConfigEventOverrideLaser laser;
    EXPECT_TRUE(laser.NewTarget->IsUndefined());
    EXPECT_EQ(laser.NewTarget->MakeSceneObject(), (VoPointInt2d{0, 0}));
    EXPECT_EQ(laser.NewTarget->Checks(), VoValidityChecks::Optional);
    KoConfigEventPayloadOverrideHint hint;
    EXPECT_EQ(hint.OverriddenPosition->MakeSceneObject(), (VoPointInt2d{0, 0}));
    EXPECT_EQ(hint.OverriddenPosition->Checks(), VoValidityChecks::Optional);
    KoConfigEventOverrideBurst burst;
    EXPECT_EQ(burst.NewBurst->Checks(), VoValidityChecks::Optional);
    EXPECT_EQ(burst.NewBurst->Prototype->Value(), KoDefinitionTableGems::Prototype::Wild);
    KoConfigEventOverrideReels reels;
    // The reel pattern starts with Overwrite, whereas the two patterns of Hilight in the table
    // above start with Delete.
    EXPECT_EQ(reels.ReelPattern->ApplyOperation->Value(), KoPattern::Operation::Overwrite);
}

TEST_F(KoEventPayloadUnionTest, EveryKindRoundTripsWithAllItsFieldsSet) {
    const std::string point = R"({"X": 4, "Y": 5})";
    // The pattern text has to list its keys in written order as well, because the comparison
    // descends into nested objects with the same order rule.
    const std::string pattern = R"({"ApplyOperation": "Replace",
        "SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal", "ExtraHits": 0}]}}]},
        "PatternData": ["B B", " B "],
        "Filter": {"_type": "Filter", "_value": {"RootNode": {"Operator": "Require",
            "LeftOperand": {"_type": "Tag", "_value": "JustMade"}}}}})";
    // Values that differ from the defaults, such as Index 4 against 0 or TransitionTime 0.25
    // against 0, show a field that was lost in decoding. A row must name every key its record
    // writes, since the number of keys is compared as well.
    const std::vector<std::pair<std::string, std::string>> records = {
        {"GemMix", R"({"MixName": "Reel", "Activated": false})"},
        {"Event", R"({"EventName": "Goal2", "Activated": false})"},
        {"QueueGoal", R"({"GoalEventName": "Goal2", "Present": false})"},
        {"QueuePattern", R"({"PatternName": "Intro", "Phase": "WaitForAction", "OffsetX": 2, "OffsetY": -3,
                             "ScreenShiftX": -1, "ScreenShiftY": 1, "TargetBoard": "Reels", "TransitionTime": 0.25,
                             "EaseIn": true, "EaseOut": true})"},
        {"SetVariable", R"({"VariableName": "SeenHammer"})"},
        {"SendCustomAnalytics", R"({"EventName": "TutorialDone"})"},
        {"GrantTricks", R"({"TrickType": "Shifter", "DeltaTricks": 3})"},
        {"SetInfiniteMoves", R"({"Infinite": true})"},
        {"SetInfiniteTricks", R"({"Infinite": true, "TrickType": "Shifter"})"},
        {"DelayBoosts", R"({"Delay": false})"},
        {"ApplyBoosts", R"({"Unused": false})"},
        {"OverrideBurst", R"({"Mode": "Overridden", "NewBurst": {"Prototype": "HBurst", "ExtraHits": 0,
                              "SpreadSpeed": 2, "IntensificationSpeed": 3, "PossibleColors": ["Blue", "Red"],
                              "TimeUntilAction": 1, "ResetTime": 2, "MixNames": ["Reel"], "GemMixDelays": [4]}})"},
        {"OverrideLaser", R"({"Mode": "Disabled", "NewTarget": )" + point + "}"},
        {"OverrideReels", R"({"ReelPattern": )" + pattern + R"(, "SpinNow": true})"},
        {"OverrideHint", R"({"TimeMode": "Disabled", "OverriddenTime": 2.5, "PositionMode": "Overridden",
                             "OverriddenPosition": )" +
                             point + "}"},
        {"OverrideMatchSize", R"({"Mode": "Overridden", "NewSize": 5})"},
        {"OverrideShootSpeed", R"({"Mode": "Overridden", "NewSpeed": 12})"},
        {"OverrideBoardCentering", R"({"Mode": "Overridden", "OverriddenX": 1.5, "OverriddenY": -2})"},
        {"EnableUI", R"({"Element": "SpecificBoardSquares", "BoardSquares": [{"X": 1, "Y": 2}, {"X": 3, "Y": 4}],
                         "NewState": "Disabled", "Phase": "GoalPresent"})"},
        {"Hilight", R"({"HilightParameters": {"BoardPattern": {"ApplyOperation": "AddPieces", "PatternData": ["H P"]},
                                              "ReelPattern": {"ApplyOperation": "Delete", "PatternData": ["  P"]}},
                        "Phase": "GoalAdvancementDone"})"},
        {"TalkBubble", R"({"BubbleParameters": {"Text": {"LocalizationFlags": "Localize", "_englishText": "Tap here!",
                                                         "_textKey": "Tutorial.TapHere", "_fieldKey": "tf-0123456789abcdef"},
                                                "ShowContinueButton": true, "AlignmentTarget": "ReelSquare",
                                                "AlignmentGridSquare": {"X": 3, "Y": 0}, "XOffset": -1.5,
                                                "YOffset": 2.25, "AlignmentAnchor": "MidTop",
                                                "OutTransition": "Replace", "InTransition": "Bottom"},
                           "Phase": "UIAction"})"},
        {"RunAnimation", R"({"Index": 4, "Scene": "PuzzleBoard", "Phase": "OnLoad", "WaitForPrevious": true,
                             "UpdateTrickType": "Shifter", "DeltaForDisplay": -2})"},
    };
    // Each kind needs a row here; adding a member to the union without one stops the test before
    // the loop.
    ASSERT_EQ(records.size(), KoConfigEventPayloadUnion::PayloadTypeIds().size());
    for (const auto& [type, json] : records) {
        SCOPED_TRACE(type);
        auto first = KoDecoded<KoConfigEventPayloadUnion>(KoPayloadJson(type, json));
        const std::string written = first->ToJsonString(0, VoValueSource::Any);
        const boost::json::value parsed = *KoParseJson(written);
        EXPECT_EQ(parsed.as_object().at("_type"), boost::json::value(type));
        // This proves that the given keys are present, in order and with their values. The size
        // check that follows excludes extra keys, so together they fix the exact set.
        EXPECT_TRUE(KoJsonContains(*KoParseJson(json), parsed.as_object().at("_value")));
        // Every field of the record is written, in declaration order as given.
        EXPECT_EQ(parsed.as_object().at("_value").as_object().size(), KoParseJson(json)->as_object().size());

        // Decoding the written text and writing it again must give the same characters. That is
        // stricter than the comparison above, which ignores how a number is spelled.
        auto second = KoDecoded<KoConfigEventPayloadUnion>(written);
        EXPECT_EQ(second->ToJsonString(0, VoValueSource::Any), written);
    }
}

TEST_F(KoEventPayloadUnionTest, EnumNamesOfAnotherKindTakeTheTypeDefault) {
    // The capture has to exist before the decode, or the message would go to the previous sink.
    // Its destructor puts that sink back even when an ASSERT leaves the test early.
    KoLogCapture log;
    // OnLoad is a phase of RunAnimation only.
    auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "Hilight", "_value": {"Phase": "OnLoad"}})");
    auto* hilight = dynamic_cast<KoConfigEventPayloadHilight*>(payloadUnion->UnionValue());
    ASSERT_NE(hilight, nullptr);
    // The rejected name gives UIAction, the default of the enum type, and not WaitForAction, which
    // a Hilight without a Phase gets. The field also counts as undefined, which is why it is
    // missing from the written JSON further down.
    EXPECT_EQ(hilight->Phase->Value(), KoEventPayloadHilight::Phase::UIAction);
    EXPECT_TRUE(hilight->Phase->IsUndefined());
    const std::vector<std::string> lines = log.sink->Texts();
    // The count must be checked with ASSERT, because lines[0] is read next and would not exist in
    // an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(
        lines[0].find("Unable to decode enum value of OnLoad for enum type "
                      "Quorvalen.Game.Puzzle.KoEventPayloadHilight.Phase. Replacing with undefined default value."),
        std::string::npos)
        << lines[0];
    EXPECT_FALSE(KoEncoded(*hilight).as_object().contains("Phase"));
    // The same name is a member where it belongs.
    auto animation =
        KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "RunAnimation", "_value": {"Phase": "OnLoad"}})");
    EXPECT_EQ(dynamic_cast<KoConfigEventPayloadRunAnimation*>(animation->UnionValue())->Phase->Value(),
              KoEventPayloadRunAnimation::Phase::OnLoad);
    // The count is still 1, so decoding OnLoad for RunAnimation logged nothing.
    EXPECT_EQ(log.sink->Texts().size(), 1u);
}

TEST_F(KoEventPayloadUnionTest, TheAnimationIndexIsNeverNegative) {
    // The rows lie on both sides of the limit, -1 and 0, and at the two ends of the int range, so
    // a very large index is accepted as well.
    for (const auto& [index, valid] : std::vector<std::pair<long long, bool>>{
             {-1, false}, {INT_MIN, false}, {0, true}, {4, true}, {INT_MAX, true}}) {
        SCOPED_TRACE(index);
        auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": "RunAnimation", "_value": {"Index": )" +
                                                                 std::to_string(index) + "}}");
        payloadUnion->Validate(VoValidationMode::Silent, true);
        auto* animation = dynamic_cast<KoConfigEventPayloadRunAnimation*>(payloadUnion->UnionValue());
        // The record exists for an invalid index too: validation marks the field but does not
        // remove the payload.
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->Index->IsValid(), valid) << animation->Index->GetValidationMessage(false);
        // The verdict on one field reaches the union, so checking the union alone is enough to
        // find a negative index.
        EXPECT_EQ(payloadUnion->IsValid(), valid);
    }
}

}  // namespace
