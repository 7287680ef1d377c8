/*
 * Pins down which lifecycle callbacks a component gets, in what order and in which frame, as
 * objects are activated, moved, disabled and destroyed. Recorder components write lines such as
 * "A.Awake" to a shared journal, and a test compares the lines taken from it with the expected
 * sequence. Taking the journal also empties it, so a test takes it before an action to see that
 * action's callbacks alone. Waking, enabling and disabling happen inside the call that causes
 * them, while Start waits for a frame and a plain Destroy for the end of one.
 */
#include <utility>

#include "EngineTestSupport.h"
#include "platform/engine/Lifecycle.h"

namespace {

using namespace enginetest;
using platform::FrameDriver;
using platform::SceneObject;
using Lines = std::vector<std::string>;

class ComponentLifecycleTest : public EngineTest {
protected:
    // One frame, journaling only the lifecycle callbacks and Update.
    Lines Frame() {
        // A delta of zero lets a frame pass without moving game time. Lines written before the
        // frame and not yet taken are returned along with those of the frame.
        FrameDriver::RunFrame(0.0f);
        return TakeJournal();
    }
    // The false keeps the per-frame callbacks out of the journal. They still run: a test can set
    // onUpdate on a quiet recorder, or turn recordFrames on later.
    std::shared_ptr<Recorder> Quiet(SceneObject& object, std::string tag) {
        auto r = object.AddComponent<Recorder>(std::move(tag), false);
        return r;
    }
};

TEST_F(ComponentLifecycleTest, AddedToActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    auto object = SceneObject::Create("A", scene.get());
    auto a = Quiet(*object, "A");
    EXPECT_EQ(TakeJournal(), (Lines{"A.Awake", "A.OnEnable"}));
    EXPECT_TRUE(a->HasAwoken());
    EXPECT_FALSE(a->HasStarted());
    EXPECT_TRUE(a->IsActiveAndEnabled());
    EXPECT_EQ(Frame(), (Lines{"A.Start"}));
    EXPECT_EQ(Frame(), (Lines{}));

    // Added during Update: wakes at once, starts the next frame.
    bool added = false;
    a->onUpdate = [&](Recorder&) {
        // The exchange returns the old flag, so B is added in the first update and not again in
        // later frames.
        if (!std::exchange(added, true)) Quiet(*object, "B");
    };
    a->recordFrames = true;
    // B wakes in the middle of A's Update, yet its Start is missing here: the step that starts
    // components has already passed in this frame.
    EXPECT_EQ(Frame(), (Lines{"A.Update", "B.Awake", "B.OnEnable", "A.OnGUI", "A.LateUpdate", "A.OnEndOfFrame"}));
    a->recordFrames = false;
    EXPECT_EQ(Frame(), (Lines{"B.Start"}));
}

TEST_F(ComponentLifecycleTest, InactiveObjectsWakeWhenTheyBecomeActiveInTheHierarchy) {
    auto parent = SceneObject::Create("P", scene.get());
    parent->SetActive(false);
    auto child = SceneObject::Create("C", *parent);
    Quiet(*parent, "P");
    Quiet(*child, "C");
    EXPECT_EQ(Frame(), (Lines{}));
    EXPECT_TRUE(child->GetActiveSelf());
    EXPECT_FALSE(child->GetActiveInHierarchy());

    // Activated and deactivated at once: woken and enabled, then disabled, parent first.
    parent->SetActive(true);
    // No frame runs between the two calls, so both sets of callbacks must come from SetActive
    // itself. Each object wakes and is enabled before its child's turn.
    parent->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable"}));
    EXPECT_EQ(Frame(), (Lines{}));  // no Start while inactive

    // The child's own flag is now off, so activating the parent leaves it inactive. When it is
    // switched on later it gets OnEnable without a second Awake, and its first Start, because no
    // frame has run while it was active.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{"P.OnEnable"}));
    EXPECT_EQ(Frame(), (Lines{"P.Start"}));
    child->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{"C.OnEnable"}));
    EXPECT_EQ(Frame(), (Lines{"C.Start"}));
}

