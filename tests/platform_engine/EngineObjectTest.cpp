/*
 * Checks that a child object knows its parent and scene, that a component points back to its
 * object, and that ShortTypeName drops only the outer qualifier.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"

namespace {

struct Probe : platform::Component {};

TEST(EngineObjectTest, TypeNamesAndHierarchy) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    auto child = platform::SceneObject::Create("B", *root);
    EXPECT_EQ(child->GetParent(), root.get());
    EXPECT_EQ(child->GetScene(), &scene);
    auto probe = child->AddComponent<Probe>();
    EXPECT_EQ(probe->GetSceneObject(), child.get());
    EXPECT_EQ(platform::ShortTypeName(probe->GetTypeName()), "Probe");
    // The qualifier in front goes, while the one inside the angle brackets stays.
    EXPECT_EQ(platform::ShortTypeName("a::b<c::d>"), "b<c::d>");
    EXPECT_NE(root->GetInstanceID(), child->GetInstanceID());
}

}  // namespace
