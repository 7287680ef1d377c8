/*
 * Checks a value that holds one member out of several possible types, chosen by a type id. In JSON
 * it is an object whose "_type" is looked up in a table of ids and types and whose "_value" is
 * then decoded into a newly made member. The id is a string set over the table's ids, so an
 * unknown id can be kept and reported by validation while there is no member. Id, member and union
 * each carry a source, and changes in a member climb to the union and its record. The last tests
 * cover the tables that unions of one kind share.
 */
#include "engine/config/containers/VoUnion.h"

#include "RecordTestSupport.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

using VS = VoValueSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The two shapes of a filter operand: a tag, or a nested filter node.
class TestTag : public VoString {
public:
    // Needs no arguments, so a decode can create the member from its id alone. No default text is
    // declared, which is why a fresh tag encodes as null.
    TestTag() : VoString(VoValidityChecks::Default) {}
};

// The operator has a default and the tag list has none, so a freshly made node encodes as
// {"Operator":"And"} and leaves "Tags" out.
class TestFilterNode : public VoDictionary<> {
public:
    VO_FIELD(VoString, Operator, "And");
    VO_FIELD(VoList<VoString>, Tags);
};

// Registered, but data cannot create it.
class TestFixedTag : public VoString {
public:
    // The required text leaves the class without a default constructor, so naming it in "_type"
    // ends in a decode error although its id is in the table.
    explicit TestFixedTag(const char* text) : VoString(text) {}
};

// Member bases left out of the registry: unions over them check their
// members by class alone, and share one table for the same lists.
class TestTagBase : public VoString {
public:
    TestTagBase() : VoString(VoValidityChecks::Default) {}
};
class TestOtherTagBase : public VoString {
public:
    TestOtherTagBase() : VoString(VoValidityChecks::Default) {}
};
// Fits a union over TestTagBase but not one over TestOtherTagBase, which lets one table serve a
// union that accepts the member and one that refuses it.
class TestDerivedTag : public TestTagBase {};

}  // namespace

// The last argument becomes the front part of the full type name, which the assert messages
// checked further down spell out. The two member bases are absent here on purpose of the comment
// above them.
VO_REGISTER_TYPE(TestDerivedTag, VoValue, "Quorv.Tests.Unions");
VO_REGISTER_TYPE(TestTag, VoValue, "Quorv.Tests.Unions");
VO_REGISTER_TYPE(TestFilterNode, VoValue, "Quorv.Tests.Unions");
VO_REGISTER_TYPE(TestFixedTag, VoValue, "Quorv.Tests.Unions");

