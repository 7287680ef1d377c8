/*
 * Plays the game unattended by turning the main state machine's active state into pointer events.
 * An end-of-frame hook drives it: once the machine has settled, the hook may print the board
 * digest and then hand the state's name to Act, which picks a button and queues the event through
 * Send. OnSwitch has to be told of state changes, because it restarts the rest count and decides
 * when a level ends. Both sides share _rested and _actedAt, which pace the actions, and
 * _puzzleSeen and _levelStartFrame, which bound a level.
 */
#include "app/KoAutoPlayer.h"

#include <iterator>

#include "app/KoLevelCheck.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"
#include "game/puzzle/states/KoStateShowingPotentialMove.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/scenes/KoRollupFixtures.h"
#include "game/scenes/KoSceneFixtures.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

using Kind = platform::PointerEventKind;

// The board view's button over a cell, or none.
platform::SceneObject* CellObject(const VoPointInt2d& cell) {
    // With no board view, the null pointer passes through CellButton to Send, which then queues
    // nothing.
    return KoAutoPlayer::CellButton(VoSceneManager::FindSceneView<KoBoardView>().get(), cell);
}

}  // namespace

KoAutoPlayer::KoAutoPlayer(VoStateMachine& machine, KoAutoPlayOptions options, std::ostream& out)
    : _machine(&machine), _options(options), _out(&out), _random(options.Seed) {
    // The hook captures this, so the destructor has to remove it before the object goes.
    _hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { OnEndOfFrame(); });
}

KoAutoPlayer::~KoAutoPlayer() { platform::FrameDriver::RemoveHook(_hook); }

int KoAutoPlayer::CompletedPuzzles() {
    const KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr ? player->PuzzlesCompleted->Value() : 0;
}

long long KoAutoPlayer::LevelFrames() const noexcept { return InLevel() ? _frame - _levelStartFrame : 0; }

long long KoAutoPlayer::WaitingFrames() const noexcept {
    return InLevel() || AllLevelsPlayed() ? 0 : _frame - _waitStartFrame;
}

void KoAutoPlayer::OnSwitch(const std::string& next) {
    // Reset outside a level too: the new state gets its full delay, and an action in the state
    // before can't hold back its first one.
    _rested = 0;
    _actedAt = -1;
    // The map may open the next level's start dialog before the play tap
    // (an event's start dialog leads to it): that level is played too.
    if (!InLevel() && next == KoStateStartPuzzleDialog::Name && _options.Levels > 0 && !AllLevelsPlayed()) BeginLevel();
    if (!InLevel()) return;
    if (next == KoStateIntroducingPuzzle::StateName || next == KoStateWaitingForAction::StateName) _puzzleSeen = true;
    // The map ends a level only once the puzzle was seen, so a return from the start dialog to the
    // map leaves the level running. A puzzle that doesn't raise the completed count above
    // BeginLevel's copy counts as finished but not won.
    if (next == KoStateMainMap::StateName && _puzzleSeen) {
        _boardShown = false;
        ++_levelsFinished;
        if (CompletedPuzzles() > _completedAtStart) ++_levelsWon;
        _levelStartFrame = -1;
        _waitStartFrame = _frame;
        _puzzleSeen = false;
    }
}

void KoAutoPlayer::OnEndOfFrame() {
    // Numbered as the host numbers its lines: frames completed before this one.
    _frame = _framesSeen++;
    // Returning here leaves _rested as it is, so frames with a switch pending don't shorten a
    // state's delay.
    if (!_machine->HasActiveState() || _machine->HasPendingState()) return;
    const VoState* active = _machine->TryPeekStateStack();
    if (active == nullptr) return;
    // Comes before the retry check, so a recent action doesn't delay the line. ShowBoard leaves
    // _boardShown unset while no game logic is registered, and a later frame tries again.
    if (_puzzleSeen && !_boardShown && active->GetName() != KoStateIntroducingPuzzle::StateName) ShowBoard();
    // Once after the state's delay, then again every RetryFrames while it stays.
    if (_actedAt >= 0 && _rested - _actedAt < RetryFrames) {
        // After a map tap at _rested 30, counts 31 to 149 stop here and Act runs again at 150. An
        // attempt that queues nothing doesn't move _actedAt, so the next settled frame may try
        // again.
        ++_rested;
        return;
    }
    Act(active->GetName());
    ++_rested;
}

