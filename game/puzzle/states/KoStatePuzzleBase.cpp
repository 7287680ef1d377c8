/*
 * Gives the puzzle's turn states their shared start, input handling and board-wide piece
 * animations. The base DoStart fills the view and controller pointers that Logic and the input
 * handlers dereference, so a derived start has to run it first. Clicks, presses and keys then
 * reach the handlers below, and a confirmed quit comes back through DoResume, which picks the
 * state that follows. The free functions start animations on many pieces and return one chained
 * wait; it begins with a continue-immediately, so a board with nothing to play gives a usable wait
 * too.
 */
#include "game/puzzle/states/KoStatePuzzleBase.h"

#include <stdexcept>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoInput.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

const KoSentinel levelRestarted{"LevelRestarted"};
const KoSentinel levelQuit{"LevelQuit"};
const KoSentinel continueDialogOutOfLives{"OutOfLivesObject"};
// The text equals that of the sentinel above, so only the address tells the two apart. Folding
// them into one object would make a test for the video offer's answer match the continue offer's
// as well.
const KoSentinel outOfLivesRVDialogOutOfLives{"OutOfLivesObject"};
const KoSentinel newStarObject{"NewStarObject"};

using PieceState = KoGemPieceView::AnimationState;
using KoPuzzleStateHelpers::Release;
using KoPuzzleStateHelpers::SetInteractable;
using UIState = KoGameLogic::UIElementState;

void ApplyButtonState(IVoButton* button, UIState state, bool programmaticAllowed) {
    switch (state) {
        case UIState::Enabled: SetInteractable(button, true); break;
        case UIState::Programmatic: SetInteractable(button, programmaticAllowed); break;
        case UIState::Disabled: SetInteractable(button, false); break;
        default: break;
    }
}

// Looks at the piece with index 0 alone, so a tappable piece at a higher index does not count. A
// null or empty group is not tappable, which lets callers pass the result of GetGemAt unchecked.
bool IsTappableGroup(const KoGemGroup* group) {
    if (group == nullptr || group->GetPieceCount() == 0) return false;
    const KoGemPiece* top = group->GetPieceAt(0);
    return top != nullptr && top->HasTag(KoGemPiece::Tag::Tappable);
}

bool HasTappableNeighbour(const KoBoard& board, int x, int y) {
    static constexpr int offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& offset : offsets) {
        // For the square (0, 0) the table yields (-1, 0) and (0, -1), so the bounds test has to
        // come before GetGemAt. Diagonal squares are not in the table and do not make a pair.
        const VoPointInt2d neighbour(x + offset[0], y + offset[1]);
        if (!board.IsPointOnBoard(neighbour)) continue;
        if (IsTappableGroup(board.GetGemAt(neighbour.X, neighbour.Y, 0))) return true;
    }
    return false;
}

}  // namespace

const KoSentinel* const KoPuzzleSentinels::LevelRestarted = &levelRestarted;
const KoSentinel* const KoPuzzleSentinels::LevelQuit = &levelQuit;
const KoSentinel* const KoPuzzleSentinels::ContinueDialogOutOfLives = &continueDialogOutOfLives;
const KoSentinel* const KoPuzzleSentinels::OutOfLivesRVDialogOutOfLives = &outOfLivesRVDialogOutOfLives;
const KoSentinel* const KoPuzzleSentinels::NewStarObject = &newStarObject;

// Uses the pointer form of any_cast, which gives null instead of throwing when the data is empty
// or holds another type. The stored type has to be exactly const KoSentinel*; a pointer to a
// non-const KoSentinel would not be recognised, even with the right address.
bool KoIsPuzzleSentinel(const std::any& data, const KoSentinel* sentinel) {
    const auto* held = std::any_cast<const KoSentinel*>(&data);
    return held != nullptr && *held == sentinel;
}

bool KoPuzzleSentinels::IsOutOfLives(const std::any& data) {
    return KoIsPuzzleSentinel(data, ContinueDialogOutOfLives) || KoIsPuzzleSentinel(data, OutOfLivesRVDialogOutOfLives);
}

