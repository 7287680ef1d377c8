// The shop over the recording store: the list above the fold and expanded,
// bundle contents, purchases that succeed, fail or never begin, and the
// buy-powerup and boost-locked dialogs around it (shipped content: boosts
// StartBurst, StartRockets, StartBomb; a hammer costs 300 gold).

#include "engine/presentation/VoTextField.h"
#include "game/dialogs/KoBuyPowerupDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/scenes/KoDialogFixtures.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoStoreDialogTestSupport.h"

namespace {

using Code = KoPurchase::PurchaseStatusCode;
using Status = KoPurchase::PurchaseStatus;
using CT = ConsumableType;

// Shared fixture of the shop tests, and the base of the back-key and buy-powerup fixtures below,
// so a change to its product list reaches those tests too. The helpers find widgets by scene path
// and read them as they are at the moment of the call; a test has to let frames pass before it
// reads the result of a click.
class KoShopDialogTest : public KoStoreDialogTest {
protected:
    void SetUp() override {
        KoStoreDialogTest::SetUp();
        // The tests count on this order and these contents: gold packs are numbered in list order,
        // so gold_1 is pack 0 and gold_2 is pack 1. Some entries are there for one case each:
        // gold_2 carries two gold entries, bundle_starter a boost that is not configured, and
        // coins_extra gives gold under an ID that makes no pack.
        store->products = {
            KoMakeProduct("bundle_starter",
                          R"([{"_type":"Gold","_quantity":2500},{"_type":"Hammer","_quantity":5},)"
                          R"({"_type":"StartBomb","_quantity":2},{"_type":"StartSuperwild","_quantity":4}])"),
            KoMakeProduct("bundle_mega", R"([{"_type":"Shifter","_quantity":3}])"),
            KoMakeProduct("bundle_tools", R"([{"_type":"Hammer","_quantity":1}])"),
            KoMakeProduct("gold_1", R"([{"_type":"Gold","_quantity":500}])"),
            KoMakeProduct("gold_2", R"([{"_type":"Gold","_quantity":1200},{"_type":"Gold","_quantity":1500}])"),
            KoMakeProduct("gold_3", R"([{"_type":"Gold","_quantity":4000}])"),
            KoMakeProduct("gold_4", R"([{"_type":"Gold","_quantity":12000}])"),
            KoMakeProduct("coins_extra", R"([{"_type":"Gold","_quantity":1}])"),
        };
        // The product stays in the list above and is only marked hidden, so the third bundle must
        // disappear because of the mark and not because its product is absent.
        store->hidden = {"bundle_tools"};
    }
    // With no argument the shop gets an empty std::any as its opener data. The HUD test passes
    // StackedDialogObject instead to open the shop as a stacked dialog.
    std::shared_ptr<KoStateShopDialog> OpenShop(std::any data = {}) {
        return Open<KoStateShopDialog>(std::move(data),
                                       "ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/MoreOffersButton");
    }
    // The shop's gold packs in list order: shown or not.
    static std::vector<bool> PacksShown() {
        std::vector<bool> shown;
        auto container = Find("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer");
        // All packs share the name GoldPack, so a path cannot tell them apart and the children are
        // walked in order. Inactive packs are recorded as false and not skipped, which makes the
        // size of the result the number of packs that exist.
        for (const auto& child : container->GetChildren())
            if (child->GetName() == "GoldPack") shown.push_back(child->GetActiveSelf());
        return shown;
    }
    // The three bundles have fixed names in the scene, so the result has three entries whatever
    // the store sells.
    static std::vector<bool> BundlesShown() {
        const std::string at = "ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/";
        return {Active(at + "Bundle1"), Active(at + "Bundle2"), Active(at + "Bundle3")};
    }
    // Clicks the buy button of the n-th gold pack (0-based).
    void BuyPack(int index) {
        auto container = Find("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer");
        int seen = 0;
        for (const auto& child : container->GetChildren()) {
            // The counter only moves when the name matches, because || stops at the first true
            // operand. For BuyPack(1) the bundles leave seen at 0, the first pack compares 0 with
            // 1 and is passed over, and the second compares 1 with 1 and gets the click.
            if (child->GetName() != "GoldPack" || seen++ != index) continue;
            platform::PointerEventData data;
            // The click goes straight to the pack's own button object, since a path would not say
            // which of the equally named packs is meant.
            platform::EventSystem::Send(*child->Find("BuyButton"), platform::PointerEventKind::Click, data);
            return;
        }
        // FAIL returns from this helper only, which is why the helper must return void. The
        // calling test carries on with its next line and the failure stays recorded.
        FAIL() << "no gold pack " << index;
    }
};

TEST_F(KoShopDialogTest, TheListShowsTwoBundlesAndThePacksThatFitThenMoreOffersShowsAll) {
    // An amount above 999, so that the label has to show the thousands separator.
    Player().SetGold(1234);
    auto shop = OpenShop();
    EXPECT_EQ(Text("ShopDialogView/GoldDisplayText"), "1,234");
    // Only the "gold" products make packs, each hidden until it fits.
    EXPECT_EQ(PacksShown(), (std::vector<bool>{true, true, false, false}));
    // The hidden bundle's product is not shown.
    EXPECT_EQ(BundlesShown(), (std::vector<bool>{true, true, false}));
    auto container = Find("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer");
    // The button must come after every pack in the container, or it would stand in the middle of
    // the offers.
    EXPECT_EQ(container->GetChildren().back()->GetName(), "MoreOffersButton");

    ClickAt("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/MoreOffersButton");
    // The expansion is not done within the click itself, so two frames pass before the list is
    // read again.
    Frames(2);
    EXPECT_EQ(PacksShown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(BundlesShown(), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(Active("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/MoreOffersButton"));
    // Expanding the list is neither a change of state nor a purchase: the shop stays on top and
    // the store has recorded nothing.
    EXPECT_EQ(ActiveStateName(), KoStateShopDialog::Name);
    EXPECT_TRUE(store->purchases.empty());
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoShopDialogTest, BundlesAndPacksShowTheirProductsContents) {
    OpenShop();
    const std::string bundle = "ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/Bundle1/";
    EXPECT_EQ(Text(bundle + "Price"), "$bundle_starter");
    EXPECT_EQ(Text(bundle + "GoldAmount"), "2,500");
    EXPECT_EQ(Text(bundle + "HammerAmount"), "5x");
    EXPECT_EQ(Text(bundle + "StartBombDisplay/StartBombAmount"), "2x");
    // The superwild is not one of the configured boosts: hidden and its text untouched.
    EXPECT_FALSE(Active(bundle + "StartSuperwildDisplay"));
    EXPECT_EQ(Text(bundle + "StartSuperwildDisplay/StartSuperwildAmount"), "");
    // The rockets display is on although bundle_starter holds no StartRockets: what switches a
    // boost display on is the set of configured boosts, not the contents of the product.
    // DoubleLaser is not in that set and stays off.
    EXPECT_TRUE(Active(bundle + "StartRocketsDisplay"));
    EXPECT_FALSE(Active(bundle + "DoubleLaserDisplay"));
    // A product without gold leaves the gold text as the scene has it.
    EXPECT_EQ(Text("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/Bundle2/ShifterAmount"), "3x");
    EXPECT_EQ(Text("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/Bundle2/GoldAmount"), "");

    const auto& packs = VoSceneManager::FindSceneView<KoShopDialogView>()->GoldPurchaseViews();
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_EQ(packs[0]->ProductId, "gold_1");
    EXPECT_EQ(packs[0]->PurchasePriceText()->GetText(), "$gold_1");
    // The last gold entry of a product wins.
    EXPECT_EQ(packs[1]->GoldValueText()->GetText(), "1,500");
}

TEST_F(KoShopDialogTest, WithoutABillingStoreNoOfferShows) {
    store->billing = false;
    store->products.clear();
    OpenShop();
    // The two checks differ in kind: no pack object was created at all, while the bundles are part
    // of the scene and are merely inactive.
    EXPECT_TRUE(PacksShown().empty());
    EXPECT_EQ(BundlesShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(KoShopDialogTest, ASuccessfulPurchaseClosesWithPurchaseButtonPressed) {
    Player().SetGold(100);
    auto shop = OpenShop();
    BuyPack(0);
    // The wait dialog has to be up before the test answers for the store, so that the answer
    // arrives in the middle of a running purchase.
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
    ASSERT_EQ(store->purchases, (std::vector<std::string>{"gold_1 discount 0"}));
    EXPECT_TRUE(shop->IsPurchasing());
    // The wait lasts until the store answers.
    Frames(30);
    EXPECT_EQ(ActiveStateName(), KoStateWaitDialog::Name);

    store->Complete(Status::Success, Code::Success);
    // A count of 1 means that only the opener is left, so both the wait dialog and the shop have
    // closed.
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, KoStateShopDialog::PurchaseButtonPressed));
    // The 100 gold from the start plus the 500 of gold_1.
    EXPECT_EQ(Player().GetGold(), 600);
    EXPECT_EQ(LogCount("KoStateShopDialog - Purchase complete: KoPurchase: Status: Success (Success) of " +
                       store->GetProductById("gold_1")->ToString()),
              1);
}

// In the frame in which the wait dialog pops, the shop reads its keys before
// its purchase loop goes on: a back key then must not close the shop with
// Cancel, as if nothing was bought (the gold is already granted). The key
// goes down every other frame while the wait ends, in one phase or the
// other (the parameter), so that one of the two has it down in that frame.
class KoShopBackKeyTest : public KoShopDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(KoShopBackKeyTest, ABackKeyAsTheWaitEndsDoesNotHideASuccessfulPurchase) {
    Player().SetGold(100);
    OpenShop();
    BuyPack(0);
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
    // One entry for each frame, listing the keys that are down in it. Sixty frames leave room for
    // the wait dialog to finish while the script is still playing.
    std::vector<std::vector<int>> keys(60);
    // Parameter 0 presses the key in frames 0, 2, 4 up to 58, parameter 1 in frames 1, 3, 5 up to
    // 59. Together the two runs cover every frame of the script, so the test need not know in
    // which one the wait dialog pops.
    for (std::size_t frame = GetParam(); frame < keys.size(); frame += 2) keys[frame] = {platform::KeyCode::Escape};
    // The script starts before the store answers, so the presses are already running when the wait
    // begins to end.
    platform::Input::PlayKeyScript(keys);
    store->Complete(Status::Success, Code::Success);
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    // Compared as text, so that a failure prints which result the shop closed with instead.
    EXPECT_EQ(ResultText(_opener->result), "PurchaseButtonPressed");
    EXPECT_EQ(Player().GetGold(), 600);
}

INSTANTIATE_TEST_SUITE_P(BothPhases, KoShopBackKeyTest, ::testing::Values(0, 1));

TEST_F(KoShopDialogTest, BuyingOfflineShowsTheErrorDialogAndTheShopStaysOpen) {
    // With this setting the test never calls Complete: the recording store answers by itself with
    // the code set below. The test therefore waits for the error dialog directly and does not
    // expect to catch the wait dialog on the way.
    store->answer = KoRecordingStore::Answer::AtOnce;
    store->atOnceCode = Code::Offline;
    auto shop = OpenShop();
    BuyPack(1);
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateErrorDialog::Name; }));
    EXPECT_EQ(Text("ErrorDialogView/Title"), "Error");
    EXPECT_EQ(Text("ErrorDialogView/Body"), "Unable to purchase while offline");
    EXPECT_EQ(LogCount("Purchase FAILED : KoPurchase: Status: Fail (Offline) of " +
                       store->GetProductById("gold_2")->ToString() + " (message=Unable to purchase while offline)"),
              1);
    // While the error dialog is on top, the shop beneath it must not take clicks.
    EXPECT_FALSE(Ready("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/MoreOffersButton"));

