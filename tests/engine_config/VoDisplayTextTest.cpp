#include "engine/config/text/VoDisplayText.h"

#include "VoLocalizationFake.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Text = std::optional<std::string>;

// The plainest display text: three stored strings.
class PlainText : public IVoDisplayText {
public:
    PlainText(Text englishText, Text textKey, Text fieldKey)
        : english(std::move(englishText)), textKey(std::move(textKey)), fieldKey(std::move(fieldKey)) {}

    Text LocalizedText() const override { return GetLocalizedText(true); }
    Text EnglishText() const override { return english; }
    void SetEnglishText(Text text) override { english = std::move(text); }
    Text TextKey() const override { return textKey; }
    void SetTextKey(Text key) override { textKey = std::move(key); }
    Text FieldKey() const override { return fieldKey; }
    Text GetLocalizedText(bool fallbackToEnglish) const override {
        return VoDisplayText::GetLocalizedText(*this, fallbackToEnglish);
    }
    std::string GetEnglishPreviewText() const override { return VoDisplayText::GetEnglishPreviewText(*this); }
    void Set(const IVoDisplayText& dna) override {
        english = dna.EnglishText();
        textKey = dna.TextKey();
        fieldKey = dna.FieldKey();
    }
    bool HasTextKey() const override { return textKey && !textKey->empty(); }
    Text GetKeyUsedInConfig() const override { return VoDisplayText::GetKeyUsedInConfig(*this); }
    void ApplyModifiedProperties(VoValue*) override {}
    void Reset() override {}

    Text english;
    Text textKey;
    Text fieldKey;
};

}  // namespace

TEST(VoDisplayTextTest, LocalizedTextLookupOrder) {
    LocalizationScope scope;
    FakeLocalization& tables = *scope.tables;
    tables.current = {{"tf-field", "Champ"}, {"ui.play", "Jouer"}, {"ui.spin", "Tourner"}};
    tables.english = {{"tf-field", "Field"},
                      {"ui.play", "Play"},
                      {"ui.spin", "Spin"},
                      {"tf-en", "Only English"},
                      {"ui.en", "English key"}};

    struct Case {
        const char* name;
        PlainText text;
        bool fallback;
        Text expected;
    };
    const Case cases[] = {
        {"field key first", {"Spin", "ui.play", "tf-field"}, true, "Champ"},
        {"then text key", {"Spin", "ui.play", "tf-none"}, true, "Jouer"},
        {"then the English text's key", {"Spin", std::nullopt, std::nullopt}, true, "Tourner"},
        {"English entry of the field key with fallback", {"x", "ui.play", "tf-en"}, true, "Only English"},
        {"no English entry without fallback", {"x", "ui.en", "tf-en"}, false, std::nullopt},
        {"English entry of the text key", {"x", "ui.en", std::nullopt}, true, "English key"},
        {"English text as the last resort", {"Unknown", "ui.none", "tf-none"}, true, "Unknown"},
        {"nothing without fallback", {"Unknown", "ui.none", "tf-none"}, false, std::nullopt},
        {"empty English text", {"", std::nullopt, std::nullopt}, true, ""},
        {"null English text", {std::nullopt, std::nullopt, std::nullopt}, true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.GetLocalizedText(c.fallback), c.expected) << c.name;
    }
}

TEST(VoDisplayTextTest, EnglishAsCurrentLanguageSkipsTheSecondLookup) {
    LocalizationScope scope;
    scope.tables->englishIsCurrent = true;
    scope.tables->english = {{"ui.play", "Play"}};
    EXPECT_EQ(PlainText("x", "ui.play", std::nullopt).GetLocalizedText(false), "Play");
    EXPECT_EQ(PlainText("x", "ui.none", std::nullopt).GetLocalizedText(true), "x");
}

TEST(VoDisplayTextTest, WithoutTablesTheEnglishTextIsUsed) {
    LocalizationScope scope;
    IVoLocalization::Register(nullptr);
    PlainText text("Play", "ui.play", "tf-1");
    EXPECT_EQ(text.LocalizedText(), "Play");
    EXPECT_EQ(text.GetLocalizedText(false), std::nullopt);
    EXPECT_EQ(text.GetEnglishPreviewText(), "Play");
    EXPECT_EQ(text.GetKeyUsedInConfig(), std::nullopt);
}

TEST(VoDisplayTextTest, EnglishPreview) {
    LocalizationScope scope;
    scope.tables->english = {{"tf-field", "Field text"}, {"ui.play", "Play text"}};
    EXPECT_EQ(PlainText("authored", "ui.play", "tf-field").GetEnglishPreviewText(), "Field text");
    EXPECT_EQ(PlainText("authored", "ui.play", "tf-none").GetEnglishPreviewText(), "Play text");
    EXPECT_EQ(PlainText("authored", "ui.none", "tf-none").GetEnglishPreviewText(), "authored");
    // Without a text key the tables are not asked.
    EXPECT_EQ(PlainText("authored", std::nullopt, "tf-field").GetEnglishPreviewText(), "authored");
    EXPECT_EQ(PlainText(std::nullopt, std::nullopt, std::nullopt).GetEnglishPreviewText(), "");
}

TEST(VoDisplayTextTest, KeyUsedInConfig) {
    LocalizationScope scope;
    scope.tables->current = {{"tf-field", "Champ"}, {"ui.play", "Jouer"}};
    scope.tables->english = {{"ui.spin", "Spin"}};
    EXPECT_EQ(PlainText("Spin", "ui.play", "tf-field").GetKeyUsedInConfig(), "tf-field");
    EXPECT_EQ(PlainText("Spin", "ui.play", "tf-none").GetKeyUsedInConfig(), "ui.play");
    EXPECT_EQ(PlainText("Spin", "ui.none", "tf-none").GetKeyUsedInConfig(), "ui.spin");
    EXPECT_EQ(PlainText("Other", "ui.none", "tf-none").GetKeyUsedInConfig(), std::nullopt);
}

TEST(VoDisplayTextTest, GeneratedFieldKeys) {
    const std::string a = VoDisplayText::GenerateFieldKey();
    const std::string b = VoDisplayText::GenerateFieldKey();
    ASSERT_EQ(a.size(), 19u);
    EXPECT_EQ(a.substr(0, 3), "tf-");
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef", 3), std::string::npos);
    EXPECT_NE(a, b);
}
