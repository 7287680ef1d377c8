/*
 * Builds the object trees of two dialogs, the journal and the variant choice, and hands them to
 * their views. Build picks the builder by entry name; each builder creates a root in the scene,
 * fills a Parts struct with child objects and components, and adds the view last, moving the parts
 * into it. Small helpers make the repeated pieces: labels, buttons, images, scroll pages and rows.
 * Items that a list repeats are not placed in the scene but stored in the parts as templates, each
 * with a function that builds its tree.
 */
#include "game/scenes/KoTaskDialogFixtures.h"

#include <initializer_list>
#include <memory>

#include "game/dialogs/KoTodoDialogView.h"
#include "game/dialogs/KoVariantSelectionDialogView.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Playables.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/UI.h"

namespace {

using Object = std::shared_ptr<platform::SceneObject>;

std::shared_ptr<VoUIText> Label(platform::SceneObject& parent, const std::string& name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

// The object also gets a "Label" child with a plain Text, created before the component T is added.
// T is VoButton unless the caller asks for another, as the tabs and the variant buttons do with
// VoToggle.
template <class T = VoButton>
std::shared_ptr<T> Button(platform::SceneObject& parent, const std::string& name) {
    auto object = platform::SceneObject::Create(name, parent);
    platform::SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<T>();
}

// The references are filled by position, so the order here must follow the order of the fields in
// References. The braces also evaluate left to right, which makes the children in the order
// listed.
KoTwoButtonDialogView::References TwoButtons(platform::SceneObject& root) {
    return {Label(root, "Title"), Label(root, "Body"), Button(root, "ActionButton"), Button(root, "CancelButton"),
            platform::SceneObject::Create("InvisibleCancelButton", root)->AddComponent<VoInvisibleButton>()};
}

std::shared_ptr<KoFixtureInOutAnimator> InOut(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<KoFixtureInOutAnimator>();
}

std::shared_ptr<platform::Image> ImageOf(platform::SceneObject& parent, const std::string& name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<platform::Image>();
}

std::shared_ptr<platform::RawImage> RawImageOf(platform::SceneObject& parent, const std::string& name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<platform::RawImage>();
}

// A page with a scroll view whose content is the returned container.
Object Page(const std::string& name, platform::SceneObject& parent, const std::string& content) {
    // Returns the innermost container, not the page, since that is where the items go. For
    // "NewsScroll" the chain is NewsScroll, ScrollView, NewsMessagesContainer. An empty content
    // name makes no container and returns the page itself.
    auto page = platform::SceneObject::Create(name, parent);
    auto scroll = platform::SceneObject::Create("ScrollView", *page);
    scroll->AddComponent<platform::ScrollRect>();
    return content.empty() ? page : platform::SceneObject::Create(content, *scroll);
}

// A row: description, cost with star icon (unless starless), verb, icon and "TaskButton".
template <class View = KoTaskItemView>
std::shared_ptr<View> Row(platform::SceneObject& root, bool withStar) {
    // The view sits on the given root and its parts on children of it, so a caller can go on
    // adding to the same object. The multi-task row does this to attach its slider.
    auto row = root.AddComponent<View>();
    row->_descriptionText = Label(root, "DescriptionText");
    row->_starCostText = Label(root, "StarCostText");
    // Without a star the icon field stays unset, while the cost label is still made.
    if (withStar) row->_starIcon = platform::SceneObject::Create("StarIcon", root);
    row->_customVerbText = Label(root, "CustomVerbText");
    row->_taskIcon = ImageOf(root, "TaskIcon");
    // The button is named with the bare prefix, so rows made from one template start out with the
    // same button name.
    row->_taskButton = Button(root, KoTaskItemView::ButtonNamePrefix);
    return row;
}

Object RowTemplate(const std::string& name, bool withStar) {
    // Name and flag are captured by value, so the function does not depend on the arguments of
    // RowTemplate still being there when it runs.
    return platform::MakeTemplate([name, withStar] {
        auto root = platform::SceneObject::Create(name);
        Row(*root, withStar);
        return root;
    });
}

Object PostTemplate(const std::string& name) {
    return platform::MakeTemplate([name] {
        auto root = platform::SceneObject::Create(name);
        auto post = root->AddComponent<KoNewsfeedItemView>();
        post->_authorNameText = Label(*root, "AuthorName");
        post->_authorIcon = RawImageOf(*root, "AuthorIcon");
        post->_postBodyText = Label(*root, "PostBody");
        post->_likesNumberText = Label(*root, "LikesNumber");
        post->_likesHeartIcon = ImageOf(*root, "LikesHeart");
        // The heart starts switched off, while the unread indicator below is left as created.
        post->_likesHeartIcon->SetEnabled(false);
        post->_unreadIndicator = ImageOf(*root, "UnreadIndicator");
        return root;
    });
}

// A news item whose button carries the name the journal dispatches on.
Object NewsTemplate(const std::string& name, const std::string& buttonName) {
    return platform::MakeTemplate([name, buttonName] {
        auto root = platform::SceneObject::Create(name);
        auto item = root->AddComponent<KoNewsItemView>();
        item->_backgroundImage = ImageOf(*root, "Background");
        item->_titleText = Label(*root, "Title");
        item->_bodyText = Label(*root, "Body");
        item->_messageIcon = RawImageOf(*root, "MessageIcon");
        item->_newsButton = Button(*root, buttonName);
        // Text and icon are children of the button's object, not of the item root. The text is a
        // separate object from the "Label" child that Button makes itself.
        item->_buttonText = Label(*item->_newsButton->GetSceneObject(), "ButtonText");
        item->_buttonIcon = RawImageOf(*item->_newsButton->GetSceneObject(), "ButtonIcon");
        return root;
    });
}

// Builds the journal from the top down: animator, header texts, tabs, pages, tutorials and debug
// buttons, then the item templates. Later steps use objects stored in parts by earlier ones, so
// the tabs must exist before they are grouped or given unread icons, and each panel before its
// scroll page.
void BuildTodo(platform::Scene& scene) {
    auto root = platform::SceneObject::Create("TodoDialogView", &scene);
    KoTodoDialogView::Parts parts;
    auto animatorObject = platform::SceneObject::Create("DialogAnimator", *root);
    // Woken once its animations are set.
    animatorObject->SetActive(false);
    animatorObject->AddComponent<platform::Animator>();
    parts.DialogAnimator = animatorObject->AddComponent<KoTodoAnimator>();
    auto star = [](const std::string& name) {
        return VoPlayableAnimationData(std::make_shared<platform::AnimationClip>(name, 0.5f), {});
    };
    parts.DialogAnimator->SpendStarOnTask1 = star("SpendStarOnTask1");
    parts.DialogAnimator->SpendStarOnTask2 = star("SpendStarOnTask2");
    parts.DialogAnimator->SpendStarOnTask3 = star("SpendStarOnTask3");
    animatorObject->SetActive(true);
    parts.AdventureTitle = Label(*root, "AdventureTitle");
    parts.AdventureSubtitle = Label(*root, "AdventureSubtitle");
    parts.CurrentDayLabel = Label(*root, "DayLabel");
    parts.DebugTaskModeLabel = Label(*root, "TaskModeLabel");
    parts.ProgressSlider = platform::SceneObject::Create("ProgressSlider", *root)->AddComponent<platform::Slider>();
    // The range of 0 to 100 fits the "{0}%" text set below: a value of 40 reads as "40%" without
    // scaling.
    parts.ProgressSlider->SetRange(0.0f, 100.0f);
    parts.ProgressValue = Label(*root, "ProgressValue");
    parts.DisplayText = root->AddComponent<KoTodoDialogText>();
    // These texts are patterns with a placeholder: day 3 put into "Day {0}" gives "Day 3".
    parts.DisplayText->_dayLabel.SetEnglishText("Day {0}");
    parts.DisplayText->_progressBar.SetEnglishText("{0}%");
    parts.DisplayText->_defaultCustomVerb.SetEnglishText("Do it");

    // The order must match the Tab values of KoTodoDialogView. The loop fills TabToggles by
    // position, while the code after it reads the same array by Tab, so swapping two names would
    // put the wrong name on a page's toggle.
    static const char* tabs[] = {"RelicBook", "Todo", "News", "Posts", "Relics", "Friends"};
    for (std::size_t i = 0; i < 6; ++i) parts.TabToggles[i] = Button<VoToggle>(*root, std::string(tabs[i]) + "Tab");
    // The page tabs switch as one group, and so do the relic book's sub-tabs:
    // the tab of the page shown stays on, and a tap on another turns it off.
    const auto group = [&root, &parts](const char* name, std::initializer_list<KoTodoDialogView::Tab> members) {
        // The group component gets an object of its own under the root; the toggles stay where
        // they are and are just pointed at it.
        auto toggles = platform::SceneObject::Create(name, *root)->AddComponent<platform::ToggleGroup>();
        for (KoTodoDialogView::Tab tab : members) parts.TabToggles[tab]->SetGroup(toggles);
    };
    // The two groups are separate because a sub-tab is chosen within the relic book. With one
    // shared group, choosing "PostsTab" would turn off "RelicBookTab", the page that holds it.
    group("PageTabs", {KoTodoDialogView::TodoTab, KoTodoDialogView::RelicBookTab, KoTodoDialogView::NewsTab});
    group("RelicBookTabs", {KoTodoDialogView::PostsTab, KoTodoDialogView::RelicsTab, KoTodoDialogView::FriendsTab});
    // Switched on after the toggles have joined their group, so the journal starts on the to-do
    // page. No sub-tab is switched on here.
    parts.TabToggles[KoTodoDialogView::TodoTab]->SetIsOn(true);
    // The to-do page has no locked button, so these positions do not line up with the tabs: "News"
    // is index 1 here and index 2 there. LockedButtons must not be indexed by a Tab value.
    static const char* locked[] = {"RelicBook", "News", "Posts", "Relics", "Friends"};
    for (std::size_t i = 0; i < 5; ++i) parts.LockedButtons[i] = Button(*root, std::string(locked[i]) + "LockedButton");
    parts.RelicBookTabUnreadIcon =
        ImageOf(*parts.TabToggles[KoTodoDialogView::RelicBookTab]->GetSceneObject(), "Unread");
    parts.PostsTabUnreadIcon = ImageOf(*parts.TabToggles[KoTodoDialogView::PostsTab]->GetSceneObject(), "Unread");
    parts.RelicsTabUnreadIcon = ImageOf(*parts.TabToggles[KoTodoDialogView::RelicsTab]->GetSceneObject(), "Unread");
    parts.FriendsTabUnreadIcon = ImageOf(*parts.TabToggles[KoTodoDialogView::FriendsTab]->GetSceneObject(), "Unread");
    // The four unread icons start disabled but present, so showing one takes no new object.
    for (const auto& icon : {parts.RelicBookTabUnreadIcon, parts.PostsTabUnreadIcon, parts.RelicsTabUnreadIcon,
                             parts.FriendsTabUnreadIcon}) {
        icon->SetEnabled(false);
    }

    parts.TodoPanel = platform::SceneObject::Create("TodoPage", *root);
    // Built by hand because parts needs both the page and the container inside it, and Page
    // returns just the container.
    auto todoScroll = platform::SceneObject::Create("ScrollView", *parts.TodoPanel);
    todoScroll->AddComponent<platform::ScrollRect>();
    parts.TaskItemPanel = platform::SceneObject::Create("TaskItemPanel", *todoScroll);
    parts.RelicBookPanel = platform::SceneObject::Create("RelicBookPage", *root);
    // The sub-tabs object and the posts, relics and friends pages hang under the relic book page,
    // not under the root. The news page further down is a direct child of the root.
    parts.RelicBookSubTabs = platform::SceneObject::Create("RelicBookSubTabs", *parts.RelicBookPanel);
    parts.PostsPanel = platform::SceneObject::Create("PostsPage", *parts.RelicBookPanel);
    // Page adds its own level, so the full chain is PostsPage, PostsScroll, ScrollView,
    // NewsfeedThreadContainer. Relics, friends and news follow the same pattern; the to-do page
    // has one level less.
    parts.NewsfeedThreadContainer = Page("PostsScroll", *parts.PostsPanel, "NewsfeedThreadContainer");
    parts.RelicsPanel = platform::SceneObject::Create("RelicsPage", *parts.RelicBookPanel);
    parts.RelicContainer = Page("RelicsScroll", *parts.RelicsPanel, "RelicContainer");
    parts.FriendsPanel = platform::SceneObject::Create("FriendsPage", *parts.RelicBookPanel);
    parts.FriendsContainer = Page("FriendsScroll", *parts.FriendsPanel, "FriendsContainer");
    parts.NewsPanel = platform::SceneObject::Create("NewsPage", *root);
    parts.NewsMessagesContainer = Page("NewsScroll", *parts.NewsPanel, "NewsMessagesContainer");

    parts.DefaultTaskIcon = std::make_shared<platform::Sprite>("DefaultTaskIcon");
    parts.TaskCompleteCheckmark = platform::SceneObject::Create("TaskCompleteCheckmark", *root);
    parts.TaskCompleteCheckmark->AddComponent<platform::Image>();
    parts.CompleteTaskAnimator = InOut("CompleteTaskAnimator", *root);
    parts.TransitionTaskAnimator = InOut("TransitionTaskAnimator", *root);
    parts.TaskTutorialAnimator = InOut("TaskTutorialAnimator", *root);
    parts.DayCompleteTutorialAnimator = InOut("DayCompleteTutorialAnimator", *root);
    parts.DayCompleteTutorialTapButton = Button(*root, "DayCompleteTutorialTapButton");
    parts.DebugPanel = platform::SceneObject::Create("DebugPanel", *root);
    parts.DebugTaskModeButton = Button(*parts.DebugPanel, "DebugTaskModeButton");
    parts.DebugSkipDayButton = Button(*parts.DebugPanel, "DebugSkipDayButton");
    parts.DebugAddStarButton = Button(*parts.DebugPanel, "DebugAddStarButton");
    parts.DebugResetDayButton = Button(*parts.DebugPanel, "DebugResetDayButton");
    // This button is a child of the root, unlike the four above it, so it does not follow the
    // debug panel.
    parts.DebugUndoTaskButton = Button(*root, "DebugUndoTaskButton");

    parts.TaskItemTemplate = RowTemplate("TaskItem", true);
    parts.DownloadTaskItemTemplate = RowTemplate("DownloadTaskItem", true);
    // Video reward and coming-soon rows are made without a star icon, so code that handles rows of
    // several kinds must allow for an unset _starIcon.
    parts.VideoRewardTemplate = RowTemplate("VideoRewardItem", false);
    parts.ComingSoonTemplate = RowTemplate("ComingSoonItem", false);
    parts.MultiTaskTemplate = platform::MakeTemplate([] {
        auto object = platform::SceneObject::Create("MultiTaskItem");
        auto row = Row<KoMultiTaskItemView>(*object, true);
        // The slider and its value text share a panel, so the progress part can be handled as one
        // object apart from the rest of the row.
        row->_sliderPanel = platform::SceneObject::Create("SliderPanel", *object);
        row->_progressSlider =
            platform::SceneObject::Create("ProgressSlider", *row->_sliderPanel)->AddComponent<platform::Slider>();
        row->_progressSlider->SetRange(0.0f, 100.0f);
        row->_progressValue = Label(*row->_sliderPanel, "ProgressValue");
        return object;
    });
    parts.NewsfeedRootPostTemplate = PostTemplate("Post");
    parts.NewsfeedReplyPostTemplate = PostTemplate("Reply");
    // The three news templates have the same layout and differ in item and button name. The button
    // name is what tells a link, an offer and an event apart.
    parts.NewsLinkTemplate = NewsTemplate("NewsLinkItem", "NewsLinkButton");
    parts.NewsOfferTemplate = NewsTemplate("NewsOfferItem", "NewsOfferButton");
    parts.NewsEventTemplate = NewsTemplate("NewsEventItem", "NewsEventButton");
    static const char* cast[] = {"Mirel", "Corvin", "Pim", "Lessa", "Orrin", "Dapp", "Wren"};
    // The loop runs over the portrait slots, not the names, so cast must hold at least as many
    // names as Portraits has slots. The position decides the portrait: slot 0 gets "MirelIcon".
    for (std::size_t i = 0; i < parts.Portraits.size(); ++i) {
        parts.Portraits[i] = std::make_shared<platform::Sprite>(std::string(cast[i]) + "Icon");
    }
    parts.TabPressedAudio = std::make_shared<VoAudioClip>("TabPressed");
    // The view comes last because it takes over the finished parts; nothing may read parts after
    // this line. The title, body and action buttons are created here, after the root's other
    // children.
    root->AddComponent<KoTodoDialogView>(TwoButtons(*root), std::move(parts));
}

void BuildVariantSelection(platform::Scene& scene) {
    auto root = platform::SceneObject::Create("VariantSelectionDialogView", &scene);
    KoVariantSelectionDialogView::Parts parts;
    // Button and image share the index, so "VariantImage1" is a child of "VariantButton1" and both
    // sit in slot 1 of their arrays. The number of variants comes from the size of the array in
    // Parts.
    for (std::size_t i = 0; i < parts.VariantButtons.size(); ++i) {
        auto toggle = Button<VoToggle>(*root, "VariantButton" + std::to_string(i));
        parts.VariantButtons[i] = toggle;
        parts.VariantImages[i] = ImageOf(*toggle->GetSceneObject(), "VariantImage" + std::to_string(i));
    }
    parts.ChooseDescription = Label(*root, "ChooseDescription");
    parts.ChooseDescription->SetText("Choose one");
    parts.Tutorial1Animator = InOut("Tutorial1Animator", *root);
    parts.Tutorial2Animator = InOut("Tutorial2Animator", *root);
    root->AddComponent<KoVariantSelectionDialogView>(TwoButtons(*root), std::move(parts));
}

}  // namespace

// Names are compared exactly, and a new dialog needs its own branch here. Each successful call
// adds another root, so a scene should be filled once.
bool KoTaskDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
    if (entry == "TodoDialog") {
        BuildTodo(scene);
        return true;
    }
    if (entry == "VariantSelectionDialog") {
        BuildVariantSelection(scene);
        return true;
    }
    return false;
}
