/*
 * Decides what a projectile or a superwild's spread does to the group it reaches, and returns the
 * results to show, or null when nothing happened. Each hit behaviour settles hit.StopSpreading,
 * itself or through the behaviour it hands the hit to, and most then call OnDamaged on the owning
 * group. A part of a multi-square object forwards to the group on the origin square, whose own
 * behaviour answers. The behaviours hold no changing state: repeat hits are told apart by the
 * Damaged tag and the source sets on the piece, and a delayed explosion is left with the board as
 * a new burst direction.
 */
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
    // PositionInGroup is the part's offset from the origin: a part at (5, 3) with offset (1, 1)
    // gives (4, 2, 0).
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
    // A refused hit stays null, so no empty entry is taken from the pool.
    if (damage == nullptr) return nullptr;
    damage->DeltaTime = KoSuperwildSpreadBehaviorDamage::SpreadDelay;
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::BasicGemMatchConsequences);
    entry->AddResultingAction(damage);
    return entry;
}

}  // namespace

KoMoveResults* KoHitByBurstBehaviorMatchAndPass::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = false;
    return hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
}

KoMoveResults* KoHitByBurstBehaviorMatchAndBlock::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = true;
    return hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
}

KoMoveResults* KoHitByBurstBehaviorMatchAndPassMulti::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = false;
    hit.DamagedPiece.ClearTag(Tag::Damaged);
    return hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
}

KoMoveResults* KoHitByBurstBehaviorOnlySuperwild::OnHitByBurst(const KoHitByBurstContext& hit) const {
    // A null burst piece counts as no superwild: it is stopped and does no damage.
    const bool superwild = Has(hit.BurstPiece, Tag::Superwild);
    hit.StopSpreading = !superwild;
    return superwild ? hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random) : nullptr;
}

KoMoveResults* KoHitByBurstBehaviorDamageIfUnique::OnHitByBurst(const KoHitByBurstContext& hit) const {
    // Written before the repeat check, so a refused second hit stops or passes the projectile just
    // as the first did.
    hit.StopSpreading = _stopSpreading;
    const bool rocket = Has(hit.BurstPiece, Tag::VBurst) || Has(hit.BurstPiece, Tag::HBurst);
    // Rockets 7 and 8 of one powerup both get through, while rocket 7 arriving again through
    // another square of the object is refused. A superwild is refused on its second hit whatever
    // the projectile id.
    const bool firstFromSource = rocket ? hit.DamagedPiece.DamageSourceProjectiles.Add(hit.ProjectileId)
                                        : hit.DamagedPiece.DamageSources.Add(hit.BurstPiece);
    if (!firstFromSource) return nullptr;
    // The once-per-turn marker would refuse a new source; the sets above
    // refuse a second hit from the same one.
    hit.DamagedPiece.ClearTag(Tag::Damaged);
    KoMoveResults* damage = hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
    // Cleared again so that the next source does not meet the marker this hit left;
    // KoSuperwildSpreadBehaviorDamageOnce does not clear it beforehand.
    hit.DamagedPiece.ClearTag(Tag::Damaged);
    return damage;
}

KoMoveResults* KoHitByBurstBehaviorDeferredExplode::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = false;
    KoMoveResultsStateEntry* placeholder = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
    // The board's burst and the returned result must share this one placeholder: it ties the later
    // explosion to this hit.
    KoBoard::BurstDirection explosion({KoGameLogic::BurstPoint(hit.Position, ExplosionDelay, placeholder)});
    explosion.BlockWithJustOneHit = false;
    explosion.Direction = KoBoard::BurstDirection::ProjectileType::DeferredPowerupExplosion;
    hit.Board.AddBurstDirection(std::move(explosion));
    return placeholder;
}

