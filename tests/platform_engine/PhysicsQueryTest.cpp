// Ray queries against box colliders: the nearest hit on the asked layers,
// scaled boxes, rays that start inside, and what a ray never hits.

#include <gtest/gtest.h>

#include "platform/engine/Physics.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform_engine/EngineTestSupport.h"

namespace {

using enginetest::EngineTest;
using platform::BoxCollider;
using platform::LayerMask;
using platform::Physics;
using platform::RaycastHit;
using platform::Vector3;

class PhysicsQueryTest : public EngineTest {
protected:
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
    LayerMask::SetLayerName(8, "Walkable");
    Box("Far", {0.0f, -10.0f, 0.0f}, 8);
    Box("Near", {0.0f, -4.0f, 0.0f}, 8);
    Box("Other", {0.0f, -2.0f, 0.0f}, 0);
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
    EXPECT_TRUE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    box->SetEnabled(true);
    platform::DestroyImmediate(box->GetSceneObject());
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero(), down, hit, 10.0f));
    platform::World::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Walkable"), -1);
}

}  // namespace
