// The options dialog over recording account services: the view's texts and
// buttons for the login state, the button table, and the log-in, log-out
// and profile loops with tasks the test completes.

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/dialogs/KoMapHudDialogs.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/meta/KoStateMainMap.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoAccountDialogsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// The recorded calls in services are compared as whole lists, so an extra or missing account call
// fails a test as surely as a wrong one. The login and network flags the dialog reads are plain
// fields there, and each test sets those it depends on.
class KoOptionsDialogTest : public KoAccountDialogTest {
protected:
    void SetUp() override {
        KoAccountDialogTest::SetUp();
        MakeMapHuds();
    }
    // The data is what a state pushing the dialog would hand over. The empty default opens it
    // plainly, while the token from KoStateMainMap::StartLogin() makes it begin a login by itself.
    std::shared_ptr<KoStateOptionsDialog> OpenOptions(std::any data = {}) {
        return Open<KoStateOptionsDialog>(std::move(data), "ActionButton");
    }
    static std::string Root() { return "OptionsDialogView"; }
    // A signed-in player's log-out, confirmed: the player manager's task runs.
    void ConfirmLogout() {
        // This has to come before the dialog opens, because LogoutButton is active only for an
        // authenticated player.
        services->authenticated = true;
        OpenOptions();
        Press("LogoutButton");
        ASSERT_TRUE(RunUntilActiveName("Quit Puzzle Dialog"));
        PressIn("ConfirmDialogView", "ActionButton");
        ASSERT_TRUE(RunUntil([&] { return services->logoutTask != nullptr; }));
    }
};

TEST_F(KoOptionsDialogTest, AGuestSeesOnlyTheLoginButtonAndNoName) {
    // With no id at all the view writes the word "local" in its place.
    services->lumoId.reset();
    OpenOptions();
    EXPECT_TRUE(Active("LoginButton"));
    EXPECT_FALSE(Active("ProfileButton"));
    EXPECT_FALSE(Active("LogoutButton"));
    EXPECT_EQ(TextIn(Root(), "PlayerNameText"), "");
    EXPECT_EQ(TextIn(Root(), "LumoIdText"), "User Id: local");
    EXPECT_EQ(TextIn(Root(), "VersionText"), "Version " + VoAppConfig::Instance()->GetLongBundleVersion());
    // The debug menu never ships in the view.
    EXPECT_FALSE(Active("DebugMenuButton"));
    // The HUDs went out together while the dialog came in.
    EXPECT_EQ(mainSlide->Outs, 1);
    EXPECT_EQ(bottomSlide->Outs, 1);
}

// The stored player name and the text expected for it: a name is shown in parentheses, so "Mira"
// becomes "(Mira)".
struct NameCase {
    std::string name;
    std::string shown;
};

class KoOptionsNameTest : public KoOptionsDialogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(KoOptionsNameTest, AnAuthenticatedPlayerSeesProfileLogoutAndTheirName) {
    services->authenticated = true;
    // The id has twelve characters and the view shows the first eight, so "abcdefgh1234" is
    // expected below as "abcdefgh".
    services->lumoId = "abcdefgh1234";
    Player().PlayerName->SetValue(GetParam().name);
    OpenOptions();
    EXPECT_FALSE(Active("LoginButton"));
    EXPECT_TRUE(Active("ProfileButton"));
    EXPECT_TRUE(Active("LogoutButton"));
    EXPECT_EQ(TextIn(Root(), "PlayerNameText"), GetParam().shown);
    EXPECT_EQ(TextIn(Root(), "LumoIdText"), "User Id: abcdefgh");
}

INSTANTIATE_TEST_SUITE_P(Names, KoOptionsNameTest,
                         ::testing::Values(NameCase{"", "(Player)"}, NameCase{"Mira", "(Mira)"}));

// One row per combination of network and login. The label becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct PromoCase {
    const char* label;
    bool network;
    bool authenticated;
    std::string expected;  // the error message, or the dialog pushed
};

