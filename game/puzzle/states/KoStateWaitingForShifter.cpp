/*
 * Lets the player drag a gem from one reel slot to another and turns the release into a shift or a
 * slide back home. Pointer down picks up the gem and starts a loop that moves it with the pointer,
 * enter and exit keep the drop slot and its highlight current, and pointer up decides.
 * _startPosition, _endPosition and _gemViewToShift carry the drag between these handlers, with
 * VoPointInt2d::Min meaning no slot. A real move passes both slots to KoStateUsingShifter; the
 * shifter button puts a held gem back and returns to KoStateWaitingForAction.
 */
#include "game/puzzle/states/KoStateWaitingForShifter.h"

#include <memory>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoAlphaFader.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateUsingShifter.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Reason = KoMoveResultsUIAction::Reason;
using GroupState = KoGemGroupAnimator::AnimationState;
using Spring = KoReelSpringController::SpringState;

// Not(Require(empty) Or Require(tag MissingReel)): a slot holding a real gem.
const KoGemFilter& RealReelGem() {
    // Built on the first call and reused afterwards. Of an empty slot, a MissingReel placeholder
    // and an ordinary gem, only the last passes: the first two make the Or true, and Not turns
    // that into a rejection.
    static const KoGemFilter filter = [] {
        using Operand = KoGemFilter::Operand;
        using Op = KoGemFilter::Operator;
        auto none = std::make_shared<KoGemFilter>(Op::Require, Operand::Empty());
        auto placeholder = std::make_shared<KoGemFilter>(Op::Require, Operand::Of(KoGemPiece::Tag::MissingReel));
        auto either = std::make_shared<KoGemFilter>(Op::Or, Operand::Of(none), Operand::Of(placeholder));
        return KoGemFilter(Op::Not, Operand::Of(either));
    }();
    return filter;
}

// A column without a spring controller is skipped, so callers need not check for one.
void SetSpring(KoReelView& reels, int column, Spring state) {
    if (KoReelSpringController* spring = reels.GetSpringControllerAt(column)) spring->SetSpringState(state);
}

}  // namespace

KoStateWaitingForShifter::KoStateWaitingForShifter() : KoStatePuzzleBase(StateName) {}

KoStateWaitingForShifter::~KoStateWaitingForShifter() = default;

// Null until a press picks up a gem, and null again once the gem is put back. It stays set when
// the drag is handed to KoStateUsingShifter.
KoGemGroupView* KoStateWaitingForShifter::GemViewToShift() const noexcept { return _gemViewToShift.Get(); }

// Needs no state instance, so KoStateWaitingForHammer uses the same count to decide how the tool
// buttons look.
int KoStateWaitingForShifter::CountRealReelGems(const KoBoard& reels) {
    return reels.CountGemGroups(RealReelGem(), false);
}

VoYieldInstruction* KoStateWaitingForShifter::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    KoPuzzleHudView& hud = *_puzzleHudView;
    hud.SetShifterBig(false);
    _puzzleBoardView->DisableButtons();
    Release(hud.DisableSpinButton());
    if (KoInOutAnimator* effects = hud.ShifterEffectsAnimator()) Release(effects->StartTransitionIn());
    KoGameLogic& logic = Logic();
    logic.ApplyUIChanges(logic.UIChanges_WaitForAction);
    SetButtons();

    // No drag is under way yet. Min marks that, since {0, 0} is a real slot.
    _startPosition = VoPointInt2d::Min;
    _endPosition = VoPointInt2d::Min;
    const VoPointInt2d size = _puzzleReelView->Dimensions();
    // The first and last slots give the horizontal limits for the dragged gem. With 3 columns and
    // 1 row they are the aligners of {0, 0} and {2, 0}.
    _minReelPos = _puzzleReelView->GetAlignerForPoint(VoPointInt2d(0, 0));
    _maxReelPos = _puzzleReelView->GetAlignerForPoint(VoPointInt2d(size.X - 1, size.Y - 1));

    _continueButton = KoPuzzleNeighbours::Get().TutorialContinueButton();
    if (_continueButton != nullptr) RegisterButton(_continueButton);
    return VoYield::ContinueImmediately();
}

