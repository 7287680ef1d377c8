// The view table: which rule fits a piece at a square of its group, which
// template shows it when templates cannot all be loaded, its display names,
// and the template counts of a level's pools.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/config/assets/VoBundleAssets.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "game/config/KoConfigViewTable.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

using Tag = KoGemPiece::Tag;

// Bundles as the table sees them: "views" can be loaded, any other cannot.
class ViewsOnlyBundles : public IVoAssetBundleLoader {
public:
    // The scene and loading members are stubs that do nothing. The tests depend on the answer of
    // CanBundleBeLoaded, and LoadAsset gives null, so templates are told apart by GUID and not by
    // loaded objects.
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return {}; }
    void LoadFromCache(const std::optional<std::string>&, bool) override {}
    bool CanBundleBeLoaded(const std::string& bundleId, bool) override { return bundleId == "views"; }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string&, const std::string&, TypeTest,
                                                      const std::type_info&) override {
        return nullptr;
    }
};

// A piece as the table sees it: its tags.
struct TaggedPiece {
    std::set<Tag> tags;
    // HasTag is the one member the table's matching needs from a piece, so a plain set of tags can
    // stand in for a full gem piece.
    bool HasTag(Tag tag) const { return tags.count(tag) > 0; }
};

// Each GUID maps to a bundle name, a colon and a path. The part before the colon decides whether a
// template counts as loadable: "g-ghost" lies in "ghosts", which ViewsOnlyBundles refuses.
constexpr const char* kLookupTable = R"({"LookupTable": {
    "g-gem": "views:Assets/Views/Gem.template",
    "g-frog": "views:Assets/Views/Frog.template",
    "g-fallback": "views:Assets/Views/Fallback.template",
    "g-ghost": "ghosts:Assets/Views/Ghost.template"
}})";

// "views" can be loaded, "ghosts" is in no registered bundle.
class KoConfigViewTableTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookupTable);
        VoAssetBundleLoader::Install(std::make_unique<ViewsOnlyBundles>());
        // The hook collects failure messages, so a test can count them. It captures the fixture,
        // which is why TearDown has to clear it before the fixture is destroyed.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
    }
    void TearDown() override {
        // The hook and the loader are set through static functions and would outlive this test, so
        // both are cleared before the base class tears down.
        VoAssert::SetFailureHook(nullptr);
        VoAssetBundleLoader::Install(nullptr);
        KoGemContentTest::TearDown();
    }

    ConfigFolders folders;
    // Messages of failed assertions in the order they came. GoogleTest builds a new fixture for
    // each test, so the list starts empty.
    std::vector<std::string> assertions;
};

