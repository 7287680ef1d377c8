#pragma once
// What the board's obstacle and powerup analysis reads of the game that
// plays it: the goal and how far it is met, the moves left, three settings
// and the reels. The game logic answers; the board never reads the logic or
// the level's events itself.

class KoBoard;
class KoGameEvent;
class KoGemGroup;

class IKoBoardAnalysisHost {
public:
    virtual ~IKoBoardAnalysisHost() = default;

    // The goal event now played, or null.
    virtual const KoGameEvent* CurrentGoal() const = 0;
    // How many of the goal's collecting conditions, not met yet, count the
    // group; 0 without a goal.
    virtual int CountUnmetGoalConditions(const KoGameEvent* goal, const KoGemGroup* group) const = 0;
    virtual int MovesLeft() const = 0;
    virtual bool ReelLaserAlwaysProgressesGoal() const = 0;
    virtual bool SmartLaserOnLastSpin() const = 0;
    virtual bool SuperwildsAffectAdjacent() const = 0;
    virtual const KoBoard& ReelBoard() const = 0;
};
