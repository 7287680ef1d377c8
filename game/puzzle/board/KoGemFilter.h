#pragma once
// A test on pieces and gem groups: an operator over two operands, each a
// tag, the empty test (no piece) or a shared sub-filter. On a group a filter
// holds when any piece of it does; an empty square is tested as no piece.
//
//   KoGemFilter obstacle(KoGemFilter::Operator::And, KoGemFilter::Operand::Of(Tag::Obstacle),
//                        KoGemFilter::Operand::Of(std::make_shared<KoGemFilter>(
//                            KoGemFilter::Operator::Not, KoGemFilter::Operand::Of(Tag::Invincible))));
//
// Level content builds filters with MakeFromConfig; the root of such a
// filter may also demand a group size and carry the gem a goal shows.
// A filter does not change after construction, so boards, patterns, events
// and threads share them freely.

#include <memory>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"

class KoConfigFilter;
class KoConfigFilterNode;
class KoGemFactory;

class KoGemFilter {
public:
    VO_NESTED_ENUM(Operator, "Quorvalen.Game.Puzzle", And = 0, Or = 1, Not = 2, Require = 3);
    using Tag = KoGemPiece::Tag;
    // Keeps the arena of its pieces alive; never placed on a board.
    using SampleGem = std::shared_ptr<const KoGemGroup>;

    class Operand {
    public:
        static Operand Of(Tag tag) noexcept { return Operand(tag, nullptr, false, false); }
        // A null sub-filter is a fault of the caller: it never holds.
        static Operand Of(std::shared_ptr<const KoGemFilter> filter) noexcept {
            return Operand(Tag::BasicGem, std::move(filter), false, true);
        }
        // Holds when there is no piece.
        static Operand Empty() noexcept { return Operand(Tag::BasicGem, nullptr, true, false); }

        bool Evaluate(const KoGemPiece* piece) const;
        bool IsMissingFilter() const noexcept { return _isFilter && _filter == nullptr; }
        // A tag operand: the piece must hold the tag.
        bool IsTag() const noexcept { return !_isFilter && !_empty; }
        Tag GetTag() const noexcept { return _tag; }

    private:
        Operand(Tag tag, std::shared_ptr<const KoGemFilter> filter, bool empty, bool isFilter) noexcept
            : _tag(tag), _filter(std::move(filter)), _empty(empty), _isFilter(isFilter) {}

        Tag _tag;
        std::shared_ptr<const KoGemFilter> _filter;
        bool _empty;
        bool _isFilter;
    };

    // Not and Require read the left operand only; And and Or need a right
    // sub-filter when one is passed. A size with both coordinates non-zero
    // must also equal the piece's GroupSize.
    KoGemFilter(Operator op, Operand left, Operand right = Operand::Of(Tag::BasicGem),
                VoPointInt2d sizeFilter = VoPointInt2d::Zero, SampleGem sampleGem = nullptr);

    // The runtime filter of a content filter. Pieces come from the gem table.
    static std::shared_ptr<const KoGemFilter> MakeFromConfig(const KoConfigFilter& config, const KoGemFactory& gems);
    // One node and, below it, its nested nodes (which get no sample and no size).
    static std::shared_ptr<const KoGemFilter> MakeFromConfig(const KoConfigFilterNode& node, SampleGem sampleGem,
                                                             VoPointInt2d sizeFilter);

    static constexpr bool IsUnary(Operator op) noexcept { return op == Operator::Not || op == Operator::Require; }

    // A null piece stands for an empty square. A plain tag test is answered
    // here, without a call: boards and scans ask it of many squares.
    bool Matches(const KoGemPiece* piece) const {
        if (_isTagTest) return piece != nullptr && piece->HasTag(_testedTag);
        return MatchesOther(piece);
    }
    // A null or empty group is tested as no piece.
    bool Matches(const KoGemGroup* group) const {
        if (_isTagTest) {
            if (group == nullptr) return false;
            for (const KoGemPiece* piece : group->Pieces()) {
                if (piece->HasTag(_testedTag)) return true;
            }
            return false;
        }
        return MatchesOther(group);
    }

    // What the goal display shows for the filter; null when none.
    const KoGemGroup* GetSampleGem() const noexcept { return _sampleGem.get(); }
    const SampleGem& GetSharedSampleGem() const noexcept { return _sampleGem; }
    Operator GetOperator() const noexcept { return _operator; }
    VoPointInt2d GetSizeFilter() const noexcept { return _sizeFilter; }
    // The one tag a plain tag test (Require of a tag, no size) asks a piece
    // for; null for any other filter. Counts over a board test it directly.
    const Tag* RequiredTag() const noexcept { return _isTagTest ? &_testedTag : nullptr; }

private:
    // Matches for every filter but a plain tag test.
    bool MatchesOther(const KoGemPiece* piece) const;
    bool MatchesOther(const KoGemGroup* group) const;
    static std::shared_ptr<const KoGemFilter> MakeNode(const KoConfigFilterNode& node, SampleGem sampleGem,
                                                       VoPointInt2d sizeFilter, int depth);

    Operator _operator;
    Operand _left;
    Operand _right;
    VoPointInt2d _sizeFilter;
    SampleGem _sampleGem;
    bool _isTagTest = false;
    Tag _testedTag = Tag::BasicGem;
};
