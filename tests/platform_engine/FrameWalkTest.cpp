// The frame's walks over components that override only some callbacks:
// each component hears exactly the callbacks its class overrides (directly,
// through a base of its own, or beside a second base), in hierarchy order,
// and components that a Start brings to life start when a walk over every
// component would start them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using namespace enginetest;
using platform::FrameDriver;
using platform::SceneObject;
using platform::World;
using Lines = std::vector<std::string>;

struct Tagged : platform::Component {
    explicit Tagged(std::string tag) : tag(std::move(tag)) {}
    void Note(const char* callback) { Journal().push_back(tag + "." + callback); }
    std::string tag;
};

struct OnlyUpdate : Tagged {
    using Tagged::Tagged;

protected:
    void Update() override { Note("Update"); }
};

// Overrides through a base that is not the engine's.
struct LateThroughBase : OnlyUpdate {
    using OnlyUpdate::OnlyUpdate;

protected:
    void LateUpdate() override { Note("LateUpdate"); }
};

struct Listener {
    virtual ~Listener() = default;
    virtual void Heard() {}
};

// The engine's base second among two.
struct EndOfFrameBesideListener : Listener, Tagged {
    using Tagged::Tagged;

protected:
    void OnEndOfFrame() override { Note("OnEndOfFrame"); }
};

struct Silent : Tagged {
    using Tagged::Tagged;
};

// A step of its own beside the frame's Update, which it leaves to the base.
struct OwnStep : Tagged {
    using Tagged::Tagged;
    void Update(float) {}

protected:
    using Tagged::Update;
};

struct FinalSilent final : Tagged {
    using Tagged::Tagged;
};

struct FinalLate final : Tagged {
    using Tagged::Tagged;

private:
    void LateUpdate() override { Note("LateUpdate"); }
};

// Update and LateUpdate, each with an optional action run after the journal line.
struct Scripted : Tagged {
    using Tagged::Tagged;
    std::function<void()> onUpdate, onLateUpdate;

protected:
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        Note("LateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
};

class FrameWalkTest : public EngineTest {
protected:
    // The Update lines that a walk over the whole loaded hierarchy would give
    // now, in scene and tree order: what the frame's lists must agree with.
    static Lines UpdatesByFullWalk() {
        Lines lines;
        std::function<void(const SceneObject&)> visit = [&](const SceneObject& object) {
            for (const auto& component : object.GetComponents()) {
                auto* scripted = dynamic_cast<Scripted*>(component.get());
                if (scripted != nullptr && scripted->IsActiveAndEnabled()) lines.push_back(scripted->tag + ".Update");
            }
            for (const auto& child : object.GetChildren()) visit(*child);
        };
        std::vector<platform::Scene*> scenes = World::GetLoadedScenes();
        scenes.push_back(&World::GetPersistentScene());
        for (platform::Scene* loaded : scenes)
            for (const auto& root : loaded->GetRootObjects()) visit(*root);
        return lines;
    }
    static Lines UpdatesOf(const Lines& journal) {
        Lines updates;
        for (const auto& line : journal)
            if (line.ends_with(".Update")) updates.push_back(line);
        return updates;
    }
};

TEST_F(FrameWalkTest, EachComponentHearsTheCallbacksItsClassOverridesInHierarchyOrder) {
    auto root = SceneObject::Create("Root", scene.get());
    auto child = SceneObject::Create("Child", *root);
    root->AddComponent<Silent>("S");
    child->AddComponent<EndOfFrameBesideListener>("E");
    child->AddComponent<OnlyUpdate>("U");
    root->AddComponent<LateThroughBase>("L");
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"L.Update", "U.Update", "L.LateUpdate", "E.OnEndOfFrame"}));

    // A component added later joins the walks at its place in the hierarchy.
    root->AddComponent<OnlyUpdate>("V");
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"L.Update", "V.Update", "U.Update", "L.LateUpdate", "E.OnEndOfFrame"}));
}

