// The lives dialog over the map's HUDs with a fixed UTC clock (shipped
// content: 5 lives at most, one every 30 minutes, a refill costs 900 gold).

#include "game/dialogs/KoLivesDialog.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/dialogs/KoWaitDialog.h"
#include "platform/native/NativeCatalogue.h"
#include "platform/native/NativeLayer.h"
#include "tests/game_dialogs/KoStoreDialogTestSupport.h"

namespace {

using Dialog = KoStateLivesDialog;

// The countdown texts are checked as plain functions first; the remaining tests open the dialog
// over the map HUDs and read its state back from the scene. Time has two sources: the player's
// deadlines are set relative to the fixture's `now`, which moves only when a test moves it, while
// the dialog's refresh runs on the engine frames the tests step through. Results are read from the
// opener once the stack is down to one state, and exit reports from the recorded native calls.
TimeSpan Span(int hours, int minutes, int seconds) {
    return TimeSpan::FromSeconds(hours * 3600.0 + minutes * 60.0 + seconds);
}

TEST(KoLivesDialogTimer, TheCountdownTexts) {
    // Below an hour the text is a sized, zero-padded mm:ss; from an hour up it is h:mm:ss without
    // the tag, and zero or negative spans give a bare 0:00. Dropping whole days turns 26 hours
    // into 2:00:00, and 24:05:00 into 05:00 in the short form.
    const std::pair<TimeSpan, const char*> unlimited[] = {
        {Span(0, 0, 0), "0:00"},
        {Span(0, 0, -5), "0:00"},
        {Span(0, 7, 5), "<size=100%>07:05</size>"},
        {Span(0, 59, 59), "<size=100%>59:59</size>"},
        {Span(1, 0, 4), "1:00:04"},
        {Span(2, 3, 9), "2:03:09"},
        // Whole days are not shown.
        {Span(26, 0, 0), "2:00:00"},
        {Span(24, 5, 0), "<size=100%>05:00</size>"},
    };
    for (const auto& [left, text] : unlimited) EXPECT_EQ(Dialog::UnlimitedLivesTimerText(left), text) << text;
    EXPECT_EQ(Dialog::NextLifeTimerText(Span(0, 12, 34)),
              "<size=50%>Time to next life:</size>\n<size=100%>12:34</size>");
    // Minutes stay padded at zero, so seven seconds read 00:07 below the caption.
    EXPECT_EQ(Dialog::NextLifeTimerText(Span(0, 0, 7)), "<size=50%>Time to next life:</size>\n<size=100%>00:07</size>");
}

class KoLivesDialogTest : public KoStoreDialogTest {
protected:
    void SetUp() override {
        KoStoreDialogTest::SetUp();
        // The native layer is a singleton that records calls; resetting it before and after each
        // test keeps the placement counts from including another test's calls.
        native::NativeLayer::Instance().Reset();
    }
    void TearDown() override {
        native::NativeLayer::Instance().Reset();
        KoStoreDialogTest::TearDown();
    }
    // The player's lives now, the next one after `untilNext`; unlimited lives for `unlimited`.
    void SetLives(int lives, TimeSpan untilNext, TimeSpan unlimited = TimeSpan()) {
        Player().Lives->SetValue(lives);
        Player().TimeOfNextLife->SetValue(now + untilNext);
        // With no unlimited span the end is put a day in the past, so unlimited lives are already
        // over; a span of 1:00:04 puts it that far after `now`.
        Player().SetTimeOfUnlimitedLivesEnd(unlimited.Ticks() > 0 ? now + unlimited : now - TimeSpan::FromDays(1));
    }
    std::shared_ptr<Dialog> OpenLives(std::any data = {}) {
        return Open<Dialog>(std::move(data), "LivesDialogView/CancelButton");
    }

public:
    // Public because the free PrintTo below has to name it, which a protected type would not
    // allow.
    struct Shown {
        std::string title;
        bool description;
        std::string count;
        bool countShown, refill, infinity;
        std::string timer;
        bool operator==(const Shown&) const = default;
    };

protected:
    // The values are matched to the fields of Shown by position. The neighbouring bools would swap
    // without a compile error, so both lists must be reordered together.
    static Shown What() {
        return {Text("LivesDialogView/LivesTitle"),     Active("LivesDialogView/LivesDescription"),
                Text("LivesDialogView/LivesAmount"),    Active("LivesDialogView/LivesAmount"),
                Active("LivesDialogView/RefillButton"), Active("LivesDialogView/InfinityIcon"),
                Text("LivesDialogView/LivesTimer")};
    }
    // Counts the placements logged since the last reset, whatever their argument.
    int Placements() const {
        return static_cast<int>(
            native::NativeLayer::Instance().CallsTo(native::javaclass::HlvGameReporting, "logCustomPlacement").size());
    }
};

void PrintTo(const KoLivesDialogTest::Shown& s, std::ostream* os) {
    *os << "{" << s.title << ", desc " << s.description << ", count " << s.count << (s.countShown ? "" : " hidden")
        << ", refill " << s.refill << ", infinity " << s.infinity << ", timer " << s.timer << "}";
}

TEST_F(KoLivesDialogTest, CountingFullAndUnlimitedStates) {
    const std::string next = "<size=50%>Time to next life:</size>\n<size=100%>12:34</size>";
    struct Case {
        const char* name;
        int lives;
        TimeSpan unlimited;
        Shown shown;
    };
    // Refill is offered at zero lives but not at three. A full set shows no timer although a next
    // life is still set 12:34 ahead, and unlimited lives hide the count whether two or five are
    // stored.
    const Case cases[] = {
        {"no life", 0, {}, {"More Lives!", false, "0", true, true, false, next}},
        {"some lives", 3, {}, {"More Lives!", false, "3", true, false, false, next}},
        {"full", 5, {}, {"Lives Full!", true, "5", true, false, false, ""}},
        {"unlimited", 2, Span(1, 0, 4), {"Unlimited Lives!", false, "", false, false, true, "1:00:04"}},
        {"unlimited, under an hour",
         5,
         Span(0, 59, 59),
         {"Unlimited Lives!", false, "", false, false, true, "<size=100%>59:59</size>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens its own dialog, so the machine and scene of the case before are dropped
        // before the HUDs are built again.
        machine.reset();
        Clean();
        KoSceneFixtures::Reset();
        ShowMapHuds();
        SetLives(c.lives, Span(0, 12, 34), c.unlimited);
        auto dialog = OpenLives();
        EXPECT_EQ(What(), c.shown);
        EXPECT_EQ(Text("LivesDialogView/RefillCost"), "900");
        if (c.shown.description) {
            EXPECT_EQ(Text("LivesDialogView/LivesDescription"), "You have a full set of lives. It's time to play!");
        }
        // Only the HUD fixtures' missing references are reported.
        for (const std::string& failure : assertions) EXPECT_NE(failure.find("not set"), std::string::npos) << failure;
    }
}

TEST_F(KoLivesDialogTest, ALifeArrivingWhileOpenShowsWithinHalfASecond) {
    ShowMapHuds();
    SetLives(0, Span(0, 0, 10));
    OpenLives();
    EXPECT_TRUE(Active("LivesDialogView/RefillButton"));
    // The top HUD hides its interactive icons while the dialog is up.
    EXPECT_FALSE(Active("MainHud/PlusIcon1"));

    // The life is due after 10 seconds, so moving the clock by 11 makes it due; the dialog still
    // has to notice it at its next refresh.
    now = now + TimeSpan::FromSeconds(11);
    const double start = platform::Time::GetUnscaledTime();
    ASSERT_TRUE(FramesUntil([] { return Text("LivesDialogView/LivesAmount") == "1"; }));
    // Measured in engine time, not by `now`: half a second for the refresh plus one frame at 30
    // per second, about 0.533 seconds.
    EXPECT_LE(platform::Time::GetUnscaledTime() - start, 0.5 + 1.0 / 30);
    EXPECT_FALSE(Active("LivesDialogView/RefillButton"));
    EXPECT_EQ(Text("LivesDialogView/LivesTitle"), "More Lives!");
    // The map HUD under the dialog must show the new life as well.
    EXPECT_EQ(Text("MainHud/HudLivesCount"), "1");
}

TEST_F(KoLivesDialogTest, WhenUnlimitedLivesEndTheNextRefreshCountsAgain) {
    ShowMapHuds();
    SetLives(2, Span(0, 20, 0), Span(0, 0, 3));
    auto dialog = OpenLives();
    ASSERT_TRUE(dialog->ShowsUnlimitedLives());
    now = now + TimeSpan::FromSeconds(5);
    ASSERT_TRUE(FramesUntil([&] { return !dialog->ShowsUnlimitedLives(); }));
    // Five seconds pass: the three unlimited ones are over, and the next life, set 20:00 ahead, is
    // 19:55 away.
    EXPECT_EQ(What(), (Shown{"More Lives!", false, "2", true, false, false,
                             "<size=50%>Time to next life:</size>\n<size=100%>19:55</size>"}));
}

TEST_F(KoLivesDialogTest, ARefillWithExactGoldFillsTheLivesAndCloses) {
    ShowMapHuds();
    SetLives(0, Span(0, 10, 0));
    // Exactly the refill's price, so the purchase must go through at equality and leave zero gold.
    Player().SetGold(900);
    OpenLives();
    ClickAt("LivesDialogView/RefillButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, Dialog::PurchaseButtonPressed));
    // The shop has a token of the same name; the opener must be able to tell the two apart.
    EXPECT_FALSE(KoIsToken(_opener->result, KoStateShopDialog::PurchaseButtonPressed));
    EXPECT_EQ(Player().GetGold(), 0);
    EXPECT_EQ(Player().GetLives(), 5);
    EXPECT_EQ(Placements(), 0);
    // The map's HUDs are back as they were.
    EXPECT_EQ(hudTrace, (std::vector<std::string>{"bottom out", "bottom in"}));
    // The plus icon hidden while the dialog was up is back, and the HUD's own lives refresh is
    // running again.
    EXPECT_TRUE(Active("MainHud/PlusIcon1"));
    EXPECT_TRUE(mainHud->LivesUpdater()->HasLoop());
}

TEST_F(KoLivesDialogTest, ShortOfGoldTheShopOpensAndItsPurchaseRetriesTheRefill) {
    ShowMapHuds();
    SetLives(0, Span(0, 10, 0));
    // One gold short of the price, the smallest gap that must lead to the shop.
    Player().SetGold(899);
    store->products = {KoMakeProduct("gold_1", R"([{"_type":"Gold","_quantity":500}])")};
    OpenLives();
    ClickAt("LivesDialogView/RefillButton");
    ASSERT_TRUE(FramesUntil(
        [] { return Ready("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/MoreOffersButton"); }));
    // Stacked: the shop leaves the HUDs alone.
    EXPECT_EQ(hudTrace, (std::vector<std::string>{"bottom out"}));
    ClickAt("ShopDialogView/PurchaseViewsViewport/PurchaseViewsContainer/GoldPack/BuyButton");
    // The store is completed by hand, so the test first waits until the purchase is pending behind
    // the wait dialog.
    ASSERT_TRUE(FramesUntil([&] { return ActiveStateName() == KoStateWaitDialog::Name; }));
    store->Complete(KoPurchase::PurchaseStatus::Success, KoPurchase::PurchaseStatusCode::Success);
    // No further click is made: after the purchase the wait dialog, the shop and the lives dialog
    // all close by themselves.
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, Dialog::PurchaseButtonPressed));
    // The pack is added before the refill is paid: 899 + 500 - 900 = 499.
    EXPECT_EQ(Player().GetGold(), 499);
    EXPECT_EQ(Player().GetLives(), 5);
}

TEST_F(KoLivesDialogTest, LeavingTheShopWithoutBuyingKeepsTheDialogOpen) {
    ShowMapHuds();
    SetLives(0, Span(0, 10, 0));
    Player().SetGold(10);
    OpenLives();
    ClickAt("LivesDialogView/RefillButton");
    ASSERT_TRUE(FramesUntil([] { return Ready("ShopDialogView/CancelButton"); }));
    ClickAt("ShopDialogView/CancelButton");
    ASSERT_TRUE(FramesUntil([] { return Ready("LivesDialogView/CancelButton"); }));
    EXPECT_EQ(ActiveStateName(), Dialog::Name);
    EXPECT_EQ(Player().GetGold(), 10);
    // Coming back from the shop is not an exit from this dialog, so no placement is logged.
    EXPECT_EQ(Placements(), 0);
}

TEST_F(KoLivesDialogTest, AnyOtherButtonLogsTheExitPlacementOnce) {
    ShowMapHuds();
    SetLives(3, Span(0, 10, 0));
    OpenLives(KoDialogOpenerTokens::CustomTransitionsObject);
    // Opened from the to-do dialog: the bottom HUD stays, but comes back in.
    EXPECT_TRUE(hudTrace.empty()) << ::testing::PrintToString(hudTrace);
    // The invisible button must report the same cancel token as the visible one would.
    ClickAt("LivesDialogView/InvisibleCancelButton");
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_TRUE(KoIsToken(_opener->result, Dialog::CancelButtonPressed));
    const auto calls =
        native::NativeLayer::Instance().CallsTo(native::javaclass::HlvGameReporting, "logCustomPlacement");
    // Fatal on purpose: the next line indexes the first call, which must exist.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0).AsString(), "more_lives_exit");
    EXPECT_EQ(hudTrace, (std::vector<std::string>{"bottom in"}));
}

}  // namespace
