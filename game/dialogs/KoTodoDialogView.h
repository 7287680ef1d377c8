#pragma once
// The journal's scene view: the to-do page with one row per active task, the
// relic book (posts, relics and friends sub-pages) and the news page behind
// their tabs, the progress slider, day and adventure labels, and the
// tutorial and check-off animators. KoStateTodoDialog drives it; the view
// only shows.
//
//     view.RefreshTaskList(manager.ActiveTasks());   // rows "TaskButton0", "TaskButton1", ...
//     KoTask* tapped = view.GetPressedTask(1);
//     view.SwitchTab(*toggle);
//
// The tab toggles are kept in the order relic book, to-do, news, posts,
// relics, friends; the locked buttons (shown in place of a tab that is not
// open) in the order relic book, news, posts, relics, friends. A tab is
// locked while its toggle's object is inactive and its locked button's
// active. Templates are template roots (platform::MakeTemplate). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "engine/presentation/VoTextChoices.h"
#include "engine/presentation/VoToggle.h"
#include "game/dialogs/KoTodoDialogItemViews.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"
#include "game/meta/KoTaskItemView.h"
#include "platform/engine/UILayout.h"

class KoTask;
class KoTaskBase;
class KoTaskData;
class KoConfigCollectableRelics;
class KoConfigCollectableFriends;
class KoConfigNewsfeedPost;
class KoConfigNewsfeedReply;

// The journal's star animations: one per task row that a star flies to.
class KoTodoAnimator : public VoPlayableQueueableAnimator {
public:
    enum class State : int32_t { SpendStarOnTask1 = 0, SpendStarOnTask2 = 1, SpendStarOnTask3 = 2 };
    using AnimationState = State;
    struct Start {
        State state;
        double time;
    };

    static constexpr const char* SpendStarOnTask1Trigger = "SpendStarOnTask1";
    static constexpr const char* SpendStarOnTask2Trigger = "SpendStarOnTask2";
    static constexpr const char* SpendStarOnTask3Trigger = "SpendStarOnTask3";
    static const int32_t SpendStarOnTask1Hash;
    static const int32_t SpendStarOnTask2Hash;
    static const int32_t SpendStarOnTask3Hash;

    // Seconds between the animations of two successive stars.
    float StarDelay = 0.15f;
    VoPlayableAnimationData SpendStarOnTask1;
    VoPlayableAnimationData SpendStarOnTask2;
    VoPlayableAnimationData SpendStarOnTask3;
    std::shared_ptr<VoAudioClip> StarLaunchedAudioClip;
    std::shared_ptr<VoAudioClip> StarLandedAudioClip;

    // The hash of the state's animation; 0 outside the states.
    static int32_t StateToHash(State state) noexcept;
    // Queues the state's animation without a sound; nothing outside the states.
    void QueueState(State state);
    // Starts the state's animation after the delay, dropping the queue; the
    // wait ends with it. Continues at once, starting nothing, outside the states.
    VoYieldInstruction* StartState(State state, float startDelay);
    // Every start made, with the game time it was made at.
    const std::vector<Start>& Starts() const noexcept { return _starts; }

protected:
    void DoAwake() override;

private:
    void RegisterState(State state);

    std::vector<Start> _starts;
};

// The journal's localised texts.
class KoTodoDialogText : public VoTextChoices {
public:
    VoDisplayText _dayLabel;
    VoDisplayText _progressBar;
    VoDisplayText _defaultCustomVerb;

    // The day label's format; argument 0 is the day number.
    std::string DayLabel() const { return _dayLabel.LocalizedText().value_or(std::string()); }
    // The progress text's format; argument 0 is the percentage.
    std::string ProgressBar() const { return _progressBar.LocalizedText().value_or(std::string()); }
    // The verb of a row whose task has none of its own.
    std::string DefaultCustomVerb() const { return _defaultCustomVerb.LocalizedText().value_or(std::string()); }

    // Day label, progress format, default verb: always three entries.
    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    void DoValidate() override {}
};

class KoTodoDialogView : public KoTwoButtonDialogView {
public:
    enum Tab { RelicBookTab = 0, TodoTab = 1, NewsTab = 2, PostsTab = 3, RelicsTab = 4, FriendsTab = 5 };
    enum Locked { RelicBookLocked = 0, NewsLocked = 1, PostsLocked = 2, RelicsLocked = 3, FriendsLocked = 4 };