namespace {

// Paired with OperandIds by position: index 0 is the tag, 1 the filter node, 2 the fixed tag.
// Reordering one list without the other would make an id create the wrong class.
std::vector<const VoType*> OperandTypes() {
    return {VoTypeOf<TestTag>(), VoTypeOf<TestFilterNode>(), VoTypeOf<TestFixedTag>()};
}
std::vector<std::string> OperandIds() { return {"Tag", "Filter Node", "Fixed"}; }

// Makes a union that stands outside a record, so its source, sync and validation are seen without
// a parent's influence.
std::shared_ptr<VoUnion<>> Operand(VoValidityChecks checks = VoValidityChecks::Default) {
    auto operand = std::make_shared<VoUnion<>>(OperandTypes(), OperandIds(), checks);
    operand->SetKey("Operand");
    return operand;
}

// Does not check the outcome, because some tests pass data that yields no member. Callers that
// need one have to assert it themselves.
std::shared_ptr<VoUnion<>> Decoded(const char* json, VoValueSource source = VS::AppBundle) {
    auto operand = Operand();
    operand->Decode(ParseJson(json), source);
    return operand;
}

class TestFilterRule : public VoDictionary<> {
public:
    VO_FIELD(VoUnion<>, Operand, OperandTypes(), OperandIds());
    // Has a default, so "Priority":0 shows up in the encoded record even when the data never named
    // it.
    VO_FIELD(VoInt, Priority, 0);
};

// A save-file root: sync is on.
class TestSyncedRule : public VoDictionary<> {
public:
    // Without this the upload test would have nothing to observe, since changes count as needing
    // an upload only where sync is on.
    bool SyncEnabled() const override { return true; }
    VO_FIELD(VoUnion<>, Operand, OperandTypes(), OperandIds());
};

// Written in the exact compact form the encoder produces, so the same text serves as input and as
// expected output.
constexpr const char* kGoldTag = R"({"_type":"Tag","_value":"gold"})";

// Gives the union's address as a container pointer, the type a member's Container() is compared
// with.
IVoValueContainer* AsContainer(VoValue& value) { return &value.AsContainer(); }

// ---------------------------------------------------------------------------
// Decoding and encoding
// ---------------------------------------------------------------------------
// The view

// Code that holds a union only as a value switches its member type.
TEST(VoUnionViewTest, SwitchesTheMemberTypeWithoutTheMemberClasses) {
    TestFilterRule rule;
    rule.Decode(ParseJson(R"({"Operand":{"_type":"Tag","_value":"gold"}})"), VS::AppBundle);
    // Reaches the union through general value and dictionary views only. The assert that follows
    // makes sure this is the record's own union, so that later changes through the view are
    // visible in the record.
    IVoUnion& view = static_cast<VoValue&>(rule).AsDictionary().Item("Operand").AsUnion();
    ASSERT_EQ(&view, rule.GetUnion("Operand"));
    EXPECT_EQ(view.UnionValue()->AsString(), "gold");
    EXPECT_EQ(view.GetValueType(), VoTypeOf<TestTag>());
    EXPECT_EQ(view.ValueTypeId().Value(), "Tag");

    // Switching type takes two steps. After this one the id already names the filter node while
    // the member is still the "gold" tag; CreateUnionValue then replaces the member to match.
    view.ValueTypeId().SetValue("Filter Node");
    EXPECT_EQ(view.GetValueType(), VoTypeOf<TestFilterNode>());
    EXPECT_EQ(view.UnionValue()->AsString(), "gold") << "the id alone does not replace the member";
    view.CreateUnionValue(VS::LocalTest, false);
    // Sharing ownership keeps the member alive after the union drops it, so its container can
    // still be examined at the end.
    std::shared_ptr<VoValue> member = rule.Operand->Value();
    ASSERT_NE(dynamic_cast<TestFilterNode*>(member.get()), nullptr);
    EXPECT_EQ(view.UnionValue(), member.get());
    EXPECT_EQ(member->AsDictionary().Item("Operator").AsString(), "And");
    EXPECT_EQ(member->Container(), AsContainer(*rule.Operand));
    EXPECT_EQ(CompactJson(rule), R"({"Operand":{"_type":"Filter Node","_value":{"Operator":"And"}},"Priority":0})");

    view.SetToUndefined();
    EXPECT_EQ(view.UnionValue(), nullptr);
    EXPECT_EQ(member->Container(), nullptr) << "the dropped member is detached";
    EXPECT_TRUE(rule.Operand->IsUndefined());
    // An undefined union is left out of the record altogether, instead of being written as null or
    // as an empty object.
    EXPECT_EQ(CompactJson(rule), R"({"Priority":0})");
}

TEST(VoUnionDecodeTest, TypeIdPicksTheMemberTypeAndEncodesTypeFirst) {
    auto operand = Decoded(kGoldTag);
    ASSERT_EQ(operand->DecodeException(), nullptr);
    // The cast shows which class was really created; the id alone would not prove it.
    auto* tag = dynamic_cast<TestTag*>(operand->UnionValue());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Value(), "gold");
    EXPECT_EQ(tag->Container(), AsContainer(*operand));
    EXPECT_EQ(operand->GetValueTypeIndex(), 0);
    EXPECT_EQ(operand->GetValueType(), VoTypeOf<TestTag>());
    // One decode stamps its source on three places: the union, the type id and the member.
    EXPECT_EQ(operand->Source(), VS::AppBundle);
    EXPECT_EQ(operand->ValueTypeId().Source(), VS::AppBundle);
    EXPECT_EQ(tag->Source(), VS::AppBundle);
    EXPECT_EQ(CompactJson(*operand), kGoldTag);

    // The keys are written "_type" first whatever order the input had.
    auto reordered = Decoded(R"({"_value":{"Operator":"Or","Tags":["x"]},"_type":"Filter Node"})");
    EXPECT_EQ(CompactJson(*reordered), R"({"_type":"Filter Node","_value":{"Operator":"Or","Tags":["x"]}})");
}

TEST(VoUnionDecodeTest, EveryDecodeMakesAFreshMember) {
    auto operand = Decoded(kGoldTag);
    // Holding the old member also keeps its address from being reused, so the comparison of
    // pointers below truly tells old from new.
    const std::shared_ptr<VoValue> first = operand->Value();
    operand->Decode(ParseJson(kGoldTag), VS::Downloaded);
    ASSERT_NE(operand->Value(), nullptr);
    EXPECT_NE(operand->Value(), first);
    EXPECT_EQ(first->Container(), nullptr) << "the old member is detached";
    EXPECT_EQ(operand->UnionValue()->Source(), VS::Downloaded);

    // A repeated "_type" without "_value" leaves a default member, never a merge.
    operand->Decode(ParseJson(R"({"_type":"Filter Node","_value":{"Operator":"Or"}})"), VS::AppBundle);
    operand->Decode(ParseJson(R"({"_type":"Filter Node"})"), VS::Downloaded);
    auto* node = dynamic_cast<TestFilterNode*>(operand->UnionValue());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Operator->Value(), "And");

    // A JSON "_value" null also leaves the default member.
    operand->Decode(ParseJson(R"({"_type":"Tag","_value":null})"), VS::Downloaded);
    ASSERT_NE(dynamic_cast<TestTag*>(operand->UnionValue()), nullptr);
    // Null comes from the new tag, which has no default text; the "gold" of the earlier decodes is
    // gone.
    EXPECT_EQ(operand->UnionValue()->ToJsonString(0, VS::Any), "null");
}

