/*
 * Records a projectile's arrival on one square, together with what stood there and the extra hits
 * it had. GetFromPool fills a pooled node, after which the producer may still mark it as blocked.
 */
#pragma once
// One square reached by a powerup's projectile.

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"

class KoMoveResultsSquareHitByBurst
    : public KoMoveResultsKind<KoMoveResultsSquareHitByBurst, KoMoveResults::Kind::SquareHitByBurst> {
public:
    int InitialExtraHits = 0;
    // Either may be null.
    KoGemGroup* HitGemGroup = nullptr;
    // A plain public field without an asserting accessor, because null is a valid value here;
    // readers must test it first.
    KoGemPiece* HitGemPiece = nullptr;
    VoPointInt3d Position;
    // The projectile stopped here; set by the producer.
    bool Blocked = false;
    int ProjectileID = 0;

    static KoMoveResultsSquareHitByBurst* GetFromPool(float deltaTime, VoPointInt3d position, KoGemGroup* hitGemGroup,
                                                      KoGemPiece* hitGemPiece, int initialExtraHits, int projectileID) {
        KoMoveResultsSquareHitByBurst* result = Take(deltaTime);
        result->Position = position;
        result->HitGemGroup = hitGemGroup;
        result->HitGemPiece = hitGemPiece;
        result->InitialExtraHits = initialExtraHits;
        result->ProjectileID = projectileID;
        // Blocked is no argument, so without this reset a reused node could still report the stop
        // of an earlier projectile.
        result->Blocked = false;
        return result;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsSquareHitByBurst: Position: " + Position.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsSquareHitByBurst>;
    KoMoveResultsSquareHitByBurst() = default;
};
