/*
 * Plays the running game with random clicks, holds, drags, touches and back keys, and prints a
 * fault when something it watches breaks a rule. An end-of-frame hook drives it: the record, the
 * scenes and, in puzzle mode, the puzzle are checked first, and then Act may send input. A hold
 * spans frames, with _held and _releaseFrame carrying it from the press to the later Act that lets
 * go. OnSwitch, given the next state's name, sets the baselines that the puzzle checks compare
 * with. Target lists are rebuilt from the live scenes for each use, and the random draws index
 * into them, so the order of lists and draws decides what a seed plays.
 */
#include "app/KoMonkeyPlayer.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <utility>

#include "engine/core/app/VoPlayer.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/IVoButton.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateMachine.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/states/KoStateShowingPotentialMove.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/states/KoStateWaitingForHammer.h"
#include "game/puzzle/states/KoStateWaitingForShifter.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/scenes/KoMapFixtures.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace {

using Kind = platform::PointerEventKind;

// The position is the link to FillCounters: index 1 is Lives in both. A new counter needs its name
// and its value at the same place, since the length of this list also sets the size of the array
// filled there.
constexpr const char* CounterNames[] = {
    "Gold",         "Lives",      "Stars",           "Hammers",      "Shifters",       "StartBursts",
    "StartRockets", "StartBombs", "StartSuperwilds", "DoubleLasers", "ContinueTokens", "PuzzlesCompleted"};

long long Raw(const VoItemCounter& counter) { return counter.Value(); }

void FillCounters(const KoPlayerData& data, std::array<long long, std::size(CounterNames)>& counters) {
    counters = {Raw(*data.Gold),         data.Lives->Value(),       Raw(*data.Stars),
                Raw(*data.Hammers),      Raw(*data.Shifters),       Raw(*data.StartBursts),
                Raw(*data.StartRockets), Raw(*data.StartBombs),     Raw(*data.StartSuperwilds),
                Raw(*data.DoubleLasers), Raw(*data.ContinueTokens), data.PuzzlesCompleted->Value()};
}

// One usable component is enough. The object must be active up to its root and its canvas groups
// must let raycasts through, or none of its components count.
bool TakesInput(const platform::SceneObject& object) {
    if (!object.GetActiveInHierarchy() || !platform::CanvasGroup::AllowsRaycasts(object)) return false;
    for (const std::shared_ptr<platform::Component>& component : object.GetComponents()) {
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (const auto* button = dynamic_cast<const IVoButton*>(component.get())) {
            if (!button->GetInteractable()) continue;
            // A button that is also a Selectable has to pass both tests. Failing one moves on to
            // the next component instead of rejecting the object.
            if (const auto* selectable = dynamic_cast<const platform::Selectable*>(component.get()))
                if (!selectable->IsInteractable()) continue;
            return true;
        }
        if (const auto* selectable = dynamic_cast<const platform::Selectable*>(component.get()))
            if (selectable->IsInteractable()) return true;
    }
    return false;
}

// Disabled handlers count as handlers here, so a switched-off button is not listed as idle.
// Handlers for other events, such as enter or up, do not matter.
bool HandlesNothing(const platform::SceneObject& object) {
    for (const std::shared_ptr<platform::Component>& component : object.GetComponents())
        if (dynamic_cast<const platform::IPointerClickHandler*>(component.get()) != nullptr ||
            dynamic_cast<const platform::IPointerDownHandler*>(component.get()) != nullptr)
            return false;
    return true;
}

template <class Visit>
void Walk(const std::shared_ptr<platform::SceneObject>& object, Visit& visit) {
    // An inactive object cuts off its whole subtree. As the walk starts at the roots, testing each
    // object's own flag is enough.
    if (!object || !object->GetActiveSelf()) return;
    visit(object);
    for (const std::shared_ptr<platform::SceneObject>& child : object->GetChildren()) Walk(child, visit);
}

// States that wait for the player (a tap, a touch's release, a dialog's
// answer) and may stay as long as no input comes; every other state moves on
// by itself within the game's longest animation.
bool WaitsForInput(const VoState* state) {
    // No state at all counts as waiting, and dialogs are recognised by type, so a new dialog state
    // needs no entry in the list below.
    if (state == nullptr || dynamic_cast<const KoDialogStateBase*>(state) != nullptr) return true;
    // Other states are matched by name. One that waits for the player but is missing here would be
    // reported by CheckPuzzle once it has stayed StuckSeconds.
    static constexpr const char* Waiting[] = {
        KoStateMainMap::StateName,          KoStateSplashScreen::StateName,      KoStateWaitingForAction::StateName,
        KoStateWaitingForHammer::StateName, KoStateWaitingForShifter::StateName, KoStateShowingPotentialMove::StateName,
        KoStateAwardingGold::StateName};
    const std::string name = state->GetName();
    for (const char* waiting : Waiting)
        if (name == waiting) return true;
    return false;
}

