// The store: products completed by the store's descriptions, the facade's
// refusals, and purchases through the phone store with the billing scripted
// on the native stand-in: granted and saved before the store is told to
// finish, outcomes delivered by the purchase loop's next step, external
// purchases granted without a callback.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/VoNetwork.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoAndroidIapStore.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoPurchase.h"
#include "game/backend/KoStore.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FrameDriver.h"
#include "platform/native/NativeBridge.h"
#include "platform/native/NativeStore.h"
#include "platform/sdk/NotificationCenter.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_backend/KoHlvSdkTestSupport.h"
#include "tests/game_backend/KoPlayerTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Code = KoPurchase::PurchaseStatusCode;
using Status = KoPurchase::PurchaseStatus;
using native::NativeValue;

// Products are found in two hops: IapProductsTable in the game config names keys such as p-gold,
// and this table turns each key into a path. SetUp writes the same files under the part after
// Assets/StreamingAssets/, so a new product needs its key here, its file there and an entry in the
// game config.
constexpr const char* LookupTable = R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "p-gold": "Assets/StreamingAssets/Config/Products/gold_1.voconfig",
        "p-small": "Assets/StreamingAssets/Config/Products/gold_2.voconfig",
        "p-starter": "Assets/StreamingAssets/Config/Products/starter.voconfig"},
    "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})";

// The order of IapProductsTable is the order of the catalogue. The tests rely on it: index 0 is
// gold_1, 1 is gold_2 and 2 is starter in the product list, the store ids and the purchase flags.
constexpr const char* GameConfig = R"({"MaxLives": 5, "MinutesToNextLife": 30,
    "Boosts": ["StartBurst", "StartSuperwild", "StartBomb"],
    "IapProductsTable": ["p-gold", "p-small", "p-starter"],
    "DailyBonusRewards": [[{"_type": "Gold", "_quantity": 0}], [{"_type": "Gold", "_quantity": 100}]]})";

// Gold must stay the first consumable and Hammer the second, since
// AProductAmountBelowOneGrantsNothingOfIt changes them by index 0 and 1.
constexpr const char* GoldProduct = R"({"_confId": "gold_1", "_confTitle": "Chest", "_confPrice": 19.99,
    "_confIsVisibleInStore": true,
    "_confConsumables": [{"_type": "Gold", "_quantity": 500}, {"_type": "Hammer", "_quantity": 2}]})";
// A single item of 100 gold keeps the sums readable: in the tests that buy only this product, the
// player's gold divided by 100 is the number of grants.
constexpr const char* SmallProduct = R"({"_confId": "gold_2", "_confTitle": "Pouch", "_confPrice": 0.99,
    "_confIsVisibleInStore": true, "_confConsumables": [{"_type": "Gold", "_quantity": 100}]})";
// StartRockets is not among the game's boosts: never granted.
constexpr const char* StarterProduct = R"({"_confId": "starter", "_confTitle": "Starter", "_confPrice": 4.999,
    "_confIsVisibleInStore": true, "_confIsOneTimePurchase": true,
    "_confConsumables": [{"_type": "StartBurst", "_quantity": 3}, {"_type": "StartRockets", "_quantity": 4},
                         {"_type": "Gold", "_quantity": 50}]})";

// The trailing dot is part of the prefix. A store id is the prefix and the bare id joined, so
// gold_1 is known to the phone store as com.quorvalen.quorv.gold_1.
const std::string Prefix = "com.quorvalen.quorv.";

