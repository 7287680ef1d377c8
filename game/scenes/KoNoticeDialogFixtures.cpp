/*
 * Builds the object trees of the relic, event and small notice dialogs in code and hands the views
 * their parts through constructor arguments or public fields. Build looks the entry name up in a
 * table and runs the one builder that goes with it, which makes a root named after the entry,
 * hangs named children under it and adds the dialog's view once its parts exist. The event dialogs
 * have two roots: an inactive one with the content view, and a frame that is given that view. The
 * template functions make relic entries through a shared helper and leave the info button to the
 * caller.
 */
#include "game/scenes/KoNoticeDialogFixtures.h"

#include <memory>
#include <vector>

#include "engine/core/states/VoState.h"
#include "game/dialogs/KoEventDialogs.h"
#include "game/dialogs/KoNoticeDialogs.h"
#include "game/dialogs/KoRelicDialogs.h"
#include "game/scenes/KoDialogFixtures.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/UILayout.h"

namespace {

using Object = std::shared_ptr<platform::SceneObject>;

// Returns the component it has just added, not the object that carries it. A caller may drop the
// result, because the parent's tree holds the new child.
template <class T>
std::shared_ptr<T> On(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<T>();
}

std::shared_ptr<VoButton> Button(platform::SceneObject& parent, const std::string& name) {
    auto object = platform::SceneObject::Create(name, parent);
    // The label is made before the button component is added, so the button has its text child
    // from the start.
    platform::SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<VoButton>();
}

// A braced list is evaluated from left to right, so the five children are made in the order
// written here. Arguments in ordinary parentheses would have no fixed order, and the sibling order
// could then change with the compiler.
KoTwoButtonDialogView::References TwoButtons(platform::SceneObject& root) {
    return {On<VoUIText>("Title", root), On<VoUIText>("Body", root), Button(root, "ActionButton"),
            Button(root, "CancelButton"), On<VoInvisibleButton>("InvisibleCancelButton", root)};
}

// "StarsDialog" gives a root named "StarsDialogView".
Object Root(const std::string& entry, platform::Scene& scene) {
    return platform::SceneObject::Create(entry + "View", &scene);
}

void BuildVideoReward(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    auto quantity = On<VoUIText>("RewardQuantityText", *root);
    quantity->SetText("?");
    // The children in this order on any compiler: the last argument's first.
    auto animator = On<KoFixtureCountingAnimator>("RewardAnimator", *root);
    // TwoButtons runs inside this call, after the quantity and the animator were made, so the five
    // shared children come after the two reward objects.
    root->AddComponent<KoVideoRewardDialogView>(TwoButtons(*root), quantity, animator);
}

void BuildStars(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    // The tap-anywhere catcher lies under the buttons, on any compiler.
    auto tapAnywhere = On<VoInvisibleButton>("TapAnywhereButton", *root);
    // If the catcher were created inside this call next to TwoButtons, the compiler could make the
    // buttons first and leave the catcher on top of them.
    root->AddComponent<KoStarsDialogView>(TwoButtons(*root), tapAnywhere);
}

void BuildRelicClaim(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    auto templateParent = platform::SceneObject::Create("TemplateParent", *root);
    // The view's third part is passed as null, so the scene holds no object for it.
    root->AddComponent<KoRelicClaimDialogView>(TwoButtons(*root), templateParent, nullptr);
}

// The grid's cells are 100 high; the content and viewport heights are set by tests.
void BuildRelicBook(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoRelicCollectionDialogView::Parts parts;
    auto scrollObject = platform::SceneObject::Create("RelicScrollRect", *root);
    parts.RelicScrollRect = scrollObject->AddComponent<platform::ScrollRect>();
    auto viewport = platform::SceneObject::Create("Viewport", *scrollObject);
    parts.RelicScrollRect->Viewport = viewport->AddComponent<platform::RectTransform>();
    parts.RelicsContainer = platform::SceneObject::Create("RelicsContainer", *viewport);
    // The container is both the scroll rect's content and the object with the grid, so cells put
    // into it are laid out and scrolled together.
    parts.RelicScrollRect->Content = parts.RelicsContainer->AddComponent<platform::RectTransform>();
    parts.RelicsContainer->AddComponent<platform::GridLayoutGroup>();
    parts.NextRelic = platform::SceneObject::Create("NextRelic", *root);
    parts.LockedRelicText = On<VoTextField>("LockedRelicText", *root);
    // The parts are moved here only, after the last field is filled. TwoButtons does not touch
    // them, so it does not matter which argument is evaluated first.
    root->AddComponent<KoRelicCollectionDialogView>(TwoButtons(*root), std::move(parts));
}

void BuildCollectableInfo(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    auto title = On<VoUIText>("CollectableTitleText", *root);
    // Both texts are set before the view is added below, so it finds them already filled.
    title->SetText("Authored title");
    auto body = On<platform::Text>("CollectableDescriptionText", *root);
    body->SetText("Authored description");
    auto icon = On<platform::RawImage>("CollectableIcon", *root);
    root->AddComponent<KoCollectableInfoDialogView>(TwoButtons(*root), title, icon, body);
}

// The flow's event view lies on a root of its own, filled while inactive:
// it checks its pictures and texts when it first wakes.
Object ContentRoot(const std::string& entry, platform::Scene& scene) {
    auto root = platform::SceneObject::Create(entry + "Content", &scene);
    // None of the builders below switches this root on again; the content sleeps until something
    // else activates it.
    root->SetActive(false);
    return root;
}

using EventType = KoConfigGameEvent::EventType;
// The event start and end builders make one info for each type in this list. A new type needs an
// entry here and a name of its own in TypeName.
constexpr EventType EventTypes[] = {EventType::Event1, EventType::Event2};

// Every type other than Event1 comes out as "Event2", so a third type without its own case would
// share its object names with Event2.
std::string TypeName(EventType type) { return type == EventType::Event1 ? "Event1" : "Event2"; }

void BuildEventStart(const std::string& entry, platform::Scene& scene) {
    auto root = ContentRoot(entry, scene);
    auto content = root->AddComponent<KoEventStartDialogView>();
    content->DescriptionHeaderLabel = On<platform::Text>("DescriptionHeader", *root);
    content->DescriptionBodyLabel = On<platform::Text>("DescriptionBody", *root);
    for (EventType type : EventTypes) {
        // For Event1 this gives the object "Event1Image", the header "Event1 starts" and the body
        // "Event1 body".
        KoEventStartDialogView::EventStartInfo info;
        info.Type = type;
        info.Image = platform::SceneObject::Create(TypeName(type) + "Image", *root);
        info.DescriptionHeader.SetEnglishText(TypeName(type) + " starts");
        info.DescriptionBody.SetEnglishText(TypeName(type) + " body");
        content->EventInfos.push_back(std::move(info));
    }
    // The frame is made last, when the content is complete. The content root is not its child: the
    // frame only gets the content view as a part.
    auto frame = Root(entry, scene);
    frame->AddComponent<KoEventStartDialogFrame>(TwoButtons(*frame), content);
}

void BuildEventEnd(const std::string& entry, platform::Scene& scene) {
    using Result = KoEventEndDialogView::EventProgressResult;
    auto root = ContentRoot(entry, scene);
    auto content = root->AddComponent<KoEventEndDialogView>();
    content->DescriptionHeaderLabel = On<platform::Text>("DescriptionHeader", *root);
    content->DescriptionBodyLabel = On<platform::Text>("DescriptionBody", *root);
    for (EventType type : EventTypes) {
        KoEventEndDialogView::EventEndInfo info;
        info.Type = type;
        info.CompletedImage = platform::SceneObject::Create(TypeName(type) + "CompletedImage", *root);
        info.ExpiredImage = platform::SceneObject::Create(TypeName(type) + "ExpiredImage", *root);
        // Each type gets one description per progress result, so two types and four results make
        // eight. The header is the result's name and the body the type's, so the text on screen
        // tells which pair was picked.
        for (Result result :
             {Result::NoProgress, Result::LessThanHalfProgress, Result::MoreThanHalfProgress, Result::MaxProgress}) {
            KoEventEndDialogView::EventEndDescription description;
            description.Result = result;
            description.DescriptionHeader.SetEnglishText(std::string(VoEnumNameOf(result)));
            description.DescriptionBody.SetEnglishText(TypeName(type));
            info.Descriptions.push_back(std::move(description));
        }
        content->EventInfos.push_back(std::move(info));
    }
    auto frame = Root(entry, scene);
    frame->AddComponent<KoEventEndDialogFrame>(TwoButtons(*frame), content);
}

void BuildEventRewards(const std::string& entry, platform::Scene& scene) {
    auto root = ContentRoot(entry, scene);
    auto content = root->AddComponent<KoEventRewardsDialogView>();
    // Views and animators are filled in by number, so PrizeView1 and PrizeAnimator1 belong to the
    // first prize, and so on up to the third.
    content->PrizeView1 = On<KoFixtureConsumablePrizeView>("PrizeView1", *root);
    content->PrizeView2 = On<KoFixtureConsumablePrizeView>("PrizeView2", *root);
    content->PrizeView3 = On<KoFixtureConsumablePrizeView>("PrizeView3", *root);
    content->PrizeAnimator1 = On<KoFixtureCountingAnimator>("PrizeAnimator1", *root);
    content->PrizeAnimator2 = On<KoFixtureCountingAnimator>("PrizeAnimator2", *root);
    content->PrizeAnimator3 = On<KoFixtureCountingAnimator>("PrizeAnimator3", *root);
    // This is the flow's own kind of button: its clicks go to the state given to SetInputManager,
    // through OnPointerClick below.
    content->OpenButton = On<KoFixtureFlowButton>("OpenButton", *root);
    content->NPCTemplatePosition = platform::SceneObject::Create("NPCTemplatePosition", *root);
    content->ClosedRewardTemplatePosition = platform::SceneObject::Create("ClosedRewardTemplatePosition", *root);
    content->OpenRewardTemplatePosition = platform::SceneObject::Create("OpenRewardTemplatePosition", *root);
    auto frame = Root(entry, scene);
    frame->AddComponent<KoEventRewardsDialogFrame>(TwoButtons(*frame), content);
}

}  // namespace

