#pragma once
// One node of a gem filter's expression: an operator over a left and a
// right operand, each a piece tag or a nested node, written
//   {"Operator": "And",
//    "LeftOperand": {"_type": "Tag", "_value": "Blue"},
//    "RightOperand": {"_type": "Filter Node", "_value": {...}}}.
// Not and Require use the left operand only.

#include <optional>
#include <string>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoUnion.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"

class KoConfigFilterNode final : public VoDictionary<> {
public:
    // Filters come with downloaded levels: nesting beyond this is refused
    // when decoded, so no walk over a filter can run out of stack.
    static constexpr int MaxNestingDepth = 32;

    static constexpr const char* TagTypeId = "Tag";
    static constexpr const char* NodeTypeId = "Filter Node";

    VO_FIELD(VoStringBackedEnum<KoGemFilter::Operator>, Operator, KoGemFilter::Operator::Require,
             VoEnumType::Sequential);
    VO_FIELD(VoUnion<>, LeftOperand, OperandTable(), VoValidityChecks::Optional);
    VO_FIELD(VoUnion<>, RightOperand, OperandTable(), VoValidityChecks::Optional);

    KoConfigFilterNode() : VoDictionary(VoValidityChecks::Default) {}

    // Refuses a node that nests too deep, or that sits too deep itself.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    // The arity of the operator.
    std::optional<std::string> DoCustomValidation() const override;
    // A chain of Require and And nodes from here reaches the tag JustMade.
    bool HasJustMadeTag() const;

    // Nodes nested in the JSON of a node (1 for a node without nested
    // nodes), counted up to MaxNestingDepth + 1 at most.
    static int NestingDepthOf(const boost::json::value& node);
    // Throws when the JSON of a node nests too deep.
    static void RequireNestingWithinLimit(const boost::json::value& node);

    // The operand's tag, when it holds one.
    static std::optional<KoGemPiece::Tag> TagOf(const VoUnion<>& operand);
    // The operand's nested node, when it holds one.
    static const KoConfigFilterNode* NodeOf(const VoUnion<>& operand);

private:
    static std::vector<const VoType*> OperandTypes();
    static const std::vector<std::string>& OperandTypeIds();
    static const VoUnionTypes& OperandTable();
};
