/*
 * Drives scenes through their life cycle, from bundles through loading and activation to
 * unloading, by stepping frames by hand. A request returns a yield instruction at once; the work
 * runs when a routine yields it, so tests pair Await with Frame or RunUntil and then look at the
 * state. A table covers how requests answer in given states, and further tests cover view lookup,
 * the manager's scene list and path checks. The manager keeps its scenes between tests, which is
 * why paths must be fresh and forced states are put back where they could be noticed.
 */
#include <stdexcept>
#include <string>

#include "FrameTestSupport.h"
#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/scenes/KeepAcrossSceneLoadsComponent.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoSceneView.h"

namespace {

using frametest::FrameFixture;
using platform::SceneObject;

struct MenuView : VoSceneView {};
// Derives from MenuView so that a lookup by base type can be shown to fail.
struct SpecialMenuView : MenuView {};
// Not attached to any object here, which makes it the view that a search cannot find.
struct HudView : VoSceneView {};

// Paths are unique per use: the manager keeps its scenes for the whole run.
std::string NewPath(const std::string& stem) {
    static int counter = 0;
    return "Assets/Scenes/" + stem + std::to_string(++counter) + ".scene";
}

// Adds scene helpers to the frame fixture, which supplies the frame stepping, the log counts and
// the collected assertions.
class VoSceneManagerTest : public FrameFixture {
protected:
    // A scene with two roots: the first carries a view of type View.
    template <class View = MenuView>
    std::shared_ptr<VoScene> Registered(const std::string& stem, int loadFrames = 2) {
        std::string path = NewPath(stem);
        // Only registers a recipe with the platform. The roots are created when the engine makes
        // the scene, and loadFrames sets how long an asynchronous load takes.
        platform::SceneLoading::RegisterScene(
            path,
            [](platform::Scene& scene) {
                // The order of creation counts: tests take root index 1 to be the plain object.
                SceneObject::Create("ViewRoot", &scene)->AddComponent<View>();
                SceneObject::Create("Plain", &scene);
            },
            loadFrames);
        return VoSceneManager::Get(path);
    }

    // Yields the instruction and steps frames until it has completed.
    void AwaitDone(VoYieldInstruction* instruction) {
        // Await returns a shared flag that is set when the routine is finished. A failing ASSERT
        // leaves this helper but not the calling test, which goes on with its next line.
        auto done = Await(instruction);
        ASSERT_TRUE(RunUntil(done));
    }
    // Bundle step, then the one-frame load.
    void LoadDialog(VoScene& scene) {
        // This step has to finish first, because a load request made before it throws.
        AwaitDone(scene.LoadAssetBundlesSync());
        AwaitDone(scene.LoadSceneAndActivateInOneFrame(false));
        ASSERT_EQ(scene.State(), VoSceneState::Active);
    }

