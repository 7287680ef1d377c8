/*
 * Opens a level in two stages. DoStart does the set-up in a single call: it finds the scene views,
 * builds the controller and logic, loads the level, and only then fills pools, renders and sets up
 * the HUD, because those steps read the loaded logic. It then starts IntroRoutine as a loop, which
 * plays the timed part and starts the next state. The routine holds the state only through a
 * VoStateRef and resolves it again after each wait, so it ends quietly once the state is gone.
 */
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"

#include <limits>
#include <map>
#include <string>

#include "engine/config/appconfig/VoRefreshRateAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/states/KoPuzzleNeighbours.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateIntroducingBoosts.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleMusicProcess.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

using UIState = KoGameLogic::UIElementState;
using PieceState = KoGemPieceView::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using Mode = KoProgressSpot::GameMode;
using namespace KoPuzzleStateHelpers;

// Falls back to "Main" without player data or a stored value. SetUpHud writes this field and
// ChooseSpot compares it after a retry, so the strings "Main", "Test" and "Shelf" must stay the
// same in all three places.
std::string PuzzleMode() {
    KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr ? player->PuzzleMode->Value().value_or("Main") : "Main";
}

// Every group view of the square, with its group, in ascending layer order.
template <class Visit>
void ForEachGroupView(const KoBoard& board, const KoBoardView& view, Visit visit) {
    // Entries without a view at their position or without a gem are skipped, so a visitor gets two
    // valid references and needs no null checks for them.
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y)
            for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y))
                if (KoGemGroupView* groupView = view.GetViewForPosition(x, y, entry.Z))
                    if (entry.Gem != nullptr) visit(*entry.Gem, *groupView);
}

// The pose itself is the marker: the first pass of IntroRoutine puts some pieces into IdleGoal,
// and the later passes ask here which ones to leave alone, so no separate list is kept.
bool PlaysIdleGoal(const KoGemPieceView& view) { return view.HasStateInAnyAnimator(PieceState::IdleGoal); }

}  // namespace

KoStateIntroducingPuzzle::KoStateIntroducingPuzzle() : VoState(StateName) {}

// Null tells the routine to stop. The cast is unchecked, so only a reference made by this class's
// own Ref() may be passed in.
KoStateIntroducingPuzzle* KoStateIntroducingPuzzle::Live(const VoStateRef& life) {
    return static_cast<KoStateIntroducingPuzzle*>(life.Get());
}

KoProgressSpot KoStateIntroducingPuzzle::ChooseSpot(const std::any& data) {
    KoProgressSpot spot = KoProgressSpot::NoSpot();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so empty or
    // foreign data simply falls through to the next case. A shared pointer that is itself empty
    // falls through as well and ends at the main sequence.
    if (const auto* given = std::any_cast<KoProgressSpot>(&data)) {
        spot = *given;
    } else if (const auto* shared = std::any_cast<std::shared_ptr<const KoProgressSpot>>(&data); shared && *shared) {
        spot = **shared;
    } else if (KoIsPuzzleSentinel(data, KoPuzzleSentinels::LevelRestarted)) {
        // The restart sentinel carries no level, so the sequence comes from the mode the previous
        // start stored. A name other than "Test" or "Shelf" counts as main.
        const std::string mode = PuzzleMode();
        spot = mode == "Test"    ? KoProgressSpot::CurrentTestSequenceSpot()
               : mode == "Shelf" ? KoProgressSpot::CurrentShelfSequenceSpot()
                                 : KoProgressSpot::CurrentMainSequenceSpot();
    } else {
        spot = KoProgressSpot::CurrentMainSequenceSpot();
    }
    // Applies to every branch above, also to a spot passed in explicitly: a given NoSpot becomes
    // level 1, so LoadLevel and SetUpHud do not receive NoSpot from the caller's data.
    if (spot.Mode() == Mode::NoSpot) spot = KoProgressSpot::SpotFromLevelNumber(1);
    return spot;
}

