// What each object keeps of its chain (active in the hierarchy, its scene,
// liveness) and the walks that skip subtrees holding nothing for them: the
// answers agree with a walk up the chain at every moment, also when a
// callback changes the hierarchy in the middle of a wake, a destroy or the
// start pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using namespace enginetest;
using platform::FrameDriver;
using platform::Scene;
using platform::SceneObject;
using platform::World;
using Lines = std::vector<std::string>;

bool ActiveByWalk(const SceneObject& object) {
    for (const SceneObject* up = &object; up != nullptr; up = up->GetParent())
        if (!up->GetActiveSelf()) return false;
    return true;
}

// The scene whose roots hold the chain's top, or null.
Scene* SceneByWalk(const SceneObject& object, const std::vector<Scene*>& scenes) {
    if (object.IsDestroyed()) return nullptr;
    const SceneObject* root = &object;
    while (root->GetParent() != nullptr) root = root->GetParent();
    for (Scene* scene : scenes)
        for (const auto& top : scene->GetRootObjects())
            if (top.get() == root) return scene;
    return nullptr;
}

// A chain of count objects under parent, each under the one before; the last.
SceneObject* Chain(SceneObject& parent, int count, const std::string& name) {
    SceneObject* level = &parent;
    for (int i = 0; i < count; ++i) level = SceneObject::Create(name + std::to_string(i), *level).get();
    return level;
}

struct Silent : platform::Component {};

using HierarchyStateTest = EngineTest;

// A deactivation or move inside OnEnable or OnDisable is seen at once by
// every object below, however deep, and by the wake that is under way.
TEST_F(HierarchyStateTest, AChangeInsideACallbackIsSeenAtOnceBelowIt) {
    auto holder = SceneObject::Create("Holder", scene.get());
    holder->SetActive(false);
    auto top = SceneObject::Create("Top", scene.get());
    top->SetActive(false);
    SceneObject* middle = Chain(*top, 40, "M");
    SceneObject* bottom = Chain(*middle, 40, "B");
    auto* changer = middle->AddComponent<Recorder>("Middle").get();
    bottom->AddComponent<Recorder>("Bottom");
    std::vector<bool> seen;
    changer->onEnable = [&](Recorder&) {
        seen.push_back(bottom->GetActiveInHierarchy());
        middle->SetActive(false);
        seen.push_back(bottom->GetActiveInHierarchy());
        seen.push_back(middle->GetActiveInHierarchy());
    };
    changer->onDisable = [&](Recorder&) { seen.push_back(bottom->GetActiveInHierarchy()); };
    TakeJournal();
    top->SetActive(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(TakeJournal(), (Lines{"Middle.Awake", "Middle.OnEnable", "Middle.OnDisable"}));

    // Under an inactive holder its own flag is not enough; out from under it
    // the chain below wakes.
    changer->onEnable = nullptr;
    changer->onDisable = nullptr;
    middle->SetParent(holder.get(), false);
    middle->SetActive(true);
    EXPECT_FALSE(bottom->GetActiveInHierarchy());
    EXPECT_EQ(bottom->GetScene(), scene.get());
    EXPECT_EQ(TakeJournal(), (Lines{}));
    middle->SetParent(top.get(), false);
    EXPECT_TRUE(bottom->GetActiveInHierarchy());
    EXPECT_EQ(TakeJournal(), (Lines{"Middle.OnEnable", "Bottom.Awake", "Bottom.OnEnable"}));
}

// Moving a subtree under an inactive parent, and an inactive object's
// subtree to an active one, in one scene and across scenes.
TEST_F(HierarchyStateTest, AReparentCarriesTheNewChainDownTheMovedSubtree) {
    auto other = World::CreateScene("Other");
    auto off = SceneObject::Create("Off", other.get());
    off->SetActive(false);
    auto on = SceneObject::Create("On", scene.get());
    auto mover = SceneObject::Create("Mover", *on);
    SceneObject* deep = Chain(*mover, 30, "D");
    deep->AddComponent<Recorder>("Deep", false);
    auto* offBranch = Chain(*SceneObject::Create("Shut", *on), 3, "S");
    offBranch->GetParent()->SetActive(false);
    TakeJournal();

    mover->SetParent(off.get(), false);
    EXPECT_FALSE(deep->GetActiveInHierarchy());
    EXPECT_EQ(deep->GetScene(), other.get());
    EXPECT_EQ(TakeJournal(), (Lines{"Deep.OnDisable"}));

    // Under an object that is off by its own flag, in the first scene: still off.
    mover->SetParent(offBranch, false);
    EXPECT_FALSE(deep->GetActiveInHierarchy());
    EXPECT_EQ(deep->GetScene(), scene.get());
    EXPECT_EQ(TakeJournal(), (Lines{}));
    // The flag between them back on: the whole chain is on.
    offBranch->GetParent()->SetActive(true);
    EXPECT_TRUE(deep->GetActiveInHierarchy());
    EXPECT_EQ(TakeJournal(), (Lines{"Deep.OnEnable"}));
    // An object off by its own flag stays off whatever its parent does.
    deep->SetActive(false);
    TakeJournal();
    mover->SetParent(nullptr, false);
    EXPECT_FALSE(deep->GetActiveInHierarchy());
    EXPECT_TRUE(deep->GetParent()->GetActiveInHierarchy());
    EXPECT_TRUE(platform::DontDestroyOnLoad(*mover));
    EXPECT_EQ(deep->GetScene(), &World::GetPersistentScene());
    EXPECT_EQ(TakeJournal(), (Lines{}));
}

// A callback of a destroy moves one object out of the dying subtree and
// another deeper into it: the one out is live where it lands, the rest go.
TEST_F(HierarchyStateTest, ADestroyWhoseCallbackMovesObjectsOutAndIn) {
    auto safe = SceneObject::Create("Safe", scene.get());
    auto doomed = SceneObject::Create("Doomed", scene.get());
    SceneObject* rescued = Chain(*doomed, 10, "R");
    SceneObject* inner = Chain(*doomed, 10, "I");
    auto innerHeld = inner->shared_from_this();  // read after the destroy
    auto newcomer = SceneObject::Create("Newcomer", *safe);
    auto* trigger = doomed->AddComponent<Recorder>("Doomed", false).get();
    auto kept = rescued->AddComponent<Silent>();
    newcomer->AddComponent<Recorder>("Newcomer", false);
    SceneObject* rescuedTop = doomed->GetChild(0).get();
    trigger->onDisable = [&](Recorder&) {
        rescuedTop->SetParent(safe.get(), false);
        EXPECT_TRUE(rescued->GetActiveInHierarchy());
        newcomer->SetParent(inner, false);
    };
    FrameDriver::RunFrame(0.0f);
    TakeJournal();
    platform::Destroy(doomed.get());
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"Doomed.OnDisable", "Newcomer.OnDisable", "Doomed.OnDestroy", "Newcomer.OnDestroy"}));
    EXPECT_FALSE(rescued->IsDestroyed());
    EXPECT_TRUE(kept->IsActiveAndEnabled());
    EXPECT_TRUE(rescued->GetActiveInHierarchy());
    EXPECT_EQ(rescued->GetScene(), scene.get());
    EXPECT_TRUE(inner->IsDestroyed());
    EXPECT_TRUE(newcomer->IsDestroyed());
    // A destroyed object has no chain: its own flag and no scene.
    EXPECT_TRUE(inner->GetActiveInHierarchy());
    EXPECT_EQ(inner->GetScene(), nullptr);
    EXPECT_EQ(newcomer->GetParent(), nullptr);
}

