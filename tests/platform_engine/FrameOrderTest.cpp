// The frame in its written order, traced through every kind of callback.

#include "EngineTestSupport.h"

#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"

namespace {

using namespace platform;
using enginetest::Journal;
using enginetest::TakeJournal;

// Journals every phase of the frame: its own callbacks, a hook per place,
// a coroutine, a repeat timer, a pointer handler and a post-render.
struct Tracer : Component, IPointerClickHandler {
    std::vector<int> hooks;

    void Note(const std::string& what) { Journal().push_back(what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        // The routine runs up to its first co_yield within this call, so its first segment is
        // journaled right after Start.
        StartCoroutine(Routine());
        // The first tick is due after 0.01 s and later ones a second apart, so only one falls
        // within this test.
        InvokeRepeating([this] { Note("Timer"); }, 0.01f, 1.0f);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    // The text tells whether key input was already applied when Update ran.
    void Update() override { Note(Input::GetKeyDown(KeyCode::Escape) ? "Update(key down)" : "Update"); }
    void OnGUI() override { Note("OnGUI"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnPostRender() override { Note("OnPostRender"); }
    void OnEndOfFrame() override { Note("OnEndOfFrame"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPointerClick(const PointerEventData&) override { Note("Click"); }

    Coroutine Routine() {
        Note("Coroutine first segment");
        // Suspends here; the journal shows the rest running in the following frame, after the
        // Update hooks.
        co_yield NextFrame{};
        Note("Coroutine");
    }
};

class FrameOrderTest : public enginetest::EngineTest {};

TEST_F(FrameOrderTest, OneFrameRunsEveryPhaseOnceInTheWrittenOrder) {
    auto object = SceneObject::Create("Tracer", scene.get());
    object->AddComponent<Camera>();
    auto tracer = object->AddComponent<Tracer>();
    const std::pair<FrameHook, const char*> places[] = {{FrameHook::FixedUpdate, "hook FixedUpdate"},
                                                        {FrameHook::Physics, "hook Physics"},
                                                        {FrameHook::Update, "hook Update"},
                                                        {FrameHook::Animation, "hook Animation"},
                                                        {FrameHook::Audio, "hook Audio"},
                                                        {FrameHook::OnGUI, "hook OnGUI"},
                                                        {FrameHook::LateUpdate, "hook LateUpdate"},
                                                        {FrameHook::EndOfFrame, "hook EndOfFrame"}};
    // Each hook copies its name into its closure and has the tracer as its owner, which ties it to
    // the tracer's lifetime.
    for (const auto& [where, name] : places)
        FrameDriver::AddHook(
            where, [name = std::string(name)] { Journal().push_back(name); }, tracer.get());
    // Adding the hooks journals nothing; they run only within frames.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Awake", "OnEnable"}));

    // Frame 0: one fixed step; the timer is not due yet and the coroutine has only begun.
    FrameDriver::RunFrame(Time::DefaultFixedDeltaTime);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{
                                 "Start", "Coroutine first segment", "FixedUpdate", "hook FixedUpdate", "hook Physics",
                                 "Update", "hook Update", "hook Animation", "hook Audio", "OnGUI", "hook OnGUI",
                                 "LateUpdate", "hook LateUpdate", "OnPostRender", "OnEndOfFrame", "hook EndOfFrame"}));

    // Frame 1: input first (a scripted key and a queued click), no fixed step;
    // the coroutine goes on, then the timer's first tick is due (0.02 + 0.01).
    Input::PlayKeyScript({{KeyCode::Escape}});
    EventSystem::Queue(*object, PointerEventKind::Click, {});
    // 0.015 s is short of a 0.02 step, so FixedUpdate and its hooks stay silent, yet it brings the
    // clock to 0.035, past the timer's 0.03.
    FrameDriver::RunFrame(0.015f);
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"Click", "Update(key down)", "hook Update", "Coroutine", "Timer",
                                        "hook Animation", "hook Audio", "OnGUI", "hook OnGUI", "LateUpdate",
                                        "hook LateUpdate", "OnPostRender", "OnEndOfFrame", "hook EndOfFrame"}));

    // Frame 2: destroyed in Update, the component is torn down after LateUpdate
    // and the post-render; its references read null from then on.
    Ref<Tracer> ref = tracer;
    // Gives up the test's own pointer, so that it cannot keep the component alive after the
    // destroy; the check below shows that the component lives on without it.
    tracer.reset();
    ASSERT_NE(ref.Get(), nullptr);
    // This hook has no owner, so it does not depend on the tracer it destroys. Destroy only marks
    // the component, which still gets its remaining callbacks through OnPostRender.
    FrameDriver::AddHook(FrameHook::Update, [&] { Destroy(ref.Get()); });
    FrameDriver::RunFrame(0.0f);
    // OnEndOfFrame and the EndOfFrame hook are missing at the end, because the component and the
    // hooks it owned are gone by then.
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"Update", "hook Update", "hook Animation", "hook Audio", "OnGUI", "hook OnGUI",
                                        "LateUpdate", "hook LateUpdate", "OnPostRender", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
    // IsSet stays true after the target has died, which tells a dead reference from one that was
    // never assigned.
    EXPECT_TRUE(ref.IsSet());
    EXPECT_EQ(Time::GetFrameCount(), 3);
}

TEST_F(FrameOrderTest, HooksWithoutOwnersRunUntilRemovedAndOwnedOnesFollowTheirOwner) {
    auto owner = SceneObject::Create("Owner", scene.get())->AddComponent<Tracer>();
    int free = 0, owned = 0;
    // The returned id is the handle for removing a hook that has no owner to end it.
    const int freeId = FrameDriver::AddHook(FrameHook::Update, [&] { ++free; });
    FrameDriver::AddHook(
        FrameHook::Update, [&] { ++owned; }, owner.get());
    FrameDriver::RunFrames(2, 0.0f);
    // Disabling the owner silences its hook without removing the owner: in the third frame only
    // the free hook counts, giving 3 against 2.
    owner->SetEnabled(false);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(free, 3);
    EXPECT_EQ(owned, 2);
    FrameDriver::RemoveHook(freeId);
    // The free hook has been removed by id and the owned one loses its owner here, so the last
    // frame raises neither count.
    DestroyImmediate(owner.get());
    owner.reset();
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(free, 3);
    EXPECT_EQ(owned, 2);
}

// The second argument is the most frames to run, the third the length of each. The result tells
// whether the predicate came true within that bound.
TEST_F(FrameOrderTest, RunUntilStopsAtThePredicateOrFailsAtTheBound) {
    EXPECT_TRUE(FrameDriver::RunUntil([] { return Time::GetFrameCount() == 4; }, 10, 0.1f));
    EXPECT_EQ(Time::GetFrameCount(), 4);
    EXPECT_FALSE(FrameDriver::RunUntil([] { return false; }, 5, 0.1f));
    // The failed run used up its whole bound: 4 frames from before plus 5.
    EXPECT_EQ(Time::GetFrameCount(), 9);
}

TEST_F(FrameOrderTest, TimeReadsTheFixedClockInsideAFixedStep) {
    // Records what the clock reads inside each fixed step, since those values can no longer be
    // read once the frame is over.
    struct Probe : Component {
        std::vector<double> fixedTimes;
        std::vector<float> fixedDeltas;
        void FixedUpdate() override {
            fixedTimes.push_back(Time::GetTime());
            fixedDeltas.push_back(Time::GetDeltaTime());
        }
    };
    auto probe = SceneObject::Create("Probe", scene.get())->AddComponent<Probe>();
    Time::SetTimeScale(0.5f);
    FrameDriver::RunFrame(0.1f);  // 0.05 scaled seconds: two fixed steps of 0.02
    ASSERT_EQ(probe->fixedTimes.size(), 2u);
    // The fixed clock moves before the callback runs, so the first step reads 0.02 and not 0.
    EXPECT_NEAR(probe->fixedTimes[0], 0.02, 1e-6);
    EXPECT_NEAR(probe->fixedTimes[1], 0.04, 1e-6);
    EXPECT_FLOAT_EQ(probe->fixedDeltas[0], 0.02f);
    // Outside the fixed steps the time is the frame's again: 0.05, with 0.01 not yet covered by a
    // step.
    EXPECT_NEAR(Time::GetTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::GetUnscaledTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::GetRealtimeSinceStartup(), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::GetUnscaledDeltaTime(), 0.1f);
}

}  // namespace
