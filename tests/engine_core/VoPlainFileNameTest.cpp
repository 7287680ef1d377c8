#include <gtest/gtest.h>

#include "engine/core/files/VoPlainFileName.h"

#include <string>

namespace {

// One rule for every name from outside that picks a file: config ids, GUIDs
// and the player ids that name save files.
TEST(VoPlainFileNameTest, OnlyPlainNamesPass) {
    for (const char* good : {"AppConfig", "0f3c-9a_b", "v1.2", "A", "acc9"}) {
        EXPECT_TRUE(VoIsPlainFileName(good)) << good;
    }
    // A name too long for the file system once its extension and a
    // temporary's suffix are added could never be written.
    EXPECT_TRUE(VoIsPlainFileName(std::string(VoPlainFileNameMaxLength, 'a')));
    EXPECT_FALSE(VoIsPlainFileName(std::string(VoPlainFileNameMaxLength + 1, 'a')));
    EXPECT_FALSE(VoIsPlainFileName(std::string(5000, 'a')));
    for (const char* bad : {"", "..", "a..b", "../x", "a/b", "a\\b", "/abs", "a b", "C:x", "x\n", "\xC3\xA9"}) {
        EXPECT_FALSE(VoIsPlainFileName(bad)) << bad;
    }
}

}  // namespace
