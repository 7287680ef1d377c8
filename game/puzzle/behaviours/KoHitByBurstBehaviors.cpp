#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"

#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using StateReason = KoMoveResultsStateEntry::Reason;

bool Has(const KoGemPiece* piece, Tag tag) { return piece != nullptr && piece->HasTag(tag); }

// The group on the object's origin square (layer 0), or null when there is
// none or the part names its own square, which would hand the hit back to
// this same behaviour without end.
KoGemGroup* OriginGroup(const KoGemGroup& ownerGroup, VoPointInt3d position, const KoBoard& board,
                        VoPointInt3d& origin) {
    origin = VoPointInt3d(position.X - ownerGroup.PositionInGroup.X, position.Y - ownerGroup.PositionInGroup.Y, 0);
    KoGemGroup* group = board.GetGemAt(origin);
    if (!VoAssert::AssertIsNotNull(group, "The origin square {0} of a multi-square object holds no group.",
                                   origin.ToString()))
        return nullptr;
    if (!VoAssert::AssertIsTrue(group != &ownerGroup, "A multi-square object's part at {0} names itself as origin.",
                                origin.ToString()))
        return nullptr;
    return group;
}

// A spread's damage shows a moment after the gem's, as a match consequence.
KoMoveResults* AsSpreadConsequence(KoMoveResults* damage) {
    if (damage == nullptr) return nullptr;
    damage->DeltaTime = KoSuperwildSpreadBehaviorDamage::SpreadDelay;
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BasicGemMatchConsequences);
    entry->AddResultingAction(damage);
    return entry;
}

}  // namespace

KoMoveResults* KoHitByBurstBehaviorMatchAndPass::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                              KoBoard& board, KoGemPiece&, KoGemPiece*,
                                                              const KoBurstPoint&, int, bool& stopSpreading,
                                                              VoRandomGenerator& random) const {
    stopSpreading = false;
    return ownerGroup.OnDamaged(position, board, random);
}

KoMoveResults* KoHitByBurstBehaviorMatchAndBlock::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                               KoBoard& board, KoGemPiece&, KoGemPiece*,
                                                               const KoBurstPoint&, int,
                                                               bool& stopSpreading, VoRandomGenerator& random) const {
    stopSpreading = true;
    return ownerGroup.OnDamaged(position, board, random);
}

KoMoveResults* KoHitByBurstBehaviorMatchAndPassMulti::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                   KoBoard& board, KoGemPiece& damagedPiece,
                                                                   KoGemPiece*, const KoBurstPoint&, int,
                                                                   bool& stopSpreading,
                                                                   VoRandomGenerator& random) const {
    stopSpreading = false;
    damagedPiece.ClearTag(Tag::Damaged);
    return ownerGroup.OnDamaged(position, board, random);
}

KoMoveResults* KoHitByBurstBehaviorOnlySuperwild::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                               KoBoard& board, KoGemPiece&, KoGemPiece* burstPiece,
                                                               const KoBurstPoint&, int,
                                                               bool& stopSpreading, VoRandomGenerator& random) const {
    const bool superwild = Has(burstPiece, Tag::Superwild);
    stopSpreading = !superwild;
    return superwild ? ownerGroup.OnDamaged(position, board, random) : nullptr;
}

KoMoveResults* KoHitByBurstBehaviorDamageIfUnique::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                KoBoard& board, KoGemPiece& damagedPiece,
                                                                KoGemPiece* burstPiece,
                                                                const KoBurstPoint&, int projectileId,
                                                                bool& stopSpreading,
                                                                VoRandomGenerator& random) const {
    stopSpreading = _stopSpreading;
    const bool rocket = Has(burstPiece, Tag::VBurst) || Has(burstPiece, Tag::HBurst);
    const bool firstFromSource = rocket ? damagedPiece.DamageSourceProjectiles.insert(projectileId).second
                                        : damagedPiece.DamageSources.insert(burstPiece).second;
    if (!firstFromSource) return nullptr;
    // The once-per-turn marker would refuse a new source; the sets above
    // refuse a second hit from the same one.
    damagedPiece.ClearTag(Tag::Damaged);
    KoMoveResults* damage = ownerGroup.OnDamaged(position, board, random);
    damagedPiece.ClearTag(Tag::Damaged);
    return damage;
}

KoMoveResults* KoHitByBurstBehaviorDeferredExplode::OnHitByBurst(KoGemGroup&, VoPointInt3d position, KoBoard& board,
                                                                 KoGemPiece&, KoGemPiece*,
                                                                 const KoBurstPoint&, int,
                                                                 bool& stopSpreading, VoRandomGenerator&) const {
    stopSpreading = false;
    KoMoveResultsStateEntry* placeholder = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    KoBoard::BurstDirection explosion({KoGameLogic::BurstPoint(position, ExplosionDelay, placeholder)});
    explosion.BlockWithJustOneHit = false;
    explosion.Direction = KoBoard::BurstDirection::ProjectileType::DeferredPowerupExplosion;
    board.AddBurstDirection(std::move(explosion));
    return placeholder;
}

