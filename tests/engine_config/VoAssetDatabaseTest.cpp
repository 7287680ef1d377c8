/*
 * Checks how lookup paths and GUIDs turn into file paths, and how the asset database caches what
 * is loaded from them. The first half builds its own lookup table from JSON text and calls it
 * directly; the second half goes through the static functions of VoAssetDatabase, which find the
 * table by way of the singleton cache. A typical request runs from file key to GUID, from GUID to
 * path, and from path to a loaded and cached object. Cached state sits behind static functions, so
 * many tests depend on the order in which they add, replace and unload.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

using namespace std::string_literals;
using Table = VoAssetDatabaseLookupTable;

// One row of the path table. When error is set, the test compares the message, checks that the
// path is unset and stops, so the folder type and the strings in such a row are fillers that are
// not compared.
struct PathCase {
    const char* name;
    std::optional<std::string> lookupPath;
    VoEngineFolderTypes folderType;
    std::string folders, fileName, extension;
    std::optional<std::string> bundle;
    std::optional<std::string> error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of a dump of the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class LookupPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(LookupPathTest, ParsesTheLookupPath) {
    const PathCase& c = GetParam();
    std::optional<std::string> error;
    // "G7" is there to be found again as "guid=G7" in the error texts. The messages for a null or
    // an empty path leave the GUID out.
    const VoEngineFilePath path = Table::CreateFilePath(c.lookupPath, "G7", false, error);
    // Compared before the branch, so a valid row also proves that no error was reported, and a
    // failing row must match its message exactly.
    EXPECT_EQ(error, c.error);
    if (c.error) {
        EXPECT_TRUE(path.IsUnset());
        return;
    }
    EXPECT_EQ(path.FolderType(), c.folderType);
    EXPECT_EQ(path.RelativeFolders(), c.folders);
    EXPECT_EQ(path.FileName(), c.fileName);
    // The extension keeps its dot, and a name without one gives an empty extension: "Click.wav"
    // splits into "Click" and ".wav", "Map" into "Map" and "".
    EXPECT_EQ(path.FileExtension(), c.extension);
    EXPECT_EQ(path.AssetBundleName(), c.bundle);
}

// The folder type decides how much of the path is kept. Under StreamingAssets and Resources the
// prefix is dropped, so "Assets/StreamingAssets/Config/Levels.voconfig" has the folders "Config".
// A path with neither gets ScenePath and keeps its "Assets" part, as in "Assets/Audio".
const auto S = VoEngineFolderTypes::StreamingAssets;
const auto R = VoEngineFolderTypes::Resources;
const auto P = VoEngineFolderTypes::ScenePath;

// Row names become test names, so they must be unique and made of letters, digits and underscores.
// The row with the embedded NUL needs the s suffix on its literal: a std::string built from a
// plain char pointer would end at the NUL, and the row would test an ordinary valid path instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupPathTest,
    ::testing::Values(
        PathCase{"BundledSound", "sounds:Assets/Audio/Click.wav", P, "Assets/Audio", "Click", ".wav", "sounds", {}},
        PathCase{"StreamingConfig",
                 "Assets/StreamingAssets/Config/Levels.voconfig",
                 S,
                 "Config",
                 "Levels",
                 ".voconfig",
                 std::nullopt,
                 {}},
        PathCase{"Resource", "Assets/Resources/Text/Hello.txt", R, "Text", "Hello", ".txt", std::nullopt, {}},
        PathCase{"NoFolderPart", "Assets/StreamingAssets/Top.voconfig", S, "", "Top", ".voconfig", std::nullopt, {}},
        PathCase{"NoExtension", "Assets/Scenes/Map", P, "Assets/Scenes", "Map", "", std::nullopt, {}},
        // "b:Assets" is no folder name, so the asset path stays as it is.
        PathCase{"TwoColons", "a:b:Assets/X.wav", P, "b:Assets", "X", ".wav", "a", {}},
        PathCase{"NoKnownFolder", "Foo/Bar.wav", P, "", "", "", std::nullopt,
                 "Invalid path: Must be relative to the project folder.  Could not find folder StreamingAssets, "
                 "Resources, or Assets; Path=Foo/Bar.wav; guid=G7"},
        PathCase{"Null", std::nullopt, P, "", "", "", std::nullopt, "Invalid assetPath=[null]"},
        PathCase{"Empty", "", P, "", "", "", std::nullopt, "Invalid assetPath=\"\""},
        PathCase{"NoFileName", "Assets/StreamingAssets/Config/.voconfig", S, "", "", "", std::nullopt,
                 "Invalid path: empty or null file name; guid=G7"},
        // A ".." part would reach past the content folder, wherever it stands.
        PathCase{"ClimbsOutOfStreamingAssets", "Assets/StreamingAssets/../outside/Level1.voconfig", S, "", "", "",
                 std::nullopt,
                 "Invalid path: Must not leave its folder with \"..\"; "
                 "Path=Assets/StreamingAssets/../outside/Level1.voconfig; guid=G7"},
        PathCase{"ClimbsOutAndBackIn", "Assets/StreamingAssets/Config/../Config/Levels.voconfig", S, "", "", "",
                 std::nullopt,
                 "Invalid path: Must not leave its folder with \"..\"; "
                 "Path=Assets/StreamingAssets/Config/../Config/Levels.voconfig; guid=G7"},
        PathCase{"ClimbsOutOfAssetsWithBackslashes", "ui:Assets\\..\\..\\Textures\\Icon.png", P, "", "", "",
                 std::nullopt,
                 "Invalid path: Must not leave its folder with \"..\"; "
                 "Path=ui:Assets\\..\\..\\Textures\\Icon.png; guid=G7"},
        // The file system would stop reading the name at the NUL: Level2.voconfig.
        PathCase{"NulCutsTheName", "Assets/StreamingAssets/Config/Level2.voconfig\0.voconfig"s, S, "", "", "",
                 std::nullopt, "Invalid path: holds a NUL character; guid=G7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized suite runs as "Cases/LookupPathTest", so this plain test can use the bare
// suite name without a clash.
TEST(LookupPathTest, BundleSplitsAtTheFirstColon) {
    std::optional<std::string> bundle;
    EXPECT_EQ(Table::ParseLookupPath("a:b:Assets/X.wav", bundle), "b:Assets/X.wav");
    EXPECT_EQ(bundle, "a");
    // The variable still holds "a" from the call before, so this also shows that a path without a
    // colon clears the bundle instead of leaving the old one.
    EXPECT_EQ(Table::ParseLookupPath("Assets/X.wav", bundle), "Assets/X.wav");
    EXPECT_EQ(bundle, std::nullopt);
    EXPECT_EQ(Table::CreateLookupPath("sounds", "Assets/X.wav"), "sounds:Assets/X.wav");
    EXPECT_EQ(Table::CreateLookupPath(std::nullopt, "Assets/X.wav"), "Assets/X.wav");
}

// GoogleTest constructs the fixture anew for each test, so the layers and dynamic files that one
// test adds to this table do not show up in the next. The table is made directly and is not the
// instance that Table::Instance() returns.
class LookupTableTest : public ::testing::Test {
protected:
    // Members are initialized before the constructor body runs, so the table exists here. The text
    // is decoded as the app bundle layer, the base onto which some tests merge a downloaded layer.
    LookupTableTest() { table->DecodeJson(TestLookupTableText(), VoValueSource::AppBundle); }

    ConfigFolders folders;
    std::shared_ptr<Table> table = std::make_shared<Table>();
    // Reused by consecutive calls. A successful lookup resets it, so a message from an earlier
    // failure does not linger.
    std::optional<std::string> error;
};

TEST_F(LookupTableTest, FileFieldsInDeclaredOrder) {
    EXPECT_EQ(table->DecodeException(), nullptr);
    // The order is that of declaration; sorted by name, "ConfigSingletons" would come first.
    EXPECT_EQ(table->Keys(), (std::vector<std::string>{"LookupTable", "ConfigSingletons", "KeyedAssets"}));
    EXPECT_EQ(table->ConfigSingletons->Item("Anything").Value(), "goes");
    EXPECT_EQ(table->Key(), "AssetLookupTable");
    EXPECT_EQ(table->AppBundlePath().GetPath(), "BuildArtifacts/AssetLookupTable.voconfig");
}

TEST_F(LookupTableTest, GuidResolution) {
    // The flag accepts a missing GUID: with true, an empty one gives an unset path and no error,
    // while the null one below, passed with false, is reported. An unset path alone therefore
    // doesn't tell a caller that something failed.
    EXPECT_TRUE(table->GuidToFilePath(std::string(), true, error).IsUnset());
    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(table->GuidToFilePath(std::nullopt, false, error).IsUnset());
    EXPECT_EQ(error, "Invalid asset GUID: [null]");
    EXPECT_TRUE(table->GuidToFilePath("nope", false, error).IsUnset());
    EXPECT_EQ(error, "Asset doesn't exist in Quorvalen asset database for GUID: \"nope\"");
    EXPECT_TRUE(table->GuidToFilePath("g-bad", false, error).IsUnset());
    EXPECT_EQ(error,
              "Invalid path: Must be relative to the project folder.  Could not find folder StreamingAssets, "
              "Resources, or Assets; Path=Foo/Bar.voconfig; guid=g-bad");
    // This GUID is in the table but has a null path. ContainsGuid still answers true for it, so
    // being listed does not mean that it resolves.
    EXPECT_TRUE(table->GuidToFilePath("g-null", false, error).IsUnset());
    EXPECT_EQ(error, "Invalid assetPath=[null]");

    const VoEngineFilePath click = table->GuidToFilePath("g-click", false, error);
    // The variable held the "g-null" message until this call, so the check proves that success
    // clears it.
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(click.GetPath(), "Assets/Audio/Click.wav");
    EXPECT_EQ(click.AssetBundleName(), "sounds");
}

TEST_F(LookupTableTest, FileNameIndexTakesTheFirstConfigFile) {
    EXPECT_EQ(table->FileNameToGuid("Levels"), "g-levels-a");  // not the .wav, not the later one
    EXPECT_EQ(table->FileNameToGuid("Game"), "g-game");
    EXPECT_EQ(table->FileNameToGuid("Bar"), std::nullopt);  // its path did not resolve
    // "g-click" resolves to Click.wav by GUID, but a .wav file is not entered in the index by file
    // name.
    EXPECT_EQ(table->FileNameToGuid("Click"), std::nullopt);

    // A later layer rebuilds the indexes from the merged table.
    table->DecodeJson(R"({"LookupTable": {"g-new": "Assets/StreamingAssets/New/Fresh.voconfig"}})",
                      VoValueSource::Downloaded);
    EXPECT_EQ(table->FileNameToGuid("Fresh"), "g-new");
    // The downloaded layer names just "g-new", yet the entries of the bundle layer remain, because
    // the layer is merged and does not replace the table.
    EXPECT_EQ(table->FileNameToGuid("Levels"), "g-levels-a");
}

TEST_F(LookupTableTest, NamedFiles) {
    EXPECT_EQ(table->KeyToGuid("KeyedConfig", false, error), "g-keyed");
    EXPECT_EQ(error, std::nullopt);
    // An empty GUID is returned as it stands and without an error, so callers have to check for it
    // themselves. GetConfigFileForKey does so and turns the same key into an error of its own.
    EXPECT_EQ(table->KeyToGuid("Empty", false, error), "");
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(table->KeyToGuid(std::nullopt, true, error), std::nullopt);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(table->KeyToGuid(std::nullopt, false, error), std::nullopt);
    EXPECT_EQ(error, "Invalid named file: [null]");
    EXPECT_EQ(table->KeyToGuid("Absent", false, error), std::nullopt);
    EXPECT_EQ(error, "Named file doesn't exist in Quorvalen asset database for key: \"Absent\"");
    // Unlike "Absent", this key is in the table, but its GUID is null. Both return nullopt, and
    // the message tells them apart.
    EXPECT_EQ(table->KeyToGuid("Nothing", false, error), std::nullopt);
    EXPECT_EQ(error, "Null or undefined GUID for file key: \"Nothing\"");
}

TEST_F(LookupTableTest, DynamicallyCreatedFiles) {
    // Resolves the real path first, so that the dynamic entry below meets a GUID that is already
    // taken. The entry is then ignored: the name stays "Game" and the GUID does not count as
    // dynamic.
    table->GuidToFilePath("g-game", false, error);
    table->AddDynamicallyCreatedFile("g-game", "Other", ".voconfig");
    EXPECT_FALSE(table->IsDynamicallyCreatedFile("g-game"));
    EXPECT_EQ(table->GuidToFilePath("g-game", false, error).FileName(), "Game");

    // A GUID that the table doesn't list is accepted and resolves without error, but to a path in
    // the placeholder folder "Not/A/FolderPath". ContainsGuid keeps answering false for it, so
    // code that has to recognize such files must ask IsDynamicallyCreatedFile.
    table->AddDynamicallyCreatedFile("ab-1", "ab-1", ".voconfig");
    EXPECT_TRUE(table->IsDynamicallyCreatedFile("ab-1"));
    EXPECT_FALSE(table->ContainsGuid("ab-1"));
    const VoEngineFilePath path = table->GuidToFilePath("ab-1", false, error);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(path.GetPath(), "Not/A/FolderPath/ab-1.voconfig");
    EXPECT_TRUE(table->ContainsGuid("g-null"));
    EXPECT_FALSE(table->ContainsGuid(std::nullopt));
}

TEST_F(LookupTableTest, EveryGuidOfALargeTableResolvesAndNoOtherDoes) {
    // Enough GUIDs to grow the index several times and make its probes collide;
    // keys of every length around the ones kept in place, and keys that differ
    // only in their last character.
    std::vector<std::string> guids;
    for (int i = 0; i < 600; ++i) {
        std::string guid = std::to_string(i * 7919) + "-";
        // The resize cuts or pads the text to between 1 and 48 characters, and the index goes in
        // front, giving keys of 2 to 51 characters. For i = 5, "39595-" already has 6 characters
        // and the key is "539595-". For i = 100, "791900-" is cut to "79190" and the key is
        // "10079190".
        guid.resize(static_cast<std::size_t>(1 + i % 48), static_cast<char>('a' + i % 26));
        guids.push_back(std::to_string(i) + guid);
    }
    // Two pairs, 36 and 38 characters long, whose members differ in the last character alone. A
    // comparison that stopped short of the end would return the wrong file.
    guids.push_back(std::string(35, 'x') + "1");
    guids.push_back(std::string(35, 'x') + "2");
    guids.push_back(std::string(37, 'y') + "1");
    guids.push_back(std::string(37, 'y') + "2");
    std::string json = R"({"LookupTable": {)";
    for (std::size_t i = 0; i < guids.size(); ++i) {
        // The number in the file name is the key's position, so the loop below can tell exactly
        // which entry came back. The keys consist of digits, lowercase letters and dashes and need
        // no JSON escaping.
        json += (i ? ", \"" : "\"") + guids[i] + "\": \"Assets/StreamingAssets/N/F" + std::to_string(i) + ".voconfig\"";
    }
    json += "}}";
    table->DecodeJson(json, VoValueSource::Downloaded);
    for (std::size_t i = 0; i < guids.size(); ++i) {
        const std::shared_ptr<const VoEngineFilePath> path = table->GuidToSharedFilePath(guids[i], false, error);
        // An assertion that ends the test, since the next line dereferences the pointer.
        ASSERT_NE(path, nullptr) << guids[i];
        EXPECT_EQ(path->FileName(), "F" + std::to_string(i)) << guids[i];
        // Comparing shared pointers compares addresses, so an equal path in a second object would
        // fail here.
        EXPECT_EQ(table->GuidToSharedFilePath(guids[i], false, error), path);  // shared, not made again
    }
    // Near misses: a different last character at the same length (36 and 38), a prefix that is one
    // character short, and real keys with one character removed or added, such as "539595" and
    // "10079190z".
    for (const std::string& miss : {std::string(35, 'x') + "3", std::string(37, 'y'), std::string(38, 'y'),
                                    guids[5].substr(0, guids[5].size() - 1), guids[100] + "z"}) {
        EXPECT_EQ(table->GuidToSharedFilePath(miss, false, error), nullptr) << miss;
        EXPECT_EQ(error, "Asset doesn't exist in Quorvalen asset database for GUID: \"" + miss + "\"");
    }
    // The file's earlier GUIDs are still there after the merge; a dynamic file
    // joins without replacing a resolved one.
    EXPECT_EQ(table->GuidToFilePath("g-click", false, error).GetPath(), "Assets/Audio/Click.wav");
    // The loop above has already resolved this GUID, so "Other" must not take the place of "F7".
    table->AddDynamicallyCreatedFile(guids[7], "Other", ".voconfig");
    EXPECT_EQ(table->GuidToFilePath(guids[7], false, error).FileName(), "F7");
    // At 80 characters, longer than the keys generated above, which end at 51. It also shows that
    // an entry can be added after the index has been built.
    const std::string longDynamic(80, 'd');
    table->AddDynamicallyCreatedFile(longDynamic, "Made", ".voconfig");
    EXPECT_EQ(table->GuidToFilePath(longDynamic, false, error).FileName(), "Made");
    EXPECT_TRUE(table->IsDynamicallyCreatedFile(longDynamic));
}

// --------------------------------------------------------------------------
// The database over the table in the app package

class KeyedConfig : public VoClientConfigFile {
public:
    // Taking two strings, this constructor leaves the class without a parameterless one. The
    // registration further down names the same two arguments, and the test that expects creation
    // without a path to fail relies on it.
    KeyedConfig(const std::string& name, const std::string& folders) : VoClientConfigFile(name, folders) {}
    VO_FIELD(VoInt, Level, 1);
};

// A value that can be cached but is not a config file, used to provoke type mismatches.
class OtherValue : public TestLeaf<int> {
public:
    OtherValue() : TestLeaf<int>(VoValidityChecks::Default) {}
};

// The database is used through static functions, so the assets that a test adds are not members of
// the fixture.
class AssetDatabaseTest : public ::testing::Test {
protected:
    LookupTableFolders folders;
};

TEST_F(AssetDatabaseTest, FrontOfTheLookupTable) {
    EXPECT_EQ(VoAssetDatabase::FileNameToGuid("Levels"), "g-levels-a");
    // The table's own file is not listed in the table, so it cannot be found by name.
    EXPECT_EQ(VoAssetDatabase::FileNameToGuid("AssetLookupTable"), std::nullopt);
    EXPECT_TRUE(VoAssetDatabase::IsValidGuid("g-click"));
    EXPECT_FALSE(VoAssetDatabase::IsValidGuid("g-unknown"));
    EXPECT_TRUE(VoAssetDatabase::IsValidConfigFileKey("KeyedConfig"));
    // "Unknown" is a listed key, but its GUID "g-unknown" is not in the table; "Absent" is no key
    // at all. A valid key needs both steps to succeed.
    EXPECT_FALSE(VoAssetDatabase::IsValidConfigFileKey("Unknown"));
    EXPECT_FALSE(VoAssetDatabase::IsValidConfigFileKey("Absent"));
    std::optional<std::string> error;
    EXPECT_EQ(VoAssetDatabase::GuidToAssetPath("g-game", false, error).GetPath(), "Config/Game.voconfig");
}

TEST_F(AssetDatabaseTest, TypedGetOfAnotherTypeRaises) {
    auto value = std::make_shared<OtherValue>();
    VoAssetDatabase::AddAsset("g-x", {value, nullptr});
    EXPECT_EQ(VoAssetDatabase::GetAsset("g-x").value, value);
    // This GUID was only added to the cache, and the database's ContainsGuid finds it there. The
    // function of the same name on the table asks about table entries.
    EXPECT_TRUE(VoAssetDatabase::ContainsGuid("g-x"));
    EXPECT_EQ(VoAssetDatabase::GetAsset<OtherValue>("g-x"), value);
    try {
        VoAssetDatabase::GetAsset<KeyedConfig>("g-x");
        FAIL() << "no exception";
    } catch (const VoAssetDatabaseException& e) {
        // Type names derived from typeid differ between compilers, so the expected text is built
        // with the same function instead of being spelled out.
        EXPECT_EQ(std::string(e.what()),
                  "Unexpected type for asset with GUID=g-x: Expected=" + platform::TypeNameOf(typeid(KeyedConfig)) +
                      "; Found=" + platform::TypeNameOf(typeid(OtherValue)));
    }
    // Nothing cached under the GUID gives a null pointer; the exception is kept for an asset that
    // exists with another type.
    EXPECT_EQ(VoAssetDatabase::GetAsset<KeyedConfig>("g-none"), nullptr);
    EXPECT_EQ(VoAssetDatabase::GetAsset<KeyedConfig>(std::nullopt), nullptr);
    EXPECT_FALSE(VoAssetDatabase::GetAsset(std::string()));
}

TEST_F(AssetDatabaseTest, CacheOperationsLogWhenVerbose) {
    LogCapture log;
    VoAssetDatabase::SetVerbose(true);
    auto first = std::make_shared<OtherValue>();
    auto second = std::make_shared<OtherValue>();
    VoAssetDatabase::AddAsset("g-x", {first, nullptr});
    VoAssetDatabase::ReplaceAsset("g-x", {second, nullptr});
    EXPECT_EQ(VoAssetDatabase::GetAsset("g-x").value, second);
    EXPECT_TRUE(VoAssetDatabase::RemoveFromCache("g-x", true));
    EXPECT_FALSE(VoAssetDatabase::RemoveFromCache("g-x", true));
    // The switch is static and would stay on for later tests in the same process.
    VoAssetDatabase::SetVerbose(false);
    EXPECT_TRUE(LogHas(log, "VoAssetDatabase: Add asset g-x"));
    EXPECT_TRUE(LogHas(log, "VoAssetDatabase: Reloaded asset g-x"));
    EXPECT_TRUE(LogHas(log, "VoAssetDatabase: Removed asset from cache - g-x"));
    EXPECT_FALSE(LogHas(log, "Removed and unloaded asset from cache"));  // quiet inside the replace
}

TEST_F(AssetDatabaseTest, ConfigFileForKeyLoadsOnceAndCaches) {
    folders.Packaged("Config/Keyed.voconfig", R"({"Level": 7})");
    std::optional<std::string> error;
    // The key "KeyedConfig" leads to the GUID "g-keyed", that to Config/Keyed.voconfig, and the
    // file written above gives Level 7. The result is cached, so the second call returns the same
    // object.
    auto file = VoAssetDatabase::GetConfigFileForKey<KeyedConfig>("KeyedConfig", error);
    ASSERT_NE(file, nullptr) << error.value_or("");
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(file->Level->Value(), 7);
    EXPECT_EQ(VoAssetDatabase::GetConfigFileForKey<KeyedConfig>("KeyedConfig"), file);

    EXPECT_EQ(VoAssetDatabase::GetConfigFileForKey<KeyedConfig>("Empty", error), nullptr);
    EXPECT_EQ(error, "Could not find GUID for singleton client config file for key=Empty.");
    // The key has a GUID here, so the failure comes one step later than for "Empty", and the
    // message is the one from the GUID lookup.
    EXPECT_EQ(VoAssetDatabase::GetConfigFileForKey<KeyedConfig>("Unknown", error), nullptr);
    EXPECT_EQ(error, "Asset doesn't exist in Quorvalen asset database for GUID: \"g-unknown\"");
    // This overload has no error parameter to carry the message, so the failure arrives as an
    // exception.
    EXPECT_THROW(VoAssetDatabase::GetConfigFileForKey<KeyedConfig>("Absent"), VoAssetDatabaseException);
}

TEST(AssetDatabaseEditorTest, BrokenConfigFileComesBackWithItsErrors) {
    // Validation runs unforced only in the editor.
    LookupTableFolders folders(true);
    folders.Packaged("Config/Keyed.voconfig", R"({"Level": "seven"})");
    std::optional<std::string> error;
    // The file and the error are both set: a file that fails validation is still returned, so a
    // non-null result does not by itself mean success.
    auto file = VoConfigFile::LoadUncached<KeyedConfig>("g-keyed", error);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(error.has_value());
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a test for the prefix; the details after it are left open.
    EXPECT_EQ(error->rfind("File has errors: \n", 0), 0u) << *error;
}

TEST_F(AssetDatabaseTest, GetFromCacheReloadsOnlyWhenForced) {
    folders.Packaged("Config/Keyed.voconfig", R"({"Level": 7})");
    std::optional<std::string> error;
    auto first = VoConfigFile::GetFromCache<KeyedConfig>("g-keyed", false, error);
    ASSERT_NE(first, nullptr) << error.value_or("");
    EXPECT_EQ(VoConfigFile::GetFromCache<KeyedConfig>("g-keyed", false, error), first);

    folders.Packaged("Config/Keyed.voconfig", R"({"Level": 8})");
    auto reloaded = VoConfigFile::GetFromCache<KeyedConfig>("g-keyed", true, error);
    ASSERT_NE(reloaded, nullptr);
    // The first object is still held here, so the new one cannot have been given its address, and
    // different pointers do mean a second load.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(reloaded->Level->Value(), 8);
    EXPECT_EQ(VoAssetDatabase::GetAsset<KeyedConfig>("g-keyed"), reloaded);

    EXPECT_EQ(VoConfigFile::GetFromCache<KeyedConfig>("", false, error), nullptr);
    EXPECT_EQ(error, "Empty GUID");
    VoAssetDatabase::AddAsset("g-other", {std::make_shared<OtherValue>(), nullptr});
    // A wrong type is reported through the error here, whereas the typed GetAsset throws. The
    // message names VoConfigFile rather than KeyedConfig, as the value is no config file at all.
    EXPECT_EQ(VoConfigFile::GetFromCache<KeyedConfig>("g-other", false, error), nullptr);
    EXPECT_EQ(error, "Unexpected type: " + platform::TypeNameOf(typeid(OtherValue)) + " != VoConfigFile");
}

TEST_F(AssetDatabaseTest, EmptiedCachesReloadTheSingletons) {
    auto table = Table::Instance();
    EXPECT_EQ(Table::Instance(), table);
    auto value = std::make_shared<OtherValue>();
    VoAssetDatabase::AddAsset("g-x", {value, nullptr});

    VoAssetDatabase::UnloadAllAssets();
    EXPECT_FALSE(VoAssetDatabase::GetAsset("g-x"));
    auto reloaded = Table::Instance();
    // Unloading everything drops the table along with the other assets. The old instance is kept
    // in a local variable, so its address cannot be reused and the comparison holds.
    EXPECT_NE(reloaded, table);
    EXPECT_EQ(reloaded->FileNameToGuid("Levels"), "g-levels-a");  // indexes rebuilt from the cached node

    Table::Unload();
    EXPECT_NE(Table::Instance(), reloaded);
}

// The front keeps no table past the cache: each way of emptying it, then a
// table file that names other paths, and the front reads the new table.
TEST_F(AssetDatabaseTest, FrontFollowsTheTableThroughEveryUnload) {
    // Lambdas without captures convert to plain function pointers, which lets the three ways of
    // unloading share one list and one loop body.
    const std::vector<std::pair<const char*, void (*)()>> unloads = {
        {"all assets", [] { VoAssetDatabase::UnloadAllAssets(); }},
        {"the table", [] { Table::Unload(); }},
        {"unchanged assets", [] { VoAssetDatabase::EditorOnly_UnloadAllUnchangedAssets(); }},
    };
    std::optional<std::string> error;
    int generation = 0;
    for (const auto& [name, unload] : unloads) {
        SCOPED_TRACE(name);
        // Each round starts from the file that the round before wrote. Round 0 expects
        // Game.voconfig and writes Game1, round 1 expects Game1 and writes Game2, round 2 expects
        // Game2 and writes Game3.
        const std::string before = "Config/Game" + std::to_string(generation) + ".voconfig";
        EXPECT_EQ(VoAssetDatabase::GuidToAssetPath("g-game", false, error).GetPath(),
                  generation == 0 ? "Config/Game.voconfig" : before);
        ++generation;
        const std::string file = "Game" + std::to_string(generation);
        // Overwrites the packaged table at the path that the table itself reports as its place in
        // the app bundle.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig",
                         R"({"LookupTable": {"g-game": "Assets/StreamingAssets/Config/)" + file + R"(.voconfig"}})");
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();  // the table keeps its parsed file
        // Still the cached table until it goes.
        EXPECT_EQ(VoAssetDatabase::FileNameToGuid(file), std::nullopt);
        unload();
        EXPECT_EQ(VoAssetDatabase::FileNameToGuid(file), "g-game");
        EXPECT_EQ(VoAssetDatabase::GuidToAssetPath("g-game", false, error).GetPath(), "Config/" + file + ".voconfig");
        // The new file lists "g-game" alone, so an entry left from the old table would show up
        // here.
        EXPECT_FALSE(VoAssetDatabase::IsValidGuid("g-click"));
        EXPECT_EQ(VoAssetDatabase::GetSingletonClientConfigFile<Table>(false), Table::Instance());
    }
}

TEST_F(AssetDatabaseTest, UnloadAllAssetsOfTypeDropsOnlyThatType) {
    VoAssetDatabase::AddAsset("g-a", {std::make_shared<OtherValue>(), nullptr});
    VoAssetDatabase::AddAsset("g-b", {std::make_shared<KeyedConfig>("B", "Config"), nullptr});
    auto table = Table::Instance();
    VoAssetDatabase::UnloadAllAssetsOfType<OtherValue>();
    EXPECT_FALSE(VoAssetDatabase::ContainsGuid("g-a"));
    EXPECT_TRUE(VoAssetDatabase::ContainsGuid("g-b"));
    EXPECT_EQ(Table::Instance(), table);
    // The lookup table is cached like other assets and can be dropped by its type; the unload of
    // OtherValue above left it alone.
    VoAssetDatabase::UnloadAllAssetsOfType<Table>();
    EXPECT_NE(Table::Instance(), table);
}

// A singleton whose load reads its own instance.
class SelfReading : public VoSingletonClientConfigFile<SelfReading> {
public:
    SelfReading() : VoSingletonClientConfigFile("SelfReading", VoValidityChecks::Default, "Config") {}
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override {
        VoSingletonClientConfigFile::DecodeInternal(node, source);
        // Runs while the outer Instance() call is still loading this object. The inner call has to
        // return that same object; starting another load would lead back here without end.
        seenDuringLoad = Instance().get();
    }
    // A raw pointer, since a shared one to itself would keep the object alive for good.
    SelfReading* seenDuringLoad = nullptr;
};

TEST_F(AssetDatabaseTest, SingletonLoadMayReadItsOwnInstance) {
    folders.Packaged("Config/SelfReading.voconfig", "{}");
    auto instance = SelfReading::Instance();
    EXPECT_EQ(instance->seenDuringLoad, instance.get());
    EXPECT_EQ(SelfReading::Instance(), instance);
}

TEST(AssetDatabaseCycleTest, ChainIsReportedAndCleared) {
    std::optional<std::vector<std::string>> chain;
    VoAssetDatabase::StartCircularReferenceCheck("a");
    VoAssetDatabase::StartCircularReferenceCheck("b");
    // Starting "a" a second time closes the loop a, b, a. The reported chain lists "a" once, in
    // the order of the first starts.
    VoAssetDatabase::StartCircularReferenceCheck("a");
    // A question about a key outside the chain leaves the chain as it is, which the next question
    // depends on.
    EXPECT_FALSE(VoAssetDatabase::IsCircularReference("c", chain));
    EXPECT_EQ(chain, std::nullopt);
    EXPECT_TRUE(VoAssetDatabase::IsCircularReference("b", chain));
    EXPECT_EQ(chain, (std::vector<std::string>{"a", "b"}));
    // The positive answer for "b" has emptied the chain, so even a key that was part of the loop
    // is now clear. A caller gets the report once.
    EXPECT_FALSE(VoAssetDatabase::IsCircularReference("a", chain));
    VoAssetDatabase::StartCircularReferenceCheck("d");
    VoAssetDatabase::EndCircularReferenceCheck("d");
    EXPECT_FALSE(VoAssetDatabase::IsCircularReference("d", chain));
}

}  // namespace

// --------------------------------------------------------------------------
// Config files by registered type

namespace {

// The scope and the class name together form the name "Quorvalen.Tests.KeyedConfig" seen in the
// error texts below. The constructor arguments must match those of the class, because creation by
// type goes through them.
VO_REGISTER_TYPE(KeyedConfig, VoClientConfigFile, "Quorvalen.Tests").Constructor<std::string, std::string>();

class ConfigByTypeTest : public ::testing::Test {
protected:
    LookupTableFolders folders;
    std::optional<std::string> error;
};

TEST_F(ConfigByTypeTest, CreatesFromTheFileOrAsSingleton) {
    folders.Packaged("Config/Keyed.voconfig", R"({"Level": 7})");
    auto loaded =
        std::dynamic_pointer_cast<KeyedConfig>(VoConfigFile::LoadUncached("g-keyed", VoTypeOf<KeyedConfig>(), error));
    ASSERT_NE(loaded, nullptr) << error.value_or("");
    EXPECT_EQ(loaded->Level->Value(), 7);
    // The key is the file name without folder and extension, taken from Config/Keyed.voconfig.
    EXPECT_EQ(loaded->Key(), "Keyed");

    auto fromText = VoConfigFile::CreateInstanceFromType(VoTypeOf<KeyedConfig>(),
                                                         std::string("Assets/StreamingAssets/Config/Keyed.voconfig"));
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(std::static_pointer_cast<KeyedConfig>(fromText)->AppBundlePath().GetPath(), "Config/Keyed.voconfig");

    // A singleton knows its own name, whatever the path says.
    auto singleton = VoConfigFile::CreateInstanceFromType(
        VoTypeOf<VoAssetDatabaseLookupTable>(),
        VoEngineFilePath(VoEngineFolderTypes::StreamingAssets, "X", "Y", ".voconfig"));
    ASSERT_NE(singleton, nullptr);
    EXPECT_EQ(singleton->Key(), "AssetLookupTable");

    // A class without a parameterless constructor cannot be made without a path.
    EXPECT_EQ(VoConfigFile::CreateInstanceFromType(VoTypeOf<KeyedConfig>(), std::optional<std::string>()), nullptr);
    // Fails for the same reason as the line above, but this function also reports the type and
    // prints the missing path as "[null]".
    EXPECT_EQ(VoConfigFile::CreateInstance(std::optional<std::string>(), VoTypeOf<KeyedConfig>(), error), nullptr);
    EXPECT_EQ(error, "Error creating config: type=Quorvalen.Tests.KeyedConfig; path=[null]");
}

TEST_F(ConfigByTypeTest, SingletonByTypeIsTheTypedOne) {
    auto byType = VoAssetDatabase::GetSingletonClientConfigFile(VoTypeOf<VoAssetDatabaseLookupTable>(),
                                                                VoValidationMode::LogErrors, false);
    // Asking by runtime type must reach the same cached object as the typed access, or the program
    // would hold two tables.
    EXPECT_EQ(byType, VoAssetDatabaseLookupTable::Instance());
    try {
        // The class is registered and is a config file, but it is not a singleton, so the request
        // ends in an exception and not in a null pointer.
        VoAssetDatabase::GetSingletonClientConfigFile(VoTypeOf<KeyedConfig>(), VoValidationMode::LogErrors, false);
        FAIL() << "no exception";
    } catch (const VoAssetDatabaseException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not create singleton client configuration of type Quorvalen.Tests.KeyedConfig");
    }
}

}  // namespace