// Whichever compiler built it: a component is in the walks of the callbacks
// its class overrides only, not of the empty base ones.
TEST_F(FrameWalkTest, AComponentIsWalkedOnlyForTheCallbacksItsClassOverrides) {
    using Callback = World::FrameCallback;
    const auto bit = [](Callback callback) { return 1 << static_cast<int>(callback); };
    auto object = SceneObject::Create("Object", scene.get());
    const struct {
        const char* name;
        std::shared_ptr<platform::Component> component;
        int callbacks;
    } cases[] = {
        {"none", object->AddComponent<Silent>("S"), 0},
        {"one", object->AddComponent<OnlyUpdate>("U"), bit(Callback::Update)},
        {"one more through a base", object->AddComponent<LateThroughBase>("L"),
         bit(Callback::Update) | bit(Callback::LateUpdate)},
        {"beside a second base", object->AddComponent<EndOfFrameBesideListener>("E"), bit(Callback::OnEndOfFrame)},
        {"an overload beside the base one", object->AddComponent<OwnStep>("O"), 0},
        {"final, none", object->AddComponent<FinalSilent>("F"), 0},
        {"final, one", object->AddComponent<FinalLate>("G"), bit(Callback::LateUpdate)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(World::FrameCallbacksOf(*c.component)), c.callbacks) << c.name;
}

TEST_F(FrameWalkTest, ComponentsEnabledByAStartStartWhenTheFullWalkWouldStartThem) {
    auto object = SceneObject::Create("A", scene.get());
    auto before = object->AddComponent<Recorder>("B", false);
    auto starter = object->AddComponent<Recorder>("S", false);
    auto after = object->AddComponent<Recorder>("C", false);
    before->SetEnabled(false);
    after->SetEnabled(false);
    starter->onStart = [&](Recorder&) {
        before->SetEnabled(true);
        after->SetEnabled(true);
    };
    TakeJournal();
    // The one after the starter starts in the same pass, the one before it in
    // the frame's next pass; the frame after starts nothing.
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"S.Start", "B.OnEnable", "C.OnEnable", "C.Start", "B.Start"}));
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{}));

    // Disabled before it ever started, enabled again later: starts then.
    auto late = object->AddComponent<Recorder>("L", false);
    late->SetEnabled(false);
    FrameDriver::RunFrame(0.0f);
    TakeJournal();
    late->SetEnabled(true);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"L.OnEnable", "L.Start"}));
}

TEST_F(FrameWalkTest, ReparentingDuringAFrameIsSeenByTheFrameWalksThatFollow) {
    auto first = SceneObject::Create("First", scene.get());
    auto second = SceneObject::Create("Second", scene.get());
    auto mover = SceneObject::Create("Mover", *first);
    auto deep = SceneObject::Create("Deep", *SceneObject::Create("Between", *mover));
    auto a = first->AddComponent<Scripted>("A");
    deep->AddComponent<Scripted>("G");
    second->AddComponent<Scripted>("B");
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"A.Update", "G.Update", "B.Update", "A.LateUpdate", "G.LateUpdate", "B.LateUpdate"}));

    // Moved behind B while the Update walk is past it: its Update that frame
    // still comes, LateUpdate follows the new order.
    a->onUpdate = [&] { mover->SetParent(second.get()); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"A.Update", "G.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "G.LateUpdate"}));

    // To the end of the roots, then to the front by sibling index during
    // LateUpdate: that walk goes on in the order it began with.
    a->onUpdate = [&] { mover->SetParent(nullptr); };
    a->onLateUpdate = [&] { mover->SetAsFirstSibling(); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"A.Update", "B.Update", "G.Update", "A.LateUpdate", "B.LateUpdate", "G.LateUpdate"}));
    // Back under First as its first child: behind First's own component, before B.
    a->onUpdate = [&] {
        mover->SetParent(first.get());
        mover->SetSiblingIndex(0);
    };
    a->onLateUpdate = nullptr;
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"G.Update", "A.Update", "B.Update", "A.LateUpdate", "G.LateUpdate", "B.LateUpdate"}));
    a->onUpdate = nullptr;
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(UpdatesOf(TakeJournal()), (Lines{"A.Update", "G.Update", "B.Update"}));
    EXPECT_EQ(UpdatesByFullWalk(), (Lines{"A.Update", "G.Update", "B.Update"}));
}

TEST_F(FrameWalkTest, ComponentsDestroyedDuringACallbackHearNothingMore) {
    auto root = SceneObject::Create("Root", scene.get());
    auto a = root->AddComponent<Scripted>("A");
    auto doomedObject = SceneObject::Create("Doomed", *root);
    doomedObject->AddComponent<Scripted>("D");
    auto b = SceneObject::Create("Later", *root)->AddComponent<Scripted>("B");
    FrameDriver::RunFrame(0.0f);
    TakeJournal();

    // At once: nothing more in this frame. At the frame's end: this frame's callbacks still come.
    a->onUpdate = [&] { platform::DestroyImmediate(doomedObject.get()); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    a->onUpdate = [&] { platform::Destroy(b.get()); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // A component that destroys itself during its own Update.
    a->onUpdate = [&] { platform::DestroyImmediate(a.get()); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update"}));
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{}));

    // The root holds no frame callback component now; one added later is heard.
    root->AddComponent<Scripted>("C");
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"C.Update", "C.LateUpdate"}));
}

