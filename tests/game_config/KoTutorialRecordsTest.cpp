// Tutorial highlight slides and talk bubbles: the slide's fixed symbols and
// their sources, the rules that keep them, and the talk bubble's defaults and
// hide-action rule.

#include "KoEventPayloadTestSupport.h"

#include "game/config/KoConfigHilightSlide.h"
#include "game/config/KoConfigTalkBubble.h"

#include <utility>
#include <vector>

namespace {

using Proto = KoDefinitionTableGems::Prototype;
using Squares = VoList<KoConfigSquareWithZ>;

// Checks two tutorial config types, first as constructed and then after decoding JSON. Slide tests
// look at the symbols both patterns start with and at the rule that refuses changes to them;
// bubble tests look at defaults, the continue button rule and unknown enum names. KoRuleText
// supplies the rule's message, where an empty string means the rule passed, so accepted and
// refused cases can share one table.
class KoHilightSlideTest : public KoGemContentTest {};

TEST_F(KoHilightSlideTest, BothPatternsStartWithTheTutorialSymbolsOnTheirLayer) {
    KoConfigHilightSlide slide;
    EXPECT_EQ(KoConfigHilightSlide::TutorialZ, 30);
    for (KoConfigPattern* pattern : {slide.BoardPattern.get(), slide.ReelPattern.get()}) {
        EXPECT_EQ(pattern->ApplyOperation->Value(), KoPattern::Operation::Delete);
        // The constructor sets this value over the field's own default, and the source records
        // that. The same split shows below: the lists and squares come from code defaults, while
        // the values set inside them count as unsaved changes.
        EXPECT_TRUE(pattern->ApplyOperation->IsFromSource(VoValueSource::UnsavedChanges));
        EXPECT_EQ(pattern->SymbolDefinitions->Keys(), (std::vector<std::string>{"H", "P"}));
        for (auto [symbol, prototype] :
             {std::pair{"H", Proto::TutorialHighlighted}, std::pair{"P", Proto::TutorialPointout}}) {
            SCOPED_TRACE(symbol);
            // FindChild returns a general type, so the cast also checks that the symbol holds a
            // list of squares.
            auto* squares = dynamic_cast<Squares*>(pattern->SymbolDefinitions->FindChild(symbol));
            ASSERT_NE(squares, nullptr);
            EXPECT_TRUE(squares->DoesExist());
            EXPECT_TRUE(squares->IsFromSource(VoValueSource::CodeDefault));
            // Fatal, because Item(0) is read next.
            ASSERT_EQ(squares->Count(), 1);
            KoConfigSquareWithZ* square = squares->Item(0);
            EXPECT_TRUE(square->IsFromSource(VoValueSource::CodeDefault));
            EXPECT_EQ(square->Z->Value(), 30);
            EXPECT_TRUE(square->Z->IsFromSource(VoValueSource::UnsavedChanges));
            ASSERT_EQ(square->GemGroup->Pieces->Count(), 1);
            const KoConfigGemPiece* piece = square->GemGroup->Pieces->Item(0);
            EXPECT_EQ(piece->Prototype->Value(), prototype);
            EXPECT_TRUE(piece->Prototype->IsFromSource(VoValueSource::UnsavedChanges));
        }
    }
    EXPECT_EQ(KoRuleText(slide), "");
}

TEST_F(KoHilightSlideTest, ASlideOfRowsAloneValidatesAndDeletes) {
    // Rows alone are enough: H and P come from the constructor's definitions, which decoding
    // leaves in place when the JSON has no SymbolDefinitions.
    auto slide = KoDecoded<KoConfigHilightSlide>(
        R"({"BoardPattern": {"PatternData": ["H  P", " HH "]}, "ReelPattern": {"PatternData": ["  P    "]}})");
    slide->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(slide->IsValid()) << slide->GetValidationMessage(true);
    // Neither pattern names an operation, so the constructor's Delete must survive decoding.
    EXPECT_EQ(slide->BoardPattern->ApplyOperation->Value(), KoPattern::Operation::Delete);
    EXPECT_EQ(slide->ReelPattern->ApplyOperation->Value(), KoPattern::Operation::Delete);
}

TEST_F(KoHilightSlideTest, EditedSymbolsFailWithTheFirstPatternThatDiffers) {
    const std::string board = "BoardPattern's symbol definitions should be left in their default configuration.";
    const std::string reel = "ReelPattern's symbol definitions should be left in their default configuration.";
    // Right symbol and right piece, with only the layer changed from 30 to 31, so the rule has to
    // compare Z too.
    const std::string pointOut31 =
        R"({"SymbolDefinitions": {"P": [{"Z": 31, "GemGroup": {"Pieces": [{"Prototype": "TutorialPointout"}]}}]}})";
    // H and P stay as they were here; the additional symbol X is what makes the definitions
    // differ.
    const std::string extraX =
        R"({"SymbolDefinitions": {"X": [{"Z": 30, "GemGroup": {"Pieces": [{"Prototype": "TutorialHighlighted"}]}}]}})";
    struct Case {
        std::string Json;
        std::string Text;
    };
    // In the third case both patterns differ and only the board text is expected, which fixes the
    // order of the check. The others change one thing each: a different piece, a second piece in
    // the group, two squares in place of one, an empty list and a null.
    const std::vector<Case> cases = {
        {R"({"BoardPattern": )" + extraX + "}", board},
        {R"({"ReelPattern": )" + pointOut31 + "}", reel},
        {R"({"BoardPattern": )" + pointOut31 + R"(, "ReelPattern": )" + extraX + "}", board},
        {R"({"ReelPattern": {"SymbolDefinitions": {"H": [{"Z": 30, "GemGroup": {"Pieces": [{"Prototype": "TutorialPointout"}]}}]}}})",
         reel},
        {R"({"BoardPattern": {"SymbolDefinitions": {"H": [{"Z": 30, "GemGroup": {"Pieces": [{"Prototype": "TutorialHighlighted"}, {"Prototype": "Ice"}]}}]}}})",
         board},
        {R"({"BoardPattern": {"SymbolDefinitions": {"P": [{"Z": 30}, {"Z": 30}]}}})", board},
        {R"({"BoardPattern": {"SymbolDefinitions": {"P": []}}})", board},
        {R"({"BoardPattern": {"SymbolDefinitions": {"P": null}}})", board},
        // Operation and filter are the designer's.
        {R"({"BoardPattern": {"ApplyOperation": "Overwrite", "Filter": {"_type": "Filter", "_value": {}}}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Json);
        // The cases skip Validate and compare the rule's text exactly, so a message with a second
        // complaint appended would fail.
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigHilightSlide>(c.Json)), c.Text);
    }
}