    ClickAt("ErrorDialogView/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateShopDialog::Name; }));
    EXPECT_FALSE(shop->IsPurchasing());
    EXPECT_TRUE(FramesUntil([] { return Interactable("MoreOffersButton"); }));
    // Two states are left, the opener and the shop: the failure closed the wait and error dialogs
    // but not the shop.
    EXPECT_EQ(machine->StateCount(), 2);
}

// A store that neither starts the purchase nor answers, or throws, still
// ends the wait with a failure; the shop can buy again afterwards.
TEST_F(KoShopDialogTest, APurchaseThatNeverBeginsEndsTheWaitWithAFailure) {
    for (auto answer : {KoRecordingStore::Answer::Refuse, KoRecordingStore::Answer::Throw}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Each round ends with an error dialog still open, so the next one needs a new machine and
        // a newly installed scene. Without this the second shop would open on top of what the
        // first round left behind.
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        store->answer = answer;
        auto shop = OpenShop();
        BuyPack(0);
        ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateErrorDialog::Name; }));
        EXPECT_EQ(Text("ErrorDialogView/Body"), "An error occurred");
        ClickAt("ErrorDialogView/CloseButton");
        ASSERT_TRUE(FramesUntil([] { return Interactable("MoreOffersButton"); }));
        EXPECT_FALSE(shop->IsPurchasing());

        // From here the store holds its answer back until Complete is called. This second purchase
        // shows that the failed one left no purchase marked as running, which would have blocked
        // it.
        store->answer = KoRecordingStore::Answer::Later;
        BuyPack(0);
        ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
        store->Complete(Status::Cancelled, Code::Cancelled);
        ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateErrorDialog::Name; }));
        EXPECT_EQ(Text("ErrorDialogView/Body"), "Purchase was cancelled");
    }
}

