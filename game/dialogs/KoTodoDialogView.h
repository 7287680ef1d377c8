#pragma once
// The journal's scene view: the to-do tab with one row per active task, the
// news feed, the relic book's tabs (posts, relics, friends), the progress
// slider, day and adventure labels, and the tutorial and check-off
// animators. KoStateTodoDialog drives it; the view only shows.
//
//     view.RefreshTaskList(manager.ActiveTasks());   // rows "TaskButton0", "TaskButton1", ...
//     KoTask* tapped = view.GetPressedTask(1);
//     view.SwitchTab(*toggle);
//
// The tab toggles are in the order relic book, to-do, news, posts, relics,
// friends; the locked buttons (shown over a tab that is not open yet) in the
// order relic book, news, posts, relics, friends.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/presentation/VoToggle.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"
#include "game/meta/KoTaskItemView.h"
#include "platform/engine/UILayout.h"

class KoTask;
class KoTaskBase;

// The journal's star animations: one state per row that a star flies to.
class KoTodoAnimator : public platform::Component {
public:
    enum class State : int32_t { SpendStarOnTask1 = 0, SpendStarOnTask2 = 1, SpendStarOnTask3 = 2 };
    struct Start {
        State state;
        double time;
    };

    // Seconds between two stars of one payment.
    float StarDelay = 0.15f;
    // The length of each state's animation; a state with a negative length has none.
    std::array<float, 3> StateSeconds{0.5f, 0.5f, 0.5f};

    // Starts the state's animation after the delay; the wait ends with it (at
    // once when the state has none).
    VoYieldInstruction* StartState(State state, float startDelay);
    // Every start, with the game time it was made at.
    const std::vector<Start>& Starts() const noexcept { return _starts; }

private:
    std::vector<Start> _starts;
};

// What a news post offers on its button.
enum class KoNewsOfferType : int32_t {
    None = 0,
    BuyPowerupHammer = 1,
    BuyPowerupShifter = 2,
    BuyPowerupStartBurst = 3,
    BuyPowerupStartSuperwild = 4,
    BuyPowerupStartRockets = 5,
    BuyPowerupStartBomb = 6,
    BuyPowerupDoubleLaser = 7,
    BuyPowerupContinueToken = 8,
    AuthOffer = 9,
};

// One post of the news feed; its buttons ("NewsLinkButton", "NewsOfferButton",
// "NewsEventButton") lie below it.
class KoNewsItemView : public platform::Component {
public:
    std::string ButtonHyperlink;
    KoNewsOfferType ButtonOfferType = KoNewsOfferType::None;
};

// One relic or friend entry, on the root of its template (the to-do book's
// entries, the relic book's and the claimed relic's). In the to-do book its
// button is "RelicCollected" or "FriendCollected". The references are set by
// the template; any may be missing.
class KoRelicBookCollectableView : public platform::Component {
public:
    std::string CollectableId;

    std::shared_ptr<platform::RawImage> _mainImage;
    // The plate behind the name.
    std::shared_ptr<platform::Image> _nameLabel;
    std::shared_ptr<VoUIText> _displayText;
    std::shared_ptr<VoUIText> _displayTextShadow;
    // The two parts of the new-marker.
    std::shared_ptr<platform::Image> _newBackgroundImage;
    std::shared_ptr<platform::Image> _newBlueDot;
    std::shared_ptr<VoButton> _openInfoButton;

    platform::RawImage* MainImage() const noexcept { return _mainImage.get(); }
    platform::Image* NameLabel() const noexcept { return _nameLabel.get(); }
    VoUIText* DisplayText() const noexcept { return _displayText.get(); }
    VoUIText* DisplayTextShadow() const noexcept { return _displayTextShadow.get(); }
    platform::Image* NewBackgroundImage() const noexcept { return _newBackgroundImage.get(); }
    platform::Image* NewBlueDot() const noexcept { return _newBlueDot.get(); }
    VoButton* OpenInfoButton() const noexcept { return _openInfoButton.get(); }
};

class KoTodoDialogView : public KoTwoButtonDialogView {
public:
    enum Tab { RelicBookTab = 0, TodoTab = 1, NewsTab = 2, PostsTab = 3, RelicsTab = 4, FriendsTab = 5 };
    enum Locked { RelicBookLocked = 0, NewsLocked = 1, PostsLocked = 2, RelicsLocked = 3, FriendsLocked = 4 };

