#pragma once
// A test on pieces and gem groups: an operator over two operands, each a
// tag, the empty test (no piece) or a shared sub-filter. On a group a filter
// holds when any piece of it does; an empty square is tested as no piece.
//
//   KoGemFilter obstacle(KoGemFilter::Operator::And, KoGemFilter::Operand::Of(Tag::Obstacle),
//                        KoGemFilter::Operand::Of(std::make_shared<KoGemFilter>(
//                            KoGemFilter::Operator::Not, KoGemFilter::Operand::Of(Tag::Invincible))));
//
// A filter does not change after construction, so boards, patterns and
// threads share them freely.

#include <memory>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/KoGemPiece.h"

class KoGemGroup;

class KoGemFilter {
public:
    VO_NESTED_ENUM(Operator, "Quorvalen.Game.Puzzle", And = 0, Or = 1, Not = 2, Require = 3);
    using Tag = KoGemPiece::Tag;

    class Operand {
    public:
        static Operand Of(Tag tag) noexcept { return Operand(tag, nullptr, false); }
        static Operand Of(std::shared_ptr<const KoGemFilter> filter) noexcept {
            return Operand(Tag::BasicGem, std::move(filter), false);
        }
        // Holds when there is no piece.
        static Operand Empty() noexcept { return Operand(Tag::BasicGem, nullptr, true); }

        bool Evaluate(const KoGemPiece* piece) const;

    private:
        Operand(Tag tag, std::shared_ptr<const KoGemFilter> filter, bool empty) noexcept
            : _tag(tag), _filter(std::move(filter)), _empty(empty) {}

        Tag _tag;
        std::shared_ptr<const KoGemFilter> _filter;
        bool _empty;
    };

    // Not and Require read the left operand only. A size with both
    // coordinates non-zero must also equal the piece's GroupSize.
    KoGemFilter(Operator op, Operand left, Operand right = Operand::Of(Tag::BasicGem),
                VoPointInt2d sizeFilter = VoPointInt2d::Zero);

    static constexpr bool IsUnary(Operator op) noexcept { return op == Operator::Not || op == Operator::Require; }

    // A null piece stands for an empty square.
    bool Matches(const KoGemPiece* piece) const;
    // A null or empty group is tested as no piece.
    bool Matches(const KoGemGroup* group) const;

private:
    Operator _operator;
    Operand _left;
    Operand _right;
    VoPointInt2d _sizeFilter;
};
