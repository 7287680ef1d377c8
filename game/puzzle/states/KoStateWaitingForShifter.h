#pragma once
// The shifter is chosen: the player drags one reel gem along the reel row
// and lets it go over another slot. The gem follows the pointer sideways,
// pinned between the first and the last slot; the slot under it is the
// target (highlighted unless it is the start) when it is empty or its gem
// can be shot. Released over a target the swap starts; released anywhere
// else the gem slides home and another drag may begin. The shifter button
// again leaves the mode; no shifter is taken until the swap.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForShifter>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

class KoGemGroupView;
class VoAlphaFader;

class KoStateWaitingForShifter final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Waiting For Shifter";
    static constexpr const char* UpdatePositionLoopName = "Update Position";
    static constexpr const char* ReturnLoopName = "Return to Start Position";
    // Slide speed of a gem going back to its slot, world units per second.
    static constexpr float _returnSlideSpeed = 20.0f;
    static constexpr float HighlightFadeSeconds = 0.1f;

    KoStateWaitingForShifter();
    ~KoStateWaitingForShifter() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerUp(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerEnter(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerExit(IVoButton* button) override;

    // The reel groups that are real gems (neither empty nor a missing-reel marker), over all layers.
    static int CountRealReelGems(const KoBoard& reels);

    VoPointInt2d StartPosition() const noexcept { return _startPosition; }
    VoPointInt2d EndPosition() const noexcept { return _endPosition; }
    KoGemGroupView* GemViewToShift() const noexcept;
    bool Dragging() const noexcept { return _posLoopHandle != nullptr; }

private:
    static VoCoroutineSequence UpdatePosition(VoStateRef life);
    static VoCoroutineSequence ReturnToStartPosition(VoStateRef life);
    void SetButtons();
    void HideShifterEffects();
    // The slot of a reel button, or Min.
    static VoPointInt2d SlotOf(IVoButton* button);
    // Fades the current highlight out and forgets it: a faded one goes back
    // to its pool and must not be faded again once it is reused.
    void FadeOutHighlight();
    // Leaving with a gem still dragged (the shifter button pressed by another
    // finger): the gem goes back to its slot at once, as it rests there.
    void PutBackDraggedGem();

    VoPointInt2d _startPosition = VoPointInt2d::Min;
    VoPointInt2d _endPosition = VoPointInt2d::Min;
    std::shared_ptr<VoAlphaFader> _highlightFader;
    platform::Ref<KoGemGroupView> _gemViewToShift;
    platform::Vector3 _minReelPos;
    platform::Vector3 _maxReelPos;
    VoLoopHandlePtr _posLoopHandle;
    IVoButton* _continueButton = nullptr;
};
