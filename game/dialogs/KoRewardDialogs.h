#pragma once
// The two prize dialogs of the map:
// - day complete: opened by the last task of a day with the day's prize-set
//   id and the task sequence; shows the prizes in a closed chest, grants them
//   and marks the set claimed when the chest is opened, plays the reveal
//   that fits the number of prizes and hands the sequence back. A set
//   already claimed pops at once with the sequence;
// - daily bonus: grants the daily login bonus when it starts and shows the
//   bonus days as cards: past days open, today's opening after the dialog
//   has come in, days to come covered.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateDayCompleteDialog>(), std::vector<std::any>{id, sequence});
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "game/config/KoConsumable.h"
#include "game/dialogs/KoDialogState.h"
#include "game/meta/IKoInOutAnimator.h"
#include "game/meta/KoMetaServices.h"

class KoMainHudView;
class KoMapBottomHudView;
class KoTaskSequence;

class KoDayCompleteDialogView final : public KoTwoButtonDialogView {
public:
    struct Parts {
        std::shared_ptr<VoUIText> GoldLabel;
        std::shared_ptr<IKoConsumablePrizeView> PrizeView1, PrizeView2;
        std::shared_ptr<IKoInOutAnimator> Display1PrizeAnimator, Display2PrizesAnimator, Display3PrizesAnimator;
        std::string TestDayCompletePrizesId, TestDayComplete2PrizesId, TestDayComplete3PrizesId;
        std::shared_ptr<VoButton> OpenChestButton;
    };

    KoDayCompleteDialogView(References buttons, Parts parts)
        : KoTwoButtonDialogView(std::move(buttons)), _parts(std::move(parts)) {}

    VoUIText* GoldLabel() const noexcept { return _parts.GoldLabel.get(); }
    IKoConsumablePrizeView* PrizeView1() const noexcept { return _parts.PrizeView1.get(); }
    IKoConsumablePrizeView* PrizeView2() const noexcept { return _parts.PrizeView2.get(); }
    IKoInOutAnimator* Display1PrizeAnimator() const noexcept { return _parts.Display1PrizeAnimator.get(); }
    IKoInOutAnimator* Display2PrizesAnimator() const noexcept { return _parts.Display2PrizesAnimator.get(); }
    IKoInOutAnimator* Display3PrizesAnimator() const noexcept { return _parts.Display3PrizesAnimator.get(); }
    const std::string& TestDayCompletePrizesId() const noexcept { return _parts.TestDayCompletePrizesId; }
    const std::string& TestDayComplete2PrizesId() const noexcept { return _parts.TestDayComplete2PrizesId; }
    const std::string& TestDayComplete3PrizesId() const noexcept { return _parts.TestDayComplete3PrizesId; }
    VoButton* OpenChestButton() const noexcept { return _parts.OpenChestButton.get(); }

protected:
    void DoAwake() override;

private:
    Parts _parts;
};

// One prize of a set: its kind and amount.
struct KoPrize {
    ConsumableType Type = ConsumableType::Gold;
    int Quantity = 0;
};

class KoStateDayCompleteDialog final : public KoTwoButtonDialogState<KoDayCompleteDialogView> {
public:
    static constexpr const char* Name = "Day Complete Dialog";
    static constexpr const char* GrantLocation = "day_complete_dialog";

    KoStateDayCompleteDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // The prizes of the first set with that id, in config order; none when no set has it.
    static std::optional<std::vector<KoPrize>> GetDayCompleteRewardsFromId(const std::string& rewardId);
    const std::vector<KoPrize>& DayCompletePrizes() const noexcept { return _dayCompletePrizes; }

protected:
    void ActivateDialogView(KoDayCompleteDialogView& view) override;

private:
    VoYieldInstruction* OpenChest(KoDayCompleteDialogView& view);

    std::string _rewardId;
    std::vector<KoPrize> _dayCompletePrizes;
    std::shared_ptr<KoTaskSequence> _sequence;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};

// A picture with its amount, for one prize of a bonus day.
class IKoPrizeImageView {
public:
    virtual ~IKoPrizeImageView() = default;
    virtual void SetPrizeImage(ConsumableType type, int quantity) = 0;
    // The picture's own object; null when it has none.
    virtual platform::SceneObject* PrizeObject() const = 0;
};

class KoDailyBonusDialogView final : public KoTwoButtonDialogView {
public:
    // One bonus day's card.
    struct PrizeView {
        std::shared_ptr<platform::SceneObject> _prizeCard;
        std::vector<std::shared_ptr<IKoPrizeImageView>> _prizeImageViews;
        std::shared_ptr<IKoInOutAnimator> _prizeOpenAnimator;

        platform::SceneObject* PrizeCard() const noexcept { return _prizeCard.get(); }
        const std::vector<std::shared_ptr<IKoPrizeImageView>>& PrizeImageViews() const noexcept {
            return _prizeImageViews;
        }
        IKoInOutAnimator* PrizeOpenAnimator() const noexcept { return _prizeOpenAnimator.get(); }
    };

    KoDailyBonusDialogView(References buttons, std::vector<PrizeView> prizeViews)
        : KoTwoButtonDialogView(std::move(buttons)), _prizeViews(std::move(prizeViews)) {}

    const std::vector<PrizeView>& PrizeViews() const noexcept { return _prizeViews; }

private:
    std::vector<PrizeView> _prizeViews;
};

class KoStateDailyBonusDialog final : public KoTwoButtonDialogState<KoDailyBonusDialogView> {
public:
    static constexpr const char* Name = "Daily Bonus Dialog";

    KoStateDailyBonusDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    int CurrentBonusDay() const noexcept { return _currentBonusDay; }

protected:
    void ActivateDialogView(KoDailyBonusDialogView& view) override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* PreTransitionOut() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    IKoInOutAnimator* TodaysAnimator() const;

    int _currentBonusDay = 1;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};