void KoStateIntroducingPuzzle::CreateController() {
    VoGlobals& globals = VoGlobals::Instance();
    // A controller left by an earlier attempt goes with its object.
    if (globals.Contains<KoPuzzleController>()) {
        // The match controllers are ended and the logic link is cleared before the object is
        // destroyed. The logic entry in the globals is replaced further down, and an old
        // controller still held somewhere must not keep a bare pointer to the previous logic.
        std::shared_ptr<KoPuzzleController> old = globals.Get<KoPuzzleController>();
        old->KillAllMatchControllers();
        old->Logic = nullptr;
        if (platform::SceneObject* object = old->GetSceneObject()) platform::Destroy(object);
    }
    KoPuzzleHudView& hud = *_puzzleHudView;
    auto object = platform::SceneObject::Create("Puzzle Controller", hud.GetSceneObject()->GetScene());
    std::shared_ptr<platform::SceneObject> spin = Shared(ButtonObject(hud.SpinButton()));
    std::shared_ptr<platform::SceneObject> hammer = Shared(ButtonObject(hud.HammerButton()));
    std::shared_ptr<platform::SceneObject> shifter = Shared(ButtonObject(hud.ShifterButton()));
    // The bubble manager is looked up only when the scene has one. Otherwise the shorter
    // constructor is used, which takes neither the bubble manager nor the reel view.
    if (VoSceneManager::HasSceneView<KoTutorialBubbleManager>())
        _controller = object->AddComponent<KoPuzzleController>(
            _boardView, _reelView, Shared(hud.GoalList()), spin, hammer, shifter,
            VoSceneManager::FindSceneView<KoTutorialBubbleManager>(), _puzzleHudView);
    else
        _controller = object->AddComponent<KoPuzzleController>(_boardView, Shared(hud.GoalList()), spin, hammer,
                                                               shifter, _puzzleHudView);
    // Registering is what lets the next start find this controller and clear it away in the block
    // above.
    _controller->RegisterInGlobals();

    // The globals own the logic; the controller links to it.
    _logic = std::make_shared<KoGameLogic>();
    _logic->ReallyPlaying = true;
    globals.Set<KoGameLogic>(_logic);
    // This is a bare pointer, so the logic has to stay held by the globals or by _logic for as
    // long as the controller uses it.
    _controller->Logic = _logic.get();
}

// Three outcomes: with the music loop active the swap is queued for the beat, without it a process
// found in the scene is initialised at once, and with neither nothing happens.
void KoStateIntroducingPuzzle::SetUpMusic() {
    std::shared_ptr<platform::SceneObject> music = platform::World::Find(PuzzleMusicObjectName);
    std::shared_ptr<KoPuzzleMusicProcess> process = music ? music->GetComponent<KoPuzzleMusicProcess>() : nullptr;
    // Kept as a weak pointer and copied as such into the queued call, which therefore neither
    // keeps the process alive nor touches this state.
    _puzzleMusicProcess = process;
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    if (sound && sound->MusicUpdateLoopIsActive()) {
        // The map music still plays: the swap waits for its next beat, which
        // may come after this state has handed over.
        sound->SetCallInTempo([process = _puzzleMusicProcess] { NegateTempoSyncAndReloadMusic(process); });
    } else if (process) {
        process->Init();
    }
}

// Static because the state may be gone when the beat comes. The old music is stopped and its
// group's object destroyed first, and this happens even if the new process no longer exists.
void KoStateIntroducingPuzzle::NegateTempoSyncAndReloadMusic(const std::weak_ptr<KoPuzzleMusicProcess>& music) {
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    sound->ImmediatelyStopMusic();
    if (auto* group = sound->MusicGroup())
        if (platform::SceneObject* object = group->GetSceneObject()) platform::Destroy(object);
    // Locking alone is not enough: a shared pointer can still hold a component whose scene object
    // was already destroyed, hence the second test.
    if (std::shared_ptr<KoPuzzleMusicProcess> process = music.lock(); process && !process->IsDestroyed())
        process->Init();
}

