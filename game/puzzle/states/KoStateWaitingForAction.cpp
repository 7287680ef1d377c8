/*
 * Rests between moves and turns the player's input into the next state. DoStart first serves a
 * pending automatic spin or boosts; otherwise it enables the views, narrows single buttons by the
 * level's rules and starts two loops, one for the hint and one for the goal counts. Presses on the
 * spin button or a board cell act at once, while tools and the tutorial's continue button act on a
 * click. Paths that leave through a player's move clear the hint first. A tool that has run out
 * pushes a purchase dialog, and DoResume carries on with the tool bought there.
 */
#include "game/puzzle/states/KoStateWaitingForAction.h"

#include <cstddef>
#include <memory>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateIntroducingBoosts.h"
#include "game/puzzle/states/KoStateShowingPotentialMove.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;

constexpr const char* kGoalCountsLoopName = "Show goal counts";

// At rest the goal's items show the rules' counts. A goal that fired and
// stays the goal (its payloads hand on to no next one) counts again from
// its reset, and a board count is stepped by every piece that flies to it,
// whether or not the count changed.
void ShowGoalCounts(const KoGameLogic& logic, KoPuzzleHudView& hud) {
    // Only a goal that names itself as the next one needs this; in other cases the items are left
    // as they are.
    if (logic.GoalEventName.empty() || logic.NextGoalEventName != logic.GoalEventName) return;
    KoGoalList* goals = hud.GoalList();
    const KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
    if (goals == nullptr || goal == nullptr) return;
    const auto& conditions = goal->GetConditionEnumerator();
    // Items and conditions are paired by index, so a list of another length cannot be matched and
    // is left alone.
    if (goals->GetNumberOfGoalItems() != static_cast<int>(conditions.size())) return;
    for (int i = 0; i < goals->GetNumberOfGoalItems(); ++i) {
        KoGoalListItem* item = goals->GetGoalItemAtIndex(i);
        const KoEventCondition* condition = conditions[static_cast<std::size_t>(i)].get();
        // Items that already show the right progress are not touched.
        if (item != nullptr && condition != nullptr && item->GetPartialProgress() != condition->GetProgress())
            item->UpdateGoal(condition);
    }
}

// A piece still on its way to an item steps it when it lands: the counts
// are shown once none is.
VoCoroutineSequence ShowGoalCountsAtRest(VoStateRef life) {
    for (;;) {
        // Looked up on each pass, as the state can end while the loop waits; the controller, its
        // logic and the HUD are checked again for the same reason.
        auto* self = static_cast<KoStateWaitingForAction*>(life.Get());
        KoPuzzleController* controller = self != nullptr ? self->Controller() : nullptr;
        if (controller == nullptr || controller->Logic == nullptr || self->Hud() == nullptr) co_return;
        if (controller->AreMatchControllersReadyForGoalPresent()) {
            ShowGoalCounts(*controller->Logic, *self->Hud());
            co_return;
        }
        co_yield VoYield::Continue();
    }
}
using UIState = KoGameLogic::UIElementState;
using SquareState = KoBoardSquareAnimator::AnimationState;
using Tag = KoGemPiece::Tag;

void LogValidInteraction() {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->LogValidInteraction();
}

// Any tool other than the hammer counts as the shifter.
ConsumableType TypeOf(KoPuzzleTool tool) {
    return tool == KoPuzzleTool::Hammer ? ConsumableType::Hammer : ConsumableType::Shifter;
}

// A reel piece that exists and is not a placeholder.
const KoGemFilter& RealReelGem() {
    // Built once, on first use, as NOT (empty OR placeholder). A reel with a real gem passes; an
    // empty one and one tagged MissingReel both fail.
    static const KoGemFilter filter = [] {
        using Operand = KoGemFilter::Operand;
        using Op = KoGemFilter::Operator;
        auto none = std::make_shared<KoGemFilter>(Op::Require, Operand::Empty());
        auto placeholder = std::make_shared<KoGemFilter>(Op::Require, Operand::Of(Tag::MissingReel));
        auto either = std::make_shared<KoGemFilter>(Op::Or, Operand::Of(none), Operand::Of(placeholder));
        return KoGemFilter(Op::Not, Operand::Of(either));
    }();
    return filter;
}

