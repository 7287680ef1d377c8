/*
 * Sends pointer events to the buttons of a scene view and checks what reaches the state that
 * controls it. The fixture sets up a state machine and an inactive root object carrying the view;
 * tests add buttons, then Show wakes the root, activates the view and connects it to the state. An
 * accepted event may play a sound and waits in the state's input queue until Handled runs a frame,
 * in which the state writes it down. Later tests use the same view for child hooks, transitions
 * and text lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "engine/presentation/VoToggle.h"
#include "platform/engine/Animator.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/UI.h"

namespace {

using platform::EventSystem;
using platform::PointerButton;
using platform::PointerEventKind;
using platform::SceneObject;

// Writes each handled button event as "<kind> <object>".
class InputState : public VoState {
public:
    InputState() : VoState("Menu") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override { return VoYield::ContinueImmediately(); }
    VoYieldInstruction* DoProcessButtonClick(IVoButton* b) override { return Note("Click", b); }
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* b) override { return Note("Down", b); }
    VoYieldInstruction* DoProcessButtonPointerUp(IVoButton* b) override { return Note("Up", b); }
    VoYieldInstruction* DoProcessButtonPointerEnter(IVoButton* b) override { return Note("Enter", b); }
    VoYieldInstruction* DoProcessButtonPointerExit(IVoButton* b) override { return Note("Exit", b); }
    std::vector<std::string> handled;

private:
    // Returning continue-immediately lets the state take the next queued event in the same frame.
    // The case with four events relies on this, since Handled runs just one frame.
    VoYieldInstruction* Note(const char* kind, IVoButton* button) {
        handled.push_back(std::string(kind) + " " + button->GetButtonSceneObject()->GetName());
        return VoYield::ContinueImmediately();
    }
};

class MenuView : public VoSceneView {
public:
    int awakeCalls = 0;

protected:
    void DoAwake() override { ++awakeCalls; }
};

// A child that counts its once-only hooks.
class Counter : public VoComponent {
public:
    // Borrowed from the test, and null until set; the check in Note lets hooks run without a list.
    std::vector<std::string>* trace = nullptr;

protected:
    void DoValidate() override { Note("validate"); }
    void DoAwake() override { Note("awake"); }
    void DoStart() override { Note("start"); }

private:
    void Note(const char* hook) {
        if (trace) trace->push_back(GetSceneObject()->GetName() + "." + hook);
    }
};

class ButtonsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        StartManager();
        state = std::make_shared<InputState>();
        machine = std::make_unique<VoStateMachine>("M", state);
        platform::FrameDriver::RunFrame(Dt);
        root = SceneObject::Create("Menu", scene.get());
        root->SetActive(false);  // fields first, then the wake
        view = root->AddComponent<MenuView>();
    }
    // Undoes SetUp in reverse: the machine goes while the services set up before it still stand.
    void TearDown() override {
        machine.reset();
        SoundTest::TearDown();
    }

    // Without a parent the button hangs directly below the view's root; toggles pass their group's
    // object. The view lists the button here, so the later SetController in Show can connect it to
    // the state.
    template <class T>
    std::shared_ptr<T> Add(const std::string& name, SceneObject* parent = nullptr) {
        auto object = SceneObject::Create(name, parent ? *parent : *root);
        auto button = object->AddComponent<T>();
        view->RegisterButton(button);
        return button;
    }

    // Wakes the view and hands its buttons to the state.
    void Show() {
        // The order matters: the wake runs the engine's hooks, Activate catches up on inactive
        // children, and only then do the buttons get their controller. Clearing the audio log last
        // leaves just the sounds of the test's own events.
        root->SetActive(true);
        view->Activate();
        view->SetController(state.get());
        platform::AudioLog::Clear();
    }

    // Static, so the case lambdas can call it without a fixture. The event goes to the button's
    // scene object, and the component picks it up there.
    static void Send(const std::shared_ptr<platform::Component>& button, PointerEventKind kind,
                     PointerButton pointer = PointerButton::Left) {
        platform::PointerEventData data;
        data.button = pointer;
        EventSystem::Send(*button->GetSceneObject(), kind, data);
    }

    // Runs the frame in which the state's input step takes the queue.
    std::vector<std::string> Handled() {
        platform::FrameDriver::RunFrame(Dt);
        // Takes the entries and leaves an empty list, so the next call reports only what was
        // handled since.
        return std::exchange(state->handled, {});
    }

    std::shared_ptr<InputState> state;
    std::unique_ptr<VoStateMachine> machine;
    std::shared_ptr<SceneObject> root;
    std::shared_ptr<MenuView> view;
};

// One row of the table: press sends the events, given the plain button and two grouped toggles of
// which the first is on. The two lists must match exactly, so an empty handled list means that no
// event got through.
struct ButtonCase {
    const char* name;
    std::function<void(ButtonsTest&, std::shared_ptr<VoButton>, std::shared_ptr<VoToggle>, std::shared_ptr<VoToggle>)>
        press;
    std::vector<std::string> handled;
    std::vector<std::string> sounds;
};

// GoogleTest finds this by argument type and prints the case name in its output instead of the raw
// bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

// The case lambdas stand outside the class, so the protected members they need are made public
// here.
class ButtonCaseTest : public ButtonsTest, public ::testing::WithParamInterface<ButtonCase> {
public:
    using ButtonsTest::Send;
    void DisableAll() { view->DisableButtons(); }
};

// Each accepted event reaches the state's queue in order; the pressed and
// clicked sounds are in the audio log.
TEST_P(ButtonCaseTest, ReachesTheStateInOrder) {
    auto play = Add<VoButton>("Play");
    play->SetButtonPressedAudio(Sound("press"));
    play->SetButtonClickedAudio(Sound("click"));
    auto groupObject = SceneObject::Create("Tabs", *root);
    auto group = groupObject->AddComponent<platform::ToggleGroup>();
    auto first = Add<VoToggle>("First", groupObject.get());
    auto second = Add<VoToggle>("Second", groupObject.get());
    first->SetGroup(group);
    second->SetGroup(group);
    // Set before Show, so First is already on when the events begin.
    first->SetIsOn(true);
    Show();
    GetParam().press(*this, play, first, second);
    EXPECT_EQ(Handled(), GetParam().handled);
    EXPECT_EQ(platform::AudioLog::GetStartedClips(), GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonCaseTest,
    ::testing::Values(
        ButtonCase{"PrimaryPress",
                   [](ButtonsTest&, auto play, auto, auto) {
                       // Entering and releasing are reported but silent: of these four events only
                       // Down and Click have a sound set.
                       ButtonCaseTest::Send(play, PointerEventKind::Enter);
                       ButtonCaseTest::Send(play, PointerEventKind::Down);
                       ButtonCaseTest::Send(play, PointerEventKind::Up);
                       ButtonCaseTest::Send(play, PointerEventKind::Click);
                   },
                   {"Enter Play", "Down Play", "Up Play", "Click Play"},
                   {"press", "click"}},
        ButtonCase{"SecondaryClickIsDropped",
                   [](ButtonsTest&, auto play, auto, auto) {
                       // The right button is refused for down, up and click alike, and the refused
                       // events play no sound either.
                       for (auto kind : {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click})
                           ButtonCaseTest::Send(play, kind, PointerButton::Right);
                   },
                   {},
                   {}},
        ButtonCase{"EnterAndExitWithSecondaryAreQueued",
                   [](ButtonsTest&, auto play, auto, auto) {
                       ButtonCaseTest::Send(play, PointerEventKind::Enter, PointerButton::Right);
                       ButtonCaseTest::Send(play, PointerEventKind::Exit, PointerButton::Right);
                   },
                   {"Enter Play", "Exit Play"},
                   {}},
        ButtonCase{"CanvasGroupDisables",
                   [](ButtonsTest&, auto play, auto, auto) {
                       // The group is added after Show, so it has to count at the time of the
                       // event, not only at activation. The word template is needed because play
                       // is an auto parameter with a dependent type.
                       play->GetSceneObject()->template AddComponent<platform::CanvasGroup>()->SetInteractable(false);
                       ButtonCaseTest::Send(play, PointerEventKind::Down);
                       ButtonCaseTest::Send(play, PointerEventKind::Click);
                   },
                   {},
                   {}},
        ButtonCase{"DisabledByTheView",
                   [](ButtonsTest& test, auto play, auto, auto) {
                       // The lambda gets the base type; the cast holds because the one test that
                       // calls press passes a ButtonCaseTest.
                       static_cast<ButtonCaseTest&>(test).DisableAll();
                       ButtonCaseTest::Send(play, PointerEventKind::Click);
                   },
                   {},
                   {}},
        ButtonCase{"ToggleGroupSwitches",
                   [](ButtonsTest&, auto, auto first, auto second) {
                       ButtonCaseTest::Send(first, PointerEventKind::Click);  // already on: nothing changed
                       // Second turns on and First goes off through the group, but only the
                       // clicked toggle is reported.
                       ButtonCaseTest::Send(second, PointerEventKind::Click);
                       EXPECT_TRUE(second->GetIsOn());
                       EXPECT_FALSE(first->GetIsOn());
                   },
                   {"Click Second"},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the animation transition the animator's "IsOn" follows each click that
// changes the toggle and each SetIsOn; other transitions leave it alone.
TEST_F(ButtonsTest, AnimatedTogglesShowTheirOnStateOnTheirAnimator) {
    auto groupObject = SceneObject::Create("Tabs", *root);
    auto group = groupObject->AddComponent<platform::ToggleGroup>();
    // Builds a toggle in the shared group, with an animator of its own that has one state and the
    // "IsOn" parameter, and returns both. Apart from their names the results differ only in the
    // transition, which isolates that setting.
    auto animated = [&](const char* name, platform::Selectable::Transition transition) {
        auto toggle = Add<VoToggle>(name, groupObject.get());
        toggle->SetGroup(group);
        toggle->SetTransition(transition);
        auto controller = std::make_shared<platform::AnimatorController>(name);
        platform::AnimatorState idle;
        idle.name = "Idle";
        controller->AddState(idle);
        controller->AddParameter("IsOn", platform::AnimatorParameterType::Bool);
        auto animator = toggle->GetSceneObject()->template AddComponent<platform::Animator>();
        animator->SetController(controller);
        return std::pair{toggle, animator};
    };
    auto [first, firstAnimator] = animated("First", platform::Selectable::Transition::Animation);
    auto [second, secondAnimator] = animated("Second", platform::Selectable::Transition::Animation);
    auto [tinted, tintedAnimator] = animated("Tinted", platform::Selectable::Transition::ColorTint);
    Show();

    // No toggle is on yet, so this click switches First on. The next one changes nothing, and the
    // state hears of one click only.
    Send(first, PointerEventKind::Click);
    EXPECT_TRUE(firstAnimator->GetBool("IsOn"));
    Send(first, PointerEventKind::Click);  // on already, in a group that keeps one on
    EXPECT_TRUE(firstAnimator->GetBool("IsOn"));
    EXPECT_EQ(Handled(), std::vector<std::string>{"Click First"});

    second->SetIsOn(true);
    EXPECT_TRUE(secondAnimator->GetBool("IsOn"));
    second->SetIsOn(false);  // the group keeps one on: the animator shows the resulting state
    EXPECT_TRUE(second->GetIsOn());
    EXPECT_TRUE(secondAnimator->GetBool("IsOn"));
    // Now the group accepts having none on, so the same call gets through and the parameter
    // follows to false.
    group->SetAllowSwitchOff(true);
    second->SetIsOn(false);
    EXPECT_FALSE(secondAnimator->GetBool("IsOn"));

    // Tinted does turn on, but with a colour transition its animator is not told, and the
    // parameter keeps its default of false.
    Send(tinted, PointerEventKind::Click);
    EXPECT_TRUE(tinted->GetIsOn());
    EXPECT_FALSE(tintedAnimator->GetBool("IsOn"));
    EXPECT_EQ(first->GetAnimator(), firstAnimator.get());
}

TEST_F(ButtonsTest, InvisibleAndColliderButtonsFollowTheirOwnFlag) {
    auto hit = Add<VoInvisibleButton>("Hit");
    hit->SetButtonPressedAudio(Sound("tap"));
    auto cell = Add<Vo2DColliderButton>("Cell");
    Show();
    Send(cell, PointerEventKind::Click);
    // Each type has a switch of its own: interactable for Cell, enabled for Hit. An event sent
    // while it is off leaves no entry and no sound, and switching Hit back on is enough for it to
    // be heard again.
    cell->SetInteractable(false);
    Send(cell, PointerEventKind::Click);
    hit->SetEnabled(false);
    Send(hit, PointerEventKind::Down);
    hit->SetEnabled(true);
    Send(hit, PointerEventKind::Down);
    EXPECT_EQ(Handled(), (std::vector<std::string>{"Click Cell", "Down Hit"}));
    EXPECT_EQ(platform::AudioLog::GetStartedClips(), std::vector<std::string>{"tap"});

    // Without an input manager the sound still plays and nothing is queued.
    view->DeregisterButton(hit.get());
    EXPECT_FALSE(hit->GetInputManager());
    platform::FrameDriver::RunFrames(4, Dt);
    Send(hit, PointerEventKind::Down);
    EXPECT_TRUE(Handled().empty());
    EXPECT_EQ(platform::AudioLog::GetStartedClips(), (std::vector<std::string>{"tap", "tap"}));
    EXPECT_EQ(view->Buttons().size(), 1u);

    // A button this view does not list loses its input manager all the same.
    auto other = SceneObject::Create("Other", *root)->AddComponent<VoInvisibleButton>();
    // Registered with the state alone, so it has an input manager but no place in the view's list;
    // the view must clear the first and leave the second at 1.
    state->RegisterButton(other.get());
    view->DeregisterButton(other.get());
    EXPECT_FALSE(other->GetInputManager());
    EXPECT_EQ(view->Buttons().size(), 1u);
}

TEST_F(ButtonsTest, ViewWithoutButtonsAndDoubleRegistration) {
    // Until a first button is registered the view returns one shared empty list, hence the
    // comparison of addresses.
    EXPECT_EQ(&view->Buttons(), &VoSceneView::NoButtons());
    VoInvisibleButton stray;
    view->DeregisterButton(&stray);  // no list yet: nothing happens
    view->EnableButtons();
    EXPECT_TRUE(view->Buttons().empty());
    EXPECT_TRUE(assertions.empty());

    auto play = Add<VoButton>("Play");
    // Wrong calls are reported through assertions and do not throw: the duplicate gives the first,
    // null the second, and the null controller below the third.
    view->RegisterButton(play);
    view->RegisterButton(nullptr);
    ASSERT_EQ(assertions.size(), 2u);
    EXPECT_NE(assertions[0].find("Button Play is already registered"), std::string::npos);
    EXPECT_EQ(view->Buttons().size(), 2u);  // the caller carried on
    view->SetController(nullptr);
    EXPECT_EQ(assertions.size(), 3u);
}

TEST_F(ButtonsTest, ActivateRunsEachChildsHooksOnceInPasses) {
    std::vector<std::string> trace;
    for (const char* name : {"A", "B"}) {
        auto object = SceneObject::Create(name, *root);
        // The root is still inactive, so the trace pointer is in place before a hook can run.
        object->AddComponent<Counter>()->trace = &trace;
        if (std::string(name) == "B") object->SetActive(false);
    }
    root->SetActive(true);
    EXPECT_EQ(view->awakeCalls, 1);
    EXPECT_EQ(view->Children().size(), 2u);
    trace.clear();  // the engine's own wake of the active child ran its hooks
    view->Activate();
    // The inactive child is switched on and off for the engine's wake, which
    // may run its start hook inside the awake pass; each hook runs once.
    std::sort(trace.begin(), trace.end());
    // A is absent because its hooks ran with the wake, before the trace was cleared; only B was
    // left to catch up. The second Activate adds nothing, so the count stays at 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"B.awake", "B.start", "B.validate"}));
    view->Activate();
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_TRUE(root->GetActiveSelf());
}

TEST_F(ButtonsTest, TransitionsWithNoneEnabledContinueAtOnce) {
    root->SetActive(true);
    // No transition is enabled, so the returned instruction takes no frame. The test disposes of
    // it itself because it gives it to no loop.
    VoYieldInstruction* in = view->StartInTransition();
    EXPECT_TRUE(VoState::IsOnlyContinueImmediately(in));
    in->Dispose();
    view->SetTransitionsIn();  // nothing to do

    auto child = SceneObject::Create("Inner", *root);
    // The root is awake, so adding this view wakes it at once, and its place below another object
    // raises the assertion during the call.
    auto nested = child->AddComponent<MenuView>();
    EXPECT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("VoSceneController must be a root game object in the scene."), std::string::npos);
}

TEST_F(ButtonsTest, TextComponentIsFoundBelowTheObject) {
    auto label = SceneObject::Create("Label", *root);
    auto text = label->AddComponent<platform::Text>();
    // The failed search returns null and raises the one assertion counted at the end. The later
    // search starts from a component instead of an object and succeeds without another.
    EXPECT_EQ(VoSceneView::GetTextComponent(root.get()), nullptr);  // inactive objects are skipped
    root->SetActive(true);
    EXPECT_EQ(VoSceneView::GetTextComponent(view.get()), text.get());
    EXPECT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Expected to find a Text component."), std::string::npos);
}

}  // namespace