    // Steps frames until the flag is set; false when it never is.
    bool RunUntil(const std::shared_ptr<bool>& done, int maxFrames = 20) {
        // The flag is tested before each frame, so a finished wait costs no frame, and the limit
        // keeps a stuck routine from hanging the run.
        for (int i = 0; i < maxFrames && !*done; ++i) Frame();
        return *done;
    }
};

TEST_F(VoSceneManagerTest, ScreenProtocolLoadsHeldThenActivatesAndUnloads) {
    auto scene = Registered("Screen", 3);

    // No bundle carries the scene (none is installed here): the bundle step
    // passes at once. Scenes in bundle files are tested with the bundle manager.
    auto bundles = Await(scene->LoadAssetBundlesAsync());
    EXPECT_EQ(scene->State(), VoSceneState::Unloaded);  // nothing happens before the yield
    Frame();
    EXPECT_TRUE(*bundles);
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    EXPECT_EQ(LogCount("Load scene's asset bundle"), 0);

    // The first argument turns off automatic activation, so the load stops at
    // LoadedButNotActivated until ActivateAsync is asked for.
    auto load = Await(scene->LoadSceneAsync(false, true));
    ASSERT_TRUE(RunUntil(load));
    EXPECT_EQ(scene->State(), VoSceneState::LoadedButNotActivated);
    // Held back at 0.9: the engine has not made the scene yet.
    Frame(3);
    EXPECT_EQ(scene->GetPeer(), nullptr);
    // Three more frames change nothing: a held scene waits for the request however long that
    // takes.
    EXPECT_EQ(scene->State(), VoSceneState::LoadedButNotActivated);

    auto activate = Await(scene->ActivateAsync());
    // One frame is enough to enter Activating but not to finish, so the state in between can be
    // seen here.
    Frame();
    EXPECT_EQ(scene->State(), VoSceneState::Activating);
    ASSERT_TRUE(RunUntil(activate));
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    ASSERT_NE(scene->GetPeer(), nullptr);
    EXPECT_EQ(platform::World::GetActiveScene(), scene->GetPeer());
    ASSERT_EQ(scene->RootSceneObjects().size(), 2u);
    // Two roots but one controller, since the plain root carries no view.
    ASSERT_EQ(scene->SceneControllers().size(), 1u);
    auto view = scene->FindSceneView<MenuView>();
    EXPECT_FALSE(view->GetSceneObject()->GetActiveSelf());  // views start hidden

    // The scene hands out weak references to its roots. This strong one keeps the object within
    // reach after the unload, so that IsDestroyed can still be asked.
    auto plain = scene->RootSceneObjects()[1].lock();
    scene->DeactivateRootObjects();
    EXPECT_FALSE(plain->GetActiveSelf());
    scene->ActivateRootObjects();
    EXPECT_TRUE(plain->GetActiveSelf());

    auto unload = Await(scene->UnloadAsync(false));
    Frame();
    EXPECT_EQ(scene->State(), VoSceneState::Unloading);
    // The root list is emptied as soon as unloading begins, before the engine has finished, so
    // callers cannot pick up objects that are about to go.
    EXPECT_TRUE(scene->RootSceneObjects().empty());
    ASSERT_TRUE(RunUntil(unload));
    EXPECT_EQ(scene->State(), VoSceneState::Unloaded);
    EXPECT_EQ(scene->GetPeer(), nullptr);
    EXPECT_TRUE(plain->IsDestroyed());
    // UnloadAsync(false) leaves out the clean-up of unused assets; the dialog test passes true and
    // counts one.
    EXPECT_EQ(platform::SceneLoading::GetUnloadUnusedAssetsCount(), 0);
    EXPECT_TRUE(assertions.empty());
}

// Takes the short way: both steps finish in the first frame after they are awaited.
TEST_F(VoSceneManagerTest, DialogProtocolLoadsAndActivatesInOneFrame) {
    auto scene = Registered("Dialog");

    auto bundles = Await(scene->LoadAssetBundlesSync());
    Frame();
    EXPECT_TRUE(*bundles);
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);

    auto load = Await(scene->LoadSceneAndActivateInOneFrame(false));
    // The scene is registered with two load frames, yet a single one suffices, because this path
    // does not use the asynchronous load.
    Frame();
    EXPECT_TRUE(*load);
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    EXPECT_EQ(LogCount("Finished loading Scene: \"" + scene->Path() + "\""), 1);
    // The dialog scene is loaded next to the current one and does not take over as the world's
    // active scene.
    EXPECT_NE(platform::World::GetActiveScene(), scene->GetPeer());
    EXPECT_FALSE(scene->FindSceneView<MenuView>()->GetSceneObject()->GetActiveSelf());

    auto unload = Await(scene->UnloadAsync(true));
    ASSERT_TRUE(RunUntil(unload));
    EXPECT_EQ(scene->State(), VoSceneState::Unloaded);
    EXPECT_EQ(platform::SceneLoading::GetUnloadUnusedAssetsCount(), 1);
    EXPECT_TRUE(assertions.empty());

    // The same object goes round again from the bundle step.
    EXPECT_THROW(scene->LoadSceneAndActivateInOneFrame(false), std::runtime_error);
    // Unloading also resets the bundle step, so a direct load throws at the request, while the
    // full sequence works again on the same object.
    LoadDialog(*scene);
}

TEST_F(VoSceneManagerTest, SceneWithoutBundlePassesTheBundleStepAtOnce) {
    auto scene = Registered("NoBundle");
    auto done = Await(scene->LoadAssetBundlesAsync());
    Frame();
    EXPECT_TRUE(*done);
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    EXPECT_EQ(LogCount("Load scene's asset bundle"), 0);
}

TEST_F(VoSceneManagerTest, AutoActivationActivatesWithoutActivateRequest) {
    auto scene = Registered("Auto");
    AwaitDone(scene->LoadAssetBundlesAsync());
    // With true as the first argument the routine runs through to Active, without stopping at
    // LoadedButNotActivated.
    AwaitDone(scene->LoadSceneAsync(true, false));
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    EXPECT_NE(scene->GetPeer(), nullptr);
    EXPECT_TRUE(assertions.empty());
    // Requests of a live scene go straight on.
    VoYieldInstruction* again = scene->ActivateAsync();
    EXPECT_EQ(again->ToString(), "ContinueImmediately");
    // This instruction is never yielded, so the test disposes of it itself.
    VoYieldInstruction::DisposeChain(again);
}

