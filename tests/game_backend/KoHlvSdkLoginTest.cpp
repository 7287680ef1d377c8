// The social login tracker against scripted native sessions: the start-up
// login, token and ADK fetches, conflicts and their selection, logout, UI
// sign-in, and the change event.

#include <stdexcept>

#include "engine/assets/VoNetwork.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "tests/game_backend/KoHlvSdkTestSupport.h"

namespace {

using native::javaclass::CustomLumoSocialStatics;
using native::javaclass::HlvLumo;

// Turns a callback's outcome into comparable text: a null pointer means success and gives "none",
// a standard exception gives its message.
std::string Message(const std::exception_ptr& error) {
    if (!error) return "none";
    try {
        // An exception_ptr can't be read directly; rethrowing it is the way to reach what().
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Adds a listener that counts status changes, so a test can tell a state change that raises the
// event from one that does not.
class KoHlvSdkLoginTest : public KoHlvSdkTest {
protected:
    void SetUp() override {
        // The base must run first: it resets the glue and its tracker, and the listener has to be
        // added to the tracker that the test will use.
        KoHlvSdkTest::SetUp();
        listener = Login().AddLumoLoginStatusChange([this](KoHlvSdkLogin&) { ++changes; });
    }
    int changes = 0;
    // The id of the counting listener, kept so that a test can take it off and leave the tracker
    // without it.
    int listener = 0;
};

TEST_F(KoHlvSdkLoginTest, TheStartUpSessionFetchesTokenThenAdkAndBecomesReady) {
    // The tracker waits in LoggingIn before the SDK has said anything, which is why the first
    // login notification is accepted.
    EXPECT_EQ(Login().State(), LumoState::LoggingIn);
    EXPECT_FALSE(Login().IsReadyToLogin());
    // User and token answers are scripted before the notification, because its handler reads the
    // user and starts the token fetch within the call.
    SdkUser("u1", true);
    TokenAnswer("tok-1");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    // The user is known; the token fetch started at once, the ADK waits for the token.
    EXPECT_TRUE(Login().HasLumoId());
    EXPECT_TRUE(Login().CheckState(LumoState::FetchingToken));
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 1u);
    EXPECT_EQ(CallCount(HlvLumo, "fetchCurrentAppDataKey"), 0u);
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), "u1");

    // The token answer waits as an engine message until it is delivered here, which is what makes
    // the FetchingToken state above visible.
    layer.DeliverEngineMessages();
    EXPECT_TRUE(Login().HasLumoToken());
    EXPECT_EQ(Login().LumoAccessToken(), "tok-1");
    EXPECT_FALSE(Login().IsReadyToLogin()) << "no ADK record yet";

    // One monitor pass now finds a token but no ADK record and starts the ADK fetch. The native
    // answer does not come by itself; the test sends it as a notification.
    Step();
    EXPECT_EQ(CallCount(HlvLumo, "fetchCurrentAppDataKey"), 1u);
    Notify("LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED", R"({"currentAppDataKey":"adk-1"})");
    EXPECT_TRUE(Login().IsReadyToLogin());
    EXPECT_TRUE(Login().HasLumoAdk());
    EXPECT_EQ(Login().CurrentLumoAdk(), "adk-1");
    EXPECT_TRUE(Login().HasGameServerCredentials());
    EXPECT_EQ(Login().LumoUserData()->CurrentLumoId, "u1");
    EXPECT_TRUE(Login().LumoUserData()->Authenticated);
    EXPECT_GE(changes, 3);  // user, token, ADK

    // Nothing more to fetch, however long the wait.
    native::NativeClock::Advance(std::chrono::milliseconds(60000));
    Step();
    EXPECT_EQ(CallCount(HlvLumo, "fetchCurrentAppDataKey"), 1u);
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 1u);
    // The token never reaches a log.
    EXPECT_FALSE(Logged("tok-1"));
}

