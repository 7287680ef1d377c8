#pragma once
// The lives dialog of the map: the life count, the countdown to the next life
// or to the end of unlimited lives, and, at no life left, a refill bought with
// gold. Pushed with no data, or with CustomTransitionsObject when the to-do
// dialog starts a level without a life (the bottom HUD then stays):
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateLivesDialog>());
//     // DoResume: KoIsToken(data, KoStateLivesDialog::PurchaseButtonPressed) -> refilled
//
// While it is open it refreshes itself and the top HUD's lives twice a second
// in place of the HUD's own updater. With too little gold the shop opens over
// it and the refill is tried again after a shop purchase. Main thread only.

#include <memory>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "game/dialogs/KoDialogState.h"

class KoMainHudView;
class KoMapBottomHudView;

class KoLivesDialogView : public KoTwoButtonDialogView {
public:
    struct Parts {
        std::shared_ptr<VoUIText> TitleLabel, DescriptionLabel, GoldAmountLabel, LivesAmountLabel, TimerLabel;
        // The refill.
        std::shared_ptr<VoButton> PurchaseButton;
        std::shared_ptr<platform::SceneObject> InfinityIcon;
    };

    KoLivesDialogView(References references, Parts parts);

    VoUIText* TitleLabel() const noexcept { return _titleLabel.Get(); }
    VoUIText* DescriptionLabel() const noexcept { return _descriptionLabel.Get(); }
    VoUIText* GoldAmountLabel() const noexcept { return _goldAmountLabel.Get(); }
    VoUIText* LivesAmountLabel() const noexcept { return _livesAmountLabel.Get(); }
    VoUIText* TimerLabel() const noexcept { return _timerLabel.Get(); }
    IVoButton* PurchaseButton() const noexcept { return _purchaseButton.Get(); }
    platform::SceneObject* InfinityIcon() const noexcept { return _infinityIcon.Get(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<VoUIText> _titleLabel, _descriptionLabel, _goldAmountLabel, _livesAmountLabel, _timerLabel;
    platform::Ref<VoButton> _purchaseButton;
    platform::Ref<platform::SceneObject> _infinityIcon;
};

class KoStateLivesDialog final : public KoTwoButtonDialogState<KoLivesDialogView> {
private:
    static inline const KoSentinel _purchaseButtonPressed{"PurchaseButtonPressed"};

public:
    static constexpr const char* Name = "Lives Dialog";
    static constexpr const char* LoopName = "Update Lives Meter";
    static constexpr float RefreshSeconds = 0.5f;
    static constexpr const char* ExitPlacement = "more_lives_exit";
    // Result: a refill was bought. Not the shop's token.
    static constexpr const KoSentinel* PurchaseButtonPressed = &_purchaseButtonPressed;

    // On the game config's LivesDialog scene.
    KoStateLivesDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Counting, full or unlimited, from the player's lives now.
    void UpdateVisualState();
    void UpdateLivesTimer();
    // Stops the top HUD's updater and (re)starts the dialog's loop.
    void BeginLivesTimer();
    // Pays the refill and fills the lives; false, changing nothing, when gold is short.
    bool AttemptPurchase();

    // The timer texts: the unlimited countdown ("0:00", "<size=100%>07:05</size>",
    // "2:03:09"), and the time to the next life with its line break.
    static std::string UnlimitedLivesTimerText(const TimeSpan& untilEnd);
    static std::string NextLifeTimerText(const TimeSpan& untilNextLife);

    int ShownLives() const noexcept { return _numLives; }
    bool ShowsUnlimitedLives() const noexcept { return _hasUnlimitedLives; }

protected:
    void ActivateDialogView(KoLivesDialogView& view) override;
    VoYieldInstruction* PreTransitionIn() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;
    VoYieldInstruction* PostTransitionOut() override;

private:
    static VoCoroutineSequence UpdateLivesMeter(VoStateRef life);

    bool _skipHudDismiss = false;
    int _numLives = -1;
    bool _hasUnlimitedLives = false;
    VoLoopHandlePtr _livesUpdater;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};
