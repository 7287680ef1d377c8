/*
 * Checks the text that VoSceneObjectExtensions and VoComponentExtensions build for an object, from
 * the scene label down to the object itself, and their test for being inside a template asset.
 * Each test builds a small tree, with children created from their parent, and compares exact
 * strings, so a change of separator or label shows up here.
 */
#include "engine/core/base/VoComponentExtensions.h"
#include "engine/core/base/VoSceneObjectExtensions.h"

#include <gtest/gtest.h>

#include "TestObjects.h"

namespace {

TEST(VoSceneObjectExtensionsTest, DeepNameWalksFromTheRoot) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    auto child = platform::SceneObject::Create("B", *root);
    EXPECT_EQ(VoSceneObjectExtensions::GetDeepName(child.get()), "[S]->A->B");
    EXPECT_EQ(VoSceneObjectExtensions::GetDeepName(child.get(), true),
              "[S]->A->B (" + std::to_string(child->GetInstanceID()) + ")");
    EXPECT_EQ(VoSceneObjectExtensions::GetHierarchyPath(child.get()), "[S]->A->B");
    EXPECT_EQ(VoSceneObjectExtensions::GetDeepName(nullptr), "null");
    EXPECT_FALSE(VoSceneObjectExtensions::IsInsideTemplateAsset(child.get()));
}

TEST(VoSceneObjectExtensionsTest, TemplatesAndNamelessRoots) {
    // No scene is given, so the whole tree counts as a template and the label [Template] stands
    // where the scene name would be.
    auto templateRoot = platform::SceneObject::Create("T");
    auto part = platform::SceneObject::Create("P", *templateRoot);
    EXPECT_TRUE(VoSceneObjectExtensions::IsInsideTemplateAsset(part.get()));
    EXPECT_EQ(VoSceneObjectExtensions::GetDeepName(part.get()), "[Template]->T->P");

    // This root does have a scene, yet its child still counts as part of a template. The path goes
    // from the label straight to L, with no segment for the root between them.
    platform::Scene stored("");
    auto storedRoot = platform::SceneObject::Create("", &stored);
    auto leaf = platform::SceneObject::Create("L", *storedRoot);
    EXPECT_TRUE(VoSceneObjectExtensions::IsInsideTemplateAsset(leaf.get()));
    EXPECT_EQ(VoSceneObjectExtensions::GetHierarchyPath(leaf.get()), "[Template]->L");
    EXPECT_FALSE(VoSceneObjectExtensions::IsInsideTemplateAsset(nullptr));
}

TEST(VoComponentExtensionsTest, DeepNameAddsTheTypeName) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    auto component = root->AddComponent<testobjects::TestComponent>();
    // The ID suffix comes from the scene object that holds the component, not from the component.
    std::string id = " (" + std::to_string(root->GetInstanceID()) + ")";
    EXPECT_EQ(VoComponentExtensions::GetDeepName(component.get()), "[S]->A->TestComponent");
    EXPECT_EQ(VoComponentExtensions::GetDeepName(component.get(), true), "[S]->A->testobjects::TestComponent");
    EXPECT_EQ(VoComponentExtensions::GetDeepName(component.get(), false, true), "[S]->A->TestComponent" + id);
    EXPECT_EQ(VoComponentExtensions::GetHierarchyPath(component.get()), "[S]->A");
    EXPECT_FALSE(VoComponentExtensions::IsInsideTemplateAsset(component.get()));
    // The shared pointer still holds the component after Destroy, so the calls below get a
    // non-null pointer and must recognise the destroyed state themselves.
    component->Destroy();
    EXPECT_EQ(VoComponentExtensions::GetDeepName(component.get()), "null");
    EXPECT_EQ(VoComponentExtensions::GetHierarchyPath(component.get()), "null");
    EXPECT_FALSE(VoComponentExtensions::IsInsideTemplateAsset(nullptr));
}

}  // namespace
