/*
 * Builds the map scene's main HUD, bottom HUD, camera and tasks in code. Build asks the caller's
 * predicate which roots are replaced and runs a builder for the rest. Each HUD builder adds the
 * view to an inactive root, fills the view's reference fields with child objects made by Part,
 * Button, Label and Animator, and leaves the root inactive. The camera builder switches its camera
 * root on again once the controller is wired, and its view refers to that controller. The task
 * builder links tasks by sharing their data objects.
 */
#include "game/scenes/KoMapFixtures.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoUIText.h"
#include "game/config/KoAdventureData.h"
#include "game/meta/KoConversation.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoPlacementButtonTimersUpdater.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskSequence.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoSceneButton.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

// The button of a timer or placement view: clicks go to the state that
// registered it while it is interactable.
class KoFixtureTimerButton final : public platform::Component, public IKoButton, public platform::IPointerClickHandler {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoStateRef GetInputManager() const override { return _inputManager; }
    platform::SceneObject* GetButtonSceneObject() const override { return GetSceneObject(); }
    platform::SceneObject* ButtonObject() const override { return GetSceneObject(); }
    // Both getters report the same flag, which OnPointerClick also checks, so a disabled button
    // swallows its clicks.
    bool Interactable() const override { return _interactable; }
    bool GetInteractable() const override { return _interactable; }
    void SetInteractable(bool interactable) override { _interactable = interactable; }
    void OnPointerClick(const platform::PointerEventData&) override {
        // Get gives null while no state is registered, and the click is then dropped. The pointer
        // handed on shares ownership with this component but points at its IVoButton base, so the
        // button stays alive as long as the state holds it.
        if (VoState* state = _inputManager.Get(); state != nullptr && _interactable)
            state->OnButtonClick(std::shared_ptr<IVoButton>(shared_from_this(), static_cast<IVoButton*>(this)));
    }

private:
    VoStateRef _inputManager;
    bool _interactable = true;
};

// The lives updater holds its HUD as the scene's reference to it; the
// reference goes with the scene, so that the two do not keep each other. It
// sits on an active root, which is destroyed with callbacks even when the
// HUD was never shown.
class KoFixtureHudLink final : public platform::Component {
public:
    explicit KoFixtureHudLink(std::weak_ptr<KoLivesHudUpdater> updater) : _updater(std::move(updater)) {}
    void OnDestroy() override {
        // The updater may already be gone when the link is destroyed; then there is no reference
        // left to drop.
        if (auto updater = _updater.lock()) updater->_mainHud.reset();
    }

private:
    std::weak_ptr<KoLivesHudUpdater> _updater;
};

std::shared_ptr<KoEventTimerTextChoices> TimerTexts(platform::SceneObject& parent) {
    auto texts = platform::SceneObject::Create("TimerTexts", parent)->AddComponent<KoEventTimerTextChoices>();
    texts->MultipleDays = VoDisplayText(std::string("{0} days"));
    // D2 pads a number to two digits, so 5, 7 and 9 read 05:07:09.
    texts->LessThanADay = VoDisplayText(std::string("{0:D2}:{1:D2}:{2:D2}"));
    return texts;
}

// A timer of the HUD: its time label, its button and where an event's figure stands.
std::shared_ptr<platform::SceneObject> TimerTemplate(const std::string& name) {
    return platform::MakeTemplate([name] {
        auto root = platform::SceneObject::Create(name);
        auto timer = root->AddComponent<KoEventTimerView>();
        timer->TimeRemaining = platform::SceneObject::Create("TimeRemaining", *root)->AddComponent<platform::Text>();
        timer->NPCTemplatePosition = platform::SceneObject::Create("NpcPosition", *root);
        timer->Button = platform::SceneObject::Create("Button", *root)->AddComponent<KoFixtureTimerButton>();
        return root;
    });
}

std::shared_ptr<platform::SceneObject> Part(const char* name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent);
}

std::shared_ptr<KoSceneButton> Button(const char* name, platform::SceneObject& parent) {
    return Part(name, parent)->AddComponent<KoSceneButton>();
}

std::shared_ptr<VoUIText> Label(const char* name, platform::SceneObject& parent) {
    return Part(name, parent)->AddComponent<VoUIText>();
}

// Uses the animator's defaults: a transition waits one frame, and without a content object playing
// it in or out switches nothing on or off.
std::shared_ptr<KoFixtureInOutAnimator> Animator(const char* name, platform::SceneObject& parent) {
    return Part(name, parent)->AddComponent<KoFixtureInOutAnimator>();
}

