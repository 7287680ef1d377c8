#pragma once
// Three small notices:
// - video reward: the gold a rewarded video earned (granted by the video's
//   own state; this only shows it), revealed by its animator after the
//   dialog has come in;
// - stars: what the stars are for; a tap anywhere or Escape closes it;
// - not enough stars: a task costs more stars than the player has.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateVideoRewardDialog>(),
//                                      KoStateVideoRewardDialog::Reward{{ConsumableType::Gold, 25}});
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/config/KoConsumable.h"
#include "game/dialogs/KoDialogState.h"
#include "game/meta/IKoInOutAnimator.h"

class KoVideoRewardDialogView final : public KoTwoButtonDialogView {
public:
    KoVideoRewardDialogView(References buttons, std::shared_ptr<VoUIText> rewardQuantityText,
                            std::shared_ptr<IKoInOutAnimator> rewardAnimator)
        : KoTwoButtonDialogView(std::move(buttons)),
          _rewardQuantityText(std::move(rewardQuantityText)),
          _rewardAnimator(std::move(rewardAnimator)) {}

    VoUIText* RewardQuantityText() const noexcept { return _rewardQuantityText.get(); }
    IKoInOutAnimator* RewardAnimator() const noexcept { return _rewardAnimator.get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<VoUIText> _rewardQuantityText;
    std::shared_ptr<IKoInOutAnimator> _rewardAnimator;
};

class KoStateVideoRewardDialog final : public KoTwoButtonDialogState<KoVideoRewardDialogView> {
public:
    static constexpr const char* Name = "Video Reward Dialog";
    using Reward = std::map<ConsumableType, int32_t>;

    KoStateVideoRewardDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // Escape closes with no data, as the action button does.
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    const std::optional<Reward>& RewardReceived() const noexcept { return _reward; }

protected:
    void ActivateDialogView(KoVideoRewardDialogView& view) override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* PreTransitionOut() override;

private:
    std::optional<Reward> _reward;
};

// Only the tap-anywhere button is registered: the action and cancel buttons
// of the two-button base never reach the state.
class KoStarsDialogView final : public KoTwoButtonDialogView {
public:
    KoStarsDialogView(References buttons, std::shared_ptr<VoInvisibleButton> tapAnywhereButton)
        : KoTwoButtonDialogView(std::move(buttons)), _tapAnywhereButton(std::move(tapAnywhereButton)) {}

    IVoButton* TapAnywhereButton() const noexcept { return _tapAnywhereButton.get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<VoInvisibleButton> _tapAnywhereButton;
};

class KoStateStarsDialog final : public KoTwoButtonDialogState<KoStarsDialogView> {
public:
    static constexpr const char* Name = "Stars Dialog";

    KoStateStarsDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

protected:
    void ActivateDialogView(KoStarsDialogView& view) override { view.Activate(); }
};

class KoNotEnoughStarsDialogView final : public KoTwoButtonDialogView {
public:
    using KoTwoButtonDialogView::KoTwoButtonDialogView;
};

class KoStateNotEnoughStarsDialog final : public KoTwoButtonDialogState<KoNotEnoughStarsDialogView> {
public:
    static constexpr const char* Name = "Not Enough Stars Dialog";

    KoStateNotEnoughStarsDialog();

    std::string GetName() const override { return Name; }

protected:
    void ActivateDialogView(KoNotEnoughStarsDialogView& view) override { view.Activate(); }
};