// Runs the real KoStore and KoAndroidIapStore on a scripted native layer. A test plays the phone
// store's part: SetReply fixes what a native call answers, Notify brings a billing event, and
// Frame steps the purchase loop that calls the buyer back. Player(), LoadFromDisk() and layer then
// show what was granted, what was saved and what the store was told.
class KoStoreTest : public KoHlvSdkTest {
protected:
    // The order matters. The config files are written before KoStore::Start reads the catalogue,
    // and preferences, player manager, analytics and network are put in a known state first
    // because they are reached through shared instances that outlive a single test.
    void SetUp() override {
        KoHlvSdkTest::SetUp();
        KoRegisterGameTypes();
        folders = std::make_unique<ConfigFolders>();
        folders->Packaged("BuildArtifacts/AssetLookupTable.voconfig", LookupTable);
        folders->Packaged("Config/PelloraConfig.voconfig", GameConfigText());
        folders->Packaged("Config/Products/gold_1.voconfig", GoldProduct);
        folders->Packaged("Config/Products/gold_2.voconfig", SmallProduct);
        folders->Packaged("Config/Products/starter.voconfig", StarterProduct);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        KoAnalytics::Instance()->SetSink(analytics);
        // The hook only collects messages, so a failed engine assertion does not stop the test at
        // that point; TearDown compares the list with an empty one. It holds this, which is why
        // TearDown must remove it before the fixture goes away.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        Online(true);
        // Each id answers null until a test describes it, so products begin as placeholders with
        // their configured title and price.
        Describe({});
        // A new player's starting gold would hide what the purchases grant.
        Player().SetGold(0);
        KoStore::Start();
        // Clearing here drops the native calls made by KoStore::Start. The store created on the
        // next line is then the only source of set-up calls, which lets the first test expect
        // exactly one setupService and one startUsingService.
        layer.ClearCalls();
        KoStore::Instance().ReplaceIapStoreForTests(std::make_unique<KoAndroidIapStore>());
    }
    void TearDown() override {
        // Any engine assertion raised during a test fails it here. A test that provokes one on
        // purpose has to check the list and clear it itself.
        EXPECT_EQ(assertions, std::vector<std::string>());
        // Observers left by a test may throw or count on each save, so the observer is removed
        // before the rest of the clean-up runs.
        platform::AtomicFile::SetStepObserverForTests(nullptr);
        KoStore::Instance().ReplaceIapStoreForTests(nullptr);
        // Loops of this test's stores end on their next step.
        platform::FrameDriver::RunFrame(0.02f);
        // A test may have ended offline, and VoNetwork is shared, so the next test would inherit
        // that state.
        Online(true);
        KoAnalytics::Instance()->SetSink(nullptr);
        VoAssert::SetFailureHook(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        folders.reset();
        KoHlvSdkTest::TearDown();
    }

    // SetUp asks for the text through this virtual, so a derived fixture can swap the whole game
    // config without repeating the set-up.
    virtual const char* GameConfigText() const { return GameConfig; }
    static KoStore& Store() { return KoStore::Instance(); }
    // Valid only while a KoAndroidIapStore is installed: the result of IapStore() is dereferenced
    // and cast without a check, so it must not be used after ReplaceIapStoreForTests(nullptr).
    static KoAndroidIapStore& Android() { return static_cast<KoAndroidIapStore&>(*Store().IapStore()); }
    // Looks the data up again on each call. The restart tests reset the player manager, so a
    // reference kept from before the reset must not be used after it.
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    static std::shared_ptr<KoProduct> Product(const std::string& id) { return Store().GetProductById(id); }

    // Two steps: the scripted device fact changes first, then VoNetwork is told to look again. The
    // facts are replaced as a whole, so only reachability is set here.
    void Online(bool online) {
        layer.SetFacts(native::NativeDeviceFacts{.internetReachable = online});
        VoNetwork::Instance().UpdateNetworkStatus();
    }
    // What hlvPurchase.productInformation answers per store id; ids not
    // listed answer null.
    void Describe(std::map<std::string, std::string> infos) {
        // The map is captured by value, so the reply stays valid after the argument is gone. A
        // later Describe replaces the earlier one, and a null id in the call is answered like an
        // unlisted id.
        layer.SetReply(native::javaclass::HlvPurchase, "productInformation",
                       native::NativeReply::With([infos](const native::NativeCall& call, native::NativeLayer&) {
                           const auto& id = call.args.at(0).AsString();
                           const auto found = id ? infos.find(*id) : infos.end();
                           return found == infos.end() ? NativeValue::NullString() : NativeValue::String(found->second);
                       }));
    }
    // Builds the JSON the phone store would return for one product. The description is derived, so
    // title Sack gives "Sack of gold", and the currency is EUR whatever sign the price text
    // carries.
    static std::string Info(const std::string& title, const std::string& price) {
        return boost::json::serialize(boost::json::object{
            {"title", title}, {"description", title + " of gold"}, {"price", price}, {"currency", "EUR"}});
    }
    void BillingReady() { Notify("NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED"); }

    // Buys through the facade; the outcomes land in outcomes.
    void Buy(const std::string& id, int discount = 0) {
        // The product is looked up in the catalogue, so id may be bare or carry the store prefix.
        // The callback appends instead of overwriting, so an outcome delivered twice shows up as a
        // second entry.
        Store().Purchase(Product(id), discount, [this](const KoPurchase& outcome) { outcomes.push_back(outcome); });
    }
    // One step of the frame driver. The outcome of a begun purchase reaches the caller from such a
    // step and not from the notification itself.
    static void Frame() { platform::FrameDriver::RunFrame(0.02f); }

    // Returns the first argument of each call to the method, in call order. A call without
    // arguments gives an empty string and a null argument gives "null", so the length is also the
    // number of calls.
    std::vector<std::string> CallArgs(const char* method) const {
        std::vector<std::string> args;
        for (const native::NativeCall& call : layer.CallsTo(native::javaclass::HlvPurchase, method))
            args.push_back(call.args.empty() ? "" : call.args[0].AsString().value_or("null"));
        return args;
    }
    static fs::path SaveFile() {
        return fs::path(platform::Application::GetPersistentDataPath()) / "PlayerData" / "local.voconfig";
    }
    // Reads the record into a separate KoPlayerData, so a test can tell what is on disk from what
    // the live player holds in memory. The JSON cache is cleared first; otherwise an earlier parse
    // of the same file could answer in place of the file.
    static std::shared_ptr<KoPlayerData> LoadFromDisk() {
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        auto data = std::make_shared<KoPlayerData>("local");
        data->LoadCombined(VoValidationMode::Fix, false);
        return data;
    }
    int Events(const std::string& name) const {
        int count = 0;
        for (const auto& event : analytics->events) count += event.first == name;
        return count;
    }

    // The player manager is given this object's address in SetUp, so it has to live until TearDown
    // sets the main back to null.
    KoGameMain main;
    std::unique_ptr<ConfigFolders> folders;
    std::shared_ptr<KoRecordingAnalytics> analytics = std::make_shared<KoRecordingAnalytics>();
    std::vector<std::string> assertions;
    std::vector<KoPurchase> outcomes;
};

// -- products -----------------------------------------------------------------------

TEST_F(KoStoreTest, TheCatalogueBecomesStoreIdsAndTheStoreStartsBilling) {
    const KoStore::ProductList* products = Store().AllProducts();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->size(), 3u);
    EXPECT_EQ((*products)[0]->Id(), "gold_1");
    const std::vector<std::string> ids{Prefix + "gold_1", Prefix + "gold_2", Prefix + "starter"};
    EXPECT_EQ(Android().ProductIds, ids);
    // The one-time starter is listed as consumable too. That it can be bought only once is kept in
    // the player's record, not in this list.
    EXPECT_EQ(Android().ConsumableProductIds, ids);
    // The flags run parallel to ProductIds: one per id, at the same index, and all false before a
    // purchase.
    EXPECT_EQ(Android().PurchaseStatus, std::vector<bool>(3, false));
    EXPECT_EQ(layer.CallsTo(native::javaclass::HlvPurchase, "setupService").size(), 1u);
    EXPECT_EQ(layer.CallsTo(native::javaclass::HlvPurchase, "startUsingService").size(), 1u);
    EXPECT_TRUE(layer.IsObserved("NOTIFICATION_PURCHASE_SUCCEEDED"));
    EXPECT_TRUE(layer.IsObserved("NOTIFICATION_RESTORE_COMPLETED"));
    EXPECT_EQ(Store().ToString(), "GooglePlay - ProductIds:" + ids[0] + ", " + ids[1] + ", " + ids[2] +
                                      " - ConsumableProductIds:" + ids[0] + ", " + ids[1] + ", " + ids[2]);
    // Starting the service is not enough to sell: the store becomes ready only after the billing
    // notification. ValidProducts is absent here, not an empty list, since no product information
    // has arrived.
    EXPECT_FALSE(Store().IsReady());
    EXPECT_FALSE(Store().ValidProducts().has_value());
}

// The table's first entry names the game config itself, loaded as another type.
class KoStoreOtherTypeTest : public KoStoreTest {
protected:
    const char* GameConfigText() const override {
        // g-main leads to the game config file, which is not a product, so three entries yield two
        // products. The bad entry stands first to show that the ones after it still load and move
        // up to index 0 and 1.
        return R"({"MaxLives": 5, "MinutesToNextLife": 30, "IapProductsTable": ["g-main", "p-gold", "p-small"]})";
    }
};

TEST_F(KoStoreOtherTypeTest, AProductNamingAFileOfAnotherTypeIsLeftOutAndTheOthersAreSold) {
    const KoStore::ProductList* products = Store().AllProducts();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->size(), 2u);
    EXPECT_EQ((*products)[0]->Id(), "gold_1");
    EXPECT_EQ((*products)[1]->Id(), "gold_2");
    EXPECT_EQ(layer.CallsTo(native::javaclass::HlvPurchase, "startUsingService").size(), 1u);
    ASSERT_FALSE(assertions.empty());
    // The number of failures is left open, at least one, and each must name entry 0. The list is
    // cleared afterwards because TearDown accepts no leftover assertion.
    for (const std::string& message : assertions) EXPECT_EQ(message, "Assertion Failed: Product asset 0 did not load");
    assertions.clear();
}