TEST(VoUnionDecodeTest, MissingTypeKeepsTheIdAndNullUndefinesIt) {
    auto operand = Decoded(kGoldTag);
    // With no "_type" in the data, the id stays "Tag" and a new member of that type takes
    // "silver".
    operand->Decode(ParseJson(R"({"_value":"silver"})"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*operand), R"({"_type":"Tag","_value":"silver"})");

    // The number fails only in the type id, which keeps "Tag". The union carries on with that id
    // and still decodes "bronze", so callers looking for every error have to ask the id as well.
    operand->Decode(ParseJson(R"({"_type":7,"_value":"bronze"})"), VS::Downloaded);
    EXPECT_EQ(operand->DecodeException(), nullptr) << "the type id keeps its own decode error";
    EXPECT_NE(operand->ValueTypeId().DecodeException(), nullptr);
    EXPECT_EQ(CompactJson(*operand), R"({"_type":"Tag","_value":"bronze"})");

    // An explicit null differs from a missing key: it clears the id, and with no type to create,
    // "x" is dropped.
    operand->Decode(ParseJson(R"({"_type":null,"_value":"x"})"), VS::Downloaded);
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_EQ(CompactJson(*operand), R"({"_type":null})");
}

TEST(VoUnionDecodeTest, WrongNodeKindIsADecodeErrorAndChangesNothing) {
    auto operand = Decoded(kGoldTag);
    const std::shared_ptr<VoValue> member = operand->Value();
    // A bare string is refused too, even one that equals a known id. The member must stay the same
    // object, not merely an equal one.
    for (const char* json : {"5", R"("Tag")", "[1]"}) {
        operand->Decode(ParseJson(json), VS::Downloaded);
        ASSERT_NE(operand->DecodeException(), nullptr) << json;
        EXPECT_THAT(operand->DecodeException()->message, HasSubstr("Expected=Object; Found=")) << json;
        EXPECT_EQ(operand->Value(), member);
        EXPECT_EQ(operand->Source(), VS::AppBundle);
    }
    // Each failed decode replaces the error before it, so after the loop the array's message is
    // the one left.
    EXPECT_EQ(operand->DecodeException()->message, "Expected=Object; Found=Array");
}

TEST(VoUnionDecodeTest, JsonNullMakesTheUnionUndefinedWithoutAMember) {
    auto operand = Decoded(kGoldTag);
    // A default-built JSON value is null. The member goes and the union becomes undefined, but the
    // id is still written when values from the download are asked for, and nothing is written for
    // the app bundle.
    operand->Decode(boost::json::value(), VS::Downloaded);
    EXPECT_TRUE(operand->IsUndefined());
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_TRUE(operand->HasUndefinedChildren());
    EXPECT_EQ(CompactJson(*operand, VS::Downloaded), R"({"_type":"Tag"})");
    EXPECT_EQ(CompactJson(*operand, VS::AppBundle), "");
}

// ---------------------------------------------------------------------------
// A type id that names no possible type

TEST(VoUnionUnknownTypeTest, LeavesNoMemberAndEveryUserCopes) {
    auto operand = Decoded(kGoldTag);
    // An unknown id is not a decode error. Its text is kept and written back as "Sticker", while
    // the "_value" that no type could take is lost.
    operand->Decode(ParseJson(R"({"_type":"Sticker","_value":"x"})"), VS::Downloaded);
    ASSERT_EQ(operand->DecodeException(), nullptr);
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_EQ(operand->GetValueTypeIndex(), -1);
    EXPECT_FALSE(operand->IsValueTypeValid());
    EXPECT_EQ(operand->GetValueType(), nullptr);
    EXPECT_TRUE(operand->IsEmpty());
    EXPECT_TRUE(operand->HasUndefinedChildren());
    EXPECT_EQ(CompactJson(*operand), R"({"_type":"Sticker"})");
    EXPECT_EQ(operand->ToLogString(VS::Any, false), "null");

    int visits = 0;
    // The walk reports true although it called nothing: true means that no visitor stopped it, not
    // that something was visited.
    EXPECT_TRUE(operand->IterateValues([&visits](VoValue*) { return ++visits > 0; }));
    EXPECT_EQ(visits, 0);

    operand->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(operand->IsValid());
    // The two parts report different things: the union is undefined for want of a member, and the
    // id carries the message about the string set.
    EXPECT_EQ(operand->ValidStatus(), VoValidStatus::Undefined);
    EXPECT_EQ(operand->ValueTypeId().ValidStatus(), VoValidStatus::CustomError);
    EXPECT_EQ(operand->ValueTypeId().GetValidationMessage(false), "Value does not exist in the string set: Sticker");

    // Fixing resets the union to its default: no id, no member.
    operand->Validate(VoValidationMode::Fix, true);
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_EQ(operand->ValueTypeId().Value(), std::nullopt);
    EXPECT_EQ(CompactJson(*operand), R"({"_type":null})");
}

