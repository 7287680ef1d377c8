// The backend's records that content refers to: server timings, products,
// and the purchase and promo-code status codes.

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/backend/KoPurchase.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Pins the key names, default values, numeric codes and registration positions that stored content
// relies on, so a change to one of them shows up as a failing test. The record tests create a
// value through the type registry or directly, decode JSON into it with a stated source, and then
// read back the typed fields. Decoding is checked for a stored exception before the values are
// read. The enum tables stand apart and use no fixture.
class KoBackendRecordsTest : public KoGameRecordTest {};

TEST_F(KoBackendRecordsTest, ServerTimingsKeepTheirDefaultsForKeysAFileLeavesOut) {
    auto settings = VoValue::CreateInstanceFromType<KoServerSettingsConfig>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Key(), "ServerSettingsConfig");
    EXPECT_EQ(settings->FolderName(), "Config");
    EXPECT_EQ(settings->Checks(), VoValidityChecks::Default);

    // Just two of the eight keys are given, so the other six must come through decoding untouched.
    // "00:02:30" is 2 × 60 + 30 = 150 seconds, the value expected in the table below.
    settings->Decode(KoParse(R"({"TimeBetweenSyncRequests":"00:02:30","LumoTimeBetweenFetchAdkAttempts":"00:00:12"})"),
                     VoValueSource::Downloaded);
    ASSERT_EQ(settings->DecodeException(), nullptr);
    struct Row {
        const char* key;
        TimeSpan value;
    };
    // The row order matters: row i is compared with Keys()[i], so moving a field in the record
    // means moving its row here.
    const Row rows[] = {
        {"MaxFrontEndWaitForConfig", TimeSpan::FromSeconds(3)},
        {"TimeBetweenConfigDownloadAttempts", TimeSpan::FromSeconds(30)},
        {"TimeBetweenSyncRequests", TimeSpan::FromSeconds(150)},
        {"TimeBetweenGetMinBuildNumberRequests", TimeSpan::FromSeconds(5)},
        {"GameServerTimeBetweenLoginAttemptsShort", TimeSpan::FromSeconds(5)},
        {"GameServerTimeBetweenLoginAttemptsLong", TimeSpan::FromSeconds(5)},
        {"LumoTimeBetweenFetchTokenAttempts", TimeSpan::FromSeconds(5)},
        {"LumoTimeBetweenFetchAdkAttempts", TimeSpan::FromSeconds(12)},
    };
    // Fatal on purpose: with fewer keys than rows, the loop would index past the end of Keys().
    ASSERT_EQ(settings->Keys().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(settings->Keys()[i], rows[i].key);
        // The cast gives null when the item is of another type, and the assertion after it stops
        // the test before the pointer is used.
        auto* value = dynamic_cast<VoTimeSpan*>(&settings->UntypedItem(rows[i].key));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Value(), rows[i].value);
    }
    // The source is tracked for each item, not for the whole record: after one decode, a key in
    // the file reads as Downloaded while an omitted one stays CodeDefault.
    EXPECT_TRUE(settings->TimeBetweenSyncRequests->IsFromSource(VoValueSource::Downloaded));
    EXPECT_TRUE(settings->TimeBetweenGetMinBuildNumberRequests->IsFromSource(VoValueSource::CodeDefault));

    const KoServerSettingsConfig named("Timings", VoValidityChecks::Optional, "Other");
    EXPECT_EQ(named.Key(), "Timings");
    EXPECT_EQ(named.FolderName(), "Other");
    EXPECT_EQ(named.Checks(), VoValidityChecks::Optional);
}