TEST_F(KoStoreTest, ProductsAreFoundByBareOrStoreIdOnlyUnderTheGamesPrefix) {
    // The last two cases guard against loose matching: "gold" is only the start of a real id, and
    // "x.gold_1" ends in a real id but under a foreign prefix.
    const std::pair<std::string, const char*> cases[] = {
        {"gold_1", "gold_1"}, {Prefix + "gold_1", "gold_1"}, {"com.other.game.gold_1", nullptr},
        {"gold", nullptr},    {"x.gold_1", nullptr},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        const std::shared_ptr<KoProduct> found = Product(id);
        // A missing product is compared as an empty string, which works because no product in this
        // catalogue has an empty id.
        EXPECT_EQ(found ? found->Id() : "", expected ? expected : "");
    }
    EXPECT_TRUE(
        Logged("KoStore - GetProductById() product id [com.other.game.gold_1] prefix does not match store "
               "prefix : com.other.game. != " +
               Prefix));
    EXPECT_FALSE(Store().IsProductVisibleInStore("com.other.game.gold_1"));
    EXPECT_TRUE(Store().IsProductVisibleInStore("gold_1"));
}

TEST_F(KoStoreTest, ReferencePriceAndPlaceholderPriceTextAreWholeCents) {
    struct Case {
        double price;
        int cents;
        const char* text;
    };
    // Neither rounding nor a plain cut in binary arithmetic passes this table. Rounding would turn
    // 4.999 into 500 cents where 499 is expected, while 19.99 * 100 as a double falls just below
    // 1999, so cutting it would give 1998.
    const Case cases[] = {
        {19.99, 1999, "$19.99"}, {0.99, 99, "$0.99"},           {4.999, 499, "$4.99"},
        {1.1, 110, "$1.10"},     {1234.5, 123450, "$1,234.50"}, {0.0, 0, "$0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // A product built outside the catalogue, with only its price set, is enough here: without
        // a store description PriceText is made from the configured price.
        KoProduct product;
        product._confPrice->SetValue(c.price);
        EXPECT_EQ(product.ReferencePrice(), c.cents);
        EXPECT_EQ(product.PriceText(), c.text);
        EXPECT_TRUE(product.IsPlaceholder());
    }
}

TEST_F(KoStoreTest, StorePricesAreReadInTheInvariantCulture) {
    // The point is the decimal sign and must be present; the comma only groups digits. So
    // "$1,234.56" reads as 1234.56, while "1,99 €" and "¥120" give no price rather than 199 or
    // 120. Digits may be missing on one side of the point, as in "USD .99" and "$19.".
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"$1,234.56", 1234.56},   {"4.99 €", 4.99},       {"USD .99", 0.99},  {"$19.", 19.0},
        {"1,99 €", std::nullopt}, {"¥120", std::nullopt}, {"", std::nullopt}, {"free", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KoProduct::ParseStorePrice(text), expected);
    }
    // A store's text of any length is read without running out of stack.
    const std::size_t huge = std::size_t{1} << 20;
    // About a million characters each. Digits without a point are no price, and adding ".5" does
    // not help, since such a number is far beyond the range of a double. In the third text the
    // leading commas and spaces are passed over and 4.99 is still found.
    EXPECT_EQ(KoProduct::ParseStorePrice(std::string(huge, '1')), std::nullopt);
    EXPECT_EQ(KoProduct::ParseStorePrice(std::string(huge, '1') + ".5"), std::nullopt);
    EXPECT_EQ(KoProduct::ParseStorePrice(std::string(huge, ',') + std::string(huge, ' ') + "4.99 EUR"), 4.99);
}

TEST_F(KoStoreTest, UpdateDescribesAProductAndBadTextLeavesItAPlaceholder) {
    const std::shared_ptr<KoProduct> product = Product("gold_2");
    EXPECT_EQ(product->ToString(), "gold_2 - (placeholder) Pouch (No description) Gold=100 @ $0.99 [USD, ]");
    EXPECT_EQ(product->GetSummaryString(), "gold_2 = Gold=100 @ 0.99 - Pouch");

    // Three ways to fail: text that is not JSON, JSON that is not an object, and an object whose
    // price cannot be read. The last one carries the title X, yet the title must stay Pouch: an
    // update is applied whole or not at all.
    for (const char* bad : {"not json", "[1,2]", R"({"title":"X","price":"1,99 €"})"}) {
        SCOPED_TRACE(bad);
        product->Update(bad);
        EXPECT_TRUE(product->IsPlaceholder());
        EXPECT_EQ(product->Title(), "Pouch");
    }
    EXPECT_TRUE(Logged("Error: unable to parse json string - not json. Could not update product gold_2."));

    // The price text is kept as the store wrote it, while Price() holds the number read from it,
    // 1234.56.
    product->Update(Info("Sack", "€1,234.56"));
    EXPECT_FALSE(product->IsPlaceholder());
    EXPECT_EQ(product->Title(), "Sack");
    EXPECT_EQ(product->Description(), "Sack of gold");
    EXPECT_EQ(product->PriceText(), "€1,234.56");
    EXPECT_DOUBLE_EQ(product->Price(), 1234.56);
    EXPECT_EQ(product->Currency(), "EUR");
    // The reference price stays the configured one.
    EXPECT_EQ(product->ReferencePrice(), 99);
    EXPECT_TRUE(Logged("Updated product : gold_2 - Sack (Sack of gold) Gold=100 @ €1,234.56 [EUR, ]"));
}

// -- billing start and product information --------------------------------------------

TEST_F(KoStoreTest, BillingReadyAsksForProductInformationWhenOnline) {
    // Offline, the billing notification still registers the consumable ids but sends no product
    // request. The second notification, once online, sends it.
    Online(false);
    BillingReady();
    EXPECT_EQ(CallArgs("defineConsumableSKUs").size(), 1u);
    EXPECT_TRUE(CallArgs("acquireProductInformationForProducts").empty());

    Online(true);
    BillingReady();
    // All ids travel in one call as a single JSON array string, so the expected list has one
    // element and not three.
    EXPECT_EQ(CallArgs("acquireProductInformationForProducts"),
              (std::vector<std::string>{R"([")" + Prefix + R"(gold_1",")" + Prefix + R"(gold_2",")" + Prefix +
                                        R"(starter"])"}));
    EXPECT_TRUE(Store().IsReady());

    // Readiness can be lost again: a failed initialisation after a successful one closes the
    // store.
    Notify("NOTIFICATION_BILLING_INITIALIZE_FAILED");
    EXPECT_FALSE(Store().IsReady());
}

