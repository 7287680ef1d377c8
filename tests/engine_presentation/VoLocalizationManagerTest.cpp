/*
 * Tests the localization manager from the choice of a language to the text or number it returns.
 * Small helpers build the JSON of a language list and of text tables, and the fixtures place the
 * tables in temporary folders and set the system language. A manager made from such a list picks
 * the entry for the system language, or the first one, and then formats numbers and looks up texts
 * for it. The later tests cover tables that are missing, malformed or overridden, and the order in
 * which a display text falls back from one source to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/presentation/VoCulture.h"
#include "engine/presentation/VoLocalizationManager.h"

namespace {

// The no-break space that separates digit groups in some cultures. It looks like a plain space in
// a failure message but does not compare equal to one.
const std::string kNbsp = "\u00A0";

// Languages from the text of a LocalizationConfig file.
std::shared_ptr<VoLocalizationLanguagesConfig> Languages(const std::string& json) {
    // The JSON is decoded as the app bundle layer, so the list in it takes the place of the
    // one-entry code default.
    auto config = std::make_shared<VoLocalizationLanguagesConfig>();
    config->DecodeJson(json, VoValueSource::AppBundle);
    return config;
}

// Builds one entry of the list. The code, the number of the system language and the language id
// are separate fields, and tests combine them freely. The texts are pasted in without escaping,
// and the key names have to stay exactly as they are, since the decoder finds the fields by them.
std::string Language(const std::string& code, int language, const std::string& id) {
    return R"({"LangaugeCode": ")" + code + R"(", "Language": )" + std::to_string(language) + R"(, "LanguageId": ")" +
           id + R"("})";
}

// English (10) first, German (15) second.
const std::string kEnglishGerman =
    R"({"Languages": [)" + Language("en", 10, "en-US") + "," + Language("de", 15, "de-DE") + "]}";

// The entries are pasted in as raw JSON, so a caller writes its own quotes and escapes.
std::string Table(const std::string& entries) { return R"({"Text": {)" + entries + "}}"; }

// -- numbers -------------------------------------------------------------------

struct NumberCase {
    std::string code;
    std::string id;
    int32_t number;
    std::string expected;
};

class FormatIntTest : public ::testing::TestWithParam<NumberCase> {};

// The list has a single entry, which is also the default. It becomes the current language whatever
// the system language is, so the case alone decides the format.
TEST_P(FormatIntTest, FormatsInTheCurrentLanguage) {
    PresentationFolders folders;
    const NumberCase& c = GetParam();
    VoLocalizationManager manager(Languages(R"({"Languages": [)" + Language(c.code, 10, c.id) + "]}"));
    EXPECT_EQ(manager.FormatInt(c.number), c.expected);
}

// German and Russian leave numbers below 10000 ungrouped and use no-break spaces from there on.
// The limit is compared with the signed number, so -1234567 and -50000 stay ungrouped however long
// they are. The other cultures group four digits too: Spanish gives "1.234", and Hindi groups by
// two after the first three, as in "12,34,567". The lowest 32-bit value is included because it has
// no positive counterpart, so code that formats the negated number would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cultures, FormatIntTest,
    ::testing::Values(NumberCase{"de", "de-DE", 9999, "9999"}, NumberCase{"de", "de-DE", -1234567, "-1234567"},
                      NumberCase{"de", "de-DE", 10000, "10" + kNbsp + "000"},
                      NumberCase{"de", "de-DE", 1234567, "1" + kNbsp + "234" + kNbsp + "567"},
                      NumberCase{"ru", "ru-RU", 10000, "10" + kNbsp + "000"},
                      NumberCase{"ru", "ru-RU", -50000, "-50000"}, NumberCase{"it", "it-IT", 10000, "10.000"},
                      NumberCase{"zh", "zh-CN", 9999, "9999"}, NumberCase{"en", "en-US", 1234, "1,234"},
                      NumberCase{"en", "en-US", -2147483647 - 1, "-2,147,483,648"},
                      NumberCase{"es", "es-ES", 1234, "1.234"}, NumberCase{"es", "es-ES", 10000, "10.000"},
                      NumberCase{"fr", "fr-FR", 0, "0"},
                      // Digits 0 to 9 where the culture's own are others.
                      NumberCase{"ar", "ar-SA", 12345, "12,345"}, NumberCase{"fa", "fa-IR", 1234567, "1,234,567"},
                      NumberCase{"hi", "hi-IN", 1234567, "12,34,567"}, NumberCase{"bn", "bn-BD", 9876, "9,876"}));

struct CurrencyCase {
    std::string id;
    double amount;
    // Digits after the decimal sign; -1 takes the number the culture's currency uses, which is two
    // for en-US and none for ja-JP.
    int precision;
    std::string expected;
};

class FormatCurrencyTest : public ::testing::TestWithParam<CurrencyCase> {};

// The language code is "xx" in each case, so the result can only come from the culture behind the
// id.
TEST_P(FormatCurrencyTest, UsesTheCulturesCurrencyFormat) {
    PresentationFolders folders;
    const CurrencyCase& c = GetParam();
    VoLocalizationManager manager(Languages(R"({"Languages": [)" + Language("xx", 10, c.id) + "]}"));
    EXPECT_EQ(manager.FormatCurrency(c.amount, c.precision), c.expected);
}

// The precision also rounds: 0.99 with none gives "$1", and 1234.4 yen loses its fraction. The
// special rule of FormatInt does not apply here, so the Russian -50000 is grouped. In the ar-EG
// case the marks for right-to-left order are part of the expected text although they cannot be
// seen.
INSTANTIATE_TEST_SUITE_P(
    Cultures, FormatCurrencyTest,
    ::testing::Values(CurrencyCase{"en-US", 1234.5, -1, "$1,234.50"}, CurrencyCase{"en-US", -1234.5, 2, "-$1,234.50"},
                      CurrencyCase{"en-US", 0.99, 0, "$1"},
                      CurrencyCase{"de-DE", 1234.5, -1, "1.234,50" + kNbsp + "\u20AC"},
                      CurrencyCase{"ru-RU", -50000, 0, "-50" + kNbsp + "000" + kNbsp + "\u20BD"},
                      CurrencyCase{"ja-JP", 1234.4, -1, "\uFFE51,234"},
                      CurrencyCase{"es-ES", 9999, 1, "9.999,0" + kNbsp + "\u20AC"},
                      CurrencyCase{"ar-EG", 1234.5, 2, "\u200F1,234.50" + kNbsp + "\u062C.\u0645.\u200F"}));

TEST(FormatNumberTest, UnknownCultureIsLoggedAndFormatsAsTheRootLocale) {
    PresentationFolders folders;
    PresentationLogCapture log;
    VoLocalizationManager manager(Languages(R"({"Languages": [)" + Language("qq", 10, "qq-ZZ") + "]}"));
    // An id without a known culture is logged and is not an error for the caller: numbers come out
    // in the neutral format, and money carries the general currency sign in place of a real one.
    EXPECT_EQ(manager.FormatInt(1234567), "1,234,567");
    EXPECT_TRUE(log.Has("Unknown culture 'qq-ZZ'"));
    EXPECT_FALSE(manager.CurrentLanguageInfo()->Culture()->IsKnown());
    EXPECT_EQ(manager.FormatCurrency(-2.5, 2), "-\u00A4" + kNbsp + "2.50");
}

TEST(FormatNumberTest, OneCulturePerNameAndLowerCasingFollowsIt) {
    // Compares pointers: asking twice for a name has to return the same culture object.
    EXPECT_EQ(VoCulture::Get("tr-TR"), VoCulture::Get("tr-TR"));
    EXPECT_EQ(VoCulture::Get("tr-TR")->ToLower("I"), "\u0131");
    EXPECT_EQ(VoCulture::Invariant()->ToLower("I"), "i");
    EXPECT_EQ(VoCulture::Get("de-DE")->ToLower("\u00C4RGER"), "\u00E4rger");
}

// -- languages -------------------------------------------------------------------

TEST(LanguageTest, TheSystemLanguagePicksItsEntryElseTheDefault) {
    // The folder helper also sets the system language, which the manager reads when it is
    // constructed.
    PresentationFolders folders("German");
    PresentationLogCapture log;
    VoLocalizationManager german(Languages(kEnglishGerman));
    EXPECT_EQ(german.CurrentLanguageInfo()->Id(), "de-DE");
    EXPECT_FALSE(german.IsDefaultLanguage());
    EXPECT_TRUE(log.Has("Set language: Language=German; LanguageCode=de; LangaugeId=de-DE"));

    // Exact member only: Chinese does not match ChineseSimplified.
    PresentationFolders::SetSystemLanguage("ChineseSimplified");
    VoLocalizationManager chinese(
        Languages(R"({"Languages": [)" + Language("en", 10, "en-US") + "," + Language("zh", 6, "zh-CN") + "]}"));
    // No entry carries the number of ChineseSimplified, so the manager takes the first entry,
    // which is the default language.
    EXPECT_EQ(chinese.CurrentLanguageInfo()->Id(), "en-US");
    EXPECT_TRUE(chinese.IsDefaultLanguage());
    EXPECT_TRUE(log.Has("Did not find system language match: ChineseSimplified"));

    // A name that is no known system language reads as Unknown. An existing manager notices the
    // change only when it is told to update.
    PresentationFolders::SetSystemLanguage("Klingon");
    chinese.UpdateCurrentLanguage();
    EXPECT_TRUE(log.Has("Did not find system language match: Unknown"));
}

TEST(LanguageTest, InfoRecordDefaultsEqualityAndTexts) {
    PresentationFolders folders;
    // A config that has decoded nothing still holds one entry, so a manager always has a default
    // language to fall back on.
    VoLocalizationLanguagesConfig empty;
    ASSERT_EQ(empty.Languages->Count(), 1);
    const VoLanguageInfo* codeDefault = empty.LanguageAt(0);
    EXPECT_EQ(codeDefault->Code(), "en");
    EXPECT_EQ(codeDefault->SystemLanguageValue(), SystemLanguage::Unknown);
    EXPECT_EQ(codeDefault->Id(), "en-US");
    EXPECT_EQ(codeDefault->Source(), VoValueSource::CodeDefault);
    EXPECT_EQ(codeDefault->GetSummaryString(), "Unknown (en-US)");

    auto languages = Languages(kEnglishGerman);
    ASSERT_EQ(languages->Languages->Count(), 2);
    EXPECT_EQ(languages->LanguageAt(0)->Code(), "en");
    // Equality and hash leave out the system language and the source: this entry has the number 10
    // and comes from the app bundle, the other has Unknown and comes from the code default, yet
    // they are equal. Two equal entries may therefore still match different system languages.
    EXPECT_TRUE(VoLanguageInfo::Equals(languages->LanguageAt(0), codeDefault));
    EXPECT_EQ(languages->LanguageAt(0)->Hash(), codeDefault->Hash());
    EXPECT_FALSE(VoLanguageInfo::Equals(languages->LanguageAt(1), codeDefault));
    EXPECT_TRUE(languages->ContainsLanguageId("de-DE"));
    // Ids are compared whole, so the bare language "de" does not match "de-DE".
    EXPECT_FALSE(languages->ContainsLanguageId("de"));
    EXPECT_FALSE(languages->ContainsLanguageId(""));
    // An index past the end or below zero gives null and no failure, so callers can pass an
    // unchecked index but must check the result.
    EXPECT_EQ(languages->LanguageAt(2), nullptr);
    EXPECT_EQ(languages->LanguageAt(-1), nullptr);
}

// The manager hands an entry out as its current language: every way an
// entry is made leaves it a link to the pointer that holds it.
TEST(LanguageTest, EveryWayOfMakingAnInfoLetsItShareItself) {
    PresentationFolders folders;
    // Checks that an entry can produce a shared pointer to itself and that this pointer belongs to
    // the same owner as the holder.
    const auto expectSharesItself = [](const std::shared_ptr<VoValue>& holder, const char* way) {
        SCOPED_TRACE(way);
        auto* info = dynamic_cast<VoLanguageInfo*>(holder.get());
        ASSERT_NE(info, nullptr);
        const std::shared_ptr<VoLanguageInfo> self = info->weak_from_this().lock();
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(self.get(), info);
        EXPECT_EQ(info->shared_from_this(), self);
        // Equal addresses are not enough. With two separate owners the entry would be deleted as
        // soon as one of them let go. Neither pointer ordering before the other proves that they
        // share one control block.
        EXPECT_FALSE(self.owner_before(holder) || holder.owner_before(self));
    };

    expectSharesItself(std::make_shared<VoLanguageInfo>(), "make_shared");
    expectSharesItself(VoValue::CreateInstanceFromType<VoLanguageInfo>(), "the factory's table");
    // This is the way an entry is made when only its type is known at run time. The lookup may
    // come back empty, so it is asserted before it is invoked.
    const std::optional<VoValueConstructor> constructor =
        VoValueFactory::GetConstructorForReflection(*VoTypeOf<VoLanguageInfo>(), false);
    ASSERT_TRUE(constructor);
    expectSharesItself(constructor->Invoke().As<VoValue>(), "the registered constructor");

    VoLocalizationLanguagesConfig codeDefault;
    expectSharesItself(codeDefault.Languages->Items()[0], "the code default");
    auto languages = Languages(kEnglishGerman);
    ASSERT_EQ(languages->Languages->Count(), 2);
    expectSharesItself(languages->Languages->Items()[1], "a decoded entry");
    // The list has two entries, so inserting at 2 appends.
    languages->Languages->InsertDefaultValue(2, VoValueSource::CodeDefault);
    expectSharesItself(languages->Languages->Items()[2], "a default entry");

    // What the manager hands out is the entry the config holds.
    VoLocalizationManager manager(languages);
    // Compares the pointers: the manager shares the entry of the config and makes no copy of it.
    EXPECT_EQ(manager.DefaultLanguageInfo(), languages->Languages->Items()[0]);
}

TEST(LanguageTest, CheatLanguageIndexIsStoredValidatedButNotApplied) {
    PresentationFolders folders("German");
    VoLocalizationManager manager(Languages(kEnglishGerman));
    // Without a stored index the answer is -1, or with true the index 0 of the default language.
    EXPECT_EQ(manager.GetCheatLanguageIndex(false), -1);
    EXPECT_EQ(manager.GetCheatLanguageIndex(true), 0);
    manager.SetCheatLanguageIndex(1);
    EXPECT_EQ(platform::Preferences::GetInt(VoLocalizationManager::CheatLanguageIndexKey), 1);
    EXPECT_EQ(manager.GetCheatLanguageIndex(false), 1);
    EXPECT_EQ(manager.CurrentLanguageInfo()->Id(), "de-DE");
    // The list has two entries, so 5 is out of range, and -1 is stored in its place.
    manager.SetCheatLanguageIndex(5);
    // The fallback of 99 tells a stored -1 from a missing key: if nothing were stored, 99 would
    // come back.
    EXPECT_EQ(platform::Preferences::GetInt(VoLocalizationManager::CheatLanguageIndexKey, 99), -1);
    EXPECT_EQ(manager.GetCheatLanguageIndex(true), 0);
    // A stored index past the list reads as none.
    platform::Preferences::SetInt(VoLocalizationManager::CheatLanguageIndexKey, 7);
    // The value 7 was written past the manager, as an older and longer list might leave it behind.
    // The range is therefore checked on reading as well as on storing.
    EXPECT_EQ(manager.GetCheatLanguageIndex(false), -1);
    EXPECT_FALSE(manager.IsCheatLanguageEnabled());
    EXPECT_EQ(manager.CurrentLanguageInfo()->Id(), "de-DE");
}

// -- tables ----------------------------------------------------------------------

class TablesTest : public ::testing::Test {
protected:
    // The English table deliberately holds more than the German one. "Shop.Only.English",
    // "Line.Two" and "Same.A" have no German text, and "Same.A" and "Same.B" share one English
    // text, which the fallback and reverse lookups need. The files are written before a test makes
    // its manager.
    explicit TablesTest(const std::string& systemLanguage = "German") : folders(systemLanguage) {
        folders.Packaged("Config/DisplayText_en-US.voconfig",
                         Table(R"("Shop.Title": "Shop", "tf-00000000000000aa": "Buy",
                                  "Shop.Only.English": "Only in English", "Line.Two": "One\\nTwo\\tTab",
                                  "Same.A": "Same", "Same.B": "Same", "Hello.Key": "Hello")"));
        folders.Packaged("Config/DisplayText_de-DE.voconfig",
                         Table(R"("Shop.Title": "Laden", "tf-00000000000000aa": "Kaufen",
                                  "Hello.Key": "Hallo", "Same.B": "Gleich")"));
    }

    // A test may replace or remove files here after a lookup, but then it has to reset the
    // manager's cached text to see the change.
    PresentationFolders folders;
};

TEST_F(TablesTest, LookupsByKeyAndByEnglishText) {
    VoLocalizationManager manager(Languages(kEnglishGerman));
    // The arguments are the key, the text to return when nothing is found, and whether the English
    // table may step in. The next two lines show the last one: with it the English text comes
    // back, without it the "x".
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Laden");
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Only.English", "x", true), "Only in English");
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Only.English", "x", false), "x");
    EXPECT_EQ(manager.LocalizedTextForKey(std::nullopt, "x", true), "x");
    EXPECT_EQ(manager.LocalizedTextForKey("Nowhere", std::nullopt, true), std::nullopt);
    EXPECT_EQ(manager.EnglishTextForKey("Shop.Title", "x"), "Shop");
    EXPECT_EQ(manager.EnglishTextForKey("Nowhere"), std::nullopt);
    EXPECT_EQ(manager.EnglishTextForKey("Line.Two"), "One\nTwo\tTab");
    // The later key with the same English text wins.
    EXPECT_EQ(manager.KeyForEnglishText("Same"), "Same.B");
    EXPECT_EQ(manager.KeyForEnglishText(""), std::nullopt);
    // The English text leads to the key "Same.B" and that key to "Gleich". Had the first key been
    // kept, "Same.A" would have no German text to return.
    EXPECT_EQ(manager.GetLocalizedTextMatchingEnglishText("Same", false), "Gleich");
    EXPECT_EQ(manager.GetLocalizedTextMatchingEnglishText("Only in English", true), "Only in English");
    EXPECT_EQ(manager.GetLocalizedTextMatchingEnglishText("Only in English", false), std::nullopt);
    // Text that is in no table comes back unchanged when fallback is allowed, so a caller can
    // still show it.
    EXPECT_EQ(manager.GetLocalizedTextMatchingEnglishText("Unknown text", true), "Unknown text");
    EXPECT_TRUE(manager.IsSupportedLanguageId("de-DE"));
    EXPECT_FALSE(manager.IsSupportedLanguageId("fr-FR"));
}

TEST_F(TablesTest, DefaultLanguageOnlyLeavesTheReverseLookupEmpty) {
    PresentationFolders::SetSystemLanguage("English");
    // The entry's number does not match the system language English, so it is chosen as the
    // default and not by a match.
    VoLocalizationManager manager(Languages(R"({"Languages": [)" + Language("en", 42, "en-US") + "]}"));
    EXPECT_TRUE(manager.IsDefaultLanguage());
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Shop");
    // Both getters return the same table, not two loaded copies.
    EXPECT_EQ(manager.DefaultLanguageTable(), manager.CurrentLanguageTable());
    // The English text exists, but the map from English text to key is not filled when the current
    // language is the default one, so callers get null here.
    EXPECT_EQ(manager.KeyForEnglishText("Shop"), std::nullopt);
}

TEST_F(TablesTest, FindMatchingEnglishTextIgnoresCaseUnlessAsked) {
    VoLocalizationManager manager(Languages(kEnglishGerman));
    std::vector<std::string> keys;
    for (const auto& match : manager.FindMatchingEnglishText("SHOP", false)) keys.push_back(match.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Shop.Title"}));
    EXPECT_TRUE(manager.FindMatchingEnglishText("SHOP", true).empty());
    keys.clear();
    for (const auto& match : manager.FindMatchingEnglishText("Same", true)) keys.push_back(match.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Same.A", "Same.B"}));
    // An empty search would be part of any text. It gives no match, and neither does null.
    EXPECT_TRUE(manager.FindMatchingEnglishText("", false).empty());
    EXPECT_TRUE(manager.FindMatchingEnglishText(std::nullopt, false).empty());
}

// The test goes through three states in order: a good table, a malformed one and none. A failed
// reload is logged, and the texts of the last good load stay in use.
TEST_F(TablesTest, ABrokenOrMissingTableKeepsTheLastGoodTexts) {
    PresentationLogCapture log;
    VoLocalizationManager manager(Languages(kEnglishGerman));
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Laden");

    folders.Packaged("Config/DisplayText_de-DE.voconfig", R"({"Text": {"Shop.Title": "Kaput)");
    // Two caches have to go before the new file is read: the loader's parsed JSON and the
    // manager's own texts.
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    manager.ResetCachedText();
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Laden");
    EXPECT_TRUE(log.Has("Display text table Config/DisplayText_de-DE.voconfig is malformed"));

    folders.RemovePackaged("Config/DisplayText_de-DE.voconfig");
    manager.ResetCachedText();
    // "Hallo" was in the first file only, so it must still come from that load, two resets
    // earlier.
    EXPECT_EQ(manager.LocalizedTextForKey("Hello.Key", "x", true), "Hallo");
    EXPECT_TRUE(log.Has("Display text table Config/DisplayText_de-DE.voconfig is missing"));
}

TEST_F(TablesTest, ATextWithABadPlaceholderFormatsWithoutThrowing) {
    // The three faulty texts are an unclosed placeholder, a name where a number belongs and stray
    // braces. The fourth is well formed and shows that the formatting itself works.
    folders.Packaged("Config/DisplayText_de-DE.voconfig",
                     Table(R"("Gold.Open": "{0 Gold", "Gold.Name": "Gold {x}", "Gold.Brace": "Gold } {",
                              "Gold.Good": "{0} Gold")"));
    VoLocalizationManager manager(Languages(kEnglishGerman));
    for (const char* key : {"Gold.Open", "Gold.Name", "Gold.Brace"}) {
        const std::string text = manager.LocalizedTextForKey(key, "", true).value_or("");
        // These keys exist only in the German table. Without this check a failed lookup would give
        // an empty text, which formats to itself and would pass the comparison below.
        ASSERT_FALSE(text.empty()) << key;
        std::string formatted;
        EXPECT_NO_THROW(formatted = VoStringExtensions::FormatSafe(text, 5)) << key;
        EXPECT_EQ(formatted, text) << key;
    }
    EXPECT_EQ(VoStringExtensions::FormatSafe(*manager.LocalizedTextForKey("Gold.Good", "", true), 5), "5 Gold");
}

// Here the manager has never loaded a German table, so there is nothing earlier to keep, and the
// lookup goes on to the English one.
TEST_F(TablesTest, AMissingTableWithoutAnEarlierOneFallsBackToEnglish) {
    PresentationLogCapture log;
    folders.RemovePackaged("Config/DisplayText_de-DE.voconfig");
    VoLocalizationManager manager(Languages(kEnglishGerman));
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Shop");
    EXPECT_TRUE(log.Has("Display text table Config/DisplayText_de-DE.voconfig is missing"));
}

// The layers are merged key by key: the second file changes "Shop.Title" only, and "Hello.Key"
// still comes from the packaged table.
TEST_F(TablesTest, BuildArtifactsLayerOverridesThePackagedTable) {
    folders.Packaged("BuildArtifacts/Text/DisplayText_de-DE.voconfig", Table(R"("Shop.Title": "Geschaeft")"));
    VoLocalizationManager manager(Languages(kEnglishGerman));
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Geschaeft");
    EXPECT_EQ(manager.LocalizedTextForKey("Hello.Key", "x", true), "Hallo");
}

TEST_F(TablesTest, ALanguageIdThatIsNoPlainFileNameReadsNoFile) {
    PresentationLogCapture log;
    folders.Packaged("DisplayText_evil.voconfig", Table(R"("Shop.Title": "Evil")"));
    VoLocalizationManager manager(
        Languages(R"({"Languages": [)" + Language("en", 10, "en-US") + "," + Language("de", 15, "../evil") + "]}"));
    // The id of the current language contains a path, so it is logged and no table is read under
    // it. The lookup ends in the English text, not in "Evil".
    EXPECT_EQ(manager.LocalizedTextForKey("Shop.Title", "x", true), "Shop");
    EXPECT_TRUE(log.Has("not a plain file name"));
}

// The order display texts resolve in, with fallback: current table by
// field key, English table by field key, current by text key, English by
// text key, current by the key of the same English text, the English text,
// the empty text.
struct FallbackCase {
    // Becomes the last part of the test's name, so it must be unique in the list and have only
    // letters, digits or underscores.
    const char* name;
    std::optional<std::string> english;
    std::optional<std::string> textKey;
    std::optional<std::string> fieldKey;
    // The text expected when all sources may be used. The next field is the answer when only the
    // current language counts, and null there means that it has no text.
    std::optional<std::string> withFallback;
    std::optional<std::string> withoutFallback;
};

// TablesTest already is a gtest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base class.
class DisplayTextFallbackTest : public TablesTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DisplayTextFallbackTest, ResolvesInOrder) {
    auto manager = std::make_shared<VoLocalizationManager>(Languages(kEnglishGerman));
    // A display text takes no manager as an argument and asks the registered one, so the manager
    // has to be registered before the text is resolved.
    IVoLocalization::Register(manager);
    const FallbackCase& c = GetParam();
    VoDisplayText text(c.english, c.textKey, c.fieldKey);
    EXPECT_EQ(text.GetLocalizedText(true), c.withFallback);
    EXPECT_EQ(text.GetLocalizedText(false), c.withoutFallback);
    // Clears the registration so that later tests do not use this manager. The checks above are
    // EXPECT, which lets the test go on after a failure; an ASSERT would return early and skip
    // this line.
    IVoLocalization::Register(nullptr);
}

// In the first case both keys have a German text and the field key wins, "Kaufen" over "Laden". In
// the second the field key is in neither table, so the text key decides. "Hello" has no key at all
// and is found through "Hello.Key", which holds the same English text, and this counts as current
// language even without fallback. With nothing given, the result is an empty text with fallback
// and null without.
INSTANTIATE_TEST_SUITE_P(
    Order, DisplayTextFallbackTest,
    ::testing::Values(
        FallbackCase{"FieldKeyInCurrent", "Shop", "Shop.Title", "tf-00000000000000aa", "Kaufen", "Kaufen"},
        FallbackCase{"TextKeyInCurrent", "Shop", "Shop.Title", "tf-ffffffffffffffff", "Laden", "Laden"},
        FallbackCase{"TextKeyOnlyInEnglish", "x", "Shop.Only.English", std::nullopt, "Only in English", std::nullopt},
        FallbackCase{"EnglishMatch", "Hello", std::nullopt, std::nullopt, "Hallo", "Hallo"},
        FallbackCase{"EnglishTextItself", "Not in any table", "No.Such.Key", std::nullopt, "Not in any table",
                     std::nullopt},
        FallbackCase{"Empty", std::nullopt, std::nullopt, std::nullopt, "", std::nullopt}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

}  // namespace