TEST(VoUnionUnknownTypeTest, RecordHoldingSuchAUnionLoadsWritesAndValidates) {
    TestFilterRule rule;
    // The object under the unknown type must not upset the rest of the record, so "Priority" is
    // still read as 2. The trouble appears only in validation, as an invalid child.
    rule.Decode(ParseJson(R"({"Operand":{"_type":"Sticker","_value":{"a":1}},"Priority":2})"), VS::AppBundle);
    ASSERT_EQ(rule.DecodeException(), nullptr);
    EXPECT_EQ(rule.Priority->Value(), 2);
    EXPECT_EQ(CompactJson(rule), R"({"Operand":{"_type":"Sticker"},"Priority":2})");
    rule.Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(rule.ValidStatus(), VoValidStatus::InvalidChild);
    EXPECT_TRUE(rule.HasUndefinedChildren());
}

TEST(VoUnionUnknownTypeTest, CreatingWithoutATypeAssertsUnlessAllowed) {
    auto operand = Decoded(R"({"_type":"Sticker"})");
    // Created after the decode, so it collects only the asserts raised by the two calls below.
    AssertMessages asserts;
    // The second argument says whether a missing type is tolerated. With true nothing is reported,
    // with false an assert names the id; both calls end without a member.
    operand->CreateUnionValue(VS::Downloaded, true);
    EXPECT_TRUE(asserts.messages.empty());
    operand->CreateUnionValue(VS::Downloaded, false);
    EXPECT_THAT(asserts.messages,
                ElementsAre(HasSubstr("Attempt to create VoUnion value of undefined type=[null]; type id=Sticker")));
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_EQ(operand->Source(), VS::Downloaded);
}

TEST(VoUnionUnknownTypeTest, TypeThatCannotBeCreatedIsADecodeError) {
    auto operand = Decoded(kGoldTag);
    const std::shared_ptr<VoValue> member = operand->Value();
    // "Fixed" is a known id, so this fails later than an unknown one: the type is found but cannot
    // be made. The error is recorded and the "gold" member stays, whereas an unknown id removes
    // the member.
    operand->Decode(ParseJson(R"({"_type":"Fixed","_value":"x"})"), VS::Downloaded);
    ASSERT_NE(operand->DecodeException(), nullptr);
    EXPECT_THAT(operand->DecodeException()->message, HasSubstr("can't be dynamically created"));
    EXPECT_EQ(operand->Value(), member);
}

// ---------------------------------------------------------------------------
// Construction

// A new union's type id is held by it and stands as it does: undefined, or
// the null code default when the union may stay undefined; its reset is to null.
TEST(VoUnionConstructionTest, TypeIdStartsAsItsUnion) {
    // Under the Optional check both the union and its id start from the code default; under the
    // Default check both start undefined.
    for (const VoValidityChecks checks : {VoValidityChecks::Default, VoValidityChecks::Optional}) {
        auto operand = Operand(checks);
        VoStringSet& id = operand->ValueTypeId();
        EXPECT_EQ(id.Source(), checks == VoValidityChecks::Optional ? VS::CodeDefault : VS::Undefined);
        EXPECT_EQ(id.Source(), operand->Source());
        EXPECT_EQ(id.Value(), std::nullopt);
        EXPECT_TRUE(id.HasDefault());
        EXPECT_TRUE(id.NeedsValidation());
        EXPECT_EQ(id.Container(), AsContainer(*operand));
        // The id goes back to null and not to "Tag", the first allowed string, as a string set
        // built from a bare list would. Otherwise a reset union would name a type while having no
        // member.
        id.SetValue("Tag");
        id.SetToDefault(VS::LocalTest);
        EXPECT_EQ(id.Value(), std::nullopt);
        EXPECT_EQ(id.Source(), VS::LocalTest);
    }
}

TEST(VoUnionConstructionTest, OptionalUnionStartsDefinedWithoutAMember) {
    auto optional = Operand(VoValidityChecks::Optional);
    EXPECT_FALSE(optional->IsUndefined());
    EXPECT_EQ(optional->Source(), VS::CodeDefault);
    EXPECT_EQ(optional->UnionValue(), nullptr);
    // Being defined, the optional union writes its null id, while the required one below is
    // undefined and writes nothing.
    EXPECT_EQ(CompactJson(*optional, VS::CodeDefault), R"({"_type":null})");
    optional->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(optional->IsValid());

    auto required = Operand();
    EXPECT_TRUE(required->IsUndefined());
    EXPECT_EQ(CompactJson(*required, VS::CodeDefault), "");
    EXPECT_EQ(required->NativeType(), VoValueNativeType::Union);
    // The count is 1 even while there is no member, so it does not tell whether one exists.
    EXPECT_EQ(required->Count(), 1);
    EXPECT_EQ(required->GetSummaryString(), "");
}