// Visits the loaded scenes first and the persistent scene last, parents before children. Changing
// this order changes which target a drawn index picks.
template <class Visit>
void WalkScenes(Visit visit) {
    for (platform::Scene* scene : platform::World::GetLoadedScenes())
        for (const std::shared_ptr<platform::SceneObject>& root : scene->GetRootObjects()) Walk(root, visit);
    for (const std::shared_ptr<platform::SceneObject>& root : platform::World::GetPersistentScene().GetRootObjects())
        Walk(root, visit);
}

}  // namespace

// The two side generators take their seeds from the same option, so a run still repeats, but their
// draws for trips and for the map finger's drift do not shift the sequence that picks the inputs.
KoMonkeyPlayer::KoMonkeyPlayer(VoStateMachine& machine, KoMonkeyOptions options, std::ostream& out)
    : _machine(&machine),
      _options(options),
      _out(&out),
      _random(options.Seed),
      _tripRandom(options.Seed ^ 0x5eed7a1),
      _fingerRandom(options.Seed ^ 0xf1a9e5) {
    // The limit is counted in frames, not wall time: at 60 frames per second each second adds 60.
    // A rate of 0 or less counts as 1, so the limit does not shrink to nothing.
    _stuckFrames = static_cast<long long>(StuckSeconds) * std::max(options.FramesPerSecond, 1);
    // The hook captures this, so the object must stay at its address until the destructor removes
    // the hook.
    _hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { OnEndOfFrame(); });
}

KoMonkeyPlayer::~KoMonkeyPlayer() { platform::FrameDriver::RemoveHook(_hook); }

// Without an active state the text "(none)" stands in, so the result can be compared and printed
// without a null check.
std::string KoMonkeyPlayer::StateName() const {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    return active != nullptr ? active->GetName() : std::string("(none)");
}

// The object is held weakly beside a copy of its name; one destroyed before the input is sent is
// found missing by Send.
std::vector<KoMonkeyPlayer::Target> KoMonkeyPlayer::PressableTargets() const {
    std::vector<Target> targets;
    WalkScenes([&](const std::shared_ptr<platform::SceneObject>& object) {
        if (TakesInput(*object)) targets.push_back({object, object->GetName()});
    });
    return targets;
}

std::vector<KoMonkeyPlayer::Target> KoMonkeyPlayer::IdleTargets() const {
    std::vector<Target> targets;
    WalkScenes([&](const std::shared_ptr<platform::SceneObject>& object) {
        if (HandlesNothing(*object)) targets.push_back({object, object->GetName()});
    });
    return targets;
}

// Narrows the list to the active dialog's own controls. Without a dialog on top, or without a
// scene for it, the whole list comes back; a dialog with nothing to press gives an empty one.
std::vector<KoMonkeyPlayer::Target> KoMonkeyPlayer::TopTargets(const std::vector<Target>& all) const {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    const auto* dialog = dynamic_cast<const KoDialogStateBase*>(active);
    if (dialog == nullptr || !dialog->DialogScene()) return all;
    // Only what is in all: a control left out there (the quit-game
    // confirmation, the settings toggle) stays out on the dialog too.
    std::vector<Target> targets;
    auto visit = [&](const std::shared_ptr<platform::SceneObject>& object) {
        if (!TakesInput(*object)) return;
        // Compared by object and not by name, because different dialogs have an "ActionButton".
        if (std::any_of(all.begin(), all.end(), [&](const Target& t) { return t.Object.lock() == object; }))
            targets.push_back({object, object->GetName()});
    };
    for (const std::weak_ptr<platform::SceneObject>& weak : dialog->DialogScene()->RootSceneObjects())
        if (std::shared_ptr<platform::SceneObject> root = weak.lock()) Walk(root, visit);
    return targets;
}