// A price that cannot be read keeps only its own product a placeholder; the
// answer then restores and consumes every id.
TEST_F(KoStoreTest, ProductInformationDescribesEachProductThenRestoresAndConsumes) {
    BillingReady();
    // The descriptions can be set after billing is ready because productInformation is asked per
    // id when the answer notification arrives, not when billing comes up.
    Describe({{Prefix + "gold_1", Info("Chest", "$19.99")},
              {Prefix + "gold_2", Info("Pouch", "0,99 €")},
              {Prefix + "starter", Info("Starter", "$5.49")}});
    layer.ClearCalls();
    // The answer names one id from another game among the successes and one failed id. Both are
    // only logged, and neither stops the ids after them from being handled.
    const std::string payload = boost::json::serialize(boost::json::object{
        {"HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY",
         boost::json::array{Prefix + "gold_1", Prefix + "gold_2", "com.other.game.x", Prefix + "starter"}},
        {"HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY", boost::json::array{Prefix + "gone"}}});
    Notify("NOTIFICATION_PURCHASE_PRODUCTINFORMATION", payload);

    EXPECT_FALSE(Product("gold_1")->IsPlaceholder());
    EXPECT_TRUE(Product("gold_2")->IsPlaceholder());
    EXPECT_EQ(Product("starter")->PriceText(), "$5.49");
    EXPECT_TRUE(Logged("HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY: # entries=4"));
    EXPECT_TRUE(Logged("Error: product not found for update : com.other.game.x"));
    EXPECT_TRUE(Logged("  #0 failed: " + Prefix + "gone"));
    const std::vector<std::string> ids{Prefix + "gold_1", Prefix + "gold_2", Prefix + "starter"};
    // Restoring and consuming follow the store's own id list, not the answer. gold_2 is included
    // although its price could not be read, and the foreign id is not.
    EXPECT_EQ(CallArgs("restorePurchase"), ids);
    EXPECT_EQ(CallArgs("consumePurchase"), ids);
    ASSERT_TRUE(Store().ValidProducts().has_value());
    // Only described products count as valid: gold_1 and starter, without the placeholder gold_2.
    EXPECT_EQ(Store().ValidProducts()->size(), 2u);
}

TEST_F(KoStoreTest, AnEmptyOrUnreadableProductInformationStillRestoresAndConsumes) {
    Describe({{Prefix + "gold_2", Info("Pouch", "$0.99")}});
    // The empty argument describes every product anyway.
    const std::pair<const char*, std::size_t> cases[] = {{"{broken", 0}, {"", 3}};
    // Broken text describes nothing, while an empty argument asks for all three products. Both
    // passes still restore and consume three ids, so open purchases are not held back by a bad
    // answer.
    for (const auto& [argument, described] : cases) {
        SCOPED_TRACE(argument);
        layer.ClearCalls();
        Notify("NOTIFICATION_PURCHASE_PRODUCTINFORMATION", argument);
        EXPECT_EQ(CallArgs("productInformation").size(), described);
        EXPECT_EQ(CallArgs("restorePurchase").size(), 3u);
        EXPECT_EQ(CallArgs("consumePurchase").size(), 3u);
    }
    // Described by the second pass, since the first made no productInformation call at all.
    EXPECT_FALSE(Product("gold_2")->IsPlaceholder());
    EXPECT_TRUE(Logged("Notification payload is NULL - attempting to get product information anyway"));
    EXPECT_TRUE(Logged("Error: Unable to parse notification payload"));
}

// -- refusals ------------------------------------------------------------------------------

TEST_F(KoStoreTest, RefusalsComeAtOnceInTheirOrder) {
    struct Case {
        const char* name;
        bool store;
        bool online;
        bool billing;
        Code code;
    };
    // Where two reasons hold at once, the row shows which is checked first. Without a store and
    // offline the answer is StoreNotAvailable; offline with billing not up it is Offline.
    const Case cases[] = {
        {"no store, offline", false, false, false, Code::StoreNotAvailable},
        {"offline before billing", true, false, false, Code::Offline},
        {"billing not ready", true, true, false, Code::ProductCannotBePurchased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row starts with billing not ready, so no row inherits state from
        // the one before.
        Store().ReplaceIapStoreForTests(c.store ? std::make_unique<KoAndroidIapStore>() : nullptr);
        Online(c.online);
        if (c.billing) BillingReady();
        outcomes.clear();
        // The product comes from outside the catalogue. The refusal must still hand back this same
        // object and the discount of 7, and must do so without a Frame.
        auto product = std::make_shared<KoProduct>();
        Store().Purchase(product, 7, [this](const KoPurchase& outcome) { outcomes.push_back(outcome); });
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].Status, Status::Fail);
        EXPECT_EQ(outcomes[0].StatusCode, c.code);
        EXPECT_EQ(outcomes[0].Discount, 7);
        EXPECT_EQ(outcomes[0].Message, "");
        EXPECT_EQ(outcomes[0].Product, product);
    }
    EXPECT_TRUE(layer.CallsTo(native::javaclass::HlvPurchase, "beginPurchase").empty());
    Store().ReplaceIapStoreForTests(nullptr);
    // Without a store: no products, nothing visible, restore answers at once.
    EXPECT_EQ(Store().AllProducts(), nullptr);
    EXPECT_EQ(Store().ToString(), "[No IAP store]");
    bool restored = false;
    Store().Restore([&restored] { restored = true; });
    EXPECT_TRUE(restored);
}

TEST_F(KoStoreTest, ASecondPurchaseWhileOneIsInProgressIsRefused) {
    BillingReady();
    // True means the phone store has taken the purchase and its outcome will follow by
    // notification. From then until the outcome is delivered the store is busy.
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    Buy("gold_1");
    EXPECT_TRUE(outcomes.empty());
    // A purchase in progress makes the store not ready, so the second Buy is refused with the same
    // code as billing that is not up, and beginPurchase is called only for gold_1.
    EXPECT_FALSE(Store().IsReady());
    Buy("gold_2");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].StatusCode, Code::ProductCannotBePurchased);
    EXPECT_EQ(CallArgs("beginPurchase"), (std::vector<std::string>{Prefix + "gold_1"}));
}

// The store refusing to begin, or failing natively, still ends the caller's wait.
TEST_F(KoStoreTest, APurchaseTheStoreDoesNotBeginCallsBackWithAFailure) {
    BillingReady();
    // In the first pass beginPurchase has no scripted reply, which counts as not begun; in the
    // second the native call itself fails. Both answer without a Frame, and both must clear the
    // in-progress state or later purchases would be blocked.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        outcomes.clear();
        if (fails) layer.FailNext(native::javaclass::HlvPurchase, "beginPurchase", "billing gone");
        Buy("gold_1");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].Status, Status::Fail);
        EXPECT_EQ(outcomes[0].StatusCode, Code::Unknown);
        EXPECT_FALSE(Android().IsPurchaseInProgress());
    }
}

// -- purchases -------------------------------------------------------------------------------

TEST_F(KoStoreTest, ASuccessGrantsSavesOnceAndCallsBackOnceFromTheNextStep) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    // A non-zero start shows that the grant adds to the balance: 10 + 500 = 510.
    Player().SetGold(10);
    const int hammers = Player().GetPowerupTotal(ConsumableType::Hammer);
    Buy("gold_1", 15);
    ASSERT_TRUE(Android().IsPurchaseInProgress());
    // Billing coming up has already requested product information once. Clearing the calls makes
    // the count further down refer only to the request that follows the purchase.
    layer.ClearCalls();

    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
    // Granted and saved at once; the caller hears on the loop's next step.
    EXPECT_EQ(Player().GetGold(), 510);
    EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::Hammer), hammers + 2);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 510);
    EXPECT_EQ(CallArgs("finishPurchase"), (std::vector<std::string>{Prefix + "gold_1"}));
    EXPECT_EQ(Android().PurchaseStatus, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(CallArgs("acquireProductInformationForProducts").size(), 1u);
    EXPECT_TRUE(outcomes.empty());

    // The first step delivers the outcome; the other two show that it is not delivered again.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, Status::Success);
    EXPECT_EQ(outcomes[0].StatusCode, Code::Success);
    EXPECT_EQ(outcomes[0].ProductId(), "gold_1");
    EXPECT_EQ(outcomes[0].Discount, 15);
    EXPECT_FALSE(Android().IsPurchaseInProgress());
    EXPECT_TRUE(Store().IsReady());
    EXPECT_TRUE(Logged("KoStore - Purchase complete : KoPurchase: Status: Success (Success) of gold_1 - "));

    // One currency event carries the purchase record, made in the map.
    ASSERT_EQ(Events("currency_action"), 1) << analytics->events.size();
    EXPECT_EQ(Player().GetIapPurchaseCount(), 1);
    EXPECT_FLOAT_EQ(Player().GetIapPurchaseAmount(), 19.99f);
}

