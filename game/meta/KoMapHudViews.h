#pragma once
// The map screen's HUDs: the top HUD (lives, gold, stars, relic progress,
// event timers, the corner cross-sell button), its reduced twin on the
// puzzle screen, and the bottom HUD (play button, to-do button, tutorial
// arrow, intro slide). The views decide nothing about flow: the map set-up
// and hub call them.
//
//     hud->UpdateValues();              // stars, gold, lives, relics
//     bottom->UpdateTaskAlert(manager.GetNumAffordableTasks());
//     co_yield hud->ChangeNextRelic();

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/scenes/VoUIText.h"
#include "game/meta/KoMapServices.h"
#include "platform/engine/UI.h"
#include "platform/engine/Vector2.h"

class TimeSpan;
class KoLivesHudUpdater;
class KoHlvCcsButton;
class IKoButton;
class IKoButtonRegistry;

namespace platform {
class RectTransform;
class Canvas;
class Texture2D;
}  // namespace platform

// A texture image element: the texture it shows.
class KoTextureImage : public platform::Component {
public:
    const std::shared_ptr<platform::Texture2D>& GetTexture() const noexcept { return _texture; }
    void SetTexture(std::shared_ptr<platform::Texture2D> texture) { _texture = std::move(texture); }

private:
    std::shared_ptr<platform::Texture2D> _texture;
};

// A view that keeps the buttons registered with it, in order. They are the
// view's buttons too: its controller gets their events and EnableButtons and
// DisableButtons reach them.
class KoHudViewBase : public VoSceneView {
public:
    const std::vector<IVoButton*>& RegisteredButtons() const noexcept { return _registeredButtons; }

protected:
    void RegisterButton(const std::shared_ptr<IVoButton>& button) {
        if (button == nullptr) return;
        _registeredButtons.push_back(button.get());
        VoSceneView::RegisterButton(button);
    }
    void DeregisterButton(IVoButton* button) {
        std::erase(_registeredButtons, button);
        VoSceneView::DeregisterButton(button);
    }

private:
    std::vector<IVoButton*> _registeredButtons;
};

// The lives texts, the same on both top HUDs.
struct KoLivesText {
    // "Full" at or above the maximum, else mm:ss of the time to the next life, "0:00" when none.
    static std::string ForLives(int lives, int maxLives, const TimeSpan& untilNextLife);
    // mm:ss below an hour, h:mm:ss from an hour on (days are not shown), "0:00" when none.
    static std::string ForUnlimited(const TimeSpan& untilEnd);
};

// What both top HUDs show and take: lives, gold and stars, and the buttons
// that buy them.
class KoTopHudViewBase : public KoHudViewBase {
public:
    IKoViewButton* BuyLivesButton() const noexcept { return _buyLivesButton.get(); }
    IKoViewButton* BuyGoldButton() const noexcept { return _buyGoldButton.get(); }
    IKoViewButton* StarsButton() const noexcept { return _starsButton.get(); }
    platform::SceneObject* PlusIcon1() const noexcept { return _plusIcon1.get(); }
    platform::SceneObject* PlusIcon2() const noexcept { return _plusIcon2.get(); }
    platform::SceneObject* InfinityIcon() const noexcept { return _infinityIcon.get(); }
    VoUIText* LivesCount() const noexcept { return _livesCount.get(); }
    VoUIText* LivesStatus() const noexcept { return _livesStatus.get(); }
    VoUIText* GoldAmount() const noexcept { return _goldAmount.get(); }
    VoUIText* StarAmount() const noexcept { return _starAmount.get(); }
    KoLivesHudUpdater* LivesUpdater() const noexcept { return _livesUpdater.get(); }

    void SetGold(int newValue);
    void UpdateGold();
    void SetLives(int numLives);
    void SetUnlimitedLives();
    // -1 while lives are unlimited.
    int UpdateLives();

    // Scene references.
    std::shared_ptr<IKoViewButton> _buyLivesButton, _buyGoldButton, _starsButton;
    std::shared_ptr<platform::SceneObject> _plusIcon1, _plusIcon2, _infinityIcon;
    std::shared_ptr<VoUIText> _livesCount, _livesStatus, _goldAmount, _starAmount;
    std::shared_ptr<KoLivesHudUpdater> _livesUpdater;

protected:
    // The player's stars, gold and lives.
    void ShowStarsGoldLives();
};

