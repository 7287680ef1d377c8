// The shipped view tables show every piece kind the shipped levels can put on
// the board through a rule of its own: the kinds the levels name, and those the
// rules make while a level plays (bursts, superwilds, their combinations, what
// spreaders spread, the golden frog). The catch-all rule at the end of a table
// is there for pieces of later content, never for these.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "platform/engine/PackagedContent.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using Prototype = KoDefinitionTableGems::Prototype;

// Gathers prototype names and group sizes from the packaged level files, builds a piece for each
// name and asks both view tables which entry matches it first. Levels are walked as raw JSON, so a
// name has to be turned back into an enum value through reflection before a piece can be made.
// Kinds that arise in play and combined powerups pass through the same check, ExpectOwnRule, and a
// last test compares display names. The fixture loads the config before each test and holds the
// arena handed to every piece it makes.
std::optional<Prototype> PrototypeNamed(std::string_view name) {
    for (const VoEnumMember& member : VoEnumDescriptionOf<Prototype>().Members()) {
        if (member.Name == name) return static_cast<Prototype>(member.Value);
    }
    return std::nullopt;
}

// Each prototype a shipped level names, with the largest group size it is
// placed in.
std::map<std::string, VoPointInt2d> LevelPieceKinds() {
    std::map<std::string, VoPointInt2d> kinds;
    // The lambda receives itself as self because a lambda has no name to recurse by. The explicit
    // void return type is needed too, since the recursive call comes before a return type could be
    // deduced. The size is passed by value, so a group size found in one object reaches its
    // descendants but not its siblings.
    auto walk = [&kinds](auto& self, const json::value& value, VoPointInt2d size) -> void {
        if (value.is_array()) {
            for (const json::value& item : value.get_array()) self(self, item, size);
            return;
        }
        if (!value.is_object()) return;
        const json::object& object = value.get_object();
        // GroupSize is read before Prototype, whatever their order in the file, so it counts for a
        // prototype in the same object as well as for nested ones. A missing or non-integer side
        // counts as 1: {"X": 2} alone gives 2 by 1.
        if (const json::value* groupSize = object.if_contains("GroupSize"); groupSize && groupSize->is_object()) {
            const json::value* x = groupSize->get_object().if_contains("X");
            const json::value* y = groupSize->get_object().if_contains("Y");
            size = VoPointInt2d(x && x->is_int64() ? static_cast<int>(x->get_int64()) : 1,
                                y && y->is_int64() ? static_cast<int>(y->get_int64()) : 1);
        }
        if (const json::value* prototype = object.if_contains("Prototype"); prototype && prototype->is_string()) {
            auto [at, added] = kinds.emplace(std::string(prototype->get_string()), size);
            // emplace leaves an existing entry alone, so a repeated name gets here with added
            // false. Sizes compare by area: 2 by 2 (4) replaces 1 by 3 (3), while 2 by 1 doesn't
            // replace 1 by 2, so on a tie the first one met stays.
            if (!added && size.X * size.Y > at->second.X * at->second.Y) at->second = size;
        }
        for (const auto& member : object) self(self, member.value(), size);
    };
    const fs::path folder = platform::PackagedContent::GetStreamingAssetsRoot() / "Config" / "Puzzles";
    // Subfolders are not entered. A missing folder throws, which fails the test instead of giving
    // an empty map.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".voconfig") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The JSON parser doesn't accept a UTF-8 byte order mark, so its three bytes are cut off
        // first.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        boost::system::error_code error;
        const json::value level = json::parse(text, error);
        // A fatal assertion can't be used in a function that returns a value. After a parse error
        // the level is a JSON null, which the walk ignores, and the remaining files are still
        // read.
        EXPECT_FALSE(error) << entry.path() << ": " << error.message();
        walk(walk, level, VoPointInt2d(1, 1));
    }
    return kinds;
}

// The kinds the rules make during play of any level, beside those it names.
const std::vector<Prototype> kMadeInPlay = {
    Prototype::HBurst,          Prototype::VBurst,          Prototype::ABurst,       Prototype::BlueSuperwild,
    Prototype::GreenSuperwild,  Prototype::PurpleSuperwild, Prototype::RedSuperwild, Prototype::YellowSuperwild,
    Prototype::OrangeSuperwild, Prototype::Vines,           Prototype::GoldenFrog,
};

// Combinations of powerups the board can make.
const std::vector<std::vector<Prototype>> kCombinations = {
    {Prototype::BlueSuperwild, Prototype::BlueSuperwild},
    {Prototype::HBurst, Prototype::BlueSuperwild},
    {Prototype::VBurst, Prototype::ABurst},
    {Prototype::HBurst, Prototype::ABurst},
    {Prototype::HBurst, Prototype::VBurst},
    {Prototype::ABurst, Prototype::ABurst},
    {Prototype::ABurst, Prototype::ABurst, Prototype::ABurst},
};

class KoShippedViewTableTest : public KoGameRecordTest {
protected:
    // Assets are unloaded after the roots are reset and before the config is requested, so assets
    // cached by an earlier test are dropped first. A fatal failure here skips the test body, but
    // TearDown still runs.
    void SetUp() override {
        KoGameRecordTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
        config = KoGameConfig::Instance();
        ASSERT_NE(config, nullptr);
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        KoGameRecordTest::TearDown();
    }

    // The first rule that fits the square, or null.
    static const KoConfigViewTableEntry* FirstFit(const KoConfigViewTable& table, const KoGemPiece& piece,
                                                  VoPointInt2d position, VoPointInt2d size) {
        // Table order is precedence: the scan stops at the first match, so a broad rule placed
        // early hides a narrower one after it. Null entries are skipped.
        for (int i = 0; i < table.Entries->Count(); ++i) {
            const KoConfigViewTableEntry* entry = table.Entries->Item(i);
            if (entry != nullptr && entry->Matches(piece, position, size)) return entry;
        }
        return nullptr;
    }