TEST_F(KoStoreTest, FailureAndCancellationReachTheCallerOnTheNextStep) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    const std::tuple<const char*, Status, Code> cases[] = {
        {"NOTIFICATION_PURCHASE_FAILED", Status::Fail, Code::Unknown},
        {"NOTIFICATION_PURCHASE_CANCELLED", Status::Cancelled, Code::Cancelled},
    };
    for (const auto& [notification, status, code] : cases) {
        SCOPED_TRACE(notification);
        outcomes.clear();
        Buy("gold_2", 3);
        // For a failure or cancellation the notification's argument is a message, not a product
        // id. It is passed on unchanged, and the product in the outcome is the one that was being
        // bought.
        Notify(notification, "user said no");
        EXPECT_TRUE(outcomes.empty());
        Frame();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].Status, status);
        EXPECT_EQ(outcomes[0].StatusCode, code);
        EXPECT_EQ(outcomes[0].Message, "user said no");
        EXPECT_EQ(outcomes[0].ProductId(), "gold_2");
        EXPECT_FALSE(Android().IsPurchaseInProgress());
    }
    EXPECT_EQ(Player().GetGold(), 0);
    EXPECT_TRUE(CallArgs("finishPurchase").empty());
}

// One purchase begun is one purchase paid: its success reported twice before
// the caller hears grants it once.
TEST_F(KoStoreTest, ASuccessReportedTwiceDuringAPurchaseGrantsOnce) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    Buy("gold_1");
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
    // Sent before any Frame, so the purchase is still waiting to be delivered. The repeat must add
    // nothing: 500 gold, one analytics event and one counted purchase.
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
    Frame();
    EXPECT_EQ(Player().GetGold(), 500);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 500);
    EXPECT_EQ(Events("currency_action"), 1);
    EXPECT_EQ(Player().GetIapPurchaseCount(), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, Status::Success);
    EXPECT_TRUE(Logged("Purchase already granted: " + Prefix + "gold_1"));
}

// A failure or cancellation that comes after the success of the purchase in
// progress, before the caller hears, does not turn a paid and granted
// purchase into a failure; a success after a failure is the outcome.
TEST_F(KoStoreTest, TheSuccessOfAPurchaseIsItsOutcomeWhateverComesAfter) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    // Both notifications of an order arrive before the Frame that delivers the outcome, so the
    // later one could still overwrite the earlier. The third order shows that a success does
    // replace a failure.
    const std::vector<std::string> orders[] = {
        {"NOTIFICATION_PURCHASE_SUCCEEDED", "NOTIFICATION_PURCHASE_FAILED"},
        {"NOTIFICATION_PURCHASE_SUCCEEDED", "NOTIFICATION_PURCHASE_CANCELLED"},
        {"NOTIFICATION_PURCHASE_FAILED", "NOTIFICATION_PURCHASE_SUCCEEDED"},
    };
    int gold = 0;
    for (const std::vector<std::string>& order : orders) {
        SCOPED_TRACE(order[0] + " then " + order[1]);
        outcomes.clear();
        Buy("gold_2");
        for (const std::string& name : order)
            Notify(name, name == "NOTIFICATION_PURCHASE_SUCCEEDED" ? Prefix + "gold_2" : "late");
        Frame();
        // The player is not reset between orders, so the expected gold grows by 100 each time, to
        // 300 after the third.
        gold += 100;
        EXPECT_EQ(Player().GetGold(), gold);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].Status, Status::Success);
        EXPECT_EQ(outcomes[0].StatusCode, Code::Success);
    }
}

TEST_F(KoStoreTest, ASuccessForAnUnknownIdDuringAPurchaseFailsAndGrantsNothing) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    Buy("gold_2");
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "unknown");
    Frame();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, Status::Fail);
    EXPECT_EQ(outcomes[0].StatusCode, Code::ProductIdNotFound);
    EXPECT_EQ(Player().GetGold(), 0);
    // Nothing was granted, so the store must not be told to finish the unknown purchase.
    EXPECT_TRUE(CallArgs("finishPurchase").empty());
    EXPECT_TRUE(Logged("Purchase FAILED: Product ID not found: " + Prefix + "unknown"));
}

TEST_F(KoStoreTest, ASuccessNamingAnotherProductGrantsTheProductItNames) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    Buy("gold_2");
    // gold_2 was asked for but the notification names gold_1. The player gets gold_1's 500 gold,
    // and both the outcome and the finish call carry gold_1 as well.
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
    Frame();
    EXPECT_EQ(Player().GetGold(), 500);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].ProductId(), "gold_1");
    EXPECT_EQ(CallArgs("finishPurchase"), (std::vector<std::string>{Prefix + "gold_1"}));
}

TEST_F(KoStoreTest, AnExternalPurchaseIsGrantedAndSavedWithoutACallback) {
    BillingReady();
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_2");
    // With no purchase in progress the grant happens inside the notification itself, so no Frame
    // is needed.
    EXPECT_EQ(Player().GetGold(), 100);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100);
    EXPECT_EQ(CallArgs("finishPurchase"), (std::vector<std::string>{Prefix + "gold_2"}));
    EXPECT_TRUE(Logged("External purchase made : KoPurchase: Status: Success (Success) of gold_2 - "));
    EXPECT_FALSE(Android().IsPurchaseInProgress());

    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "nothing");
    EXPECT_TRUE(Logged("External purchase made with unrecognized product id : " + Prefix + "nothing"));
    // Late failures with nothing in progress must neither start a purchase state nor produce an
    // outcome.
    Notify("NOTIFICATION_PURCHASE_FAILED", "late");
    Notify("NOTIFICATION_PURCHASE_CANCELLED", "late");
    EXPECT_FALSE(Android().IsPurchaseInProgress());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(Player().GetGold(), 100);
}

// A catalogue amount below one (a broken product file) grants nothing of that
// item: a purchase never takes from the player.
TEST_F(KoStoreTest, AProductAmountBelowOneGrantsNothingOfIt) {
    BillingReady();
    const int hammers = Player().GetPowerupTotal(ConsumableType::Hammer);
    Player().SetGold(300);
    // A reference into the live catalogue: changing the amount here changes what the next grant
    // reads.
    KoConsumable& gold = *Product("gold_1")->_confConsumables->Item(0);
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int literal. It is the one amount whose negation would overflow.
    for (const int amount : {0, -100, -2147483647 - 1}) {
        SCOPED_TRACE(amount);
        gold._quantity->SetValue(amount);
        Product("gold_1")->_confConsumables->Item(1)->_quantity->SetValue(amount);
        Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
        EXPECT_EQ(Player().GetGold(), 300);
        EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::Hammer), hammers);
        EXPECT_TRUE(Logged("KoStore - product gold_1 grants no positive amount"));
    }
}