void KoStateWaitingForShifter::SetButtons() { ApplyToolWaitButtonStates(CountRealReelGems(Logic().Reels()) > 0); }

void KoStateWaitingForShifter::HideShifterEffects() {
    if (KoInOutAnimator* effects = _puzzleHudView->ShifterEffectsAnimator()) Release(effects->StartTransitionOut());
}

// Gives the reel slot behind a button, or Min for buttons without traits and for cells of the main
// board. The pointer handlers use that Min to ignore anything that is not a slot.
VoPointInt2d KoStateWaitingForShifter::SlotOf(IVoButton* button) {
    platform::SceneObject* object = ButtonObject(button);
    std::shared_ptr<KoBoardButtonTraits> traits = object ? object->GetComponent<KoBoardButtonTraits>() : nullptr;
    if (!traits || traits->WhichBoard != KoBoardButtonTraits::BoardType::Slots) return VoPointInt2d::Min;
    return VoPointInt2d(traits->X, traits->Y);
}

// Moving the fader out leaves the member empty, so a second call does nothing and one highlight is
// not faded out twice. The scene object test covers a highlight that has already gone.
void KoStateWaitingForShifter::FadeOutHighlight() {
    std::shared_ptr<VoAlphaFader> fader = std::move(_highlightFader);
    if (fader && fader->GetSceneObject() != nullptr) Release(fader->Fade(1.0f, 0.0f, HighlightFadeSeconds, true));
}

VoYieldInstruction* KoStateWaitingForShifter::DoProcessButtonClick(IVoButton* button) {
    if (button != nullptr && button == _continueButton) {
        ReportUIAction(Reason::ContinueButton, {0, 0});
        PresentPhase(KoPuzzlePhase::WaitForAction);
        return KoStatePuzzleBase::DoProcessButtonClick(button);
    }
    if (button != nullptr && button == _puzzleHudView->ShifterButton()) {
        ReportUIAction(Reason::ShifterTrick, {0, 0});
        HideShifterEffects();
        PutBackDraggedGem();
        return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    }
    return KoStatePuzzleBase::DoProcessButtonClick(button);
}

// Cancels a drag at once, without the slide that ReturnToStartPosition plays. With no gem held it
// does nothing, so the shifter button can call it in either case.
void KoStateWaitingForShifter::PutBackDraggedGem() {
    KoGemGroupView* view = _gemViewToShift.Get();
    if (view == nullptr || _startPosition == VoPointInt2d::Min) return;
    // The follow loop is dropped before the gem is placed, as its next pass would move the gem
    // back under the pointer.
    _posLoopHandle.reset();
    FadeOutHighlight();
    view->GetSceneObject()->SetPosition(_puzzleReelView->GetAlignerForPoint(_startPosition));
    view->SetSortingLayer("Resting Gems");
    if (KoGemGroupAnimator* animator = view->Animator.Get()) Release(animator->StartState(GroupState::IdleReels, 0.0f));
    SetSpring(*_puzzleReelView, _startPosition.X, Spring::Loaded);
    // Cleared last, because the aligner and the spring column above are both looked up from
    // _startPosition.
    _startPosition = VoPointInt2d::Min;
    _endPosition = VoPointInt2d::Min;
    _gemViewToShift.Reset();
}

VoYieldInstruction* KoStateWaitingForShifter::DoProcessButtonPointerDown(IVoButton* button) {
    Release(KoStatePuzzleBase::DoProcessButtonPointerDown(button));
    const VoPointInt2d slot = SlotOf(button);
    // A gem already held blocks a second pick-up, for instance by another finger, which would
    // overwrite the start slot of the first.
    if (slot == VoPointInt2d::Min || _gemViewToShift) return VoYield::ContinueImmediately();
    KoGemGroup* gem = Logic().Reels().GetGemAt(slot.X, slot.Y, 0);
    if (gem == nullptr || !gem->OnCanShoot()) return VoYield::ContinueImmediately();
    KoGemGroupView* view = _puzzleReelView->GetViewForPosition(slot.X, slot.Y, 0);
    if (!VoAssert::IsNotNull(view, "No reel view for the shifted gem")) return VoYield::ContinueImmediately();

    _gemViewToShift = Shared(view);
    _startPosition = slot;
    // The drop slot starts out equal to the start slot, so a press and release without moving
    // counts as no shift.
    _endPosition = slot;
    view->SetSortingLayer("Flying Gems");
    if (KoGemGroupAnimator* animator = view->Animator.Get())
        Release(animator->StartState(GroupState::BeingShifted, 0.0f));
    SetSpring(*_puzzleReelView, slot.X, Spring::Unloaded);
    VoCoroutine body = [life = Ref()] { return UpdatePosition(life); };
    // The handle is kept so that each way of ending the drag can stop the loop by resetting it.
    _posLoopHandle = StartLoop(std::move(body), UpdatePositionLoopName, true, VoLoopPhase::Update).CreateHandlePtr();
    return VoYield::ContinueImmediately();
}