class KoTalkBubbleTest : public KoGemContentTest {};

TEST_F(KoTalkBubbleTest, Defaults) {
    KoConfigTalkBubble bubble;
    // Optional checks let a bubble be left out without that being an error.
    EXPECT_EQ(bubble.Checks(), VoValidityChecks::Optional);
    EXPECT_TRUE(bubble.Text->IsEmpty());
    EXPECT_EQ(bubble.Text->EnglishText(), "");
    EXPECT_FALSE(bubble.ShowContinueButton->Value());
    EXPECT_EQ(bubble.AlignmentTarget->Value(), TalkBubbleTarget::Center);
    EXPECT_EQ(bubble.AlignmentGridSquare->MakeSceneObject(), (VoPointInt2d{0, 0}));
    EXPECT_EQ(bubble.XOffset->Value(), 0.0f);
    EXPECT_EQ(bubble.YOffset->Value(), 0.0f);
    EXPECT_EQ(bubble.AlignmentAnchor->Value(), KoTutorialBubble::AlignmentOrigin::Center);
    // The two transitions differ by default, out to the right and in from the left, so swapping
    // the fields would be noticed.
    EXPECT_EQ(bubble.OutTransition->Value(), TalkBubbleDirection::Right);
    EXPECT_EQ(bubble.InTransition->Value(), TalkBubbleDirection::Left);
    EXPECT_EQ(KoConfigTalkBubble::TextKeySuggestionDelegate(), nullptr);
}

TEST_F(KoTalkBubbleTest, AHideActionHasNoContinueButton) {
    const std::string refused = "Can't show a continue button for a hide bubble action.";
    // A bubble without text is the hide action. Absent, empty and null English text all count as
    // no text, so each is refused once the button is on, and the last case shows that real text
    // lifts the refusal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({})", ""},
        {R"({"Text": "", "ShowContinueButton": false})", ""},
        {R"({"Text": "", "ShowContinueButton": true})", refused},
        {R"({"ShowContinueButton": true})", refused},
        {R"({"Text": {"_englishText": null}, "ShowContinueButton": true})", refused},
        {R"({"Text": "Tap to spin!", "ShowContinueButton": true})", ""},
    };
    for (const auto& [json, text] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigTalkBubble>(json)), text);
    }
}

TEST_F(KoTalkBubbleTest, UnknownMemberNamesTakeTheTypeDefaultWithOneLine) {
    // The capture has to exist before decoding starts, since the lines are logged during the
    // decode.
    KoLogCapture log;
    auto bubble = KoDecoded<KoConfigTalkBubble>(
        R"({"AlignmentTarget": "Middle", "OutTransition": "Sideways", "AlignmentAnchor": "MidBottom", "InTransition": "Top"})");
    // The type default, not the field's: Top, not Right.
    EXPECT_EQ(bubble->OutTransition->Value(), TalkBubbleDirection::Top);
    EXPECT_TRUE(bubble->OutTransition->IsUndefined());
    EXPECT_EQ(bubble->AlignmentTarget->Value(), TalkBubbleTarget::Center);
    // Center is also this field's own default, so the value can't tell a refused name from an
    // absent one; the undefined flag does.
    EXPECT_TRUE(bubble->AlignmentTarget->IsUndefined());
    EXPECT_EQ(bubble->AlignmentAnchor->Value(), KoTutorialBubble::AlignmentOrigin::MidBottom);
    EXPECT_EQ(bubble->InTransition->Value(), TalkBubbleDirection::Top);
    const std::vector<std::string> lines = log.sink->Texts();
    // Two of the four names are unknown, so two lines are expected: "MidBottom" and "Top" decode
    // without logging. Fatal, because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(
        lines[0].find("Unable to decode enum value of Middle for enum type Quorvalen.Game.Puzzle.TalkBubbleTarget."),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Unable to decode enum value of Sideways for enum type "
                            "Quorvalen.Game.Puzzle.TalkBubbleDirection. Replacing with undefined default value."),
              std::string::npos)
        << lines[1];
    // The refused names are not written back.
    const boost::json::object written = KoEncoded(*bubble).as_object();
    // Undefined values are left out when encoding, so the substituted Top and Center don't end up
    // in the output as if they had been chosen.
    EXPECT_FALSE(written.contains("OutTransition"));
    EXPECT_FALSE(written.contains("AlignmentTarget"));
}

}  // namespace
