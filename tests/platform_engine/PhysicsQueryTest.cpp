// Ray queries against box colliders: the nearest hit on the asked layers,
// scaled boxes, rays that start inside, and what a ray never hits; the
// pointer's presses of colliders through a camera's raycaster.

#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/platform_engine/EngineTestSupport.h"

namespace {

using enginetest::EngineTest;
using platform::BoxCollider;
using platform::LayerMask;
using platform::Physics;
using platform::RaycastHit;
using platform::Vector3;

// Places box colliders in the fixture's scene and checks what Physics::Raycast and the pointer
// events report about them. Box writes the object's name into Tag, so a table row can state the
// expected hit as text. In both table tests the rows run in order against one set of objects.
// PressRecorder turns pointer callbacks into journal strings, which the last test drains after
// each played script. Layer names, screen size and the journal live outside the fixture's own
// members, so the order of setting, draining and resetting them matters.
class PhysicsQueryTest : public EngineTest {
protected:
    // The table tests drop the returned pointer and still expect hits, so the object's place in
    // the scene has to keep the collider alive. At unit scale the box reaches 0.5 from its
    // position on each axis; the expected distances rest on that.
    std::shared_ptr<BoxCollider> Box(const char* name, Vector3 at, int layer = 0, Vector3 scale = Vector3::One()) {
        auto object = platform::SceneObject::Create(name, scene.get());
        object->SetPosition(at);
        object->SetLocalScale(scale);
        auto box = object->AddComponent<BoxCollider>();
        box->Tag = name;
        box->Layer = layer;
        return box;
    }
};

TEST_F(PhysicsQueryTest, NearestHitOnTheMaskWithinReach) {
    // Has to come before GetMask below, since a name without a layer yields a mask that hits
    // nothing, as the "Lava" row shows.
    LayerMask::SetLayerName(8, "Walkable");
    Box("Far", {0.0f, -10.0f, 0.0f}, 8);
    Box("Near", {0.0f, -4.0f, 0.0f}, 8);
    // Nearer than "Near" but on layer 0, so only the mask keeps it out of the walkable rows.
    Box("Other", {0.0f, -2.0f, 0.0f}, 0);
    // Scaled to 20 on x, it spans x 20 to 40. The ray at x 21 would miss an unscaled box, and from
    // y 5 to the top face at -0.5 is 5.5.
    Box("Wide", {30.0f, -1.0f, 0.0f}, 8, {20.0f, 1.0f, 1.0f});
    const int walkable = LayerMask::GetMask({"Walkable"});
    const Vector3 down{0.0f, -1.0f, 0.0f};
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float reach;
        int mask;
        const char* hit;  // null for no hit
        float distance;
    };
    // "Near" is centred at y -4, so its top face is at -3.5: a ray from the origin hits at 3.5,
    // and a reach of 3 falls short. Starting at -4.2 is already inside, which counts as a hit at
    // distance 0.
    const Case cases[] = {
        {"nearest walkable", {0, 0, 0}, down, 50.0f, walkable, "Near", 3.5f},
        {"any layer", {0, 0, 0}, down, 50.0f, LayerMask::AllLayers, "Other", 1.5f},
        {"out of reach", {0, 0, 0}, down, 3.0f, walkable, nullptr, 0.0f},
        {"inside a box", {0, -4.2f, 0}, down, 50.0f, walkable, "Near", 0.0f},
        {"scaled box", {21.0f, 5.0f, 0}, down, 50.0f, walkable, "Wide", 5.5f},
        {"beside everything", {5.0f, 0, 0}, down, 50.0f, walkable, nullptr, 0.0f},
        {"zero direction", {0, 0, 0}, Vector3::Zero(), 50.0f, walkable, nullptr, 0.0f},
        {"unknown layer name", {0, 0, 0}, down, 50.0f, LayerMask::GetMask({"Lava"}), nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.reach, c.mask);
        // ASSERT leaves the test on a mismatch, so the collider below is never read after an
        // unexpected miss.
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->Tag, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

TEST_F(PhysicsQueryTest, DisabledAndDestroyedCollidersAreNotHitAndLayerNamesReset) {
    LayerMask::SetLayerName(8, "Walkable");
    EXPECT_EQ(LayerMask::NameToLayer("Walkable"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    auto box = Box("Floor", {0.0f, -2.0f, 0.0f}, 8);
    RaycastHit hit;
    const Vector3 down{0.0f, -1.0f, 0.0f};
    // No mask is passed, so this hit also proves that the default covers layer 8; the misses below
    // mean something only because of it.
    EXPECT_TRUE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    // Enabled again first, so that the next miss comes from the destruction and not from the
    // disabled state. The test still holds the box, which must not keep it in the queries.
    box->SetEnabled(true);
    platform::DestroyImmediate(box->GetSceneObject());
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    platform::World::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Walkable"), -1);
}

// Journals the pointer events that reach its object.
struct PressRecorder : platform::Component,
                       platform::IPointerDownHandler,
                       platform::IPointerUpHandler,
                       platform::IPointerClickHandler {
    // Writes object, kind, current x and press x, cut to whole numbers: "Left.up@255<250" is a
    // release at 255 of a press begun at 250.
    void Note(const char* kind, const platform::PointerEventData& data) {
        enginetest::Journal().push_back(GetSceneObject()->GetName() + "." + kind + "@" +
                                        std::to_string(int(data.position.x)) + "<" +
                                        std::to_string(int(data.pressPosition.x)));
    }
    void OnPointerDown(const platform::PointerEventData& data) override { Note("down", data); }
    void OnPointerUp(const platform::PointerEventData& data) override { Note("up", data); }
    void OnPointerClick(const platform::PointerEventData& data) override { Note("click", data); }
};

TEST_F(PhysicsQueryTest, ThePointerPressesTheNearestColliderUnderItThroughTheCamera) {
    platform::Screen::SetSize(1000, 500);
    // Ten world units across the screen's middle: x 250 is world -5, x 750 world 5.
    auto cameraObject = platform::SceneObject::Create("Camera", scene.get());
    cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
    // Half the view's height is 5, so 500 pixels cover 10 units, 50 pixels each. "Left" spans
    // world x -5.5 to -4.5, which is pixels 225 to 275; 400 and 500 are beside it.
    cameraObject->AddComponent<platform::Camera>()->SetOrthographicSize(5.0f);
    auto raycaster = cameraObject->AddComponent<platform::PhysicsRaycaster>();
    raycaster->EventMask = ~LayerMask::GetMask({"Ignore Raycast"});
    Box("Left", {-5.0f, 0.0f, 0.0f})->GetSceneObject()->AddComponent<PressRecorder>();
    Box("Behind", {-5.0f, 0.0f, 5.0f})->GetSceneObject()->AddComponent<PressRecorder>();
    Box("Right", {5.0f, 0.0f, 0.0f}, 2)->GetSceneObject()->AddComponent<PressRecorder>();
    // Throws away whatever the setup journaled, so the first case compares its own events alone.
    enginetest::TakeJournal();
    using platform::Input;
    using platform::PointerFrame;
    auto touch = [](float x) { return PointerFrame{.touches = {{0, {x, 250.0f}}}}; };
    auto mouse = [](float x) { return PointerFrame{.primaryButtonHeld = true, .mousePosition = Vector3{x, 250, 0}}; };
    const PointerFrame none;
    struct Case {
        const char* name;
        std::vector<PointerFrame> frames;
        std::vector<std::string> events;
    };
    // The press fixes the target: "up" reaches it even at 400, while "click" also needs the
    // pointer back over it at release. The empty last frame is the release, reported at the last
    // held x.
    const Case cases[] = {
        {"a tap on the nearest",
         {touch(250), touch(255), none},
         {"Left.down@250<250", "Left.up@255<250", "Left.click@255<250"}},
        {"a drag away is no click", {mouse(250), mouse(400), none}, {"Left.down@250<250", "Left.up@400<250"}},
        {"a drag back onto it clicks",
         {touch(250), touch(500), touch(252), none},
         {"Left.down@250<250", "Left.up@252<250", "Left.click@252<250"}},
        {"a layer out of the mask", {touch(750), none}, {}},
        {"a press on nothing, then over it", {touch(500), touch(250), none}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::PlayPointerScript(c.frames);
        // One frame beyond the script, so events following its last frame still land in this
        // case's journal.
        platform::FrameDriver::RunFrames(static_cast<int>(c.frames.size()) + 1, 0.02f);
        EXPECT_EQ(enginetest::TakeJournal(), c.events);
    }

    // Without a raycaster on the camera the pointer presses nothing.
    raycaster->SetEnabled(false);
    // The same spot pressed "Left" in the first case, so the silence is due to the disabled
    // raycaster.
    Input::PlayPointerScript({touch(250), none});
    platform::FrameDriver::RunFrames(3, 0.02f);
    EXPECT_TRUE(enginetest::TakeJournal().empty());
    platform::Screen::Reset();
}

}  // namespace
