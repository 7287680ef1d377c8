/*
 * Bundles the animation number, its scene and phase, and a trick type with a delta, all fixed at
 * construction. Run is const and takes the game logic to act on, so repeated firings start from
 * the same values.
 */
#pragma once
// Queues a custom animation of the puzzle HUD or board for a phase.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadRunAnimation : public KoEventPayload {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", OnLoad = 0, UIAction = 1, GoalDismiss = 2, WaitForAction = 3,
                   GoalAdvancementDone = 4);
    VO_NESTED_ENUM(Scene, "Quorvalen.Game.Puzzle", PuzzleHud = 0, PuzzleBoard = 1);
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1, None = 2);

    // The initialisers follow the order of the fields, not of the parameters; members are
    // initialised in declaration order, so keep the two lists in step when adding one.
    KoEventPayloadRunAnimation(Phase phase, int animationNumber, Scene scene, bool waitForPrevious,
                               TrickType updateTrickCount, int deltaFromRealTricks)
        : _animationNumber(animationNumber),
          _scene(scene),
          _phase(phase),
          _waitForPrevious(waitForPrevious),
          _updateTrickCount(updateTrickCount),
          _deltaFromRealTricks(deltaFromRealTricks) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    int _animationNumber;
    Scene _scene;
    Phase _phase;
    bool _waitForPrevious;
    TrickType _updateTrickCount;
    int _deltaFromRealTricks;
};