class KoOptionsPromoTest : public KoOptionsDialogTest, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(KoOptionsPromoTest, PromoChecksTheLastNetworkThenTheLogin) {
    services->networkLastMeasured = GetParam().network;
    services->authenticated = GetParam().authenticated;
    OpenOptions();
    Press("PromoButton");
    // Waiting for any other active state, rather than a named one, lets the same body serve the
    // rows that end in an error and the row that pushes the promo dialog.
    ASSERT_TRUE(RunUntil([&] { return ActiveName() != KoStateOptionsDialog::Name; }));
    // Every refusal arrives under the one name "Error Dialog", so the message is compared there;
    // otherwise the name of the pushed dialog is.
    const std::string shown = ActiveName() == "Error Dialog" ? ErrorShown() : ActiveName();
    EXPECT_EQ(shown, GetParam().expected);
    // The promo test reads the last measurement only.
    EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "IsNetworkAvailableNow"), 0);
}

// OfflineGuest settles the order of the checks: both conditions fail, and the offline message wins
// over the login one.
INSTANTIATE_TEST_SUITE_P(
    Table, KoOptionsPromoTest,
    ::testing::Values(PromoCase{"OfflineGuest", false, false, "Promo codes cannot be redeemed while offline."},
                      PromoCase{"OfflineMember", false, true, "Promo codes cannot be redeemed while offline."},
                      PromoCase{"OnlineGuest", true, false, "Promo codes cannot be redeemed unless you are logged in."},
                      PromoCase{"OnlineMember", true, true, KoStatePromoEntryDialog::Name}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KoOptionsDialogTest, ThePublishersScreensOpenOnPhonesOnly) {
    OpenOptions();
    for (const char* button : {"PrivacyPolicyButton", "SupportButton", "TermsOfUseButton"}) Press(button);
    // The flag changes while the dialog stays open, so the platform has to be looked at on each
    // press. The second round must add nothing, leaving the three calls of the first.
    services->mobile = false;
    for (const char* button : {"PrivacyPolicyButton", "SupportButton", "TermsOfUseButton"}) Press(button);
    EXPECT_EQ(services->AccountCalls(), (Strings{"ShowPrivacy", "ShowSupport", "ShowTerms"}));
    EXPECT_EQ(ActiveName(), KoStateOptionsDialog::Name);
}

TEST_F(KoOptionsDialogTest, ResetProgressIsClickableAndChangesNothing) {
    // A value other than zero, so that a reset would be noticed.
    Player().PuzzlesCompleted->SetValue(7);
    OpenOptions();
    Press("ResetProgressButton");
    Frames(3);
    EXPECT_EQ(ActiveName(), KoStateOptionsDialog::Name);
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 7);
    EXPECT_TRUE(services->AccountCalls().empty());
}

TEST_F(KoOptionsDialogTest, TheTogglesMuteMusicAndSoundAsTheyShowOff) {
    // Music and sound start in opposite states, so a toggle tied to the wrong channel or showing
    // its state inverted would fail. Music goes from on to muted, sound from muted to on.
    VoSoundManager::Instance()->MuteMusic(false);
    VoSoundManager::Instance()->MuteSfx(true);
    // The test world has no audio mixer, which the sound manager reports.
    assertions.clear();
    OpenOptions();
    auto toggle = [](const char* name) { return platform::World::Find(name)->GetComponent<VoToggle>(); };
    EXPECT_TRUE(toggle("ToggleMusicButton")->GetIsOn());
    EXPECT_FALSE(toggle("ToggleSoundButton")->GetIsOn());
    Press("ToggleMusicButton");
    Press("ToggleSoundButton");
    EXPECT_TRUE(VoSoundManager::IsMusicMuted());
    EXPECT_FALSE(VoSoundManager::IsSfxMuted());
}

