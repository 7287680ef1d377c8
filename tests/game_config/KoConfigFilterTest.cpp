// Gem filter records: the arity of each operator, the JustMade question of
// pattern payloads, unknown operand types, and filter files that nest
// deeper than the game reads.

#include "KoGemContentTestSupport.h"

#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigFilterNode.h"

#include <vector>

namespace {

using Op = KoGemFilter::Operator;
using Tag = KoGemPiece::Tag;

std::string TagOperand(std::string_view tag) { return R"({"_type": "Tag", "_value": ")" + std::string(tag) + "\"}"; }
// The node text is inserted without quotes because the value is an object, so it must already be
// valid JSON. A tag is quoted as a string instead.
std::string NodeOperand(const std::string& node) { return R"({"_type": "Filter Node", "_value": )" + node + "}"; }
// An empty operand leaves its key out altogether. To write an explicit null, pass the text "null",
// as one of the arity cases does.
std::string Node(std::string_view op, const std::string& left = "", const std::string& right = "") {
    std::string json = R"({"Operator": ")" + std::string(op) + "\"";
    if (!left.empty()) json += R"(, "LeftOperand": )" + left;
    if (!right.empty()) json += R"(, "RightOperand": )" + right;
    return json + "}";
}

class KoConfigFilterTest : public KoGemContentTest {};

TEST_F(KoConfigFilterTest, DefaultsAndOperands) {
    auto filter = std::make_shared<KoConfigFilter>(VoValidityChecks::Default);
    // Nothing has been decoded yet, so these are the constructor's values. The nested objects
    // exist from the start and can be dereferenced, while an unset operand exists but holds a null
    // union value.
    EXPECT_EQ(filter->OptionalGoalDisplayGem->Pieces->Count(), 0);
    EXPECT_EQ(filter->RootNode->Operator->Value(), Op::Require);
    EXPECT_EQ(filter->RootNode->LeftOperand->UntypedUnionValue(), nullptr);
    EXPECT_EQ(filter->Size->X->Value(), 0);
    EXPECT_EQ(filter->Size->Y->Value(), 0);

    // One decode fills all levels of the tree: an And with the tag Blue on the left and, on the
    // right, a nested Not over the tag Ice.
    KoDecode(*filter,
             R"({"RootNode": )" + Node("And", TagOperand("Blue"), NodeOperand(Node("Not", TagOperand("Ice")))) +
                 R"(, "Size": {"X": 2, "Y": 2}, "OptionalGoalDisplayGem": {"Pieces": [{"Prototype": "Debris"}]}})");
    const KoConfigFilterNode& root = *filter->RootNode;
    EXPECT_EQ(root.Operator->Value(), Op::And);
    EXPECT_EQ(KoConfigFilterNode::TagOf(*root.LeftOperand), Tag::Blue);
    const KoConfigFilterNode* nested = KoConfigFilterNode::NodeOf(*root.RightOperand);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Operator->Value(), Op::Not);
    EXPECT_EQ(KoConfigFilterNode::TagOf(*nested->LeftOperand), Tag::Ice);
    EXPECT_EQ(filter->Size->X->Value(), 2);
    EXPECT_EQ(filter->OptionalGoalDisplayGem->GetSummaryString(), "Debris");
}

TEST_F(KoConfigFilterTest, ArityOfEachOperator) {
    const std::string unary = "Unary operator must have null right operand.";
    const std::string binary = "Binary operator must have non-null right operand.";
    const std::string blue = TagOperand("Blue");
    // Each pair holds a node and the rule text expected for it, with an empty text meaning no
    // complaint. The rules look at the right operand alone: Require without any operand passes,
    // and so does And with just a right one, while Not with just a right one fails.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Node("Require", blue), ""},
        {Node("Require"), ""},
        {Node("Require", blue, blue), unary},
        {Node("Not", blue), ""},
        {Node("Not", blue, blue), unary},
        {Node("Not", "", NodeOperand(Node("Require"))), unary},
        {Node("And", blue, blue), ""},
        {Node("And", blue), binary},
        {Node("And", "", blue), ""},
        {Node("Or", blue, NodeOperand(Node("Require", blue))), ""},
        {Node("Or", blue), binary},
        {Node("Or", blue, "null"), binary},
        // An unknown operand type leaves no operand.
        {Node("Or", blue, R"({"_type": "Gem", "_value": "Blue"})"), binary},
        {Node("Not", blue, R"({"_type": "Gem", "_value": "Blue"})"), ""},
    };
    for (const auto& [json, text] : cases) {
        SCOPED_TRACE(json);
        // The text is compared exactly, so a node must report its one message and nothing besides.
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigFilterNode>(json)), text);
    }
}

TEST_F(KoConfigFilterTest, AnUnknownOperandTypeFailsTheTypeId) {
    // The left type id differs from the accepted "Filter Node" in case alone, so this also pins
    // the match as case-sensitive.
    auto node = KoDecoded<KoConfigFilterNode>(
        Node("And", R"({"_type": "filter node", "_value": {}})", R"({"_type": "Tag", "_value": "Red"})"));
    EXPECT_EQ(node->LeftOperand->UntypedUnionValue(), nullptr);
    EXPECT_FALSE(node->LeftOperand->IsValueTypeValid());
    // The bad left operand doesn't stop the right one from being read: each operand keeps its own
    // validity and value.
    EXPECT_TRUE(node->RightOperand->IsValueTypeValid());
    EXPECT_EQ(KoConfigFilterNode::TagOf(*node->RightOperand), Tag::Red);
}