void KoMonkeyPlayer::OnSwitch(const std::string& next) {
    // The age of the state starts again here, and with it the right to report a stall and to press
    // Play once more.
    _stateSince = _frame;
    _stallReported = false;
    _playPressed = false;
    if (!_options.Puzzles) return;
    // The player is tested first because asking for the data would load a record on demand.
    const KoPlayerData* data = VoPlayerManager::Instance().IsPlayerValid() ? KoPlayerManager::Data() : nullptr;
    const long long completed = data != nullptr ? data->PuzzlesCompleted->Value() : 0;
    // Both states begin a new count. Reaching the map also clears _inPuzzle, so a level end that
    // follows without an introduction is reported.
    if (next == KoStateIntroducingPuzzle::StateName || next == KoStateMainMap::StateName) {
        _inPuzzle = next == KoStateIntroducingPuzzle::StateName;
        _puzzleEnds = 0;
        _completedAtPuzzleStart = completed;
        _livesAtPuzzleStart = data != nullptr ? data->Lives->Value() : 0;
        return;
    }
    if (next != KoStatePuzzleEnd::StateName) return;
    ++_levelsEnded;
    if (!_inPuzzle) {
        // Only the second end reports: the first brings the count to 1, the second to 2, and a
        // third goes past the test in silence.
        Fault("a level ended outside a puzzle (last input: " + _lastInput + ")");
    } else if (++_puzzleEnds == 2) {
        Fault("a level ended twice (last input: " + _lastInput + ")");
    }
}

void KoMonkeyPlayer::CheckPuzzle(const std::string& state) {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    if (active != nullptr && !WaitsForInput(active) && !_stallReported && _frame - _stateSince >= _stuckFrames) {
        // One report per stay in a state; OnSwitch and OnEndOfFrame clear the flag when the state
        // changes.
        _stallReported = true;
        Fault("the state " + state + " has not moved on for " + std::to_string(StuckSeconds) + " s (" +
              std::to_string(_stuckFrames) + " frames, last input: " + _lastInput + ")");
    }
    VoGlobals& globals = VoGlobals::Instance();
    if (globals.Contains<KoGameLogic>()) {
        const std::shared_ptr<KoGameLogic> logic = globals.Get<KoGameLogic>();
        // Moves are set when the level loads, which names its spot.
        if (logic->CurrentSpot() != nullptr && logic->MovesRemaining() < 0 && !_movesReported) {
            _movesReported = true;
            Fault("the moves left are " + std::to_string(logic->MovesRemaining()) + " in state " + state +
                  " (last input: " + _lastInput + ")");
        }
    }
    CheckProgress();
}

// Compares the record with what the previous frame saw, so a drop is reported once and the lower
// values then become the new baseline.
void KoMonkeyPlayer::CheckProgress() {
    if (!VoPlayerManager::Instance().IsPlayerValid()) return;
    const KoPlayerData* data = KoPlayerManager::Data();
    if (data == nullptr) return;
    const long long completed = data->PuzzlesCompleted->Value();
    const int level = data->GetCurrentLevel();
    // Another player's record (a log-in or log-out) has progress of its own.
    const std::string& player = VoPlayerManager::Instance().CurrentPlayer().PlayerId();
    if (player != _progressPlayer) {
        _progressPlayer = player;
        // -1 means there is nothing to compare with yet: this frame only stores the new player's
        // figures.
        _progressCompleted = -1;
    }
    // Either figure falling is enough. Going from 5 completed at level 6 to 4 completed at level 6
    // is a fault even though the level stands still.
    if (_progressCompleted >= 0 && (completed < _progressCompleted || level < _progressLevel))
        Fault("the record's progress went back: " + std::to_string(_progressCompleted) + " completed, level " +
              std::to_string(_progressLevel) + " -> " + std::to_string(completed) + " completed, level " +
              std::to_string(level) + " in state " + StateName() + " (last input: " + _lastInput + ")");
    // One completion per puzzle is expected. Starting at 10, a count of 11 passes and 12 is
    // reported as 2 levels.
    if (_inPuzzle && completed > _completedAtPuzzleStart + 1 && !_completedReported) {
        _completedReported = true;
        Fault("one puzzle completed " + std::to_string(completed - _completedAtPuzzleStart) +
              " levels (last input: " + _lastInput + ")");
    }
    // A level takes at most one life, however it ends.
    if (_inPuzzle && data->Lives->Value() < _livesAtPuzzleStart - 1 && !_livesReported) {
        _livesReported = true;
        Fault("one puzzle took " + std::to_string(_livesAtPuzzleStart - data->Lives->Value()) + " lives in state " +
              StateName() + " (last input: " + _lastInput + ")");
    }
    _progressCompleted = completed;
    _progressLevel = level;
}

