#pragma once
// Changes the state of a control of the puzzle screen, or of some board
// squares, each time a phase of play comes.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"
#include "game/puzzle/level/KoUIElementState.h"

struct KoUIEnableAction;

class KoEventPayloadEnableUI : public KoEventPayload {
public:
    VO_NESTED_ENUM(UIType, "Quorvalen.Game.Puzzle", SpinButton = 0, AllBoardSquares = 1, SpecificBoardSquares = 2,
                   HammerTrick = 3, ShifterTrick = 4, QuitButton = 5, MenuButton = 6);
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", GoalPresent = 0, WaitForAction = 1);
    using Squares = std::shared_ptr<const std::vector<VoPointInt2d>>;
    using UIEnableAction = KoUIEnableAction;

    // A null square list reads as empty.
    KoEventPayloadEnableUI(UIType element, Squares boardSquares, KoUIElementState newState, Phase phase);

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    // The queued action's parts; the square list is shared with every
    // action queued from this payload.
    UIType _element;
    Squares _boardSquares;
    KoUIElementState _newState;
    Phase _phase;
};

// KoEventPayloadEnableUI::UIEnableAction: one UI change queued on the game logic.
struct KoUIEnableAction {
    KoEventPayloadEnableUI::UIType Element;
    KoEventPayloadEnableUI::Squares BoardSquares;
    KoUIElementState NewState;

    KoUIEnableAction(KoEventPayloadEnableUI::UIType element, KoEventPayloadEnableUI::Squares boardSquares,
                     KoUIElementState newState)
        : Element(element), BoardSquares(std::move(boardSquares)), NewState(newState) {}
};