// A click that comes while no state is registered, or while the button is not interactable, is
// dropped and not kept for later.
void KoFixtureFlowButton::OnPointerClick(const platform::PointerEventData&) {
    // The pointer handed to the state shares ownership with the button itself but points at its
    // IVoButton base, so the button stays alive for as long as the state keeps it.
    if (VoState* state = _inputManager.Get(); state != nullptr && _interactable)
        state->OnButtonClick(std::shared_ptr<IVoButton>(shared_from_this(), static_cast<IVoButton*>(this)));
}

namespace {

// The entry's parts under its root; the info button is the caller's.
std::shared_ptr<KoRelicBookCollectableView> RelicEntry(platform::SceneObject& root) {
    auto entry = root.AddComponent<KoRelicBookCollectableView>();
    // The collectable's id is the root's own name, so the name given to a template function also
    // decides which collectable its entries show.
    entry->CollectableId = root.GetName();
    entry->_mainImage = On<platform::RawImage>("MainImage", root);
    entry->_nameLabel = On<platform::Image>("NameLabel", root);
    entry->_displayText = On<VoUIText>("DisplayText", root);
    entry->_displayTextShadow = On<VoUIText>("DisplayTextShadow", root);
    entry->_newBackgroundImage = On<platform::Image>("NewBackgroundImage", root);
    entry->_newBlueDot = On<platform::Image>("NewBlueDot", root);
    return entry;
}

}  // namespace