TEST(VoUnionConstructionTest, IdsDefaultToShortClassNames) {
    // Without a list of ids each type is known by its class name, without the registered prefix. A
    // type that is not in the list has no id, which IdForType answers with nullopt.
    VoUnion<> byName({VoTypeOf<TestTag>(), VoTypeOf<TestFilterNode>()});
    EXPECT_THAT(byName.PossibleTypesIds(), ElementsAre("TestTag", "TestFilterNode"));
    EXPECT_THAT(byName.ValueTypeId().GetSet(), ElementsAre("TestTag", "TestFilterNode"));
    EXPECT_EQ(byName.IdForType(VoTypeOf<TestFilterNode>()), "TestFilterNode");
    EXPECT_EQ(byName.IdForType(VoTypeOf<TestFixedTag>()), std::nullopt);

    // Given no list at all, the union allows just its own member class. UnionValue() then returns
    // that class, so the text can be read below without a cast.
    VoUnion<TestTag> single;
    EXPECT_THAT(single.PossibleTypes(), ElementsAre(VoTypeOf<TestTag>()));
    single.Decode(ParseJson(R"({"_type":"TestTag","_value":"red"})"), VS::AppBundle);
    ASSERT_NE(single.UnionValue(), nullptr);
    EXPECT_EQ(single.UnionValue()->Value(), "red");
}

TEST(VoUnionConstructionTest, InconsistentDeclarationsAssertAndDecodeSafely) {
    AssertMessages asserts;
    // Each union breaks one rule, and the messages are expected in the order of these
    // declarations: unequal lengths, a null type, an empty id, and a type that does not derive
    // from the member class.
    VoUnion<> mismatched({VoTypeOf<TestTag>()}, {"Tag", "Extra"});
    VoUnion<> missingType({nullptr, VoTypeOf<TestTag>()}, {"Ghost", "Tag"});
    VoUnion<> emptyId({VoTypeOf<TestTag>()}, {""});
    // A possible type that is no member type of the union.
    VoUnion<TestTag> wrongBase({VoTypeOf<TestFilterNode>()});
    EXPECT_THAT(asserts.messages, ElementsAre(HasSubstr("PossibleTypesIDs.Length != PossibleTypes.Length"),
                                              HasSubstr("possible type at index=0 is missing"),
                                              HasSubstr("has no type id"), HasSubstr("is not a")));

    // Drops the construction messages so that the final check sees only what decoding raises.
    asserts.messages.clear();
    for (VoUnionBase* value : std::initializer_list<VoUnionBase*>{&mismatched, &missingType}) {
        // "Extra" is the surplus id of the first union and "Ghost" the id of the null type in the
        // second. Neither gives a member, and neither decode adds an assert.
        value->Decode(ParseJson(R"({"_type":"Extra","_value":"x"})"), VS::AppBundle);
        value->Decode(ParseJson(R"({"_type":"Ghost","_value":"x"})"), VS::AppBundle);
        EXPECT_EQ(value->UntypedUnionValue(), nullptr);
    }
    // Here the id is known and the class can be created, but it is no TestTag, so the union stays
    // without a member and asserts.
    wrongBase.Decode(ParseJson(R"({"_type":"TestFilterNode"})"), VS::AppBundle);
    EXPECT_EQ(wrongBase.UnionValue(), nullptr);
    EXPECT_THAT(asserts.messages, ElementsAre(HasSubstr("Could not create VoUnion value of type="
                                                        "Quorv.Tests.Unions.TestFilterNode; type id=TestFilterNode")));
}

// ---------------------------------------------------------------------------
// Sources, run-time changes, resets

TEST(VoUnionSourceTest, SetSourceReachesTheTypeIdAndTheMember) {
    auto operand = Decoded(kGoldTag);
    // All three sources have to move together, because encoding picks what to write by source.
    operand->SetSource(VS::LocalTest);
    EXPECT_EQ(operand->Source(), VS::LocalTest);
    EXPECT_EQ(operand->ValueTypeId().Source(), VS::LocalTest);
    EXPECT_EQ(operand->UnionValue()->Source(), VS::LocalTest);
}

TEST(VoUnionSourceTest, MemberChangesDefineTheUnionAndReachTheRecord) {
    TestFilterRule rule;
    rule.Decode(ParseJson(R"({"Operand":{"_type":"Tag","_value":"gold"}})"), VS::AppBundle);
    VoUnion<>& operand = *rule.Operand;

    auto* tag = dynamic_cast<TestTag*>(operand.UnionValue());
    ASSERT_NE(tag, nullptr);
    // Nothing but the member is touched; the new source has to climb from the tag to the union and
    // on to the record.
    tag->SetValue("silver");
    EXPECT_TRUE(operand.IsFromSource(VS::UnsavedChanges));
    EXPECT_TRUE(rule.IsFromSource(VS::UnsavedChanges));

    // Code that sets a member sets its type id as well.
    auto node = std::make_shared<TestFilterNode>();
    node->Operator->SetValue("Not");
    operand.SetValue(node);
    // The id is looked up from the class in the union's own table, which gives "Filter Node". It
    // must match the member, because the next decode of the saved text creates whatever class the
    // id names.
    operand.ValueTypeId().SetValue(operand.IdForType(VoTypeOf<TestFilterNode>()));
    EXPECT_EQ(node->Container(), AsContainer(operand));
    EXPECT_EQ(operand.Source(), VS::UnsavedChanges);
    EXPECT_EQ(CompactJson(rule), R"({"Operand":{"_type":"Filter Node","_value":{"Operator":"Not"}},"Priority":0})");
}

