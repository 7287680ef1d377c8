#pragma once
// The buy-powerup dialog: sells one pack of a tool or start boost for gold,
// or, opened from the gold-awarding state, presents a powerup the player has
// just been given. Pushed with the powerup's ConsumableType:
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateBuyPowerupDialog>(), ConsumableType::Hammer);
//     // DoResume: std::any_cast<ConsumableType>(&data) -> bought; CancelButtonPressed -> not
//
// With too little gold the shop opens over it; after a shop purchase the buy
// is tried again, and the dialog stays open while gold is still short.
//
// The boost-locked dialog tells that a boost slot, a to-do tab or a relic is
// still locked; a tap anywhere closes it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoDisplayTextContainer.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoPowerupData.h"
#include "game/dialogs/KoDialogState.h"

class KoPuzzleController;
class VoJsonDictionary;

class KoBuyPowerupDialogView : public KoTwoButtonDialogView {
public:
    // One powerup the view can show.
    struct PowerupInfo {
        ::ConsumableType ConsumableType = ::ConsumableType::Hammer;
        std::shared_ptr<platform::SceneObject> PowerupImage;
        std::shared_ptr<KoPowerupData> PowerupData;
    };

    struct Parts {
        std::shared_ptr<VoUIText> TitleLabel;
        std::shared_ptr<VoDisplayTextContainer> UnlockPowerupText;
        std::shared_ptr<VoUIText> DescriptionLabel, QuantityLabel, GoldCostLabel, GoldDisplayLabel;
        std::shared_ptr<platform::SceneObject> GoldDisplayPanel;
        std::vector<PowerupInfo> PowerupInfos;
        std::shared_ptr<platform::SceneObject> CoinTextPanel, ContinueTextPanel;
        // Each optional.
        std::shared_ptr<VoAudioClip> BuyDialogAppearAudio, BuyDialogPurchaseAudio, UnlockDialogAppearAudio,
            UnlockDialogClaimAudio;
    };

    KoBuyPowerupDialogView(References references, Parts parts)
        : KoTwoButtonDialogView(std::move(references)), _parts(std::move(parts)) {}

    VoUIText* TitleLabel() const noexcept { return Live(_parts.TitleLabel); }
    VoDisplayTextContainer* UnlockPowerupText() const noexcept { return Live(_parts.UnlockPowerupText); }
    VoUIText* DescriptionLabel() const noexcept { return Live(_parts.DescriptionLabel); }
    VoUIText* QuantityLabel() const noexcept { return Live(_parts.QuantityLabel); }
    VoUIText* GoldCostLabel() const noexcept { return Live(_parts.GoldCostLabel); }
    VoUIText* GoldDisplayLabel() const noexcept { return Live(_parts.GoldDisplayLabel); }
    platform::SceneObject* GoldDisplayPanel() const noexcept { return Live(_parts.GoldDisplayPanel); }
    const std::vector<PowerupInfo>& PowerupInfos() const noexcept { return _parts.PowerupInfos; }
    platform::SceneObject* CoinTextPanel() const noexcept { return Live(_parts.CoinTextPanel); }
    platform::SceneObject* ContinueTextPanel() const noexcept { return Live(_parts.ContinueTextPanel); }
    const std::shared_ptr<VoAudioClip>& BuyDialogAppearAudio() const noexcept { return _parts.BuyDialogAppearAudio; }
    const std::shared_ptr<VoAudioClip>& BuyDialogPurchaseAudio() const noexcept {
        return _parts.BuyDialogPurchaseAudio;
    }
    const std::shared_ptr<VoAudioClip>& UnlockDialogAppearAudio() const noexcept {
        return _parts.UnlockDialogAppearAudio;
    }
    const std::shared_ptr<VoAudioClip>& UnlockDialogClaimAudio() const noexcept {
        return _parts.UnlockDialogClaimAudio;
    }

    // Shows only the image of that type.
    void SetPowerupImage(::ConsumableType type);

protected:
    void DoAwake() override;

private:
    template <class T>
    static T* Live(const std::shared_ptr<T>& object) noexcept {
        return object && !object->IsDestroyed() ? object.get() : nullptr;
    }

    Parts _parts;
};

class KoStateBuyPowerupDialog final : public KoTwoButtonDialogState<KoBuyPowerupDialogView> {
public:
    static constexpr const char* Name = "Buy Powerup Dialog";
    // The opener whose name switches to the unlock presentation.
    static constexpr const char* AwardingGoldStateName = "KoStateAwardingGold";
    static constexpr const char* PurchaseLocation = "buy_powerup_dialog";

    // On the game config's BuyPowerupDialog scene.
    KoStateBuyPowerupDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    ConsumableType Type() const noexcept { return _consumableType; }
    int PowerupGoldCost() const noexcept { return _powerupGoldCost; }
    bool UnlockingPowerup() const noexcept { return _unlockingPowerup; }

    // Takes the price and grants one pack; false, changing nothing, when gold is short.
    bool AttemptPurchase();

protected:
    void ActivateDialogView(KoBuyPowerupDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;

private:
    VoYieldInstruction* OnSuccessfulPurchase();
    void AwardPowerup();
    // The puzzle's level payload; null outside a puzzle.
    std::shared_ptr<VoJsonDictionary> LevelAnalyticsData() const;

    std::shared_ptr<KoPowerupData> _powerupData;
    ConsumableType _consumableType = ConsumableType::Hammer;
    std::weak_ptr<KoPuzzleController> _controller;
    bool _unlockingPowerup = false;
    int _powerupGoldCost = 0;
};

class KoBoostLockedDialogView : public KoTwoButtonDialogView {
public:
    KoBoostLockedDialogView(std::shared_ptr<VoInvisibleButton> tapAnywhereButton, std::shared_ptr<VoUIText> headerText,
                            std::shared_ptr<VoUIText> bodyText)
        : KoTwoButtonDialogView(References{}),
          _tapAnywhereButton(tapAnywhereButton),
          _headerText(headerText),
          _bodyTextUGUI(bodyText) {}

    VoUIText* HeaderText() const noexcept { return _headerText.Get(); }
    VoUIText* BodyTextUGUI() const noexcept { return _bodyTextUGUI.Get(); }
    IVoButton* TapAnywhereButton() const noexcept { return _tapAnywhereButton.Get(); }

protected:
    // Only the tap-anywhere button is registered.
    void DoAwake() override;

private:
    platform::Ref<VoInvisibleButton> _tapAnywhereButton;
    platform::Ref<VoUIText> _headerText;
    platform::Ref<VoUIText> _bodyTextUGUI;
};

class KoStateBoostLockedDialog final : public KoTwoButtonDialogState<KoBoostLockedDialogView> {
public:
    static constexpr const char* Name = "Boost Locked Dialog";
    static constexpr const char* LockedTabText = "This tab is locked.";

    // On the game config's BoostLockedDialog scene.
    KoStateBoostLockedDialog();

    std::string GetName() const override { return Name; }
    // Data: LockedJournalTabPressed, a VoTextField (shared or plain pointer)
    // whose text becomes the body, or nothing.
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

protected:
    void ActivateDialogView(KoBoostLockedDialogView& view) override;

private:
    bool _todoDialogLockedTab = false;
    std::optional<std::string> _overrideText;
};
