#pragma once
// What the match controller needs of the victory roll-up dialog: a coin
// factory, the panel the coins fly to, the counted gold and the dialog's
// animator. The dialog itself is a scene view of the victory screen that
// implements this.
//
//     dialog->AddExpectedGold(1);
//     KoGoldCoinAnimator* coin = dialog->MakeGoldCoin(position);
//     ...                                     // the coin arrives at NewGoldPanel
//     dialog->SetNewGoldAmount(dialog->GetNewGoldAmount() + 1);
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Vector3.h"

namespace platform {
class SceneObject;
}
class KoGoldCoinAnimator;

class KoRollupAnimator {
public:
    enum class AnimationState : int32_t {
        TransitionMirelIn = 0,
        DisplayGoalComplete = 1,
        ConvertingGoldSmall = 2,
        ConvertingGoldMedium = 3,
        ConvertingGoldLarge = 4,
        TransitionMirelOut = 5,
        ReceivingSingleCoin = 6,
        ShowVictoryRollup = 7,
        AwardingGoldSmall = 8,
        AwardingGoldMedium = 9,
        AwardingGoldLarge = 10,
        DismissRollupDialog = 11
    };

    virtual ~KoRollupAnimator() = default;
    // Plays the state with its sound; its animation is named after the state.
    virtual VoYieldRef<> StartState(AnimationState state, float delay) = 0;
    virtual const std::string& GetCurrentAnimationName() const = 0;
};

class KoRollupDialog : public VoComponent {
public:
    // Adds to the gold the dialog expects from flying coins.
    virtual void AddExpectedGold(int amount) = 0;
    // A coin made from the coin template at the world position; null without one.
    virtual KoGoldCoinAnimator* MakeGoldCoin(platform::Vector3 position) = 0;
    // The panel of newly counted gold: where the coins fly.
    virtual platform::SceneObject* NewGoldPanel() const = 0;
    virtual int GetNewGoldAmount() const = 0;
    // Writes both gold labels.
    virtual void SetNewGoldAmount(int amount) = 0;
    virtual KoRollupAnimator* RollupAnimator() = 0;
};
