#include "engine/config/text/VoDisplayString.h"

#include "VoLocalizationFake.h"
#include "VoValueTestSupport.h"
#include "engine/config/values/VoJsonDom.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VS = VoValueSource;

boost::json::value Parse(const char* text) { return boost::json::parse(text); }

// A config record with a user-facing text, as the game declares them.
class TestDialogConfig : public VoDictionary<> {
public:
    VO_FIELD(VoDisplayString, Title, "Spin");
    VO_FIELD(VoInt, Count, 1);
};

bool IsFieldKey(const std::string& key) {
    return key.size() == 19 && key.rfind("tf-", 0) == 0 &&
           key.find_first_not_of("0123456789abcdef", 3) == std::string::npos;
}

}  // namespace

TEST(VoDisplayStringTest, BareStringDecodesAsTheEnglishText) {
    auto text = std::make_shared<VoDisplayString>();
    text->Decode(Parse("{\"_textKey\": \"ui.play\", \"_fieldKey\": \"tf-0123456789abcdef\"}"), VS::AppBundle);
    text->Decode(Parse("\"Play\""), VS::Downloaded);
    ASSERT_EQ(text->DecodeException(), nullptr);
    EXPECT_EQ(text->EnglishText(), "Play");
    EXPECT_EQ(text->GetValue("_englishText")->Source(), VS::Downloaded);
    EXPECT_EQ(text->TextKey(), "ui.play");
    EXPECT_EQ(text->FieldKey(), "tf-0123456789abcdef");
    EXPECT_TRUE(HasAny(text->Source(), VS::Downloaded));
}

TEST(VoDisplayStringTest, ObjectFormRoundTrips) {
    const char* json =
        "{\"LocalizationFlags\":\"IgnoreNotUserFacing\",\"_englishText\":\"Spin\",\"_textKey\":\"ui.spin\","
        "\"_fieldKey\":\"tf-0123456789abcdef\"}";
    auto text = std::make_shared<VoDisplayString>();
    text->Decode(Parse(json), VS::Downloaded);
    ASSERT_EQ(text->DecodeException(), nullptr);
    EXPECT_EQ(text->EnglishText(), "Spin");
    EXPECT_EQ(text->TextKey(), "ui.spin");
    EXPECT_TRUE(text->HasTextKey());
    EXPECT_EQ(text->ToJsonString(0, VS::Downloaded), json);
}

TEST(VoDisplayStringTest, EncodingGivesAFieldKeyOnce) {
    auto text = std::make_shared<VoDisplayString>("Play");
    EXPECT_FALSE(text->FieldKey().has_value());

    const std::string first = text->ToJsonString(0, VS::Any);
    const VoDisplayString::Text key = text->FieldKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(IsFieldKey(*key)) << *key;
    EXPECT_EQ(text->GetValue("_fieldKey")->Source(), VS::UnsavedChanges);
    EXPECT_TRUE(HasAny(text->Source(), VS::UnsavedChanges));
    EXPECT_EQ(first, "{\"LocalizationFlags\":\"Localize\",\"_englishText\":\"Play\",\"_fieldKey\":\"" + *key + "\"}");

    EXPECT_EQ(text->ToJsonString(0, VS::Any), first);
    EXPECT_EQ(text->FieldKey(), key);
}

TEST(VoDisplayStringTest, LocalizationFlagsDecodeAsAnEnumByName) {
    auto text = std::make_shared<VoDisplayString>("Play");
    const VoStringBackedEnum<VoLocalizationFlags>& flags = *text->LocalizationFlags;
    EXPECT_EQ(flags.Value(), VoLocalizationFlags::Localize);
    EXPECT_EQ(flags.Source(), VS::CodeDefault);

    text->Decode(Parse(R"({"LocalizationFlags": "IgnoreNotUserFacing"})"), VS::AppBundle);
    EXPECT_EQ(flags.Value(), VoLocalizationFlags::IgnoreNotUserFacing);
    EXPECT_EQ(flags.Source(), VS::AppBundle);

    // A name that is no flag: one line, and the flags read as unset instead
    // of holding the stray text.
    LogCapture log;
    text->Decode(Parse(R"({"LocalizationFlags": "Shout"})"), VS::Downloaded);
    EXPECT_EQ(text->DecodeException(), nullptr);
    EXPECT_TRUE(flags.IsUndefined());
    const auto lines = log.sink->Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Unable to decode enum value of Shout for enum type "
                            "Quorvalen.Engine.Config.VoLocalizationFlags. Replacing with undefined default value."),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(text->ToJsonString(0, VS::Any).find("LocalizationFlags"), std::string::npos);

    // The kind is sequential: a number past the last flag is out of range.
    auto numbered = std::make_shared<VoDisplayString>();
    numbered->LocalizationFlags->SetValueAsInt(2);
    numbered->LocalizationFlags->UpdateValidStatus(true);
    EXPECT_EQ(numbered->LocalizationFlags->ValidStatus(), VoValidStatus::GreaterThanMaximum);
}

