#include "game/puzzle/board/KoGemFilter.h"

#include "game/puzzle/board/KoGemGroup.h"

bool KoGemFilter::Operand::Evaluate(const KoGemPiece* piece) const {
    if (_filter != nullptr) return _filter->Matches(piece);
    if (_empty) return piece == nullptr;
    return piece != nullptr && piece->HasTag(_tag);
}

KoGemFilter::KoGemFilter(Operator op, Operand left, Operand right, VoPointInt2d sizeFilter)
    : _operator(op), _left(std::move(left)), _right(std::move(right)), _sizeFilter(sizeFilter) {}

bool KoGemFilter::Matches(const KoGemPiece* piece) const {
    const bool left = _left.Evaluate(piece);
    if (_sizeFilter.X != 0 && _sizeFilter.Y != 0 && (piece == nullptr || !(piece->GroupSize == _sizeFilter)))
        return false;
    switch (_operator) {
        case Operator::And: return left && _right.Evaluate(piece);
        case Operator::Or: return left || _right.Evaluate(piece);
        case Operator::Not: return !left;
        case Operator::Require: return left;
    }
    return false;
}

bool KoGemFilter::Matches(const KoGemGroup* group) const {
    if (group == nullptr || group->GetPieceCount() == 0) return Matches(static_cast<const KoGemPiece*>(nullptr));
    for (const KoGemPiece* piece : group->Pieces()) {
        if (Matches(piece)) return true;
    }
    return false;
}