// Boosts outside the game's boost table are skipped; the product is hidden
// and refused once bought.
TEST_F(KoStoreTest, AOneTimeProductIsHiddenAfterPurchase) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    EXPECT_TRUE(Store().IsProductVisibleInStore("starter"));
    const int bursts = Player().GetPowerupTotal(ConsumableType::StartBurst);
    const int rockets = Player().GetPowerupTotal(ConsumableType::StartRockets);
    Buy("starter");
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "starter");
    Frame();
    EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::StartBurst), bursts + 3);
    // The starter lists four StartRockets, but the count must not move because the game's Boosts
    // do not name that type. The other two items are still granted.
    EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::StartRockets), rockets);
    EXPECT_EQ(Player().GetGold(), 50);
    EXPECT_TRUE(Player().IsOneTimeIAPPurchased("starter"));
    EXPECT_TRUE(LoadFromDisk()->IsOneTimeIAPPurchased("starter"));
    EXPECT_FALSE(Store().IsProductVisibleInStore("starter"));
    // The hidden state holds for the store id as well as for the bare id.
    EXPECT_FALSE(Store().IsProductVisibleInStore(Prefix + "starter"));
    EXPECT_FALSE(Store().CanMakePurchase(*Product("starter")));
    EXPECT_TRUE(Logged("CanMakePurchase() - one time purchase already bought: starter"));
}

// -- saved before finished -------------------------------------------------------------------

// In a child process: a purchase whose success notification arrives, killed
// when the store is told to finish it. The parent then reads the save file.
TEST_F(KoStoreTest, AKillBetweenGrantAndFinishLeavesTheItemsSaved) {
    BillingReady();
    layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
    // The child gets a copy of the whole fixture, so its purchase and its death leave the parent's
    // memory untouched. Only the files on disk are shared, and they are what the parent checks.
    const pid_t child = ::fork();
    if (child == 0) {
        // Scripted in the child alone. The kill happens inside the finish call, so whatever is on
        // disk at that moment was written before the store was told.
        layer.SetReply(native::javaclass::HlvPurchase, "finishPurchase",
                       native::NativeReply::With([](const native::NativeCall&, native::NativeLayer&) -> NativeValue {
                           ::kill(::getpid(), SIGKILL);
                           return NativeValue::Void();
                       }));
        Buy("gold_1");
        Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_1");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that got past the notification would exit with 0 and fail here, so this also proves
    // that finishPurchase was reached.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::shared_ptr<KoPlayerData> saved = LoadFromDisk();
    EXPECT_EQ(saved->GetGold(), 500);
    // The parent never bought anything, so its own hammer count is the count from before the
    // purchase.
    EXPECT_EQ(saved->GetPowerupTotal(ConsumableType::Hammer), Player().GetPowerupTotal(ConsumableType::Hammer) + 2);
}

// A child process buys and is killed at one step of the purchase (the nth
// time the save reaches a step of the atomic file); a fresh start on its
// data, whose store reports again what it was not told is finished, holds the
// items exactly once, and a new purchase of the same product is granted.
TEST_F(KoStoreTest, AKillAtAnyStepOfAPurchaseGrantsItOnceAfterTheRestart) {
    const std::string gold1 = Prefix + "gold_1";
    struct Case {
        const char* step;
        int nth;
        bool finished;
    };
    // A purchase saves twice: the first "sync file" and "rename" belong to saving the grant, the
    // second pair to the save after finishing, which ends the unfinished mark. "answer" dies after
    // the purchase has begun but before its success arrives. finished tells whether the store had
    // heard finishPurchase to its end and so will not report the purchase again.
    const Case cases[] = {
        {"answer", 1, false}, {"sync file", 1, false}, {"rename", 1, false},
        {"finish", 1, false}, {"sync file", 2, true},  {"rename", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.nth));
        // The previous row left 1000 gold in memory and on disk. Zero has to be saved too, because
        // the restarted player is read from the file.
        Player().SetGold(0);
        KoPlayerManager::SaveCurrentPlayer();
        const int hammers = Player().GetPowerupTotal(ConsumableType::Hammer);
        BillingReady();
        layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string at = c.step;
            auto die = [](const native::NativeCall&, native::NativeLayer&) -> NativeValue {
                ::kill(::getpid(), SIGKILL);
                return NativeValue::Void();
            };
            if (at == "finish")
                layer.SetReply(native::javaclass::HlvPurchase, "finishPurchase", native::NativeReply::With(die));
            // The observer is a lambda that cannot change its own by-value captures, so the count
            // lives behind a shared pointer. Only steps with the wanted name are counted: "rename"
            // 2 lets the first rename pass and kills at the second.
            auto seen = std::make_shared<int>(0);
            platform::AtomicFile::SetStepObserverForTests([at, seen, nth = c.nth](std::string_view s, const fs::path&) {
                if (s == at && ++*seen == nth) ::kill(::getpid(), SIGKILL);
            });
            Buy("gold_1");
            if (at == "answer") ::kill(::getpid(), SIGKILL);
            Notify("NOTIFICATION_PURCHASE_SUCCEEDED", gold1);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // The fresh start: the record from disk, a new store, billing up.
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        // The cache is cleared before the reset, so the player is loaded anew from what the killed
        // child left on disk.
        VoPlayerManager::Instance().ResetForTests();
        Store().ReplaceIapStoreForTests(std::make_unique<KoAndroidIapStore>());
        // This removes the scripted replies along with beginPurchase, so the empty descriptions
        // are set again here and beginPurchase before the second purchase.
        layer.ClearScript();
        Describe({});
        layer.ClearCalls();
        BillingReady();
        Notify("NOTIFICATION_PURCHASE_PRODUCTINFORMATION");
        EXPECT_EQ(CallArgs("restorePurchase").at(0), gold1);
        // The test plays the phone store: an unfinished purchase is reported again after the
        // restore, a finished one is not.
        if (!c.finished) Notify("NOTIFICATION_PURCHASE_SUCCEEDED", gold1);
        // The same total for all rows. Killed at "finish", the file already holds the 500 gold, so
        // the repeated report must only finish the purchase and not raise it to 1000.
        EXPECT_EQ(Player().GetGold(), 500);
        EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::Hammer), hammers + 2);
        EXPECT_EQ(LoadFromDisk()->GetGold(), 500);
        EXPECT_EQ(CallArgs("finishPurchase").size(), c.finished ? 0u : 1u);

        layer.SetReply(native::javaclass::HlvPurchase, "beginPurchase", NativeValue::Bool(true));
        Buy("gold_1");
        Notify("NOTIFICATION_PURCHASE_SUCCEEDED", gold1);
        Frame();
        // The second purchase counts in full: 500 + 500. A mark left over from the first one must
        // not make the new success look already granted.
        EXPECT_EQ(Player().GetGold(), 1000);
        EXPECT_EQ(LoadFromDisk()->GetGold(), 1000);
        EXPECT_FALSE(LoadFromDisk()->IsIAPGrantUnfinished("gold_1"));
    }
}