TEST_F(KoOptionsDialogTest, ASuccessfulLoginPopsAtOnceWithLogin) {
    OpenOptions();
    Press("LoginButton");
    ASSERT_TRUE(RunUntil([&] { return services->loginTask != nullptr; }));
    EXPECT_EQ(services->AccountCalls(), (Strings{"Login Ui Options"}));
    // The dialog's Login token travels on the task as its tag, and the same token is the result
    // the opener receives below.
    EXPECT_TRUE(KoIsToken(services->loginTask->Tag, KoStateOptionsDialog::Login));
    EXPECT_FALSE(Interactable("LoginButton"));
    // The task is still pending during these frames, so the dialog must stay open with its button
    // disabled and not close on the press alone.
    Frames(3);
    EXPECT_EQ(ActiveName(), KoStateOptionsDialog::Name);
    services->loginTask->SetResult(KoBackgroundTaskResult::Success());
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "Login");
    // The event belongs to a login that succeeded; the failure test below expects none.
    EXPECT_EQ(EventCount("player_authenticated"), 1);
    // Popped without sending the HUDs back in: the map reloads the screen.
    EXPECT_EQ(mainSlide->Ins, 0);
}

TEST_F(KoOptionsDialogTest, TwoLoginTapsInOneFrameStartOneLogin) {
    OpenOptions();
    // Both taps are queued before the dialog handles the first.
    Click("LoginButton");
    Click("LoginButton");
    // Only now do frames run and the taps get handled. A second login would add a second "Login Ui
    // Options" entry and break the comparison.
    Frames(3);
    EXPECT_EQ(services->AccountCalls(), (Strings{"Login Ui Options"}));
}

TEST_F(KoOptionsDialogTest, TheLoginDeepLinkLogsInAfterTheTransitionAndReportsAFailure) {
    // No button is pressed in this test: the data alone has to start the login.
    OpenOptions(KoStateMainMap::StartLogin());
    ASSERT_TRUE(RunUntil([&] { return services->loginTask != nullptr; }));
    EXPECT_EQ(services->AccountCalls(), (Strings{"Login Ui Options"}));
    // The task's own message goes to the log only. The player sees a fixed text, so the two are
    // checked separately.
    services->loginTask->SetResult(KoBackgroundTaskResult::Failure("cancelled by the player"));
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(ErrorShown(), "Login failed, please try again.");
    EXPECT_EQ(TextIn("ErrorDialogView", "Title"), "Error");
    EXPECT_EQ(LogCount("Login failed - Error : cancelled by the player"), 1);
    // Closing the error leaves the options open for another try.
    services->authenticated = false;
    Press("CloseButton");
    ASSERT_TRUE(RunUntilActiveName(KoStateOptionsDialog::Name));
    EXPECT_TRUE(Active("LoginButton"));
    // The button can be visible before it accepts input again, hence a wait here and not a plain
    // check.
    EXPECT_TRUE(RunUntil([&] { return Interactable("LoginButton"); }));
    EXPECT_EQ(EventCount("player_authenticated"), 0);
}

// The network is given twice because the dialog asks for it twice: when the button is pressed and
// again after the confirmation.
struct LogoutCase {
    const char* label;
    bool onlineAtPress;
    bool onlineAtConfirm;
    // This also steers the final wait of the test. OfflineAtPress never reaches the confirm dialog
    // but still needs true here, or the wait would end at once on the options dialog, before the
    // error appears.
    bool confirm;
    Strings accountCalls;
    std::string outcome;  // the error shown, or the opener's result
};