// Walks layer 0 and lets a piece start only when its own group and at least one orthogonal
// neighbour are tappable. With tappable groups at (2, 3), (3, 3) and (6, 6), the first two start,
// each being the other's neighbour, and the third stays as it is.
VoYieldRef<> KoActivateReadyForCombo(const KoBoardView& boardView, const KoBoard& board, KoReadyForComboMode mode) {
    VoYieldRef<> result = VoYield::ContinueImmediately();
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroupView* groupView = boardView.GetViewForPosition(x, y, 0);
            if (groupView == nullptr) continue;
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
            if (!IsTappableGroup(board.GetGemAt(x, y, 0)) || !HasTappableNeighbour(board, x, y)) continue;
            if (!VoAssert::IsNotNull(pieceView, "A ready-for-combo group view has no piece view")) continue;
            if (mode == KoReadyForComboMode::OnlyAlreadyStarted &&
                !pieceView->HasStateInAnyAnimator(PieceState::ReadyToCombo))
                continue;
            result = result + pieceView->StartStateForAllAnimators(PieceState::ReadyToCombo, 0.0f);
            pieceView->QueueStateForAllAnimators(PieceState::ReadyToComboIdle);
        }
    }
    return result;
}

VoYieldRef<> KoDeactivateReadyForCombo(const KoBoardView& boardView, const KoBoard& board) {
    static constexpr int offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    VoYieldRef<> result = VoYield::ContinueImmediately();
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroupView* groupView = boardView.GetViewForPosition(x, y, 0);
            if (groupView == nullptr || !IsTappableGroup(board.GetGemAt(x, y, 0))) continue;
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
            if (!VoAssert::IsNotNull(pieceView, "A ready-for-combo group view has no piece view")) continue;
            bool stillReady = false;
            for (const auto& offset : offsets) {
                const VoPointInt2d at(x + offset[0], y + offset[1]);
                // Unlike in the activation, a neighbour counts here only while its group view
                // exists as well. A group that the rules still hold but whose view has left the
                // grid no longer keeps this piece ready.
                stillReady = board.IsPointOnBoard(at) && boardView.GetViewForPosition(at.X, at.Y, 0) != nullptr &&
                             IsTappableGroup(board.GetGemAt(at.X, at.Y, 0));
                if (stillReady) break;
            }
            if (stillReady) continue;
            // Tests both states because the piece may still be in its start animation or already
            // idling. A tappable piece with neither was not shown as ready and needs no cleanup.
            if (pieceView->HasStateInAnyAnimator(PieceState::ReadyToCombo) ||
                pieceView->HasStateInAnyAnimator(PieceState::ReadyToComboIdle))
                result = result + pieceView->StartStateForAllAnimators(PieceState::ReadyToComboCleanup, 0.0f);
        }
    }
    return result;
}

VoYieldRef<> KoRemoveCoveredViews(KoBoardView& boardView, const KoMoveResults& results) {
    VoYieldRef<> wait = VoYield::ContinueImmediately();
    for (int i = 0; i < results.GetNumberOfResultingActions(); ++i) {
        const auto* destroyed = results.ResultingAction(i)->As<KoMoveResultsGemPieceDestroyed>();
        if (destroyed == nullptr) continue;
        // DetachGemAt is given a position alone, so this test first makes sure that the destroyed
        // group itself is shown. Without it, a result for a group with no view could take another
        // group's view off that square.
        if (boardView.GetViewForGem(destroyed->DestroyedGemGroup()) == nullptr) continue;
        KoGemGroupView* groupView = boardView.DetachGemAt(destroyed->FinalPosition);
        if (groupView == nullptr) continue;
        for (int p = 0; p < groupView->GetNumberOfPieces(); ++p) {
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(p);
            if (pieceView == nullptr) continue;
            // The view is already out of the grid, so its square can take a new group while the
            // old pieces play Covered. Each piece is given back after the length of that state,
            // which keeps it until the animation has run.
            wait = wait + pieceView->StartStateForAllAnimators(PieceState::Covered, 0.0f);
            // The first piece takes its group view back to the pool with it.
            pieceView->DelayedDestroy(p == 0 ? groupView : nullptr, pieceView->GetStateDuration(PieceState::Covered));
        }
    }
    return wait;
}