KoMoveResults* KoHitByBurstBehaviorMatchAndParent::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                KoBoard& board, KoGemPiece& damagedPiece,
                                                                KoGemPiece* burstPiece,
                                                                const KoBurstPoint& burstPoint,
                                                                int projectileId, bool& stopSpreading,
                                                                VoRandomGenerator& random) const {
    const std::vector<KoGemPiece*>& pieces = ownerGroup.Pieces();
    const int own = ownerGroup.FindPiece(&damagedPiece);
    for (std::size_t index = static_cast<std::size_t>(own + 1); own >= 0 && index < pieces.size(); ++index) {
        const IKoHitByBurstBehavior* below = pieces[index]->HitByBurstBehavior;
        if (below == nullptr) continue;
        // Another parent-based piece would walk from the same piece again and
        // never end: it is looked through.
        if (below->Id() == KoBehaviorId::HitByBurstBehaviorMatchAndParent) continue;
        if (below->Id() == KoBehaviorId::HitByBurstBehaviorImmuneAndPass) break;
        return below->OnHitByBurst(ownerGroup, position, board, damagedPiece, burstPiece, burstPoint, projectileId,
                                   stopSpreading, random);
    }
    stopSpreading = false;
    return ownerGroup.OnDamaged(position, board, random);
}

KoMoveResults* KoHitByBurstBehaviorReferToMaster::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                               KoBoard& board, KoGemPiece&, KoGemPiece* burstPiece,
                                                               const KoBurstPoint& burstPoint,
                                                               int projectileId, bool& stopSpreading,
                                                               VoRandomGenerator& random) const {
    stopSpreading = false;
    VoPointInt3d origin;
    KoGemGroup* group = OriginGroup(ownerGroup, position, board, origin);
    if (group == nullptr) return nullptr;
    return group->OnHitByBurst(origin, board, burstPiece, burstPoint, projectileId, stopSpreading, random);
}

KoMoveResults* KoHitByBurstBehaviorSpreadSuperwilds::OnHitByBurst(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                  KoBoard& board, KoGemPiece&, KoGemPiece* burstPiece,
                                                                  const KoBurstPoint& burstPoint, int,
                                                                  bool& stopSpreading,
                                                                  VoRandomGenerator& random) const {
    stopSpreading = false;
    KoMoveResults* damage = ownerGroup.OnDamaged(position, board, random);
    if (!Has(burstPiece, Tag::Superwild) || Has(burstPiece, Tag::CombinedBurst) || damage == nullptr) return damage;
    const VoPointInt3d sides[] = {VoPointInt3d::Left, VoPointInt3d::Down, VoPointInt3d::Right, VoPointInt3d::Up};
    for (const VoPointInt3d& side : sides) {
        const VoPointInt3d neighbour = position + side;
        KoGemGroup* group = board.IsPointOnBoard(neighbour) ? board.GetGemAt(neighbour) : nullptr;
        if (group == nullptr) continue;
        // Every hit of one superwild hangs under its destroyed result, so a
        // group found there was already reached by this superwild.
        if (burstPoint.ParentResult != nullptr && burstPoint.ParentResult->HasDamagedGemGroup(group)) continue;
        if (KoMoveResults* spread = group->OnSuperwildSpread(neighbour, board, burstPiece, random))
            damage->AddResultingAction(spread);
    }
    return damage;
}

KoMoveResults* KoSuperwildSpreadBehaviorDamage::OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                  KoBoard& board, KoGemPiece*, KoGemPiece&,
                                                                  VoRandomGenerator& random) const {
    return AsSpreadConsequence(ownerGroup.OnDamaged(position, board, random));
}

KoMoveResults* KoSuperwildSpreadBehaviorDamageOnce::OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                      KoBoard& board, KoGemPiece* burstPiece,
                                                                      KoGemPiece& damagedPiece,
                                                                      VoRandomGenerator& random) const {
    if (!damagedPiece.DamageSources.insert(burstPiece).second) return nullptr;
    KoMoveResults* damage = ownerGroup.OnDamaged(position, board, random);
    if (damage == nullptr) return nullptr;
    damagedPiece.ClearTag(Tag::Damaged);
    return AsSpreadConsequence(damage);
}

KoMoveResults* KoSuperwildSpreadBehaviorReferToMaster::OnSuperwildSpread(KoGemGroup& ownerGroup,
                                                                         VoPointInt3d position, KoBoard& board,
                                                                         KoGemPiece* burstPiece, KoGemPiece&,
                                                                         VoRandomGenerator& random) const {
    VoPointInt3d origin;
    KoGemGroup* group = OriginGroup(ownerGroup, position, board, origin);
    if (group == nullptr) return nullptr;
    return group->OnSuperwildSpread(origin, board, burstPiece, random);
}