    // Analytics names of the pages.
    static constexpr const char* TodoPage = "to_do";
    static constexpr const char* NewsPage = "news";
    static constexpr const char* PostsPage = "relic_book_posts";
    static constexpr const char* RelicsPage = "relic_book_relics";
    static constexpr const char* FriendsPage = "relic_book_friends";
    static constexpr const char* VideoRewardButtonName = "VideoReward";

    // Scene references.
    struct Parts {
        std::shared_ptr<KoTodoAnimator> DialogAnimator;
        std::shared_ptr<platform::Slider> ProgressSlider;
        std::shared_ptr<VoUIText> ProgressValue;
        std::shared_ptr<VoUIText> CurrentDayLabel;
        std::shared_ptr<VoUIText> AdventureTitle;
        std::shared_ptr<VoUIText> AdventureSubtitle;
        std::shared_ptr<platform::SceneObject> TaskItemPanel;
        std::shared_ptr<platform::Sprite> DefaultTaskIcon;
        std::shared_ptr<platform::SceneObject> TaskCompleteCheckmark;
        std::shared_ptr<IKoInOutAnimator> CompleteTaskAnimator;
        std::shared_ptr<IKoInOutAnimator> TransitionTaskAnimator;
        // Row templates: each root carries a KoTaskItemView (the multi-step
        // row's a KoMultiTaskItemView).
        std::shared_ptr<platform::SceneObject> TaskItemTemplate;
        std::shared_ptr<platform::SceneObject> DownloadTaskItemTemplate;
        std::shared_ptr<platform::SceneObject> MultiTaskTemplate;
        std::shared_ptr<platform::SceneObject> VideoRewardTemplate;
        std::shared_ptr<platform::SceneObject> ComingSoonTemplate;
        std::shared_ptr<platform::SceneObject> NewsfeedThreadContainer;
        std::shared_ptr<platform::SceneObject> RelicContainer;
        std::shared_ptr<platform::SceneObject> FriendsContainer;
        // Post templates: each root carries a KoNewsfeedItemView.
        std::shared_ptr<platform::SceneObject> NewsfeedRootPostTemplate;
        std::shared_ptr<platform::SceneObject> NewsfeedReplyPostTemplate;
        // Mirel, Corvin, Pim, Lessa, Orrin, Dapp, Wren.
        std::array<std::shared_ptr<platform::Sprite>, 7> Portraits;
        std::shared_ptr<platform::SceneObject> NewsMessagesContainer;
        // News templates: each root carries a KoNewsItemView.
        std::shared_ptr<platform::SceneObject> NewsLinkTemplate;
        std::shared_ptr<platform::SceneObject> NewsOfferTemplate;
        std::shared_ptr<platform::SceneObject> NewsEventTemplate;
        std::shared_ptr<platform::SceneObject> RelicBookPanel;
        std::shared_ptr<platform::SceneObject> TodoPanel;
        std::shared_ptr<platform::SceneObject> NewsPanel;
        std::shared_ptr<platform::SceneObject> RelicBookSubTabs;
        std::shared_ptr<platform::SceneObject> PostsPanel;
        std::shared_ptr<platform::SceneObject> RelicsPanel;
        std::shared_ptr<platform::SceneObject> FriendsPanel;
        // By Tab.
        std::array<std::shared_ptr<VoToggle>, 6> TabToggles;
        // By Locked.
        std::array<std::shared_ptr<VoButton>, 5> LockedButtons;
        std::shared_ptr<platform::Image> RelicBookTabUnreadIcon;
        std::shared_ptr<platform::Image> PostsTabUnreadIcon;
        std::shared_ptr<platform::Image> RelicsTabUnreadIcon;
        std::shared_ptr<platform::Image> FriendsTabUnreadIcon;
        std::shared_ptr<IKoInOutAnimator> TaskTutorialAnimator;
        std::shared_ptr<IKoInOutAnimator> DayCompleteTutorialAnimator;
        std::shared_ptr<VoButton> DayCompleteTutorialTapButton;
        std::shared_ptr<VoButton> DebugTaskModeButton;
        std::shared_ptr<VoButton> DebugSkipDayButton;
        std::shared_ptr<VoButton> DebugAddStarButton;
        std::shared_ptr<VoButton> DebugResetDayButton;
        std::shared_ptr<VoUIText> DebugTaskModeLabel;
        std::shared_ptr<VoButton> DebugUndoTaskButton;
        std::shared_ptr<platform::SceneObject> DebugPanel;
        std::shared_ptr<VoAudioClip> TabPressedAudio;
        std::shared_ptr<KoTodoDialogText> DisplayText;
    };