TEST_F(ComponentLifecycleTest, EnableAndDisable) {
    auto object = SceneObject::Create("A", scene.get());
    // Switches itself off in its constructor, before the object can wake it, so Awake comes
    // without OnEnable.
    struct Disabled : Recorder {
        Disabled() : Recorder("D", false) { SetEnabled(false); }
    };
    auto d = object->AddComponent<Disabled>();
    EXPECT_EQ(TakeJournal(), (Lines{"D.Awake"}));  // a disabled component still wakes
    EXPECT_EQ(Frame(), (Lines{}));
    d->SetEnabled(true);
    // The repeated call changes nothing and must not bring a second OnEnable.
    d->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Lines{"D.OnEnable"}));
    d->recordFrames = true;
    EXPECT_EQ(Frame(), (Lines{"D.Start", "D.Update", "D.OnGUI", "D.LateUpdate", "D.OnEndOfFrame"}));
    d->SetEnabled(false);
    EXPECT_EQ(TakeJournal(), (Lines{"D.OnDisable"}));
    EXPECT_FALSE(d->IsActiveAndEnabled());
    EXPECT_EQ(Frame(), (Lines{}));
    // Disabled while the object is inactive: no callbacks either way.
    object->SetActive(false);
    d->SetEnabled(true);
    d->SetEnabled(false);
    object->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{}));
}

TEST_F(ComponentLifecycleTest, ADelayedDestroyComesOnceTheGameTimeHasPassed) {
    auto later = SceneObject::Create("Later", scene.get());
    auto now = SceneObject::Create("Now", scene.get());
    auto gone = SceneObject::Create("Gone", scene.get());
    platform::Destroy(later.get(), 0.5f);
    platform::Destroy(now.get(), 0.0f);
    // This delay ends within the three frames below, when its object is already destroyed, so the
    // timer meets a dead target.
    platform::Destroy(gone.get(), 0.25f);
    platform::DestroyImmediate(gone.get());  // destroyed first: the timer lets go of it
    // Three frames make 0.375 s, short of the 0.5 s delay; the fourth reaches it exactly.
    // Multiples of 0.125 have exact binary values, so no rounding can shift the frame in which the
    // destroy comes.
    FrameDriver::RunFrames(3, 0.125f);
    EXPECT_TRUE(now->IsDestroyed());
    EXPECT_FALSE(later->IsDestroyed());
    FrameDriver::RunFrame(0.125f);  // game time 0.5 s
    EXPECT_TRUE(later->IsDestroyed());
}