// The press position is given apart from the current one, so that a release can tell a drag from a
// tap. Coordinates do not choose the receiver; the target does.
void KoMonkeyPlayer::Send(const Target& target, Kind kind, float x, float y, float pressX, float pressY) {
    std::shared_ptr<platform::SceneObject> object = target.Object.lock();
    // The target may have gone since it was listed or pressed. Then nothing is sent, and the input
    // is neither counted nor remembered as the last one.
    if (!object || object->IsDestroyed()) return;
    platform::PointerEventData data;
    data.position = {x, y};
    data.pressPosition = {pressX, pressY};
    platform::EventSystem::Queue(*object, kind, data);
    // Keeps the toggle out of the targets for half a second, 30 frames at 60 per second. The lower
    // bound of 2 makes that at least one frame.
    if (kind == Kind::Click && target.Name == KoPuzzleSceneFixtures::SettingsToggleName)
        _settingsToggleFrame = _frame + std::max(_options.FramesPerSecond, 2) / 2;
    // Indexed by the enum's value, so the order must follow PointerEventKind.
    static constexpr const char* KindNames[] = {"click", "down", "up", "enter", "exit"};
    _lastInput = std::string(KindNames[static_cast<int>(kind)]) + " " + target.Name + " in " + StateName();
    ++_inputs;
    // std::endl flushes, so the line is already out if the game goes down while handling this
    // input.
    if (_options.Verbose) *_out << "quorv: frame " << _frame << ": monkey " << _lastInput << std::endl;
}

void KoMonkeyPlayer::OnEndOfFrame() {
    ++_frame;
    const std::string state = StateName();
    // Watches the name on top of the stack each frame, so the state's age also restarts on a
    // change that OnSwitch was not told about.
    if (state != _lastState) {
        // Rises each time the game comes back to waiting for a shot, so one puzzle adds many; the
        // summary calls them puzzle turns.
        if (state == KoStateWaitingForAction::StateName) ++_puzzlesEntered;
        _lastState = state;
        _stateSince = _frame;
        _stallReported = false;
    }
    CheckRecord();
    CheckScenes();
    if (_options.Puzzles) CheckPuzzle(state);
    // Comes after the checks, so a fault names the input that preceded it and not one sent in the
    // same frame.
    Act();
    if (_options.Background) DrawTrip();
}

void KoMonkeyPlayer::DrawTrip() {
    // A few times in a thousand frames: a glance at another app, a call, the
    // phone put away overnight or for days.
    if (_tripRandom.Range(0, 1000) >= 3) return;
    const int scale = _tripRandom.Range(0, 4);
    static constexpr long long Seconds[] = {1, 60, 3600, 86400};
    static constexpr int Most[] = {60, 60, 24, 5};
    // Range leaves out its upper end, hence the + 1. Scale 2 with a draw of 5 gives 3600 * 5 =
    // 18000 seconds; the longest trips are a minute, an hour, a day and five days.
    const long long seconds = Seconds[scale] * _tripRandom.Range(1, Most[scale] + 1);
    // Up to 999 ms are added so that trips do not all last whole seconds. The trip is only noted
    // here; this method does not pause anything.
    _trip = std::chrono::milliseconds(seconds * 1000 + _tripRandom.Range(0, 1000));
    _lastInput = "background for " + std::to_string(seconds) + " s in " + StateName();
}

void KoMonkeyPlayer::CheckScenes() {
    // An unload takes a frame or two; a scene left unloading can never be loaded again.
    for (const std::shared_ptr<VoScene>& scene : VoSceneManager::CacheAsList()) {
        if (!scene || scene->State() != VoSceneState::Unloading) {
            // A scene seen in any other state loses its entry, so its next unload is timed from
            // the start.
            if (scene) _unloadingSince.erase(scene->Path());
            continue;
        }
        // try_emplace keeps the frame already stored, so the value stays the first frame the scene
        // was seen unloading.
        auto [at, added] = _unloadingSince.try_emplace(scene->Path(), _frame);
        // Testing for equality gives one report per unload, and works because this check runs on
        // every frame.
        if (_frame - at->second == StuckUnloadFrames)
            Fault("the scene " + scene->Path() + " has been unloading for " + std::to_string(StuckUnloadFrames) +
                  " frames (last input: " + _lastInput + ")");
    }
}

// Only presses. The caller has to set _releaseFrame, or Act would not let go of the control again.
void KoMonkeyPlayer::Hold(const Target& target, float x, float y) {
    _held = target;
    _heldX = x;
    _heldY = y;
    if (target.Name != KoMapFixtures::CameraScrollButtonName) {
        Send(_held, Kind::Down, x, y, x, y);
        return;
    }
    // The map's scroll area gets a touch through Input instead of a pointer event, so this branch
    // does by itself the counting and logging that Send does for the others.
    _fingerOnMap = true;
    _fingerX = x;
    _fingerY = y;
    // The drift is drawn once per hold, up to 40 units each way on each axis, and then added on
    // every frame by MoveFinger.
    _driftX = static_cast<float>(_fingerRandom.Range(-40, 41));
    _driftY = static_cast<float>(_fingerRandom.Range(-40, 41));
    platform::Input::PlayPointerScript({{.touches = {{0, {x, y}}}}});
    _lastInput = "finger on the map in " + StateName();
    ++_inputs;
    if (_options.Verbose) *_out << "quorv: frame " << _frame << ": monkey " << _lastInput << std::endl;
}