// Starts among objects whose subtrees the start pass found empty before:
// a component added or moved there during a Start, or under an object off
// at the time, starts when the pass over every component would start it.
TEST_F(HierarchyStateTest, TheStartPassFindsComponentsThatComeUnderSubtreesItFoundEmpty) {
    auto root = SceneObject::Create("Root", scene.get());
    SceneObject* deep = Chain(*root, 25, "D");
    root->AddComponent<Recorder>("Starter", false);
    auto shelf = SceneObject::Create("Shelf", scene.get());
    shelf->SetActive(false);
    shelf->AddComponent<Recorder>("Parked", false);
    FrameDriver::RunFrame(0.0f);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"Starter.Awake", "Starter.OnEnable", "Starter.Start"}));

    // Added during a Start under the chain the pass has just found empty:
    // not in this pass, in the frame's next one.
    auto* late = root->AddComponent<Recorder>("Late", false).get();
    late->onStart = [&](Recorder&) { deep->AddComponent<Recorder>("Added", false); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"Late.Awake", "Late.OnEnable", "Late.Start", "Added.Awake", "Added.OnEnable", "Added.Start"}));

    // A component that never woke, moved under the emptied chain by a Start
    // and woken there: it sat in the hierarchy when the pass began, so it
    // starts in the same pass.
    auto* mover = root->AddComponent<Recorder>("Mover", false).get();
    mover->onStart = [&](Recorder&) {
        shelf->SetParent(deep, false);
        shelf->SetActive(true);
    };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"Mover.Awake", "Mover.OnEnable", "Mover.Start", "Parked.Awake", "Parked.OnEnable",
                                    "Parked.Start"}));
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{}));
}