// Fetched and usable are kept apart. An empty answer sets HasAccessToken, which stops further
// fetches and lets the login go on, while LumoAccessToken stays empty and there are no game server
// credentials.
TEST_F(KoHlvSdkLoginTest, AnEmptyTokenCountsAsFetchedButIsNoCredential) {
    LogInAtStartUp();
    // The first fetch answered; now the server rejects it and the SDK has none.
    TokenAnswer("");
    // Asking for a new token drops the held one, so readiness is lost until the next answer
    // arrives, even though that answer is empty.
    Sdk().GetNewLumoToken();
    EXPECT_FALSE(Login().IsReadyToLogin());
    Step();  // at once: the held token's removal reset the fetch time
    layer.DeliverEngineMessages();
    EXPECT_TRUE(Login().CheckState(LumoState::HasAccessToken));
    EXPECT_TRUE(Login().IsReadyToLogin());
    EXPECT_EQ(Login().LumoAccessToken(), std::nullopt);
    EXPECT_FALSE(Login().HasGameServerCredentials());
    EXPECT_TRUE(Logged("FetchAccessToken() succeeded but token is empty or null"));
    // Counted as fetched: not retried.
    native::NativeClock::Advance(std::chrono::milliseconds(60000));
    Step();
    // Two fetches in all: the one at start-up and the one after the rejection. A third would mean
    // that the empty answer was being retried.
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 2u);
}

// Traces the retry wait on the manual clock: the fetch starts at 0 ms, a monitor pass at 4000 ms
// does nothing, and the pass at 5000 ms fetches again. An error leaves HasAccessToken unset,
// unlike an empty token without an error.
TEST_F(KoHlvSdkLoginTest, AFailedTokenFetchIsRetriedAfterTheInterval) {
    SdkUser("u1");
    TokenAnswer("", "offline");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    layer.DeliverEngineMessages();
    EXPECT_FALSE(Login().CheckState(LumoState::HasAccessToken));
    EXPECT_TRUE(Logged("FetchAccessToken() failed (will retry)  Error = offline"));
    native::NativeClock::Advance(std::chrono::milliseconds(4000));
    Step();
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 1u);
    // The good answer is scripted before the pass that starts the second fetch, so that fetch
    // succeeds.
    TokenAnswer("tok-2");
    native::NativeClock::Advance(std::chrono::milliseconds(1000));
    Step();
    layer.DeliverEngineMessages();
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 2u);
    EXPECT_EQ(Login().LumoAccessToken(), "tok-2");
}

// A token asked for one user and answered after another signed in belongs
// to the first: it must not become the new user's credential, and the new
// user's own fetch follows.
TEST_F(KoHlvSdkLoginTest, ALateTokenForTheUserBeforeASignInIsDropped) {
    LogInAtStartUp();
    // This is the answer to u1's second fetch. Step starts that fetch, and its answer stays
    // undelivered while u2 signs in.
    TokenAnswer("tok-u1-late");
    Sdk().GetNewLumoToken();
    Step();
    EXPECT_TRUE(Login().CheckState(LumoState::FetchingToken));

    // A login has to be under way for the next login notification to count; without this call it
    // would be ignored as a second one and u1 would stay the user.
    Login().Login(KoHlvSdkLogin::LoginType::Ui);
    SdkUser("u2", true);
    TokenAnswer("tok-u2");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    ASSERT_NE(Login().LumoUserData(), nullptr);
    EXPECT_EQ(Login().LumoUserData()->CurrentLumoId, "u2");
    layer.DeliverEngineMessages();  // u1's answer
    EXPECT_EQ(Login().LumoAccessToken(), std::nullopt);
    EXPECT_FALSE(Login().HasGameServerCredentials());
    // The dropped token must not show up in the log either.
    EXPECT_FALSE(Logged("tok-u1-late"));

    Step();
    layer.DeliverEngineMessages();
    // The three fetches are u1's at start-up, u1's second with the late answer, and u2's own.
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 3u);
    EXPECT_EQ(Login().LumoAccessToken(), "tok-u2");
}

