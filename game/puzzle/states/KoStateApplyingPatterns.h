#pragma once
// Applies the patterns the level's events queued for the waiting state and
// presents them: when the first one does not slide, the replaced groups
// fade out and the new ones fade in, one pattern after the other's
// animation time; otherwise the old board leaves by one side while the
// rebuilt one enters from the other, the reel row on its own. Then the
// ready-for-combo look comes on and the goal start (the goal changed) or
// the game-over check follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateApplyingPatterns>(), goalChanged);
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Vector3.h"

namespace platform {
class SceneObject;
}
class KoGemFilter;
class KoGemGroup;
class KoGemGroupView;
class KoMoveResults;
class KoMoveResultsApplyPattern;
class KoMoveResultsGemPieceDestroyed;
class VoSlider;

class KoStateApplyingPatterns final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateApplyingPatterns";
    static constexpr const char* LoopName = "Check for goal changes";
    // World units of empty space between the outgoing and the incoming board.
    static constexpr float _distanceBetweenBoards = 2.0f;

    KoStateApplyingPatterns();
    ~KoStateApplyingPatterns() override;
    std::string GetName() const override { return StateName; }
    // The data: whether the goal changed in this turn (a bool).
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    VoYieldRef<> ActivateReadyForCombo();

    // The slide's offset of the incoming board from the outgoing one: the
    // board's extent in cell pitches plus the gap, along the slide distance.
    static platform::Vector3 SlideOffset(platform::Vector3 cellPitch, VoPointInt2d dimensions,
                                         VoPointInt2d slideDistance);

    // For tests and logs: each wait of the pass, in seconds, and whether it faded.
    const std::vector<float>& Waits() const noexcept { return _waits; }
    bool Faded() const noexcept { return _faded; }

private:
    // One strip of a slide: a snapshot of a view before its pattern.
    struct Copy {
        std::shared_ptr<platform::SceneObject> Object;
        std::vector<std::shared_ptr<platform::SceneObject>> GroupViews;
    };

    static VoCoroutineSequence CheckForPatternUpdates(VoStateRef life);
    VoYieldRef<> NextState();
    // Dequeues one pattern of the board or the reels; null without one.
    KoMoveResultsApplyPattern* Dequeue(bool board);
    void PresentFade(KoMoveResultsApplyPattern& result, bool reels);
    void PresentDestroyed(KoBoardView& view, const std::vector<KoMoveResults*>& tree, VoPointInt2d offset,
                          const KoMoveResults& node, float time, bool reels);
    void PresentCreated(KoBoardView& view, const std::vector<KoMoveResults*>& tree, VoPointInt2d offset,
                        const KoMoveResults& node, float time, bool reels);
    bool IsMissingThing(const KoGemGroup* group) const;
    // Whether the destroyed node's group was a missing thing before the
    // pattern: one emptied piece by piece is judged by the piece taken off.
    bool WasMissingThing(const KoMoveResultsGemPieceDestroyed& destroyed) const;
    Copy Snapshot(KoBoardView& view);
    void SetUpSlide(std::vector<Copy>& boardCopies, std::vector<Copy>& reelCopies,
                    std::vector<KoMoveResultsApplyPattern*>& boardResults,
                    std::vector<KoMoveResultsApplyPattern*>& reelResults);
    // Starts the motion of the result at index; its animation time.
    float StartMotion(KoBoardView& view, std::vector<Copy>& copies, const KoMoveResultsApplyPattern& result,
                      std::size_t index, bool reels);
    static void DestroyCopies(std::vector<Copy>& copies);

    bool _changedGoals = false;
    bool _faded = false;
    std::shared_ptr<const KoGemFilter> _missingSquareOrReelFilter;
    std::shared_ptr<const KoGemFilter> _missingStuffFilter;
    std::vector<KoMoveResults*> _applied;
    std::vector<float> _waits;
};