bool HasMissingSquare(const KoGemGroup* group) {
    return group != nullptr && group->HasPieceWithTag(Tag::MissingSquare);
}

// The play field cell of a button, or none.
const KoBoardButtonTraits* PlayFieldCell(IVoButton* button) {
    platform::SceneObject* object = ButtonObject(button);
    if (object == nullptr) return nullptr;
    std::shared_ptr<KoBoardButtonTraits> traits = object->GetComponent<KoBoardButtonTraits>();
    // Buttons that carry the same traits but belong to another board are turned away here, so
    // callers can use X and Y as cells of the play field.
    if (!traits || traits->WhichBoard != KoBoardButtonTraits::BoardType::Board) return nullptr;
    // A borrowed pointer that does not keep the component alive: use it at once and do not store
    // it.
    return traits.get();
}

}  // namespace

KoStateWaitingForAction::KoStateWaitingForAction() : KoStatePuzzleBase(StateName) {}

// Null once the state is gone. The cast is unchecked, so the reference must come from a state of
// this class.
KoStateWaitingForAction* KoStateWaitingForAction::Live(const VoStateRef& life) {
    return static_cast<KoStateWaitingForAction*>(life.Get());
}

VoYieldInstruction* KoStateWaitingForAction::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    KoGameLogic& logic = Logic();
    // Tested before any button is enabled, so the player cannot act in between. A pending spin
    // goes ahead of pending boosts.
    if (logic.SpinAtNextOpportunity) {
        if (const auto& sound = _puzzleReelView->_autoSpinAudio) VoSoundManager::Instance()->PlayClip(sound, 0.0f);
        return StartNeighbourState(KoPuzzleStateId::Spinning);
    }
    if (logic.ApplyBoostsNow) return VoStateYield::StartState(std::make_shared<KoStateIntroducingBoosts>());

    IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
    // The views are enabled as a whole first, and the rules then switch off single buttons and
    // cells. In the other order this could undo those choices.
    _puzzleReelView->EnableButtons();
    _puzzleBoardView->EnableButtons();
    _puzzleHudView->EnableButtons();
    if (VoSceneView* bubbles = neighbours.TutorialBubbleView()) bubbles->EnableButtons();

    // Taken before SetButtons changes it. The tools are enlarged only when this start turns the
    // spin button from unusable to usable, and then only those that can be used themselves.
    const bool spinWasUsable = IsInteractable(_puzzleHudView->SpinButton());
    logic.ApplyUIChanges(logic.UIChanges_WaitForAction);
    SetButtons();
    KoPuzzleHudView& hud = *_puzzleHudView;
    if (!spinWasUsable && IsInteractable(hud.SpinButton())) {
        if (IsInteractable(hud.ShifterButton())) hud.SetShifterBig(true);
        if (IsInteractable(hud.HammerButton())) hud.SetHammerBig(true);
    }

    const VoPointInt2d size = logic.Board().Dimensions();
    // Each cell gets its own setting: anything but Disabled leaves it open to presses.
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y)
            _puzzleBoardView->SetButtonInteractable({x, y}, BoardButtonState(logic, x, y) != UIState::Disabled);

    PresentPhase(KoPuzzlePhase::WaitForAction);

    // Kept so that DoProcessButtonClick can recognise it. It may be null, when no continue button
    // is offered.
    _continueButton = neighbours.TutorialContinueButton();
    if (_continueButton != nullptr) RegisterButton(_continueButton);

    KoPuzzleController& controller = *_controller;
    // Min marks the absence of a target. A timer that is running or has fired is not started
    // again, so coming back to this state does not begin the player's wait anew.
    if (logic.HintTarget != VoPointInt2d::Min && !controller.HasHintTimerFired() && !controller.IsHintTimerRunning() &&
        logic.HintTimeMode != KoEventPayloadOverrideHint::TimeMode::Disabled)
        controller.StartHintTimer(logic.HintTime);

    // Both loops get a state reference instead of this, because a wait in them may outlast the
    // state.
    StartLoop(VoCoroutine([life = Ref()] { return CheckForHint(life); }), HintLoopName, true);
    StartLoop(VoCoroutine([life = Ref()] { return ShowGoalCountsAtRest(life); }), kGoalCountsLoopName, true);
    return VoYield::ContinueImmediately();
}