void KoMonkeyPlayer::MoveFinger() {
    // Stays on the 1080 by 1920 screen: from x = 1060 a drift of 40 stops at 1079. The script
    // covers one frame, so it is played again for each frame of the hold.
    _fingerX = std::clamp(_fingerX + _driftX, 0.0f, 1079.0f);
    _fingerY = std::clamp(_fingerY + _driftY, 0.0f, 1919.0f);
    platform::Input::PlayPointerScript({{.touches = {{0, {_fingerX, _fingerY}}}}});
}

void KoMonkeyPlayer::Act() {
    std::vector<Target> targets = PressableTargets();
    // Both filters run before CheckStuck, so a screen whose only control was left out counts as
    // having nothing to press.
    LeaveOutQuitGame(targets);
    LeaveOutSettingsToggle(targets);
    CheckStuck(!targets.empty());
    if (_fingerOnMap && _frame < _releaseFrame) MoveFinger();
    // A held control is let go, where it went down or dragged elsewhere.
    if (_releaseFrame >= 0 && _frame >= _releaseFrame) {
        // -1 means that nothing is held and a new press may start.
        _releaseFrame = -1;
        // Set only by DragReelGem. exchange empties it, so the next ordinary hold does not end on
        // an old slot.
        if (_dragTo) {
            // A drag that was meant to end on another control passes over it first.
            const Target to = *std::exchange(_dragTo, std::nullopt);
            Send(to, Kind::Enter, _heldX, _heldY, _heldX, _heldY);
            Send(to, Kind::Up, _heldX, _heldY, _heldX, _heldY);
            return;
        }
        const std::vector<Target> top = _options.Puzzles ? TopTargets(targets) : targets;
        // One release in four goes to a randomly drawn control instead of the pressed one, as when
        // a finger slides off.
        const bool elsewhere = !top.empty() && _random.Range(0, 4) == 0;
        const Target& at =
            elsewhere ? top[static_cast<std::size_t>(_random.Range(0, static_cast<int>(top.size())))] : _held;
        // Drawn before the map finger is looked at, so letting go of the map uses up the same
        // draws as an ordinary release.
        const float dx = static_cast<float>(_random.Range(-200, 201));
        const float dy = static_cast<float>(_random.Range(-200, 201));
        // A finger on the map lifts: the next frame has no touch.
        if (std::exchange(_fingerOnMap, false)) return;
        Send(at, Kind::Up, _heldX + dx, _heldY + dy, _heldX, _heldY);
        return;
    }
    // About one frame in three acts, so animations and waits also get frames
    // with no input at all.
    if (!NewSixtieth() || _random.Range(0, 3) != 0) return;
    if (_options.Puzzles) {
        ActWeighted(targets);
        return;
    }
    // Shares of the roll: 4% back key, 4% idle object, 22% hold, 6% two events in one frame, 4%
    // enter and exit, and 60% a plain click.
    const int roll = _random.Range(0, 100);
    auto pick = [&](const std::vector<Target>& from) -> const Target& {
        return from[static_cast<std::size_t>(_random.Range(0, static_cast<int>(from.size())))];
    };
    // The position is drawn before the branches, so each kind of input leaves the generator at the
    // same place up to here.
    const float x = static_cast<float>(_random.Range(0, 1080));
    const float y = static_cast<float>(_random.Range(0, 1920));
    if (roll < 4) {
        PressBackKey();
        return;
    }
    if (roll < 8) {
        const std::vector<Target> idle = IdleTargets();
        if (!idle.empty()) Send(pick(idle), Kind::Click, x, y, x, y);
        return;
    }
    // Must stand before any pick from targets, which would draw an index into an empty list.
    if (targets.empty()) return;
    // While something is still held no second hold starts; rolls 8 to 29 then fall through to the
    // two events below.
    if (roll < 30 && _releaseFrame < 0) {
        // Down now, up a few frames later: a press, a long press or a drag.
        const Target& held = pick(targets);
        _releaseFrame = _frame + _random.Range(1, 40);
        Hold(held, x, y);
        return;
    }
    if (roll < 36) {
        // Two events in one frame. The second's kind is drawn before its
        // target, in a statement of its own: arguments have no set order.
        Send(pick(targets), Kind::Click, x, y, x, y);
        const Kind secondKind = _random.Range(0, 2) == 0 ? Kind::Click : Kind::Down;
        Send(pick(targets), secondKind, x, y, x, y);
        return;
    }
    if (roll < 40) {
        const Target& target = pick(targets);
        Send(target, Kind::Enter, x, y, x, y);
        Send(target, Kind::Exit, x, y, x, y);
        return;
    }
    Send(pick(targets), Kind::Click, x, y, x, y);
}