// Must run after LoadLevel, since both the board size and the template list come from the loaded
// logic.
void KoStateIntroducingPuzzle::CacheTemplates() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config || !_poolManager) return;
    const KoBoard& board = _logic->Board();
    // One limit for all the pools, the number of squares: a board of 7 by 9 gives 63.
    const int autoMax = board.Dimensions().X * board.Dimensions().Y;
    // Handed to GetTemplates and read again only at the end, as the size of the group view pool.
    int squaresNeeded = 0;
    // Assets that resolve to the same template share one pool.
    std::map<std::shared_ptr<platform::SceneObject>, int> counts;
    // The map sorts by pointer, so this list keeps the order in which the table first named each
    // template, and the pools are created in that order.
    std::vector<std::shared_ptr<platform::SceneObject>> order;
    for (const auto& [asset, count] : config->MasterViewTable->GetTemplates(*_logic, squaresNeeded)) {
        std::shared_ptr<platform::SceneObject> root;
        // A failing asset is logged and leaves root null, so it costs its own entry and the loop
        // goes on with the rest.
        try {
            if (asset != nullptr) root = asset->Value();
        } catch (const std::exception& error) {
            VoDebug::LogError("KoStateIntroducingPuzzle - no pool for template {0}: {1}", asset->GetItemKey(),
                              error.what());
        }
        if (!root) continue;
        // emplace succeeds only for the first asset of a template. Two assets with the same root
        // and counts 4 and 3 give one entry in the order and a count of 7.
        if (counts.emplace(root, 0).second) order.push_back(root);
        counts[root] += count;
    }
    // Null templates are skipped and a failing pool is only logged, so the level still starts
    // without it. The rocket pools below use fixed counts instead of the table's.
    auto pool = [&](const std::shared_ptr<platform::SceneObject>& root, int count) {
        if (!root) return;
        try {
            _poolManager->CreateTemplatePool(root, count, autoMax);
        } catch (const std::exception& error) {
            VoDebug::LogError("KoStateIntroducingPuzzle - no pool for {0}: {1}", root->GetName(), error.what());
        }
    };
    for (const auto& root : order) pool(root, counts[root]);
    pool(_boardView->LeftRocketTemplate(), 6);
    pool(_boardView->RightRocketTemplate(), 6);
    pool(_boardView->UpRocketTemplate(), 6);
    pool(_boardView->DownRocketTemplate(), 6);
    pool(_reelView->ReelRocketTemplate(), 2);
    pool(_boardView->GemGroupTemplate(), squaresNeeded);
}

