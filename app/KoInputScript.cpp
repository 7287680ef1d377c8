/*
 * Plays a list of text commands against the running game, between frames. BetweenFrames takes the
 * lines in order and passes each to Run, which answers false when the rest has to go on in a later
 * frame. Two kinds of wait are kept: _waitFrames is counted down once per call, while _waiting
 * polls for _waitState until the frame _waitUntil. Pointer commands find their object through
 * FindTarget and queue an event for it. Fault ends the script by moving _next past the last line.
 */
#include "app/KoInputScript.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/KoAutoPlayer.h"
#include "app/KoBackgrounding.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoDialogState.h"
#include "game/meta/KoMapCamera.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace {

using Kind = platform::PointerEventKind;

constexpr long long kDefaultWaitFrames = 3000;

// The whole text must be the number: "1.5x" stops at the x and is refused. Empty text needs its
// own test, since strtof then leaves end on the terminating zero just as a complete number does.
// The value is written even when the answer is false.
bool ParseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

// Takes decimal whole numbers from 0 up. As with ParseFloat the value is stored before it is
// judged, so a refused "-5" still leaves -5 in the caller's variable.
bool ParseCount(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && value >= 0;
}

// Null while no puzzle logic is registered, which is normal outside a level; callers have to test
// it.
std::shared_ptr<KoGameLogic> Logic() {
    VoGlobals& globals = VoGlobals::Instance();
    return globals.Contains<KoGameLogic>() ? globals.Get<KoGameLogic>() : nullptr;
}

// Looks at layer 0 only. A cell without a gem group is not a hole: a hole is a group that holds a
// MissingSquare piece.
bool IsHole(KoGameLogic& logic, int x, int y) {
    const KoGemGroup* group = logic.Board().GetGemAt(x, y, 0);
    return group != nullptr && group->HasPieceWithTag(KoGemPiece::Tag::MissingSquare);
}

// The cell a cell:WHAT target names, or none.
std::optional<VoPointInt2d> PickCell(const std::string& what) {
    const std::shared_ptr<KoGameLogic> logic = Logic();
    if (!logic) return std::nullopt;
    if (what == "legal") {
        // The first move in the logic's own order, so this need not be the topmost cell as with
        // the other words.
        const std::vector<VoPointInt2d> legal = logic->GetLegalMoves(true);
        if (legal.empty()) return std::nullopt;
        return legal.front();
    }
    const VoPointInt2d size = logic->Board().Dimensions();
    // Scans row by row from y 0, and x within the row, so the same board gives the same cell each
    // time. A word that matches none of the tests runs through the whole board and ends as no
    // cell, which the caller reports as a missing target.
    for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x) {
            const bool hole = IsHole(*logic, x, y);
            if (what == "hole" && hole) return VoPointInt2d(x, y);
            if (what == "nohammer" && !logic->IsHammerable({x, y})) return VoPointInt2d(x, y);
            if (what == "hammer" && logic->IsHammerable({x, y})) return VoPointInt2d(x, y);
            // Holes and cells without a group are left out, so that the click lands on a real gem
            // that simply makes no move.
            if (what == "illegal" && !hole && logic->Board().GetGemAt(x, y, 0) != nullptr &&
                logic->GetMoveType({x, y}) == KoGameLogic::MoveType::Illegal)
                return VoPointInt2d(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

KoInputScript::KoInputScript(VoStateMachine& machine, std::vector<std::string> lines, KoBackgrounding& away,
                             std::ostream& out)
    : _machine(&machine), _lines(std::move(lines)), _away(&away), _out(&out) {}

KoInputScript::~KoInputScript() = default;

// Lines are appended to what the caller's vector already holds. Blank lines and '#' lines are kept
// too, so that an index in the vector still matches the line in the file when a fault is reported.
bool KoInputScript::ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& reason) {
    std::error_code error;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, &error);
    if (!bytes) {
        reason = error.message();
        return false;
    }
    std::istringstream text(*bytes);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return true;
}

std::string KoInputScript::StateName() const {
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    return active != nullptr ? active->GetName() : std::string("(none)");
}

// A pending switch counts as not reached, even if the wanted state is on top: the next commands
// would otherwise act on a state that is about to change.
bool KoInputScript::StateReached() const { return !_machine->HasPendingState() && StateName() == _waitState; }