TEST_F(VoSceneManagerTest, SecondLoadRequestWaitsForTheFirstRequestsTarget) {
    auto scene = Registered("Twice");
    AwaitDone(scene->LoadAssetBundlesAsync());
    AwaitDone(scene->LoadSceneAsync(false, false));
    ASSERT_EQ(scene->State(), VoSceneState::LoadedButNotActivated);
    // Asks for auto-activation, but the stored flag is the first request's.
    auto second = Await(scene->LoadSceneAsync(true, false));
    // The first request's target has already been reached, so the second one ends within a frame.
    // Had its own flag been used, the scene would have gone on to Active.
    Frame();
    EXPECT_TRUE(*second);
    EXPECT_EQ(scene->State(), VoSceneState::LoadedButNotActivated);
}

TEST_F(VoSceneManagerTest, UnloadOfASceneTheEngineNoLongerKnowsEndsUnloaded) {
    auto scene = Registered("Gone");
    LoadDialog(*scene);
    // Unloads behind the back of the VoScene, which still believes it is active.
    platform::SceneLoading::UnloadScene(scene->Path());
    auto unload = Await(scene->UnloadAsync(true));
    Frame();
    EXPECT_TRUE(*unload);
    EXPECT_EQ(scene->State(), VoSceneState::Unloaded);
    EXPECT_EQ(LogCount("Unloading scene (Already Unloaded): \"" + scene->Path() + "\""), 1);
    // Clean-up was asked for with true but does not run, as there was nothing left to unload.
    EXPECT_EQ(platform::SceneLoading::GetUnloadUnusedAssetsCount(), 0);
}

TEST_F(VoSceneManagerTest, RefusedAsyncLoadAssertsAndFailsTheRoutine) {
    // The path is not registered with the platform. The bundle step still passes; the refusal
    // comes with the load.
    auto scene = VoSceneManager::Get(NewPath("Unregistered"));
    AwaitDone(scene->LoadAssetBundlesAsync());
    // The routine raises from its step; the loop runtime logs it and the wait ends.
    AwaitDone(scene->LoadSceneAsync(true, false));
    // The routine stopped halfway and nothing resets the state, so the scene stays in LoadingScene
    // after a refused load.
    EXPECT_EQ(scene->State(), VoSceneState::LoadingScene);
    EXPECT_GE(LogCount("Could not load scene. Scene path=" + scene->Path() + "."), 1);
    // The refusal is asserted once, while the log may hold the text more than once.
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Could not load scene. Scene path=" + scene->Path() + "."), std::string::npos);
}

// ---- request dispatch ----

enum class Req { BundlesAsync, BundlesSync, LoadAsync, LoadSync, Activate, Unload };

// One cell of the state and request table.
struct DispatchCase {
    VoSceneState state;
    Req request;
    // "ContinueImmediately", "wait", or the start of the error text.
    std::string expected;
};

// Joins the existing fixture with a test parameter; WithParamInterface is used because the base is
// already a test class.
class VoSceneDispatchTest : public VoSceneManagerTest, public ::testing::WithParamInterface<DispatchCase> {};

// Turns the enum into the matching call. A refused request throws from here, before there is an
// instruction to return. The final nullptr is reached just for a value outside the enum and is
// caught by the ASSERT in the test.
VoYieldRef<> Issue(VoScene& scene, Req request) {
    switch (request) {
        case Req::BundlesAsync: return scene.LoadAssetBundlesAsync();
        case Req::BundlesSync: return scene.LoadAssetBundlesSync();
        case Req::LoadAsync: return scene.LoadSceneAsync(false, false);
        case Req::LoadSync: return scene.LoadSceneAndActivateInOneFrame(false);
        case Req::Activate: return scene.ActivateAsync();
        case Req::Unload: return scene.UnloadAsync(false);
    }
    return nullptr;
}

TEST_P(VoSceneDispatchTest, RequestAnswersByState) {
    const DispatchCase& c = GetParam();
    auto scene = VoSceneManager::Get(NewPath("Dispatch"));
    // Forces the state without any engine work. An unregistered path will do, because no
    // instruction is run in this test.
    scene->SetState(c.state);
    if (c.expected == "ContinueImmediately" || c.expected == "wait") {
        VoYieldInstruction* instruction = Issue(*scene, c.request);
        ASSERT_NE(instruction, nullptr);
        // The kinds of waiting instruction are not told apart: anything other than
        // ContinueImmediately counts as "wait".
        EXPECT_EQ(instruction->ToString() == "ContinueImmediately" ? "ContinueImmediately" : "wait", c.expected);
        VoYieldInstruction::DisposeChain(instruction);
    } else {
        try {
            Issue(*scene, c.request);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // Compares the start of the message up to the path, because further details such as
            // the state can follow it.
            const std::string expected = c.expected + scene->Path();
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
        }
    }
    // Asking alone must not change the state, whether the request was accepted or refused.
    EXPECT_EQ(scene->State(), c.state);
}