// Needs the loaded level for the button states, the hard flag and the infinite powerups. Besides
// the display it stores the puzzle mode, on which a later retry depends.
void KoStateIntroducingPuzzle::SetUpHud(const KoProgressSpot& spot) {
    KoPuzzleHudView& hud = *_puzzleHudView;
    KoGameLogic& logic = *_logic;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    KoPlayerData* player = KoPlayerManager::Data();

    if (config) {
        const std::string spin = config->SpinButtonText->ToString();
        if (VoUIText* label = hud.SpinButtonLabel()) label->SetText(spin);
        if (VoUIText* label = hud.FakeSpinButtonLabel()) label->SetText(spin);
    }
    // Without player data the powerup totals show as 0.
    hud.SetShifterValue(player ? player->GetPowerupTotal(ConsumableType::Shifter) : 0, logic.InfiniteShifters);
    hud.SetHammerValue(player ? player->GetPowerupTotal(ConsumableType::Hammer) : 0, logic.InfiniteHammers);

    if (IVoButton* settings = hud.SettingsToggleButton()) settings->SetIsOn(false);
    if (KoInOutAnimator* slider = hud.SettingsSliderAnimator()) Release(slider->StartTransitionOut());
    // The toggles show "on" for audible, the stored flags say muted, hence the negation.
    SetIsOn(hud.ToggleMusicButton(), !VoSoundManager::IsMusicMuted());
    SetIsOn(hud.ToggleSoundButton(), !VoSoundManager::IsSfxMuted());

    const int level = spot.LevelNumber();
    std::string label;
    if (spot.Mode() == Mode::MainSequence) {
        if (player) player->PuzzleMode->SetValue(std::string("Main"));
        label = KoPuzzleNeighbours::Get().LevelNumberText(hud.LevelNumberTextChoices.Get(), logic.IsHardLevel(), level);
    } else {
        // Whatever is neither main nor test is treated as shelf. Level 12 of the shelf stores
        // "Shelf" and shows "SHELF 12".
        const bool test = spot.Mode() == Mode::TestSequence;
        if (player) player->PuzzleMode->SetValue(std::string(test ? "Test" : "Shelf"));
        label = std::string(test ? "TEST " : "SHELF ") + std::to_string(level);
    }
    if (VoUIText* levelLabel = hud.LevelNumberLabel()) levelLabel->SetText(label);

    // The buttons by the level's scripted states.
    Release(logic.SpinButtonState == UIState::Enabled ? hud.EnableSpinButton() : hud.DisableSpinButton());
    // Hammer and shifter work only in the Enabled state, while quit and settings below stay usable
    // in any state but Disabled.
    SetInteractable(hud.HammerButton(), logic.HammerButtonState == UIState::Enabled);
    SetInteractable(hud.ShifterButton(), logic.ShifterButtonState == UIState::Enabled);
    SetInteractable(hud.QuitButton(), logic.QuitButtonState != UIState::Disabled);
    SetInteractable(hud.SettingsToggleButton(), logic.MenuButtonState != UIState::Disabled);

    // The unlock levels are compared with main sequence numbers only, so test and shelf levels
    // hide nothing. With an unlock at level 10, level 9 hides the button and level 10 shows it.
    if (spot.Mode() == Mode::MainSequence && config) {
        if (level < config->HammerUnlockLevel->Value())
            if (platform::SceneObject* object = ButtonObject(hud.HammerButton())) object->SetActive(false);
        if (level < config->ShifterUnlockLevel->Value())
            if (platform::SceneObject* object = ButtonObject(hud.ShifterButton())) object->SetActive(false);
    }
}

