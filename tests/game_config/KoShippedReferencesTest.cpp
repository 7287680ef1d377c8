// What ties the shipped files together. The loader check (KoShippedContentTest)
// proves that every file decodes and validates; these tests prove that every
// name one shipped file uses for something in another (asset GUIDs, screen and
// dialog scenes, view templates, level, mix, pattern and event names, product
// ids, text keys) points at something shipped, and that every kind of record
// the game reads is shipped at least once.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/assets/VoSceneAsset.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoValueViews.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoConversation.h"
#include "platform/engine/PackagedContent.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

// Config files are keyed by their path below the content root with forward slashes, as this
// constant is. Asset paths in the lookup table carry the package prefix in front, so the same file
// appears there as "Assets/StreamingAssets/Config/PelloraConfig.voconfig". Mixing the two forms
// makes a lookup come back null.
constexpr std::string_view kMainConfig = "Config/PelloraConfig.voconfig";
// This file lies outside "Config", so the directory scan in LoadShipped does not collect it. It is
// read on its own and needs no GUID entry for itself.
constexpr std::string_view kLookupTable = "BuildArtifacts/AssetLookupTable.voconfig";
// Doubles as the expected kind of a config file reference: ExpectedAssetKind returns it, and the
// GUID test compares against it to decide whether the file itself must be found too.
constexpr std::string_view kPackagePrefix = "Assets/StreamingAssets/";

// Every shipped config file as JSON, by its path below the content root, and
// the asset lookup table.
struct Shipped {
    // The lookups below hand out pointers into these maps, so a result is good only while this
    // object lives and its maps are not changed.
    std::map<std::string, json::value> files;
    std::map<std::string, std::string> lookup;  // GUID -> asset path

    const json::value* File(std::string_view path) const {
        auto at = files.find(std::string(path));
        return at == files.end() ? nullptr : &at->second;
    }
    const std::string* AssetPath(std::string_view guid) const {
        auto at = lookup.find(std::string(guid));
        return at == lookup.end() ? nullptr : &at->second;
    }
    // The shipped config file a GUID names, or null.
    const json::value* FileOf(std::string_view guid) const {
        // Null covers three cases: the table does not list the GUID, the GUID names an asset
        // outside the package (a scene or a view, say), or the path lies in the package but no
        // such file was loaded. The prefix test must come before the substr, which would otherwise
        // cut into an unrelated path.
        const std::string* path = AssetPath(guid);
        if (path == nullptr || !path->starts_with(kPackagePrefix)) return nullptr;
        return File(std::string_view(*path).substr(kPackagePrefix.size()));
    }
};

// A bad file is recorded as a test failure but does not stop the load, so one run reports every
// broken file. The value is then JSON null, on which Member and Walk find nothing. A file that
// cannot be opened reads as empty text, which is a parse error too.
json::value ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The JSON parser does not accept a UTF-8 byte order mark, so its three bytes are dropped
    // first.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    boost::system::error_code error;
    json::value value = json::parse(text, error);
    if (error) ADD_FAILURE() << path << ": " << error.message();
    return value;
}

// Reads the config files first and the lookup table second. A missing "Config" directory makes the
// iterator throw; a lookup table without a "LookupTable" object leaves the lookup empty, which
// SetUp then rejects.
Shipped LoadShipped() {
    const fs::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    Shipped shipped;
    for (const auto& entry : fs::recursive_directory_iterator(root / "Config")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".voconfig") continue;
        // generic_string gives forward slashes on every platform, so the keys match the path
        // constants and the literals used in the tests.
        shipped.files[fs::relative(entry.path(), root).generic_string()] = ReadJson(entry.path());
    }
    const json::value table = ReadJson(root / kLookupTable);
    if (const json::value* entries = table.is_object() ? table.get_object().if_contains("LookupTable") : nullptr) {
        for (const auto& [guid, path] : entries->as_object()) {
            if (path.is_string()) shipped.lookup[std::string(guid)] = std::string(path.get_string());
        }
    }
    return shipped;
}