// Keeps the input rate per second from growing with the frame rate. At 120 frames per second,
// frame 1 gives 0 and 0 and is passed over, while frame 2 gives 1 and 0 and counts, so every
// second frame may act.
bool KoMonkeyPlayer::NewSixtieth() const {
    const long long fps = _options.FramesPerSecond;
    if (fps <= 60) return true;
    return _frame * 60 / fps != (_frame - 1) * 60 / fps;
}

void KoMonkeyPlayer::LeaveOutQuitGame(std::vector<Target>& targets) {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    const auto* confirm = dynamic_cast<const KoStateConfirmDialog*>(active);
    // The draw comes last, so the generator is used only while the question is on screen. In 2 of
    // 1000 frames the button stays.
    if (confirm == nullptr || !confirm->QuittingGame() || _random.Range(0, 1000) < 2) return;
    // The back key on the map asks whether to quit: confirming ends the run,
    // so its confirming button is left out nearly always.
    const std::vector<Target> top = TopTargets(targets);
    // Only the button of the confirmation itself goes; an "ActionButton" belonging to something
    // beneath the dialog remains a target.
    std::erase_if(targets, [&](const Target& target) {
        if (target.Name != "ActionButton") return false;
        const std::shared_ptr<platform::SceneObject> object = target.Object.lock();
        return std::any_of(top.begin(), top.end(), [&](const Target& t) { return t.Object.lock() == object; });
    });
}

void KoMonkeyPlayer::LeaveOutSettingsToggle(std::vector<Target>& targets) const {
    if (_frame >= _settingsToggleFrame) return;
    std::erase_if(targets,
                  [](const Target& target) { return target.Name == KoPuzzleSceneFixtures::SettingsToggleName; });
}

void KoMonkeyPlayer::PressBackKey() {
    // Two frames, one with the key down and one without, so that the press also ends.
    platform::Input::PlayKeyScript({{platform::KeyCode::Escape}, {}});
    _lastInput = "back key in " + StateName();
    ++_inputs;
    if (_options.Verbose) *_out << "quorv: frame " << _frame << ": monkey " << _lastInput << std::endl;
}

void KoMonkeyPlayer::ActWeighted(const std::vector<Target>& targets) {
    // The filtered list is passed on, so controls left out by Act stay out of the top list too.
    const std::vector<Target> top = TopTargets(targets);
    // Mostly the top dialog's controls: those below it are covered on a phone.
    auto pick = [&]() -> const Target& {
        // With an empty top list the draw is skipped and the whole list used. The callers below
        // have made sure that targets is not empty.
        const std::vector<Target>& from = !top.empty() && _random.Range(0, 100) < 85 ? top : targets;
        const Target& target = from[static_cast<std::size_t>(_random.Range(0, static_cast<int>(from.size())))];
        // Quitting is left out nearly always: the puzzle is what is played.
        if (target.Name != KoPuzzleSceneFixtures::QuitButtonName || _random.Range(0, 1000) < 2) return target;
        std::vector<const Target*> others;
        for (const Target& other : from)
            if (other.Name != KoPuzzleSceneFixtures::QuitButtonName) others.push_back(&other);
        // When quitting is the only control offered, it is returned after all.
        if (others.empty()) return target;
        return *others[static_cast<std::size_t>(_random.Range(0, static_cast<int>(others.size())))];
    };
    if (StateName() == KoStateStartPuzzleDialog::Name) {
        // Once Play is pressed the dialog plays its boosts and closes by itself,
        // unless it refused a level that cannot be played: then it waits for
        // the player's cancel like any dialog.
        const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
        const auto* dialog = dynamic_cast<const KoStateStartPuzzleDialog*>(active);
        if (_playPressed && (dialog == nullptr || !dialog->LevelProblem())) return;
        // In the other 40 of 100 cases, or when the dialog shows no "ActionButton", the ordinary
        // roll below decides, so the dialog's remaining controls are tried as well.
        if (_random.Range(0, 100) < 60) {
            for (const Target& target : top) {
                if (target.Name != "ActionButton") continue;
                Send(target, Kind::Click, 540.0f, 1500.0f, 540.0f, 1500.0f);
                // Stops further input to this dialog until OnSwitch clears the flag, unless the
                // dialog reports a problem with the level.
                _playPressed = true;
                return;
            }
        }
    }
    // The helper sends input only when it returns true; on false nothing was pressed and the
    // ordinary roll goes on. The test of _releaseFrame keeps a held control from being
    // overwritten.
    if (StateName() == KoStateWaitingForAction::StateName && _releaseFrame < 0 && _random.Range(0, 100) < 50 &&
        TouchLegalCell(targets))
        return;
    if (StateName() == KoStateWaitingForShifter::StateName && _releaseFrame < 0 && _random.Range(0, 100) < 50 &&
        DragReelGem(targets))
        return;
    // Shares of the roll: 1% back key, 3% idle object, 30% hold, 6% two events, 4% enter and exit,
    // and 56% a plain click. While something is held, the share for holds goes to the two events.
    const int roll = _random.Range(0, 100);
    const float x = static_cast<float>(_random.Range(0, 1080));
    const float y = static_cast<float>(_random.Range(0, 1920));
    if (roll < 1) {
        PressBackKey();
        return;
    }
    if (roll < 4) {
        const std::vector<Target> idle = IdleTargets();
        if (!idle.empty())
            Send(idle[static_cast<std::size_t>(_random.Range(0, static_cast<int>(idle.size())))], Kind::Click, x, y, x,
                 y);
        return;
    }
    if (targets.empty()) return;
    if (roll < 34 && _releaseFrame < 0) {
        // A press, a long press or a drag: shots are touches let go.
        const Target& held = pick();
        _releaseFrame = _frame + _random.Range(1, 40);
        Hold(held, x, y);
        return;
    }
    if (roll < 40) {
        const Target& first = pick();
        Send(first, Kind::Click, x, y, x, y);
        // The kind before the target, as in Act.
        const Kind secondKind = _random.Range(0, 2) == 0 ? Kind::Click : Kind::Down;
        Send(pick(), secondKind, x, y, x, y);
        return;
    }
    if (roll < 44) {
        const Target& target = pick();
        Send(target, Kind::Enter, x, y, x, y);
        Send(target, Kind::Exit, x, y, x, y);
        return;
    }
    Send(pick(), Kind::Click, x, y, x, y);
}