// The shifter needs at least one real gem on the reels; empty places and placeholders do not
// count.
bool KoStateWaitingForAction::ShifterUsable() const { return Logic().Reels().CountGemGroups(RealReelGem(), true) > 0; }

// Enabled switches a button on whatever the game's situation, Programmatic leaves it to the
// conditions beside it, and any other value switches it off. A Programmatic spin button is thus
// off while CanSpin is false, but an Enabled one is on.
void KoStateWaitingForAction::SetButtons() {
    KoGameLogic& logic = Logic();
    KoPuzzleHudView& hud = *_puzzleHudView;
    KoPlayerData* player = KoPlayerManager::Data();

    const bool spin = logic.SpinButtonState == UIState::Enabled ||
                      (logic.SpinButtonState == UIState::Programmatic && logic.CanSpin());
    Release(spin ? hud.EnableSpinButton() : hud.DisableSpinButton());

    // Without player data the stock shows as 0. The button's own state does not depend on the
    // stock: a click with none left leads to the purchase dialog.
    hud.SetHammerValue(player ? player->GetPowerupTotal(ConsumableType::Hammer) : 0, logic.InfiniteHammers);
    // Left to the rules, the hammer waits for the first spin and for its unlocking.
    const bool hammer =
        logic.HammerButtonState == UIState::Enabled ||
        (logic.HammerButtonState == UIState::Programmatic && logic.HasPerformedOneSpin() && IsHammerUnlocked());
    SetInteractable(hud.HammerButton(), hammer);

    hud.SetShifterValue(player ? player->GetPowerupTotal(ConsumableType::Shifter) : 0, logic.InfiniteShifters);
    // Unlike the hammer, the shifter asks for no earlier spin, but it must have something on the
    // reels to work on.
    const bool shifter = logic.ShifterButtonState == UIState::Enabled ||
                         (logic.ShifterButtonState == UIState::Programmatic && IsShifterUnlocked() && ShifterUsable());
    SetInteractable(hud.ShifterButton(), shifter);

    // These two go the other way round: only Disabled switches them off, so Programmatic leaves
    // them usable.
    SetInteractable(hud.QuitButton(), logic.QuitButtonState != UIState::Disabled);
    SetInteractable(hud.SettingsToggleButton(), logic.MenuButtonState != UIState::Disabled);
}