// A request whose goal is already reached continues at once, one that can start or is under way
// waits, and one out of order throws. LoadSync shows all three: Active continues, Activating waits
// and LoadingAssetBundles throws.
INSTANTIATE_TEST_SUITE_P(
    Table, VoSceneDispatchTest,
    ::testing::Values(
        DispatchCase{VoSceneState::Unloaded, Req::Unload, "ContinueImmediately"},
        DispatchCase{VoSceneState::Unloaded, Req::LoadAsync,
                     "Cannot load a scene before its asset bundles have been loaded. Scene="},
        DispatchCase{VoSceneState::Unloaded, Req::Activate, "Invalid state for activating a scene.  Scene="},
        DispatchCase{VoSceneState::LoadingAssetBundles, Req::BundlesSync, "wait"},
        DispatchCase{VoSceneState::LoadingAssetBundles, Req::LoadSync,
                     "Cannot load a scene before its asset bundles have been loaded. Scene="},
        DispatchCase{VoSceneState::LoadingAssetBundles, Req::Unload, "Invalid state for unloading a scene.  Scene="},
        DispatchCase{VoSceneState::AssetBundlesLoaded, Req::BundlesAsync, "ContinueImmediately"},
        DispatchCase{VoSceneState::AssetBundlesLoaded, Req::Activate, "Invalid state for activating a scene.  Scene="},
        DispatchCase{VoSceneState::LoadingScene, Req::LoadAsync, "wait"},
        DispatchCase{VoSceneState::LoadingScene, Req::Activate, "Invalid state for activating a scene.  Scene="},
        DispatchCase{VoSceneState::LoadingScene, Req::Unload, "Invalid state for unloading a scene.  Scene="},
        DispatchCase{VoSceneState::LoadedButNotActivated, Req::Activate, "wait"},
        DispatchCase{VoSceneState::LoadedButNotActivated, Req::BundlesAsync, "ContinueImmediately"},
        DispatchCase{VoSceneState::Activating, Req::Activate, "wait"},
        DispatchCase{VoSceneState::Activating, Req::LoadSync, "wait"},
        DispatchCase{VoSceneState::Active, Req::LoadSync, "ContinueImmediately"},
        DispatchCase{VoSceneState::Active, Req::Activate, "ContinueImmediately"},
        DispatchCase{VoSceneState::Active, Req::Unload, "wait"},
        DispatchCase{VoSceneState::Unloading, Req::BundlesAsync,
                     "Cannot load a scene that is currently being unloaded.  Scene="},
        DispatchCase{VoSceneState::Unloading, Req::LoadAsync,
                     "Cannot load a scene that is currently being unloaded.  Scene="},
        DispatchCase{VoSceneState::Unloading, Req::Activate, "Invalid state for activating a scene.  Scene="},
        DispatchCase{VoSceneState::Unloading, Req::Unload, "wait"}));

TEST_F(VoSceneManagerTest, ErrorsNameTheStateAndOutOfRangeStatesAreRefused) {
    auto scene = VoSceneManager::Get(NewPath("Errors"));
    scene->SetState(VoSceneState::LoadingScene);
    try {
        scene->ActivateAsync();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        // Checks the whole text, including the state by name, which the table leaves open.
        EXPECT_EQ(std::string(error.what()),
                  "Invalid state for activating a scene.  Scene=" + scene->Path() + "; State=LoadingScene");
    }
    // No scene state has the value 9. Such a value must raise a range error of its own and not
    // fall into one of the ordinary answers.
    scene->SetState(static_cast<VoSceneState>(9));
    EXPECT_THROW(scene->UnloadAsync(false), VoArgumentOutOfRangeException);
    EXPECT_THROW(scene->LoadAssetBundlesAsync(), VoArgumentOutOfRangeException);
}

// ---- views and the manager ----

