/*
 * Tests pieces and groups against a small tree of operators and builds such trees from level
 * content. A test enters through Matches in the header; anything but a plain tag test comes here,
 * checks the size, then evaluates the operands, which call Matches again on their sub-filters.
 * Building runs the other way: MakeNode recurses into nested nodes first and wraps the finished
 * children in their parent. Faulty content is logged and replaced by an operand that never holds,
 * so a filter always comes out.
 */
#include "game/puzzle/board/KoGemFilter.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigFilterNode.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"

namespace {

using Tag = KoGemPiece::Tag;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;

// Stands in for an operand that content left out or nested too deep: no
// piece and a piece at once, so it never holds.
const std::shared_ptr<const KoGemFilter>& NeverFilter() {
    static const auto filter =
        std::make_shared<const KoGemFilter>(Op::And, Operand::Empty(), Operand::Of(Tag::BasicGem));
    return filter;
}

}  // namespace

// The three kinds are told apart in this order because _tag is only a BasicGem filler in the
// sub-filter and empty kinds; the tag test must stay last.
bool KoGemFilter::Operand::Evaluate(const KoGemPiece* piece) const {
    if (_isFilter) {
        if (!VoAssert::AssertIsNotNull(_filter.get(), "Gem filter operand without its sub-filter.")) return false;
        return _filter->Matches(piece);
    }
    if (_empty) return piece == nullptr;
    return piece != nullptr && piece->HasTag(_tag);
}

KoGemFilter::KoGemFilter(Operator op, Operand left, Operand right, VoPointInt2d sizeFilter, SampleGem sampleGem)
    : _operator(op),
      _left(std::move(left)),
      _right(std::move(right)),
      _sizeFilter(sizeFilter),
      _sampleGem(std::move(sampleGem)) {
    if (!IsUnary(op)) VoAssert::IsFalse(_right.IsMissingFilter(), "Binary gem filter without a right sub-filter.");
    // Reads the members, since the parameters were moved from. A size such as (2, 0) counts as no
    // size, so Require of a tag with it still takes the inline path.
    _isTagTest = op == Operator::Require && _left.IsTag() && (_sizeFilter.X == 0 || _sizeFilter.Y == 0);
    if (_isTagTest) _testedTag = _left.GetTag();
}

bool KoGemFilter::MatchesOther(const KoGemPiece* piece) const {
    // Tested before the operator, so Not never inverts it. With size (2, 2) an empty square fails
    // even a Not filter, which would hold there without a size.
    if (_sizeFilter.X != 0 && _sizeFilter.Y != 0 && (piece == nullptr || !(piece->GroupSize == _sizeFilter)))
        return false;
    const bool left = _left.Evaluate(piece);
    switch (_operator) {
        case Operator::And: return left && _right.Evaluate(piece);
        case Operator::Or: return left || _right.Evaluate(piece);
        case Operator::Not: return !left;
        case Operator::Require: return left;
    }
    return false;
}

bool KoGemFilter::MatchesOther(const KoGemGroup* group) const {
    // The cast picks the piece overload; a bare nullptr would fit both.
    if (group == nullptr || group->GetPieceCount() == 0) return Matches(static_cast<const KoGemPiece*>(nullptr));
    // Each piece is tested alone: And needs both operands on one piece, and Not holds as soon as
    // one piece lacks the tag, even if another has it.
    for (const KoGemPiece* piece : group->Pieces()) {
        if (Matches(piece)) return true;
    }
    return false;
}

std::shared_ptr<const KoGemFilter> KoGemFilter::MakeFromConfig(const KoConfigFilter& config, const KoGemFactory& gems) {
    SampleGem sample;
    const VoPointInt2d size = config.Size->MakeSceneObject();
    if (!config.OptionalGoalDisplayGem->IsNull()) {
        // The sample owns its pieces: it outlives the level that loaded it
        // for as long as a goal display holds it.
        auto arena = std::make_shared<KoGemArena>();
        if (KoGemGroup* group = KoGemGroup::MakeFromConfig(config.OptionalGoalDisplayGem.get(), gems, *arena)) {
            if (size.X != 0 && size.Y != 0) {
                // Overrides the size that the sample's own record gave the group and its pieces.
                group->GroupSize = size;
                for (KoGemPiece* piece : group->Pieces()) piece->GroupSize = size;
            }
            // The pointer aliases: it points at the group but shares ownership of the arena.
            sample = SampleGem(std::move(arena), group);
        }
    }
    return MakeNode(*config.RootNode, std::move(sample), size, 1);
}

std::shared_ptr<const KoGemFilter> KoGemFilter::MakeFromConfig(const KoConfigFilterNode& node, SampleGem sampleGem,
                                                               VoPointInt2d sizeFilter) {
    return MakeNode(node, std::move(sampleGem), sizeFilter, 1);
}

std::shared_ptr<const KoGemFilter> KoGemFilter::MakeNode(const KoConfigFilterNode& node, SampleGem sampleGem,
                                                         VoPointInt2d sizeFilter, int depth) {
    // Decoding refuses deeper filters; records built by code are held to the same limit.
    const auto operandOf = [depth, &node](const VoUnion<>& operand, bool leftSide) -> Operand {
        if (std::optional<Tag> tag = KoConfigFilterNode::TagOf(operand)) return Operand::Of(*tag);
        if (const KoConfigFilterNode* nested = KoConfigFilterNode::NodeOf(operand)) {
            // The root has depth 1, so a node at the limit may still hold tags but no further
            // node.
            if (depth >= KoConfigFilterNode::MaxNestingDepth) {
                VoDebug::LogError("Gem filter nests deeper than {0} nodes; the deepest node never holds.",
                                  KoConfigFilterNode::MaxNestingDepth);
                return Operand::Of(NeverFilter());
            }
            return Operand::Of(MakeNode(*nested, nullptr, VoPointInt2d::Zero, depth + 1));
        }
        // A missing left operand is the way content asks for an empty square.
        if (leftSide) return Operand::Empty();
        VoDebug::LogError("Gem filter node {0} has no right operand; that side never holds.",
                          VoEnumToText(node.Operator->Value()));
        return Operand::Of(NeverFilter());
    };

    const Op op = node.Operator->Value();
    Operand left = operandOf(*node.LeftOperand, true);
    // The right operand is not even looked at here, so its absence logs nothing.
    if (IsUnary(op))
        return std::make_shared<const KoGemFilter>(op, std::move(left), Operand::Of(Tag::BasicGem), sizeFilter,
                                                   std::move(sampleGem));
    Operand right = operandOf(*node.RightOperand, false);
    return std::make_shared<const KoGemFilter>(op, std::move(left), std::move(right), sizeFilter, std::move(sampleGem));
}