void KoAutoPlayer::Act(const std::string& state) {
    const VoState* active = _machine->TryPeekStateStack();
    if (state == KoStateSplashScreen::StateName) {
        if (_titleTapped || _rested < TitleTapDelayFrames) return;
        if (Send(KoSceneFixtures::PlayButtonName, Kind::Click)) _titleTapped = true;
        return;
    }
    // Stands after the title branch, so with Levels 0 the title is still tapped and nothing else
    // is.
    if (_options.Levels <= 0) return;
    if (state == KoStateMainMap::StateName) {
        if (AllLevelsPlayed() || _rested < MapTapDelayFrames) return;
        std::shared_ptr<KoMapBottomHudView> hud = KoMapBottomHudView::Find();
        IKoViewButton* play = hud ? hud->StartPuzzleButton() : nullptr;
        if (play == nullptr || !Send(play->ButtonObject(), Kind::Click)) return;
        // Begun before the line is printed, so LevelIndex already counts this level: 0 finished
        // gives level 1. A repeated tap on the same map keeps the first start frame.
        if (!InLevel()) BeginLevel();
        Say("player taps play for level " + std::to_string(LevelIndex()));
        return;
    }
    if (state == KoStateWaitingForAction::StateName) {
        if (_rested >= ActionDelayFrames && PlayTurn()) _actedAt = _rested;
        return;
    }
    if (state == KoStateShowingPotentialMove::StateName) {
        if (!_touchedCell || _rested < 1) return;
        // The button is looked up again from the cell, so no object pointer is kept between
        // frames.
        if (Send(CellObject(*_touchedCell), Kind::Up)) _actedAt = _rested;
        return;
    }
    if (state == KoStateAwardingGold::StateName) {
        // The roll-up is taken once its gold is counted and its close button is on.
        if (_rested >= DialogDelayFrames && Send(KoRollupFixtures::CloseButtonName, Kind::Click))
            Say("player closes the roll-up");
        return;
    }
    const auto* dialog = dynamic_cast<const KoDialogStateBase*>(active);
    if (dialog == nullptr || _rested < DialogDelayFrames) return;
    constexpr int buttons = static_cast<int>(std::size(DialogButtons));
    // The count sets where the search starts. At 0, with only CloseButton to press, the click goes
    // out at i = 2 and the count becomes 3, so the next answer tries CancelButton first; at 4 the
    // order wraps back to ActionButton.
    int& answers = _dialogAnswers[state];
    for (int i = 0; i < buttons; ++i) {
        const char* button = DialogButtons[(answers + i) % buttons];
        // The top dialog's own button: a dialog below it has buttons of the same names.
        platform::SceneObject* target = dialog->DialogScene() ? FindActiveIn(*dialog->DialogScene(), button) : nullptr;
        if (!dialog->DialogScene()) target = platform::World::Find(button).get();
        if (Send(target, Kind::Click)) {
            answers += i + 1;
            Say("player presses " + std::string(button) + " in " + state);
            return;
        }
    }
}

void KoAutoPlayer::BeginLevel() {
    _levelStartFrame = _frame;
    _completedAtStart = CompletedPuzzles();
    _dialogAnswers.clear();
}

void KoAutoPlayer::ShowBoard() {
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<KoGameLogic>()) return;
    _boardShown = true;
    // FNV-1a of the loaded boards' text: short, and differs with the board.
    std::uint32_t hash = 2166136261u;
    // Read as unsigned char, since a negative char would sign-extend and disturb the upper bits of
    // the hash. The product wraps modulo 2^32, as FNV-1a needs: the single byte 0x61 gives
    // e40c292c.
    for (unsigned char c : KoDescribeLoadedLevel(*globals.Get<KoGameLogic>(), std::string())) {
        hash ^= c;
        hash *= 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    // The run's level index, and the content's level file it loaded.
    const KoProgressSpot* spot = globals.Get<KoGameLogic>()->CurrentSpot();
    const std::string file = spot != nullptr ? spot->GetConfigFileName() : std::string();
    Say("player sees level " + std::to_string(LevelIndex()) + " board " + text +
        (file.empty() ? "" : " (" + file + ")"));
}

