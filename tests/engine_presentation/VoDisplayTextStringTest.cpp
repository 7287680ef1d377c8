/*
 * Checks how display texts are stored, found and keyed. The escape cases run the two static
 * conversions on their own, and the table test then follows the same texts through decoding,
 * reading and both ways of writing JSON. The config tests put a table file into temporary folders,
 * load it for a language id and search it with and without a culture. The key tests cover the rule
 * for temporary keys, the shape of generated keys and the comparison of two texts for edits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PresentationTestSupport.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "engine/presentation/VoDisplayTextKeys.h"
#include "engine/presentation/VoDisplayTextString.h"

namespace {

// One input with its expected escaped form and the text that form unescapes to. The third can
// differ from the first, because escaping folds line breaks and drops zero-width spaces, so a
// round trip is not exact for such input.
struct EscapeCase {
    std::optional<std::string> text;
    std::string escaped;
    std::string unescaped;  // what loading the escaped text gives back
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

// Unescape gets the escaped text, not the original. A null text escapes to the five characters and
// brackets of "[null]", and unescaping keeps that marker as plain text: it does not come back as
// null.
TEST_P(EscapeTest, EscapesAndUnescapes) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(VoDisplayTextString::Escape(c.text), c.escaped);
    EXPECT_EQ(VoDisplayTextString::Unescape(c.escaped), c.unescaped);
    // Escaping an escaped text changes nothing.
    EXPECT_EQ(VoDisplayTextString::Escape(c.escaped), c.escaped);
}

// A carriage return with its line feed counts as one break, and either alone counts as one too. So
// "\r\r\n\n" reads as CR, CRLF, LF and gives three escaped breaks, not four. A backslash in front
// of any other letter, as in "back\slash", passes through both ways untouched.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeTest,
                         ::testing::Values(EscapeCase{std::nullopt, "[null]", "[null]"}, EscapeCase{"", "", ""},
                                           EscapeCase{"a\r\nb\nc\rd", "a\\nb\\nc\\nd", "a\nb\nc\nd"},
                                           EscapeCase{"\r\r\n\n", "\\n\\n\\n", "\n\n\n"},
                                           EscapeCase{"col\tumn", "col\\tumn", "col\tumn"},
                                           EscapeCase{"zero\u200Bwidth\u200B", "zerowidth", "zerowidth"},
                                           EscapeCase{"back\\slash", "back\\slash", "back\\slash"}));

// In the raw literal the JSON holds two backslashes before n, so parsing leaves one backslash and
// an n. Decode turns these into a real line feed, Value returns that, and EscapedValue and both
// encoders return the two-character form.
TEST(DisplayTextStringTest, DecodesUnescapedAndTablesEncodeEscaped) {
    VoDisplayTextTable table;
    table.Decode(boost::json::parse(R"({"A": "One\\nTwo\\tThree", "B": null, "C": "plain"})"),
                 VoValueSource::AppBundle);
    EXPECT_EQ(table.Item("A").Value(), "One\nTwo\tThree");
    EXPECT_EQ(table.Item("A").EscapedValue(), "One\\nTwo\\tThree");
    EXPECT_EQ(table.Item("B").Value(), std::nullopt);
    const std::optional<boost::json::value> node = table.Encode(VoValueSource::Any);
    ASSERT_TRUE(node && node->is_object());
    EXPECT_EQ(node->at("A").as_string(), "One\\nTwo\\tThree");
    // The dictionary leaves a null text out.
    EXPECT_FALSE(node->as_object().contains("B"));
    // The streaming writer must agree with Encode: the same escaped texts, and the null entry B
    // left out here as well.
    VoJsonTextWriter writer(0);
    ASSERT_TRUE(table.WriteJson(writer, VoValueSource::Any));
    EXPECT_EQ(writer.Take(), R"({"A":"One\\nTwo\\tThree","C":"plain"})");

    // After SetText, Value returns the escaped form in both calls: the real line feed becomes a
    // backslash and an n, while "c\td" with its backslash already written out is not escaped
    // twice.
    VoDisplayTextString text(VoString::Text("x"));
    text.SetText("a\nb", false);
    EXPECT_EQ(text.Value(), "a\\nb");
    text.SetText("c\\td", true);
    EXPECT_EQ(text.Value(), "c\\td");
}

TEST(DisplayTextConfigTest, NamesAndLayers) {
    PresentationFolders folders;
    // Getting the instance does not load a file: the paths are set, but Text is still null or
    // undefined, and a search must cope with that by returning an empty list.
    auto table = VoDisplayTextConfig::InstanceForLanguageId("de-DE");
    EXPECT_EQ(VoDisplayTextConfig::CreateConfigFileName("en-US"), "DisplayText_en-US");
    EXPECT_EQ(table->AppBundlePath().GetPath(), "Config/DisplayText_de-DE.voconfig");
    EXPECT_EQ(table->BuildArtifactsPath().GetPath(), "BuildArtifacts/Text/DisplayText_de-DE.voconfig");
    EXPECT_TRUE(table->Text->IsNullOrUndefined());
    EXPECT_TRUE(table->FindMatchingText("a", false, std::nullopt).empty());
    // A table without its file finds nothing.
    auto loaded = VoDisplayTextConfig::LoadForLanguageId("de-DE", VoValidationMode::LogErrors);
    EXPECT_EQ(loaded->Find("Anything"), nullptr);
    EXPECT_FALSE(loaded->HasAnyLayerFile());
}

TEST(DisplayTextConfigTest, CultureAwareSearch) {
    PresentationFolders folders;
    folders.Packaged("Config/DisplayText_tr-TR.voconfig",
                     R"({"Text": {"K1": "D\u0130KKAT", "K2": "Istanbul", "K3": "other"}})");
    auto table = VoDisplayTextConfig::LoadForLanguageId("tr-TR", VoValidationMode::LogErrors);
    auto keys = [](const std::vector<VoDisplayTextConfig::Match>& matches) {
        std::string joined;
        for (const auto& match : matches) joined += match.first + ";";
        return joined;
    };
    // In Turkish the dotted capital lower-cases to i, the plain capital to
    // the dotless one.
    EXPECT_EQ(keys(table->FindMatchingText("dikkat", false, std::string("tr-TR"))), "K1;");
    // Under tr-TR the stored "Istanbul" lower-cases to a word that starts with the dotless i,
    // which the searched "istanbul" does not contain. Without a culture the next search finds it.
    EXPECT_EQ(keys(table->FindMatchingText("istanbul", false, std::string("tr-TR"))), "");
    EXPECT_EQ(keys(table->FindMatchingText("istanbul", false, std::nullopt)), "K2;");
    EXPECT_EQ(keys(table->FindMatchingText("Istanbul", true, std::nullopt)), "K2;");
    // The search looks for a part of the text, so one letter finds all three entries, including
    // the capital T at the end of K1.
    EXPECT_EQ(keys(table->FindMatchingText("t", false, std::nullopt)), "K1;K2;K3;");
}

// A key is temporary when it is null, empty, starts like "auto-1234" or reads as a 32-bit integer
// with at most one sign and spaces only around it. 2147483647 still fits, while 2147483648
// overflows and therefore counts as a real key.
TEST(DisplayTextKeysTest, TempKeysIntsAndFieldKeys) {
    for (const char* key : {"", "42", " -7 ", "+3", "auto-1234", "2147483647"}) {
        EXPECT_TRUE(VoDisplayTextKeys::IsTempKey(std::string(key))) << key;
    }
    EXPECT_TRUE(VoDisplayTextKeys::IsTempKey(std::nullopt));
    for (const char* key : {"tf-0123456789abcdef", "Shop.Title", "2147483648", "4 2", "++1", "+-1", "-"}) {
        EXPECT_FALSE(VoDisplayTextKeys::IsTempKey(std::string(key))) << key;
    }
    const std::string fieldKey = VoDisplayTextKeys::GenerateFieldKey();
    // The size must be asserted before the parts are looked at: three characters of prefix and
    // sixteen lower-case hex digits make 19.
    ASSERT_EQ(fieldKey.size(), 19u);
    EXPECT_EQ(fieldKey.substr(0, 3), "tf-");
    EXPECT_EQ(fieldKey.find_first_not_of("0123456789abcdef", 3), std::string::npos);
    EXPECT_NE(fieldKey, VoDisplayTextKeys::GenerateFieldKey());
    const std::string configKey = VoDisplayTextKeys::GenerateConfigKey();
    EXPECT_EQ(configKey.size(), 21u);
    EXPECT_TRUE(VoDisplayTextKeys::IsTempKey(configKey));
    EXPECT_EQ(VoDisplayTextKeys::ConformKeyName(std::string("Main Menu Title")), "Main.Menu.Title");
    EXPECT_EQ(VoDisplayTextKeys::ConformKeyName(std::nullopt), std::nullopt);
}

TEST(DisplayTextKeysTest, HasEdits) {
    VoDisplayText a("Shop", "Shop.Title", "tf-1");
    VoDisplayText same("Shop", "Shop.Title", "tf-1");
    VoDisplayText emptyKey("Shop", "", "tf-1");
    VoDisplayText nullKey("Shop", std::nullopt, "tf-1");
    EXPECT_FALSE(VoDisplayTextKeys::HasEdits(nullptr, nullptr));
    EXPECT_TRUE(VoDisplayTextKeys::HasEdits(&a, nullptr));
    EXPECT_FALSE(VoDisplayTextKeys::HasEdits(&a, &same));
    EXPECT_TRUE(VoDisplayTextKeys::HasEdits(&a, &emptyKey));
    // A null key and an empty key mean the same "no key", so going from one to the other is no
    // edit, while losing "Shop.Title" is.
    EXPECT_FALSE(VoDisplayTextKeys::HasEdits(&emptyKey, &nullKey));
}

}  // namespace