TEST_F(FrameWalkTest, InactiveObjectsGetNoFrameCallbacksAndActivationIsSeenAtOnce) {
    auto root = SceneObject::Create("Root", scene.get());
    auto a = root->AddComponent<Scripted>("A");
    auto holder = SceneObject::Create("Holder", *root);
    auto b = SceneObject::Create("Leaf", *holder)->AddComponent<Scripted>("B");
    auto c = root->AddComponent<Scripted>("C");
    FrameDriver::RunFrame(0.0f);
    TakeJournal();

    a->onUpdate = [&] { holder->SetActive(false); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(UpdatesOf(TakeJournal()), (Lines{"A.Update", "C.Update"}));

    // Back on during the Update walk, ahead of its place: heard in the same walk.
    a->onUpdate = nullptr;
    c->onUpdate = [&] { holder->SetActive(true); };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(),
              (Lines{"A.Update", "C.Update", "B.Update", "A.LateUpdate", "C.LateUpdate", "B.LateUpdate"}));
    c->onUpdate = nullptr;
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(UpdatesOf(TakeJournal()), (Lines{"A.Update", "C.Update", "B.Update"}));

    // The component's own flag, and a whole scene root.
    b->SetEnabled(false);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(UpdatesOf(TakeJournal()), (Lines{"A.Update", "C.Update"}));
    b->SetEnabled(true);
    root->SetActive(false);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{}));
    root->SetActive(true);
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(UpdatesOf(TakeJournal()), (Lines{"A.Update", "C.Update", "B.Update"}));
}

TEST_F(FrameWalkTest, AComponentAddedInACallbackStartsAndJoinsTheWalksAtItsPlace) {
    auto root = SceneObject::Create("Root", scene.get());
    auto child = SceneObject::Create("Child", *root);
    auto a = child->AddComponent<Scripted>("A");
    FrameDriver::RunFrame(0.0f);
    TakeJournal();

    // Not started in the frame it comes in, so only the frame's end reaches it then.
    a->onUpdate = [&] {
        root->AddComponent<Scripted>("Before");
        child->AddComponent<EndOfFrameBesideListener>("E");
        SceneObject::Create("Grandchild", *child)->AddComponent<Scripted>("After");
    };
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "A.LateUpdate", "E.OnEndOfFrame"}));
    a->onUpdate = nullptr;
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"Before.Update", "A.Update", "After.Update", "Before.LateUpdate", "A.LateUpdate",
                                    "After.LateUpdate", "E.OnEndOfFrame"}));
}

// Hierarchy changes drawn by a fixed generator: after each frame the Update
// walk agrees with a walk over the whole tree, whatever was moved, added,
// destroyed, switched off or made from a template before it.
TEST_F(FrameWalkTest, TheWalksAgreeWithTheWholeTreeAfterAnyRunOfChanges) {
    uint32_t state = 12345;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    auto other = World::CreateScene("Other");
    std::vector<std::shared_ptr<SceneObject>> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(SceneObject::Create("Root" + std::to_string(i), i % 2 == 0 ? scene.get() : other.get()));
    auto stored = platform::MakeTemplate([] {
        auto top = SceneObject::Create("Made");
        SceneObject::Create("Inner", *top)->AddComponent<Scripted>("T");
        return top;
    });
    int tags = 0;
    auto live = [&objects](size_t index) { return !objects[index]->IsDestroyed(); };
    for (int step = 0; step < 400; ++step) {
        const size_t pick = next(static_cast<uint32_t>(objects.size()));
        const size_t target = next(static_cast<uint32_t>(objects.size()));
        if (!live(pick)) continue;
        SceneObject& object = *objects[pick];
        switch (next(9)) {
            case 0:
            case 1: objects.push_back(SceneObject::Create("O" + std::to_string(step), object)); break;
            case 2: object.AddComponent<Scripted>("S" + std::to_string(tags++)); break;
            case 3:
                if (live(target)) {
                    bool inside = false;
                    for (auto* up = objects[target].get(); up != nullptr; up = up->GetParent()) inside |= up == &object;
                    if (!inside) object.SetParent(objects[target].get());
                }
                break;
            case 4: object.SetSiblingIndex(static_cast<int>(next(4))); break;
            case 5: object.SetActive(!object.GetActiveSelf()); break;
            case 6:
                if (!object.GetComponents().empty()) {
                    auto& first = object.GetComponents().front();
                    if (next(2) == 0)
                        first->SetEnabled(!first->GetEnabled());
                    else
                        platform::DestroyImmediate(first.get());
                }
                break;
            case 7:
                if (object.GetParent() == nullptr)
                    platform::DontDestroyOnLoad(object);
                else if (next(3) == 0)
                    platform::DestroyImmediate(&object);
                break;
            case 8: objects.push_back(platform::Instantiate(*stored, &object)); break;
        }
        if (step % 5 == 0) {
            FrameDriver::RunFrame(0.0f);  // starts the new ones
            TakeJournal();
            FrameDriver::RunFrame(0.0f);
            ASSERT_EQ(UpdatesOf(TakeJournal()), UpdatesByFullWalk()) << "after step " << step;
        }
    }
}

}  // namespace