class KoOptionsLogoutTest : public KoOptionsDialogTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(KoOptionsLogoutTest, LogoutAsksForConfirmationAndTheNetwork) {
    const LogoutCase& c = GetParam();
    services->authenticated = true;
    services->networkNow = c.onlineAtPress;
    OpenOptions();
    Press("LogoutButton");
    // An offline press goes straight to the error, so there is no confirm dialog to answer.
    if (c.onlineAtPress) {
        ASSERT_TRUE(RunUntilActiveName("Quit Puzzle Dialog"));
        // The connection changes while the confirm dialog is up, which is how DroppedBeforeConfirm
        // passes the first check and fails the second.
        services->networkNow = c.onlineAtConfirm;
        PressIn("ConfirmDialogView", c.confirm ? "ActionButton" : "CancelButton");
        if (c.confirm && c.onlineAtConfirm) {
            ASSERT_TRUE(RunUntil([&] { return services->logoutTask != nullptr; }));
            // While the task is pending the wait dialog is on top; it gives way only after the
            // result is set.
            EXPECT_EQ(ActiveName(), "KoStateWaitDialog");
            services->logoutTask->SetResult(KoBackgroundTaskResult::Success());
        }
    }
    // The options dialog counts as an end state only when the player declined. In the other rows
    // it may be active for a while on the way to the error or the opener, and stopping there would
    // read the outcome too early.
    ASSERT_TRUE(RunUntil([&] {
        return ActiveName() == "Opener" || (ActiveName() == KoStateOptionsDialog::Name && !c.confirm) ||
               ActiveName() == "Error Dialog";
    }));
    // "open" is this test's own word for a dialog that stayed up, so a single string can cover an
    // error, a result and no change.
    const std::string outcome = ActiveName() == "Error Dialog" ? ErrorShown()
                                : ActiveName() == "Opener"     ? OpenerResult()
                                                               : std::string("open");
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(services->AccountCalls(), c.accountCalls);
}

// DroppedBeforeConfirm expects an empty call list: the second network check must stop the log-out
// before the service is asked, not report the failure afterwards.
INSTANTIATE_TEST_SUITE_P(
    Table, KoOptionsLogoutTest,
    ::testing::Values(LogoutCase{"OfflineAtPress", false, false, true, {}, "Cannot log out while offline."},
                      LogoutCase{"Declined", true, true, false, {}, "open"},
                      LogoutCase{"DroppedBeforeConfirm", true, false, true, {}, "Cannot log out while offline."},
                      LogoutCase{"Confirmed", true, true, true, {"Logout"}, "Logout"}),
    [](const auto& info) { return std::string(info.param.label); });

// The log-out has happened when the wait dialog pops: a back key in that
// frame must not close the dialog with Cancel, which would keep the
// logged-out player on the map. The key goes down every other frame while
// the wait ends, in one phase or the other (the parameter).
class KoOptionsLogoutBackKeyTest : public KoOptionsDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(KoOptionsLogoutBackKeyTest, ABackKeyAsTheLogoutWaitEndsStillReportsTheLogout) {
    ASSERT_NO_FATAL_FAILURE(ConfirmLogout());
    // One entry for each frame, holding the keys that are down in it; an empty entry means no key.
    std::vector<std::vector<int>> keys(60);
    // Parameter 0 fills frames 0, 2, up to 58 and parameter 1 fills 1, 3, up to 59. The free frame
    // in between releases the key, so each entry is a fresh press and not one long hold.
    for (std::size_t frame = GetParam(); frame < keys.size(); frame += 2) keys[frame] = {platform::KeyCode::Escape};
    // The script is installed before the task completes, so presses are already arriving in the
    // frames in which the wait dialog pops.
    platform::Input::PlayKeyScript(keys);
    services->logoutTask->SetResult(KoBackgroundTaskResult::Success());
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "Logout");
}

// The test does not know which frame the pop falls in. Between them the two phases press the key
// in each of the sixty frames, so one of them hits it.
INSTANTIATE_TEST_SUITE_P(BothPhases, KoOptionsLogoutBackKeyTest, ::testing::Values(0, 1));

TEST_F(KoOptionsDialogTest, AFailedLogoutIsLoggedAndShownAndTheDialogStays) {
    ASSERT_NO_FATAL_FAILURE(ConfirmLogout());
    // As with the login, the reason is for the log and the player gets a general message.
    services->logoutTask->SetResult(KoBackgroundTaskResult::Failure("server down"));
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(ErrorShown(), "Log out failed, please try again.");
    EXPECT_EQ(LogCount("Logout failed - Error : server down"), 1);
    Press("CloseButton");
    ASSERT_TRUE(RunUntilActiveName(KoStateOptionsDialog::Name));
    // A failed log-out leaves the player signed in, so the button must still be there for another
    // try.
    EXPECT_TRUE(Active("LogoutButton"));
}