TEST(VoUnionSourceTest, AChangedMemberUploadsTheWholeUnion) {
    TestSyncedRule rule;
    rule.Decode(ParseJson(R"({"Operand":{"_type":"Tag","_value":"gold"}})"), VS::AppBundle);
    VoUnion<>& operand = *rule.Operand;
    VoValue* tag = operand.UnionValue();
    // Data that came with the app bundle is unchanged, so nothing needs uploading yet.
    EXPECT_FALSE(operand.ChildRequiresUpload(tag));
    dynamic_cast<TestTag&>(*tag).SetValue("silver");
    EXPECT_TRUE(operand.IsFromSource(VS::RequiresUpload));
    EXPECT_TRUE(operand.ChildRequiresUpload(tag));
    // The id was not changed, yet it has to go along: an uploaded "_value" without its "_type"
    // could not be turned into a member by a union that has no id.
    EXPECT_TRUE(operand.ChildRequiresUpload(&operand.ValueTypeId()));
    EXPECT_EQ(CompactJson(rule, VS::RequiresUpload), R"({"Operand":{"_type":"Tag","_value":"silver"}})");
}

TEST(VoUnionSourceTest, TypeIdAloneDefinesOnlyWhenReportedSo) {
    auto operand = Operand();
    // The last argument decides whether a change of the id defines the union. With false it stays
    // undefined, with true it takes the reported source.
    operand->OnChildSourceChanged(&operand->ValueTypeId(), VS::Downloaded, false);
    EXPECT_TRUE(operand->IsUndefined());
    operand->OnChildSourceChanged(&operand->ValueTypeId(), VS::Downloaded, true);
    EXPECT_EQ(operand->Source(), VS::Downloaded);

    auto decoded = Decoded(kGoldTag);
    decoded->SetToUndefined();
    ASSERT_TRUE(decoded->IsUndefined());
    auto tag = std::make_shared<TestTag>();
    // Places a member while the union stays undefined, so the report on the next line is the only
    // thing that can define it. That report passes false, which holds back the id but not the
    // member.
    decoded->SetValueInternal(tag, VS::Undefined);
    decoded->OnChildSourceChanged(tag.get(), VS::LocalTest, false);
    EXPECT_EQ(decoded->Source(), VS::LocalTest) << "a change of the member always defines the union";
}

TEST(VoUnionSourceTest, SetToDefaultClearsIdAndMember) {
    auto operand = Decoded(kGoldTag);
    // Clearing the member alone would leave an id without a value, so the reset clears both and
    // then counts as defined, writing a null "_type".
    operand->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(operand->UnionValue(), nullptr);
    EXPECT_EQ(operand->ValueTypeId().Value(), std::nullopt);
    EXPECT_EQ(operand->Source(), VS::CodeDefault);
    EXPECT_EQ(CompactJson(*operand), R"({"_type":null})");
}

TEST(VoUnionSourceTest, CustomRuleOnADefinedUnionFailsAndKeepsTheMember) {
    auto operand = Decoded(kGoldTag);
    const std::shared_ptr<VoValue> member = operand->Value();
    // Set after the first decode, so the union is already defined when the custom rule comes into
    // play. The decode then fails and the very same member object remains.
    operand->SetMergeRule(VoMergeRule::Custom);
    operand->Decode(ParseJson(R"({"_type":"Tag","_value":"x"})"), VS::Downloaded);
    EXPECT_NE(operand->DecodeException(), nullptr);
    EXPECT_EQ(operand->Value(), member);
}

TEST(VoUnionSourceTest, MemberOutlivingItsUnionIsDetached) {
    std::shared_ptr<VoValue> member;
    {
        auto operand = Decoded(kGoldTag);
        // The union's only owner ends with this block, and the member lives on through the outer
        // pointer.
        member = operand->Value();
    }
    EXPECT_EQ(member->Container(), nullptr);
    // The setter reports changes to the container; with the union destroyed, a container pointer
    // left in place would lead to freed memory.
    dynamic_cast<TestTag&>(*member).SetValue("safe");
}

// ---------------------------------------------------------------------------
// Validation and walks

TEST(VoUnionValidationTest, InvalidMemberMakesTheUnionItselfInvalid) {
    VoUnion<> counts({VoTypeOf<TestFilterNode>()}, {"Node"});
    // A valid node with an empty tag list comes first, to show that the later failure is due to
    // the bad operator and not to the list.
    counts.Decode(ParseJson(R"({"_type":"Node","_value":{"Operator":"Or","Tags":[]}})"), VS::AppBundle);
    counts.Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(counts.IsValid());

    // The number cannot be decoded as the operator's text. That error makes the node invalid, and
    // the union then counts as invalid itself, not merely as the holder of an invalid child.
    counts.Decode(ParseJson(R"({"_type":"Node","_value":{"Operator":5}})"), VS::AppBundle);
    counts.Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(counts.UnionValue()->IsValid());
    EXPECT_EQ(counts.ValidStatus(), VoValidStatus::InvalidChild);
    EXPECT_FALSE(counts.IsValidSelf()) << "unlike records and lists";
}

