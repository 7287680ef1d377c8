#pragma once
// The testers' scripted hands: a file of commands, one a line, played from
// the first frame on at the end of each frame, as the random player's
// inputs are. A command that waits (wait, frames, touch) ends the frame's
// turn; the others all go in the same frame. Blank lines and lines from '#'
// are skipped.
//
//     wait STATE NAME            until that state is active and no switch is pending
//     frames N                   let N frames go by
//     click|down|up|enter|exit TARGET [X Y]
//                                an event on TARGET at screen point X Y (any float,
//                                nan and inf too); TARGET is an object's name (the
//                                top dialog's first), cell:X,Y or slot:X,Y (the
//                                board's or the reels' button), cell:legal (a move
//                                the rules take), cell:illegal (a filled cell that
//                                is none), cell:hole (a cell without a square),
//                                cell:hammer, cell:nohammer (one the hammer takes, or not)
//     answer                     the top dialog's first of ActionButton, TapAnywhereButton,
//                                CloseButton, CancelButton
//     repeat N COMMAND...        the command N times in this frame
//     touch X Y [X Y]...         the fingers on the screen in the next frame
//     notouch                    no finger in the next frame
//     mouse X Y                  the pointer's position
//     key CODE                   a key down in the next frame, up in the one after
//     background SECONDS         to the background and back, between frames
//     print                      a line with the state, the map camera and the player's counts
//     texts                      a line with each text shown on the loaded screens (line
//                                breaks written as \n)
//
// A wait that runs out (3000 frames by default, "wait 600 STATE" for
// another bound), a target not found or a line not understood is a fault,
// and ends the script. The script's end is said once, with the frame.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class KoBackgrounding;
class VoStateMachine;
namespace platform {
class SceneObject;
}

class KoInputScript {
public:
    // Lines: the script's lines; away: the host's trips (outlives this).
    KoInputScript(VoStateMachine& machine, std::vector<std::string> lines, KoBackgrounding& away, std::ostream& out);
    ~KoInputScript();
    KoInputScript(const KoInputScript&) = delete;
    KoInputScript& operator=(const KoInputScript&) = delete;

    // Reads the file's lines; false, with the system's reason, when it cannot be read.
    static bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& reason);

    // Between frames: runs the script's commands due now.
    void BetweenFrames(long long frame);
    bool Finished() const noexcept { return _next >= _lines.size() && _waitFrames == 0 && !_waiting; }
    int Faults() const noexcept { return _faults; }

private:
    // False when the command waits (the rest of the script goes on in a later frame).
    bool Run(const std::string& line);
    void Fault(const std::string& what);
    // The control a target names (see above), or none.
    platform::SceneObject* FindTarget(const std::string& name) const;
    std::string StateName() const;
    void PrintTexts() const;
    bool StateReached() const;

    VoStateMachine* _machine;  // the application's, outlives this
    std::vector<std::string> _lines;
    KoBackgrounding* _away;
    std::ostream* _out;
    std::size_t _next = 0;
    long long _frame = 0;
    long long _waitFrames = 0;
    bool _waiting = false;
    std::string _waitState;
    long long _waitUntil = 0;
    bool _endSaid = false;
    int _faults = 0;
};
