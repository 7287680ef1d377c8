// Pointer dispatch, canvas groups, toggles and groups, images, drag threshold, keys, touches and the mouse.

#include "EngineTestSupport.h"

#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/UI.h"

namespace {

using namespace platform;

class UIInputTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the canvas is created in the inherited scene.
        EngineTest::SetUp();
        root = SceneObject::Create("Canvas", scene.get());
        root->AddComponent<Canvas>();
    }
    std::shared_ptr<SceneObject> root;
};

TEST_F(UIInputTest, CanvasGroupThatForbidsInteractionSilencesTheButton) {
    auto panel = SceneObject::Create("Panel", *root);
    auto group = panel->AddComponent<CanvasGroup>();
    auto buttonObject = SceneObject::Create("Button", *panel);
    auto button = buttonObject->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });

    EXPECT_TRUE(EventSystem::Send(*buttonObject, PointerEventKind::Click, {}));
    EXPECT_EQ(clicks, 1);

    group->SetInteractable(false);
    // The button's own flag is untouched by the group; the effective answer below combines that
    // flag with the groups above it.
    EXPECT_TRUE(button->GetInteractable());
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->GetSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_TRUE(EventSystem::Send(*buttonObject, PointerEventKind::Click, {}));  // reached, not accepted
    EXPECT_EQ(clicks, 1);

    // A group below that ignores its parents decides alone.
    auto inner = buttonObject->AddComponent<CanvasGroup>();
    inner->SetIgnoreParentGroups(true);
    EXPECT_TRUE(button->IsInteractable());
    // Back to listening to its parents, so that the panel's group counts again in the next step.
    inner->SetIgnoreParentGroups(false);

    // A group that lets raycasts through: the event reaches nothing at all.
    group->SetInteractable(true);
    group->SetBlocksRaycasts(false);
    EXPECT_FALSE(EventSystem::Send(*buttonObject, PointerEventKind::Click, {}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, ClickDownAndUpCountForThePrimaryButtonOnlyEnterAndExitForAny) {
    auto object = SceneObject::Create("Button", *root);
    auto button = object->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    // Default event data is for the left button, so the right one has to be set.
    PointerEventData right;
    right.button = PointerButton::Right;
    EventSystem::Send(*object, PointerEventKind::Enter, right);
    EXPECT_EQ(button->GetSelectionState(), Selectable::SelectionState::Highlighted);
    // The state must stay Highlighted after this: a right press does not count as pressing the
    // button.
    EventSystem::Send(*object, PointerEventKind::Down, right);
    EventSystem::Send(*object, PointerEventKind::Click, right);
    EXPECT_EQ(button->GetSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(clicks, 0);
    EventSystem::Send(*object, PointerEventKind::Down, {});
    EXPECT_EQ(button->GetSelectionState(), Selectable::SelectionState::Pressed);
    EventSystem::Send(*object, PointerEventKind::Up, {});
    EventSystem::Send(*object, PointerEventKind::Click, {});
    // The pointer leaves with the right button in its data and the highlight still goes, as
    // entering and leaving do not look at the button.
    EventSystem::Send(*object, PointerEventKind::Exit, right);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetSelectionState(), Selectable::SelectionState::Normal);
}

// Records every pointer event it hears, with the button.
struct PointerLog : Component, IPointerClickHandler, IPointerDownHandler {
    // Entries are in order of delivery, so the test can check both what arrived and in which
    // sequence.
    std::vector<std::string> heard;
    void OnPointerClick(const PointerEventData& d) override {
        heard.push_back(d.button == PointerButton::Left ? "click left" : "click other");
    }
    void OnPointerDown(const PointerEventData&) override { heard.push_back("down"); }
};

TEST_F(UIInputTest, EventsBubbleToTheNearestHandlerAndQueuedOnesWaitForTheInputStep) {
    auto log = root->AddComponent<PointerLog>();
    // Neither Leaf nor Middle has a handler, so an event sent to the leaf climbs two levels to the
    // log on the canvas.
    auto leaf = SceneObject::Create("Leaf", *SceneObject::Create("Middle", *root));
    PointerEventData middle;
    middle.button = PointerButton::Middle;
    EXPECT_TRUE(EventSystem::Send(*leaf, PointerEventKind::Click, middle));
    // The log implements click and down handlers but none for exit, so the search reaches the top
    // without a taker and Send returns false.
    EXPECT_FALSE(EventSystem::Send(*leaf, PointerEventKind::Exit, {}));  // nobody handles exit
    EXPECT_EQ(log->heard, (std::vector<std::string>{"click other"}));

    EventSystem::Queue(*leaf, PointerEventKind::Down, {});
    EventSystem::Queue(*leaf, PointerEventKind::Click, {});
    // Queue has delivered nothing so far; the single entry is still the middle click from above.
    EXPECT_EQ(log->heard.size(), 1u);
    FrameDriver::RunFrame(0.0f);
    // One frame delivers both queued events, in the order in which they were queued.
    EXPECT_EQ(log->heard, (std::vector<std::string>{"click other", "down", "click left"}));

    // An inactive target, or one destroyed while queued, gets nothing.
    leaf->SetActive(false);
    EXPECT_FALSE(EventSystem::Send(*leaf, PointerEventKind::Click, {}));
    // Active again, so that the destruction is the one reason for the next event to be dropped.
    leaf->SetActive(true);
    EventSystem::Queue(*leaf, PointerEventKind::Click, {});
    // The test still holds leaf, so the object's memory remains. The queued event must be dropped
    // because the object is destroyed, not because the pointer has expired.
    DestroyImmediate(leaf.get());
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(log->heard.size(), 3u);
}

TEST_F(UIInputTest, ToggleGroupThatMayNotSwitchOffKeepsItsLastToggleOn) {
    auto group = root->AddComponent<ToggleGroup>();
    std::vector<std::shared_ptr<Toggle>> toggles;
    std::vector<std::shared_ptr<SceneObject>> objects;
    std::vector<std::string> changes;
    for (const char* name : {"A", "B"}) {
        objects.push_back(SceneObject::Create(name, *root));
        auto toggle = objects.back()->AddComponent<Toggle>();
        toggle->SetGroup(group);
        // The listener copies name, since the loop variable is gone by the time it is called, and
        // refers to changes, which outlives the clicks.
        toggle->AddListener(
            [&changes, name](bool on) { changes.push_back(std::string(name) + (on ? " on" : " off")); });
        toggles.push_back(toggle);
    }
    toggles[0]->SetIsOn(true);
    // Drops what switching A on has reported, so the list holds just the effects of the clicks.
    changes.clear();

    // Clicking the toggle that is on changes nothing.
    EventSystem::Send(*objects[0], PointerEventKind::Click, {});
    EXPECT_TRUE(toggles[0]->GetIsOn());
    EXPECT_TRUE(changes.empty());

    // Clicking the other one switches over.
    EventSystem::Send(*objects[1], PointerEventKind::Click, {});
    EXPECT_FALSE(toggles[0]->GetIsOn());
    EXPECT_TRUE(toggles[1]->GetIsOn());
    // The toggle that gives way reports first, so a listener hears A go off before B comes on.
    EXPECT_EQ(changes, (std::vector<std::string>{"A off", "B on"}));
    EXPECT_EQ(group->GetActiveToggles(), (std::vector<Toggle*>{toggles[1].get()}));

    // Allowed to switch off, the group lets the last one go.
    group->SetAllowSwitchOff(true);
    // B is the one that is on, so this click would have been ignored before the group allowed
    // switching off.
    EventSystem::Send(*objects[1], PointerEventKind::Click, {});
    EXPECT_FALSE(group->AnyTogglesOn());

    // A destroyed toggle drops out of the group.
    toggles[0]->SetIsOn(true);
    DestroyImmediate(objects[0].get());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UIInputTest, DragThresholdComesFromTheCurrentEventSystem) {
    // No event system exists yet, so a default threshold applies: 9 pixels are too few, 10 are
    // enough.
    EXPECT_FALSE(EventSystem::IsDrag({0, 0}, {9, 0}));
    // The distance is measured in a straight line: 6 across and 8 up are 10 together, though each
    // alone is below the threshold.
    EXPECT_TRUE(EventSystem::IsDrag({0, 0}, {6, 8}));
    auto system = SceneObject::Create("EventSystem", scene.get())->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::GetCurrent(), system.get());
    system->SetPixelDragThreshold(82);
    EXPECT_FALSE(EventSystem::IsDrag({0, 0}, {81, 0}));
    // Reaching the threshold is enough: 82 is a drag, 81 is not.
    EXPECT_TRUE(EventSystem::IsDrag({0, 0}, {82, 0}));
    DestroyImmediate(system->GetSceneObject());
    EXPECT_EQ(EventSystem::GetCurrent(), nullptr);
}