TEST_F(ComponentLifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto object = SceneObject::Create("A", scene.get());
    auto a = object->AddComponent<Recorder>("A");
    auto b = object->AddComponent<Recorder>("B");
    // A first frame gets Start out of the way, so that the next one shows just the updates and the
    // destroy.
    FrameDriver::RunFrame(0.0f);
    TakeJournal();

    // The destroy is carried out after the late updates and before the end-of-frame callbacks,
    // which is why no OnEndOfFrame line is expected. The object's components are all disabled
    // before the first one gets OnDestroy.
    a->onUpdate = [&](Recorder&) { platform::Destroy(object.get()); };
    // Still alive for the rest of the frame: B updates, both late-update.
    EXPECT_EQ(Frame(), (Lines{"A.Update", "B.Update", "A.OnGUI", "B.OnGUI", "A.LateUpdate", "B.LateUpdate",
                              "A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(platform::IsNullOrDestroyed(b.get()));
    // The test's shared pointers keep the memory alive after the destroy, so the links to object
    // and scene must be cleared for such holders to read null.
    EXPECT_EQ(a->GetSceneObject(), nullptr);
    EXPECT_TRUE(object->GetComponents().empty());
    EXPECT_EQ(object->GetScene(), nullptr);
    EXPECT_TRUE(scene->GetRootObjects().empty());
    EXPECT_EQ(Frame(), (Lines{}));
    platform::Destroy(object.get());  // a second destroy is ignored
    EXPECT_EQ(Frame(), (Lines{}));
}

TEST_F(ComponentLifecycleTest, DestroyingAParentTakesItsChildrenAndClearsTheirBackPointers) {
    auto root = SceneObject::Create("Root", scene.get());
    auto parent = SceneObject::Create("P", *root);
    auto child = SceneObject::Create("C", *parent);
    Quiet(*parent, "P");
    auto c = Quiet(*child, "C");
    auto held = std::weak_ptr<SceneObject>(parent);
    TakeJournal();

    // The subtree stays alive until the end of the frame, so both components still get their
    // Start. Then the whole subtree is disabled, parent first, before OnDestroy runs in the same
    // order.
    platform::Destroy(parent.get());
    // Dropping the test's own pointer lets the weak pointer below show that the destroy frees the
    // parent and that the child held here does not keep it alive.
    parent.reset();  // only the world and the pending destroy hold it now
    EXPECT_EQ(Frame(), (Lines{"P.Start", "C.Start", "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_TRUE(held.expired());
    // The child is still held here: it reads destroyed and points at nothing freed.
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetScene(), nullptr);
    EXPECT_TRUE(c->IsDestroyed());
    EXPECT_EQ(c->GetSceneObject(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_FALSE(root->IsDestroyed());
}

TEST_F(ComponentLifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto object = SceneObject::Create("A", scene.get());
    auto a = Quiet(*object, "A");
    auto b = Quiet(*object, "B");
    TakeJournal();
    platform::Destroy(a.get());
    EXPECT_EQ(object->GetComponents().size(), 2u);
    // Still there until the end of the frame, so it starts first.
    EXPECT_EQ(Frame(), (Lines{"A.Start", "B.Start", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(object->GetComponents().size(), 1u);
    EXPECT_EQ(object->GetComponent<Recorder>(), b);
    EXPECT_FALSE(object->IsDestroyed());
}

TEST_F(ComponentLifecycleTest, ComponentThatNeverWokeGetsNoCallbacksWhenDestroyed) {
    auto object = SceneObject::Create("A", scene.get());
    object->SetActive(false);
    auto a = Quiet(*object, "A");
    // Awake has not run because the object was inactive, and a component that was not woken gets
    // no OnDestroy to pair with it.
    platform::DestroyImmediate(object.get());
    EXPECT_EQ(TakeJournal(), (Lines{}));
    EXPECT_TRUE(a->IsDestroyed());
}

TEST_F(ComponentLifecycleTest, CallbacksThatDestroyOrAddDuringIterationAreSafe) {
    auto first = SceneObject::Create("First", scene.get());
    auto second = SceneObject::Create("Second", scene.get());
    auto a = first->AddComponent<Recorder>("A");
    auto b = second->AddComponent<Recorder>("B");
    FrameDriver::RunFrame(0.0f);
    TakeJournal();

    // A removes B's object at once and builds a new object; B never updates again.
    a->onUpdate = [&](Recorder&) {
        // The callback runs again in later frames. Without this check it would build another
        // object each time and add unexpected lines to the journal.
        if (second->IsDestroyed()) return;
        // B comes after A in the update order, so it vanishes while the frame is still working
        // through the components; its callbacks run inside A's Update.
        platform::DestroyImmediate(second.get());
        auto made = SceneObject::Create("Made", scene.get());
        made->AddComponent<Recorder>("M", false);
    };
    a->recordFrames = false;
    EXPECT_EQ(Frame(), (Lines{"B.OnDisable", "B.OnDestroy", "M.Awake", "M.OnEnable"}));
    EXPECT_EQ(Frame(), (Lines{"M.Start"}));

    // OnDestroy that destroys another object: both go in the same flush.
    auto x = Quiet(*SceneObject::Create("X", scene.get()), "X");
    auto yObject = SceneObject::Create("Y", scene.get());
    Quiet(*yObject, "Y");
    // Y is queued while the pending destroys are being carried out, so that work must also take in
    // entries added on the way. X finishes completely before Y begins.
    x->onDestroy = [&](Recorder&) { platform::Destroy(yObject.get()); };
    TakeJournal();
    platform::Destroy(x->GetSceneObject());
    EXPECT_EQ(Frame(), (Lines{"X.Start", "Y.Start", "X.OnDisable", "X.OnDestroy", "Y.OnDisable", "Y.OnDestroy"}));
    EXPECT_TRUE(yObject->IsDestroyed());
}

TEST_F(ComponentLifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    auto active = SceneObject::Create("Active", scene.get());
    auto inactive = SceneObject::Create("Inactive", scene.get());
    inactive->SetActive(false);
    // A child of an inactive parent does not wake on creation, so the first move under an active
    // parent brings both Awake and OnEnable. No frame runs in this test: SetParent itself sends
    // the callbacks.
    auto moving = SceneObject::Create("M", *inactive);
    Quiet(*moving, "M");
    EXPECT_EQ(TakeJournal(), (Lines{}));
    moving->SetParent(active.get());
    EXPECT_EQ(TakeJournal(), (Lines{"M.Awake", "M.OnEnable"}));
    moving->SetParent(inactive.get());
    EXPECT_EQ(TakeJournal(), (Lines{"M.OnDisable"}));
}

TEST_F(ComponentLifecycleTest, MovesThatKeepLivenessWalkNothingAndTheOthersKeepTheirOrder) {
    auto live = SceneObject::Create("Live", scene.get());
    auto other = SceneObject::Create("Other", scene.get());
    auto parked = SceneObject::Create("Parked", scene.get());
    parked->SetActive(false);
    // A deep chain, each level with a component, as nested views are.
    std::vector<std::shared_ptr<SceneObject>> chain{SceneObject::Create("C0", *live)};
    for (int i = 1; i < 200; ++i) chain.push_back(SceneObject::Create("C" + std::to_string(i), *chain.back()));
    Lines enabled;
    Lines disabled;
    // Four of the 200 levels carry a component. The expected lines run from the top of the chain
    // down, the order in which both enabling and disabling must arrive.
    for (int i : {0, 1, 150, 199}) {
        enabled.push_back("C" + std::to_string(i) + ".OnEnable");
        disabled.push_back("C" + std::to_string(i) + ".OnDisable");
    }
    for (int i : {0, 1, 150, 199}) Quiet(*chain[static_cast<size_t>(i)], "C" + std::to_string(i));
    TakeJournal();
    // The counter keeps growing, so each check compares it with a value taken just before the
    // moves.
    const auto refreshes = [] { return platform::detail::ComponentRefreshes(); };

    uint64_t before = refreshes();
    // Both parents are active, so nothing below changes state and no component may be visited,
    // however deep the chain is.
    chain[1]->SetParent(other.get());
    chain[1]->SetParent(chain[0].get());
    EXPECT_EQ(refreshes() - before, 0u);
    EXPECT_EQ(TakeJournal(), (Lines{}));

    before = refreshes();
    chain[0]->SetParent(parked.get());
    EXPECT_EQ(TakeJournal(), disabled);
    // The cost follows the four components, not the 200 objects in the chain.
    EXPECT_EQ(refreshes() - before, 4u);
    // Flags and moves inside the parked tree change no liveness either.
    before = refreshes();
    chain[150]->SetActive(false);
    // The flag must be back on, and C1 back under C0 two lines further down, or the return to the
    // live parent would not enable all four components.
    chain[150]->SetActive(true);
    chain[1]->SetParent(parked.get());
    chain[1]->SetParent(chain[0].get());
    EXPECT_EQ(refreshes() - before, 0u);
    EXPECT_EQ(TakeJournal(), (Lines{}));

    chain[0]->SetParent(live.get());
    EXPECT_EQ(TakeJournal(), enabled);
    // C199 lies below C150 and goes with it, while C0 and C1 above are left alone.
    chain[150]->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"C150.OnDisable", "C199.OnDisable"}));
}

TEST_F(ComponentLifecycleTest, TemplateObjectsNeverRunCallbacks) {
    auto stored = SceneObject::Create("Stored");
    Quiet(*stored, "T");
    // This scene is built directly instead of through World::CreateScene, so it does not count as
    // loaded. Objects in it are treated like the one created with no scene at all.
    platform::Scene templateScene("");
    auto inTemplateScene = SceneObject::Create("Stored2", &templateScene);
    Quiet(*inTemplateScene, "T2");
    FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(TakeJournal(), (Lines{}));
    EXPECT_TRUE(stored->IsInsideTemplateAsset());
    EXPECT_TRUE(inTemplateScene->IsInsideTemplateAsset());
    EXPECT_FALSE(templateScene.IsLoaded());
    // Destroying still works on a template object: it reads as destroyed after the next frame, but
    // without OnDisable or OnDestroy, since its component was not woken.
    platform::Destroy(stored.get());
    FrameDriver::RunFrame(0.0f);
    EXPECT_TRUE(stored->IsDestroyed());
    EXPECT_EQ(TakeJournal(), (Lines{}));
}

}  // namespace