// Sends only the press on the first slot. Act finishes the drag on _releaseFrame with an enter and
// an up on the slot kept in _dragTo.
bool KoMonkeyPlayer::DragReelGem(const std::vector<Target>& targets) {
    // The shifter moves a reel gem by a drag from its slot to another one.
    std::vector<const Target*> slots;
    for (const Target& target : targets) {
        std::shared_ptr<platform::SceneObject> object = target.Object.lock();
        std::shared_ptr<KoBoardButtonTraits> traits = object ? object->GetComponent<KoBoardButtonTraits>() : nullptr;
        if (traits && traits->WhichBoard == KoBoardButtonTraits::BoardType::Slots) slots.push_back(&target);
    }
    // A drag needs somewhere to go, so fewer than two slots leave the turn to the ordinary roll.
    if (slots.size() < 2) return false;
    auto pickSlot = [&]() -> const Target& {
        return *slots[static_cast<std::size_t>(_random.Range(0, static_cast<int>(slots.size())))];
    };
    _held = pickSlot();
    // Drawn independently of the first, so both can be the same slot; the gem is then let go where
    // it was picked up.
    _dragTo = pickSlot();
    _heldX = 540.0f;
    _heldY = 400.0f;
    _releaseFrame = _frame + _random.Range(2, 30);
    Send(_held, Kind::Down, _heldX, _heldY, _heldX, _heldY);
    return true;
}

bool KoMonkeyPlayer::TouchLegalCell(const std::vector<Target>& targets) {
    // Most random cells are no move: half the touches in the waiting state
    // take a cell the rules name legal, or spin when none is, so that levels
    // are played to their end.
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<KoGameLogic>()) return false;
    const std::shared_ptr<KoGameLogic> logic = globals.Get<KoGameLogic>();
    const std::vector<VoPointInt2d> legal = logic->GetLegalMoves(true);
    // The spin button is the fallback and is replaced by a cell's button as soon as any legal move
    // exists.
    std::string name = KoPuzzleSceneFixtures::SpinButtonName;
    if (!legal.empty()) {
        const VoPointInt2d cell = legal[static_cast<std::size_t>(_random.Range(0, static_cast<int>(legal.size())))];
        name = KoPuzzleSceneFixtures::CellButtonName(cell.X, cell.Y);
    } else if (!logic->CanSpin()) {
        return false;
    }
    // The button is looked for among the pressable targets, so a legal cell whose button takes no
    // input at the moment gives false and no press.
    for (const Target& target : targets) {
        if (target.Name != name) continue;
        _held = target;
        _heldX = 540.0f;
        _heldY = 960.0f;
        // The press alone is sent now; Act releases it 1 to 19 frames later, and three times in
        // four on this same button.
        _releaseFrame = _frame + _random.Range(1, 20);
        Send(_held, Kind::Down, _heldX, _heldY, _heldX, _heldY);
        return true;
    }
    return false;
}