TEST_F(UIInputTest, ImageFillIsClampedAndTextKeepsItsLabel) {
    auto image = root->AddComponent<Image>();
    // A NaN compares false with both limits, so a plain clamp would let it through; it has to end
    // as 0.
    for (auto [given, kept] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->GetFillAmount(), kept) << given;
    }
    auto text = root->AddComponent<Text>();
    text->SetText("Level 12");
    text->SetColor(Color{1, 0, 0, 1});
    EXPECT_EQ(text->GetText(), "Level 12");
    EXPECT_EQ(text->GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(UIInputTest, KeyScriptGivesDownHeldAndUpInTheirFrames) {
    struct Keys : Component {
        std::vector<std::string> seen;
        void Update() override {
            // Each frame adds one string, D for pressed in this frame, H for held and U for
            // released in this frame, and an empty one when the key is idle.
            seen.push_back(std::string(Input::GetKeyDown(KeyCode::Escape) ? "D" : "") +
                           (Input::GetKey(KeyCode::Escape) ? "H" : "") + (Input::GetKeyUp(KeyCode::Escape) ? "U" : ""));
        }
    };
    auto keys = root->AddComponent<Keys>();
    // Each entry lists the keys held in one frame. Down and up are not scripted but follow from
    // the difference to the frame before.
    Input::PlayKeyScript({{KeyCode::Escape}, {KeyCode::Escape}, {}, {KeyCode::Escape}});
    FrameDriver::RunFrames(6, 0.02f);
    // The script has four entries for six frames. After its end nothing is held, so the fifth
    // frame shows the release of the key held in the fourth, and the sixth is empty.
    EXPECT_EQ(keys->seen, (std::vector<std::string>{"DH", "H", "U", "DH", "U", ""}));
}

TEST_F(UIInputTest, PointerScriptGivesTouchesWithDeltasAndTheMouseButtonsEdges) {
    struct Pointer : Component {
        std::vector<std::string> seen;
        void Update() override {
            // Each frame becomes one line: touches and how many of them began, then each touch
            // with finger, x, change in x and phase, then the left button, mouse x and wheel.
            std::string frame =
                std::to_string(Input::GetTouchCount()) + "/" + std::to_string(Input::GetTouchesBeganCount());
            for (int i = 0; i < Input::GetTouchCount(); ++i) {
                const Touch touch = Input::GetTouch(i).value();
                // The phase's numeric value is the index, so the names must stand in the order of
                // the enum's values.
                static constexpr const char* Phases[] = {"began", "moved", "still"};
                frame += " #" + std::to_string(touch.fingerId) + "@" + std::to_string(int(touch.position.x)) + "d" +
                         std::to_string(int(touch.deltaPosition.x)) + Phases[static_cast<int>(touch.phase)];
            }
            frame += std::string(" ") + (Input::GetMouseButtonDown(0) ? "D" : "") +
                     (Input::GetMouseButton(0) ? "H" : "") + (Input::GetMouseButtonUp(0) ? "U" : "") + " x" +
                     std::to_string(int(Input::GetMousePosition().x)) + " w" +
                     std::to_string(Input::GetMouseScrollWheel());
            // One past the last touch and -1 both give an empty optional, also in frames without
            // touches, where index 0 is already past the end.
            EXPECT_FALSE(Input::GetTouch(Input::GetTouchCount()).has_value());
            EXPECT_FALSE(Input::GetTouch(-1).has_value());
            EXPECT_FALSE(Input::GetMouseButton(1));
            seen.push_back(frame);
        }
    };
    auto pointer = root->AddComponent<Pointer>();
    // The first three script frames give no mouse position, so x 7 stays until the fourth sets 40,
    // which then stays in turn.
    Input::SetMousePosition({7, 0, 0});
    PointerFrame twoFingers{.touches = {{0, {100, 0}}, {1, {300, 0}}}};
    // Finger 0 is missing, which lifts it. Finger 1 keeps its id and goes from 300 to 260, so it
    // reads as moved by -40 even though it is now at index 0.
    PointerFrame fingerLifted{.touches = {{1, {260, 0}}}};
    PointerFrame wheel{.scrollWheel = 1.5f};
    // The last entry gives counts in place of touches: two touches, one of them new. They are
    // filled in at position 0, the first as began and the second as still.
    Input::PlayPointerScript({
        {.touches = {{0, {100, 0}}}},
        twoFingers,
        fingerLifted,
        {.primaryButtonHeld = true, .mousePosition = Vector3{40, 0, 0}},
        {.primaryButtonHeld = true},
        wheel,
        {2, 1, true},  // a count only, and a button that went down
    });
    // One frame more than the script has entries, so the button held in the seventh is seen to be
    // released and the touches to be gone in the eighth.
    FrameDriver::RunFrames(8, 0.02f);
    // The wheel value belongs to its own frame: 1.5 in the sixth and 0 again in the seventh. The
    // sixth also shows the release, as its entry does not hold the button.
    EXPECT_EQ(pointer->seen, (std::vector<std::string>{
                                 "1/1 #0@100d0began  x7 w0.000000",
                                 "2/1 #0@100d0still #1@300d0began  x7 w0.000000",
                                 "1/0 #1@260d-40moved  x7 w0.000000",
                                 "0/0 DH x40 w0.000000",
                                 "0/0 H x40 w0.000000",
                                 "0/0 U x40 w1.500000",
                                 "2/1 #0@0d0began #1@0d0still DH x40 w0.000000",
                                 "0/0 U x40 w0.000000",
                             }));
}

}  // namespace