void BuildMainHud(platform::Scene& scene, platform::SceneObject& root) {
    // Switched off before the view is added, so the view does not wake while its fields are empty.
    // The root is still inactive when this function returns.
    root.SetActive(false);
    auto hud = root.AddComponent<KoMainHudView>();
    hud->_buyLivesButton = Button("BuyLivesButton", root);
    hud->_buyGoldButton = Button("BuyGoldButton", root);
    hud->_starsButton = Button("StarsButton", root);
    hud->_optionsButton = Button("OptionsButton", root);
    hud->_relicCollectionButton = Button("RelicCollectionButton", root);
    hud->_plusIcon1 = Part("PlusIcon1", root);
    hud->_plusIcon2 = Part("PlusIcon2", root);
    hud->_infinityIcon = Part("InfinityIcon", root);
    hud->_livesCount = Label("LivesCount", root);
    hud->_livesStatus = Label("LivesStatus", root);
    hud->_goldAmount = Label("GoldAmount", root);
    hud->_starAmount = Label("StarAmount", root);
    hud->_livesUpdater = Part("LivesUpdater", root)->AddComponent<KoLivesHudUpdater>();
    // With _livesUpdater set just above, this closes a cycle between HUD and updater. The
    // KoFixtureHudLink made next clears this side when it is destroyed, so the two lines belong
    // together.
    hud->_livesUpdater->_mainHud = hud;
    platform::SceneObject::Create("MainHudLink", &scene)->AddComponent<KoFixtureHudLink>(hud->_livesUpdater);
    // Both timer updaters below share this one registry, so the buttons of placement timers and
    // event timers go through the same HUD.
    std::shared_ptr<IKoButtonRegistry> timerButtons = KoMainHudView::TimerButtonRegistry(hud);
    auto placementButtons = Part("PlacementButtonTimers", root);
    auto placementUpdater = placementButtons->AddComponent<KoPlacementButtonTimersUpdater>();
    placementUpdater->LeftDynamicButtonContainer = Part("LeftButtons", *placementButtons);
    placementUpdater->RightDynamicButtonContainer = Part("RightButtons", *placementButtons);
    placementUpdater->LeftButtonTemplate = TimerTemplate("LeftPlacementButton");
    placementUpdater->RightButtonTemplate = TimerTemplate("RightPlacementButton");
    // Each updater gets its own text choices as a child of its own object; they are not shared
    // with the event timers.
    placementUpdater->TextChoices = TimerTexts(*placementButtons);
    placementUpdater->MainHud = timerButtons;
    hud->_placementButtonTimersUpdater = placementUpdater;
    auto eventTimers = Part("EventTimers", root);
    auto eventUpdater = eventTimers->AddComponent<KoEventTimersUpdater>();
    eventUpdater->EventTimersContainer = Part("EventTimersContainer", *eventTimers);
    eventUpdater->EventTimerTemplate = TimerTemplate("EventTimer");
    eventUpdater->TextChoices = TimerTexts(*eventTimers);
    eventUpdater->MainHud = timerButtons;
    hud->_eventTimersUpdater = eventUpdater;
    // The corner cross-sell button sits on the HUD's screen-space canvas.
    root.AddComponent<platform::Canvas>()->SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceOverlay);
    root.AddComponent<platform::RectTransform>();
    auto ccs = Part("CcsButton", root);
    ccs->AddComponent<platform::RectTransform>();
    hud->_ccsButton = ccs->AddComponent<KoHlvCcsButton>();
    hud->_lastCollectedRelicIcon = Part("LastCollectedRelicIcon", root)->AddComponent<KoTextureImage>();
    hud->_nextRelicIcon = Part("NextRelicIcon", root)->AddComponent<KoTextureImage>();
    hud->_finalRelicIcon = Part("FinalRelicIcon", root)->AddComponent<KoTextureImage>();
    hud->_changeNextRelicAnimator = Animator("ChangeNextRelic", root);
    hud->_finalRelicAnimator = Animator("FinalRelic", root);
    // No field of the view holds this animator; it exists only as a named child of the root.
    Animator("TopTransition", root);
}

void BuildBottomHud(platform::SceneObject& root) {
    // Off while the fields are filled and left off, as with the main HUD.
    root.SetActive(false);
    auto hud = root.AddComponent<KoMapBottomHudView>();
    hud->_startPuzzleButton = Button(KoMapFixtures::StartPuzzleButtonName, root);
    // Each number shows on its own icon: the play icon's for a normal level,
    // the hard icon's for a hard one.
    hud->_playIcon = Part("PlayIcon", root);
    hud->_hardIcon = Part("HardIcon", root);
    // Starts hidden, so until the view chooses, only the play icon and the number inside it can
    // show.
    hud->_hardIcon->SetActive(false);
    hud->_nextPuzzleNumber = Label("NextPuzzleNumber", *hud->_playIcon);
    hud->_hardPuzzleNumber = Label("HardPuzzleNumber", *hud->_hardIcon);
    hud->_arrowToPlay = Part("ArrowToPlay", root);
    hud->_arrowToPlayAnimator = Animator("ArrowToPlayAnimator", root);
    hud->_todoButton = Button(KoMapFixtures::TodoButtonName, root);
    // The count shows inside its badge, which hides at no affordable task.
    hud->_taskAlertIcon = Part("TaskAlertIcon", root);
    hud->_taskAlertNumber = Label("TaskAlertNumber", *hud->_taskAlertIcon);
    hud->_taskTutorialAnimator = Animator("TaskTutorial", root);
    hud->_transitionSlide = Part("TransitionSlide", root);
    hud->_slideAnimator = Animator("SlideAnimator", root);
    hud->_transitionText = Part("TransitionText", root)->AddComponent<platform::Text>();
    hud->_slideTextAnimator = Animator("SlideTextAnimator", root);
    // Like the main HUD's TopTransition, held by no field and present only as a child.
    Animator("BottomTransition", root);
}

