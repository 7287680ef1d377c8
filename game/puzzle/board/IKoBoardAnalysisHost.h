#pragma once
// What the board's obstacle and powerup analysis reads of the game that
// plays it: the goal and how far it is met, the moves left, three settings
// and the reels. The game logic answers; the board never reads the logic or
// the level's events itself.

#include <vector>

class KoBoard;
class KoGameEvent;
class KoGemFilter;
class KoGemGroup;

class IKoBoardAnalysisHost {
public:
    virtual ~IKoBoardAnalysisHost() = default;

    // The goal event now played, or null.
    virtual const KoGameEvent* CurrentGoal() const = 0;
    // How many of the goal's collecting conditions, not met yet, count the
    // group; 0 without a goal.
    virtual int CountUnmetGoalConditions(const KoGameEvent* goal, const KoGemGroup* group) const = 0;
    // The filters of those conditions, in their order (into is emptied
    // first): a group is counted by as many as match it. For a scan that
    // asks of many groups while the goal stands still.
    virtual void ListUnmetGoalFilters(const KoGameEvent* goal, std::vector<const KoGemFilter*>& into) const = 0;
    virtual int MovesLeft() const = 0;
    virtual bool ReelLaserAlwaysProgressesGoal() const = 0;
    virtual bool SmartLaserOnLastSpin() const = 0;
    virtual bool SuperwildsAffectAdjacent() const = 0;
    virtual const KoBoard& ReelBoard() const = 0;
};
