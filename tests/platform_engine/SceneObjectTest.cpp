/*
 * Builds small object trees and checks sibling order, transforms, component queries, templates and
 * how objects move between scenes or die with them. Recorder components write their lifecycle
 * calls to a shared journal, and TakeJournal returns the entries and empties it. Tests therefore
 * call it once after setting up, to drop the wake entries, and again after the step they examine.
 * Many checks keep a shared pointer to an object past its destruction, since a destroyed object
 * can still be asked about its state.
 */
#include <cmath>
#include <functional>

#include "EngineTestSupport.h"
#include "platform/engine/AsyncOperation.h"

namespace {

using namespace enginetest;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;
using platform::World;
using Names = std::vector<std::string>;

// Lists the children in sibling order, so one comparison checks both who is there and in what
// order.
Names ChildNames(const SceneObject& object) {
    Names names;
    for (const auto& child : object.GetChildren()) names.push_back(child->GetName());
    return names;
}

// Rotations and scales go through float arithmetic, so exact equality would fail. Near 1000
// neighbouring floats lie about 0.00006 apart, which leaves room within the 0.001 tolerance.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct Marker : platform::Component {};
// Derives from Marker so that a query for Marker finds both types, while a query for SpecialMarker
// finds just this one.
struct SpecialMarker : Marker {};

using SceneObjectTest = EngineTest;

TEST_F(SceneObjectTest, SiblingOrderAndReparenting) {
    auto root = SceneObject::Create("Root", scene.get());
    for (const char* name : {"A", "B", "C"}) SceneObject::Create(name, *root);
    auto a = root->GetChild(0), c = root->GetChild(2);
    // An index past either end gives null and does not throw.
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);

    // The index is the place the object has after the move: taking A out leaves B, C, and putting
    // it at 2 gives B, C, A.
    a->SetSiblingIndex(2);
    EXPECT_EQ(ChildNames(*root), (Names{"B", "C", "A"}));
    c->SetAsLastSibling();
    EXPECT_EQ(ChildNames(*root), (Names{"B", "A", "C"}));
    c->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(*root), (Names{"C", "B", "A"}));
    a->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(a->GetSiblingIndex(), 2);

    // Reparent: appended last under the new parent, removed from the old one.
    c->SetParent(a.get());
    EXPECT_EQ(ChildNames(*root), (Names{"B", "A"}));
    EXPECT_EQ(c->GetParent(), a.get());
    // Find follows a path of names separated by slashes, starting below the object it is called
    // on.
    EXPECT_EQ(root->Find("A/C"), c);
    EXPECT_EQ(root->Find("A/X"), nullptr);
    // To the root of its scene.
    c->SetParent(nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(c->GetScene(), scene.get());
    EXPECT_EQ(scene->GetRootObjects().back(), c);
    // The scene's root objects have a sibling order too. Root is at 0 and C was appended after it.
    EXPECT_EQ(c->GetSiblingIndex(), 1);

    // Either call would make a cycle in the tree. They throw before changing anything, as the
    // parent check below shows.
    EXPECT_THROW(root->SetParent(a.get()), std::invalid_argument);  // own descendant
    EXPECT_THROW(root->SetParent(root.get()), std::invalid_argument);
    EXPECT_EQ(a->GetParent(), root.get());

    // The temporary root dies at the end of this statement. A child does not own its parent, so
    // holding the child does not keep the root alive.
    auto templateChild = SceneObject::Create("T", *SceneObject::Create("TemplateRoot"));
    // The temporary template root is gone: its child reads destroyed and has no parent.
    EXPECT_TRUE(templateChild->IsDestroyed());
    EXPECT_EQ(templateChild->GetParent(), nullptr);

    auto templateRoot = SceneObject::Create("TemplateRoot");
    auto storedChild = SceneObject::Create("T", *templateRoot);
    // A template tree belongs to no scene, so there is no list of root objects that could take
    // over the child. The refused call leaves the parent as it was.
    EXPECT_THROW(storedChild->SetParent(nullptr), std::logic_error);  // would be left unowned
    EXPECT_EQ(storedChild->GetParent(), templateRoot.get());
}