void KoMonkeyPlayer::CheckStuck(bool anythingToPress) {
    if (anythingToPress) {
        // Any pressable control restarts the wait and allows a new report, so each dry spell is
        // reported at most once.
        _lastPressableFrame = _frame;
        _stuckReported = false;
        return;
    }
    if (_stuckReported || _frame - _lastPressableFrame < _stuckFrames) return;
    _stuckReported = true;
    Fault("nothing to press for " + std::to_string(StuckSeconds) + " s (" + std::to_string(_stuckFrames) +
          " frames) in state " + StateName() + " (last input: " + _lastInput + ")");
}

// Returns false without touching counters when no valid player or data exists, so callers must not
// use the array then.
bool KoMonkeyPlayer::ReadCounters(Counters& counters) {
    // Only a record the game loaded: reading it would load one on demand.
    if (!VoPlayerManager::Instance().IsPlayerValid()) return false;
    const KoPlayerData* data = KoPlayerManager::Data();
    if (data == nullptr) return false;
    FillCounters(*data, counters);
    return true;
}

void KoMonkeyPlayer::CheckRecord() {
    Counters now{};
    if (!ReadCounters(now)) return;
    for (int i = 0; i < CounterCount; ++i) {
        // Reports the step below zero, not each frame spent there: 3 to -1 is a fault, -1 to -2 is
        // not. A first reading that is already negative counts as well.
        if (now[i] < 0 && (!_haveCounters || _counters[i] >= 0))
            Fault(std::string(CounterNames[i]) + " is " + std::to_string(now[i]) + " in state " + StateName() +
                  " (last input: " + _lastInput + ")");
        // A change is logged but is no fault; the line ties it to the last input for whoever reads
        // the run.
        if (_haveCounters && now[i] != _counters[i])
            *_out << "quorv: frame " << _frame << ": monkey sees " << CounterNames[i] << " " << _counters[i] << " -> "
                  << now[i] << " in " << StateName() << " (last input: " << _lastInput << ")" << std::endl;
    }
    if (!_haveCounters) {
        *_out << "quorv: monkey starts from record";
        for (int i = 0; i < CounterCount; ++i) *_out << " " << CounterNames[i] << " " << now[i];
        *_out << std::endl;
    }
    // Stored after the comparisons, since this reading is the baseline for the next frame.
    _counters = now;
    _haveCounters = true;
}

// Meant for a moment when the game has saved, as a counter changed since then shows up as a
// difference. Each counter that differs is a fault of its own.
void KoMonkeyPlayer::CheckSavedRecord() {
    Counters live{};
    if (!ReadCounters(live)) return;
    VoPlayer& current = VoPlayerManager::Instance().CurrentPlayer();
    // A second player object with the same id is used so that the data is read again instead of
    // being taken from the live player.
    VoPlayer reread(current.PlayerId(), current.Authenticated(), current.PlayerDataType());
    const KoPlayerData* onDisk = reread.GetData<KoPlayerData>();
    if (onDisk == nullptr) {
        Fault("the saved record cannot be read back");
        return;
    }
    Counters saved{};
    FillCounters(*onDisk, saved);
    for (int i = 0; i < CounterCount; ++i)
        if (saved[i] != live[i])
            Fault(std::string("the saved record holds ") + CounterNames[i] + " " + std::to_string(saved[i]) +
                  ", the game " + std::to_string(live[i]));
}

// Prints the counters as CheckRecord last read them, not the record as it stands at this moment.
void KoMonkeyPlayer::PrintSummary() const {
    *_out << "quorv: monkey sent " << _inputs << " inputs in " << _frame << " frames, entered " << _puzzlesEntered
          << " puzzle turns, ";
    if (_options.Puzzles) *_out << "ended " << _levelsEnded << " levels, ";
    *_out << _faults << " faults; record";
    for (int i = 0; i < CounterCount; ++i) *_out << " " << CounterNames[i] << " " << _counters[i];
    *_out << std::endl;
}

// Only counts and prints, so the run carries on. Callers that test on every frame need a flag or
// baseline of their own to avoid repeating the report.
void KoMonkeyPlayer::Fault(const std::string& what) {
    ++_faults;
    *_out << "quorv: frame " << _frame << ": monkey fault: " << what << std::endl;
}