TEST_F(KoConfigViewTableTest, MatchesTestsCornerSizeThenTags) {
    struct Case {
        const char* name;
        const char* rule;
        std::set<Tag> tags;
        VoPointInt2d position;
        VoPointInt2d size;
        bool fits;
    };
    // A rule without TopLeftCorner fits only position 0,0, and a false value fits only the other
    // squares, so it can never fit a piece of one square. Sizes of 0 by 0 mean any size, but once
    // one dimension is set both are compared exactly: a rule with only DimensionsX 2 is 2 by 0 and
    // misses a 2 by 1 group. A tag that is both required and forbidden fits nothing, as holding it
    // fails one test and lacking it the other.
    const Case cases[] = {
        {"plain rule, top-left square", "{}", {}, {0, 0}, {1, 1}, true},
        {"plain rule, any size", "{}", {}, {0, 0}, {3, 2}, true},
        {"plain rule, other square", "{}", {}, {1, 0}, {2, 1}, false},
        {"non-corner rule, one-square piece", R"({"TopLeftCorner": false})", {}, {0, 0}, {1, 1}, false},
        {"non-corner rule, other square", R"({"TopLeftCorner": false})", {}, {1, 1}, {2, 2}, true},
        {"size 2x2 fits 2x2", R"({"DimensionsX": 2, "DimensionsY": 2})", {}, {0, 0}, {2, 2}, true},
        {"size 2x2 misses 2x1", R"({"DimensionsX": 2, "DimensionsY": 2})", {}, {0, 0}, {2, 1}, false},
        {"size 2x0 misses 2x1", R"({"DimensionsX": 2})", {}, {0, 0}, {2, 1}, false},
        {"size 2x0 fits only 2x0", R"({"DimensionsX": 2})", {}, {0, 0}, {2, 0}, true},
        {"required all held",
         R"({"RequiredTags": ["Ice", "Obstacle"]})",
         {Tag::Ice, Tag::Obstacle},
         {0, 0},
         {1, 1},
         true},
        {"required one missing", R"({"RequiredTags": ["Ice", "Obstacle"]})", {Tag::Ice}, {0, 0}, {1, 1}, false},
        {"forbidden held", R"({"ForbiddenTags": ["Ice"]})", {Tag::Ice, Tag::Blue}, {0, 0}, {1, 1}, false},
        {"forbidden absent", R"({"ForbiddenTags": ["Ice"]})", {Tag::Blue}, {0, 0}, {1, 1}, true},
        {"both required and forbidden, held",
         R"({"RequiredTags": ["Ice"], "ForbiddenTags": ["Ice"]})",
         {Tag::Ice},
         {0, 0},
         {1, 1},
         false},
        {"both required and forbidden, absent",
         R"({"RequiredTags": ["Ice"], "ForbiddenTags": ["Ice"]})",
         {},
         {0, 0},
         {1, 1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rule = KoDecoded<KoConfigViewTableEntry>(c.rule);
        // The position is the square within the piece's group, counted from its top-left corner,
        // and not a square of the board.
        EXPECT_EQ(rule->Matches(TaggedPiece{c.tags}, c.position, c.size), c.fits);
    }
}

// Rules in this order: a blue rule whose template cannot be loaded, a blue
// rule that can, and a catch-all top-left rule.
constexpr const char* kTable = R"({
    "Entries": [
        {"Class": "Gem", "Name": "Ghost Gem", "PluralName": "Ghost Gems", "RequiredTags": ["Blue"],
         "Template": "g-ghost"},
        {"Class": "Gem", "Name": "Blue Gem", "PluralName": "Blue Gems", "RequiredTags": ["Blue"],
         "Template": "g-gem"},
        {"Class": "Any", "Name": "Piece", "PluralName": "Pieces", "Template": "g-frog"},
        {"Class": "Side", "Name": "Side", "PluralName": "Sides", "TopLeftCorner": false, "Template": "g-gem"}
    ],
    "FallbackAsset": "g-fallback"
})";

TEST_F(KoConfigViewTableTest, TemplatesSkipUnloadableRulesAndNamesDoNot) {
    auto table = KoDecoded<KoConfigViewTable>(kTable);
    const TaggedPiece blue{{Tag::Blue}};
    const TaggedPiece plain{};

    // Both blue rules fit this piece. The first points into the bundle that cannot be loaded, so
    // the search goes on to the second.
    EXPECT_EQ(table->GetTemplate(blue, {0, 0}, {1, 1})->Guid(), "g-gem");
    EXPECT_EQ(table->GetTemplate(plain, {0, 0}, {1, 1})->Guid(), "g-frog");
    // Position 1,0 in a 2 by 1 group is not the corner, so the catch-all rule is passed over and
    // the Side rule fits.
    EXPECT_EQ(table->GetTemplate(plain, {1, 0}, {2, 1})->Guid(), "g-gem");
    // Names take the first fitting rule whatever its template.
    EXPECT_EQ(table->GetNameForGemPiece(blue, false), "Ghost Gem");
    EXPECT_EQ(table->GetNameForGemPiece(blue, true), "Ghost Gems");
    EXPECT_EQ(table->GetNameForGemPiece(plain, true), "Pieces");
    // Skipping a rule whose template cannot be loaded is normal and must not raise an assertion,
    // as long as some template is found.
    EXPECT_TRUE(assertions.empty());
}