    KoTodoDialogView(References references, Parts parts);
    ~KoTodoDialogView() override;

    KoTodoAnimator* DialogAnimator() const noexcept { return _parts.DialogAnimator.get(); }
    platform::Slider* ProgressSlider() const noexcept { return _parts.ProgressSlider.get(); }
    VoUIText* ProgressValue() const noexcept { return _parts.ProgressValue.get(); }
    VoUIText* CurrentDayLabel() const noexcept { return _parts.CurrentDayLabel.get(); }
    VoUIText* AdventureTitle() const noexcept { return _parts.AdventureTitle.get(); }
    VoUIText* AdventureSubtitle() const noexcept { return _parts.AdventureSubtitle.get(); }
    platform::SceneObject* TaskItemPanel() const noexcept { return _parts.TaskItemPanel.get(); }
    platform::Sprite* DefaultTaskIcon() const noexcept { return _parts.DefaultTaskIcon.get(); }
    platform::SceneObject* TaskCompleteCheckmark() const noexcept { return _parts.TaskCompleteCheckmark.get(); }
    IKoInOutAnimator* CompleteTaskAnimator() const noexcept { return _parts.CompleteTaskAnimator.get(); }
    IKoInOutAnimator* TransitionTaskAnimator() const noexcept { return _parts.TransitionTaskAnimator.get(); }
    platform::SceneObject* NewsfeedThreadContainer() const noexcept { return _parts.NewsfeedThreadContainer.get(); }
    platform::SceneObject* RelicContainer() const noexcept { return _parts.RelicContainer.get(); }
    platform::SceneObject* FriendsContainer() const noexcept { return _parts.FriendsContainer.get(); }
    platform::SceneObject* NewsMessagesContainer() const noexcept { return _parts.NewsMessagesContainer.get(); }
    platform::SceneObject* RelicBookPanel() const noexcept { return _parts.RelicBookPanel.get(); }
    platform::SceneObject* TodoPanel() const noexcept { return _parts.TodoPanel.get(); }
    platform::SceneObject* NewsPanel() const noexcept { return _parts.NewsPanel.get(); }
    platform::SceneObject* RelicBookSubTabs() const noexcept { return _parts.RelicBookSubTabs.get(); }
    platform::SceneObject* PostsPanel() const noexcept { return _parts.PostsPanel.get(); }
    platform::SceneObject* RelicsPanel() const noexcept { return _parts.RelicsPanel.get(); }
    platform::SceneObject* FriendsPanel() const noexcept { return _parts.FriendsPanel.get(); }
    VoToggle* TabToggle(Tab tab) const noexcept { return _parts.TabToggles[tab].get(); }
    VoToggle* TodoTabToggle() const noexcept { return TabToggle(TodoTab); }
    VoToggle* RelicBookTabToggle() const noexcept { return TabToggle(RelicBookTab); }
    VoToggle* NewsTabToggle() const noexcept { return TabToggle(NewsTab); }
    VoToggle* PostsTabToggle() const noexcept { return TabToggle(PostsTab); }
    VoToggle* RelicsTabToggle() const noexcept { return TabToggle(RelicsTab); }
    VoToggle* FriendsTabToggle() const noexcept { return TabToggle(FriendsTab); }
    VoButton* LockedButton(Locked locked) const noexcept { return _parts.LockedButtons[locked].get(); }
    platform::Image* RelicBookTabUnreadIcon() const noexcept { return _parts.RelicBookTabUnreadIcon.get(); }
    platform::Image* PostsTabUnreadIcon() const noexcept { return _parts.PostsTabUnreadIcon.get(); }
    platform::Image* RelicsTabUnreadIcon() const noexcept { return _parts.RelicsTabUnreadIcon.get(); }
    platform::Image* FriendsTabUnreadIcon() const noexcept { return _parts.FriendsTabUnreadIcon.get(); }
    IKoInOutAnimator* TaskTutorialAnimator() const noexcept { return _parts.TaskTutorialAnimator.get(); }
    IKoInOutAnimator* DayCompleteTutorialAnimator() const noexcept { return _parts.DayCompleteTutorialAnimator.get(); }
    IVoButton* DayCompleteTutorialTapButton() const noexcept { return _parts.DayCompleteTutorialTapButton.get(); }
    VoButton* DebugTaskModeButton() const noexcept { return _parts.DebugTaskModeButton.get(); }
    VoButton* DebugSkipDayButton() const noexcept { return _parts.DebugSkipDayButton.get(); }
    VoButton* DebugAddStarButton() const noexcept { return _parts.DebugAddStarButton.get(); }
    VoButton* DebugResetDayButton() const noexcept { return _parts.DebugResetDayButton.get(); }
    VoUIText* DebugTaskModeLabel() const noexcept { return _parts.DebugTaskModeLabel.get(); }
    VoButton* DebugUndoTaskButton() const noexcept { return _parts.DebugUndoTaskButton.get(); }
    platform::SceneObject* DebugPanel() const noexcept { return _parts.DebugPanel.get(); }
    VoAudioClip* TabPressedAudio() const noexcept { return _parts.TabPressedAudio.get(); }
    KoTodoDialogText* DisplayText() const noexcept { return _parts.DisplayText.get(); }
    // Whether the locked button is shown (its tab is locked).
    bool IsShowing(Locked locked) const;