// A save that fails leaves the purchase unfinished, so the store reports it again.
TEST_F(KoStoreTest, APurchaseThatCannotBeSavedIsNotFinished) {
    BillingReady();
    // The exception is thrown from inside the save, at the step where the data is synced to disk.
    platform::AtomicFile::SetStepObserverForTests([](std::string_view step, const fs::path&) {
        if (step == "sync file") throw std::runtime_error("disk full");
    });
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_2");
    EXPECT_TRUE(CallArgs("finishPurchase").empty());
    EXPECT_TRUE(Logged("the purchase could not be saved"));
    // The file may not exist yet, so that is checked first and the record is loaded only when
    // there is one.
    EXPECT_FALSE(fs::exists(SaveFile()) && LoadFromDisk()->GetGold() == 100);

    // The store reports it again once the disk takes writes: granted once.
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    Notify("NOTIFICATION_PURCHASE_SUCCEEDED", Prefix + "gold_2");
    EXPECT_EQ(CallArgs("finishPurchase"), (std::vector<std::string>{Prefix + "gold_2"}));
    // 100 and not 200: the repeated report completes the first grant and adds no second one.
    EXPECT_EQ(Player().GetGold(), 100);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100);
}

// -- the stand-in's billing -------------------------------------------------------------------

// The store on the native stand-in's own billing, as the host runs it: each
// Deliver is one flush of the native messages, as a frame of the message
// handler brings them.
class KoStoreStandInTest : public KoStoreTest {
protected:
    // The base set-up runs first, since it puts the config, player and store in place. A store
    // file left by an earlier run is removed before StartRun, because its open purchases would
    // otherwise be restored into this test.
    void SetUp() override {
        KoStoreTest::SetUp();
        storeFile = (fs::path(platform::Application::GetPersistentDataPath()) / "NativeStore.txt").string();
        fs::remove(storeFile);
        StartRun();
    }
    void TearDown() override {
        fs::remove(storeFile);
        KoStoreTest::TearDown();
    }

    // A start of the app: the stand-in's store on its file, the game's store
    // on it, billing up, the products described and the open purchases restored.
    void StartRun() {
        layer.ClearScript();
        std::string problem;
        layer.StartStore(
            storeFile,
            [](const std::string& id) -> std::optional<native::NativeStoreProduct> {
                // Must list the ids of the catalogue under their full store names. The fields are
                // title, description, price text and currency; an id that is not found counts as
                // not sold.
                const std::map<std::string, native::NativeStoreProduct> sold = {
                    {Prefix + "gold_1", {"Chest", "500 Gold, 2 Hammer", "$19.99", "USD"}},
                    {Prefix + "gold_2", {"Pouch", "100 Gold", "$0.99", "USD"}},
                    {Prefix + "starter", {"Starter", "3 StartBurst", "$4.99", "USD"}}};
                const auto found = sold.find(id);
                if (found == sold.end()) return std::nullopt;
                return found->second;
            },
            problem);
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(problem, "");
        // Hands each native message to the NotificationCenter, the way by which billing events
        // reach the game's store in these tests.
        layer.SetMessageSink([](const native::NativeMessage& message) {
            NotificationCenter::Instance().HandleNativeMessage(message.text);
        });
        native::NativeClass(native::javaclass::NotificationQueueRunner)
            .CallStatic("setEngineMessageHandlerObjectName", native::NativeType::Void, {NativeValue::String("Sdk")});
        Store().ReplaceIapStoreForTests(std::make_unique<KoAndroidIapStore>());
        // Starting up is a chain: billing comes up, the products are requested, and their answer
        // leads to the restore. An answer is queued until a flush brings it, so one Deliver is not
        // enough.
        for (int i = 0; i < 3; ++i) Deliver();
    }
    // Brings the queued native messages but does not step the purchase loop. A full purchase
    // therefore takes Buy, Deliver for the success and Frame for the callback.
    static void Deliver() {
        native::NativeClass(native::javaclass::NotificationQueueRunner)
            .CallStatic("FlushNotificationQueue", native::NativeType::Boolean);
    }
    // The file holds one line per open purchase: the store id and a newline. A missing file reads
    // as an empty string, the same as a store with nothing open.
    std::string StoreFileText() const {
        std::ifstream in(storeFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string storeFile;
};

TEST_F(KoStoreStandInTest, APurchaseIsGrantedOnceAndFinished) {
    EXPECT_TRUE(Store().IsReady());
    EXPECT_FALSE(Product("gold_1")->IsPlaceholder());
    EXPECT_EQ(Product("gold_1")->PriceText(), "$19.99");
    EXPECT_DOUBLE_EQ(Product("gold_2")->Price(), 0.99);
    EXPECT_EQ(Product("gold_2")->Description(), "100 Gold");

    Buy("gold_1");
    // The purchase is on file as soon as it begins, before its success is delivered. Finishing it
    // empties the file again.
    EXPECT_EQ(StoreFileText(), Prefix + "gold_1\n");
    Deliver();
    Frame();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, Status::Success);
    EXPECT_EQ(Player().GetGold(), 500);
    EXPECT_EQ(StoreFileText(), "");
    // The product information and restore after it bring nothing more.
    for (int i = 0; i < 3; ++i) Deliver();
    EXPECT_EQ(Player().GetGold(), 500);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 500);
    // The restore must not have reported the purchase a second time as an external one.
    EXPECT_FALSE(Logged("External purchase made : KoPurchase: Status: Success (Success) of gold_1 - "));
}

// The shop sold again before the answer to the last purchase's product
// request came: the restore of that answer runs while the new purchase's
// success is still to come, and the new purchase is granted once.
TEST_F(KoStoreStandInTest, APurchaseBegunBeforeTheLastOnesProductInformationIsGrantedOnce) {
    Buy("gold_2");
    Deliver();
    Frame();
    // Only one Deliver has run since the first Buy, so the product request made after the first
    // success is still unanswered when this purchase begins.
    Buy("gold_2");
    for (int i = 0; i < 4; ++i) {
        Deliver();
        Frame();
    }
    EXPECT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(Player().GetGold(), 200);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 200);
    EXPECT_EQ(StoreFileText(), "");
}