TEST(VoUnionWalkTest, VisitorStopAtTheMemberEndsTheWalk) {
    auto operand = Decoded(R"({"_type":"Filter Node","_value":{"Operator":"Or","Tags":["a","b"]}})");
    std::vector<std::string> visited;
    // Returning false ends the whole walk, not just the branch below the member, and the walk
    // passes the false on to its caller.
    EXPECT_FALSE(operand->IterateValues([&visited](VoValue* value) {
        visited.push_back(value->Key());
        return false;
    }));
    EXPECT_EQ(visited.size(), 1u) << "the member's children are not visited";

    visited.clear();
    EXPECT_TRUE(operand->IterateValues([&visited](VoValue* value) {
        visited.push_back(value->Key());
        return true;
    }));
    // The member comes first and has an empty key; its fields follow, and the list's items come
    // right after the list, keyed by index.
    EXPECT_THAT(visited, ElementsAre("", "Operator", "Tags", "0", "1"));
}

// ---------------------------------------------------------------------------
// Shared type tables

// Every instance of one kind reads one table of types and ids, the type id's
// allowed strings included; another list is another table.
TEST(VoUnionSharingTest, InstancesOfOneKindShareTheirTypeTable) {
    VoUnion<> first(OperandTypes(), OperandIds());
    VoUnion<> second(OperandTypes(), OperandIds(), VoValidityChecks::Optional);
    TestFilterRule record;
    // Addresses are compared, not contents, since equal lists in separate tables would not be
    // sharing. The validity check may differ between unions that share a table.
    EXPECT_EQ(&first.PossibleTypes(), &second.PossibleTypes());
    EXPECT_EQ(&first.PossibleTypesIds(), &record.Operand->PossibleTypesIds());
    EXPECT_EQ(&first.ValueTypeId().GetSet(), &first.PossibleTypesIds());
    EXPECT_EQ(&second.ValueTypeId().GetSet(), &first.PossibleTypesIds());
    EXPECT_EQ(first.ValueTypeId().Validator(), record.Operand->ValueTypeId().Validator());

    // Changing the ids, leaving them to the class names, or changing the member class each leads
    // to a different table.
    VoUnion<> otherIds(OperandTypes(), {"Tag", "Node", "Fixed"});
    VoUnion<> byName(OperandTypes());
    VoUnion<TestTag> otherBase({VoTypeOf<TestTag>()});
    VoUnion<> anyBase({VoTypeOf<TestTag>()});
    EXPECT_NE(&otherIds.PossibleTypesIds(), &first.PossibleTypesIds());
    EXPECT_THAT(otherIds.PossibleTypesIds(), ElementsAre("Tag", "Node", "Fixed"));
    EXPECT_NE(&byName.PossibleTypesIds(), &first.PossibleTypesIds());
    EXPECT_THAT(byName.PossibleTypesIds(), ElementsAre("TestTag", "TestFilterNode", "TestFixedTag"));
    EXPECT_NE(&otherBase.PossibleTypes(), &anyBase.PossibleTypes());

    // Sharing changes nothing a member or its id does.
    first.Decode(ParseJson(kGoldTag), VS::AppBundle);
    EXPECT_EQ(first.ToJsonString(0, VS::AppBundle), R"({"_type":"Tag","_value":"gold"})");
    EXPECT_EQ(second.ValueTypeId().Value(), std::nullopt);
    // Sets an id outside the list on one union. The other must keep its null id and the same
    // allowed strings, as only the table is common to both.
    first.ValueTypeId().SetValue("Nowhere");
    first.Validate(VoValidationMode::Silent, true);
    EXPECT_THAT(first.ValueTypeId().GetValidationMessage(false),
                HasSubstr("Value does not exist in the string set: Nowhere"));
    EXPECT_THAT(second.ValueTypeId().GetSet(), ElementsAre("Tag", "Filter Node", "Fixed"));
}

// A member that passed one union's check answers for later members of its
// class in that kind only: another kind over the same table checks its own.
TEST(VoUnionSharingTest, AMemberPassesOnlyTheCheckItPassed) {
    AssertMessages asserts;
    const std::vector<const VoType*> types = {VoTypeOf<TestDerivedTag>()};
    const std::vector<std::string> ids = {"Tag"};
    // Both unions are built from the same lists and differ only in their member class; the assert
    // below makes sure they really read one table.
    VoUnion<TestTagBase> taking(types, ids);
    VoUnion<TestOtherTagBase> refusing(types, ids);
    ASSERT_EQ(&taking.PossibleTypes(), &refusing.PossibleTypes());
    // The second round runs after both unions have met the class once. A pass remembered for the
    // first must not let the member into the second, so each round adds one assert, always from
    // the refusing union.
    for (int round = 0; round < 2; ++round) {
        taking.Decode(ParseJson(kGoldTag), VS::AppBundle);
        ASSERT_NE(taking.UnionValue(), nullptr);
        EXPECT_EQ(taking.UnionValue()->Value(), "gold");
        EXPECT_NE(dynamic_cast<TestDerivedTag*>(taking.UnionValue()), nullptr);
        refusing.Decode(ParseJson(kGoldTag), VS::AppBundle);
        EXPECT_EQ(refusing.UnionValue(), nullptr);
    }
    EXPECT_THAT(asserts.messages,
                ElementsAre(HasSubstr("Could not create VoUnion value of type=Quorv.Tests.Unions.TestDerivedTag"),
                            HasSubstr("Could not create VoUnion value of type=Quorv.Tests.Unions.TestDerivedTag")));
}

