// The error texts file: its English defaults when no layer defines it, and
// the key, folder and checks of each constructor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/text/VoDisplayString.h"
#include "game/config/KoErrorStringConfig.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Checks the error texts record in three states: freshly created with no layer decoded, after a
// layer that sets a single text, and as built by each of its constructors. The first state is
// compared row by row with the table of shipped wording, which fixes both the texts and their
// order. The constructor test then looks at key, folder and checks, and at how the type is
// registered for creation by type.
class KoErrorStringConfigTest : public KoGameRecordTest {};

// One expected member: its key in the file and its English text, compared character for character,
// double spaces and odd grammar included.
struct TextRow {
    const char* key;
    const char* english;
};

// Shipped wording, verbatim.
const std::vector<TextRow> kDefaults = {
    {"ErrorDialogTitle", "Error"},
    {"ProfileSelectionFailed", "Profile selection failed.  Please try again."},
    {"OptionsCannotEditProfileOffline", "Cannot edit profile while offline"},
    {"OptionsCannotLogoutOffline", "Cannot log out while offline."},
    {"OptionsLoginFailed", "Login failed, please try again."},
    {"OptionsLogoutFailed", "Log out failed, please try again."},
    {"IapPurchaseSuccess", "Purchase succeeded"},
    {"IapPurchaseUnknown", "An error occurred"},
    {"IapPurchaseOffline", "Unable to purchase while offline"},
    {"IapPurchaseStoreNotAvailable", "Store is not available"},
    {"IapPurchaseStoreNotReady", "Store is not ready"},
    {"IapPurchaseCancelled", "Purchase was cancelled"},
    {"IapPurchaseProductCannotBePurchased", "The product cannot be purchase at this time"},
    {"IapPurchaseProductIdNotFound", "The product ID was not found"},
    {"IapPurchasePurchaseInProgress", "A purchase is already in progress"},
    {"PromoCodeOffline", "Promo codes cannot be redeemed while offline."},
    {"PromoCodeNotLoggedIn", "Promo codes cannot be redeemed unless you are logged in."},
    {"PromoCodeServiceProblem", "There was a problem with the promo code service. Please try again later."},
    {"PromoCodeTimedOut", "The request timed out. Please check your connection and try again."},
    {"PromoCodeInvalid", "That promo code does not exist or has already been redeemed."},
    {"MiscVideoLoadFailed", "The video could not be loaded. Please try again."},
};

// The order is part of the check, as key i must be row i of the table. A new text therefore needs
// its row at the same position, and the count of 21 in the constructor test has to change with it.
TEST_F(KoErrorStringConfigTest, UndefinedItHoldsTheTwentyOneEnglishDefaultsInOrder) {
    auto config = VoValue::CreateInstanceFromType<KoErrorStringConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->IsUndefined());
    // Asserted, not just expected, because the loop indexes Keys() up to the size of the table.
    ASSERT_EQ(config->Keys().size(), kDefaults.size());
    for (size_t i = 0; i < kDefaults.size(); ++i) {
        SCOPED_TRACE(kDefaults[i].key);
        EXPECT_EQ(config->Keys()[i], kDefaults[i].key);
        // The cast is made on a pointer so that a member of another type gives null and a clear
        // failure, where a reference cast would throw.
        auto* text = dynamic_cast<VoDisplayString*>(&config->UntypedItem(kDefaults[i].key));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->EnglishText(), kDefaults[i].english);
        // With no layer decoded, the localized text is expected to be the same English wording, so
        // a dialog has something to show even then.
        EXPECT_EQ(text->LocalizedText(), kDefaults[i].english);
        EXPECT_EQ(text->Checks(), VoValidityChecks::Default);
    }
}

TEST_F(KoErrorStringConfigTest, ALayerReplacesOnlyTheTextsItSets) {
    KoErrorStringConfig config(VoValidityChecks::Optional);
    // One key of the 21 is given. The untouched texts checked below stand on both sides of it in
    // key order, so a decode that reset the members it does not name, or those after the one it
    // does, would be caught.
    config.Decode(KoParse(R"({"IapPurchaseOffline":"Offline - try later"})"), VoValueSource::Downloaded);
    ASSERT_EQ(config.DecodeException(), nullptr);
    EXPECT_EQ(config.IapPurchaseOffline->LocalizedText(), "Offline - try later");
    EXPECT_EQ(config.ErrorDialogTitle->LocalizedText(), "Error");
    EXPECT_EQ(config.IapPurchaseProductCannotBePurchased->LocalizedText(),
              "The product cannot be purchase at this time");
}

TEST_F(KoErrorStringConfigTest, EachConstructorGivesItsKeyFolderAndChecks) {
    struct Case {
        const char* name;
        std::shared_ptr<KoErrorStringConfig> config;
        const char* key;
        const char* folder;
        VoValidityChecks checks;
    };
    // Without a folder the record goes to Config, and without a name its key is ErrorStrings. Left
    // out checks have no single default: a name alone gives Optional, while a name with a folder
    // gives Default.
    const Case cases[] = {
        {"name, checks, folder", std::make_shared<KoErrorStringConfig>("Texts", VoValidityChecks::NotEmpty, "Other"),
         "Texts", "Other", VoValidityChecks::NotEmpty},
        {"name, folder", std::make_shared<KoErrorStringConfig>("Texts", "Other"), "Texts", "Other",
         VoValidityChecks::Default},
        {"name", std::make_shared<KoErrorStringConfig>("Texts"), "Texts", "Config", VoValidityChecks::Optional},
        {"checks", std::make_shared<KoErrorStringConfig>(VoValidityChecks::Optional), "ErrorStrings", "Config",
         VoValidityChecks::Optional},
        {"by type", VoValue::CreateInstanceFromType<KoErrorStringConfig>(), "ErrorStrings", "Config",
         VoValidityChecks::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.config, nullptr);
        EXPECT_EQ(c.config->Key(), c.key);
        EXPECT_EQ(c.config->FolderName(), c.folder);
        EXPECT_EQ(c.config->Checks(), c.checks);
        // Each way of building has to fill in the whole set of texts, whatever key, folder or
        // checks it was given.
        EXPECT_EQ(c.config->Keys().size(), 21u);
    }
    // Created by type through the checks-only constructor.
    const VoGeneratedFactoryEntry* entry = TableEntry<KoErrorStringConfig>();
    // Asserted first because the entry is dereferenced on the next line.
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->TakesChecks);
}

}  // namespace
