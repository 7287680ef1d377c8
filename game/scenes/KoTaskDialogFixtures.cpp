#include "game/scenes/KoTaskDialogFixtures.h"

#include <memory>

#include "game/dialogs/KoTodoDialogView.h"
#include "game/dialogs/KoVariantSelectionDialogView.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

using Object = std::shared_ptr<platform::SceneObject>;

std::shared_ptr<VoUIText> Label(platform::SceneObject& parent, const std::string& name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

template <class T = VoButton>
std::shared_ptr<T> Button(platform::SceneObject& parent, const std::string& name) {
    auto object = platform::SceneObject::Create(name, parent);
    platform::SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<T>();
}

KoTwoButtonDialogView::References TwoButtons(platform::SceneObject& root) {
    return {Label(root, "Title"), Label(root, "Body"), Button(root, "ActionButton"), Button(root, "CancelButton"),
            platform::SceneObject::Create("InvisibleCancelButton", root)->AddComponent<VoInvisibleButton>()};
}

std::shared_ptr<KoFixtureInOutAnimator> InOut(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<KoFixtureInOutAnimator>();
}

void BuildTodo(platform::Scene& scene) {
    auto root = platform::SceneObject::Create("TodoDialogView", &scene);
    KoTodoDialogView::Parts parts;
    parts.DialogAnimator = platform::SceneObject::Create("DialogAnimator", *root)->AddComponent<KoTodoAnimator>();
    parts.AdventureTitle = Label(*root, "AdventureTitle");
    parts.AdventureSubtitle = Label(*root, "AdventureSubtitle");
    parts.DayLabel = Label(*root, "DayLabel");
    parts.TaskModeLabel = Label(*root, "TaskModeLabel");
    parts.ProgressSlider = platform::SceneObject::Create("ProgressSlider", *root)->AddComponent<platform::Image>();

    static const char* tabs[] = {"RelicBook", "Todo", "News", "Posts", "Relics", "Friends"};
    for (std::size_t i = 0; i < 6; ++i) {
        parts.TabToggles[i] = Button<VoToggle>(*root, std::string(tabs[i]) + "Tab");
        parts.TabPages[i] = platform::SceneObject::Create(std::string(tabs[i]) + "Page", *root);
        parts.TabPages[i]->SetActive(i == KoTodoDialogView::TodoTab);
    }
    parts.TabToggles[KoTodoDialogView::TodoTab]->SetIsOn(true);
    static const char* locked[] = {"RelicBook", "News", "Posts", "Relics", "Friends"};
    for (std::size_t i = 0; i < 5; ++i) {
        parts.LockedButtons[i] = Button(*root, std::string(locked[i]) + "LockedButton");
        parts.LockedButtons[i]->GetSceneObject()->SetActive(false);
    }

    platform::SceneObject& todoPage = *parts.TabPages[KoTodoDialogView::TodoTab];
    parts.TodoPanel = platform::SceneObject::Create("TodoPanel", todoPage);
    parts.TaskItemPanel = platform::SceneObject::Create("TaskItemPanel", *parts.TodoPanel);
    parts.TaskCompleteCheckmark = platform::SceneObject::Create("TaskCompleteCheckmark", *root);
    parts.CompleteTaskAnimator = InOut("CompleteTaskAnimator", *root);
    parts.TransitionTaskAnimator = InOut("TransitionTaskAnimator", *root);
    parts.TaskTutorialAnimator = InOut("TaskTutorialAnimator", *root);
    parts.DayCompleteTutorialAnimator = InOut("DayCompleteTutorialAnimator", *root);
    parts.DayCompleteTutorialTapButton = Button(*root, "DayCompleteTutorialTapButton");
    parts.DebugUndoTaskButton = Button(*root, "DebugUndoTaskButton");
    parts.VideoRewardButton = Button(*root, "VideoRewardButton");

    auto newsItem = platform::SceneObject::Create("NewsItem", *parts.TabPages[KoTodoDialogView::NewsTab]);
    newsItem->AddComponent<KoNewsItemView>();
    for (const char* name : {"NewsLinkButton", "NewsOfferButton", "NewsEventButton"}) {
        parts.FeedButtons.push_back(Button(*newsItem, name));
    }
    for (const char* name : {"RelicCollected", "FriendCollected"}) {
        auto entry = Button(*parts.TabPages[KoTodoDialogView::RelicBookTab], name);
        entry->GetSceneObject()->AddComponent<KoRelicBookCollectableView>()->CollectableId = name;
        parts.FeedButtons.push_back(entry);
    }
    root->AddComponent<KoTodoDialogView>(TwoButtons(*root), std::move(parts));
}

void BuildVariantSelection(platform::Scene& scene) {
    auto root = platform::SceneObject::Create("VariantSelectionDialogView", &scene);
    KoVariantSelectionDialogView::Parts parts;
    for (int i = 0; i < 3; ++i) {
        auto toggle = Button<VoToggle>(*root, "VariantButton" + std::to_string(i));
        parts.VariantButtons.push_back(toggle);
        parts.VariantImages.push_back(platform::SceneObject::Create("VariantImage" + std::to_string(i), *toggle->GetSceneObject())
                                          ->AddComponent<platform::Image>());
    }
    parts.ChooseDescription = Label(*root, "ChooseDescription");
    parts.ChooseDescription->SetText("Choose one");
    parts.Tutorial1Animator = InOut("Tutorial1Animator", *root);
    parts.Tutorial2Animator = InOut("Tutorial2Animator", *root);
    root->AddComponent<KoVariantSelectionDialogView>(TwoButtons(*root), std::move(parts));
}

}  // namespace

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