class KoMainHudView : public KoTopHudViewBase {
public:
    static std::shared_ptr<KoMainHudView> Find();
    // The registry the event timers and placement buttons add their buttons
    // to: they become this view's buttons, enabled and disabled with the
    // others. It holds the view weakly.
    static std::shared_ptr<IKoButtonRegistry> TimerButtonRegistry(const std::shared_ptr<KoMainHudView>& hud);

    IKoViewButton* OptionsButton() const noexcept { return _optionsButton.get(); }
    IKoViewButton* RelicCollectionButton() const noexcept { return _relicCollectionButton.get(); }
    platform::Component* PlacementButtonTimersUpdater() const noexcept { return _placementButtonTimersUpdater.get(); }
    IKoEventTimers* EventTimersUpdater() const noexcept { return _eventTimersUpdater.get(); }
    KoHlvCcsButton* CcsButton() const noexcept { return _ccsButton.get(); }
    KoTextureImage* LastCollectedRelicIcon() const noexcept { return _lastCollectedRelicIcon.get(); }
    KoTextureImage* NextRelicIcon() const noexcept { return _nextRelicIcon.get(); }
    KoTextureImage* FinalRelicIcon() const noexcept { return _finalRelicIcon.get(); }
    IKoInOutAnimator* ChangeNextRelicAnimator() const noexcept { return _changeNextRelicAnimator.get(); }
    IKoInOutAnimator* FinalRelicAnimator() const noexcept { return _finalRelicAnimator.get(); }

    void UpdateNextRelic();
    // Sets the id to the last collected relic before the first uncollected
    // one (left as it is when the first is uncollected); true when that
    // relic has not been animated yet.
    bool NeedsToChangeNextRelic(std::optional<std::string>& lastCollectedRelicId);
    void UpdateValues();
    VoYieldInstruction* ShowInteractiveIcons(bool doShow);
    VoYieldInstruction* ChangeNextRelic();
    // A timer's button joins the view's buttons; deregistered, it leaves them
    // and loses its controller.
    void RegisterTimerButton(const std::shared_ptr<IKoButton>& button);
    void DeregisterTimerButton(const std::shared_ptr<IKoButton>& button);

    // Scene references.
    std::shared_ptr<IKoViewButton> _optionsButton;
    std::shared_ptr<platform::Component> _placementButtonTimersUpdater;
    std::shared_ptr<IKoEventTimers> _eventTimersUpdater;
    std::shared_ptr<KoHlvCcsButton> _ccsButton;
    std::shared_ptr<IKoViewButton> _relicCollectionButton;
    std::shared_ptr<KoTextureImage> _lastCollectedRelicIcon, _nextRelicIcon, _finalRelicIcon;
    std::shared_ptr<IKoInOutAnimator> _changeNextRelicAnimator, _finalRelicAnimator;

protected:
    void DoAwake() override;

private:
    void ApplyRelicButton();

    bool _canShowRelicCollection = false;
    bool _wantsToShowRelicCollection = true;
};

class KoMainHudView_Puzzle : public KoTopHudViewBase {
public:
    void UpdateValues();
    void HideInteractiveIcons();

protected:
    void DoAwake() override;
};

class KoMapBottomHudView : public KoHudViewBase {
public:
    static std::shared_ptr<KoMapBottomHudView> Find();

