/*
 * Decides whether a spreading piece may take a square, asked through the piece that guards it. The
 * compare variants weigh remaining hits through Compare, the refusing ones turn a kind away
 * through IsKind, and two others combine or pass on the answers of further behaviours. The answer
 * true means the spread is allowed, and no piece is changed here.
 */
#include "game/puzzle/behaviours/KoCanSpreadBehaviors.h"

#include "game/puzzle/board/KoGemGroup.h"

namespace {

using Tag = KoGemPiece::Tag;

// A maker counts as the kind it makes, so a rule against Ice also stops an IceMaker.
bool IsKind(const KoGemPiece& spreader, Tag kind, Tag maker) noexcept {
    return spreader.HasTag(kind) || spreader.HasTag(maker);
}

// Other kinds pass freely. The same kind must be strictly stronger, and a piece just made counts
// one hit less: with ExtraHits 2 it beats a guard with 0 but not one with 1, which it would beat
// once JustMade is gone.
bool Compare(const KoGemPiece& controlling, const KoGemPiece& spreader, Tag kind, Tag maker) noexcept {
    if (!IsKind(spreader, kind, maker)) return true;
    const int strength = spreader.ExtraHits - (spreader.HasTag(Tag::JustMade) ? 1 : 0);
    return controlling.ExtraHits < strength;
}

}  // namespace

bool KoCanSpreadBehaviorCompareIce::OnCanSpread(KoGemGroup&, KoGemPiece& controllingPiece,
                                                KoGemPiece& spreadSourcePiece) const {
    return Compare(controllingPiece, spreadSourcePiece, Tag::Ice, Tag::IceMaker);
}

bool KoCanSpreadBehaviorCompareLava::OnCanSpread(KoGemGroup&, KoGemPiece& controllingPiece,
                                                 KoGemPiece& spreadSourcePiece) const {
    return Compare(controllingPiece, spreadSourcePiece, Tag::Lava, Tag::LavaMaker);
}

bool KoCanSpreadBehaviorCompareVines::OnCanSpread(KoGemGroup&, KoGemPiece& controllingPiece,
                                                  KoGemPiece& spreadSourcePiece) const {
    return Compare(controllingPiece, spreadSourcePiece, Tag::Vines, Tag::VineMaker);
}

bool KoCanSpreadBehaviorMultiple::OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                                              KoGemPiece& spreadSourcePiece) const {
    // All must agree, and the first refusal ends the questions. Null entries are skipped, so an
    // empty list allows the spread.
    for (const IKoCanSpreadBehavior* behavior : _behaviors) {
        if (behavior != nullptr && !behavior->OnCanSpread(ownerGroup, controllingPiece, spreadSourcePiece))
            return false;
    }
    return true;
}

bool KoCanSpreadBehaviorNoIce::OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const {
    return !IsKind(spreadSourcePiece, Tag::Ice, Tag::IceMaker);
}

bool KoCanSpreadBehaviorNoLava::OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const {
    return !IsKind(spreadSourcePiece, Tag::Lava, Tag::LavaMaker);
}

bool KoCanSpreadBehaviorNoVines::OnCanSpread(KoGemGroup&, KoGemPiece&, KoGemPiece& spreadSourcePiece) const {
    return !IsKind(spreadSourcePiece, Tag::Vines, Tag::VineMaker);
}

bool KoCanSpreadBehaviorNoVinesCheckBelow::OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                                                       KoGemPiece& spreadSourcePiece) const {
    if (IsKind(spreadSourcePiece, Tag::Vines, Tag::VineMaker)) return false;
    const KoGemGroup::PieceList& pieces = ownerGroup.Pieces();
    const int at = ownerGroup.FindPiece(&controllingPiece);
    // Pieces later in the list lie lower. The nearest one with a behaviour decides, judged as the
    // controlling piece with its own ExtraHits. A negative index, for a piece not in the group,
    // skips the loop and allows the spread.
    for (std::size_t k = static_cast<std::size_t>(at + 1); at >= 0 && k < pieces.size(); ++k) {
        KoGemPiece* below = pieces[k];
        if (below->CanSpreadBehavior != nullptr)
            return below->CanSpreadBehavior->OnCanSpread(ownerGroup, *below, spreadSourcePiece);
    }
    return true;
}