// A Start that reorders the hierarchy and then enables components that were
// unstarted when the pass began: the pass keeps the order it began with, so
// the ones behind the Start's own component then start in it, the ones
// ahead in the frame's next pass, whatever order the move left.
TEST_F(HierarchyStateTest, AStartThatReordersThenEnablesKeepsThePassOrder) {
    auto first = SceneObject::Create("First", scene.get());
    auto middle = SceneObject::Create("Middle", scene.get());
    auto last = SceneObject::Create("Last", scene.get());
    auto* ahead = Chain(*first, 10, "F")->AddComponent<Recorder>("Ahead", false).get();
    auto* starter = middle->AddComponent<Recorder>("Starter", false).get();
    auto* behind = Chain(*last, 10, "L")->AddComponent<Recorder>("Behind", false).get();
    ahead->SetEnabled(false);
    behind->SetEnabled(false);
    starter->onStart = [&](Recorder&) {
        middle->SetAsLastSibling();
        ahead->SetEnabled(true);
        behind->SetEnabled(true);
    };
    TakeJournal();
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"Starter.Start", "Ahead.OnEnable", "Behind.OnEnable", "Behind.Start", "Ahead.Start"}));
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{}));
}

// Hierarchy changes drawn by a fixed generator, some inside callbacks: after
// each step every object's kept answers agree with a walk up its chain.
TEST_F(HierarchyStateTest, TheKeptAnswersAgreeWithAWalkAfterAnyRunOfChanges) {
    uint32_t state = 777;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    auto other = World::CreateScene("Other");
    std::vector<std::shared_ptr<SceneObject>> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(SceneObject::Create("Root" + std::to_string(i), i == 1 ? other.get() : scene.get()));
    auto stored = platform::MakeTemplate([] {
        auto made = SceneObject::Create("Made");
        SceneObject::Create("Inner", *made)->SetActive(false);
        return made;
    });
    std::function<void(SceneObject&)> change;
    auto pickLive = [&]() -> SceneObject* {
        SceneObject* object = objects[next(static_cast<uint32_t>(objects.size()))].get();
        return object->IsDestroyed() ? nullptr : object;
    };
    change = [&](SceneObject& object) {
        SceneObject* target = pickLive();
        switch (next(8)) {
            case 0:
            case 1: objects.push_back(SceneObject::Create("O", object)); break;
            case 2:
                if (target != nullptr) {
                    bool inside = false;
                    for (auto* up = target; up != nullptr; up = up->GetParent()) inside |= up == &object;
                    if (!inside) object.SetParent(target, next(2) == 0);
                }
                break;
            case 3:
            case 4: object.SetActive(!object.GetActiveSelf()); break;
            case 5: {
                // The next change happens from inside this component's OnEnable or OnDisable.
                auto recorder = object.AddComponent<Recorder>("C", false);
                auto once = std::make_shared<bool>(false);
                auto inner = [&, once](Recorder& self) {
                    if (*once || self.GetSceneObject() == nullptr) return;
                    *once = true;
                    if (SceneObject* picked = pickLive()) change(*picked);
                };
                recorder->onEnable = inner;
                recorder->onDisable = inner;
                break;
            }
            case 6:
                if (object.GetParent() == nullptr)
                    platform::DontDestroyOnLoad(object);
                else if (next(2) == 0)
                    platform::DestroyImmediate(&object);
                else
                    platform::Destroy(&object);
                break;
            case 7: objects.push_back(platform::Instantiate(*stored, &object)); break;
        }
    };
    std::vector<Scene*> scenes{scene.get(), other.get(), &World::GetPersistentScene()};
    for (int step = 0; step < 600; ++step) {
        if (SceneObject* object = pickLive()) change(*object);
        if (step % 7 == 0) FrameDriver::RunFrame(0.0f);
        for (const auto& object : objects) {
            ASSERT_EQ(object->GetActiveInHierarchy(), ActiveByWalk(*object)) << "step " << step;
            ASSERT_EQ(object->GetScene(), SceneByWalk(*object, scenes)) << "step " << step;
            for (const auto& component : object->GetComponents())
                ASSERT_EQ(component->IsActiveAndEnabled(),
                          !object->IsDestroyed() && ActiveByWalk(*object) && object->GetScene() != nullptr)
                    << "step " << step;
        }
    }
    TakeJournal();
}

}  // namespace
