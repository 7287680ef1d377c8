#pragma once
// The progress of every running event as a bar with one slot per event
// level, reward pictures on the levels still to come, the event's character
// and the time left. The start-puzzle dialog shows it at rest, the victory
// roll-up animates it from the old level to the new one:
//
//     view->SetController(dialogState);
//     for (auto* state : KoGameEventUtil::GetEventsByStatus(KoEventStatus::InProgress))
//         view->SetEventData(*config, progress, progress, KoEventProgressAnimator::BackgroundType::PuzzleStart, dialogState);
//
// Tapping a reward picture opens a preview of that level's prizes.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoViewButtonList.h"

class KoConfigGameEvent;
class KoEventTimerTextChoices;
class KoEventTimerView;
class VoCoroutineSequence;
class VoTemplateAsset;

// One prize item of a reward level.
struct KoPrizeItem {
    ConsumableType Type = ConsumableType::Gold;
    int Quantity = 0;
};

// The picture of one reward level on a bar, with its preview panel.
class KoEventProgressBarRewardView : public VoComponent {
public:
    static constexpr const char* TooManyPrizesMessage = "Can't display more than 3 prizes";

    std::shared_ptr<IKoButton> RewardPreviewButton;
    std::shared_ptr<IKoInOutAnimator> RewardsPanelAnimator;
    std::shared_ptr<IKoConsumablePrizeView> PrizeView1;
    std::shared_ptr<IKoConsumablePrizeView> PrizeView2;
    std::shared_ptr<IKoConsumablePrizeView> PrizeView3;
    std::shared_ptr<platform::SceneObject> BackgroundObject;
    float OnePrizeBackgroundScaleX = 1.0f;
    float TwoPrizeBackgroundScaleX = 1.0f;
    float ThreePrizeBackgroundScaleX = 1.0f;

    std::vector<KoPrizeItem> Rewards;
    bool RewardPreviewShowing = false;

    // Shows the first empty slot and widens the panel to it.
    void AddPrize(ConsumableType type, int quantity);
    // Empties and hides the slots; the panel keeps its width.
    void ClearPrizes();

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
};

// One event's bar.
class KoEventProgressAnimator : public VoComponent {
public:
    VO_NESTED_ENUM(AnimationType, "Quorvalen.Game.Meta", Idle = 0, Fill = 1);
    VO_NESTED_ENUM(BackgroundType, "Quorvalen.Game.Meta", PuzzleStart = 0, RollUp = 1);
    static constexpr const char* BackwardsMessage = "Can't play progress backwards";

    struct AnimationInfo {
        AnimationType Type = AnimationType::Idle;
        int Level = 0;
        std::shared_ptr<platform::EngineObject> Animation;
    };

    std::shared_ptr<KoEventTimerView> Timer;
    std::vector<AnimationInfo> AnimationInfos;
    // The anchor of level n's picture at n - 1.
    std::vector<std::shared_ptr<platform::SceneObject>> RewardLevelPositions;
    std::vector<std::shared_ptr<platform::SceneObject>> ProgressObjects;
    std::shared_ptr<platform::SceneObject> BackgroundObjectPuzzleStart;
    std::shared_ptr<platform::SceneObject> BackgroundObjectRollUp;
    int BackgroundSizePerLevel = 0;
    int BackgroundPaddingSize = 0;
    // The playable animator the bar's clips run on.
    std::shared_ptr<IKoQueueableAnimator> Animator;

    void SetBackgroundSize(int levels, BackgroundType type);
    // The new picture's preview button; null when none could be made.
    std::shared_ptr<IKoButton> SetRewardTemplate(int level, VoTemplateAsset& rewardTemplate,
                                                 std::vector<KoPrizeItem> rewards);
    // The preview button of the picture at that level; null for none.
    std::shared_ptr<IKoButton> RewardButtonAt(int level) const;
    // Level old at rest, then one fill per level gained.
    void Play(int oldProgress, int newProgress);
    // Asserts when the animation is absent.
    std::optional<KoPlayableAnimation> GetAnimation(AnimationType type, int level) const;

    bool IsRewardPreviewButton(const IVoButton* button) const;
    bool IsRewardPreviewShowing(const IVoButton* button) const;
    void ShowRewardPreview(const IVoButton* button);
    void HideRewardPreview();

    const std::map<int, std::shared_ptr<KoEventProgressBarRewardView>>& RewardViews() const noexcept {
        return _rewardViews;
    }

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}

private:
    const KoPlayableAnimation* Find(AnimationType type, int level) const;
    KoEventProgressBarRewardView* Owner(const IVoButton* button) const;

    std::map<std::pair<AnimationType, int>, KoPlayableAnimation> _animations;
    std::map<int, std::shared_ptr<KoEventProgressBarRewardView>> _rewardViews;
};

// A bar driven by the engine animator of its own object; for authored content.
class KoEventProgressBar : public VoComponent {
public:
    static constexpr const char* OldProgressParameter = "OldProgress";
    static constexpr const char* NewProgressParameter = "NewProgress";
    static constexpr const char* EntryState = "Entry";

    void Play(int oldProgress, int newProgress);

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}

private:
    std::shared_ptr<IKoParameterAnimator> _animator;
};

class KoEventProgressView : public VoSceneView {
public:
    static constexpr const char* LoopName = "Update Event Progress Timers";
    static constexpr float RefreshSeconds = 1.0f;

    std::shared_ptr<platform::SceneObject> EventProgressContainer;
    std::shared_ptr<KoEventTimerTextChoices> TextChoices;
    std::shared_ptr<IKoButton> TapAnywhereButton;
    std::shared_ptr<platform::SceneObject> DebugPanelObject;
    std::shared_ptr<platform::SceneObject> DebugAddProgressButton;
    std::shared_ptr<platform::SceneObject> DebugResetProgressButton;

    platform::SceneObject* DebugPanel() const noexcept { return DebugPanelObject.get(); }

    // Shows one event's bar, made on the first call for the event.
    void SetEventData(KoConfigGameEvent& event, int oldProgress, int newProgress,
                      KoEventProgressAnimator::BackgroundType background, const VoStateRef& controller);
    bool IsRewardPreviewButton(const IVoButton* button) const;
    bool IsRewardPreviewShowing(const IVoButton* button) const;
    void ShowRewardPreview(const IVoButton* button);
    void HideRewardPreview();

    // The view's buttons and the state they report to.
    KoViewButtonList& Buttons() noexcept { return _buttons; }
    void SetController(const VoStateRef& state) { _buttons.SetController(state); }

    // In the order made.
    const std::vector<std::pair<std::string, std::shared_ptr<KoEventProgressAnimator>>>& Bars() const noexcept {
        return _bars;
    }

protected:
    void DoAwake() override;
    void OnDestroy() override;

private:
    static VoCoroutineSequence UpdateTimers(std::weak_ptr<KoEventProgressView> self);
    void RefreshTimers();
    std::shared_ptr<KoEventProgressAnimator> BarFor(KoConfigGameEvent& event);

    std::vector<std::pair<std::string, std::shared_ptr<KoEventProgressAnimator>>> _bars;
    KoViewButtonList _buttons;
    VoLoopHandle* _loop = nullptr;
};