TEST_F(KoShopDialogTest, EveryFailureStatusCodeHasItsMessage) {
    // Success is not a failure and 42 is no listed code, so both get the fallback "Unknown error".
    // Code::Unknown is a case of its own with a different text. The texts are compared letter for
    // letter, so a rewording has to be made here as well.
    const std::pair<Code, const char*> cases[] = {
        {Code::Success, "Unknown error"},
        {Code::Unknown, "An error occurred"},
        {Code::Offline, "Unable to purchase while offline"},
        {Code::StoreNotAvailable, "Store is not available"},
        {Code::StoreNotReady, "Store is not ready"},
        {Code::Cancelled, "Purchase was cancelled"},
        {Code::ProductCannotBePurchased, "The product cannot be purchase at this time"},
        {Code::ProductIdNotFound, "The product ID was not found"},
        {Code::PurchaseInProgress, "A purchase is already in progress"},
        {static_cast<Code>(42), "Unknown error"},
    };
    for (const auto& [code, message] : cases)
        EXPECT_EQ(KoStateShopDialog::PurchaseErrorMessage(code), message) << message;
}

TEST_F(KoShopDialogTest, UnknownProductsAndASecondPurchaseAreOnlyLogged) {
    auto shop = OpenShop();
    auto view = VoSceneManager::FindSceneView<KoShopDialogView>();
    // The hidden bundle names a product the store does not sell here.
    store->products.erase(std::remove_if(store->products.begin(), store->products.end(),
                                         [](const auto& p) { return p->Id() == "bundle_tools"; }),
                          store->products.end());
    // The handler is called directly because the hidden bundle offers no button to click. No state
    // loop takes over the yield instruction it returns, so the test disposes of it by hand.
    VoYieldInstruction::DisposeChain(shop->DoProcessButtonClick(view->BundlePurchaseViews()[2]->CtaButton().get()));
    EXPECT_EQ(LogCount("KoStateShopDialog - DoProcessButtonClick() - product ID not found:bundle_tools"), 1);
    EXPECT_FALSE(shop->IsPurchasing());

    BuyPack(0);
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
    // The wait dialog covers the shop now, so again the handler is called directly. The second
    // pack is refused before it reaches the store, whose record stays at one purchase.
    VoYieldInstruction::DisposeChain(shop->DoProcessButtonClick(view->GoldPurchaseViews()[1]->PurchaseButton().get()));
    EXPECT_EQ(LogCount("Internal error - A purchase is already in progress"), 1);
    EXPECT_EQ(store->purchases.size(), 1u);
    // A second answer of the same purchase is ignored.
    auto handler = store->pending;
    // The callback was copied out beforehand so that it can be called once more after Complete,
    // this time with the opposite outcome.
    store->Complete(Status::Success, Code::Success);
    handler(KoPurchase(store->GetProductById("gold_1"), 0, Status::Fail, Code::Unknown, ""));
    EXPECT_EQ(LogCount("a second outcome of one purchase is ignored"), 1);
    // The first outcome stands: the late Fail neither opens an error dialog nor changes the
    // result.
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, KoStateShopDialog::PurchaseButtonPressed));
}