// BetweenFrames has already moved _next past the line it runs, so the number printed is the
// failing line counted from 1.
void KoInputScript::Fault(const std::string& what) {
    ++_faults;
    *_out << "quorv: frame " << _frame << ": script fault: line " << _next << ": " << what << std::endl;
    // The rest of the script assumed what did not happen.
    _next = _lines.size();
    // Finished needs exactly 0 here, and a refused "frames -5" has already stored -5 in this
    // field.
    _waitFrames = 0;
}

void KoInputScript::BetweenFrames(long long frame) {
    _frame = frame;
    // "frames 3" sets 3: the next two calls count down to 2 and 1 and return, the third reaches 0
    // and goes on with the script in that same call.
    if (_waitFrames > 0 && --_waitFrames > 0) return;
    if (_waiting) {
        // The state is tested before the bound, so a state that comes on the very last frame still
        // counts. After the fault the code runs on: the loop below finds no lines left and the end
        // is said in this same call.
        if (!StateReached()) {
            if (_frame < _waitUntil) return;
            Fault("the state " + _waitState + " did not come; the game is in " + StateName());
        }
        _waiting = false;
    }
    while (_next < _lines.size()) {
        // The index moves before the command runs. A command that waits is then not run again when
        // the script resumes, and the end position that Fault sets is not advanced any further.
        const std::string line = _lines[_next++];
        if (!Run(line)) return;
    }
    // Reached only when the lines are used up and no wait is open; the flag keeps later calls from
    // printing the line again.
    if (!_endSaid) {
        _endSaid = true;
        *_out << "quorv: frame " << _frame << ": script ends in state " << StateName() << std::endl;
    }
}

// Answers a raw pointer that the scene keeps alive, so it is meant for use at once and not for
// keeping across frames.
platform::SceneObject* KoInputScript::FindTarget(const std::string& name) const {
    const bool slot = name.starts_with("slot:");
    if (name.starts_with("cell:") || slot) {
        // Both prefixes, "cell:" and "slot:", are five characters long, so one offset serves for
        // both.
        std::istringstream place(name.substr(5));
        int x = 0;
        int y = 0;
        char comma = 0;
        std::optional<VoPointInt2d> picked;
        // Reading the last digit of "cell:3,4" runs into the end of the text and sets eof, while
        // "cell:3,4x" stops before the x and is not taken as coordinates. What is no coordinate
        // pair is tried as a word such as "legal", but for cells only; a slot has no such words.
        if (place >> x >> comma >> y && comma == ',' && place.eof())
            picked = VoPointInt2d(x, y);
        else if (!slot)
            picked = PickCell(name.substr(5));
        if (!picked) return nullptr;
        std::shared_ptr<KoBoardView> board;
        // The reels' view is asked for only by slot targets and the board's view only by cell
        // targets; board stays empty if the view in question is not loaded.
        if (slot && VoSceneManager::HasSceneView<KoReelView>())
            board = VoSceneManager::FindSceneView<KoReelView>();
        else if (!slot && VoSceneManager::HasSceneView<KoBoardView>())
            board = VoSceneManager::FindSceneView<KoBoardView>();
        return KoAutoPlayer::CellButton(board.get(), *picked);
    }
    // The top dialog's own control first: a dialog below it has controls of the same names.
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    if (const auto* dialog = dynamic_cast<const KoDialogStateBase*>(active); dialog != nullptr && dialog->DialogScene())
        if (platform::SceneObject* found = KoAutoPlayer::FindActiveIn(*dialog->DialogScene(), name)) return found;
    // Only one object is looked up by name here, and it counts only while it is active in the
    // hierarchy.
    std::shared_ptr<platform::SceneObject> found = platform::World::Find(name);
    return found && found->GetActiveInHierarchy() ? found.get() : nullptr;
}