// The state is looked up afresh on every pass and the loop ends once it is gone, so no pointer to
// the state is kept across a yield.
VoCoroutineSequence KoStateWaitingForShifter::UpdatePosition(VoStateRef life) {
    for (;;) {
        auto* self = static_cast<KoStateWaitingForShifter*>(life.Get());
        if (self == nullptr) co_return;
        KoGemGroupView* view = self->_gemViewToShift.Get();
        const platform::Camera* camera = platform::Camera::GetMain();
        if (view != nullptr && camera != nullptr) {
            platform::Vector3 point = camera->ScreenToWorldPoint(platform::Input::GetMousePosition());
            // Past either end the gem stops at the outer slot. With limits of -2 and 2, a pointer
            // at 3.1 gives 2. Only x is used below, so the gem keeps its height and depth.
            if (point.x < self->_minReelPos.x)
                point = self->_minReelPos;
            else if (point.x > self->_maxReelPos.x)
                point = self->_maxReelPos;
            platform::SceneObject* object = view->GetSceneObject();
            platform::Vector3 local = object->GetLocalPosition();
            local.x = point.x;
            object->SetLocalPosition(local);
        }
        co_yield VoYield::Continue();
    }
}

VoYieldInstruction* KoStateWaitingForShifter::DoProcessButtonPointerEnter(IVoButton* button) {
    const VoPointInt2d slot = SlotOf(button);
    if (slot == VoPointInt2d::Min || _startPosition == VoPointInt2d::Min) return VoYield::ContinueImmediately();
    KoGemGroup* gem = Logic().Reels().GetGemAt(slot.X, slot.Y, 0);
    // An empty slot is a valid target. A slot whose gem cannot be shot is not, and it leaves the
    // current target unchanged.
    if (gem != nullptr && !gem->OnCanShoot()) return VoYield::ContinueImmediately();
    // Covers an enter that arrives while another slot is still the target: the old highlight must
    // fade before _highlightFader is given the new one.
    if (_endPosition != VoPointInt2d::Min && _endPosition != slot) {
        _endPosition = VoPointInt2d::Min;
        FadeOutHighlight();
    }
    _endPosition = slot;
    // Coming back to the start slot makes it the target again but shows no highlight and plays no
    // sound, since a release there shifts nothing.
    if (slot != _startPosition) {
        std::shared_ptr<platform::SceneObject> highlight = _puzzleReelView->AddBoardSquareHighlight(nullptr, slot);
        _highlightFader = highlight ? highlight->GetComponent<VoAlphaFader>() : nullptr;
        if (VoAssert::IsNotNull(_highlightFader.get(), "The slot highlight has no VoAlphaFader"))
            Release(_highlightFader->Fade(0.0f, 1.0f, HighlightFadeSeconds, false));
        VoSoundManager::Instance()->PlayClip(_puzzleReelView->SlotHighlightAudio(), 0.0f);
    }
    return VoYield::ContinueImmediately();
}

// With no target left, a release now sends the gem home unless another slot is entered first.
VoYieldInstruction* KoStateWaitingForShifter::DoProcessButtonPointerExit(IVoButton* button) {
    if (SlotOf(button) == VoPointInt2d::Min || _startPosition == VoPointInt2d::Min)
        return VoYield::ContinueImmediately();
    _endPosition = VoPointInt2d::Min;
    FadeOutHighlight();
    return VoYield::ContinueImmediately();
}