KoMoveResults* KoHitByBurstBehaviorMatchAndParent::OnHitByBurst(const KoHitByBurstContext& hit) const {
    const KoGemGroup::PieceList& pieces = hit.OwnerGroup.Pieces();
    const int own = hit.OwnerGroup.FindPiece(&hit.DamagedPiece);
    // A negative index means the piece was not found in the group; the loop is then skipped and
    // the group is damaged as if nothing lay below.
    for (std::size_t index = static_cast<std::size_t>(own + 1); own >= 0 && index < pieces.size(); ++index) {
        const IKoHitByBurstBehavior* below = pieces[index]->HitByBurstBehavior;
        if (below == nullptr) continue;
        // Another parent-based piece would walk from the same piece again and
        // never end: it is looked through.
        if (below->Id() == KoBehaviorId::HitByBurstBehaviorMatchAndParent) continue;
        if (below->Id() == KoBehaviorId::HitByBurstBehaviorImmuneAndPass) break;
        // The same context is handed down, so the lower behaviour writes StopSpreading, and
        // DamagedPiece is still the upper piece.
        return below->OnHitByBurst(hit);
    }
    hit.StopSpreading = false;
    return hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
}

KoMoveResults* KoHitByBurstBehaviorReferToMaster::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = false;
    VoPointInt3d origin;
    KoGemGroup* group = OriginGroup(hit.OwnerGroup, hit.Position, hit.Board, origin);
    if (group == nullptr) return nullptr;
    // The origin's behaviour overwrites StopSpreading; the projectile id goes along so that it can
    // recognise a rocket that already came through another part.
    return group->OnHitByBurst(origin, hit.Board, hit.BurstPiece, hit.BurstPoint, hit.ProjectileId, hit.StopSpreading,
                               hit.Random);
}

KoMoveResults* KoHitByBurstBehaviorSpreadSuperwilds::OnHitByBurst(const KoHitByBurstContext& hit) const {
    hit.StopSpreading = false;
    KoMoveResults* damage = hit.OwnerGroup.OnDamaged(hit.Position, hit.Board, hit.Random);
    // Only a single superwild that really damaged the gem spreads; with null there is also no
    // result to hang the neighbours' damage under.
    if (!Has(hit.BurstPiece, Tag::Superwild) || Has(hit.BurstPiece, Tag::CombinedBurst) || damage == nullptr)
        return damage;
    const VoPointInt3d sides[] = {VoPointInt3d::Left, VoPointInt3d::Down, VoPointInt3d::Right, VoPointInt3d::Up};
    for (const VoPointInt3d& side : sides) {
        const VoPointInt3d neighbour = hit.Position + side;
        KoGemGroup* group = hit.Board.IsPointOnBoard(neighbour) ? hit.Board.GetGemAt(neighbour) : nullptr;
        if (group == nullptr) continue;
        // Every hit of one superwild hangs under its destroyed result, so a
        // group found there was already reached by this superwild.
        if (hit.BurstPoint.ParentResult != nullptr && hit.BurstPoint.ParentResult->HasDamagedGemGroup(group)) continue;
        if (KoMoveResults* spread = group->OnSuperwildSpread(neighbour, hit.Board, hit.BurstPiece, hit.Random))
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
    // The same set serves KoHitByBurstBehaviorDamageIfUnique for anything but line rockets, so a
    // superwild that already hit this piece directly is refused here too. The source is recorded
    // before the damage, so a spread that comes to nothing still counts.
    if (!damagedPiece.DamageSources.Add(burstPiece)) return nullptr;
    KoMoveResults* damage = ownerGroup.OnDamaged(position, board, random);
    if (damage == nullptr) return nullptr;
    damagedPiece.ClearTag(Tag::Damaged);
    return AsSpreadConsequence(damage);
}

KoMoveResults* KoSuperwildSpreadBehaviorReferToMaster::OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position,
                                                                         KoBoard& board, KoGemPiece* burstPiece,
                                                                         KoGemPiece&, VoRandomGenerator& random) const {
    VoPointInt3d origin;
    KoGemGroup* group = OriginGroup(ownerGroup, position, board, origin);
    if (group == nullptr) return nullptr;
    // The origin's own spread behaviour decides, so a once-per-source check is made on one piece
    // however many parts the spread touches.
    return group->OnSuperwildSpread(origin, board, burstPiece, random);
}