TEST_F(SceneObjectTest, WorldTransformAndReparentingKeepsOrSetsLocalValues) {
    auto parent = SceneObject::Create("P", scene.get());
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->SetLocalScale({2, 2, 2});
    auto child = SceneObject::Create("C", *parent);
    child->SetLocalPosition({1, 0, 0});
    // The child's local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by (10, 0,
    // 0). Applying these in another order would give a different point.
    ExpectNear(child->GetPosition(), {10, 2, 0});  // scaled, then turned a quarter about z
    ExpectNear(child->GetLossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint(child->GetPosition()), {1, 0, 0});

    // Keeping world values: the position stays where it was.
    child->SetParent(nullptr);
    // Without a parent, local and world values are the same, so the old world position and the
    // inherited scale of 2 now show up as local values.
    ExpectNear(child->GetLocalPosition(), {10, 2, 0});
    ExpectNear(child->GetLocalScale(), {2, 2, 2});
    child->SetParent(parent.get());
    ExpectNear(child->GetLocalPosition(), {1, 0, 0});
    ExpectNear(child->GetLocalScale(), {1, 1, 1});
    const Quaternion local = child->GetLocalRotation();
    // A quaternion and its negation are the same rotation, so the identity may come back with w at
    // 1 or at -1.
    EXPECT_NEAR(std::abs(local.w), 1.0f, 1e-5f);

    // Setting a world position under a parent.
    child->SetPosition({-1000, -1000, 0});
    ExpectNear(child->GetPosition(), {-1000, -1000, 0});

    // Keeping local values.
    auto other = SceneObject::Create("O", scene.get());
    other->SetLocalPosition({5, 5, 5});
    child->SetLocalPosition({1, 2, 3});
    // Passing false keeps the local values, so the object moves in the world: (5, 5, 5) + (1, 2,
    // 3) = (6, 7, 8).
    child->SetParent(other.get(), false);
    ExpectNear(child->GetLocalPosition(), {1, 2, 3});
    ExpectNear(child->GetPosition(), {6, 7, 8});

    // A collapsed scale does not produce infinities.
    other->SetLocalScale({0, 1, 1});
    // The inverse would divide by the x scale of 0. The result has to stay finite, though no
    // particular value is promised.
    const Vector3 back = other->InverseTransformPoint({1, 1, 1});
    EXPECT_TRUE(std::isfinite(back.x));
}

TEST_F(SceneObjectTest, ComponentQueries) {
    auto root = SceneObject::Create("Root", scene.get());
    auto child = SceneObject::Create("Child", *root);
    auto hidden = SceneObject::Create("Hidden", *root);
    auto deep = SceneObject::Create("Deep", *child);
    // Hidden sits beside Child and is created after it. Queries visit Child, then Deep, then
    // Hidden, and pass over Hidden unless inactive objects are asked for.
    hidden->SetActive(false);
    auto m1 = child->AddComponent<Marker>();
    auto s1 = hidden->AddComponent<SpecialMarker>();
    auto s2 = deep->AddComponent<SpecialMarker>();
    root->AddComponent<Recorder>("R", false);

    // GetComponent looks at the object itself and not at its children. Root carries just a
    // Recorder.
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_NE(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m1);
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(), s2);      // the hidden one is skipped
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(true), s2);  // depth first: Child's subtree first
    // The list has the same depth-first order as the single query: m1 on Child, then s2 on Deep.
    // Including inactive objects adds s1 at the end.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<std::shared_ptr<Marker>>{m1, s2}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<std::shared_ptr<Marker>>{m1, s2, s1}));
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);  // inactive itself
    EXPECT_EQ(child->GetComponents<Marker>().size(), 1u);

    // Immediate destruction shows in the next query without running a frame.
    platform::DestroyImmediate(m1.get());
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), s2);
    platform::DestroyImmediate(deep.get());
    // With Deep gone, the only SpecialMarker left is on the inactive Hidden, so it is found only
    // because of the true argument.
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(true), s1);
    // The shared pointer keeps Deep in memory, but a destroyed object accepts neither children nor
    // components.
    EXPECT_THROW(SceneObject::Create("Gone", *deep), std::invalid_argument);
    EXPECT_THROW(deep->AddComponent<Marker>(), std::logic_error);
}