// A broken list asserts for every instance, not only the one that built it.
TEST(VoUnionSharingTest, BrokenListsAssertForEachInstance) {
    AssertMessages asserts;
    for (int i = 0; i < 2; ++i) VoUnion<> missingType({nullptr, VoTypeOf<TestTag>()}, {"Ghost", "Tag"});
    EXPECT_THAT(asserts.messages, ElementsAre(HasSubstr("possible type at index=0 is missing"),
                                              HasSubstr("possible type at index=0 is missing")));
}

// A union over a table kept by its class is the union its lists would build:
// the same table, type id, member, saved text and validation.
TEST(VoUnionSharingTest, AUnionOverAKeptTableIsTheUnionItsListsBuild) {
    static const std::vector<std::string> ids = OperandIds();
    // Fetched once and held by reference; the unions below are built straight from it instead of
    // from the lists.
    const VoUnionTypes& kept = VoUnion<>::TypesFor(OperandTypes(), ids);
    // Four inputs take different paths: a simple member, a nested record, an unknown id and a
    // missing id. Both unions are compared after each.
    for (const char* json : {kGoldTag, R"({"_type":"Filter Node","_value":{"Tags":["a"]}})",
                             R"({"_type":"Nowhere","_value":"x"})", R"({"_value":"x"})"}) {
        SCOPED_TRACE(json);
        VoUnion<> byLists(OperandTypes(), ids, VoValidityChecks::Optional);
        VoUnion<> byTable(kept, VoValidityChecks::Optional);
        EXPECT_EQ(&byTable.PossibleTypes(), &byLists.PossibleTypes());
        EXPECT_EQ(&byTable.ValueTypeId().GetSet(), &byLists.ValueTypeId().GetSet());
        EXPECT_EQ(byTable.Source(), byLists.Source());
        EXPECT_EQ(byTable.ValueTypeId().Source(), byLists.ValueTypeId().Source());
        byLists.Decode(ParseJson(json), VS::AppBundle);
        byTable.Decode(ParseJson(json), VS::AppBundle);
        EXPECT_EQ(byTable.GetValueType(), byLists.GetValueType());
        EXPECT_EQ(byTable.ToJsonString(0, VS::AppBundle), byLists.ToJsonString(0, VS::AppBundle));
        EXPECT_EQ(byTable.Source(), byLists.Source());
        byLists.Validate(VoValidationMode::Silent, true);
        byTable.Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(byTable.IsValid(), byLists.IsValid());
        EXPECT_EQ(byTable.GetValidationMessage(true), byLists.GetValidationMessage(true));
    }
    // A broken kept table asserts for every union built over it.
    AssertMessages asserts;
    static const std::vector<std::string> ghostIds = {"Ghost", "Tag"};
    const VoUnionTypes& broken = VoUnion<>::TypesFor({nullptr, VoTypeOf<TestTag>()}, ghostIds);
    for (int i = 0; i < 2; ++i) VoUnion<> missingType(broken, VoValidityChecks::Default);
    EXPECT_THAT(asserts.messages, ElementsAre(HasSubstr("possible type at index=0 is missing"),
                                              HasSubstr("possible type at index=0 is missing")));
}

// Worker threads make unions of a kind no thread has made before, at once:
// all of them find one table (the threaded tests run this under TSan).
TEST(VoUnionSharingTest, ThreadsBuildingOneNewKindShareOneTable) {
    // No other test here uses these ids, so the table does not exist until the threads ask for it
    // and they compete to build it.
    const std::vector<std::string> ids = {"Concurrent Tag", "Concurrent Node"};
    constexpr int kThreads = 8;
    // One slot per thread, sized before they start. Each thread writes only its own slot and the
    // slots are read after the joins, so no lock is needed.
    std::vector<const std::vector<std::string>*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50; ++round) {
                auto operand = std::make_shared<VoUnion<>>(
                    std::vector<const VoType*>{VoTypeOf<TestTag>(), VoTypeOf<TestFilterNode>()}, ids);
                operand->Decode(ParseJson(R"({"_type":"Concurrent Tag","_value":"x"})"), VS::AppBundle);
                // The worker only returns; a slot that was never filled is caught by the null
                // check on the main thread.
                if (operand->UntypedUnionValue() == nullptr) return;
                seen[static_cast<size_t>(i)] = &operand->PossibleTypesIds();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto* table : seen) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table, seen.front());
    }
    // The unions made in the threads are gone by now, so reading this list relies on the table
    // outliving them.
    EXPECT_THAT(*seen.front(), ElementsAre("Concurrent Tag", "Concurrent Node"));
}

}  // namespace