std::shared_ptr<platform::SceneObject> KoNoticeDialogFixtures::RelicEntryTemplate(const std::string& name) {
    // The name is captured by value, so the maker does not depend on the caller's string.
    return platform::MakeTemplate([name] {
        auto root = platform::SceneObject::Create(name);
        RelicEntry(*root)->_openInfoButton = Button(*root, "InfoButton");
        return root;
    });
}

std::shared_ptr<platform::SceneObject> KoNoticeDialogFixtures::JournalEntryTemplate(const std::string& buttonName) {
    return platform::MakeTemplate([buttonName] {
        auto root = platform::SceneObject::Create(buttonName);
        std::shared_ptr<KoRelicBookCollectableView> entry = RelicEntry(*root);
        // The cell has no "InfoButton" child. The label and the button go straight onto the root,
        // in the same order as in Button.
        platform::SceneObject::Create("Label", *root)->AddComponent<platform::Text>();
        entry->_openInfoButton = root->AddComponent<VoButton>();
        return root;
    });
}

bool KoNoticeDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
    using Builder = void (*)(const std::string&, platform::Scene&);
    // Names are compared letter for letter, so a key must stay spelled as the callers pass it. The
    // lambda captures nothing, which is what lets it stand in a table of plain function pointers.
    static const std::pair<const char*, Builder> builders[] = {
        {"VideoRewardDialog", BuildVideoReward},
        {"StarsDialog", BuildStars},
        {"NotEnoughStarsDialog",
         [](const std::string& name, platform::Scene& target) {
             auto root = Root(name, target);
             root->AddComponent<KoNotEnoughStarsDialogView>(TwoButtons(*root));
         }},
        {"RelicClaimDialog", BuildRelicClaim},
        {"RelicCollecitonDialog", BuildRelicBook},
        {"CollectableInfoDialog", BuildCollectableInfo},
        {"EventStartDialog", BuildEventStart},
        {"EventEndDialog", BuildEventEnd},
        {"EventRewardsDialog", BuildEventRewards},
    };
    for (const auto& [name, build] : builders) {
        if (entry != name) continue;
        build(entry, scene);
        return true;
    }
    return false;
}