// Follows a conflict through a refused key, a failed selection and a successful one. While the
// list is held the account counts as ready but has no ADK, and the monitor leaves the ADK fetch
// alone.
TEST_F(KoHlvSdkLoginTest, AConflictStopsTheAdkFetchUntilAKeyIsSelected) {
    LogInAtStartUp(R"({"unresolvedKeys":["adk-a","adk-b"]})");
    EXPECT_TRUE(Login().HasAdkConflict());
    EXPECT_FALSE(Login().HasLumoAdk());
    EXPECT_TRUE(Login().IsReadyToLogin()) << "a conflicted account is ready too";
    // Ten minutes is far beyond the retry wait, so the missing fetch is due to the conflict and
    // not to the clock.
    native::NativeClock::Advance(std::chrono::milliseconds(600000));
    Step();
    EXPECT_EQ(CallCount(HlvLumo, "fetchCurrentAppDataKey"), 1u) << "no fetch while the conflict is pending";

    std::vector<std::string> outcomes;
    auto record = [&outcomes](std::exception_ptr error) { outcomes.push_back(Message(error)); };
    // A key outside the list is refused before the SDK is called: the callback has its error on
    // return and selectLumoAppDataKey was not called.
    Login().SelectAdkKey("adk-z", record);
    EXPECT_EQ(outcomes, std::vector<std::string>{"Attempt to select an ADK that is not in the conflict list"});
    EXPECT_EQ(CallCount(HlvLumo, "selectLumoAppDataKey"), 0u);

    Login().SelectAdkKey("adk-b", record);
    EXPECT_TRUE(Login().IsSelectingAdk());
    ASSERT_EQ(CallCount(HlvLumo, "selectLumoAppDataKey"), 1u);
    EXPECT_EQ(layer.CallsTo(HlvLumo, "selectLumoAppDataKey")[0].args.at(0).AsString(), "adk-b");
    // A failed selection ends the selecting state but keeps the conflict list, so the same key can
    // be tried again below.
    Notify("LUMO_ADK_DELEGATE_ADK_SELECT_FAILED");
    EXPECT_EQ(outcomes.back(), "ADK Selection Failed");
    EXPECT_FALSE(Login().IsSelectingAdk());
    EXPECT_TRUE(Login().HasAdkConflict());

    Login().SelectAdkKey("adk-b", record);
    // Success drops the whole ADK record instead of filling in the chosen key. The login is
    // therefore not ready until the key has been fetched again.
    Notify("LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED");
    EXPECT_EQ(outcomes.back(), "none");
    EXPECT_EQ(Login().LumoAdkInfo(), nullptr);
    EXPECT_FALSE(Login().IsReadyToLogin());
    // The monitor fetches the now current key.
    Step();
    EXPECT_EQ(CallCount(HlvLumo, "fetchCurrentAppDataKey"), 2u);
    Notify("LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED", R"({"currentAppDataKey":"adk-b"})");
    EXPECT_EQ(Login().CurrentLumoAdk(), "adk-b");
}

TEST_F(KoHlvSdkLoginTest, AnUnresolvedKeysNotificationKeepsTheHeldKeysAndAddsTheList) {
    LogInAtStartUp(R"({"currentAppDataKey":"adk-1","previousAppDataKey":"adk-0"})");
    // The notification carries only the list. The previous key adk-0 is kept from the held record,
    // while adk-1 stops being the current key and remains as one of the two candidates.
    Notify("LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS", R"({"unresolvedKeys":["adk-1","adk-9"]})");
    const auto& info = Login().LumoAdkInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->PreviousAdk, "adk-0");
    EXPECT_EQ(info->CurrentAdk, std::nullopt) << "a conflicted record names no current ADK";
    ASSERT_NE(info->UnresolvedAdks, nullptr);
    EXPECT_EQ(*info->UnresolvedAdks, (std::vector<std::string>{"adk-1", "adk-9"}));
    EXPECT_TRUE(Login().HasAdkConflict());
    // Clearing the conflicts removes the pending state without a key having been selected.
    Login().ClearAdkConflicts();
    EXPECT_FALSE(Login().HasAdkConflict());
}