// Where the map camera starts, above the ground and behind the map's middle,
// and its tilt down, whose sine is the controller's depth factor.
const platform::Vector3 CameraStart{0.0f, 10.0f, -16.0f};
// The sine is about 0.525. From a height of 10 the view's centre meets the ground 10 /
// tan(31.69°), about 16.2, further on, so starting at z -16 the camera looks at z 0.2, close to
// the map's middle. Changing the height, the start or the tilt alone shifts that point.
constexpr float CameraTiltDegrees = 31.6905f;

void BuildCamera(platform::Scene& scene) {
    // A negative index means that no layer has this name yet. On a second build the name is found
    // and the layer table is left as it is.
    if (platform::LayerMask::NameToLayer(KoMapCameraController::CameraLimitLayer) < 0)
        platform::LayerMask::SetLayerName(KoMapFixtures::CameraLimitLayerIndex,
                                          KoMapCameraController::CameraLimitLayer);
    // The volume the camera moves in: x in [-12, 12], z in [-24, 8]. It is
    // tall, so the rays along the tilted camera's up meet its z faces.
    auto limits = platform::SceneObject::Create(KoMapFixtures::CameraLimitsRootName, &scene);
    limits->SetPosition({0.0f, 10.0f, -8.0f});
    auto limitVolume = limits->AddComponent<platform::BoxCollider>();
    // Around the centre at y 10 the volume reaches from y -90 to 110. The camera's up rises about
    // 1.62 for each unit of z, so from the start at z -16 a ray meets the z 8 face 24 * 1.62,
    // about 39, higher, at y 49, well below the top. A low box would let the ray leave through its
    // top instead.
    limitVolume->Size = {24.0f, 200.0f, 32.0f};
    limitVolume->Layer = KoMapFixtures::CameraLimitLayerIndex;

    auto cameraObject = platform::SceneObject::Create(KoMapFixtures::CameraRootName, &scene);
    // Held inactive until line-up is complete, so the controller wakes with both its camera and
    // its collider limits set.
    cameraObject->SetActive(false);
    cameraObject->SetPosition(CameraStart);
    cameraObject->SetEulerAngles({CameraTiltDegrees, 0.0f, 0.0f});
    auto camera = cameraObject->AddComponent<platform::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(6.0f);
    // The pointer presses the ground through the camera, never the limit volume.
    cameraObject->AddComponent<platform::PhysicsRaycaster>()->EventMask =
        ~platform::LayerMask::GetMask({KoMapCameraController::CameraLimitLayer});
    auto controller = cameraObject->AddComponent<KoMapCameraController>();
    controller->_camera = camera;
    controller->ColliderLimits = {limitVolume};
    cameraObject->SetActive(true);

    // The view has a root of its own, apart from the camera's, and this root stays inactive here
    // while the camera root is switched on.
    auto viewRoot = platform::SceneObject::Create(KoMapFixtures::CameraViewRootName, &scene);
    viewRoot->SetActive(false);
    auto view = viewRoot->AddComponent<KoMapCameraView>();
    view->_cameraController = controller;
    // The ground collider goes on this button's object, so pressing the ground means pressing the
    // scroll button.
    view->_cameraScrollButton = Button(KoMapFixtures::CameraScrollButtonName, *viewRoot);
    // The ground under the whole map, its top at y 0.
    auto ground = view->_cameraScrollButton->ButtonObject()->AddComponent<platform::BoxCollider>();
    // Half a unit down with a height of 1 spans y -1 to 0; sideways the ground reaches 200 units
    // from the origin, far past the camera's limits.
    ground->Center = {0.0f, -0.5f, 0.0f};
    ground->Size = {400.0f, 1.0f, 400.0f};
    view->_taskViewCamera = Part("TaskViewCamera", *viewRoot);
    // Takes the camera's start position only; no tilt is set on it.
    view->_taskViewCamera->SetPosition(CameraStart);
}

