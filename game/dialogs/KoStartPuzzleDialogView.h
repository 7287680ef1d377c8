#pragma once
// The scene view of the start-puzzle dialog and of the retry dialog: the
// level's goals and number, the hard-mode decoration and three boost slots.
// Slot k shows the game config's Boosts entry k: locked, empty (a plus icon)
// or with the owned count.
//
//     view.SetBoostValue(ConsumableType::StartBomb, player->GetPowerupTotal(ConsumableType::StartBomb), false);
//     co_yield view.SlotAt(0)->Animator->StartAnimation(0.0f);
//
// The references are set in the scene before the view wakes; waking asserts
// them, registers the six slot buttons and builds the three boost icons.
// The goal list and the boost animators are the puzzle presentation's: the
// view reaches them through the narrow interfaces below. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoTextChoices.h"
#include "engine/presentation/VoToggle.h"
#include "game/config/KoConsumable.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/SceneObject.h"

class KoGameConfig;
class KoGameEvent;

// The level's goal list: one item per condition of the goal event.
class IKoGoalList {
public:
    enum class AnimatorState { PresentGoalItems = 0, AllGoalItemsCompleted = 1, Idle = 2 };

    virtual ~IKoGoalList() = default;
    virtual void SetGoal(KoGameEvent& goalEvent) = 0;
    virtual int GetNumberOfGoalItems() const = 0;
    // The scene-object name of the item's first piece view; none for an item
    // without a gem view or an index outside the list.
    virtual std::optional<std::string> GetGoalItemPieceViewName(int index) const = 0;
    // Starts a state of the list's animator after the delay (seconds).
    virtual void StartAnimatorState(AnimatorState state, float delay) = 0;
    // Starts the GoalItemCompleted look of the item; lists without item looks ignore it.
    virtual void StartItemCompleted(int /*index*/) {}
};

// An animator with one animation, started after a delay.
class IKoOneStateAnimator {
public:
    virtual ~IKoOneStateAnimator() = default;
    // What to wait for: the animation's end.
    virtual VoYieldRef<> StartAnimation(float startDelay) = 0;
    // Whether a started animation still runs; its start delay counts as running.
    virtual bool IsAnimating() const = 0;
};

// The level-number formats; argument 0 is the level number.
class KoLevelNumberTextChoices : public VoTextChoices {
public:
    VoDisplayText StandardLevel;
    VoDisplayText HardLevel;

    // The two texts with the item keys "Standard" and "Hard".
    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    void DoValidate() override {}
};

class KoStartPuzzleDialogView : public KoTwoButtonDialogView {
public:
    static constexpr float DefaultAnimationStageDelay = 0.5f;
    static constexpr const char* RetryText = "Try Again";

    // One boost slot as the scene sets it.
    struct Slot {
        std::shared_ptr<VoToggle> Button;
        std::shared_ptr<platform::SceneObject> IconSpot;
        std::shared_ptr<platform::Text> CountLabel;
        std::shared_ptr<platform::SceneObject> CountBubble;
        std::shared_ptr<platform::SceneObject> PlusIcon;
        std::shared_ptr<VoButton> LockedButton;
        std::shared_ptr<platform::SceneObject> LockedIcon;
        std::shared_ptr<IKoOneStateAnimator> Animator;
        std::shared_ptr<platform::SceneObject> RecTag;
    };

