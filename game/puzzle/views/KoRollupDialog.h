#pragma once
// The victory roll-up: a dialog scene over the won board that shows the
// character, the goal-complete banner and the gold counted for the win, and
// plays one named animation (with its sound) per phase of the victory.
// Coins from fired powerups announce themselves and count on arrival:
//
//     dialog->AddExpectedGold(1);
//     KoGoldCoinAnimator* coin = dialog->MakeGoldCoin(position);
//     ...                                     // the coin arrives at NewGoldPanel
//     dialog->SetNewGoldAmount(dialog->GetNewGoldAmount() + 1);
//
// The size class of a win (its base gold) picks the conversion and award
// animations and their counting times. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Vector3.h"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform
class KoGoldCoinAnimator;
class KoInOutAnimator;
class VoInvisibleButton;
class VoUIText;

struct KoRollupAnimatorStates {
    enum class State : int32_t {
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
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 12> Rows{{
        {"TransitionMirelIn", "TransitionMirelIn", "TransitionMirelInAudio",
         "Empty 'TransitionMirelIn' field in inspector"},
        {"DisplayGoalComplete", "DisplayGoalComplete", "DisplayGoalCompleteAudio",
         "Empty 'DisplayGoalComplete' field in inspector"},
        {"ConvertingGoldSmall", "ConvertingGoldSmall", "ConvertingGoldSmallAudio",
         "Empty 'ConvertingGoldSmall' field in inspector"},
        {"ConvertingGoldMedium", "ConvertingGoldMedium", "ConvertingGoldMediumAudio",
         "Empty 'ConvertingGoldMedium' field in inspector"},
        {"ConvertingGoldLarge", "ConvertingGoldLarge", "ConvertingGoldLargeAudio",
         "Empty 'ConvertingGoldLarge' field in inspector"},
        {"TransitionMirelOut", "TransitionMirelOut", "TransitionMirelOutAudio",
         "Empty 'TransitionMirelOut' field in inspector"},
        {"ReceivingSingleCoin", "ReceivingSingleCoin", "ReceivingSingleCoinAudio",
         "Empty 'ReceivingSingleCoin' field in inspector"},
        {"ShowVictoryRollup", "ShowVictoryRollup", "ShowVictoryRollupAudio",
         "Empty 'ShowVictoryRollup' field in inspector"},
        {"AwardingGoldSmall", "AwardingGoldSmall", "AwardingGoldSmallAudio",
         "Empty 'AwardingGoldSmall' field in inspector"},
        {"AwardingGoldMedium", "AwardingGoldMedium", "AwardingGoldMediumAudio",
         "Empty 'AwardingGoldMedium' field in inspector"},
        {"AwardingGoldLarge", "AwardingGoldLarge", "AwardingGoldLargeAudio",
         "Empty 'AwardingGoldLarge' field in inspector"},
        {"DismissRollupDialog", "DismissRollupDialog", "DismissRollupDialogAudio",
         "Empty 'DismissRollupDialog' field in inspector"},
    }};
};

// The size class of a win by its base gold: below smallMax small, below mediumMax medium.
enum class KoGoldSizeClass { Small, Medium, Large };
KoGoldSizeClass KoGoldSizeClassOf(int baseGold, int smallMax, int mediumMax);

// A count-up window: seconds from the start of its animation.
struct KoCountingTimes {
    float Start = 0.0f;
    float End = 0.0f;
};

class KoRollupAnimator : public KoStateAnimator<KoRollupAnimatorStates> {
public:
    using AnimationState = State;

    // Set in the scene: the count-up windows of the conversion and award states.
    float ConvertGoldCountingStartTimeSmall = 0.0f;
    float ConvertGoldCountingEndTimeSmall = 0.0f;
    float ConvertGoldCountingStartTimeMedium = 0.0f;
    float ConvertGoldCountingEndTimeMedium = 0.0f;
    float ConvertGoldCountingStartTimeLarge = 0.0f;
    float ConvertGoldCountingEndTimeLarge = 0.0f;
    float AwardGoldCountingStartTimeSmall = 0.0f;
    float AwardGoldCountingEndTimeSmall = 0.0f;
    float AwardGoldCountingStartTimeMedium = 0.0f;
    float AwardGoldCountingEndTimeMedium = 0.0f;
    float AwardGoldCountingStartTimeLarge = 0.0f;
    float AwardGoldCountingEndTimeLarge = 0.0f;
    // When the star count changes in the award.
    float AwardStarTime = 0.0f;

    // The state's handle registered at wake; empty before or outside the enum.
    const VoPlayableAnimation& Animation(AnimationState state) const {
        static const VoPlayableAnimation none;
        return IsState(state) ? Registered(state) : none;
    }

    static AnimationState ConvertingState(KoGoldSizeClass size);
    static AnimationState AwardingState(KoGoldSizeClass size);
    KoCountingTimes ConvertCountingTimes(KoGoldSizeClass size) const;
    KoCountingTimes AwardCountingTimes(KoGoldSizeClass size) const;

    // Plays the state with its sound after the delay; the wait ends with the
    // animation. Continues at once for a value outside the enum.
    virtual VoYieldRef<> StartState(AnimationState state, float delay) {
        return KoStateAnimator::StartState(state, delay);
    }
    virtual const std::string& GetCurrentAnimationName() const {
        return VoPlayableQueueableAnimator::GetCurrentAnimationName();
    }
};

class KoRollupDialog : public VoSceneView {
public:
    // Set in the scene.
    std::shared_ptr<KoRollupAnimator> _rollupAnimator;
    std::shared_ptr<platform::SceneObject> _newGoldPanel;
    std::shared_ptr<platform::Text> _newGoldLabel;
    std::shared_ptr<VoUIText> _newGoldLabel2;
    std::shared_ptr<KoInOutAnimator> _mirelCelebrationAnimator;
    std::shared_ptr<VoInvisibleButton> _closeButton;
    // One flying coin carrying a KoGoldCoinAnimator.
    std::shared_ptr<platform::SceneObject> CoinTemplate;

    virtual KoRollupAnimator* RollupAnimator() { return _rollupAnimator.get(); }
    // The panel of newly counted gold: where the coins fly.
    virtual platform::SceneObject* NewGoldPanel() const { return _newGoldPanel.get(); }
    platform::Text* NewGoldLabel() const noexcept { return _newGoldLabel.get(); }
    VoUIText* NewGoldLabel2() const noexcept { return _newGoldLabel2.get(); }
    KoInOutAnimator* MirelCelebrationAnimator() const noexcept { return _mirelCelebrationAnimator.get(); }
    VoInvisibleButton* CloseButton() const noexcept { return _closeButton.get(); }

    // Adds to the gold the dialog expects (base gold at once, coins one by
    // one); the sum stops at the int limits.
    virtual void AddExpectedGold(int amount);
    virtual int GetNewGoldAmount() const { return _newGoldAmount; }
    // Writes both gold labels.
    virtual void SetNewGoldAmount(int amount);
    int GetExpectedGoldAmount() const noexcept { return _expectedGoldAmount; }
    bool HasAllExpectedGold() const noexcept { return _newGoldAmount >= _expectedGoldAmount; }
    // Shows the number in both labels without counting it.
    void ShowGold(int amount);
    // A coin made from the template at the world position; null without one.
    virtual KoGoldCoinAnimator* MakeGoldCoin(platform::Vector3 position);

protected:
    void DoAwake() override;

private:
    int _expectedGoldAmount = 0;
    int _newGoldAmount = 0;
};