    // Hides the rows of the last fill and adds one row per active task (or
    // only the coming-soon row when no task can be done), then the video row.
    // The list is kept, not copied: it must outlive its use by GetPressedTask.
    void RefreshTaskList(const std::vector<KoTask*>& updatedActiveTasks);
    // The active task of that row; null at or beyond the number of tasks.
    KoTask* GetPressedTask(int buttonIndex) const;
    // Appends one single-task row for the task and returns its button.
    IVoButton* CreateTaskView(KoTaskBase& task);
    // The rows of the last fill, in order.
    const std::vector<std::shared_ptr<KoTaskItemView>>& TaskRows() const noexcept { return _taskItemViews; }
    // Shows the page of the pressed tab; a control that is no tab changes nothing.
    void SwitchTab(const IVoButton& selectedTab);
    // The tab last switched to; the to-do tab until then.
    Tab CurrentTab() const noexcept { return _currentTab; }
    void SetProgressSlider(float newValue);
    void SetDayLabel(int dayNum);
    void SetTaskModeLabel(const std::string& newLabel);
    // Empties and refills the posts page.
    void RefreshNewsFeed();
    // Whether the news page may show the sign-in offer post.
    static bool CanShowAuthOfferPost();
    // The to-do page's vertical scrolling.
    bool VerticalScrolling() const noexcept { return _verticalScrolling; }
    void SetVerticalScrolling(bool on) noexcept { _verticalScrolling = on; }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<KoTaskItemView> CreateBasicTaskView(const std::shared_ptr<platform::SceneObject>& rowTemplate);
    IVoButton* CreateMultiTaskView(KoTask& task, KoTaskBase& currentSubTask);
    IVoButton* CreateVideoRewardView();
    void CreateComingSoonTaskView();
    std::shared_ptr<platform::Sprite> ChooseIcon(const KoTaskData& data) const;
    std::string VerbOf(const KoTaskData* data) const;
    void LockTab(Locked locked, VoToggle* toggle, bool nonInteractable);
    void ActivateRelicBookTabs();
    void ResetRelicBookSubTabs();
    void MarkNewsfeedPostsAsRead();
    void MarkNewRelicsAsViewed();
    void MarkNewFriendsAsViewed();
    void ClearNewsFeed();
    void PopulatePostsPanel();
    void PopulateRelicsPanel();
    void PopulateFriendsPanel();
    void PopulateNewsPanel();
    void UpdatePostFields(KoNewsfeedItemView& item, KoConfigNewsfeedPost& thread);
    void UpdateReplyFields(KoNewsfeedItemView& item, KoConfigNewsfeedReply& reply);
    void UpdateNewsViewFields(platform::SceneObject& object, KoNewsItemView& item, int postIndex);
    void SetAuthor(KoNewsfeedItemView& item, const std::string& authorId);
    // A copy of the template under parent; null, with a logged error, when it cannot be made.
    std::shared_ptr<platform::SceneObject> Make(const std::shared_ptr<platform::SceneObject>& objectTemplate,
                                                platform::SceneObject* parent, const char* what);

    Parts _parts;
    std::shared_ptr<KoConfigCollectableRelics> _relics;
    std::shared_ptr<KoConfigCollectableFriends> _friends;
    const std::vector<KoTask*>* _activeTasks = &_noTasks;
    std::vector<KoTask*> _noTasks;
    std::vector<std::shared_ptr<KoTaskItemView>> _taskItemViews;
    Tab _currentTab = TodoTab;
    bool _verticalScrolling = true;
};