TEST_F(KoConfigViewTableTest, NoRuleGivesFallbackAndUnknownName) {
    auto empty = KoDecoded<KoConfigViewTable>(R"({"FallbackAsset": "g-fallback"})");
    const TaggedPiece piece{{Tag::Red}};
    // With no entries the search finds nothing and gives the fallback asset. Since that one can be
    // loaded, no assertion is raised.
    EXPECT_EQ(empty->GetTemplate(piece, {0, 0}, {1, 1})->Guid(), "g-fallback");
    EXPECT_EQ(empty->GetNameForGemPiece(piece, false), "<unknown piece name>");
    EXPECT_TRUE(assertions.empty());

    // Only a non-corner rule: a one-square piece has no name.
    auto sides = KoDecoded<KoConfigViewTable>(
        R"({"Entries": [{"Name": "Side", "PluralName": "Sides", "TopLeftCorner": false, "Template": "g-gem"}],
            "FallbackAsset": "g-fallback"})");
    // GetNameForGemPiece is given no position, and a rule for the squares off the corner does not
    // count for it, so the placeholder comes back even when the plural is asked for.
    EXPECT_EQ(sides->GetNameForGemPiece(piece, true), "<unknown piece name>");

    // A fallback that cannot be loaded is asserted and returned all the same.
    auto ghostly = KoDecoded<KoConfigViewTable>(R"({"FallbackAsset": "g-ghost"})");
    EXPECT_EQ(ghostly->GetTemplate(piece, {0, 0}, {1, 1})->Guid(), "g-ghost");
    // The hook has been collecting since the start of the test, so the count of one also confirms
    // that the lookups before this one raised nothing.
    EXPECT_EQ(assertions.size(), 1u);
}

TEST_F(KoConfigViewTableTest, AddTemplateToDictionarySumsByGuidAndKeepsFirstReference) {
    auto table = KoDecoded<KoConfigViewTable>(kTable);
    // Entries 1 and 3 name the same GUID but hold separate template objects. These are plain
    // pointers into the table, which has to stay alive while the maps are used.
    VoTemplateAsset* first = table->Entries->Item(1)->Template.get();
    VoTemplateAsset* second = table->Entries->Item(3)->Template.get();  // the same GUID
    VoTemplateAsset* frog = table->Entries->Item(2)->Template.get();
    std::map<std::string, int> counts;
    std::map<std::string, VoTemplateAsset*> templates;
    // The counts are keyed by GUID and add up: 6 from the first object and 1 from the second give
    // 7 for "g-gem", while "g-frog" keeps its own 2.
    KoConfigViewTable::AddTemplateToDictionary(first, counts, templates, 6);
    KoConfigViewTable::AddTemplateToDictionary(second, counts, templates, 1);
    KoConfigViewTable::AddTemplateToDictionary(frog, counts, templates, 2);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"g-gem", 7}, {"g-frog", 2}}));
    // The second object with the same GUID adds to the count but does not replace the stored
    // pointer, so the result depends on which one is added first.
    EXPECT_EQ(templates.at("g-gem"), first);
    EXPECT_EQ(templates.at("g-frog"), frog);
}

TEST_F(KoConfigViewTableTest, EntrySummaryIsItsName) {
    // Class is set as well, to show that it does not enter the summary.
    auto entry = KoDecoded<KoConfigViewTableEntry>(R"({"Class": "Gem", "Name": "Blue Gem"})");
    EXPECT_EQ(entry->GetSummaryString(), "Blue Gem");
    auto defaults = KoDecoded<KoConfigViewTableEntry>("{}");
    // These defaults make an empty rule a catch-all for the top-left square: the corner is
    // required, and 0 by 0 puts no limit on the size.
    EXPECT_TRUE(defaults->TopLeftCorner->Value());
    EXPECT_EQ(defaults->DimensionsX->Value(), 0);
    EXPECT_EQ(defaults->DimensionsY->Value(), 0);
}

}  // namespace