TEST_F(KoBackendRecordsTest, AProductFileGivesItsConfiguredValues) {
    auto product = VoValue::CreateInstanceFromType<KoProduct>();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->Key(), "KoProduct");
    EXPECT_EQ(product->FolderName(), "Config");
    EXPECT_EQ(product->Id(), "");
    EXPECT_FALSE(product->IsVisibleInStore());
    EXPECT_FALSE(product->IsOneTimePurchase());
    EXPECT_EQ(product->ReferencePrice(), 0);

    // Written without spaces and in the order the record writes its keys, because the same string
    // is compared with the written output at the end.
    const std::string json =
        R"({"_confId":"gold_pack_2","_confTitle":"Pile of Gold","_confPrice":4.99,"_confIsVisibleInStore":true,)"
        R"("_confIsOneTimePurchase":true,"_confConsumables":[{"_type":"Gold","_quantity":500},)"
        R"({"_type":"Hammer","_quantity":2}]})";
    product->Decode(KoParse(json), VoValueSource::AppBundle);
    ASSERT_EQ(product->DecodeException(), nullptr);
    EXPECT_EQ(product->Id(), "gold_pack_2");
    EXPECT_EQ(product->GetItemKey(), "gold_pack_2");
    EXPECT_TRUE(product->IsVisibleInStore());
    EXPECT_TRUE(product->IsOneTimePurchase());
    // Fatal because Item(1) below needs two entries. The index starts at zero, so it is the Hammer
    // entry.
    ASSERT_EQ(product->Consumables().Count(), 2);
    EXPECT_EQ(product->Consumables().Item(1)->GetSummaryString(), "Hammer=2");
    EXPECT_EQ(KoWrite(*product), json);

    // A product without an id is refused by validation.
    KoProduct blank;
    blank.Decode(KoParse(R"({"_confId":""})"), VoValueSource::AppBundle);
    // Decoding alone does not give the verdict; the status is read after Validate has run.
    blank.Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(blank._confId->ValidStatus(), VoValidStatus::Empty);
}

TEST_F(KoBackendRecordsTest, TheReferencePriceIsWholeCentsCutTowardZero) {
    struct Case {
        double price;
        int32_t cents;
    };
    // 4.999 is 499.9 cents and gives 499, not 500. 19.99 needs care: as doubles, 19.99 * 100 is
    // 1998.9999999999998, so a bare cast would give 1998 instead of 1999. 1e12 is 1e14 cents,
    // beyond int32_t, and must stop at INT32_MAX.
    const Case cases[] = {{0.99, 99}, {19.99, 1999}, {4.999, 499}, {100.0, 10000}, {-1.5, -150}, {1e12, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        KoProduct product;
        product._confPrice->SetValue(c.price);
        EXPECT_EQ(product.ReferencePrice(), c.cents);
    }
}

TEST_F(KoBackendRecordsTest, RegistrationLinesGiveTablePlaces) {
    struct Case {
        std::type_index type;
        int position;
        const char* name;
    };
    const Case cases[] = {
        {typeid(KoProduct), 9, "KoProduct"},
        {typeid(KoServerSettingsConfig), 10, "KoServerSettingsConfig"},
        {typeid(VoClientConfigFileAsset<KoProduct>), 154, "VoClientConfigFileAsset<KoProduct>"},
    };
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoGeneratedFactoryEntry* entry = nullptr;
        // The scan has no early exit, so if a type were registered twice the last entry would be
        // the one checked.
        for (const VoGeneratedFactoryEntry& candidate : factory->Entries()) {
            if (candidate.Type == c.type) entry = &candidate;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Position, c.position);
        EXPECT_EQ(entry->Name, c.name);
    }
    EXPECT_EQ(VoTypeOf<KoProduct>()->BaseType()->TypeId(), std::type_index(typeid(VoClientConfigFile)));
    EXPECT_EQ(VoTypeOf<KoServerSettingsConfig>()->FullName(), "Quorvalen.Game.Backend.KoServerSettingsConfig");
}

// Names and numbers are pinned together, so reordering the enumerators fails here even if no name
// changes.
TEST(KoBackendEnumTest, GoldenTables) {
    ExpectEnumGoldenTable<KoPurchase::PurchaseStatusCode>("Quorvalen.Game.Backend.KoPurchase.PurchaseStatusCode",
                                                          {{"Success", 0},
                                                           {"Unknown", 1},
                                                           {"Offline", 2},
                                                           {"StoreNotAvailable", 3},
                                                           {"StoreNotReady", 4},
                                                           {"Cancelled", 5},
                                                           {"ProductCannotBePurchased", 6},
                                                           {"ProductIdNotFound", 7},
                                                           {"PurchaseInProgress", 8}});
    // Zero is an error here, AccessDenied, whereas zero in the purchase codes is Success; a shared
    // "zero means success" test would misread these.
    ExpectEnumGoldenTable<KoPromoCodeManager::PromoErrorCode>(
        "Quorvalen.Game.Backend.KoPromoCodeManager.PromoErrorCode",
        {{"AccessDenied", 0}, {"InvalidRedemption", 1}, {"Timeout", 2}, {"InvalidResponse", 3}});
}

}  // namespace