// A reference is recognised by its shape alone: exactly 32 lowercase hex digits, without dashes or
// braces. A string of that shape counts as a reference wherever it stands, which is why fields
// with an id of their own must be listed in kOwnIdFields.
bool IsGuid(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A value that is no string gives the empty string, so a number or null fails a name lookup
// instead of throwing. TextsAt converts integers itself for this reason.
std::string Text(const json::value& value) {
    return value.is_string() ? std::string(value.get_string()) : std::string();
}

// Null means either that the key is absent or that the value is no object, so visitors may call
// this on whatever value Walk hands them.
const json::value* Member(const json::value& value, std::string_view key) {
    return value.is_object() ? value.get_object().if_contains(key) : nullptr;
}

// Calls visit(key, value) for the value and everything below it; an array's
// items get the array's key.
template <class Visit>
void Walk(const json::value& value, std::string_view key, Visit& visit) {
    // Parents are visited before their children, and a visitor that returns early does not stop
    // the descent. For {"Names": ["a", "b"]} the calls are the object with the starting key, the
    // array with "Names", then "a" and "b", both with "Names". Visitors that want the strings must
    // therefore let the array itself pass.
    visit(key, value);
    if (value.is_object()) {
        for (const auto& member : value.get_object()) Walk(member.value(), member.key(), visit);
    } else if (value.is_array()) {
        for (const json::value& item : value.get_array()) Walk(item, key, visit);
    }
}

// Gives each test two views of the same content: the raw JSON in "shipped", and the game's own
// config objects, reached through KoGameConfig. The JSON is read afresh for every test.
class KoShippedReferencesTest : public KoGameRecordTest {
protected:
    void SetUp() override {
        KoGameRecordTest::SetUp();
        platform::PackagedContent::ResetRoots();
        // Tests before this one may have parsed files of their own under the
        // shipped files' names.
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoAssetDatabase::UnloadAllAssets();
        // LoadShipped asks for the content root, so it has to come after ResetRoots above.
        shipped = LoadShipped();
        // A fatal failure in SetUp keeps the test body from running. The tests rely on this when
        // they dereference shipped.File(kMainConfig) without a check.
        ASSERT_NE(shipped.File(kMainConfig), nullptr);
        ASSERT_FALSE(shipped.lookup.empty());
    }
    void TearDown() override {
        // Assets are dropped before the base class tears down, the reverse of the order in SetUp.
        // GoogleTest calls this even if an assertion in SetUp failed.
        VoAssetDatabase::UnloadAllAssets();
        KoGameRecordTest::TearDown();
    }

    Shipped shipped;
};

// -- asset references ----------------------------------------------------------

// Fields that hold a GUID of their own rather than naming an asset (a timed
// event's id).
const std::set<std::string_view> kOwnIdFields = {"Id"};

// What a reference must point at, by the field that holds it.
std::string_view ExpectedAssetKind(std::string_view file, std::string_view key) {
    // The result is the prefix the asset path must start with. The first matching rule wins, and
    // the rules on the key alone come before those on the file: "FriendImage" in
    // CollectableFriends gives "ui:" here and does not get as far as that file's "views:" rule.
    // Put a new exception above the rule it departs from.
    if (key.ends_with("Template") || key == "FallbackAsset") return "views:";
    if (key.ends_with("Image")) return "ui:";
    // Tied to this one file because the suffix alone is ambiguous: "ConvoReactionIcons" in the
    // main config ends in "Icons" too, yet names a config file.
    if (file == "Config/NewsPanelSettings.voconfig" && key.ends_with("Icons")) return "ui:";
    if (key == "MainTrack" || key.ends_with("Clip") || key.ends_with("Stinger")) return "music:";
    // "Scenes" is the key of a list; Walk passes that key on to the GUIDs in it. In the dialog
    // file the field names differ from dialog to dialog, so the file decides.
    if (key == "Scenes" || file == "Config/DialogScenes.voconfig") return "Assets/Scenes/";
    if (file == "Config/ConvoReactions.voconfig" || file == "Config/LoadingTips.voconfig") return "views:";
    // The items of the list that bears the file's own name point to one config file per relic.
    // They fall through to the default at the end, as the friends do below.
    if (file == "Config/CollectableRelics.voconfig" && key != "CollectableRelics")
        return key == "DefaultImage" ? "ui:" : "views:";
    if (file == "Config/CollectableFriends.voconfig" && key != "CollectableFriends") return "views:";
    // Every other reference names a config file.
    return kPackagePrefix;
}

TEST_F(KoShippedReferencesTest, EveryAssetGuidNamesAShippedAssetOfItsKind) {
    for (const auto& [file, document] : shipped.files) {
        // The init-capture gives the lambda a plain reference to the structured binding "file",
        // which not every compiler lets a lambda capture directly.
        auto visit = [&, &file = file](std::string_view key, const json::value& value) {
            if (!value.is_string() || !IsGuid(value.get_string()) || kOwnIdFields.contains(key)) return;
            const std::string guid = Text(value);
            const std::string* path = shipped.AssetPath(guid);
            // Without a path there is nothing to compare, so this GUID is given up here; the walk
            // goes on with the next value.
            if (path == nullptr) {
                ADD_FAILURE() << file << " " << key << ": " << guid << " is not in the asset lookup table";
                return;
            }
            const std::string_view kind = ExpectedAssetKind(file, key);
            EXPECT_TRUE(path->starts_with(kind)) << file << " " << key << ": " << *path << " is not a " << kind;
            if (kind == "Assets/Scenes/") {
                EXPECT_TRUE(path->ends_with(".scene")) << file << " " << key << ": " << *path;
            }
            // The prefix proves only what the table says. This second check proves that the file
            // was found on disk as well.
            if (kind == kPackagePrefix) {
                EXPECT_NE(shipped.FileOf(guid), nullptr)
                    << file << " " << key << ": " << *path << " is no shipped config file";
            }
        };
        Walk(document, "", visit);
    }
}

TEST_F(KoShippedReferencesTest, TheLookupTableAndTheShippedConfigFilesAgree) {
    // Filled while going from the table to the files, then used for the opposite direction, so the
    // loops must stay in this order.
    std::set<std::string> listed;
    for (const auto& [guid, path] : shipped.lookup) {
        if (!path.ends_with(".voconfig")) continue;
        // Fatal, because the substr on the next line cuts off the prefix by length and would give
        // a meaningless name for another path.
        ASSERT_TRUE(path.starts_with(kPackagePrefix)) << guid << ": " << path;
        const std::string file = path.substr(kPackagePrefix.size());
        EXPECT_NE(shipped.File(file), nullptr) << guid << ": " << path << " is not shipped";
        // insert reports false when the file is already in the set, which happens when a second
        // GUID maps to the same path.
        EXPECT_TRUE(listed.insert(file).second) << path << " is listed under two GUIDs";
    }
    // The game reaches config files by GUID: one the table lacks is unreachable.
    for (const auto& [file, document] : shipped.files) {
        EXPECT_TRUE(listed.contains(file)) << file << " has no GUID in the asset lookup table";
    }
}

// -- scenes --------------------------------------------------------------------

TEST_F(KoShippedReferencesTest, EveryScreenAndDialogTheGameOpensHasAShippedSceneOfItsOwn) {
    std::map<std::string, std::string> owners;  // scene path -> who opens it
    // An ASSERT inside a lambda returns from the lambda only. A missing scene thus ends the check
    // of that one owner, while the remaining screens and dialogs are still looked at.
    auto own = [&](const std::string& owner, const std::shared_ptr<VoScene>& scene) {
        ASSERT_NE(scene, nullptr) << owner << " names no scene";
        EXPECT_TRUE(scene->Path().ends_with(".scene")) << owner << ": " << scene->Path();
        // Screens may share a scene; a dialog's scene is built for that dialog.
        auto [at, added] = owners.emplace(scene->Path(), owner);
        // emplace keeps the first owner, so at->second is whoever claimed the scene earlier.
        // "screen A" and "map screen 0" may share a scene, but "screen A" and "dialog B" fail in
        // either order. The check reads the owner's prefix, so the labels passed in below must
        // keep starting with "dialog" for dialogs.
        if (!added && (owner.starts_with("dialog") || at->second.starts_with("dialog"))) {
            ADD_FAILURE() << owner << " and " << at->second << " share " << scene->Path();
        }
    };
    auto screen = [&](const std::string& owner, IVoGameScreen* asset) {
        ASSERT_NE(asset, nullptr) << owner;
        const IVoGameScreen::SceneList scenes = asset->ToList();
        EXPECT_FALSE(scenes.empty()) << owner << " has no scenes";
        for (const auto& scene : scenes) own(owner, scene);
    };

    const std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    ASSERT_NE(screens, nullptr);
    for (const auto& child : screens->Children()) {
        // Children that are not game screen assets have no scenes to check and are passed over.
        auto* asset = dynamic_cast<VoGameScreenAsset*>(child.get());
        if (asset == nullptr) continue;
        // Only the optional cheat puzzle may be left out.
        if (asset->IsUndefined() && child->Key() == "PuzzleWithCheats") continue;
        screen("screen " + child->Key(), asset);
    }
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Without this, an empty list would let the loop below pass without checking anything.
    EXPECT_GT(config->MapScreens->Count(), 0);
    for (int i = 0; i < config->MapScreens->Count(); ++i)
        screen("map screen " + std::to_string(i), config->MapScreens->Item(i));

    const std::shared_ptr<KoDialogScenes> dialogs = KoGameConfig::Dialogs();
    ASSERT_NE(dialogs, nullptr);
    // Counts the children that really are scene assets, so that a failed cast on each of them
    // cannot pass for success.
    int dialogCount = 0;
    for (const auto& child : dialogs->Children()) {
        auto* asset = dynamic_cast<VoSceneAsset*>(child.get());
        if (asset == nullptr) continue;
        ++dialogCount;
        own("dialog " + child->Key(), asset->Value());
    }
    EXPECT_GT(dialogCount, 0);
}

// -- levels --------------------------------------------------------------------

std::set<std::string> KeysOf(const json::value* table) {
    // A missing table gives an empty set. A level without a "GemMixTable" therefore has no mixes,
    // and a mix name used in it is reported.
    std::set<std::string> keys;
    if (table != nullptr && table->is_object()) {
        for (const auto& member : table->get_object()) keys.insert(std::string(member.key()));
    }
    return keys;
}

TEST_F(KoShippedReferencesTest, LevelNamesResolveInTheMainConfigAndMixPatternAndEventNamesInTheirLevel) {
    const json::value& mainConfig = *shipped.File(kMainConfig);
    const std::set<std::string> levels = KeysOf(Member(mainConfig, "LevelTable"));
    // A non-empty set also proves that "LevelTable" exists and is an object, which the unchecked
    // get_object in the loop further down depends on.
    ASSERT_FALSE(levels.empty());
    // Both lists are optional: a config without one of them passes.
    for (const char* list : {"TestLevelKeys", "ShelfLevelKeys"}) {
        const json::value* names = Member(mainConfig, list);
        if (names == nullptr || !names->is_array()) continue;
        for (const json::value& name : names->get_array()) {
            EXPECT_TRUE(levels.contains(Text(name))) << list << ": no level " << name;
        }
    }
    // Only the target of a remapping has to be a level. The name being replaced is not checked, so
    // it may be one that no longer exists.
    if (const json::value* remapping = Member(mainConfig, "LevelRemappingTable"); remapping && remapping->is_object()) {
        for (const auto& [from, to] : remapping->get_object()) {
            EXPECT_TRUE(levels.contains(Text(to))) << "LevelRemappingTable " << from << ": no level " << to;
        }
    }

    for (const auto& [levelName, guid] : Member(mainConfig, "LevelTable")->get_object()) {
        const json::value* level = shipped.FileOf(Text(guid));
        ASSERT_NE(level, nullptr) << levelName;
        const std::set<std::string> mixes = KeysOf(Member(*level, "GemMixTable"));
        const std::set<std::string> patterns = KeysOf(Member(*level, "PatternTable"));
        const std::set<std::string> events = KeysOf(Member(*level, "EventTable"));
        // A payload without the name field passes; a field that is there but holds no string reads
        // as empty text and is reported unless the table has an empty key.
        auto expectIn = [&, &levelName = levelName](const std::set<std::string>& names, const json::value* name,
                                                    const char* what) {
            if (name == nullptr) return;
            EXPECT_TRUE(names.contains(Text(*name))) << levelName << ": no " << what << " " << *name;
        };
        auto visit = [&](std::string_view key, const json::value& value) {
            // The array arrives here first under this key and is let through, then its strings
            // follow one by one under the same key. The return keeps them away from the payload
            // checks below.
            if (key == "ReelMixNames" || key == "BoardMixNames" || key == "MixNames") {
                if (value.is_string()) expectIn(mixes, &value, "mix");
                return;
            }
            // A payload names what it acts on by its type: an analytics
            // payload's EventName is no event of the level.
            const json::value* type = Member(value, "_type");
            const json::value* payload = Member(value, "_value");
            if (type == nullptr || payload == nullptr) return;
            const std::string kind = Text(*type);
            if (kind == "GemMix") expectIn(mixes, Member(*payload, "MixName"), "mix");
            if (kind == "QueuePattern") expectIn(patterns, Member(*payload, "PatternName"), "pattern");
            if (kind == "Event") expectIn(events, Member(*payload, "EventName"), "event");
            if (kind == "QueueGoal") {
                // An empty goal name ends the chain of goals.
                const json::value* goal = Member(*payload, "GoalEventName");
                if (goal != nullptr && !Text(*goal).empty()) expectIn(events, goal, "goal event");
            }
        };
        // Walk stays within this level's JSON and does not follow GUIDs, so names are compared
        // only with the tables of the level that uses them.
        Walk(*level, "", visit);
    }
}

// -- products ------------------------------------------------------------------

TEST_F(KoShippedReferencesTest, ProductIdsAreUniqueAndEveryProductIdUsedIsAShippedProduct) {
    // Must be complete before the second half of the test, which looks up every product id field
    // of the shipped files in it.
    std::set<std::string> ids;
    for (const json::value& guid : Member(*shipped.File(kMainConfig), "IapProductsTable")->as_array()) {
        const json::value* product = shipped.FileOf(Text(guid));
        ASSERT_NE(product, nullptr) << guid;
        const json::value* id = Member(*product, "_confId");
        ASSERT_NE(id, nullptr) << guid;
        EXPECT_FALSE(Text(*id).empty()) << guid;
        EXPECT_TRUE(ids.insert(Text(*id)).second) << "two products with the id " << *id;
    }
    EXPECT_FALSE(ids.empty());
    for (const auto& [file, document] : shipped.files) {
        auto visit = [&, &file = file](std::string_view key, const json::value& value) {
            // Field names are compared in lower case, so "ProductId", "productID" and a longer
            // name such as "OfferProductId" all end in "productid".
            std::string lower(key);
            // The parameter is unsigned char because std::tolower is undefined for negative
            // values, which a plain char can hold.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // A null or numeric field is skipped, but an empty string is not: it goes to the
            // lookup and fails, since a product id may not be empty.
            if (!value.is_string() || !lower.ends_with("productid")) return;
            EXPECT_TRUE(ids.contains(Text(value))) << file << " " << key << ": no product " << value;
        };
        Walk(document, "", visit);
    }
}

// -- journal -------------------------------------------------------------------

// The journal shows a thread's author by the friend whose id the author names,
// and a news post's pictures by their index in the panel's icon lists.
TEST_F(KoShippedReferencesTest, NewsfeedAuthorsAreShippedFriendsAndNewsPostIconsIndexThePanelsLists) {
    const json::value& mainConfig = *shipped.File(kMainConfig);
    std::set<std::string> friends;
    // Friends are two references away: the main config names the list file, and each item of its
    // list names one friend's file.
    const json::value* friendsFile = shipped.FileOf(Text(*Member(mainConfig, "CollectableFriends")));
    ASSERT_NE(friendsFile, nullptr);
    for (const json::value& guid : Member(*friendsFile, "CollectableFriends")->as_array()) {
        const json::value* friendFile = shipped.FileOf(Text(guid));
        ASSERT_NE(friendFile, nullptr) << guid;
        friends.insert(Text(*Member(*friendFile, "FriendId")));
    }
    // Counts the authors actually compared, posts and replies alike, so that threads without one
    // cannot make the test pass with nothing checked.
    int authors = 0;
    for (const json::value& guid : Member(mainConfig, "NewsfeedThreads")->as_array()) {
        const json::value* thread = shipped.FileOf(Text(guid));
        ASSERT_NE(thread, nullptr) << guid;
        const std::string id = Text(*Member(*thread, "NewsfeedThreadId"));
        // A post's author is a display text compared by its text; a reply's a plain id.
        const json::value* author = Member(*thread, "AuthorId");
        // A thread whose author has no English text is passed over; its replies are still checked.
        if (author != nullptr && Member(*author, "_englishText") != nullptr) {
            ++authors;
            EXPECT_TRUE(friends.contains(Text(*Member(*author, "_englishText")))) << id << ": no friend " << *author;
            EXPECT_EQ(Member(*author, "_textKey"), nullptr) << id << ": a translated author id names no friend";
        }
        if (const json::value* replies = Member(*thread, "RepliesList")) {
            for (const json::value& reply : replies->as_array()) {
                ++authors;
                EXPECT_TRUE(friends.contains(Text(*Member(reply, "AuthorId")))) << id << " reply: no friend";
            }
        }
    }
    EXPECT_GT(authors, 0);

    const json::value* panel = shipped.FileOf(Text(*Member(mainConfig, "NewsPanelSettings")));
    ASSERT_NE(panel, nullptr);
    // A missing list counts as empty, so even index 0 fails against it. With three icons, index 2
    // passes and index 3 fails.
    auto count = [panel](std::string_view list) {
        const json::value* icons = Member(*panel, list);
        return icons != nullptr && icons->is_array() ? static_cast<std::int64_t>(icons->get_array().size()) : 0;
    };
    for (const json::value& guid : Member(*panel, "NewsPosts")->as_array()) {
        const json::value* post = shipped.FileOf(Text(guid));
        ASSERT_NE(post, nullptr) << guid;
        for (const auto& [field, list] :
             {std::pair{"newsIcon", "AvailableNewsIcons"}, std::pair{"buttonIcon", "AvailableButtonIcons"}}) {
            const json::value* index = Member(*post, field);
            // A post that leaves the field out is treated as using the first icon, so the matching
            // list needs at least one entry for it.
            const std::int64_t at = index != nullptr && index->is_int64() ? index->get_int64() : 0;  // default 0
            EXPECT_LT(at, count(list)) << guid << " " << field;
        }
    }
}

// -- texts ---------------------------------------------------------------------

TEST_F(KoShippedReferencesTest, EveryTextKeyAndLocalizedTextIsInTheTableOfEveryShippedLanguage) {
    const json::value* languages = shipped.File("Config/LocalizationConfig.voconfig");
    ASSERT_NE(languages, nullptr);
    // The inner maps keep the texts as well as the keys, because texts without a key are later
    // searched for by their English wording.
    std::map<std::string, std::map<std::string, std::string>> tables;  // language id -> key -> text
    for (const json::value& language : Member(*languages, "Languages")->as_array()) {
        const std::string id = Text(*Member(language, "LanguageId"));
        // The file name comes from the engine's own function, so the test looks for the same name
        // the engine builds from the language id.
        const std::string file = "Config/" + VoDisplayTextConfig::CreateConfigFileName(id) + ".voconfig";
        const json::value* table = shipped.File(file);
        ASSERT_NE(table, nullptr) << "language " << id << " has no text table " << file;
        for (const auto& [key, text] : Member(*table, "Text")->as_object()) tables[id][std::string(key)] = Text(text);
    }
    // With English alone, the comparison below would only hold the table against itself.
    ASSERT_GE(tables.size(), 2u) << "English and at least one other language";
    // Has to come before the tables["en-US"] access below, since operator[] would quietly add an
    // empty table for a missing language.
    ASSERT_TRUE(tables.contains("en-US"));

    // A key one table lacks shows its English text, or nothing, in that language.
    const std::map<std::string, std::string>& english = tables["en-US"];
    // The two inner loops check both directions, so together they require the same set of keys in
    // every language. For English itself they hold trivially.
    for (const auto& [id, table] : tables) {
        for (const auto& [key, text] : english) EXPECT_TRUE(table.contains(key)) << id << " lacks " << key;
        for (const auto& [key, text] : table)
            EXPECT_TRUE(english.contains(key)) << "en-US lacks " << id << "'s " << key;
    }

    // A keyed text is looked up by its key; one without a key by its English
    // text, so that text must be an English entry.
    std::set<std::string> englishTexts;
    for (const auto& [key, text] : english) englishTexts.insert(text);
    for (const auto& [file, document] : shipped.files) {
        // The text tables are what the other files are checked against, so they are not searched
        // for uses.
        if (file.starts_with("Config/DisplayText_")) continue;
        auto visit = [&, &file = file](std::string_view, const json::value& value) {
            // A display text is recognised by this member, so values of other shapes drop out at
            // the next line, as do texts with flags other than "Localize".
            const json::value* flags = Member(value, "LocalizationFlags");
            if (flags == nullptr || Text(*flags) != "Localize") return;
            const json::value* key = Member(value, "_textKey");
            // An empty key counts as no key. With "_textKey" set to "" and "_englishText" set to
            // "Play", the check falls through to the English wording, and "Play" must be one of
            // the texts in the en-US table.
            if (key != nullptr && !Text(*key).empty()) {
                for (const auto& [id, table] : tables)
                    EXPECT_TRUE(table.contains(Text(*key))) << file << ": " << id << " lacks " << *key;
                return;
            }
            const json::value* text = Member(value, "_englishText");
            if (text != nullptr) {
                EXPECT_TRUE(englishTexts.contains(Text(*text))) << file << ": no entry for " << *text;
            }
        };
        Walk(document, "", visit);
    }
}

// -- record kinds --------------------------------------------------------------

// A path through the shipped files: member names separated by "/", "*" for
// every member or item; a GUID met on the way is followed into its file.
// Calls reached(value) for each value at the path's end.
template <class Reached>
void Follow(const Shipped& shipped, const json::value& at, std::string_view path, Reached& reached) {
    const json::value* value = &at;
    if (value->is_string() && IsGuid(value->get_string())) {
        // Ids that merely look like a GUID end up here too. A timed event's "Id" names no file, so
        // its text is handed over as it is, which the id test needs. A GUID that does name a
        // config file gives that file's root instead.
        if (path.empty() && shipped.FileOf(value->get_string()) == nullptr) {
            reached(*value);  // a reference to an asset that is no config file
            return;
        }
        value = shipped.FileOf(value->get_string());
        if (value == nullptr) return;  // reported by the GUID test
    }
    if (path.empty()) {
        reached(*value);
        return;
    }
    // Splits off the first step: "A/B" gives "A" and "B". On the last step there is no slash, and
    // the rest becomes empty, which makes the next call report its value.
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // On a string, number or null, "*" matches nothing.
    if (step == "*") {
        if (value->is_object()) {
            for (const auto& member : value->get_object()) Follow(shipped, member.value(), rest, reached);
        } else if (value->is_array()) {
            for (const json::value& item : value->get_array()) Follow(shipped, item, rest, reached);
        }
        return;
    }
    // A missing member ends this branch silently. Callers notice it only by a count that stays at
    // zero or a list that stays empty.
    if (const json::value* member = Member(*value, step)) Follow(shipped, *member, rest, reached);
}

// Being no template, this overload is preferred when an int is passed, and the lambda below goes
// to the template. It adds to the count without resetting it, so several paths can share one
// counter.
void Follow(const Shipped& shipped, const json::value& at, std::string_view path, int& count) {
    auto reached = [&count](const json::value&) { ++count; };
    Follow(shipped, at, path, reached);
}

// Every value at the path from the main config, as text.
std::vector<std::string> TextsAt(const Shipped& shipped, std::string_view path) {
    std::vector<std::string> texts;
    auto reached = [&texts](const json::value& value) {
        // Integer ids become their decimal text, so 7 gives "7". Through Text alone they would
        // come back empty and look like missing ids.
        texts.push_back(value.is_int64() ? std::to_string(value.get_int64()) : Text(value));
    };
    Follow(shipped, *shipped.File(kMainConfig), path, reached);
    return texts;
}

// One row of the table below. The paths are alternatives whose matches are added up, so one match
// on one of them is enough.
struct RecordKind {
    const char* name;
    const char* file;                // where the paths start
    std::vector<const char*> paths;  // any of them
    // With false, a count of zero is printed instead of failing the test.
    bool shipped = true;             // false: known to have no shipped instance yet
};

const std::vector<RecordKind>& RecordKinds() {
    // data() can serve as a C string here because the view covers a whole string literal, which
    // ends in a null character.
    const char* const kMain = kMainConfig.data();
    // In rows that start at the main config, the first step of a path must be spelled like the
    // config's field: the coverage test further down compares that step with the keys of the
    // config's children.
    static const std::vector<RecordKind> kinds = {
        {"level", kMain, {"LevelTable/*"}},
        {"gem mix", kMain, {"LevelTable/*/GemMixTable/*"}},
        {"pattern", kMain, {"LevelTable/*/PatternTable/*"}},
        {"level event", kMain, {"LevelTable/*/EventTable/*"}},
        {"game screen", kMain, {"GameScreens/*"}},
        {"map screen", kMain, {"MapScreens/*"}},
        {"dialog scene", kMain, {"DialogScenes/*"}},
        {"product", kMain, {"IapProductsTable/*"}},
        {"error strings", kMain, {"ErrorStrings"}},
        {"server settings", kMain, {"ServerSettings"}},
        {"locked content", kMain, {"LockedContent"}},
        {"local notification", kMain, {"LocalNotifications/*"}},
        {"newsfeed post", kMain, {"NewsfeedThreads/*"}},
        {"day-complete reward", kMain, {"DayCompleteRewards/*"}},
        {"daily bonus reward", kMain, {"DailyBonusRewards/*"}},
        {"timed event", kMain, {"GameEvents/CurrentEvents/*"}},
        {"timed event prize", kMain, {"GameEvents/CurrentEvents/*/RewardLevels/*/Rewards/*"}},
        {"placement button", kMain, {"PlacementButtons/CurrentPlacementButtons/*"}},
        {"news post", kMain, {"NewsPanelSettings/NewsPosts/*"}},
        {"authentication offer", kMain, {"AuthOfferSettings"}},
        {"relic", kMain, {"CollectableRelics/CollectableRelics/*"}},
        {"friend", kMain, {"CollectableFriends/CollectableFriends/*"}},
        {"banned word", kMain, {"BannedWords/BlackList/*"}},
        {"conversation reaction", kMain, {"ConvoReactionIcons/*"}},
        {"loading tip", kMain, {"LoadingTips/PuzzleLoadingTips/*"}},
        {"star-cost override", kMain, {"StarCostOverrides/StarCosts/*"}},
        {"promo", kMain, {"PromoURIs/*"}},
        {"refresh rate", kMain, {"SplashRefreshRate", "MapRefreshRate", "PuzzleRefreshRate", "DefaultRefreshRate"}},
        {"view-table rule", kMain, {"MasterViewTable/Entries/*"}},
        {"light-weight view-table rule", kMain, {"LightWeightViewTable/Entries/*"}},
        {"puzzle music", kMain, {"PuzzleMusics/*"}},
        {"continue offer", kMain, {"ContinueLevels/*"}},
        {"move adjustment", kMain, {"MoveAdjustments/*"}},
        {"language", "Config/LocalizationConfig.voconfig", {"Languages/*"}},
        {"config download", "Config/AppConfig.voconfig", {"ConfigDownloads/Configs/*"}},
    };
    return kinds;
}

TEST_F(KoShippedReferencesTest, EveryRecordKindTheGameReadsIsShippedAtLeastOnce) {
    for (const RecordKind& kind : RecordKinds()) {
        const json::value* start = shipped.File(kind.file);
        ASSERT_NE(start, nullptr) << kind.file;
        int count = 0;
        // The count runs over all paths of the row. For "refresh rate", a single one of its four
        // fields is enough.
        for (const char* path : kind.paths) Follow(shipped, *start, path, count);
        if (kind.shipped) {
            EXPECT_GT(count, 0) << "no shipped " << kind.name;
        } else if (count == 0) {
            std::cout << "[ not shipped ] " << kind.name << "\n";
        }
    }
}

// The kinds table names every file the main config refers to, so that a new
// kind of file is not left out of the test above.
TEST_F(KoShippedReferencesTest, TheKindsTableCoversEveryFileReferenceOfTheMainConfig) {
    std::set<std::string> covered;
    for (const RecordKind& kind : RecordKinds()) {
        // Paths of rows that start in another file would add names such as "Languages", which are
        // no fields of the main config.
        if (std::string_view(kind.file) != kMainConfig) continue;
        for (std::string_view path : kind.paths) covered.insert(std::string(path.substr(0, path.find('/'))));
    }
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Works on the typed config instead of the JSON, because there the class of a field tells
    // whether it is a reference.
    for (const auto& child : config->Children()) {
        bool reference = dynamic_cast<IVoClientAsset*>(child.get()) != nullptr;
        // A field that is itself a reference already counts, so its contents are not searched.
        if (auto* container = dynamic_cast<IVoValueContainer*>(child.get()); container != nullptr && !reference) {
            // A list or table of references, or a record holding one.
            container->IterateChildren([&reference](VoValue* item) {
                // The result is accumulated with |=, so a later item that is no reference cannot
                // undo an earlier find. The return value turns false once one is found, as nothing
                // more needs to be known.
                reference |= dynamic_cast<IVoClientAsset*>(item) != nullptr;
                return !reference;
            });
        }
        if (reference) {
            EXPECT_TRUE(covered.contains(child->Key())) << child->Key() << " is no row of the kinds table";
        }
    }
}

// -- ids -----------------------------------------------------------------------

// The game finds these records by their id (the player's record keeps
// progress under it): two of one kind with one id would share it.
TEST_F(KoShippedReferencesTest, RecordIdsAreSetAndUniqueWithinTheirKind) {
    // Each path ends at the id field itself, not at the record. The names of the id fields differ
    // from kind to kind, even in capitals, and must match the files exactly.
    const std::vector<std::pair<const char*, const char*>> kinds = {
        {"friend", "CollectableFriends/CollectableFriends/*/FriendId"},
        {"relic", "CollectableRelics/CollectableRelics/*/RelicId"},
        {"newsfeed thread", "NewsfeedThreads/*/NewsfeedThreadId"},
        {"placement button", "PlacementButtons/CurrentPlacementButtons/*/PlacementId"},
        {"timed event", "GameEvents/CurrentEvents/*/Id"},
        {"day-complete reward", "DayCompleteRewards/*/RewardID"},
        {"local notification", "LocalNotifications/*/Id"},
        {"product", "IapProductsTable/*/_confId"},
    };
    for (const auto& [kind, path] : kinds) {
        const std::vector<std::string> ids = TextsAt(shipped, path);
        // Also catches a path that has stopped matching, for example after a field was renamed;
        // without it the loop below would have nothing to check and pass.
        EXPECT_FALSE(ids.empty()) << "no " << kind << " id at " << path;
        // Starts empty for each kind, so a friend and a relic may have the same id.
        std::set<std::string> seen;
        for (const std::string& id : ids) {
            EXPECT_FALSE(id.empty()) << kind << " without an id";
            EXPECT_TRUE(seen.insert(id).second) << "two of kind " << kind << " with the id " << id;
        }
    }
}

// -- friends and conversations -------------------------------------------------

// A conversation shows its right-hand speaker by the friend whose id the
// speaker's name is, with that friend's conversation template, and a step's
// reaction icon by the reaction config's template of that name.
TEST_F(KoShippedReferencesTest, FriendsCanSpeakInConversationsAndEveryReactionIconHasATemplate) {
    const json::value& mainConfig = *shipped.File(kMainConfig);
    const json::value* friends = shipped.FileOf(Text(*Member(mainConfig, "CollectableFriends")));
    ASSERT_NE(friends, nullptr);
    for (const json::value& guid : Member(*friends, "CollectableFriends")->as_array()) {
        const json::value* data = shipped.FileOf(Text(guid));
        ASSERT_NE(data, nullptr) << guid;
        const std::string id = Text(*Member(*data, "FriendId"));
        const json::value* name = Member(*data, "DisplayName");
        ASSERT_NE(name, nullptr) << id;
        // The speaker's name reads the same in every language: the table
        // entry of the friend's English name is the friend's id.
        EXPECT_EQ(Text(*Member(*name, "_englishText")), id) << id << ": the name a conversation shows is no id";
        // Only the presence and shape of the reference are tested here.
        // EveryAssetGuidNamesAShippedAssetOfItsKind proves that it leads to an asset of the right
        // kind.
        for (const char* field : {"ConversationTemplate", "FriendImage"}) {
            const json::value* asset = Member(*data, field);
            EXPECT_TRUE(asset != nullptr && IsGuid(Text(*asset))) << id << " has no " << field;
        }
    }

    const json::value* reactions = shipped.FileOf(Text(*Member(mainConfig, "ConvoReactionIcons")));
    ASSERT_NE(reactions, nullptr);
    // The names come from the enum's description, so a newly added reaction is tested without a
    // change here. Its name has to be the field name in the reaction config.
    for (const VoEnumMember& member : VoEnumDescriptionOf<ReactionIcons>().Members()) {
        // None stands for no reaction, so it needs no template.
        if (member.Value == static_cast<int64_t>(ReactionIcons::None)) continue;
        const json::value* icon = Member(*reactions, member.Name);
        EXPECT_TRUE(icon != nullptr && IsGuid(Text(*icon))) << "no reaction template " << member.Name;
    }
}

}  // namespace