    bool ShowingTaskTutorial() const noexcept { return _showingTaskTutorial; }
    void SetShowingTaskTutorial(bool showing) noexcept { _showingTaskTutorial = showing; }
    IKoViewButton* StartPuzzleButton() const noexcept { return _startPuzzleButton.get(); }
    VoUIText* NextPuzzleNumber() const noexcept { return _nextPuzzleNumber.get(); }
    VoUIText* HardPuzzleNumber() const noexcept { return _hardPuzzleNumber.get(); }
    platform::SceneObject* ArrowToPlay() const noexcept { return _arrowToPlay.get(); }
    platform::SceneObject* PlayIcon() const noexcept { return _playIcon.get(); }
    platform::SceneObject* HardIcon() const noexcept { return _hardIcon.get(); }
    IKoInOutAnimator* ArrowToPlayAnimator() const noexcept { return _arrowToPlayAnimator.get(); }
    IKoViewButton* TodoButton() const noexcept { return _todoButton.get(); }
    platform::SceneObject* TaskAlertIcon() const noexcept { return _taskAlertIcon.get(); }
    VoUIText* TaskAlertNumber() const noexcept { return _taskAlertNumber.get(); }
    IKoInOutAnimator* TaskTutorialAnimator() const noexcept { return _taskTutorialAnimator.get(); }
    platform::SceneObject* TransitionSlide() const noexcept { return _transitionSlide.get(); }
    IKoInOutAnimator* SlideAnimator() const noexcept { return _slideAnimator.get(); }
    platform::Text* TransitionSlideText() const noexcept { return _transitionText.get(); }
    IKoInOutAnimator* SlideTextAnimator() const noexcept { return _slideTextAnimator.get(); }

    void UpdateTaskAlert(int numAffordableTasks);
    VoYieldInstruction* ShowArrowToPlay();
    VoYieldInstruction* HideArrowToPlay();
    void UpdatePlayButton();

    std::shared_ptr<IKoViewButton> _startPuzzleButton;
    std::shared_ptr<VoUIText> _nextPuzzleNumber, _hardPuzzleNumber;
    std::shared_ptr<platform::SceneObject> _arrowToPlay, _playIcon, _hardIcon;
    std::shared_ptr<IKoInOutAnimator> _arrowToPlayAnimator;
    std::shared_ptr<IKoViewButton> _todoButton;
    std::shared_ptr<platform::SceneObject> _taskAlertIcon;
    std::shared_ptr<VoUIText> _taskAlertNumber;
    std::shared_ptr<IKoInOutAnimator> _taskTutorialAnimator;
    std::shared_ptr<platform::SceneObject> _transitionSlide;
    std::shared_ptr<IKoInOutAnimator> _slideAnimator;
    std::shared_ptr<platform::Text> _transitionText;
    std::shared_ptr<IKoInOutAnimator> _slideTextAnimator;

protected:
    void DoAwake() override;

private:
    bool _showingTaskTutorial = false;
};

// Keeps a top HUD's lives display current with the loop "Update Lives Meter".
class KoLivesHudUpdater : public VoComponent {
public:
    static constexpr const char* LoopName = "Update Lives Meter";
    ~KoLivesHudUpdater() override;

    KoMainHudView* MainHud() const noexcept { return _mainHud.get(); }
    KoMainHudView_Puzzle* MainHud_Puzzle() const noexcept { return _mainHud_Puzzle.get(); }
    bool HasLoop() const noexcept { return _livesUpdater != nullptr; }

    // Restarts the loop when there is one, else starts it (first step next Update).
    void BeginLivesTimer();
    // The handle stays, so the next BeginLivesTimer restarts it.
    void StopLivesTimer();

    std::shared_ptr<KoMainHudView> _mainHud;
    std::shared_ptr<KoMainHudView_Puzzle> _mainHud_Puzzle;

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    VoLoopHandle* _livesUpdater = nullptr;
};

// Rectangle of the cross-sell button as fractions of the screen.
struct hlvRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Places the publisher SDK's corner cross-sell button over this element.
class KoHlvCcsButton : public VoComponent {
public:
    std::optional<std::string> Location;

    void ShowCcsButton();
    void HideCcsButton();
    bool IsShowingCcsButton();
    platform::Rect GetCcsRectInParentSpace();
    static hlvRect GetCcsPercentBounds(platform::Rect buttonBounds, platform::Vector2 canvasSize);
    static std::string CreateBoundsString(hlvRect bounds, bool isPercentageBounds) noexcept;

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    platform::RectTransform* _buttonTransform = nullptr;
    platform::RectTransform* _canvasTransform = nullptr;
    platform::Canvas* _canvas = nullptr;
};
