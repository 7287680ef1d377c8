#pragma once
// A release on a square the rules refuse: the refusal is shown and the
// waiting state comes back. A shot that would not match, or that cannot
// cover its target, flies the column's reel gem to the square and back while
// the square lights in the gem's colour; a column without a gem to shoot
// shows a red X on its reel slot over a highlighted column. Any other
// refusal returns at once. No move is used.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingBadMove>(), VoPointInt2d(3, 4));
//
// Main thread only.

#include <any>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMoveResults;

class KoStateShowingBadMove final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "Showing Bad Move";
    static constexpr const char* FlyLoopName = "Fly Gem To Point";
    static constexpr const char* EmptyReelLoopName = "Highlight Empty Reel";
    // The row whose distance from the reels sets every refused flight's time.
    static constexpr int ReferenceRow = 3;
    static constexpr float _badMoveSlideSpeed = 40.0f;
    // The empty-reel display: fade in, hold, fade out.
    static constexpr float MarkerFadeSeconds = 0.25f;
    static constexpr float MarkerHoldSeconds = 0.5f;
    static constexpr float ColumnHighlightAlpha = 0.66f;

    KoStateShowingBadMove();
    ~KoStateShowingBadMove() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence FlyGemToPoint(VoStateRef life);
    static VoCoroutineSequence HighlightEmptyReel(VoStateRef life);
    void DisposeResults();

    KoMoveResults* _shootingResults = nullptr;
};