TEST_F(KoShopDialogTest, OverTheMapTheHudsGoOutAndComeBackStackedTheyStay) {
    // The HUDs have to be on screen before the shop opens, or there would be nothing to move out.
    ShowMapHuds();
    OpenShop();
    EXPECT_EQ(hudTrace, (std::vector<std::string>{"top out", "bottom out"}));
    ClickAt("ShopDialogView/CancelButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_EQ(hudTrace, (std::vector<std::string>{"top out", "bottom out", "top in", "bottom in"}));
    EXPECT_TRUE(KoIsToken(_opener->result, KoStateShopDialog::CancelButtonPressed));

    // Emptied so that the stacked run is judged on its own entries; the trace must then stay empty
    // through both opening and closing.
    hudTrace.clear();
    auto stacked = OpenShop(KoStateShopDialog::StackedDialogObject);
    EXPECT_TRUE(stacked->SkipsHudTransitions());
    // This time the shop is closed by a key and not by its cancel button.
    platform::Input::PlayKeyScript({{27}});
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(hudTrace.empty()) << ::testing::PrintToString(hudTrace);
}

// ---- the buy-powerup dialog -----------------------------------------------------

class KoBuyPowerupDialogTest : public KoShopDialogTest {
protected:
    // The powerup type itself is the opener data, and a completed buy hands the same type back as
    // the result.
    std::shared_ptr<KoStateBuyPowerupDialog> OpenBuy(CT type) {
        return Open<KoStateBuyPowerupDialog>(type, "BuyPowerupDialogView/ActionButton");
    }
};

TEST_F(KoBuyPowerupDialogTest, ExactGoldBuysOnePackAndClosesWithTheType) {
    // Exactly the price, the edge at which the buy must still go through without the shop: 300 -
    // 300 leaves 0.
    Player().SetGold(300);
    Player().Hammers->SetValue(1);
    auto dialog = OpenBuy(CT::Hammer);
    EXPECT_EQ(dialog->PowerupGoldCost(), 300);
    EXPECT_EQ(Text("BuyPowerupDialogView/PowerupTitle"), "Hammer");
    EXPECT_EQ(Text("BuyPowerupDialogView/PowerupDescription"), "Hammer description");
    EXPECT_EQ(Text("BuyPowerupDialogView/Quantity"), "3");
    EXPECT_EQ(Text("BuyPowerupDialogView/GoldCost"), "300");
    EXPECT_EQ(Text("BuyPowerupDialogView/GoldDisplayPanel/GoldDisplay"), "300");
    EXPECT_TRUE(Active("BuyPowerupDialogView/HammerImage"));
    EXPECT_FALSE(Active("BuyPowerupDialogView/ShifterImage"));
    EXPECT_FALSE(Active("BuyPowerupDialogView/ContinueTextPanel"));

    ClickAt("BuyPowerupDialogView/ActionButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    // The pointer form of any_cast gives null for another type where the reference form would
    // throw, so the check below can report a wrong result before it is dereferenced.
    const CT* bought = std::any_cast<CT>(&_opener->result);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(*bought, CT::Hammer);
    EXPECT_EQ(Player().GetGold(), 0);
    EXPECT_EQ(Player().GetGoldSpent(), 300);
    // One hammer owned before plus the pack of 3.
    EXPECT_EQ(Player().Hammers->Value(), 4);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// One gold short: the shop opens over the dialog, which keeps its gold
// label current; after the shop's purchase the buy is paid at once.
TEST_F(KoBuyPowerupDialogTest, OneGoldShortOpensTheShopAndItsPurchaseRetriesTheBuy) {
    ShowMapHuds();
    Player().SetGold(299);
    OpenBuy(CT::Hammer);
    ClickAt("BuyPowerupDialogView/ActionButton");
    // Waiting for the button and not just for the state name makes sure the shop can take the
    // click that follows.
    ASSERT_TRUE(FramesUntil([] { return Interactable("MoreOffersButton"); }));
    EXPECT_EQ(ActiveStateName(), KoStateShopDialog::Name);
    EXPECT_EQ(Player().GetGold(), 299);
    EXPECT_FALSE(Ready("BuyPowerupDialogView/ActionButton"));
    // Drops what was recorded while the dialogs opened, so the check at the end covers only the
    // purchase and the closing.
    hudTrace.clear();

    std::vector<std::string> labels;
    // Samples the label at the end of each frame and stores a value only when it differs from the
    // last one stored. The result is the sequence of distinct amounts a player would see, however
    // many frames each one stays. A reading of "?" is left out.
    const int hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [&labels] {
        const std::string text = Text("BuyPowerupDialogView/GoldDisplayPanel/GoldDisplay");
        if (text != "?" && (labels.empty() || labels.back() != text)) labels.push_back(text);
    });
    BuyPack(0);
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
    store->Complete(Status::Success, Code::Success);
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    // The hook holds a reference to labels, so it has to go before that vector does.
    platform::FrameDriver::RemoveHook(hook);

    // The shop showed 799 on the dialog below before it closed; the retry then paid 300.
    EXPECT_EQ(labels, (std::vector<std::string>{"299", "799", "499"}));
    // 299 plus the 500 of gold_1 makes 799, and the retried buy takes 300 of it.
    EXPECT_EQ(Player().GetGold(), 499);
    EXPECT_EQ(Text("MainHud/HudGold"), "799");
    ASSERT_NE(std::any_cast<CT>(&_opener->result), nullptr);
    EXPECT_TRUE(hudTrace.empty()) << ::testing::PrintToString(hudTrace);
}

// A game config pricing the hammer below zero: the buy pays the player nothing.
TEST_F(KoBuyPowerupDialogTest, APriceBelowZeroPaysNoGold) {
    auto& cost = static_cast<VoInt&>(*Config().HammerGoldCost);
    // The configuration outlives this test, so the price must be put back on every way out,
    // including the early return of a failed ASSERT. The destructor does that. The price is read
    // when the guard is created, which is why the guard has to stand before the SetValue(-300)
    // below.
    const struct Restore {
        VoInt& cost;
        int shipped;
        ~Restore() { cost.SetValue(shipped); }
    } restore{cost, cost.Value()};
    cost.SetValue(-300);
    Player().SetGold(100);
    Player().Hammers->SetValue(1);
    OpenBuy(CT::Hammer);
    ClickAt("BuyPowerupDialogView/ActionButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    // A plain subtraction would give 100 - (-300) = 400. The balance must stay at 100 and nothing
    // may count as spent, yet the pack of 3 is still handed over.
    EXPECT_EQ(Player().GetGold(), 100);
    EXPECT_EQ(Player().GetGoldSpent(), 0);
    EXPECT_EQ(Player().Hammers->Value(), 4);
}

TEST_F(KoBuyPowerupDialogTest, LeavingTheShopWithoutBuyingKeepsTheDialogOpen) {
    Player().SetGold(10);
    OpenBuy(CT::StartBomb);
    ClickAt("BuyPowerupDialogView/ActionButton");
    ASSERT_TRUE(FramesUntil([] { return Interactable("MoreOffersButton"); }));
    ClickAt("ShopDialogView/CancelButton");
    // The dialog becomes usable again only after the shop has closed, so the test waits for its
    // button. The buy is not retried here, since the shop did not close with a purchase.
    ASSERT_TRUE(FramesUntil([] { return Ready("BuyPowerupDialogView/ActionButton"); }));
    EXPECT_EQ(ActiveStateName(), KoStateBuyPowerupDialog::Name);
    EXPECT_EQ(Player().GetGold(), 10);

    ClickAt("BuyPowerupDialogView/CancelButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, KoStateBuyPowerupDialog::CancelButtonPressed));
}

TEST_F(KoBuyPowerupDialogTest, FromTheGoldAwardingStateItPresentsTheOwnedPowerupForFree) {
    Player().SetGold(50);
    Player().Shifters->SetValue(2);
    auto dialog = std::make_shared<KoStateBuyPowerupDialog>();
    // An opener under the gold-awarding state's name.
    class Awarding final : public VoState {
    public:
        // The base class gets the name that the dialog looks for in its opener; this name is what
        // switches it from selling to presenting.
        explicit Awarding(std::shared_ptr<VoState> dialog) : VoState(KoStateBuyPowerupDialog::AwardingGoldStateName) {
            StartLoop(VoUpdateLoop([this, dialog]() -> VoYieldInstruction* {
                          // exchange returns the old value and sets the flag in one step. The
                          // first pass gets false and pushes the dialog; later passes get true and
                          // only continue. Without the flag the loop would push the dialog again
                          // once it had closed.
                          if (std::exchange(_opened, true)) return VoYield::Continue();
                          return VoStateYield::PushState(dialog, CT::Shifter).Get();
                      }),
                      "Open");
        }
        VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
            return VoYield::ContinueImmediately().Get();
        }

    private:
        bool _opened = false;
    };
    // The machine is started by hand because OpenBuy would use the fixture's usual opener.
    StartMachine(std::make_shared<Awarding>(dialog));
    ASSERT_TRUE(FramesUntil([] { return Ready("BuyPowerupDialogView/ActionButton"); }));
    EXPECT_TRUE(dialog->UnlockingPowerup());
    EXPECT_EQ(Text("BuyPowerupDialogView/PowerupTitle"), "New Powerup!");
    // Here the label shows how many shifters the player already owns, and no price appears next to
    // it.
    EXPECT_EQ(Text("BuyPowerupDialogView/Quantity"), "2");
    EXPECT_EQ(Text("BuyPowerupDialogView/GoldCost"), "");
    EXPECT_FALSE(Active("BuyPowerupDialogView/GoldDisplayPanel"));
    EXPECT_FALSE(Active("BuyPowerupDialogView/CoinTextPanel"));
    EXPECT_TRUE(Active("BuyPowerupDialogView/ContinueTextPanel"));

    ClickAt("BuyPowerupDialogView/ActionButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    // Gold and shifters are both unchanged: the action button only closes the dialog in this mode.
    EXPECT_EQ(Player().GetGold(), 50);
    EXPECT_EQ(Player().Shifters->Value(), 2);
}

TEST_F(KoBuyPowerupDialogTest, ATypeWithoutAConfiguredCostCostsAThousand) {
    Player().SetGold(5000);
    auto dialog = OpenBuy(CT::ContinueToken);
    EXPECT_EQ(dialog->PowerupGoldCost(), 1000);
    EXPECT_EQ(Text("BuyPowerupDialogView/GoldCost"), "1,000");
    // The view shows no continue token: nothing is sold and no gold is taken.
    ClickAt("BuyPowerupDialogView/ActionButton");
    // Nothing is expected to happen, so there is no condition to wait for. A few frames give a
    // wrong sale or a wrong close time to show up.
    Frames(3);
    EXPECT_EQ(Player().GetGold(), 5000);
    EXPECT_EQ(ActiveStateName(), KoStateBuyPowerupDialog::Name);
    EXPECT_EQ(LogCount("nothing to sell for ContinueToken"), 1);
}

// ---- the boost-locked dialog ----------------------------------------------------

TEST_F(KoShopDialogTest, TheBoostLockedDialogShowsTheOpenersTextAndClosesOnATapAnywhere) {
    auto field = std::make_shared<VoTextField>();
    VoDisplayText locked;
    locked.SetEnglishText("Collect the relic first.");
    field->SetDisplayText(locked);
    struct Case {
        const char* name;
        std::any data;
        const char* header;
        const char* body;
    };
    // Without data both texts are the defaults. The journal tab token replaces the header only. A
    // text field supplies the body itself and leaves the header empty.
    const Case cases[] = {
        {"slot", {}, "Boost Locked", "Keep playing to unlock this boost."},
        {"to-do tab", KoDialogOpenerTokens::LockedJournalTabPressed, "This tab is locked.",
         "Keep playing to unlock this boost."},
        {"relic", field, "", "Collect the relic first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its dialog in a fresh machine and scene, so no text from the case before
        // can be read by mistake.
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        Open<KoStateBoostLockedDialog>(c.data, "BoostLockedDialogView/TapAnywhereButton");
        EXPECT_EQ(Text("BoostLockedDialogView/Header"), c.header);
        EXPECT_EQ(Text("BoostLockedDialogView/Body"), c.body);
        ClickAt("BoostLockedDialogView/TapAnywhereButton");
        ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
        EXPECT_TRUE(KoIsToken(_opener->result, KoStateBoostLockedDialog::CancelButtonPressed));
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
    }
}

}  // namespace