TEST_F(KoOptionsDialogTest, TheProfileScreenNeedsTheNetworkNow) {
    services->authenticated = true;
    // The profile button asks for the network as it is now, unlike the promo button, which goes by
    // networkLastMeasured.
    services->networkNow = false;
    OpenOptions();
    Press("ProfileButton");
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(ErrorShown(), "Cannot edit profile while offline");
    EXPECT_TRUE(services->AccountCalls().empty());
}

TEST_F(KoOptionsDialogTest, ClosingTheProfileScreenKeepsTheDialogALogoutThereClosesIt) {
    services->authenticated = true;
    OpenOptions();
    Press("ProfileButton");
    ASSERT_TRUE(RunUntil([&] { return services->profileTask != nullptr; }));
    EXPECT_EQ(services->AccountCalls(), (Strings{"PresentProfileUi Options"}));
    // LoggedOut has not been set on this task, so its completion counts as a plain close and the
    // dialog becomes usable again.
    services->profileTask->SetResult(KoBackgroundTaskResult::Success());
    Frames(5);
    EXPECT_EQ(ActiveName(), KoStateOptionsDialog::Name);
    EXPECT_TRUE(Interactable("ActionButton"));

    Press("ProfileButton");
    // The wait is on the number of calls because profileTask still holds the first, finished task.
    // A check for non-null would pass at once and the lines below would complete the wrong one.
    ASSERT_TRUE(RunUntil([&] { return services->AccountCalls().size() == 2; }));
    // The flag goes in before the result, since completing the task is what lets the dialog go on
    // and look at it.
    services->profileTask->LoggedOut = true;
    services->profileTask->SetResult(KoBackgroundTaskResult::Success());
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "Logout");
}

TEST_F(KoOptionsDialogTest, TheCloseButtonsSendTheHudsBackIn) {
    OpenOptions();
    Press("CancelButton");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "CancelButtonPressed");
    // One slide back in for each HUD, against none after a login, where the map reloads.
    EXPECT_EQ(mainSlide->Ins, 1);
    EXPECT_EQ(bottomSlide->Ins, 1);
}

}  // namespace

namespace {

// The hub's binding of its top HUD's dialogs: the buy-gold and options
// buttons' states, and the options dialog's log-in and log-out as the hub's
// signals to restart from the splash; the other results need no answer.
TEST_F(KoOptionsDialogTest, TheHubMakesTheShopAndOptionsAndTellsTheirLoginAndLogout) {
    EXPECT_EQ(KoMapHudDialogs::MakeHubDialog(KoHubDialog::Shop)->GetName(), KoStateShopDialog::Name);
    EXPECT_EQ(KoMapHudDialogs::MakeHubDialog(KoHubDialog::Options)->GetName(), KoStateOptionsDialog::Name);
    // The hub dialog factory has no dialog for Lives and answers with null, so a caller has to be
    // ready for that.
    EXPECT_EQ(KoMapHudDialogs::MakeHubDialog(KoHubDialog::Lives), nullptr);
    // The data is what a closed dialog hands back. Only the options dialog's two tokens give a
    // signal; a shop purchase and an empty value both map to None.
    const std::pair<std::any, KoHubSignal> cases[] = {
        {KoStateOptionsDialog::Login, KoHubSignal::OptionsLogin},
        {KoStateOptionsDialog::Logout, KoHubSignal::OptionsLogout},
        {KoStateOptionsDialog::CancelButtonPressed, KoHubSignal::None},
        {KoStateOptionsDialog::ActionButtonPressed, KoHubSignal::None},
        {KoStateShopDialog::PurchaseButtonPressed, KoHubSignal::None},
        {std::any(), KoHubSignal::None},
    };
    // The streamed text names the row that failed, as the loop itself gives no trace of it.
    for (const auto& [data, signal] : cases) EXPECT_EQ(KoMapHudDialogs::Classify(data), signal) << ResultText(data);
}

}  // namespace