TEST_F(SceneObjectTest, DontDestroyOnLoadMovesRootsToThePersistentScene) {
    auto kept = SceneObject::Create("_LoopRunner", scene.get());
    auto child = SceneObject::Create("Child", *kept);
    auto recorder = kept->AddComponent<Recorder>("K", false);
    // Drops the Awake and OnEnable entries, so that the empty journal checked after the move
    // proves that the move itself triggered nothing.
    TakeJournal();

    EXPECT_FALSE(platform::DontDestroyOnLoad(*child));  // only roots
    EXPECT_TRUE(platform::DontDestroyOnLoad(*kept));
    EXPECT_TRUE(platform::DontDestroyOnLoad(*kept));  // already kept
    platform::Scene& persistent = World::GetPersistentScene();
    EXPECT_EQ(persistent.GetName(), "DontDestroyOnLoad");
    EXPECT_EQ(kept->GetScene(), &persistent);
    // The child was refused on its own, but it moves along with its root.
    EXPECT_EQ(child->GetScene(), &persistent);
    EXPECT_TRUE(scene->GetRootObjects().empty());
    EXPECT_EQ(TakeJournal(), (Names{}));  // it never left the live world

    // The persistent scene is not a loaded scene and cannot be made active or unloaded.
    EXPECT_EQ(World::GetLoadedScenes(), (std::vector<platform::Scene*>{scene.get()}));
    EXPECT_FALSE(World::SetActiveScene(&persistent));
    EXPECT_THROW(World::UnloadScene(persistent), std::invalid_argument);

    auto plain = SceneObject::Create("Plain", scene.get());
    plain->AddComponent<Recorder>("P", false);
    TakeJournal();
    World::UnloadScene(*scene);
    // P gets no Start entry, because no frame ran between adding it and the unload.
    EXPECT_EQ(TakeJournal(), (Names{"P.OnDisable", "P.OnDestroy"}));
    EXPECT_TRUE(plain->IsDestroyed());
    EXPECT_TRUE(scene->IsDestroyed());
    EXPECT_FALSE(kept->IsDestroyed());
    // The persistent scene still exists, but it does not step in as the active one.
    EXPECT_EQ(World::GetActiveScene(), nullptr);
    // Find also searches the persistent scene, even though it is not among the loaded scenes.
    EXPECT_EQ(World::Find("_LoopRunner"), kept);

    platform::FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Names{"K.Start"}));  // persistent objects still run
    auto template_ = SceneObject::Create("Template");
    // A template belongs to no scene, so it cannot be moved to the persistent one.
    EXPECT_FALSE(platform::DontDestroyOnLoad(*template_));

    World::Reset();  // the persistent scene goes too
    EXPECT_TRUE(kept->IsDestroyed());
    EXPECT_EQ(TakeJournal(), (Names{"K.OnDisable", "K.OnDestroy"}));
}

TEST_F(SceneObjectTest, ScenesAndFind) {
    auto second = World::CreateScene("Second");
    EXPECT_EQ(World::GetActiveScene(), scene.get());  // the first loaded scene
    EXPECT_TRUE(World::SetActiveScene(second.get()));
    EXPECT_EQ(World::GetActiveScene(), second.get());
    EXPECT_EQ(World::GetLoadedScene("Second"), second.get());
    // Scene names are matched with case.
    EXPECT_EQ(World::GetLoadedScene("second"), nullptr);
    EXPECT_THROW(World::CreateScene(""), std::invalid_argument);

    auto a = SceneObject::Create("Target", scene.get());
    // This inactive object has the same name and lies in the scene created first, so Find has to
    // skip it to reach the active one in the second scene.
    a->SetActive(false);
    auto b = SceneObject::Create("Holder", second.get());
    auto target = SceneObject::Create("Target", *b);
    EXPECT_EQ(World::Find("Target"), target);  // inactive ones are not found
    EXPECT_EQ(World::Find("Nobody"), nullptr);

    // The unloaded scene was the active one, so the remaining loaded scene takes over.
    World::UnloadScene(*second);
    EXPECT_EQ(World::GetActiveScene(), scene.get());
    EXPECT_TRUE(target->IsDestroyed());
    // The shared pointer second is still valid, but an unloaded scene accepts no new objects.
    EXPECT_THROW(SceneObject::Create("Late", second.get()), std::invalid_argument);

    {
        platform::Scene local("Local");  // a scene on the stack is loaded while it lives
        EXPECT_TRUE(local.IsLoaded());
        auto object = SceneObject::Create("InLocal", &local);
        object->AddComponent<Recorder>("L", false);
        EXPECT_EQ(TakeJournal(), (Names{"L.Awake", "L.OnEnable"}));
        // The scene is unloaded before its destructor runs, so the entries checked next come from
        // this call.
        World::UnloadScene(local);
        EXPECT_EQ(TakeJournal(), (Names{"L.OnDisable", "L.OnDestroy"}));
    }
    EXPECT_EQ(World::GetLoadedScenes().size(), 1u);
}