// Expects the puzzle scene to be loaded: apart from the tutorial bubbles, the views found here are
// used without a null check.
VoYieldInstruction* KoStateIntroducingPuzzle::DoStart(const std::string&, const std::any& dataFromPrevState) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (config && !config->PuzzleRefreshRate->IsNullReference()) VoApplyRefreshRate(*config->PuzzleRefreshRate);

    _puzzleHudView = VoSceneManager::FindSceneView<KoPuzzleHudView>();
    _boardView = VoSceneManager::FindSceneView<KoBoardView>();
    _reelView = VoSceneManager::FindSceneView<KoReelView>();
    IKoPuzzleNeighbours& neighbours = KoPuzzleNeighbours::Get();
    VoSceneView* bubbles = neighbours.TutorialBubbleView();
    _transitionView = VoSceneManager::FindSceneView<KoScreenTransitionView>();
    _poolManager = VoGlobals::Instance().Get<VoTemplatePoolManager>();
    _puzzleBackgroundView = VoSceneManager::FindSceneView<KoPuzzleBackgroundView>();

    // Comes after the view lookups, whose results the controller takes, and before everything that
    // uses _logic.
    CreateController();

    _puzzleHudView->Activate();
    _boardView->Activate();
    _reelView->Activate();
    if (bubbles != nullptr) bubbles->Activate();
    _puzzleBackgroundView->Activate();
    _transitionView->Activate();
    // Covers the screen while the board is built behind it; IntroRoutine opens it again.
    _transitionView->SetToClosed();
    neighbours.InstantHideBubbles();
    // The order matters: this enables the buttons together, then spin is switched off again until
    // SetUpHud applies the level's own state.
    _puzzleHudView->EnableButtons();
    Release(_puzzleHudView->DisableSpinButton());
    _boardView->DisableButtons();
    _reelView->DisableButtons();

    SetUpMusic();

    const bool restarted = KoIsPuzzleSentinel(dataFromPrevState, KoPuzzleSentinels::LevelRestarted);
    const KoProgressSpot spot = ChooseSpot(dataFromPrevState);
    _logic->LoadLevel(spot);
    // Pools are filled only on a fresh start; a retry goes on without creating them again.
    if (!restarted) CacheTemplates();

    KoGameLogic& logic = *_logic;
    const platform::Vector3 centering =
        _boardView->CalculateCentering(logic.Board(), !logic.OverrideBoardPosition, logic.OverriddenBoardPosition);
    _boardView->RenderBoard(logic.Board(), centering);
    // The reels share the board's shift in x and z but keep a height of zero, so a level that
    // moves its board vertically does not move them.
    _reelView->RenderBoard(logic.Reels(), {centering.x, 0.0f, centering.z});

    SetUpHud(spot);

    // Replaces the blanket DisableButtons above with one decision for each square.
    const VoPointInt2d size = logic.Board().Dimensions();
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y)
            _boardView->SetButtonInteractable({x, y}, BoardButtonState(logic, x, y) == UIState::Enabled);

    if (KoPlayerData* player = KoPlayerManager::Data()) {
        // A record may hold any number here: the count stops at the largest.
        const int attempts = player->PuzzleAttempts->Value();
        if (attempts < std::numeric_limits<int>::max()) player->PuzzleAttempts->SetValue(attempts + 1);
        // Kept in a local so the bare pointer passed below stays valid during the call. A retry
        // counts as a restart and not as a start, while the attempts above rise for both.
        const std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
        if (restarted)
            player->IncrementLevelRestarts(levelData.get());
        else
            player->IncrementLevelStarts(levelData.get());
    }

    KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
    VoAssert::IsNotNull(goal, "The level has no goal event named " + logic.GoalEventName);
    if (KoGoalList* goals = _puzzleHudView->GoalList()) {
        goals->SetGoal(goal);
        // The presentation starts now and Idle is queued behind it, so the list settles without
        // anyone waiting for it here.
        if (KoGoalListAnimator* animator = goals->Animator.Get()) {
            Release(animator->StartState(KoGoalListAnimator::AnimationState::PresentGoalItems, 0.0f));
            animator->QueueState(KoGoalListAnimator::AnimationState::Idle);
        }
    }

    neighbours.PresentPhase(*_controller, logic, KoPuzzlePhase::LevelLoad);
    _puzzleHudView->SetMoveCount(logic.MovesRemaining(), true);

    // The loop captures a reference from Ref() and not this, so it can outlast the state. DoStart
    // returns without waiting for the intro.
    StartLoop(VoCoroutine([life = Ref()] { return IntroRoutine(life); }), IntroLoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateIntroducingPuzzle::IntroRoutine(VoStateRef life) {
    KoStateIntroducingPuzzle* self = Live(life);
    if (self == nullptr) co_return;
    {
        // Idle poses; pieces below a maker keep their goal pose.
        const KoBoard& board = self->_logic->Board();
        ForEachGroupView(board, *self->_boardView, [](const KoGemGroup& group, KoGemGroupView& view) {
            if (KoGemGroupAnimator* animator = view.Animator.Get())
                Release(animator->StartState(GroupState::IdleBoard, 0.0f));
            bool belowMaker = false;
            for (int i = 0; i < group.GetPieceCount(); ++i) {
                const KoGemPiece* piece = group.GetPieceAt(i);
                if (belowMaker)
                    if (KoGemPieceView* pieceView = view.GetViewForPieceIndex(i))
                        Release(pieceView->StartStateForAllAnimators(PieceState::IdleGoal, 0.0f));
                // Set after the pose check, so the maker itself is not affected. With a maker at
                // index 1 of three pieces, only index 2 gets the goal pose.
                if (piece != nullptr && piece->HasTag(KoGemPiece::Tag::Maker)) belowMaker = true;
            }
        });
    }
    // The screen is still closed here, so the poses settle unseen.
    co_yield VoYield::WaitForSeconds(0.5f);

    if ((self = Live(life)) == nullptr) co_return;
    if (self->_poolManager) self->_poolManager->DisablePoolContainer();
    co_yield self->_transitionView->AnimateOpen();

    if ((self = Live(life)) == nullptr) co_return;
    {
        // Both transitions are started before the single wait, so HUD and board come in together
        // and not one after the other.
        VoYieldInstruction* hudIn = self->_puzzleHudView->StartInTransition();
        VoYieldInstruction* boardIn = self->_boardView->StartInTransition();
        co_yield VoChainInstructions(hudIn, boardIn);
    }

    if ((self = Live(life)) == nullptr) co_return;
    {
        // Starts from an instruction that is already finished, so a board without any views still
        // has something to yield.
        VoYieldRef<> presenting = VoYield::ContinueImmediately();
        ForEachGroupView(self->_logic->Board(), *self->_boardView, [&](const KoGemGroup& group, KoGemGroupView& view) {
            if (KoGemGroupAnimator* animator = view.Animator.Get())
                presenting = presenting + animator->StartState(GroupState::Presenting, 0.0f);
            for (int i = 0; i < group.GetPieceCount(); ++i)
                if (KoGemPieceView* pieceView = view.GetViewForPieceIndex(i); pieceView && !PlaysIdleGoal(*pieceView))
                    presenting = presenting + pieceView->StartStateForAllAnimators(PieceState::Presenting, 0.0f);
        });
        co_yield presenting;
    }

    if ((self = Live(life)) == nullptr) co_return;
    ForEachGroupView(self->_logic->Board(), *self->_boardView, [](const KoGemGroup& group, KoGemGroupView& view) {
        if (KoGemGroupAnimator* animator = view.Animator.Get())
            Release(animator->StartState(GroupState::IdleBoard, 0.0f));
        for (int i = 0; i < group.GetPieceCount(); ++i) {
            KoGemPieceView* pieceView = view.GetViewForPieceIndex(i);
            const KoGemPiece* piece = group.GetPieceAt(i);
            if (pieceView == nullptr || piece == nullptr || PlaysIdleGoal(*pieceView)) continue;
            // A chomper whose TimeUntilAction is 0 goes straight to Ready; at 1 or more it idles
            // like other pieces.
            const bool ready = piece->HasTag(KoGemPiece::Tag::Chomper) && piece->TimeUntilAction == 0;
            Release(pieceView->StartStateForAllAnimators(ready ? PieceState::Ready : PieceState::IdleBoard, 0.0f));
        }
    });
    // Comes after the idle poses, which would otherwise replace the ones started here.
    co_yield KoActivateReadyForCombo(*self->_boardView, self->_logic->Board(), KoReadyForComboMode::Every);

    if ((self = Live(life)) == nullptr) co_return;
    KoAnalytics::LogCustomPlacement(LevelStartedPlacement);
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->PuzzleLoadStop();
    std::shared_ptr<VoState> next;
    if (self->_logic->DelayBoosts)
        next = std::make_shared<KoStateShowingGoalStart>();
    else
        next = std::make_shared<KoStateIntroducingBoosts>();
    // The hand-over is the last step, so nothing touches self after the next state has been
    // started.
    co_yield VoStateYield::StartState(std::move(next));
}
