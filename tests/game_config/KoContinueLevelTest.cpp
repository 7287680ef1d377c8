// Continue offers: the price and the burst rules.

#include <gtest/gtest.h>

#include "game/config/KoContinueLevel.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Checks a continue offer in two ways: the burst rule is called directly for its text, and a whole
// validation pass is run for the outcome a reader of the config sees. The two can differ, because
// a pass reports an undefined list entry as an invalid child before the offer's own rule counts. A
// second test covers the price, from its default through a decode and back to text, and then its
// lower limit.
class KoContinueLevelTest : public KoGameRecordTest {};

TEST_F(KoContinueLevelTest, BurstRules) {
    struct Case {
        const char* json;
        const char* message;  // "" passes
        // Rows with two values expect CustomError. The status is not read for rows that pass.
        VoValidStatus status = VoValidStatus::CustomError;
    };
    // Entries are checked in list order and numbered from 0, so for VBurst, Diamond the message
    // names burst 1, and for Rocket, Diamond it stops at burst 0 without reaching Diamond.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"AddedBursts":[]})", ""},
        {R"({"AddedBursts":["VBurst","OrangeSuperwild"]})", ""},
        {R"({"AddedBursts":["ABurst"]})", ""},
        {R"({"AddedBursts":["OrangeSuperwild"]})", ""},
        {R"({"AddedBursts":["HBurst","VBurst","ABurst"]})", "Cannot add more than two bursts with a continue token."},
        // The count comes before any entry.
        {R"({"AddedBursts":["Diamond","Diamond","Diamond"]})",
         "Cannot add more than two bursts with a continue token."},
        {R"({"AddedBursts":["VBurst","Diamond"]})", "Burst 1 must be a burst, is Diamond instead."},
        {R"({"AddedBursts":["TutorialVBurst"]})", "Burst 0 must be a burst, is TutorialVBurst instead."},
        {R"({"AddedBursts":["Totem"]})", "Burst 0 must be a burst, is Totem instead."},
        {R"({"AddedBursts":["AnyBasicGem"]})", "Burst 0 must be a burst, is AnyBasicGem instead."},
        // A name that is no prototype leaves its entry undefined, which its
        // list reports first in a validation pass.
        {R"({"AddedBursts":["VBurst","Rocket"]})", "Burst 1 must be defined.", VoValidStatus::InvalidChild},
        {R"({"AddedBursts":["Rocket","Diamond"]})", "Burst 0 must be defined.", VoValidStatus::InvalidChild},
    };
    // Lives for the whole loop to take the log lines of names such as Rocket; nothing here reads
    // them.
    KoLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto offer = VoValue::CreateInstanceFromType<KoContinueLevel>();
        ASSERT_NE(offer, nullptr);
        offer->Decode(KoParse(c.json), VoValueSource::AppBundle);
        // An offer without a complaint gives no value, which value_or turns into the empty text of
        // the passing rows.
        EXPECT_EQ(offer->DoCustomValidation().value_or(""), c.message);
        offer->Validate(VoValidationMode::Silent, true);
        // Looks at the first character, since comparing the pointer with "" would compare
        // addresses and not text.
        if (*c.message == '\0') {
            EXPECT_TRUE(offer->IsValid()) << offer->GetValidationMessage(true);
        } else {
            EXPECT_FALSE(offer->IsValid());
            EXPECT_EQ(offer->ValidStatus(), c.status);
            // In the InvalidChild rows the failure belongs to the list entry, so the offer's own
            // message is not compared.
            if (c.status == VoValidStatus::CustomError) {
                EXPECT_EQ(offer->GetValidationMessage(false), c.message);
            }
        }
    }
}

TEST_F(KoContinueLevelTest, CostDefaultsTo900AndMustNotBeNegative) {
    auto offer = VoValue::CreateInstanceFromType<KoContinueLevel>();
    // Read before any decode, so 900 comes from construction alone.
    EXPECT_EQ(offer->Cost->Value(), 900);
    offer->Decode(KoParse(R"({"Cost":1200,"AddedBursts":["HBurst"]})"), VoValueSource::AppBundle);
    EXPECT_EQ(offer->Cost->Value(), 1200);
    ASSERT_EQ(offer->AddedBursts->Count(), 1);
    EXPECT_EQ(offer->AddedBursts->Item(0)->Value(), KoDefinitionTableGems::Prototype::HBurst);
    EXPECT_EQ(KoWrite(*offer), R"({"Cost":1200,"AddedBursts":["HBurst"]})");

    offer->Decode(KoParse(R"({"Cost":-1})"), VoValueSource::Downloaded);
    offer->Validate(VoValidationMode::Silent, true);
    // The failure is recorded on Cost itself, and the offer becomes invalid through its member.
    EXPECT_EQ(offer->Cost->ValidStatus(), VoValidStatus::LessThanMinimum);
    EXPECT_FALSE(offer->IsValid());
}

}  // namespace
