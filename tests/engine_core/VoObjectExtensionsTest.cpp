/*
 * Checks that null, destroyed, empty and zero values are told apart, both when turned into text
 * and when compared with null.
 */
#include "engine/core/base/VoObjectExtensions.h"

#include <gtest/gtest.h>

#include "TestObjects.h"

namespace {

TEST(VoObjectExtensionsTest, ToStringNullSafe) {
    std::string empty;
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe({}), "[null]");
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe(static_cast<const char*>(nullptr)), "[null]");
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe(empty), "");
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe(empty, true), "\"\"");
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe("x", true), "x");
    EXPECT_EQ(VoObjectExtensions::ToStringNullSafe(12), "12");
}

TEST(VoObjectExtensionsTest, EqualsNullCoversDestroyedObjects) {
    auto object = std::make_shared<testobjects::Doomable>("o");
    EXPECT_TRUE(VoObjectExtensions::EqualsNull({}));
    EXPECT_FALSE(VoObjectExtensions::EqualsNull(object));
    // The shared_ptr still holds the object after this call, so EqualsNull can't rely on the
    // pointer alone and must ask the object whether it was destroyed.
    object->Destroy();
    EXPECT_TRUE(VoObjectExtensions::EqualsNull(object));
    EXPECT_FALSE(VoObjectExtensions::EqualsNull(0));
}

}  // namespace