VoYieldRef<> KoAddBoostMadeViews(KoBoardView& boardView, const KoMoveResults& results) {
    VoYieldRef<> wait = VoYield::ContinueImmediately();
    for (int i = 0; i < results.GetNumberOfResultingActions(); ++i) {
        const auto* created = results.ResultingAction(i)->As<KoMoveResultsGemPieceCreated>();
        if (created == nullptr) continue;
        const KoGemGroup* owner = created->OwnerGroup();
        // Several made pieces of one group add it once.
        if (owner == nullptr || boardView.HasGemAt(created->InitialPosition, owner)) continue;
        boardView.AddGem(owner, created->InitialPosition);
        KoGemGroupView* groupView = boardView.GetViewForPosition(created->InitialPosition);
        if (groupView == nullptr) continue;
        // All pieces of the new group play the entry, not just the one named by this result, since
        // later results for the same group are skipped above. The wait covers MadeByBoost; the
        // cleanup and the idle state follow from the queue, in that order.
        for (int p = 0; p < groupView->GetNumberOfPieces(); ++p) {
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(p);
            if (pieceView == nullptr) continue;
            wait = wait + pieceView->StartStateForAllAnimators(PieceState::MadeByBoost, 0.0f);
            pieceView->QueueStateForAllAnimators(PieceState::MadeByBoostCleanup);
            pieceView->QueueStateForAllAnimators(PieceState::IdleBoard);
        }
    }
    return wait;
}

KoStatePuzzleBase::KoStatePuzzleBase(std::string_view name) : VoState(name) {}

// Throws rather than handing out a null, so callers use the reference without a test. The call is
// therefore invalid before DoStart has found the controller and again after KoStatePuzzleEnd has
// cleared the controller's Logic.
KoGameLogic& KoStatePuzzleBase::Logic() const {
    if (!_controller || _controller->Logic == nullptr)
        throw std::runtime_error("The puzzle controller has no game logic");
    return *_controller->Logic;
}