TEST_F(VoSceneManagerTest, FindSceneViewMatchesTheExactTypeOnly) {
    auto scene = Registered<SpecialMenuView>("Special");
    LoadDialog(*scene);
    EXPECT_NE(scene->FindSceneView<SpecialMenuView>(), nullptr);
    // Passing a default makes a missing view return that default; without one the same lookup
    // throws.
    EXPECT_EQ(scene->FindSceneView<MenuView>(nullptr), nullptr);
    try {
        scene->FindSceneView<MenuView>();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Missing scene view of type MenuView in scene " + scene->Path() + ".");
    }
    // The static calls search the scenes known to the manager and follow the same exact-type rule
    // as the scene's own lookup.
    EXPECT_TRUE(VoSceneManager::HasSceneView<SpecialMenuView>());
    EXPECT_FALSE(VoSceneManager::HasSceneView<MenuView>());
    try {
        VoSceneManager::FindSceneView<HudView>();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Scene view of type HudView was not found in any active scenes.");
    }

    // A destroyed view is skipped.
    platform::DestroyImmediate(scene->FindSceneView<SpecialMenuView>()->GetSceneObject());
    // The scene remembers its views, so the lookup has to notice that this one's object is gone.
    EXPECT_EQ(scene->FindSceneView<SpecialMenuView>(nullptr), nullptr);

    // A scene that is not loaded gives another message than a loaded scene without the view, and
    // it names the current state.
    auto idle = VoSceneManager::Get(NewPath("Idle"));
    try {
        idle->FindSceneView<MenuView>();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Attempt to retrieve scene view of type MenuView in scene " +
                                                 idle->Path() + " when the scene is not loaded.  Scene state=Unloaded");
    }
}

TEST_F(VoSceneManagerTest, ManagerKeepsOneScenePerExactPathInCreationOrder) {
    const std::string path = NewPath("Same");
    auto first = VoSceneManager::Get(path);
    // Compares the pointers: a second Get hands back the same scene object.
    EXPECT_EQ(VoSceneManager::Get(path), first);
    std::string upper = path;
    upper[7] = 'S';  // "Assets/Scenes" -> "Assets/Sc..." differs only in case
    // "Assets/" fills indexes 0 to 6, so the six characters from index 7 are "Scenes" and become
    // "SCENES". Paths are compared with regard to case, so this is a different scene.
    upper.replace(7, 6, "SCENES");
    EXPECT_NE(VoSceneManager::Get(upper), first);

    auto a = VoSceneManager::Get(NewPath("OrderA"));
    auto b = VoSceneManager::Get(NewPath("OrderB"));
    a->SetState(VoSceneState::Active);
    b->SetState(VoSceneState::Active);
    auto active = VoSceneManager::GetScenesByState(VoSceneState::Active);
    // Other tests may have left active scenes in the manager, so the checks look at the last two
    // entries instead of an exact count.
    ASSERT_GE(active.size(), 2u);
    EXPECT_EQ(active[active.size() - 2], a);
    EXPECT_EQ(active.back(), b);
    // The second overload appends to the caller's list and returns that same list: the one scene
    // already in it stays in front and the size is one more than the plain result.
    VoSceneManager::SceneList store{first};
    auto& appended = VoSceneManager::GetScenesByState(VoSceneState::Active, store);
    EXPECT_EQ(&appended, &store);
    EXPECT_EQ(store.size(), active.size() + 1);
    EXPECT_EQ(store.front(), first);
    // The manager outlives this test, so the forced states are undone to keep these scenes out of
    // later searches for active ones.
    a->SetState(VoSceneState::Unloaded);
    b->SetState(VoSceneState::Unloaded);
}

TEST_F(VoSceneManagerTest, ConstructorAssertsOnInvalidPaths) {
    // Built directly, not through the manager, so these scenes do not join its list. Backslashes
    // are accepted as separators.
    VoScene good("Assets\\Scenes\\Menu.scene");
    EXPECT_TRUE(assertions.empty());
    // Lacks the leading "Assets" folder. The constructor reports this by an assertion and still
    // completes.
    VoScene bad("Scenes/Menu.scene");
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Invalid scene path: Scenes/Menu.scene"), std::string::npos);
    VoScene noExtension("Assets/Menu.txt");
    // The wrong extension adds the second assertion; the count includes the one before.
    EXPECT_EQ(assertions.size(), 2u);
}

TEST_F(VoSceneManagerTest, KeepAcrossSceneLoadsMovesItsObjectWhenStarted) {
    auto object = SceneObject::Create("Kept", mainScene.get());
    object->AddComponent<KeepAcrossSceneLoadsComponent>();
    // The move happens when the component starts, so the object needs a frame before it has left
    // the main scene.
    Frame();
    EXPECT_EQ(object->GetScene(), &platform::World::GetPersistentScene());
}

}  // namespace
