#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/files/VoEngineFilePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace file_test;

using Text = std::optional<std::string>;
using Type = VoEngineFolderTypes;

class VoEngineFilePathTest : public ::testing::Test {
protected:
    TestAppFolders _folders{"VoEngineFilePathTest"};
};

struct GetPathCase {
    Type type;
    const char* relativeFolders;
    const char* fileName;
    const char* extension;
    // Expected path below the given location root ("" for none).
    enum Root { None, Persistent, Cache, ProjectFolder } root;
    const char* expected;
};

TEST_F(VoEngineFilePathTest, GetPathForEveryFolderType) {
    _folders.SetEditor(true);
    const GetPathCase cases[] = {
        {Type::Resources, "Config", "Levels", ".voconfig", GetPathCase::None, "Config/Levels"},
        {Type::StreamingAssets, "PlayerData", "local", ".voconfig", GetPathCase::None, "PlayerData/local.voconfig"},
        {Type::StreamingAssets, "", "Game", ".voconfig", GetPathCase::None, "Game.voconfig"},
        {Type::PersistentDataPath, "PlayerData", "local", ".voconfig", GetPathCase::Persistent,
         "PlayerData/local.voconfig"},
        {Type::PersistentDataPath, "Config/", "a", ".voconfig", GetPathCase::Persistent, "Config/a.voconfig"},
        {Type::TemporaryCachePath, "Downloaded", "file", ".bin", GetPathCase::Cache, "Downloaded/file.bin"},
        {Type::ScenePath, "Scenes/Main", "Boot", ".scene", GetPathCase::None, "Scenes/Main/Boot.scene"},
        {Type::ScenePath, "", "Boot", ".scene", GetPathCase::None, "/Boot.scene"},
        {Type::Project, "Tools", "report", ".txt", GetPathCase::ProjectFolder, "Tools/report.txt"},
    };
    for (const GetPathCase& c : cases) {
        const VoEngineFilePath path(c.type, c.relativeFolders, c.fileName, c.extension);
        std::string expected = c.expected;
        switch (c.root) {
            case GetPathCase::None: break;
            case GetPathCase::Persistent: expected = _folders.Persistent() + "/" + expected; break;
            case GetPathCase::Cache: expected = _folders.Cache() + "/" + expected; break;
            case GetPathCase::ProjectFolder: expected = _folders.ProjectFolder() + "/" + expected; break;
        }
        EXPECT_EQ(path.GetPath(), expected) << "type " << static_cast<int>(c.type) << " " << c.relativeFolders;
    }
}

TEST_F(VoEngineFilePathTest, GetPathOfUnknownFolderTypeIsOutOfRange) {
    const VoEngineFilePath path(static_cast<Type>(9), "a", "b", ".c");
    EXPECT_THROW(path.GetPath(), VoArgumentOutOfRangeException);
    EXPECT_TRUE(path.IsWritableAtRuntime());
}

TEST_F(VoEngineFilePathTest, ProjectPathOutsideTheEditorAssertsAndIsStillBuilt) {
    const VoEngineFilePath path(Type::Project, "Tools", "report", ".txt");
    const AssertCapture asserts;
    EXPECT_EQ(path.GetPath(), _folders.ProjectFolder() + "/Tools/report.txt");
    EXPECT_TRUE(asserts.Saw("Project folder type can only be used by Editor code."));
}

struct ValidationCase {
    bool editor;
    Text relativeFolders;
    Text fileName;
    Text extension;
    Type type;
    Text expected;
};

TEST_F(VoEngineFilePathTest, ValidationTextsInOrder) {
    const Text none;
    const ValidationCase cases[] = {
        // Every check fails: the first one wins, and so on down the list.
        {true, none, none, none, Type::StreamingAssets, "Expected relativeFolders to not be null."},
        {true, "/Assets", none, none, Type::StreamingAssets,
         "relativeFolders path should not be rooted (remove any '/' from the start)"},
        {true, "Assets", "/x", none, Type::StreamingAssets, "Do not include the \"Assets\" folder in the path"},
        {true, "Assets/", "/x", none, Type::Resources, "Do not include the \"Assets\" folder in the path"},
        {true, "Assets", "/x", none, Type::ScenePath, "Do not include the \"Assets\" folder in the path"},
        {true, "Assets", none, none, Type::PersistentDataPath, "Expected fileName to not be null."},
        {true, "Assets/", none, none, Type::TemporaryCachePath, "Expected fileName to not be null."},
        {true, "Assets", none, none, Type::Project, "Expected fileName to not be null."},
        {true, "data", "/x", none, Type::StreamingAssets,
         "fileName should not be rooted (remove any '/' from the start)"},
        {true, "data", "x", none, Type::StreamingAssets, "Expected fileExtension to not be null."},
        {true, "data", "x", "", Type::StreamingAssets, none},
        // Outside the editor rooted folders pass; the "Assets" test reads the text as given.
        {false, "/data", "x", ".c", Type::StreamingAssets, none},
        {false, "/Assets", "x", ".c", Type::StreamingAssets, none},
        {false, "Assets/x", "x", ".c", Type::StreamingAssets, none},
        {false, "assets", "x", ".c", Type::StreamingAssets, none},
    };
    for (const ValidationCase& c : cases) {
        _folders.SetEditor(c.editor);
        const Text error =
            VoEngineFilePath::ValidateConstructorParams(c.relativeFolders, c.fileName, c.extension, c.type);
        EXPECT_EQ(error, c.expected) << c.relativeFolders.value_or("<null>") << " / " << c.fileName.value_or("<null>");
        if (c.expected) {
            try {
                VoEngineFilePath(c.type, c.relativeFolders, c.fileName, c.extension);
                ADD_FAILURE() << "constructor accepted " << *c.expected;
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), *c.expected);
            }
        }
    }
}