    struct Parts {
        std::shared_ptr<KoTodoAnimator> DialogAnimator;
        std::shared_ptr<VoUIText> AdventureTitle;
        std::shared_ptr<VoUIText> AdventureSubtitle;
        std::shared_ptr<VoUIText> DayLabel;
        std::shared_ptr<VoUIText> TaskModeLabel;
        // The progress slider's fill.
        std::shared_ptr<platform::Image> ProgressSlider;
        // The to-do tab's scroll area and, inside it, the panel of task rows.
        std::shared_ptr<platform::SceneObject> TodoPanel;
        std::shared_ptr<platform::SceneObject> TaskItemPanel;
        std::shared_ptr<platform::SceneObject> TaskCompleteCheckmark;
        std::shared_ptr<IKoInOutAnimator> CompleteTaskAnimator;
        std::shared_ptr<IKoInOutAnimator> TransitionTaskAnimator;
        std::shared_ptr<IKoInOutAnimator> TaskTutorialAnimator;
        std::shared_ptr<IKoInOutAnimator> DayCompleteTutorialAnimator;
        std::shared_ptr<VoButton> DayCompleteTutorialTapButton;
        std::shared_ptr<VoButton> DebugUndoTaskButton;
        std::shared_ptr<VoButton> VideoRewardButton;
        std::array<std::shared_ptr<VoToggle>, 6> TabToggles;
        // The page each tab shows.
        std::array<std::shared_ptr<platform::SceneObject>, 6> TabPages;
        std::array<std::shared_ptr<VoButton>, 5> LockedButtons;
        // The buttons of the news posts and of the relic book's entries.
        std::vector<std::shared_ptr<VoButton>> FeedButtons;
    };

    KoTodoDialogView(References references, Parts parts);

    KoTodoAnimator* DialogAnimator() const noexcept { return _parts.DialogAnimator.get(); }
    VoUIText* AdventureTitle() const noexcept { return _parts.AdventureTitle.get(); }
    VoUIText* AdventureSubtitle() const noexcept { return _parts.AdventureSubtitle.get(); }
    VoUIText* DayLabel() const noexcept { return _parts.DayLabel.get(); }
    VoUIText* TaskModeLabel() const noexcept { return _parts.TaskModeLabel.get(); }
    platform::Image* ProgressSlider() const noexcept { return _parts.ProgressSlider.get(); }
    platform::SceneObject* TodoPanel() const noexcept { return _parts.TodoPanel.get(); }
    platform::SceneObject* TaskItemPanel() const noexcept { return _parts.TaskItemPanel.get(); }
    platform::SceneObject* TaskCompleteCheckmark() const noexcept { return _parts.TaskCompleteCheckmark.get(); }
    IKoInOutAnimator* CompleteTaskAnimator() const noexcept { return _parts.CompleteTaskAnimator.get(); }
    IKoInOutAnimator* TransitionTaskAnimator() const noexcept { return _parts.TransitionTaskAnimator.get(); }
    IKoInOutAnimator* TaskTutorialAnimator() const noexcept { return _parts.TaskTutorialAnimator.get(); }
    IKoInOutAnimator* DayCompleteTutorialAnimator() const noexcept { return _parts.DayCompleteTutorialAnimator.get(); }
    IVoButton* DayCompleteTutorialTapButton() const noexcept { return _parts.DayCompleteTutorialTapButton.get(); }
    VoButton* DebugUndoTaskButton() const noexcept { return _parts.DebugUndoTaskButton.get(); }
    VoToggle* TabToggle(Tab tab) const noexcept { return _parts.TabToggles[tab].get(); }
    VoButton* LockedButton(Locked locked) const noexcept { return _parts.LockedButtons[locked].get(); }
    // Whether the locked button is shown (its tab is still locked).
    bool IsShowing(Locked locked) const;

    // Rebuilds the rows from the active tasks, one per task in order.
    void RefreshTaskList(const std::vector<KoTask*>& activeTasks);
    // The news posts are authored in the scene; their buttons stay registered.
    void RefreshNewsFeed() {}
    // The active task of that row; null for a row without one.
    KoTask* GetPressedTask(int row) const;
    // Builds one more row for the task and returns its button.
    IVoButton* CreateTaskView(KoTaskBase& task);
    // The rows made since the last refresh, in order.
    const std::vector<std::shared_ptr<KoTaskItemView>>& TaskRows() const noexcept { return _rows; }
    // Shows the page of that tab and hides the others.
    void SwitchTab(const IVoButton& toggle);
    // The tab shown; the to-do tab until another is switched to.
    Tab CurrentTab() const noexcept { return _currentTab; }
    void SetProgressSlider(int percent);
    void SetDayLabel(int day);
    void SetTaskModeLabel(const std::string& text);
    // The to-do scroll area's vertical scrolling.
    bool VerticalScrolling() const noexcept { return _verticalScrolling; }
    void SetVerticalScrolling(bool on) noexcept { _verticalScrolling = on; }

protected:
    void DoAwake() override;

private:
    void ClearRows();

    Parts _parts;
    std::vector<KoTask*> _activeTasks;
    std::vector<std::shared_ptr<KoTaskItemView>> _rows;
    platform::SceneObject* _checkmarkHome = nullptr;
    Tab _currentTab = TodoTab;
    bool _verticalScrolling = true;
};