    struct Parts {
        std::shared_ptr<IKoGoalList> GoalList;
        std::shared_ptr<VoUIText> LevelNumberText;
        std::shared_ptr<VoUIText> HardLevelNumberText;
        std::shared_ptr<KoLevelNumberTextChoices> LevelNumberTextChoices;
        std::shared_ptr<IKoInOutAnimator> HardModeAnimator;
        std::shared_ptr<platform::SceneObject> DoubleCoinsIcon;
        // Template roots of the boost icons.
        std::shared_ptr<platform::SceneObject> StartBurstTemplate;
        std::shared_ptr<platform::SceneObject> StartBombTemplate;
        std::shared_ptr<platform::SceneObject> StartRocketsTemplate;
        std::shared_ptr<platform::SceneObject> StartSuperwildTemplate;
        std::shared_ptr<platform::SceneObject> DoubleLaserTemplate;
        std::array<Slot, 3> Slots;
        std::shared_ptr<platform::SceneObject> AltCanvasContainer;
        std::shared_ptr<platform::SceneObject> NewBoostPanel;
        std::array<std::shared_ptr<IKoInOutAnimator>, 3> PointOutBoostAnimators;
        std::shared_ptr<IKoInOutAnimator> StartBurstTutorializationAnimator;
        std::shared_ptr<IKoInOutAnimator> StartSuperwildTutorializationAnimator;
        std::shared_ptr<IKoInOutAnimator> StartBombTutorializationAnimator;
        std::shared_ptr<IKoInOutAnimator> StartRocketsTutorializationAnimator;
        std::shared_ptr<IKoInOutAnimator> DoubleLaserTutorializationAnimator;
        std::shared_ptr<IKoInOutAnimator> ShowingRetryLifeLossAnimator;
        float AnimationStageDelay = DefaultAnimationStageDelay;
    };

    KoStartPuzzleDialogView(References references, Parts parts);

    IKoGoalList* GoalList() const noexcept { return _parts.GoalList.get(); }
    VoUIText* LevelNumberText() const noexcept { return _levelNumberText.Get(); }
    VoUIText* HardLevelNumberText() const noexcept { return _hardLevelNumberText.Get(); }
    KoLevelNumberTextChoices* LevelNumberTextChoices() const noexcept { return _levelNumberTextChoices.Get(); }
    IKoInOutAnimator* HardModeAnimator() const noexcept { return _parts.HardModeAnimator.get(); }
    platform::SceneObject* DoubleCoinsIcon() const noexcept { return _parts.DoubleCoinsIcon.get(); }
    platform::SceneObject* AltCanvasContainer() const noexcept { return _parts.AltCanvasContainer.get(); }
    platform::SceneObject* NewBoostPanel() const noexcept { return _parts.NewBoostPanel.get(); }
    IKoInOutAnimator* ShowingRetryLifeLossAnimator() const noexcept {
        return _parts.ShowingRetryLifeLossAnimator.get();
    }
    float AnimationStageDelay() const noexcept { return _parts.AnimationStageDelay; }

    // Slot index 0..2; null outside.
    const Slot* SlotAt(int index) const noexcept;
    IVoButton* BoostButton(int index) const noexcept;
    IVoButton* BoostLockedButton(int index) const noexcept;
    IKoInOutAnimator* PointOutBoostAnimator(int index) const noexcept;
    // The tutorial panel of a start boost; null for any other type.
    IKoInOutAnimator* TutorializationAnimator(ConsumableType type) const noexcept;

    // Shows the slot that holds the type (the first one); nothing when no
    // slot holds it. A slot whose boost is not unlocked for the coming level
    // shows locked unless isTestLevel.
    void SetBoostValue(ConsumableType boostType, int newValue, bool isTestLevel);
    // Builds each slot's boost icon under its icon spot.
    void InitializeBoosts();
    // With true the action button reads "Try Again".
    void SetIsRetry(bool isRetry);

protected:
    void DoAwake() override;

private:
    platform::SceneObject* TemplateFor(ConsumableType type) const noexcept;

    Parts _parts;
    platform::Ref<VoUIText> _levelNumberText;
    platform::Ref<VoUIText> _hardLevelNumberText;
    platform::Ref<KoLevelNumberTextChoices> _levelNumberTextChoices;
};

// The game config; null, with a logged error, when it cannot be loaded.
std::shared_ptr<KoGameConfig> KoGameConfigIfLoaded();
// The game config's Boosts entry of slot index 0..2; none when the config,
// the list or the entry is missing.
std::optional<ConsumableType> KoConfiguredBoost(int slotIndex);
// The unlock level of a start boost; none for any other type.
std::optional<int> KoBoostUnlockLevel(ConsumableType type);