TEST(VoDisplayStringTest, DefaultEnglishTextAndReset) {
    auto text = std::make_shared<VoDisplayString>("Spin");
    EXPECT_EQ(text->EnglishText(), "Spin");
    EXPECT_EQ(text->Source(), VS::CodeDefault);
    EXPECT_FALSE(text->IsUndefined());

    text->SetEnglishText("Turn");
    text->SetTextKey("ui.turn");
    EXPECT_EQ(text->GetValue("_englishText")->Source(), VS::UnsavedChanges);
    EXPECT_TRUE(HasAny(text->Source(), VS::UnsavedChanges));

    text->Reset();
    EXPECT_EQ(text->EnglishText(), "Spin");
    EXPECT_FALSE(text->TextKey().has_value());
    EXPECT_EQ(text->GetValue("_englishText")->Source(), VS::UnsavedChanges);
    ASSERT_TRUE(text->FieldKey().has_value());
    EXPECT_TRUE(IsFieldKey(*text->FieldKey()));

    auto plain = std::make_shared<VoDisplayString>();
    plain->SetEnglishText("x");
    plain->Reset();
    EXPECT_FALSE(plain->EnglishText().has_value());
}

TEST(VoDisplayStringTest, SetCopiesTheThreeStrings) {
    auto from = std::make_shared<VoDisplayString>();
    from->Decode(Parse("{\"_englishText\":\"A\",\"_textKey\":\"k.a\",\"_fieldKey\":\"tf-aaaaaaaaaaaaaaaa\"}"),
                 VS::AppBundle);
    auto to = std::make_shared<VoDisplayString>("B");
    to->Set(*from);
    EXPECT_EQ(to->EnglishText(), "A");
    EXPECT_EQ(to->TextKey(), "k.a");
    EXPECT_EQ(to->FieldKey(), "tf-aaaaaaaaaaaaaaaa");
    EXPECT_EQ(to->GetValue("_fieldKey")->Source(), VS::UnsavedChanges);
}

TEST(VoDisplayStringTest, LocalizedTextThroughTheTables) {
    LocalizationScope scope;
    scope.tables->current = {{"tf-aaaaaaaaaaaaaaaa", "Tourner"}, {"ui.play", "Jouer"}};
    scope.tables->english = {{"ui.play", "Play"}};

    auto byField = std::make_shared<VoDisplayString>();
    byField->Decode(Parse("{\"_englishText\":\"Spin\",\"_textKey\":\"ui.play\",\"_fieldKey\":\"tf-aaaaaaaaaaaaaaaa\"}"),
                    VS::AppBundle);
    EXPECT_EQ(byField->LocalizedText(), "Tourner");
    EXPECT_EQ(byField->AsString(), "Tourner");
    EXPECT_EQ(byField->ToString(), "Tourner");
    EXPECT_EQ(byField->GetKeyUsedInConfig(), "tf-aaaaaaaaaaaaaaaa");
    EXPECT_EQ(byField->GetEnglishPreviewText(), "Play");
    EXPECT_EQ(byField->GetSummaryString(), "Play");

    // Only the English text is known: its key in the tables is used.
    auto byEnglish = std::make_shared<VoDisplayString>("Play");
    EXPECT_EQ(byEnglish->LocalizedText(), "Jouer");
    EXPECT_FALSE(byEnglish->IsEmpty());

    auto unknown = std::make_shared<VoDisplayString>("Nothing like it");
    EXPECT_EQ(unknown->LocalizedText(), "Nothing like it");
    EXPECT_EQ(VoDisplayString::ToText(unknown.get()), "Nothing like it");
    EXPECT_EQ(VoDisplayString::ToText(nullptr), std::nullopt);
    EXPECT_EQ(unknown->GetLocalizedText(false), std::nullopt);
}

TEST(VoDisplayStringTest, EmptyEnglishTextWithoutEntriesIsEmpty) {
    LocalizationScope scope;
    auto text = std::make_shared<VoDisplayString>("");
    EXPECT_EQ(text->LocalizedText(), "");
    EXPECT_TRUE(text->IsEmpty());
    auto none = std::make_shared<VoDisplayString>();
    EXPECT_EQ(none->LocalizedText(), "");
    EXPECT_TRUE(none->IsEmpty());
}

TEST(VoDisplayStringTest, OtherNodeKindsFailTheDecode) {
    auto text = std::make_shared<VoDisplayString>("Spin");
    text->Decode(Parse("42"), VS::Downloaded);
    EXPECT_NE(text->DecodeException(), nullptr);
    EXPECT_EQ(text->EnglishText(), "Spin");
}

TEST(VoDisplayStringTest, AsAFieldOfARecord) {
    auto config = std::make_shared<TestDialogConfig>();
    EXPECT_EQ(config->Title->EnglishText(), "Spin");
    config->Decode(Parse("{\"Title\": \"Login failed, please try again.\", \"Count\": 2}"), VS::AppBundle);
    ASSERT_EQ(config->DecodeException(), nullptr);
    EXPECT_EQ(config->Title->LocalizedText(), "Login failed, please try again.");
    EXPECT_EQ(config->Title->Container(), config.get());

    config->Title->DisableSync().SetKeySuggestion(nullptr);
    EXPECT_EQ(config->Title->EditorOnly_GetSuggestion(), nullptr);
    config->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(config->IsValid()) << config->GetValidationMessage(true);
}