// True means that the next line may run in this frame, and that includes a fault, because Fault
// has already emptied the rest of the script. Commands whose arguments do not parse mostly fall
// through the tests below to the last Fault.
bool KoInputScript::Run(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty() || words.front().starts_with('#')) return true;
    const std::string& command = words.front();
    // Joins the words from an index on with single spaces, which lets state names and repeated
    // commands have several words; wider gaps in the script's line shrink to one space.
    auto rest = [&](std::size_t from) {
        std::string text;
        for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
        return text;
    };

    if (command == "wait" && words.size() >= 2) {
        long long bound = kDefaultWaitFrames;
        std::size_t from = 1;
        // A number is a bound only if a name follows it. At frame 100, "wait 600 Main Map" waits
        // for "Main Map" until frame 700, whereas "wait 600" waits for a state called "600".
        if (long long given = 0; words.size() >= 3 && ParseCount(words[1], given)) {
            bound = given;
            from = 2;
        }
        _waitState = rest(from);
        _waitUntil = _frame + bound;
        // A state that is already there costs no frame; the next line runs at once.
        if (StateReached()) return true;
        _waiting = true;
        return false;
    }
    // "frames 0" answers true and so does not end the frame's turn.
    if (command == "frames" && words.size() == 2 && ParseCount(words[1], _waitFrames)) return _waitFrames == 0;
    if (command == "repeat" && words.size() >= 3) {
        long long times = 0;
        if (!ParseCount(words[1], times)) {
            Fault("not a count: " + words[1]);
            return true;
        }
        const std::string repeated = rest(2);
        // The count of faults before the loop is what stops it: once a repetition raises it, the
        // remaining ones are skipped, so one bad command is reported once and not N times.
        const int faults = _faults;
        // The command goes through Run again, so repeats can be nested: "repeat 3 repeat 2 click
        // X" queues six clicks.
        for (long long i = 0; i < times && _faults == faults; ++i)
            if (!Run(repeated)) {
                Fault("a command that waits cannot be repeated: " + repeated);
                return true;
            }
        return true;
    }
    static const std::pair<const char*, Kind> Kinds[] = {
        {"click", Kind::Click}, {"down", Kind::Down}, {"up", Kind::Up}, {"enter", Kind::Enter}, {"exit", Kind::Exit}};
    for (const auto& [kindName, kind] : Kinds) {
        if (command != kindName) continue;
        float x = 0.0f;
        float y = 0.0f;
        // The point is given in full or not at all; without it the event is at 0, 0.
        if ((words.size() != 2 && words.size() != 4) ||
            (words.size() == 4 && (!ParseFloat(words[2], x) || !ParseFloat(words[3], y)))) {
            Fault("not understood: " + line);
            return true;
        }
        const std::string& name = words[1];
        // The target is looked up when the command runs, not when its event is handled, so it must
        // already exist and be active in this frame.
        platform::SceneObject* target = FindTarget(name);
        if (target == nullptr) {
            Fault("no " + name + " to " + command + " in state " + StateName());
            return true;
        }
        platform::PointerEventData data;
        data.position = {x, y};
        data.pressPosition = {x, y};
        platform::EventSystem::Queue(*target, kind, data);
        return true;
    }
    if (command == "answer" && words.size() == 1) {
        // The top dialog's first answer button, as the scripted player tries them:
        // all of its own first, since a dialog below it has buttons of the same names.
        const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
        const auto* dialog = dynamic_cast<const KoDialogStateBase*>(active);
        platform::SceneObject* target = nullptr;
        // Two passes are needed: going straight to FindTarget for each name could pick a lower
        // dialog's ActionButton although the top one has, say, only a CloseButton.
        if (dialog != nullptr && dialog->DialogScene()) {
            for (const char* button : KoAutoPlayer::DialogButtons)
                if ((target = KoAutoPlayer::FindActiveIn(*dialog->DialogScene(), button)) != nullptr) break;
        }
        // Once a target is set the remaining names are passed over, so the order of DialogButtons
        // decides which button wins.
        for (const char* button : KoAutoPlayer::DialogButtons)
            if (target == nullptr) target = FindTarget(button);
        if (target != nullptr) {
            platform::EventSystem::Queue(*target, Kind::Click, {});
            return true;
        }
        Fault("no answer button in state " + StateName());
        return true;
    }
    // The command word plus pairs of coordinates makes an odd number of words; an even number
    // leaves a coordinate without its partner and is refused at the end.
    if (command == "touch" && words.size() >= 3 && words.size() % 2 == 1) {
        platform::PointerFrame frame;
        for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
            platform::Touch touch;
            // The pairs start at words 1, 3 and 5, and halving the index numbers the fingers 0, 1
            // and 2. A finger keeps its id over several touch lines as long as it keeps its place
            // in the line.
            touch.fingerId = static_cast<int>(i / 2);
            if (!ParseFloat(words[i], touch.position.x) || !ParseFloat(words[i + 1], touch.position.y)) {
                Fault("not understood: " + line);
                return true;
            }
            frame.touches.push_back(touch);
        }
        platform::Input::PlayPointerScript({std::move(frame)});
        // The turn ends here so that the game runs a frame with these fingers before the next
        // line, perhaps another touch, is played.
        _waitFrames = 1;
        return false;
    }
    if (command == "notouch" && words.size() == 1) {
        // An empty frame is played explicitly, and like a touch it gets a game frame to itself.
        platform::Input::PlayPointerScript({platform::PointerFrame{}});
        _waitFrames = 1;
        return false;
    }
    if (command == "mouse" && words.size() == 3) {
        float x = 0.0f;
        float y = 0.0f;
        if (ParseFloat(words[1], x) && ParseFloat(words[2], y)) {
            platform::Input::SetMousePosition({x, y, 0.0f});
            return true;
        }
    }
    if (command == "key" && words.size() == 2) {
        long long code = 0;
        if (ParseCount(words[1], code)) {
            // Two steps are played, the key held and then nothing held, so the release needs no
            // command of its own.
            platform::Input::PlayKeyScript({{static_cast<int>(code)}, {}});
            return true;
        }
    }
    if (command == "background" && words.size() == 2) {
        long long seconds = 0;
        // Trips longer than 366 days are not taken and end as a line not understood.
        if (ParseCount(words[1], seconds) && seconds <= 366LL * 24 * 3600) {
            _away->Background(_frame, std::chrono::seconds(seconds));
            return true;
        }
    }
    if (command == "print" && words.size() == 1) {
        *_out << "quorv: frame " << _frame << ": script sees state " << StateName();
        // Each part of the line is printed only if its source exists, so the line is shorter
        // outside a puzzle or away from the map.
        if (const std::shared_ptr<KoGameLogic> logic = Logic())
            *_out << ", moves " << logic->MovesRemaining() << (logic->IsWon() ? ", won" : "")
                  << (logic->IsLost() ? ", lost" : "");
        if (VoGlobals::Instance().Contains<KoPuzzleController>()) {
            const std::shared_ptr<KoPuzzleController> puzzle = VoGlobals::Instance().Get<KoPuzzleController>();
            *_out << (puzzle->IsHintTimerRunning() ? ", hint timer running" : "")
                  << (puzzle->HasHintTimerFired() ? ", hint shown" : "");
        }
        if (const std::shared_ptr<KoMapCameraView> map = KoMapCameraView::Find())
            if (const KoMapCameraController* camera = map->CameraController();
                camera != nullptr && camera->GetSceneObject() != nullptr) {
                const platform::Vector3 at = camera->GetSceneObject()->GetLocalPosition();
                *_out << ", map camera at " << at.x << " " << at.y << " " << at.z;
                if (const platform::Camera* lens = camera->GetCamera())
                    *_out << " size " << lens->GetOrthographicSize();
            }
        // The player's counts are read only after the manager confirms a valid player, and only if
        // there is data behind it.
        if (VoPlayerManager::Instance().IsPlayerValid())
            if (const KoPlayerData* data = KoPlayerManager::Data())
                *_out << ", lives " << data->Lives->Value() << ", hammers " << data->Hammers->Value() << ", shifters "
                      << data->Shifters->Value() << ", gold " << data->Gold->Value();
        *_out << std::endl;
        return true;
    }
    if (command == "texts" && words.size() == 1) {
        PrintTexts();
        return true;
    }
    // Collects unknown commands as well as known ones with a wrong number of words or an
    // unreadable argument.
    Fault("not understood: " + line);
    return true;
}

// Walks every loaded scene's active roots and asks for each of the three text component types in
// turn, so the output is grouped by root and type, not by place on the screen.
void KoInputScript::PrintTexts() const {
    // One line a text: its line breaks are written as \n.
    auto line = [this](const platform::SceneObject& object, const std::string& text) {
        // Empty texts would only add lines that say nothing.
        if (text.empty()) return;
        std::string shown;
        for (const char c : text)
            shown += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        *_out << "quorv: frame " << _frame << ": text " << object.GetName() << ": " << shown << "\n";
    };
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects()) {
            if (!root->GetActiveInHierarchy()) continue;
            for (const auto& text : root->GetComponentsInChildren<VoUIText>())
                line(*text->GetSceneObject(), text->GetText());
            for (const auto& text : root->GetComponentsInChildren<platform::Text>())
                line(*text->GetSceneObject(), text->GetText());
            for (const auto& text : root->GetComponentsInChildren<platform::TextMesh>())
                line(*text->GetSceneObject(), text->GetText());
        }
    }
    *_out << std::flush;
}
