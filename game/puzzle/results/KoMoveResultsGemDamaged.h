/*
 * Records a hit that a piece survived, as a before and after pair of extra-hit counts and,
 * optionally, of tag sets. GetFromPool fills a pooled node completely from its arguments, so
 * nothing needs setting afterwards. The piece and group are plain pointers, required at creation
 * and checked again by the accessors, and DropReferences clears them with the tags.
 */
#pragma once
// A piece lost a hit (or changed colour) without being destroyed.

#include <optional>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemPieceDamaged
    : public KoMoveResultsKind<KoMoveResultsGemPieceDamaged, KoMoveResults::Kind::GemPieceDamaged> {
public:
    using TagSet = KoGemPiece::TagSet;

    VoPointInt3d FinalPosition;
    int InitialExtraHits = 0;
    int FinalExtraHits = 0;
    // An unset optional means no tags were recorded, which differs from a recorded set that is
    // empty.
    std::optional<TagSet> InitialTags;
    std::optional<TagSet> FinalTags;

    static KoMoveResultsGemPieceDamaged* GetFromPool(float deltaTime, int initialHits, int finalHits,
                                                     VoPointInt3d finalPosition, KoGemPiece* destroyedGemPiece,
                                                     KoGemGroup* destroyedGemGroup, std::optional<TagSet> initialTags,
                                                     std::optional<TagSet> finalTags) {
        VoAssert::AssertIsNotNull(destroyedGemPiece);
        VoAssert::AssertIsNotNull(destroyedGemGroup);
        KoMoveResultsGemPieceDamaged* result = Take(deltaTime);
        result->InitialExtraHits = initialHits;
        result->FinalExtraHits = finalHits;
        result->FinalPosition = finalPosition;
        // The parameter names say destroyed, but the piece is stored and reported as damaged.
        result->_damagedGemPiece = destroyedGemPiece;
        result->_damagedGemGroup = destroyedGemGroup;
        result->InitialTags = initialTags;
        result->FinalTags = finalTags;
        return result;
    }

    KoGemGroup* DamagedGemGroup() const {
        VoAssert::AssertIsNotNull(_damagedGemGroup);
        return _damagedGemGroup;
    }
    // The damaged piece; the name is the one readers know it by.
    KoGemPiece* DestroyedGemPiece() const {
        VoAssert::AssertIsNotNull(_damagedGemPiece);
        return _damagedGemPiece;
    }

    // Goes through NameOf and not the asserting accessor, so a node without a piece prints "null".
    // A drop from 2 extra hits to 1 shows as "Hits: 2-1".
    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceDamaged: " + KoResultText::NameOf(_damagedGemPiece) +
               ". Hits: " + std::to_string(InitialExtraHits) + "-" + std::to_string(FinalExtraHits) +
               ", Final Position: " + FinalPosition.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceDamaged>;
    friend KoMoveResults;
    KoMoveResultsGemPieceDamaged() = default;

    // The hit counts and the position stay readable until the node's next use overwrites them.
    void DropReferences() override {
        InitialTags.reset();
        FinalTags.reset();
        _damagedGemGroup = nullptr;
        _damagedGemPiece = nullptr;
    }

    KoGemGroup* _damagedGemGroup = nullptr;
    KoGemPiece* _damagedGemPiece = nullptr;
};