// The id serves both as save id and, with a prefix, as the data's name: "gate" gives Task_gate.
// Prerequisites are the data objects of other tasks, so those tasks have to be made first.
std::shared_ptr<KoTask> MakeTask(const std::string& id, int starCost,
                                 std::vector<std::shared_ptr<KoTaskData>> prerequisites = {}) {
    auto data = std::make_shared<KoTaskData>();
    data->SetName("Task_" + id);
    data->_taskSaveID = id;
    data->_starCost = starCost;
    data->_prerequisiteTasks = std::move(prerequisites);
    auto task = std::make_shared<KoTask>();
    task->_taskData = std::move(data);
    return task;
}

// Takes the name's key before its English text, while VoDisplayText takes the text first and the
// key second. The body number completes the text key: 2 gives Conv.GateChat.Body2, so a changed
// number points at another table entry.
KoConversationStep Step(SpeechBubbleDirection side, const char* nameKey, const char* englishName, int body,
                        const char* englishBody) {
    KoConversationStep step;
    step._bubbleDirection = side;
    step._characterNameText = VoDisplayText(std::string(englishName), std::string(nameKey));
    step._body = VoDisplayText(std::string(englishBody), "Conv.GateChat.Body" + std::to_string(body));
    return step;
}

// Played once the gate is paid for: Mirel with the friends Mira and Pim. A
// right-hand speaker's name is the friend's id, which names the same in
// every language; the texts are in the text tables under their keys.
std::shared_ptr<KoConversation> GateConversation() {
    using Side = SpeechBubbleDirection;
    auto conversation = std::make_shared<KoConversation>();
    conversation->SetName(KoMapFixtures::GateConversationName);
    conversation->ConversationSteps = {
        Step(Side::Left, "Conv.Mirel.Name", "Mirel", 0, "There, the star did it: the old gate swings open again!"),
        Step(Side::Right, "Friends.Mira.Name", "Mira", 1,
             "Well done, $playerName! The fountain behind it needs two more stars."),
        Step(Side::Right, "Friends.Pim.Name", "Pim", 2,
             "And I'll hang a lantern over the gate, so nobody walks into it after dark."),
        Step(Side::Left, "Conv.Mirel.Name", "Mirel", 3, "Thank you both! Then the fountain is next."),
    };
    // Index 2 is Pim's line about the lantern. The icon is set by position, so this index has to
    // follow when steps are added or reordered before it.
    conversation->ConversationSteps[2]._reactionIcon = ReactionIcons::Exclamation;
    return conversation;
}

// The first adventure's first day: tasks the first levels' stars pay for.
void BuildTasks(platform::Scene& scene) {
    auto root = platform::SceneObject::Create(KoMapFixtures::TasksRootName, &scene);
    auto controller = root->AddComponent<KoTaskControllerView>();
    auto adventure = std::make_shared<KoAdventureData>();
    adventure->_adventureId = KoMapFixtures::AdventureId;
    controller->AdventureData = std::move(adventure);
    // An empty sequence, not null: the intro has no events to play.
    controller->IntroSequence = std::make_shared<KoTaskSequence>();
    auto day = Part("Day1", *root)->AddComponent<KoTaskList>();
    std::shared_ptr<KoTask> gate = MakeTask("gate", 1);
    KoTaskEvent chat;
    chat._eventType = KoTaskEvent::TaskEventType::Conversation;
    chat._eventObject = GateConversation();
    // Appended to the sequence that the gate task itself returns, so the chat belongs to the gate
    // and not to the day's list.
    gate->TaskSequence()->_taskEvents.push_back(std::move(chat));
    // Authored at three stars; the shipped star-cost overrides make it two.
    std::shared_ptr<KoTask> fountain = MakeTask("fountain", 3, {gate->_taskData});
    // The fountain's prerequisite is the very data object the gate holds, not a copy, so the gate
    // has to exist before the fountain is made.
    day->_tasks = {gate, fountain};
    controller->TaskLists = {day};
}

}  // namespace

void KoMapFixtures::Build(platform::Scene& scene, const Replaced& replaced) {
    // An empty predicate means nothing is replaced, and it is tested first because calling an
    // empty one would fail. The predicate returns true for a root the caller supplies, and that
    // root is then not even created.
    auto built = [&replaced](const char* name) { return !replaced || !replaced(name); };
    if (built(MainHudRootName)) BuildMainHud(scene, *platform::SceneObject::Create(MainHudRootName, &scene));
    if (built(BottomHudRootName)) BuildBottomHud(*platform::SceneObject::Create(BottomHudRootName, &scene));
    // Both camera roots are built or neither is: the view needs the controller on the camera root,
    // so replacing one of the two names also leaves out the other, along with the limit volume.
    if (built(CameraRootName) && built(CameraViewRootName)) BuildCamera(scene);
    if (built(TasksRootName)) BuildTasks(scene);
}