TEST_F(SceneObjectTest, TemplatesAreInstantiatedThroughTheirFactory) {
    int builds = 0;
    // The counter shows how often the factory runs. A template is not copied member by member;
    // each instance is a fresh run of this function.
    auto stored = platform::MakeTemplate([&builds] {
        ++builds;
        auto root = SceneObject::Create("Gem");
        root->SetLocalScale({2, 2, 2});
        auto spark = SceneObject::Create("Spark", *root);
        spark->AddComponent<Recorder>("Spark", false);
        return root;
    });
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(stored->IsTemplateRoot());
    EXPECT_TRUE(stored->IsInsideTemplateAsset());
    EXPECT_TRUE(stored->Find("Spark")->IsInsideTemplateAsset());
    EXPECT_EQ(TakeJournal(), (Names{}));  // template objects never wake

    auto parent = SceneObject::Create("Board", scene.get());
    parent->SetLocalPosition({3, 0, 0});
    auto copy = platform::Instantiate(*stored, parent.get());
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(copy->GetParent(), parent.get());
    EXPECT_EQ(copy->GetName(), "Gem");
    // The parent stands at (3, 0, 0), but the copy is attached with its local values unchanged, so
    // the scale set in the factory survives.
    EXPECT_EQ(copy->GetLocalScale(), (Vector3{2, 2, 2}));  // local values kept under the parent
    EXPECT_FALSE(copy->IsInsideTemplateAsset());
    EXPECT_FALSE(copy->IsTemplateRoot());
    // The copy's component wakes during Instantiate, with no frame needed. The template's own
    // Spark adds no entry.
    EXPECT_EQ(TakeJournal(), (Names{"Spark.Awake", "Spark.OnEnable"}));
    EXPECT_NE(copy->Find("Spark"), stored->Find("Spark"));

    auto loose = platform::Instantiate(*stored);
    EXPECT_EQ(loose->GetScene(), scene.get());
    EXPECT_EQ(loose->GetParent(), nullptr);

    EXPECT_THROW(platform::Instantiate(*parent), std::invalid_argument);  // not a template
    // A factory that returns no root is refused when the template is made, so the error does not
    // wait for the first Instantiate.
    EXPECT_THROW(platform::MakeTemplate([] { return std::shared_ptr<SceneObject>(); }), std::invalid_argument);
    World::UnloadScene(*scene);
    EXPECT_THROW(platform::Instantiate(*stored), std::logic_error);  // no active scene
}

TEST_F(SceneObjectTest, SceneDestroyedWhileObjectsAreHeldLeavesThemReadingNull) {
    std::shared_ptr<SceneObject> held;
    std::shared_ptr<Recorder> heldComponent;
    {
        // The scene is destroyed at the end of this block, while both pointers declared outside it
        // still hold their objects.
        platform::Scene local("Local");
        held = SceneObject::Create("Root", &local);
        heldComponent = SceneObject::Create("Child", *held)->AddComponent<Recorder>("C", false);
    }
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_EQ(held->GetScene(), nullptr);
    EXPECT_TRUE(heldComponent->IsDestroyed());
    // The component drops its link to its object as well, so a holder reads null here instead of
    // reaching into a dead tree.
    EXPECT_EQ(heldComponent->GetSceneObject(), nullptr);
    // Destroying the scene object runs the same disable and destroy calls as an explicit unload
    // does.
    EXPECT_EQ(TakeJournal(), (Names{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnDestroy"}));
}

// A subtree made live whose OnEnable takes part of it out of play again: the
// objects below see the change and wake no further, at any depth.
TEST_F(SceneObjectTest, AnEnableThatDeactivatesItsOwnSubtreeStopsTheWakeBelowIt) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& self, SceneObject& holder)> change;
    };
    // Both cases make Middle inactive in the hierarchy while it is waking, one through its own
    // flag and one through an inactive parent.
    const Case cases[] = {
        {"deactivated", [](SceneObject& self, SceneObject&) { self.SetActive(false); }},
        {"moved under an inactive holder",
         [](SceneObject& self, SceneObject& holder) { self.SetParent(&holder, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = SceneObject::Create("Holder", scene.get());
        holder->SetActive(false);
        auto top = SceneObject::Create("Top", scene.get());
        // The tree is built under an inactive top so that nothing wakes early. Activating Top
        // later wakes it all in one pass, which is the pass the callback interrupts.
        top->SetActive(false);
        top->AddComponent<Recorder>("Top");
        // Raw pointers are enough here, because each parent owns its children and top is held for
        // the whole loop body.
        SceneObject* middle = SceneObject::Create("Middle", *top).get();
        auto* changer = middle->AddComponent<Recorder>("Middle").get();
        // Runs from inside Middle's OnEnable, that is, while the wake started by Top is still
        // going down the tree.
        changer->onEnable = [&c, holder](Recorder& self) { c.change(*self.GetSceneObject(), *holder); };
        SceneObject* level = middle;
        // Three nested objects lie below Middle, and Bottom sits on the deepest. This shows that
        // the wake stops at any depth and not just at direct children.
        for (int i = 0; i < 3; ++i) level = SceneObject::Create("Below", *level).get();
        level->AddComponent<Recorder>("Bottom");
        TakeJournal();
        top->SetActive(true);
        // Bottom is missing altogether: it neither wakes nor gets a disable call. Middle had been
        // enabled, so it is disabled again, while Top stays enabled.
        EXPECT_EQ(TakeJournal(),
                  (Names{"Top.Awake", "Top.OnEnable", "Middle.Awake", "Middle.OnEnable", "Middle.OnDisable"}));
    }
}

}  // namespace
