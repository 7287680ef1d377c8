// The frame's walks over components that override only some callbacks:
// each component hears exactly the callbacks its class overrides (directly,
// through a base of its own, or beside a second base), in hierarchy order,
// and components that a Start brings to life start when a walk over every
// component would start them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using namespace enginetest;
using platform::FrameDriver;
using platform::SceneObject;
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

class FrameWalkTest : public EngineTest {};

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

}  // namespace