// The user is hidden as soon as logout is asked for, but the records are checked as gone only
// after the SDK's logout notification. The tracker then goes back to LoggingIn, so the next login
// notification is taken as a new login.
TEST_F(KoHlvSdkLoginTest, LogoutDropsTheUserAndTheNextLoginIsTheGuest) {
    LogInAtStartUp();
    std::vector<std::string> outcomes;
    Login().Logout([&outcomes](std::exception_ptr error) { outcomes.push_back(Message(error)); });
    EXPECT_EQ(CallCount(HlvLumo, "logoutCurrentUser"), 1u);
    EXPECT_FALSE(Login().HasLumoId()) << "hidden while logging out";
    Notify("HLV_LUMO_USER_DID_LOGOUT");
    EXPECT_EQ(outcomes, std::vector<std::string>{"none"});
    EXPECT_EQ(Login().LumoAdkInfo(), nullptr);
    EXPECT_EQ(Login().LumoUserData(), nullptr);
    EXPECT_TRUE(Login().CheckState(LumoState::LoggingIn));

    // The SDK names no user from here on; the tracker fills in the id "local" and marks the user
    // as not authenticated.
    SdkUser(std::nullopt);
    TokenAnswer("tok-guest");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    ASSERT_NE(Login().LumoUserData(), nullptr);
    EXPECT_EQ(Login().LumoUserData()->CurrentLumoId, "local") << "no id from the SDK";
    EXPECT_FALSE(Login().LumoUserData()->Authenticated);
}

TEST_F(KoHlvSdkLoginTest, ACancelledSignInReturnsWithoutAnEvent) {
    LogInAtStartUp();
    // The start-up login has already raised events, so the count is compared with this value and
    // not with zero.
    const int before = changes;
    // Opening the sign-in takes readiness away and cancelling gives it back. Neither raises the
    // change event, since the user is the same as before.
    Login().Login(KoHlvSdkLogin::LoginType::Ui, std::string("options"));
    EXPECT_EQ(CallCount(HlvLumo, "presentSignIn"), 1u);
    EXPECT_FALSE(Login().IsReadyToLogin());
    Notify("HLV_LUMO_SIGN_IN_CANCELLED");
    EXPECT_TRUE(Login().IsReadyToLogin());
    EXPECT_EQ(changes, before);
    // A second login notification while none is under way changes nothing.
    const std::uint32_t state = Login().State();
    Notify("HLV_LUMO_USER_DID_LOGIN");
    EXPECT_EQ(Login().State(), state);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(Logged("Ignoring second HLV_LUMO_USER_DID_LOGIN notification"));
}

TEST_F(KoHlvSdkLoginTest, ALoginErrorIsReportedThroughTheEvent) {
    Notify("HLV_LUMO_USER_LOGIN_ERROR");
    EXPECT_TRUE(Login().HasLumoError());
    EXPECT_FALSE(Login().CheckState(LumoState::LoggingIn));
    // SetUp adds the listener before any notification, so the error is the only change it has
    // heard.
    EXPECT_EQ(changes, 1);
}