TEST_F(KoConfigFilterTest, HasJustMadeTagFollowsRequireAndAndOnly) {
    const std::string justMade = TagOperand("JustMade");
    // The search passes through the left operand of Require and both operands of And, and it stops
    // at Or and Not. So And(Blue, And(Red, Require(JustMade))) is true, reached through three
    // nodes, while Require(Not(JustMade)) is false because the path ends at Not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {Node("Require", justMade), true},
        {Node("And", TagOperand("Blue"), justMade), true},
        {Node("And", NodeOperand(Node("Require", justMade)), TagOperand("Blue")), true},
        {Node("Require", NodeOperand(Node("And", justMade, TagOperand("Red")))), true},
        {Node("And", TagOperand("Blue"),
              NodeOperand(Node("And", TagOperand("Red"), NodeOperand(Node("Require", justMade))))),
         true},
        {Node("Or", justMade, TagOperand("Blue")), false},
        {Node("Not", justMade), false},
        {Node("Require"), false},
        {Node("Require", TagOperand("Blue")), false},
        {Node("And", NodeOperand(Node("Or", justMade, justMade)), TagOperand("Blue")), false},
        {Node("Require", NodeOperand(Node("Not", justMade))), false},
        // A unary node's right operand is not looked at.
        {Node("Require", TagOperand("Blue"), justMade), false},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(KoDecoded<KoConfigFilterNode>(json)->HasJustMadeTag(), expected);
    }
}

// A chain of Require nodes, depth nodes in all, ending in the tag Blue.
std::string RequireChain(int depth) {
    std::string json = Node("Require", TagOperand("Blue"));
    // Starting at 1 counts the innermost node built above, so a depth of 3 wraps twice and gives
    // Require(Require(Require(Blue))).
    for (int i = 1; i < depth; ++i) json = Node("Require", NodeOperand(json));
    return json;
}

TEST_F(KoConfigFilterTest, NestingUpToTheLimitIsRead) {
    auto filter =
        KoDecoded<KoConfigFilter>(R"({"RootNode": )" + RequireChain(KoConfigFilterNode::MaxNestingDepth) + "}");
    const KoConfigFilterNode* node = filter->RootNode.get();
    // The root counts as level 1, matching how RequireChain counts. NodeOf returns null once the
    // operand is a tag, which ends the walk at the innermost node; a chain of 32 nodes takes 31
    // steps.
    int depth = 1;
    while (const KoConfigFilterNode* nested = KoConfigFilterNode::NodeOf(*node->LeftOperand)) {
        node = nested;
        ++depth;
    }
    EXPECT_EQ(depth, KoConfigFilterNode::MaxNestingDepth);
    EXPECT_EQ(KoConfigFilterNode::TagOf(*node->LeftOperand), Tag::Blue);
}

TEST_F(KoConfigFilterTest, DeeperNestingIsRefusedWhole) {
    const std::string message = "Filter nodes nest deeper than 32 levels.";
    auto filter = std::make_shared<KoConfigFilter>(VoValidityChecks::Default);
    // This first layer gives Size a known value, so the check for 1 below can tell an untouched
    // filter from one reset to its default of 0.
    KoDecode(*filter, R"({"Size": {"X": 1, "Y": 1}})");
    // Size stands before the too-deep RootNode in the text and would be valid by itself. A decoder
    // that applied fields as it met them would leave 3 behind, so the depth has to be checked
    // before anything is stored.
    filter->Decode(*KoParseJson(R"({"Size": {"X": 3, "Y": 3}, "RootNode": )" +
                                RequireChain(KoConfigFilterNode::MaxNestingDepth + 1) + "}"),
                   VoValueSource::Downloaded);
    // The refusal is kept on the object instead of being thrown out of Decode, so a caller has to
    // ask for it. ASSERT guards the dereference that follows.
    ASSERT_NE(filter->DecodeException(), nullptr);
    EXPECT_EQ(filter->DecodeException()->message, message);
    // Nothing of the refused layer was read.
    EXPECT_EQ(filter->Size->X->Value(), 1);
    EXPECT_EQ(KoConfigFilterNode::NodeOf(*filter->RootNode->LeftOperand), nullptr);

    // A node decoded on its own is refused the same way.
    auto node = std::make_shared<KoConfigFilterNode>();
    // There is no enclosing filter here, so the node has to measure the depth below itself. The
    // operand stays unset, not filled down to the limit.
    node->Decode(*KoParseJson(RequireChain(60)), VoValueSource::Downloaded);
    ASSERT_NE(node->DecodeException(), nullptr);
    EXPECT_EQ(node->DecodeException()->message, message);
    EXPECT_EQ(node->LeftOperand->UntypedUnionValue(), nullptr);
}

TEST_F(KoConfigFilterTest, ATenThousandDeepFilterFileIsRefusedByTheReader) {
    // Built and parsed without recursion over the depth.
    std::string text;
    // Each round opens two objects, the node and its operand, which is why the closing loop
    // appends two braces per round. The innermost node is the empty object in between. Appending
    // to one string also avoids copying the whole text at each level, as RequireChain does.
    for (int i = 0; i < 10000; ++i)
        text += R"({"Operator": "Require", "LeftOperand": {"_type": "Filter Node", "_value": )";
    text += "{}";
    for (int i = 0; i < 10000; ++i) text += "}}";
    VoJsonParseResult parsed = VoJson::Parse(R"({"RootNode": )" + text + "}");
    // The parser itself gives up, so no value reaches a filter and the node's own depth limit
    // never comes into play at this size.
    EXPECT_EQ(parsed.Value, nullptr);
    // Only the fixed part of the message is checked; the rest is printed if the check fails.
    EXPECT_NE(parsed.Error.find("JSON parse error"), std::string::npos) << parsed.Error;
}

}  // namespace