// Spins only when no cell is legal; a legal cell whose button can't be pressed doesn't fall
// through to the spin. False means no event was queued.
bool KoAutoPlayer::PlayTurn() {
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<KoGameLogic>()) return false;
    const std::shared_ptr<KoGameLogic> logic = globals.Get<KoGameLogic>();
    if (logic->IsWon() || logic->IsLost()) return false;
    std::vector<VoPointInt2d> legal = logic->GetLegalMoves(true);
    if (!legal.empty()) {
        // The index needs Range to leave out its upper bound: three legal cells allow 0, 1 or 2. A
        // draw is used up even if the press then fails, which shifts the later picks of the same
        // seed.
        const VoPointInt2d cell = legal[static_cast<std::size_t>(_random.Range(0, static_cast<int>(legal.size())))];
        platform::SceneObject* button = CellObject(cell);
        if (!Send(button, Kind::Down)) return false;
        // Set only once Down is queued, so the preview state releases the cell that was really
        // pressed.
        _touchedCell = cell;
        ++_moves;
        Say("player shoots " + std::to_string(cell.X) + "," + std::to_string(cell.Y));
        return true;
    }
    std::shared_ptr<KoPuzzleHudView> hud = VoSceneManager::FindSceneView<KoPuzzleHudView>();
    IVoButton* spin = hud ? hud->SpinButton() : nullptr;
    if (!logic->CanSpin() || spin == nullptr || !Send(spin->GetButtonSceneObject(), Kind::Down)) return false;
    ++_spins;
    Say("player spins");
    return true;
}

namespace {

// An inactive object hides its whole subtree, even a child of that name that is active itself.
platform::SceneObject* FindActiveBelow(platform::SceneObject& object, const std::string& name) {
    if (!object.GetActiveSelf()) return nullptr;
    if (object.GetName() == name) return &object;
    for (const std::shared_ptr<platform::SceneObject>& child : object.GetChildren())
        if (platform::SceneObject* found = FindActiveBelow(*child, name)) return found;
    return nullptr;
}

}  // namespace

platform::SceneObject* KoAutoPlayer::CellButton(const KoBoardView* view, VoPointInt2d cell) {
    // X is checked while still signed: cast first, a negative one would become a huge index.
    if (view == nullptr || cell.X < 0 || cell.X >= static_cast<int>(view->_cellButtons.size())) return nullptr;
    const KoBoardView::ButtonRow& column = view->_cellButtons[static_cast<std::size_t>(cell.X)];
    if (cell.Y < 0 || cell.Y >= column.Length() || !column[cell.Y]) return nullptr;
    return column[cell.Y]->GetSceneObject();
}

platform::SceneObject* KoAutoPlayer::FindActiveIn(const VoScene& scene, const std::string& name) {
    for (const std::weak_ptr<platform::SceneObject>& weak : scene.RootSceneObjects())
        if (std::shared_ptr<platform::SceneObject> root = weak.lock())
            if (platform::SceneObject* found = FindActiveBelow(*root, name)) return found;
    return nullptr;
}

bool KoAutoPlayer::Send(const std::string& objectName, platform::PointerEventKind kind) {
    std::shared_ptr<platform::SceneObject> object = platform::World::Find(objectName);
    return Send(object.get(), kind);
}

bool KoAutoPlayer::Send(platform::SceneObject* object, platform::PointerEventKind kind) {
    // The actions all pass through here, so _actedAt is stamped only when an event was queued.
    if (object == nullptr || !object->GetActiveInHierarchy()) return false;
    platform::EventSystem::Queue(*object, kind, {});
    _actedAt = _rested;
    return true;
}

void KoAutoPlayer::Say(const std::string& what) const {
    *_out << "quorv: frame " << _frame << ": " << what << std::endl;
}