TEST_F(VoEngineFilePathTest, RootedPartsAreStoredRelativeOutsideTheEditor) {
    const VoEngineFilePath path(Type::StreamingAssets, "/data/x", "file", "/.voconfig");
    EXPECT_EQ(path.RelativeFolders(), "data/x");
    EXPECT_EQ(path.FileExtension(), ".voconfig");
    // The name with extension keeps the extension as it was passed.
    EXPECT_EQ(path.FileNameWithExtension(), "file/.voconfig");
    EXPECT_EQ(VoEngineFilePath(Type::StreamingAssets, std::string(), "f", ".c").RelativeFolders(), "");
}

TEST_F(VoEngineFilePathTest, WritableOnlyInTheDeviceFolders) {
    const std::pair<Type, bool> cases[] = {
        {Type::Resources, false},         {Type::StreamingAssets, false}, {Type::PersistentDataPath, true},
        {Type::TemporaryCachePath, true}, {Type::ScenePath, false},       {Type::Project, false},
    };
    for (const auto& [type, writable] : cases) {
        EXPECT_EQ(VoEngineFilePath(type, "PlayerData", "local", ".voconfig").IsWritableAtRuntime(), writable)
            << static_cast<int>(type);
    }
}

TEST_F(VoEngineFilePathTest, UnsetPath) {
    const VoEngineFilePath unset;
    EXPECT_TRUE(unset.IsUnset());
    EXPECT_EQ(unset.GetPath(), "");
    EXPECT_EQ(unset, VoEngineFilePath());
    EXPECT_FALSE(VoEngineFilePath(Type::Resources, "", "", "").IsUnset());
    EXPECT_NE(unset, VoEngineFilePath(Type::Resources, "", "", ""));
}

TEST_F(VoEngineFilePathTest, EqualityAndHashIgnoreTheBundleName) {
    const VoEngineFilePath a(Type::StreamingAssets, "Config", "Game", ".voconfig", "bundle-a");
    const VoEngineFilePath b(Type::StreamingAssets, "Config", "Game", ".voconfig", "bundle-b");
    const VoEngineFilePath noBundle(Type::StreamingAssets, "Config", "Game", ".voconfig");
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a, noBundle);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(std::hash<VoEngineFilePath>{}(a), std::hash<VoEngineFilePath>{}(noBundle));
    // Rooted and plain folders are stored alike, so they compare alike.
    EXPECT_EQ(a, VoEngineFilePath(Type::StreamingAssets, "/Config", "Game", ".voconfig"));

    const VoEngineFilePath different[] = {
        {Type::PersistentDataPath, "Config", "Game", ".voconfig"},
        {Type::StreamingAssets, "Config2", "Game", ".voconfig"},
        {Type::StreamingAssets, "Config", "game", ".voconfig"},
        {Type::StreamingAssets, "Config", "Game", ".json"},
    };
    for (const VoEngineFilePath& other : different) {
        EXPECT_NE(a, other) << other.ToString();
        EXPECT_FALSE(a.Equals(other));
    }
}

TEST_F(VoEngineFilePathTest, ToStringMarksResources) {
    const VoEngineFilePath resource(Type::Resources, "Config", "Levels", ".voconfig");
    EXPECT_EQ(resource.GetPath(), "Config/Levels");
    EXPECT_EQ(resource.ToString(), "[Resources]/Config/Levels.voconfig");
    const VoEngineFilePath persistent(Type::PersistentDataPath, "PlayerData", "local", ".voconfig");
    EXPECT_EQ(persistent.ToString(), persistent.GetPath());
}

TEST_F(VoEngineFilePathTest, CopyWithFileNameDropsTheBundleAndValidates) {
    const VoEngineFilePath original(Type::PersistentDataPath, "PlayerData", "local", ".voconfig", "bundle");
    const VoEngineFilePath copy = original.CopyWithFileName("player-7");
    EXPECT_EQ(copy.FolderType(), Type::PersistentDataPath);
    EXPECT_EQ(copy.RelativeFolders(), "PlayerData");
    EXPECT_EQ(copy.FileName(), "player-7");
    EXPECT_EQ(copy.FileNameWithExtension(), "player-7.voconfig");
    EXPECT_EQ(copy.AssetBundleName(), std::nullopt);
    EXPECT_EQ(original.AssetBundleName(), "bundle");
    EXPECT_THROW(original.CopyWithFileName(std::nullopt), std::invalid_argument);
    EXPECT_THROW(original.CopyWithFileName("/rooted"), std::invalid_argument);
}

TEST_F(VoEngineFilePathTest, CombineFollowsThePlatformPathRule) {
    struct Case {
        const char* p1;
        const char* p2;
        const char* p3;
        const char* p4;
        const char* expected;
    };
    const Case cases[] = {
        {"a", "b", "", "", "a/b"},       {"a/", "b", "", "", "a/b"},    {"", "b", "", "", "b"},
        {"a", "", "", "", "a"},          {"a", "/b", "", "", "/b"},     {"a", "b", "c", "d", "a/b/c/d"},
        {"a", "", "c", "", "a/c"},       {"a", "b", "/c", "d", "/c/d"}, {"/root/", "x/", "y", "", "/root/x/y"},
        {"a", "b//", "c", "", "a/b//c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VoEngineFilePath::Combine(c.p1, c.p2, c.p3, c.p4), c.expected)
            << c.p1 << "|" << c.p2 << "|" << c.p3 << "|" << c.p4;
    }
}

}  // namespace