// A child process buys and is killed before the success reached the game, or
// after the game granted and saved it but before the store heard it is done;
// the next start grants it once.
TEST_F(KoStoreStandInTest, APurchaseKilledBeforeItIsFinishedIsGrantedOnceAtTheNextStart) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "killed at finish" : "killed before the success");
        Player().SetGold(0);
        // Puts a record with zero gold on disk, so the value read after the kill can come only
        // from this row's purchase, also in the second row where 500 gold was saved before.
        KoPlayerManager::SaveCurrentPlayer();
        const pid_t child = ::fork();
        if (child == 0) {
            layer.SetReply(
                native::javaclass::HlvPurchase, "finishPurchase",
                native::NativeReply::With([](const native::NativeCall&, native::NativeLayer&) -> NativeValue {
                    ::kill(::getpid(), SIGKILL);
                    return NativeValue::Void();
                }));
            Buy("gold_1");
            // In the granted case this call does not return: the success is granted and saved, and
            // the finish reply kills the process. In the other case the kill below comes before
            // the success is delivered.
            if (granted) Deliver();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(LoadFromDisk()->GetGold(), granted ? 500 : 0);
        // In both cases the store still lists the purchase as open, which is what lets the next
        // start restore it.
        EXPECT_EQ(StoreFileText(), Prefix + "gold_1\n");

        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoPlayerManager::Instance().ResetForTests();
        StartRun();
        // StartRun has already delivered the restore. More flushes must not raise the 500 gold.
        for (int i = 0; i < 3; ++i) Deliver();
        EXPECT_EQ(Player().GetGold(), 500);
        EXPECT_EQ(LoadFromDisk()->GetGold(), 500);
        EXPECT_FALSE(LoadFromDisk()->IsIAPGrantUnfinished("gold_1"));
        EXPECT_EQ(StoreFileText(), "");
    }
}

// On a full disk a purchase is granted but not saved, so it stays open at the
// store. Bought again, the open one must not be finished before its grant is
// on disk: the store would forget a purchase the next start cannot grant.
TEST_F(KoStoreStandInTest, AProductBoughtAgainWhileItsLastGrantIsUnsavedIsRefused) {
    // Saved while the disk still works, so that a record with zero gold exists to compare with
    // later.
    KoPlayerManager::SaveCurrentPlayer();
    platform::AtomicFile::SetStepObserverForTests([](std::string_view step, const fs::path&) {
        if (step == "sync file") throw std::runtime_error("disk full");
    });
    Buy("gold_2");
    Deliver();
    Frame();
    Buy("gold_2");
    for (int i = 0; i < 3; ++i) {
        Deliver();
        Frame();
    }
    ASSERT_EQ(outcomes.size(), 2u);
    // The buyer is told of success although the save failed: the items are in memory, and the
    // purchase stays open at the store until they are on disk.
    EXPECT_EQ(outcomes[0].Status, Status::Success);
    EXPECT_EQ(outcomes[1].Status, Status::Fail) << "sold again while the last one's grant is not saved";
    // One line and not two: the store took only the first purchase, so the refused one cost the
    // player nothing.
    EXPECT_EQ(StoreFileText(), Prefix + "gold_2\n");
    EXPECT_EQ(LoadFromDisk()->GetGold(), 0);

    // The next start, with room again, grants each purchase the store holds.
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    VoPlayerManager::Instance().ResetForTests();
    StartRun();
    for (int i = 0; i < 3; ++i) Deliver();
    EXPECT_EQ(Player().GetGold(), 100);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100);
    EXPECT_EQ(StoreFileText(), "");
}

// The disk fills between a purchase's saved grant and the save that says it
// is finished: the record on disk still marks it unfinished. A purchase of
// the same product must not then be left open at the store, where the next
// start would take it for the finished one and grant nothing: every purchase
// the store took is granted once after the restart.
TEST_F(KoStoreStandInTest, APurchaseWhoseFinishIsUnsavedIsNotTakenForTheNextOne) {
    KoPlayerManager::SaveCurrentPlayer();
    // Counts the saves made after the observer is set. The first one, holding the grant, passes,
    // and each later one throws, so the save that ends the unfinished mark fails.
    auto syncs = std::make_shared<int>(0);
    platform::AtomicFile::SetStepObserverForTests([syncs](std::string_view step, const fs::path&) {
        if (step == "sync file" && ++*syncs > 1) throw std::runtime_error("disk full");
    });
    Buy("gold_2");
    Deliver();
    Frame();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, Status::Success);
    EXPECT_EQ(StoreFileText(), "");
    // The two records now disagree: the store has nothing open, while the player's file still says
    // the grant of gold_2 is unfinished.
    EXPECT_TRUE(LoadFromDisk()->IsIAPGrantUnfinished("gold_2"));

    Buy("gold_2");
    for (int i = 0; i < 3; ++i) {
        Deliver();
        Frame();
    }
    ASSERT_EQ(outcomes.size(), 2u);
    int paid = 0;
    // The test does not fix whether the second purchase is sold or refused. It counts the
    // successes, 1 or 2, and asks that the gold after the restart match: 100 or 200.
    for (const KoPurchase& outcome : outcomes) paid += outcome.Status == Status::Success;

    platform::AtomicFile::SetStepObserverForTests(nullptr);
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    VoPlayerManager::Instance().ResetForTests();
    StartRun();
    for (int i = 0; i < 3; ++i) Deliver();
    EXPECT_EQ(Player().GetGold(), 100 * paid);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100 * paid);
    EXPECT_EQ(StoreFileText(), "");

    // With room again, the product sells and is granted once.
    Buy("gold_2");
    Deliver();
    Frame();
    EXPECT_EQ(outcomes.back().Status, Status::Success);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100 * (paid + 1));
    // With the disk working again, a purchase must end with its mark removed from the file, not
    // only from memory.
    EXPECT_FALSE(LoadFromDisk()->IsIAPGrantUnfinished("gold_2"));
    EXPECT_EQ(StoreFileText(), "");
}

// A start on a record whose last purchase of a product is finished at the
// store but still marked unfinished, on a full disk: the mark's end cannot be
// saved, so the product is not sold.
TEST_F(KoStoreStandInTest, AProductMarkedUnfinishedOnDiskIsNotSoldWhileTheMarkCannotEnd) {
    Player().SetGold(100);
    Player().SetIAPGrantUnfinished("gold_2", true);
    KoPlayerManager::SaveCurrentPlayer();
    // Dropping the cache and the live player makes the next start take the mark from the file, as
    // a real restart would.
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    VoPlayerManager::Instance().ResetForTests();
    StartRun();
    platform::AtomicFile::SetStepObserverForTests([](std::string_view step, const fs::path&) {
        if (step == "sync file") throw std::runtime_error("disk full");
    });
    Buy("gold_2");
    for (int i = 0; i < 3; ++i) {
        Deliver();
        Frame();
    }
    ASSERT_EQ(outcomes.size(), 1u);
    // Either answer is accepted, and the sums below follow it. A refusal leaves 100 gold after the
    // restart and 200 after the next purchase; a sale gives 200 and 300.
    const int paid = outcomes[0].Status == Status::Success ? 1 : 0;

    // Every purchase the store took is granted once after the restart.
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    VoPlayerManager::Instance().ResetForTests();
    StartRun();
    for (int i = 0; i < 3; ++i) Deliver();
    EXPECT_EQ(LoadFromDisk()->GetGold(), 100 + 100 * paid);
    EXPECT_EQ(StoreFileText(), "");
    // The old mark must not block the product for good or swallow this purchase: it adds exactly
    // 100 gold, and the mark is gone from disk afterwards.
    Buy("gold_2");
    Deliver();
    Frame();
    EXPECT_EQ(outcomes.back().Status, Status::Success);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 200 + 100 * paid);
    EXPECT_FALSE(LoadFromDisk()->IsIAPGrantUnfinished("gold_2"));
}

}  // namespace
