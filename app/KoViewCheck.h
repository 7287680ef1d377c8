#pragma once
// The testers' check that the puzzle shows the board the rules hold. At the
// end of every frame in which the puzzle rests in its waiting state, and as
// a level ends won or lost, it compares the board and reel views with the game logic's
// boards (each layer's group view, its pieces in order, the template, the
// hits shown, the meters, where the group stands, the square and its
// button), looks for group views left over in the view containers or loose
// in the scene, and compares the HUD's moves and goal items with the
// logic's values. Looks that are still animating (a meter easing, a spent
// hit waiting to be hidden, a piece still flying) count only once they have
// had the time to settle, and the goal items once no piece still flies to
// them; what is still different when the player can act is a line
// "quorv: frame N: view differs: ...".
//
//     KoViewCheck check(*application->StateMachine(), std::cout);
//     ... frames ...
//     check.PrintSummary();
//     return check.Differences() == 0 ? 0 : 8;
//
// Main thread only.

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KoBoard;
class KoBoardView;
class KoGameLogic;
class KoGemGroup;
class KoPuzzleHudView;
class KoReelView;
class VoStateMachine;
namespace platform {
class SceneObject;
}

class KoViewCheck {
public:
    // Seconds of the animation clock a look may take to settle after the
    // waiting state began (a meter's fill, a slide).
    static constexpr double SettleSeconds = 2.5;
    // A view outside the board's cells (in flight, detached) for longer than
    // this many seconds of the animation clock shows a piece that is gone.
    static constexpr double LooseViewSeconds = 10.0;

    KoViewCheck(VoStateMachine& machine, std::ostream& out);
    ~KoViewCheck();
    KoViewCheck(const KoViewCheck&) = delete;
    KoViewCheck& operator=(const KoViewCheck&) = delete;

    // The machine switches to this state (before it starts).
    void OnSwitch(const std::string& next);
    // Differences reported so far (each one once per waiting visit).
    int Differences() const noexcept { return _differences; }
    int Checks() const noexcept { return _checks; }
    void PrintSummary() const;

    // The differences between the views and the logic now; settled: the
    // looks that animate have had their time; arriving: groups that a live
    // replay has still to put on the board; toGoal: pieces of a live replay
    // still fly to the goal panel (each steps its item as it lands);
    // movesCounted: the moves counter shows the logic's moves left.
    static std::vector<std::string> Compare(const KoGameLogic& logic, const KoBoardView& board, const KoReelView* reels,
                                            const KoPuzzleHudView* hud, bool settled,
                                            const std::set<const KoGemGroup*>& arriving = {}, bool toGoal = false,
                                            bool movesCounted = true);

private:
    void OnEndOfFrame();
    // Reports what the last check in the waiting state found.
    void Report(const std::string& where);
    std::vector<std::string> CompareNow(bool settled, bool movesCounted = true);
    // Times the views outside the cells; with out, adds those out too long.
    void CheckLooseViews(std::vector<std::string>* out);

    VoStateMachine* _machine;  // the application's, outlives the check
    std::ostream* _out;
    int _hook = 0;
    long long _frame = 0;
    bool _waiting = false;
    // The level's end has been compared (a won level's before its gold award).
    bool _endChecked = false;
    // The win found infinite moves: the counter was not counted down.
    bool _movesInfiniteAtCashIn = false;
    double _waitingSince = 0.0;
    std::vector<std::string> _last;
    // Views outside the cells (the group's object and its top piece view),
    // and since when (the slower of the game and animation clocks).
    using LooseKey = std::pair<const platform::SceneObject*, const void*>;
    std::map<LooseKey, double> _looseSince;
    int _differences = 0;
    int _checks = 0;
    int _visits = 0;
};
