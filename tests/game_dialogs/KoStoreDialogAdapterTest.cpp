// The shop sells through the game's own store when no other store is
// installed: the shipped content's products, their price texts and the
// store's answers reach the shop through the adapter.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/backend/KoAndroidIapStore.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoStore.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/dialogs/KoStoreDialogAdapter.h"
#include "tests/game_dialogs/KoStoreDialogTestSupport.h"

namespace {

class KoStoreDialogAdapterTest : public KoStoreDialogTest {
protected:
    void SetUp() override {
        KoStoreDialogTest::SetUp();
        KoDialogStore::Set(nullptr);
        KoStore::Start();
        KoStore::Instance().ReplaceIapStoreForTests(std::make_unique<KoAndroidIapStore>());
    }
    void TearDown() override {
        // What the shop sees without billing, as before the store started.
        KoStore::Instance().ReplaceIapStoreForTests(nullptr);
        KoStoreDialogTest::TearDown();
    }
};

TEST_F(KoStoreDialogAdapterTest, WithoutAnInstalledStoreTheShopUsesTheGamesStore) {
    IKoStore& shop = KoShopStore();
    EXPECT_EQ(&shop, &KoStoreDialogAdapter::Shared());
    ASSERT_NE(shop.AllProducts(), nullptr);
    EXPECT_EQ(shop.AllProducts(), KoStore::Instance().AllProducts());

    const std::shared_ptr<KoProduct> product = shop.GetProductById("gold_small");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product, KoStore::Instance().GetProductById("gold_small"));
    EXPECT_TRUE(shop.IsProductVisibleInStore("gold_small"));
    EXPECT_EQ(shop.PriceText(*product), product->PriceText());

    // Billing has not come up: the store refuses at once, through the handler.
    std::vector<KoPurchase> outcomes;
    EXPECT_TRUE(shop.Purchase(product, 0, [&outcomes](const KoPurchase& outcome) { outcomes.push_back(outcome); }));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Status, KoPurchase::PurchaseStatus::Fail);
    EXPECT_EQ(outcomes[0].Product, product);
}

}  // namespace
