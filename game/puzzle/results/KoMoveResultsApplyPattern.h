/*
 * Carries the data of one pattern placement through the result tree: the pattern, the board, the
 * place and how the change is animated. GetFromPool fills a recycled node, the caller attaches it
 * to a parent, and readers use the public fields and Pattern(). Nothing here changes the board.
 */
#pragma once
// A pattern was written onto a board.

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/results/KoMoveResults.h"

class KoBoard;

class KoMoveResultsApplyPattern
    : public KoMoveResultsKind<KoMoveResultsApplyPattern, KoMoveResults::Kind::ApplyPattern> {
public:
    // The play field or the reels.
    KoBoard* WhichBoard = nullptr;
    // The square the pattern's origin was placed at.
    VoPointInt2d Offset;
    VoPointInt2d BoardSlideDistance;
    // TotalTime does not count this: under a node starting at 0.5 with 0.3 here, a child with
    // DeltaTime 0 still starts at 0.5.
    float AnimationTime = 0.0f;
    bool EaseIn = false;
    bool EaseOut = false;

    static KoMoveResultsApplyPattern* GetFromPool(float deltaTime, VoPointInt2d offset, VoPointInt2d boardSlideDistance,
                                                  const KoPattern* pattern, KoBoard* whichBoard, float animationTime,
                                                  bool easeIn, bool easeOut) {
        // Take resets just the base state, so every field is assigned below; one left out would
        // keep the value of the node's previous use.
        KoMoveResultsApplyPattern* result = Take(deltaTime);
        result->Offset = offset;
        result->BoardSlideDistance = boardSlideDistance;
        result->_pattern = pattern;
        result->WhichBoard = whichBoard;
        result->AnimationTime = animationTime;
        result->EaseIn = easeIn;
        result->EaseOut = easeOut;
        return result;
    }

    const KoPattern* Pattern() const {
        VoAssert::AssertIsNotNull(_pattern);
        return _pattern;
    }
    void SetPattern(const KoPattern* pattern) noexcept { _pattern = pattern; }

    std::string GetSpecificString() const override {
        // Reads the field rather than Pattern(), so dumping a node without a pattern prints "null"
        // and does not assert.
        return "KoMoveResultsApplyPattern: Pattern name: " +
               (_pattern != nullptr ? _pattern->Name : std::string("null")) +
               ", Target Position: " + Offset.ToString() + ", Board Slide: " + BoardSlideDistance.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsApplyPattern>;
    KoMoveResultsApplyPattern() = default;

    const KoPattern* _pattern = nullptr;
};
