// The banned words, the server-locked task, the star-cost overrides and the
// compile-time switch names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/reflection/VoEditorAnnotations.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoBannedWords.h"
#include "game/config/KoDefineSymbols.h"
#include "game/config/KoServerLockedContent.h"
#include "game/config/KoStarCostOverrides.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Checks three small config file types from construction through decoding to validation, then
// their documentation hooks and a set of string constants. Files are built both through reflection
// and through the constructor that takes a key and folder, and JSON is decoded straight from
// strings, so no file on disk is read by the test bodies. The switch names need no fixture and use
// a plain test.
class KoSmallGameFilesTest : public KoGameRecordTest {};

TEST_F(KoSmallGameFilesTest, ConstructorsGiveKeyFolderAndChecks) {
    struct Case {
        const char* name;
        std::shared_ptr<VoClientConfigFile> file;
        const char* key;
        const char* folder;
        VoValidityChecks checks;
    };
    // Each type appears twice: once made through reflection, which must give the default key and
    // folder, and once with both passed in. The validity checks must be the same either way, as
    // they belong to the type.
    const Case cases[] = {
        {"banned words", VoValue::CreateInstanceFromType<KoBannedWords>(), "BannedWords", "Config",
         VoValidityChecks::Default},
        {"banned words named", std::make_shared<KoBannedWords>("Words", "Other"), "Words", "Other",
         VoValidityChecks::Default},
        {"locked content", VoValue::CreateInstanceFromType<KoServerLockedContent>(), "LockedContent", "Config",
         VoValidityChecks::Optional},
        {"locked content named", std::make_shared<KoServerLockedContent>("Lock", "Other"), "Lock", "Other",
         VoValidityChecks::Optional},
        {"star costs", VoValue::CreateInstanceFromType<KoStarCostOverrides>(), "StarCostOverrides", "Config",
         VoValidityChecks::Optional},
        {"star costs named", std::make_shared<KoStarCostOverrides>("Stars", "Other"), "Stars", "Other",
         VoValidityChecks::Optional},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.file, nullptr);
        EXPECT_EQ(c.file->Key(), c.key);
        EXPECT_EQ(c.file->FolderName(), c.folder);
        EXPECT_EQ(c.file->Checks(), c.checks);
    }
}

TEST_F(KoSmallGameFilesTest, FieldsDecodeAndAbsentOnesAreOptional) {
    KoBannedWords words;
    KoServerLockedContent locked;
    KoStarCostOverrides stars;
    // The casts give the list one element type; three different pointer types would not deduce.
    for (VoValue* file :
         {static_cast<VoValue*>(&words), static_cast<VoValue*>(&locked), static_cast<VoValue*>(&stars)}) {
        // An empty object is decoded before validation, so this covers a file that is present but
        // has no fields, not a file that is absent.
        file->Decode(KoParse("{}"), VoValueSource::AppBundle);
        file->Validate(VoValidationMode::Silent, true);
        EXPECT_TRUE(file->IsValid()) << file->GetValidationMessage(true);
    }
    EXPECT_EQ(words.BlackList->Count(), 0);
    EXPECT_FALSE(locked.LockedTaskId->Value().has_value());

    // The same three objects are decoded again, so these values must replace the empty state
    // checked above.
    words.Decode(KoParse(R"({"BlackList":["bad","worse"]})"), VoValueSource::AppBundle);
    locked.Decode(KoParse(R"({"LockedTaskId":"task_42"})"), VoValueSource::AppBundle);
    stars.Decode(KoParse(R"({"StarCosts":{"task_1":3,"task_2":0}})"), VoValueSource::AppBundle);
    ASSERT_EQ(words.BlackList->Count(), 2);
    EXPECT_EQ(words.BlackList->Item(1)->Value(), "worse");
    EXPECT_EQ(locked.LockedTaskId->Value(), "task_42");
    // A cost of 0 is a real override and must stay distinct from a task with no entry, so the key
    // is checked as well as the value.
    ASSERT_TRUE(stars.StarCosts->ContainsKey("task_2"));
    EXPECT_EQ(stars.StarCosts->Item("task_1").Value(), 3);
    EXPECT_EQ(stars.StarCosts->Item("task_2").Value(), 0);
}

TEST_F(KoSmallGameFilesTest, DocumentationHooksAreFoundByNameAndInjectNothing) {
    const InjectDocumentationAttribute inject{"InjectDelegate"};
    for (const VoType* type : {VoTypeOf<KoServerLockedContent>(), VoTypeOf<KoStarCostOverrides>()}) {
        ASSERT_NE(type, nullptr);
        // The tag and the name inside it disappear and nothing takes their place: "Costs", then
        // the empty injection, then " by task." A hook that returned text would show up between
        // them.
        EXPECT_EQ(inject.Inject(type, std::string_view("Costs<inject>StarCosts</inject> by task.")), "Costs by task.");
    }
}

TEST(KoDefineSymbolsTest, EachSwitchIsItsOwnName) {
    // STREQ compares characters, not pointers, so a constant holding another switch's text fails.
    EXPECT_STREQ(KoDefineSymbols::KO_SKIP_SPLASH_IN_EDITOR, "KO_SKIP_SPLASH_IN_EDITOR");
    EXPECT_STREQ(KoDefineSymbols::KO_LAUNCH_TO_PUZZLE_IN_EDITOR, "KO_LAUNCH_TO_PUZZLE_IN_EDITOR");
    EXPECT_STREQ(KoDefineSymbols::KO_LOG_NO_BAD_SPINS_SYSTEM, "KO_LOG_NO_BAD_SPINS_SYSTEM");
    EXPECT_STREQ(KoDefineSymbols::KO_CHEAT_DISABLE_DUR, "KO_CHEAT_DISABLE_DUR");
}

}  // namespace
