/*
 * Decodes, checks and searches the tree of operators and operands that makes up a gem filter. On
 * decoding, the outermost node measures the raw JSON and throws std::length_error if it nests too
 * deep; the base class then reads the fields, and a nested node that is decoded in turn tests only
 * its own position. Validation ties the operator to the presence of a right operand.
 * HasJustMadeTag relies on TagOf and NodeOf to tell the two kinds of operand apart.
 */
#include "game/config/KoConfigFilterNode.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoRegisteredTypeList.h"

#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using Op = KoGemFilter::Operator;

const std::string kDepthMessage =
    "Filter nodes nest deeper than " + std::to_string(KoConfigFilterNode::MaxNestingDepth) + " levels.";

// The nested node object of an operand's JSON, or null.
const boost::json::object* NestedNodeJson(const boost::json::object& node, std::string_view key) {
    const boost::json::value* operand = node.if_contains(key);
    if (operand == nullptr || !operand->is_object()) return nullptr;
    // Only an operand whose type id is exactly NodeTypeId and whose value is an object counts as a
    // level; a tag or a malformed operand adds none.
    const boost::json::value* id = operand->get_object().if_contains(VoUnionBase::TypeJsonKey);
    if (id == nullptr || !id->is_string() || id->get_string() != KoConfigFilterNode::NodeTypeId) return nullptr;
    const boost::json::value* content = operand->get_object().if_contains(VoUnionBase::ValueJsonKey);
    return content != nullptr && content->is_object() ? &content->get_object() : nullptr;
}

// Filter nodes above this one, counted up to the limit.
int NodesAbove(const VoValue& node) {
    int count = 0;
    const IVoValueContainer* container = node.Container();
    // Stops at 33, one past the limit of 32, which is enough for the caller's test. Containers of
    // other types on the way up are climbed through but not counted.
    while (container != nullptr && count <= KoConfigFilterNode::MaxNestingDepth) {
        const VoValue& value = container->AsValue();
        // The class is final: its type names it exactly, without a cast.
        if (value.ContainerKind() == VoContainerKind::Record && typeid(value) == typeid(KoConfigFilterNode)) ++count;
        container = value.Container();
    }
    return count;
}

}  // namespace

// The order must match OperandTypeIds: the tag first, the nested node second.
std::vector<const VoType*> KoConfigFilterNode::OperandTypes() {
    return {VoTypeOf<VoStringBackedEnum<KoGemPiece::Tag>>(), VoTypeOf<KoConfigFilterNode>()};
}

const std::vector<std::string>& KoConfigFilterNode::OperandTypeIds() {
    static const std::vector<std::string> ids = {TagTypeId, NodeTypeId};
    return ids;
}

const VoUnionTypes& KoConfigFilterNode::OperandTable() {
    return KoRegisteredUnionTypes<VoValue, &KoConfigFilterNode::OperandTypes, &KoConfigFilterNode::OperandTypeIds>();
}

int KoConfigFilterNode::NestingDepthOf(const boost::json::value& node) {
    if (!node.is_object()) return 0;
    // Walked with a stack of its own: the JSON itself may nest deep.
    std::vector<std::pair<const boost::json::object*, int>> pending{{&node.get_object(), 1}};
    int deepest = 0;
    while (!pending.empty()) {
        auto [object, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        // With the limit at 32, the first object seen at depth 33 ends the walk, so the result is
        // 33 however much deeper the JSON goes.
        if (deepest > MaxNestingDepth) break;
        for (const char* key : {"LeftOperand", "RightOperand"}) {
            if (const boost::json::object* nested = NestedNodeJson(*object, key))
                pending.emplace_back(nested, depth + 1);
        }
    }
    return deepest;
}

void KoConfigFilterNode::RequireNestingWithinLimit(const boost::json::value& node) {
    if (NestingDepthOf(node) > MaxNestingDepth) throw std::length_error(kDepthMessage);
}

void KoConfigFilterNode::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const int above = NodesAbove(*this);
    // A node with 32 filter nodes above it would be the 33rd level. This also catches a node
    // decoded on its own inside an existing tree, where its JSON alone looks shallow.
    if (above >= MaxNestingDepth) throw std::length_error(kDepthMessage);
    // The outermost node checks the whole tree before any of it is read.
    if (above == 0) RequireNestingWithinLimit(node);
    VoDictionary::DecodeInternal(node, source);
}

std::optional<KoGemPiece::Tag> KoConfigFilterNode::TagOf(const VoUnion<>& operand) {
    const auto* tag = dynamic_cast<const VoStringBackedEnum<KoGemPiece::Tag>*>(operand.UntypedUnionValue());
    if (tag == nullptr) return std::nullopt;
    return tag->Value();
}

const KoConfigFilterNode* KoConfigFilterNode::NodeOf(const VoUnion<>& operand) {
    return dynamic_cast<const KoConfigFilterNode*>(operand.UntypedUnionValue());
}

std::optional<std::string> KoConfigFilterNode::DoCustomValidation() const {
    const Op op = Operator->Value();
    // The test is on what the union holds, not on the field itself: an operand without a value
    // counts as absent.
    const bool hasRight = RightOperand->UntypedUnionValue() != nullptr;
    if ((op == Op::Require || op == Op::Not) && hasRight) return "Unary operator must have null right operand.";
    if ((op == Op::And || op == Op::Or) && !hasRight) return "Binary operator must have non-null right operand.";
    return VoDictionary::DoCustomValidation();
}

bool KoConfigFilterNode::HasJustMadeTag() const {
    // A node is answered by its left operand (Require, And), then by its
    // right (And); walked without recursion, as nodes may be built by code.
    std::vector<const KoConfigFilterNode*> pending{this};
    while (!pending.empty()) {
        const KoConfigFilterNode* node = pending.back();
        pending.pop_back();
        const Op op = node->Operator->Value();
        // Or and Not end the search on their branch: And(Blue, Require(JustMade)) gives true,
        // while Or(Blue, JustMade) gives false, since Blue alone would satisfy it.
        if (op != Op::Require && op != Op::And) continue;
        // The right operand is listed first so that a nested left node is pushed last and popped
        // first.
        const std::vector<const VoUnion<>*> operands =
            op == Op::And ? std::vector<const VoUnion<>*>{node->RightOperand.get(), node->LeftOperand.get()}
                          : std::vector<const VoUnion<>*>{node->LeftOperand.get()};
        for (const VoUnion<>* operand : operands) {
            if (std::optional<KoGemPiece::Tag> tag = TagOf(*operand)) {
                if (*tag == KoGemPiece::Tag::JustMade) return true;
            } else if (const KoConfigFilterNode* nested = NodeOf(*operand)) {
                pending.push_back(nested);
            }
        }
    }
    return false;
}