// With no listener left, a status change is kept as pending. A second change joins the pending one
// and logs that a dispatch was missed, so the next listener to be added is called once, not twice.
TEST_F(KoHlvSdkLoginTest, APendingChangeReachesTheFirstListenerAndMergesWithTheNext) {
    Login().RemoveLumoLoginStatusChange(listener);
    // The start-up login task listens too; handed out and dropped, it stops.
    (void)Sdk().FrontEndLoginTask();
    Login().SetLumoUserData(std::make_shared<KoLumoUserData>());
    EXPECT_TRUE(Login().HasPendingStatusChange());
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string("adk-1"), std::nullopt, nullptr));
    EXPECT_TRUE(Logged("Already cached lumo login status changed event dispatch MISSED"));
    int heard = 0;
    // The listener is called from within this registration, so the count is already 1 on return
    // and nothing stays pending.
    Login().AddLumoLoginStatusChange([&heard](KoHlvSdkLogin&) { ++heard; });
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(Login().HasPendingStatusChange());
}

// Records are compared by content: the two here are separate objects with the same key. The second
// one raises no event, but the flags must still be worked out again, or the tracker would stay in
// FetchingAdk.
TEST_F(KoHlvSdkLoginTest, AnEqualAdkRecordRecomputesFlagsWithoutAnEvent) {
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string("adk-1"), std::nullopt, nullptr));
    const int before = changes;
    // Sets by hand the flag that a running fetch would have set.
    Login().AddState(LumoState::FetchingAdk);
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string("adk-1"), std::nullopt, nullptr));
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(Login().CheckState(LumoState::FetchingAdk));
    EXPECT_TRUE(Login().CheckState(LumoState::HasAdkInfo | LumoState::HasAdk));
}

TEST_F(KoHlvSdkLoginTest, NoNetworkStartsNoFetch) {
    SdkUser("u1");
    // The facts alone are not enough; UpdateNetworkStatus has the network object take them over,
    // both here and when the network returns.
    layer.SetFacts(native::NativeDeviceFacts{.internetReachable = false});
    VoNetwork::Instance().UpdateNetworkStatus();
    Notify("HLV_LUMO_USER_DID_LOGIN");
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 0u);
    layer.SetFacts(native::NativeDeviceFacts{});
    VoNetwork::Instance().UpdateNetworkStatus();
    // The login notification came while offline and started nothing, so the monitor has to start
    // the fetch later. No clock advance is needed, as no attempt was made that would have to be
    // waited out.
    Step();
    EXPECT_EQ(CallCount(CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken"), 1u);
}

TEST(KoLumoRecordsTest, TextFormsEqualityAndTheTokenLeftOut) {
    KoLumoUserData user;
    user.CurrentLumoId = "u1";
    // The token is set but must not appear in the text below. The empty user name is shown as
    // Anonymous.
    user.LumoAccessToken = "secret";
    user.Username = "";
    EXPECT_EQ(user.ToString(), "Auth=False, LoginViaDXN=False,  Display name: Anonymous,  Current LumoID: u1");

    const auto list = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"});
    const KoLumoAdkInfo conflicted(std::nullopt, std::string("p"), list);
    // A held list decides the status even though a previous key is present. Without a list, an
    // empty previous key counts as no key and gives "<empty>".
    EXPECT_EQ(conflicted.StatusString(), "<conflicted>");
    // The list as the string-list helper writes it: each key followed by ",".
    EXPECT_EQ(conflicted.ToString(), " Previous ADK=p Unresolved ADKs=a,b,");
    EXPECT_EQ(KoLumoAdkInfo(std::nullopt, std::string(""), nullptr).StatusString(), "<empty>");
    // The same keys in a separate list object: equality and hash must follow the list's content
    // and not its pointer.
    const KoLumoAdkInfo same(std::nullopt, std::string("p"),
                             std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(conflicted.Equals(&same));
    EXPECT_FALSE(conflicted.Equals(nullptr));
    // The temporary record lives until the end of this statement, so the raw pointer from get() is
    // valid during the comparison.
    EXPECT_FALSE(conflicted.Equals(std::make_shared<KoLumoAdkInfo>(std::nullopt, std::string("p"), nullptr).get()));
    EXPECT_EQ(conflicted.GetHashCode(), same.GetHashCode());
}

}  // namespace