VoYieldInstruction* KoStatePuzzleBase::DoStart(const std::string&, const std::any&) {
    _puzzleHudView = VoSceneManager::FindSceneView<KoPuzzleHudView>();
    _puzzleReelView = VoSceneManager::FindSceneView<KoReelView>();
    _puzzleBoardView = VoSceneManager::FindSceneView<KoBoardView>();
    IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
    VoSceneView* bubbles = neighbours.TutorialBubbleView();
    _controller = VoGlobals::Instance().Get<KoPuzzleController>();

    _puzzleHudView->SetController(this);
    _puzzleReelView->SetController(this);
    _puzzleBoardView->SetController(this);
    if (bubbles != nullptr) bubbles->SetController(this);

    if (!Logic().InfiniteMoves)
        if (platform::SceneObject* indicator = _puzzleHudView->MoveCountIndicator()) indicator->SetActive(true);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateMatchProcessingStep::DoStart(const std::string& previousStateName,
                                                        const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    _puzzleBoardView->DisableButtons();
    _puzzleReelView->DisableButtons();
    return VoYield::ContinueImmediately();
}

void KoStatePuzzleBase::ReportUIAction(KoMoveResultsUIAction::Reason reason, VoPointInt2d position) {
    // The results of a UI action are not replayed on the board, so they are disposed at once. The
    // phase is presented even when the rules return no results.
    if (KoMoveResults* results = Logic().OnUIAction(reason, position)) results->Dispose();
    PresentPhase(KoPuzzlePhase::UIAction);
}

void KoStatePuzzleBase::PresentPhase(KoPuzzlePhase phase) {
    KoPuzzleNeighbours::Get().PresentPhase(*_controller, Logic(), phase);
}

VoYieldRef<> KoStatePuzzleBase::StartNeighbourState(KoPuzzleStateId id, std::any data) {
    std::shared_ptr<VoState> next = KoPuzzleNeighbours::Get().NewState(id, _controller && Logic().IsHardLevel());
    if (!next) return VoYield::ContinueImmediately();
    return VoStateYield::StartState(std::move(next), std::move(data));
}

// A level without a progress spot counts as outside the main sequence. Inside it the unlock level
// itself is included: with an unlock level of 12, level 11 gives false and level 12 gives true.
bool KoStatePuzzleBase::IsUnlockedFrom(int unlockLevel) const {
    const KoProgressSpot* spot = Logic().CurrentSpot();
    if (spot == nullptr || spot->Mode() != KoProgressSpot::GameMode::MainSequence) return true;
    return spot->LevelNumber() >= unlockLevel;
}

bool KoStatePuzzleBase::IsHammerUnlocked() const {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return IsUnlockedFrom(config ? config->HammerUnlockLevel->Value() : 0);
}

bool KoStatePuzzleBase::IsShifterUnlocked() const {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return IsUnlockedFrom(config ? config->ShifterUnlockLevel->Value() : 0);
}

void KoStatePuzzleBase::ApplyToolWaitButtonStates(bool shifterUsable) {
    KoGameLogic& logic = Logic();
    KoPuzzleHudView& hud = *_puzzleHudView;
    ApplyButtonState(hud.HammerButton(), logic.HammerButtonState, IsHammerUnlocked());
    ApplyButtonState(hud.ShifterButton(), logic.ShifterButtonState, IsShifterUnlocked() && shifterUsable);
    ApplyButtonState(hud.QuitButton(), logic.QuitButtonState, true);
    ApplyButtonState(hud.SettingsToggleButton(), logic.MenuButtonState, true);
}

VoYieldRef<> KoStatePuzzleBase::SliderTransition(bool in) const {
    KoInOutAnimator* slider = _puzzleHudView->SettingsSliderAnimator();
    if (slider == nullptr) return VoYield::ContinueImmediately();
    return in ? slider->StartTransitionIn() : slider->StartTransitionOut();
}

VoYieldInstruction* KoStatePuzzleBase::DoProcessButtonClick(IVoButton* button) {
    KoPuzzleHudView& hud = *_puzzleHudView;
    // A HUD button may itself be null, and a null argument would compare equal to it in the tests
    // below, so it is turned away first.
    if (button == nullptr) return VoYield::ContinueImmediately();
    if (button == hud.ShifterButton() || button == hud.HammerButton()) {
        // This base has no tool to start, so the toggle is put back to off. A state that lets the
        // player pick a tool has to handle these two buttons before it falls back to this method.
        button->SetIsOn(false);
        return VoYield::ContinueImmediately();
    }
    if (button == hud.SettingsToggleButton()) {
        if (hud.SettingsSliderAnimator() == nullptr) return VoYield::ContinueImmediately();
        return SliderTransition(button->GetIsOn());
    }
    if (button == hud.ToggleMusicButton()) {
        VoSoundManager::Instance()->MuteMusic(!button->GetIsOn());
        return VoYield::ContinueImmediately();
    }
    if (button == hud.ToggleSoundButton()) {
        VoSoundManager::Instance()->MuteSfx(!button->GetIsOn());
        return VoYield::ContinueImmediately();
    }
    if (button == hud.QuitButton()) return Quit();
    return VoYield::ContinueImmediately();
}

VoYieldRef<> KoStatePuzzleBase::Quit() {
    KoPuzzleHudView& hud = *_puzzleHudView;
    // The toggle goes off along with the slider that is closed below. Left on, the next press
    // elsewhere would try to close a slider that is already shut.
    if (IVoButton* settings = hud.SettingsToggleButton()) settings->SetIsOn(false);
    VoYieldRef<> answer;
    if (Logic().IsWon()) {
        // A won level plays its victory to the end: leaving now would lose
        // the award, the completion and the star.
        answer = VoYield::ContinueImmediately();
    } else if (!Logic().HasPerformedOneSpin()) {
        // A level that was never spun ends without asking.
        answer = VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>());
    } else {
        IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
        std::shared_ptr<VoState> confirmation = neighbours.NewQuitConfirmation();
        if (!confirmation) return VoYield::ContinueImmediately();
        // Pushed rather than started, so this state stays underneath and gets the player's answer
        // in DoResume.
        answer = VoStateYield::PushState(std::move(confirmation), neighbours.QuitConfirmationData());
    }
    if (hud.SettingsSliderAnimator() == nullptr) return answer;
    return SliderTransition(false) + answer;
}