// The button only has to be some reel slot; where the gem lands comes from _endPosition. A drag
// from {0, 0} that last entered {2, 0} passes on those two points, in that order.
VoYieldInstruction* KoStateWaitingForShifter::DoProcessButtonPointerUp(IVoButton* button) {
    if (SlotOf(button) == VoPointInt2d::Min || !_gemViewToShift) return VoYield::ContinueImmediately();
    if (_endPosition == VoPointInt2d::Min || _endPosition == _startPosition) {
        // Stopped before the slide home, because the follow loop writes the gem's x on each pass
        // and would work against the slider.
        _posLoopHandle.reset();
        VoCoroutine body = [life = Ref()] { return ReturnToStartPosition(life); };
        return VoYield::WaitForLoop(std::move(body), ReturnLoopName, false);
    }
    HideShifterEffects();
    SetIsOn(_puzzleHudView->ShifterButton(), false);
    _posLoopHandle.reset();
    FadeOutHighlight();
    // The receiver gets the start slot first and the drop slot second; the order tells it which
    // way the gem moves.
    return VoStateYield::StartState(std::make_shared<KoStateUsingShifter>(),
                                    std::vector<VoPointInt2d>{_startPosition, _endPosition});
}

// Plays the failed shift: the gem slides home, runs its cleanup animation and goes idle. The drag
// fields are cleared only at the end, so until then the held gem still blocks a new pick-up.
VoCoroutineSequence KoStateWaitingForShifter::ReturnToStartPosition(VoStateRef life) {
    auto* self = static_cast<KoStateWaitingForShifter*>(life.Get());
    if (self == nullptr) co_return;
    KoGemGroupView* view = self->_gemViewToShift.Get();
    KoGemGroupAnimator* animator = view != nullptr ? view->Animator.Get() : nullptr;
    if (view != nullptr) {
        VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr;
        // Stays 0 when there is no slider, so the wait below adds no slide time. Otherwise it is
        // read after SlideTo, once the slide has a target and a speed.
        float remaining = 0.0f;
        if (slider != nullptr) {
            const platform::Vector3 home = self->_puzzleReelView->GetAlignerForPoint(self->_startPosition);
            slider->SlideSpeed = _returnSlideSpeed;
            slider->SlideTo({home.x, home.y});
            remaining = slider->GetRemainingSlideTime();
        }
        if (animator != nullptr) Release(animator->StartState(GroupState::BadShift, 0.0f));
        co_yield VoYield::WaitForSeconds(remaining);
        // State, view and animator may each have gone during a wait, so they are fetched again
        // after every yield before they are used.
        if ((self = static_cast<KoStateWaitingForShifter*>(life.Get())) == nullptr) co_return;
        if ((view = self->_gemViewToShift.Get()) != nullptr) {
            view->SetSortingLayer("Resting Gems");
            // This animation is awaited, unlike the other two, so that IdleReels does not cut it
            // short.
            if ((animator = view->Animator.Get()) != nullptr)
                co_yield animator->StartState(GroupState::BadShiftCleanup, 0.0f);
            if ((self = static_cast<KoStateWaitingForShifter*>(life.Get())) == nullptr) co_return;
            if ((view = self->_gemViewToShift.Get()) != nullptr && (animator = view->Animator.Get()) != nullptr)
                Release(animator->StartState(GroupState::IdleReels, 0.0f));
        }
    }
    // Reached even when the view was lost, so the column's spring is loaded again and the next
    // drag starts from cleared fields.
    if (self->_startPosition != VoPointInt2d::Min)
        SetSpring(*self->_puzzleReelView, self->_startPosition.X, Spring::Loaded);
    self->_startPosition = VoPointInt2d::Min;
    self->_endPosition = VoPointInt2d::Min;
    self->_gemViewToShift.Reset();
}

// The shifter effects leave only after a confirmed quit with another play possible. The base
// resume runs in either case.
VoYieldInstruction* KoStateWaitingForShifter::DoResume(const std::string& previousStateName, const std::any& data) {
    if (KoPuzzleNeighbours::Get().IsQuitConfirmed(data) && CanPlayAgain()) HideShifterEffects();
    return KoStatePuzzleBase::DoResume(previousStateName, data);
}