    // Every square of the piece's group gets a rule that names a tag of it.
    void ExpectOwnRule(const std::string& kind, const KoGemPiece& piece, VoPointInt2d size) {
        for (const auto& [tableName, table] : {std::pair{"MasterViewTable", config->MasterViewTable.get()},
                                               std::pair{"LightWeightViewTable", config->LightWeightViewTable.get()}}) {
            // A rule may fit just some squares of a group, so each position is asked separately: a
            // 2 by 2 group asks for (0,0), (0,1), (1,0) and (1,1).
            for (int x = 0; x < size.X; ++x) {
                for (int y = 0; y < size.Y; ++y) {
                    const KoConfigViewTableEntry* rule = FirstFit(*table, piece, VoPointInt2d(x, y), size);
                    // This leaves only the helper, not the calling test, so later kinds are still
                    // checked. It also guards the uses of rule below.
                    ASSERT_NE(rule, nullptr) << tableName << ": no rule for " << kind << " at " << x << "," << y;
                    EXPECT_GT(rule->RequiredTags->Count(), 0)
                        << tableName << ": " << kind << " at " << x << "," << y << " falls to the catch-all rule "
                        << rule->GetSummaryString();
                    // A rule can require tags and still point at the fallback template, which the
                    // tag count alone wouldn't show.
                    EXPECT_NE(rule->Template->Guid(), table->FallbackAsset->Guid()) << tableName << ": " << kind;
                }
            }
        }
        // Goal texts name the piece from the light-weight table.
        const std::string name = config->LightWeightViewTable->GetNameForGemPiece(piece, false);
        EXPECT_NE(name, KoConfigViewTable::UnknownPieceName) << kind;
        // The flag selects the plural form, as in "Red Gems", so a rule that gives the same text
        // for both forms fails.
        EXPECT_NE(name, config->LightWeightViewTable->GetNameForGemPiece(piece, true)) << kind << " " << name;
    }

    std::shared_ptr<KoGameConfig> config;
    KoGemArena arena;
};

TEST_F(KoShippedViewTableTest, EveryPieceKindOfTheShippedLevelsHasARuleOfItsOwn) {
    const std::map<std::string, VoPointInt2d> kinds = LevelPieceKinds();
    // The levels use most of the catalogue: a broken walk would pass trivially.
    ASSERT_GE(kinds.size(), 20u);
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    for (const auto& [name, size] : kinds) {
        SCOPED_TRACE(name);
        const std::optional<Prototype> prototype = PrototypeNamed(name);
        // Fatal, because the optional is dereferenced next; the first unknown name ends the test.
        ASSERT_TRUE(prototype.has_value()) << "no prototype " << name;
        ExpectOwnRule(name, *gems.MakeGem(*prototype, arena, false), size);
    }
    for (Prototype prototype : kMadeInPlay) {
        const std::string name(VoEnumNameOf(prototype));
        SCOPED_TRACE(name);
        ExpectOwnRule(name, *gems.MakeGem(prototype, arena, false), VoPointInt2d(1, 1));
    }
}

TEST_F(KoShippedViewTableTest, CombinedPowerupsHaveTheirOwnRuleBeforeTheRulesOfTheirParts) {
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    for (const std::vector<Prototype>& parts : kCombinations) {
        std::vector<const KoGemPiece*> pieces;
        std::string name;
        for (Prototype part : parts) {
            pieces.push_back(gems.MakeGem(part, arena, false));
            // Joins the part names for failure messages: HBurst and VBurst give "HBurst+VBurst".
            name += std::string(name.empty() ? "" : "+") + std::string(VoEnumNameOf(part));
        }
        SCOPED_TRACE(name);
        const KoGemPiece* combined = gems.MakeCombinedGem(pieces, arena);
        ASSERT_NE(combined, nullptr);
        ExpectOwnRule(name, *combined, VoPointInt2d(1, 1));
        // This is what proves the order. If a rule for a single part came first, ExpectOwnRule
        // would still pass, since that rule has tags too, but the name would be the part's.
        EXPECT_EQ(config->MasterViewTable->GetNameForGemPiece(*combined, false), "Combined Burst");
    }
}

// Colour gems keep apart: a goal of red gems never reads "Blue Gems".
TEST_F(KoShippedViewTableTest, EachColourAndEachSuperwildHasItsOwnName) {
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    std::set<std::string> names;
    const std::vector<Prototype> kinds = {
        Prototype::BlueNormal,      Prototype::GreenNormal,  Prototype::OrangeNormal,    Prototype::PurpleNormal,
        Prototype::RedNormal,       Prototype::YellowNormal, Prototype::BlueSuperwild,   Prototype::GreenSuperwild,
        Prototype::PurpleSuperwild, Prototype::RedSuperwild, Prototype::YellowSuperwild, Prototype::OrangeSuperwild,
    };
    for (Prototype kind : kinds) {
        const std::string name =
            config->LightWeightViewTable->GetNameForGemPiece(*gems.MakeGem(kind, arena, false), true);
        // insert reports false for a name already in the set, so a clash between any two of the
        // kinds shows without comparing pairs.
        EXPECT_TRUE(names.insert(name).second) << VoEnumNameOf(kind) << " shares the name " << name;
    }
    // Distinct names alone would still pass if red and blue were swapped, so one name is pinned to
    // its colour.
    EXPECT_EQ(config->LightWeightViewTable->GetNameForGemPiece(*gems.MakeGem(Prototype::RedNormal, arena, false), true),
              "Red Gems");
}

}  // namespace