VoYieldInstruction* KoStatePuzzleBase::DoProcessButtonPointerDown(IVoButton* button) {
    KoPuzzleHudView& hud = *_puzzleHudView;
    IVoButton* settings = hud.SettingsToggleButton();
    // The settings toggle and the buttons that go with the slider are exempt. Closing on their
    // pointer-down would switch the toggle off before the click is handled, and the click would
    // then read the wrong position.
    const bool sliderButton = button == settings || button == hud.ToggleMusicButton() ||
                              button == hud.ToggleSoundButton() || button == hud.QuitButton();
    if (!sliderButton && settings != nullptr && settings->GetIsOn()) {
        if (hud.SettingsSliderAnimator() != nullptr) Release(SliderTransition(false));
        settings->SetIsOn(false);
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStatePuzzleBase::DoProcessKeys() {
    if (!VoInput::Instance().GetKeyDown(VoInput::AndroidBackButton, true) ||
        _puzzleHudView->SettingsSliderAnimator() == nullptr)
        return VoState::DoProcessKeys();
    IVoButton* settings = _puzzleHudView->SettingsToggleButton();
    if (settings == nullptr) return VoState::DoProcessKeys();
    const bool open = !settings->GetIsOn();
    settings->SetIsOn(open);
    return SliderTransition(open);
}

bool KoStatePuzzleBase::CanPlayAgain() const {
    KoPlayerData* player = KoPlayerManager::Data();
    const KoProgressSpot* spot = Logic().CurrentSpot();
    const bool testLevel = spot != nullptr && spot->Mode() == KoProgressSpot::GameMode::TestSequence;
    return (player != nullptr && (player->AreLivesUnlimited() || player->GetLives() > 0)) || testLevel;
}

void KoStatePuzzleBase::ReturnDetachedGemView(KoGemGroupView& view) {
    if (KoGemGroupAnimator* animator = view.Animator.Get()) {
        // The queue is emptied before the active animation is aborted, so that the abort has no
        // follower to start. The slider is stopped as well, or a pooled view could keep moving
        // after it was given back.
        animator->CancelQueuedAnimations();
        animator->AbortActiveAnimation(true);
        if (VoSlider* slider = animator->MasterSlider()) slider->StopSliding();
    }
    view.ClearPieceViews();
    if (platform::SceneObject* object = view.GetSceneObject()) KoGemPieceView::ReturnOrDestroy(*object);
}

VoYieldInstruction* KoStatePuzzleBase::DoResume(const std::string& previousStateName, const std::any& data) {
    IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
    if (!neighbours.IsQuitConfirmed(data)) return VoState::DoResume(previousStateName, data);

    // Three ways out are tried in order. A player with a life, or on a test level, gets the retry
    // offer. With 0 lives and an out-of-lives video available, the HUD is locked and the video
    // offer follows. With 0 lives and no video, the level ends and the continue offer's sentinel
    // travels on as the reason.
    if (CanPlayAgain()) return StartNeighbourState(KoPuzzleStateId::ShowingRetryDialog);
    const std::shared_ptr<KoRewardedVideoManager> videos = KoRewardedVideoManager::Instance();
    if (videos && videos->IsAdAvailable(KoRewardedVideoManager::OutOfLivesPlacement)) {
        _puzzleHudView->DisableButtons();
        return StartNeighbourState(KoPuzzleStateId::OutOfLivesRVDialog);
    }
    return VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), KoPuzzleSentinels::ContinueDialogOutOfLives);
}