VoYieldInstruction* KoStateWaitingForAction::DoProcessButtonPointerDown(IVoButton* button) {
    Release(KoStatePuzzleBase::DoProcessButtonPointerDown(button));
    KoGameLogic& logic = Logic();
    // The null test matters because a HUD without a spin button could otherwise match a null
    // press.
    if (button != nullptr && button == _puzzleHudView->SpinButton()) {
        // The spin reacts to the press; it does nothing while a shot exists.
        if (!logic.CanSpin()) return VoYield::ContinueImmediately();
        LogValidInteraction();
        ReportUIAction(KoMoveResultsUIAction::Reason::SpinButton, {0, 0});
        // Cleared before the change of state, while this state's board view is still at hand.
        ClearHint();
        return StartNeighbourState(KoPuzzleStateId::Spinning);
    }
    if (const KoBoardButtonTraits* cell = PlayFieldCell(button)) {
        // A hole in the board takes the press without a preview, and the hint stays up.
        if (HasMissingSquare(logic.Board().GetGemAt(cell->X, cell->Y, 0))) return VoYield::ContinueImmediately();
        LogValidInteraction();
        ClearHint();
        auto preview = std::make_shared<KoStateShowingPotentialMove>();
        // A touch delivered whole within one frame: its slides over the cells and its release wait
        // here behind the press and would be dropped with this state, so the preview is given them,
        // up to the release. Anything else queued goes with this state.
        HandOnQueuedButtonEvents(*preview, [](IVoButton& queued, ButtonEventType type) {
            // Events for other buttons stay in this state's queue and go with it.
            if (PlayFieldCell(&queued) == nullptr) return HandOn::Keep;
            // For a queue of Exit a, Enter b, Up b, Down c the preview gets the first three. Up
            // ends the hand-over, so a second touch does not reach a preview that was meant for
            // the first.
            switch (type) {
                case ButtonEventType::Enter:
                case ButtonEventType::Exit: return HandOn::Pass;
                case ButtonEventType::Up: return HandOn::PassAndEnd;
                case ButtonEventType::Down:
                case ButtonEventType::Click: break;
            }
            // A further press or a click on a cell ends up here and is not passed on, since the
            // preview already gets its cell as start data.
            return HandOn::Keep;
        });
        return VoStateYield::StartState(std::move(preview), VoPointInt2d(cell->X, cell->Y));
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateWaitingForAction::DoProcessButtonClick(IVoButton* button) {
    KoPuzzleHudView& hud = *_puzzleHudView;
    // Each comparison tests for null too, because the HUD's buttons and the continue button may be
    // absent.
    if (button != nullptr && button == hud.ShifterButton()) return ToolClicked(KoPuzzleTool::Shifter);
    if (button != nullptr && button == hud.HammerButton()) return ToolClicked(KoPuzzleTool::Hammer);
    if (button != nullptr && button == _continueButton) {
        LogValidInteraction();
        ReportUIAction(KoMoveResultsUIAction::Reason::ContinueButton, {0, 0});
        // The countdown is stopped here, as the controller outlives this state and its timer would
        // otherwise run on into the next one.
        _controller->CancelHintTimer();
        ClearHint();
        // A new object of the same state goes through DoStart again, so the buttons, cells and
        // hint are set up from the logic as it then stands.
        return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    }
    return KoStatePuzzleBase::DoProcessButtonClick(button);
}

// Uses the tool if it is infinite or in stock, and offers to sell it otherwise. Missing player
// data counts as an empty stock.
VoYieldRef<> KoStateWaitingForAction::ToolClicked(KoPuzzleTool tool) {
    LogValidInteraction();
    KoPlayerData* player = KoPlayerManager::Data();
    const bool infinite = tool == KoPuzzleTool::Hammer ? Logic().InfiniteHammers : Logic().InfiniteShifters;
    if (infinite || (player != nullptr && player->GetPowerupTotal(TypeOf(tool)) > 0)) return TriggerTool(tool);
    KoPuzzleHudView& hud = *_puzzleHudView;
    // The click may have left the button switched on; it is switched off because no tool is chosen
    // yet. DoResume switches it on again after a purchase.
    SetIsOn(tool == KoPuzzleTool::Hammer ? hud.HammerButton() : hud.ShifterButton(), false);
    IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
    std::shared_ptr<VoState> dialog = neighbours.NewBuyPowerupDialog();
    // With no dialog to show, the state simply stays as it is.
    if (!dialog) return VoYield::ContinueImmediately();
    // Pushed, not started, so that this state remains below the dialog and gets the outcome in
    // DoResume.
    return VoStateYield::PushState(std::move(dialog), neighbours.BuyPowerupData(tool));
}

// Does not look at the stock: ToolClicked has done so, and DoResume comes here with a tool just
// bought.
VoYieldRef<> KoStateWaitingForAction::TriggerTool(KoPuzzleTool tool) {
    const bool hammer = tool == KoPuzzleTool::Hammer;
    ReportUIAction(hammer ? KoMoveResultsUIAction::Reason::HammerTrick : KoMoveResultsUIAction::Reason::ShifterTrick,
                   {0, 0});
    ClearHint();
    return StartNeighbourState(hammer ? KoPuzzleStateId::WaitingForHammer : KoPuzzleStateId::WaitingForShifter);
}

VoYieldInstruction* KoStateWaitingForAction::DoResume(const std::string& previousStateName, const std::any& data) {
    const int bought = KoPuzzleNeighbours::Get().BoughtPowerup(data);
    // The number is compared with both tools before it is cast below. Any other value means that
    // no tool was bought, and the ordinary resume follows.
    if (bought != static_cast<int>(KoPuzzleTool::Hammer) && bought != static_cast<int>(KoPuzzleTool::Shifter))
        return KoStatePuzzleBase::DoResume(previousStateName, data);
    KoPuzzleHudView& hud = *_puzzleHudView;
    KoPlayerData* player = KoPlayerManager::Data();
    // Both counters are refreshed before the tool is used, so the HUD shows the purchase.
    hud.SetHammerValue(player ? player->GetPowerupTotal(ConsumableType::Hammer) : 0, Logic().InfiniteHammers);
    hud.SetShifterValue(player ? player->GetPowerupTotal(ConsumableType::Shifter) : 0, Logic().InfiniteShifters);
    const auto tool = static_cast<KoPuzzleTool>(bought);
    SetIsOn(tool == KoPuzzleTool::Hammer ? hud.HammerButton() : hud.ShifterButton(), true);
    // The purchase runs straight on into using the tool, without a second click.
    return TriggerTool(tool);
}

// Takes the hint off its square and deals with the combo display. It can be called when no hint is
// up.
void KoStateWaitingForAction::ClearHint() {
    const VoPointInt2d target = Logic().HintTarget;
    if (target != VoPointInt2d::Min) {
        if (KoBoardSquareAnimator* square = _puzzleBoardView->GetSquareAnimator(target.X, target.Y, 0)) {
            const std::string& current = square->GetCurrentAnimationName();
            // Only a square in one of the two hint animations gets the cleanup; on another it
            // would break into whatever is playing there.
            if (current == "BeingHinted" || current == "BeingHintedIdle") {
                Release(square->StartState(SquareState::BeingHintedCleanup, 0.0f));
                square->QueueState(SquareState::Visible);
            }
        }
    }
    // Runs even without a hint target, and is limited to gems whose display has already started.
    Release(KoActivateReadyForCombo(*_puzzleBoardView, Logic().Board(), KoReadyForComboMode::OnlyAlreadyStarted));
}

// Starts the hint on the target square, coloured by the kind of move it stands for. Without a
// target or its animator nothing happens.
void KoStateWaitingForAction::ShowHint() {
    KoGameLogic& logic = Logic();
    const VoPointInt2d target = logic.HintTarget;
    if (target == VoPointInt2d::Min) return;
    KoBoardSquareAnimator* square = _puzzleBoardView->GetSquareAnimator(target.X, target.Y, 0);
    if (square == nullptr) return;
    const std::string& current = square->GetCurrentAnimationName();
    // Not over a square that is hinted already or busy.
    if (current != "Visible" && current != "BeingHintedCleanup") return;
    const KoGameLogic::MoveType moveType = logic.GetMoveType(target);
    // Either override, of the hint's position or of its time, is enough to bring up the tapping
    // hand.
    const bool tappingHand = logic.HintPositionMode == KoEventPayloadOverrideHint::PositionMode::Overridden ||
                             logic.HintTimeMode == KoEventPayloadOverrideHint::TimeMode::Overridden;
    // Only a shot has a colour, taken from the reel gem in the target's own column: a target at X
    // = 3 reads reel 3. Other moves pass null.
    const KoGemGroup* colour =
        moveType == KoGameLogic::MoveType::ShootGem ? logic.Reels().GetGemAt(target.X, 0, 0) : nullptr;
    square->SetHintColor(colour, tappingHand);
    Release(square->StartState(SquareState::BeingHinted, 0.0f));
    // The idle animation is queued behind the opening one, and ClearHint knows both by name.
    square->QueueState(SquareState::BeingHintedIdle);
}

// Waits for the controller's hint timer and then shows the hint once. The timer is polled, so the
// hint can come up to about HintCheckInterval after it fires. The timer belongs to the controller,
// so one that fired earlier brings the hint up on the first pass.
VoCoroutineSequence KoStateWaitingForAction::CheckForHint(VoStateRef life) {
    for (;;) {
        KoStateWaitingForAction* self = Live(life);
        if (self == nullptr || !self->_controller) co_return;
        if (self->_controller->HasHintTimerFired()) break;
        co_yield VoYield::WaitForSeconds(HintCheckInterval);
    }
    if (KoStateWaitingForAction* self = Live(life)) self->ShowHint();
}
