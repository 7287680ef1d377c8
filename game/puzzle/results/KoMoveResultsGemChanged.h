/*
 * Records a change of a piece's tags as a pair of sets, before and after, together with the piece,
 * its group and its position. GetFromPool asserts that all of these but the position are given,
 * then fills a recycled node. Disposal empties the sets and pointers again, so the accessors
 * assert on what they return.
 */
#pragma once
// A piece's tags changed in place.

#include <optional>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemPieceChanged
    : public KoMoveResultsKind<KoMoveResultsGemPieceChanged, KoMoveResults::Kind::GemPieceChanged> {
public:
    using TagSet = KoGemPiece::TagSet;

    VoPointInt3d Position;
    // Optional so that a pooled node can hold no set at all. Both are filled together by
    // GetFromPool, and readers must not dereference them after disposal.
    std::optional<TagSet> InitialTags;
    std::optional<TagSet> FinalTags;

    static KoMoveResultsGemPieceChanged* GetFromPool(float deltaTime, VoPointInt3d position,
                                                     KoGemPiece* changedGemPiece, KoGemGroup* changedGemGroup,
                                                     std::optional<TagSet> initialTags,
                                                     std::optional<TagSet> finalTags) {
        VoAssert::AssertIsNotNull(changedGemPiece);
        VoAssert::AssertIsNotNull(changedGemGroup);
        // Tests that a set was passed, not what is in it: a set without tags passes, and so do two
        // equal sets.
        VoAssert::IsTrue(initialTags.has_value(), "Expected object to not be null.");
        VoAssert::IsTrue(finalTags.has_value(), "Expected object to not be null.");
        KoMoveResultsGemPieceChanged* result = Take(deltaTime);
        result->Position = position;
        result->_changedGemPiece = changedGemPiece;
        result->_changedGemGroup = changedGemGroup;
        result->InitialTags = initialTags;
        result->FinalTags = finalTags;
        return result;
    }

    KoGemGroup* ChangedGemGroup() const {
        VoAssert::AssertIsNotNull(_changedGemGroup);
        return _changedGemGroup;
    }
    KoGemPiece* ChangedGemPiece() const {
        VoAssert::AssertIsNotNull(_changedGemPiece);
        return _changedGemPiece;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceChanged: " + KoResultText::NameOf(_changedGemPiece);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceChanged>;
    KoMoveResultsGemPieceChanged() = default;

    // Resetting the optionals destroys the sets they hold, so an idle node in the pool keeps
    // neither tags nor pointers from its last use.
    void DropReferences() override {
        InitialTags.reset();
        FinalTags.reset();
        _changedGemGroup = nullptr;
        _changedGemPiece = nullptr;
    }

    KoGemGroup* _changedGemGroup = nullptr;
    KoGemPiece* _changedGemPiece = nullptr;
};
