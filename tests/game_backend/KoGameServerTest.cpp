// The game-server session client against the loopback game server: login
// and session headers, the retry policy, hostile replies, conflict fetch and
// resolution, the daily re-login and the minimum build.

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/server/VoServerHttpResponse.h"
#include "tests/game_backend/KoGameServerTestSupport.h"

namespace {

namespace json = boost::json;
using testsupport::GameServerPeer;
using testsupport::JsonReply;
using testsupport::PeerReply;

// Names are compared exactly, case included, and the first match wins. An absent header comes back
// as nullopt, which the tests tell apart from a header sent with an empty value.
std::optional<std::string> Header(const testsupport::PeerRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// Follows one session from no social login to a request that carries the session. The login must
// go out without session headers, because the session id and key exist only once its reply has
// been read.
TEST_F(KoGameServerTest, LogsInOnceTheSocialLoginIsReadyAndSendsSessionHeadersAfterwards) {
    RunSeconds(3);
    EXPECT_EQ(Client().State(), KoGsState::Login);
    EXPECT_EQ(LoginCount(), 0u) << "no social login, nothing sent";

    LogInAtStartUp();
    // Either sign will do: the request may still be running, or the peer may already have counted
    // it by the time the condition is looked at.
    ASSERT_TRUE(RunUntil([this] { return Client().IsLoginRequestRunning() || LoginCount() > 0; }));
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }));
    ASSERT_EQ(LoginCount(), 1u) << "one login in flight at a time";

    const testsupport::PeerRequest login = server.Requests(GameServerPeer::LoginRoute).front();
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.path, "/api/login/v2");
    EXPECT_EQ(Header(login, "Device-Id"), KoGameServer::ClientDeviceId());
    EXPECT_EQ(Header(login, "Content-Type"), "application/json");
    for (const char* name : {"sessionId", "sessionKey", "Version", "Accept-Language"}) {
        EXPECT_FALSE(Header(login, name).has_value()) << name;
    }
    const json::object body = json::parse(login.body).as_object();
    EXPECT_EQ(body.at("lumoAppId").as_string(), "app-1");
    EXPECT_EQ(body.at("lumoUserId").as_string(), "u1");
    EXPECT_EQ(body.at("lumoAdk").as_string(), "adk-1");
    EXPECT_EQ(body.at("lumoAccessToken").as_string(), "tok-1");
    EXPECT_EQ(body.at("clientLocale").as_string(), KoGameServer::ClientLocaleString());
    EXPECT_FALSE(Logged("tok-1")) << "the token never reaches the log";
    EXPECT_TRUE(Client().IsPlayerLoggedIn());
    // CanSendToSessionEndpoint writes its reason for refusing here, so a failure prints why the
    // client held back.
    std::string why;
    EXPECT_TRUE(Client().CanSendToSessionEndpoint(why)) << why;

    // Later requests carry the session.
    server.SetMinimumBuild(12);
    // A session start is what makes the client ask for the minimum build. The peer's value is set
    // first, so the first answer already carries 12.
    Client().OnSessionStarted();
    ASSERT_TRUE(RunUntil([] { return KoGameServer::MinBuildNumber() == 12; }));
    const testsupport::PeerRequest build = server.Requests(GameServerPeer::MinimumBuildRoute).front();
    EXPECT_EQ(build.method, "GET");
    EXPECT_EQ(Header(build, "sessionId"), std::to_string(Client().LoginResponse()->sessionId->Value()));
    EXPECT_EQ(Header(build, "sessionKey"), Client().LoginResponse()->sessionKey->Value());
    EXPECT_EQ(Header(build, "Version"), KoGameServer::ClientVersionString());
    EXPECT_EQ(Header(build, "Accept-Language"), KoGameServer::ClientLocaleString());
    // The session start falls on the day of the login, so it brings no second login.
    EXPECT_EQ(LoginCount(), 1u);
}

// The retry check is split in two so that a test can act between the failed login and the next
// one. An ASSERT in a helper leaves only that helper, and the test body runs on after it.
class KoGameServerRetryTest : public KoGameServerTest {
protected:
    // One failed login, then nothing until the long interval has passed.
    void ExpectLongRetry(const char* body) {
        // The scripted reply must be in place before the social login starts. It serves one login,
        // and the next gets the peer's ordinary successful answer.
        server.Script(GameServerPeer::LoginRoute, JsonReply(200, body));
        LogInAtStartUp();
        // Both halves are needed: the peer counts a request when it arrives, which can be before
        // the client has handled the reply.
        ASSERT_TRUE(RunUntil([this] { return LoginCount() == 1 && !Client().IsLoginRequestRunning(); }));
        EXPECT_EQ(Client().LoginResponse(), nullptr);
        // The login handler's long wait replaces the policy's short one.
        RunSeconds(30);
        // 30 s lies between the two intervals. A retry after the short 5 s would have raised the
        // count to 2 by now, while the long 65 s has not run out.
        EXPECT_EQ(LoginCount(), 1u);
    }
    void ExpectLoggedInAgain(const char* token) {
        // 200 frames are 100 s of game time. With the 30 s already spent in ExpectLongRetry, that
        // goes well past the 65 s wait.
        ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }, 200));
        EXPECT_EQ(LoginCount(), 2u);
        EXPECT_EQ(json::parse(server.Requests(GameServerPeer::LoginRoute).back().body).at("lumoAccessToken"), token);
    }
};

// The login itself was refused here, so trying again soon would not help. The same error on a
// later request takes the short interval instead, since only the session has to be renewed.
TEST_F(KoGameServerRetryTest, AnInvalidSessionReplyToTheLoginWaitsTheLongInterval) {
    ExpectLongRetry(R"({"errorCode":10,"errorMessage":"Invalid session key"})");
    ExpectLoggedInAgain("tok-1");
}

TEST_F(KoGameServerRetryTest, ARejectedTokenAsksForANewOne) {
    ExpectLongRetry(R"({"code":433,"message":"The token is not valid"})");
    EXPECT_FALSE(Login().HasLumoToken()) << "a new token was asked for";
    // With the 30 s before it this makes 70 s, past the long interval of 65 s. From here on only
    // the missing token holds the login back.
    RunSeconds(40);
    EXPECT_EQ(LoginCount(), 1u) << "no login without a token";
    Login().SetLumoAccessToken(std::string("tok-2"));
    ExpectLoggedInAgain("tok-2");
}

// The SDK answers an empty token: the social login counts it as fetched and
// is ready, but there is nothing to log in with. A new token is asked for,
// as for a token the server rejects, and the login follows with it.
TEST_F(KoGameServerTest, AnEmptyAccessTokenIsAskedForAgainAndTheLoginFollows) {
    LogInAtStartUp();
    // The empty answer has to be set before the token is requested. The step and the delivery of
    // engine messages then carry it to the social login.
    TokenAnswer("");
    Sdk().GetNewLumoToken();
    Step();
    layer.DeliverEngineMessages();
    // These two checks pin down the case: the social login reports ready, yet it has no
    // credentials to log in with. A client that looked at readiness alone would send an empty
    // token.
    ASSERT_TRUE(Login().IsReadyToLogin());
    ASSERT_FALSE(Login().HasGameServerCredentials());
    // Set before any frame runs, so that the client's own request for a new token is answered with
    // this one.
    TokenAnswer("tok-2");
    // Frames of half a second with the social login's monitor stepped.
    ASSERT_TRUE(RunUntil(
        [this] {
            // RunUntil calls this condition before each frame, so the native clock moves 500 ms
            // for each 0.5 s frame and the two times keep pace. The condition therefore has side
            // effects and must not be evaluated more often than that.
            native::NativeClock::Advance(std::chrono::milliseconds(500));
            Step();
            layer.DeliverEngineMessages();
            return Client().State() == KoGsState::LoggedIn;
        },
        200));
    ASSERT_EQ(LoginCount(), 1u) << "nothing is sent without a token";
    EXPECT_EQ(json::parse(server.Requests(GameServerPeer::LoginRoute).back().body).at("lumoAccessToken"), "tok-2");
}

// The status is 200 and only the body names an error, so the long wait follows from the body.
TEST_F(KoGameServerRetryTest, AServerErrorWaitsTheLongInterval) {
    ExpectLongRetry(R"({"error":"Internal_Error"})");
    ExpectLoggedInAgain("tok-1");
}

// The transport hands an error status over as a failure with the body: the
// login reply names the status, or keeps the body's own error, as a reply of
// any status would.
class KoGameServerLoginStatusTest : public KoGameServerTest {
protected:
    // Captures the log of a single failed login in a sink of its own and looks for the given text
    // anywhere in a line, so prefixes and trailing details do not matter.
    void ExpectLogged(int status, const char* body, const std::string& logged) {
        auto sink = std::make_shared<platform::CapturingLogSink>();
        const std::shared_ptr<platform::LogSink> previous = platform::PlatformLog::SetSink(sink);
        server.Script(GameServerPeer::LoginRoute, JsonReply(status, body));
        LogInAtStartUp();
        const bool answered = RunUntil([this] { return LoginCount() == 1 && !Client().IsLoginRequestRunning(); });
        // The earlier sink goes back before the ASSERT, which would otherwise leave the helper
        // with the capturing sink still installed for later tests.
        platform::PlatformLog::SetSink(previous);
        ASSERT_TRUE(answered);
        EXPECT_EQ(Client().LoginResponse(), nullptr);
        bool found = false;
        for (const std::string& line : sink->Texts()) found = found || line.find(logged) != std::string::npos;
        EXPECT_TRUE(found) << "no log line " << logged;
    }
};

// The body is valid JSON but has no error field, so status 500 supplies the name.
TEST_F(KoGameServerLoginStatusTest, AnEmptyBodyIsNamedByTheStatus) {
    ExpectLogged(500, "{}", "Login failed: InternalServerError");
}

// HTML does not parse as JSON. The failed parse must not hide the status, and 502 is still
// reported as BadGateway.
TEST_F(KoGameServerLoginStatusTest, AnUnreadableBodyIsNamedByTheStatus) {
    ExpectLogged(502, "<html><body>Bad Gateway</body></html>", "Login failed: BadGateway");
}

TEST_F(KoGameServerLoginStatusTest, TheBodysOwnErrorWins) {
    ExpectLogged(401, R"({"error":"Internal_Error"})", "Login failed: Internal_Error");
}

TEST_F(KoGameServerTest, AnInvalidSessionOnALaterRequestLogsInAgainAfterTheShortInterval) {
    LogInToGameServer();
    // The reply is built by hand and passed straight to the handler, so the state can be checked
    // before any frame runs.
    KoGsLoginResponseData reply;
    reply.errorCode->SetValue(10);
    EXPECT_TRUE(Client().HandleGenericErrorResponse(reply));
    // The client does not log in at once. It parks in WaitNext with Login as the next state and 5
    // s to wait, the short interval of the test settings.
    EXPECT_EQ(Client().State(), KoGsState::WaitNext);
    EXPECT_EQ(Client().NextState(), KoGsState::Login);
    EXPECT_EQ(Client().WaitForNextState(), TimeSpan::FromSeconds(5));
    EXPECT_EQ(Client().LoginResponse(), nullptr) << "the session is dropped";
    KoGsLoginResponseData other;
    other.SetError("Another_Device_Updated_First");
    // False means that the error is not a general one and is left to the caller that made the
    // request.
    EXPECT_FALSE(Client().HandleGenericErrorResponse(other));
    // Within 60 s of game time: the short interval, not the long 65 s.
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }, 120));
    EXPECT_EQ(LoginCount(), 2u);
}

// Each bad reply must fail as a whole: no login, no daily bonus and no new minimum build. The
// replies are served in the order scripted, one for each login attempt.
TEST_F(KoGameServerTest, HostileLoginRepliesLeaveThePlayerRecordUnchanged) {
    VoTransferLimits small = VoTransferLimits::Current();
    // The cap of 1 MiB lets the reply of 10,000,000 characters go over it. TearDown puts the
    // limits back.
    small.MaxServerReplyBytes = VoTransferLimits::MiB;
    VoTransferLimits::Set(small);
    // Keeps the stalled login short. The 400 frames allowed below sleep 2 ms each, at least 800 ms
    // of real time, so the timeout of 400 ms falls inside them.
    VoAppConfig::Instance()->ServerRequestTimeout->SetValue(TimeSpan::FromMilliseconds(400));
    // Well formed JSON whose last field has the wrong type. The good fields before it, such as
    // minBuild 40, must not be stored on the way to the error.
    const std::string poisoned =
        R"({"sessionId":5,"sessionKey":"k","minBuild":40,"dailyBonusAvailable":true,"dailyBonusStreak":"three"})";
    const PeerReply replies[] = {
        JsonReply(200, R"({"sessionId":5,"sessionKey":)"),
        JsonReply(200, poisoned),
        PeerReply{502, {}, "<html><body>Bad Gateway</body></html>", "text/html"},
        PeerReply{200, {}, "<!DOCTYPE html><html><body>Sign in to the hotel network</body></html>", "text/html"},
        JsonReply(200, R"({"error":")" + std::string(10 * 1000 * 1000, 'x') + R"("})"),
    };
    // A known value that differs from the 40 in the replies, so a leaked write would show.
    KoGameServer::SetMinBuildNumber(7);
    LogInAtStartUp();
    for (const PeerReply& reply : replies) server.Script(GameServerPeer::LoginRoute, reply);
    server.ScriptStall(GameServerPeer::LoginRoute);
    // The bound is inclusive: indexes 0 to 4 are the five scripted replies and index 5 is the
    // stalled request.
    for (std::size_t i = 0; i <= std::size(replies); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(RunUntil([&] { return LoginCount() == i + 1 && !Client().IsLoginRequestRunning(); }, 400));
        EXPECT_EQ(Client().LoginResponse(), nullptr);
        EXPECT_NE(Client().State(), KoGsState::LoggedIn);
        KoPlayerData* data = KoPlayerManager::Data();
        EXPECT_FALSE(data->DailyBonusAvailableFromServer->Value());
        EXPECT_EQ(data->UnclaimedBonusDaysFromServer->Count(), 0);
        EXPECT_EQ(KoGameServer::MinBuildNumber(), 7);
        // 66 s is just past the long interval of 65 s, so the next attempt comes due and meets the
        // next scripted reply.
        RunSeconds(66);
    }
    server.ReleaseStalls();

    // The same fields in a sound reply reach the record.
    server.Script(GameServerPeer::LoginRoute,
                  JsonReply(200, R"({"sessionId":5,"sessionKey":"k","minBuild":40,"dailyBonusAvailable":true,)"
                                 R"("dailyBonusStreak":3})"));
    // The fields differ from the poisoned reply only in the streak, 3 in place of "three". That
    // they arrive now shows that the earlier values were refused and not simply ignored.
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }, 200));
    EXPECT_TRUE(KoPlayerManager::Data()->DailyBonusAvailableFromServer->Value());
    EXPECT_EQ(KoPlayerManager::Data()->GetCurrentBonusDay(), 3);
    EXPECT_EQ(KoGameServer::MinBuildNumber(), 40);
}

class KoGameServerConflictTest : public KoGameServerTest {
protected:
    // The login comes first, with adk-1, so the conflict arises within a running session. The
    // social login then reports no chosen ADK, only a list of two unresolved ones.
    void EnterConflict() {
        LogInToGameServer();
        Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(
            std::nullopt, std::nullopt,
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"adk-1", "adk-2"})));
    }
    // Records the entry offered and selects its ADK at once.
    void ResolveBySelecting() {
        // The resolver captures the fixture and is held in static state, so it must not outlive
        // the test. TearDown clears it.
        KoGameServer::SetConflictResolver(
            [this](const std::shared_ptr<KoConflictDataResponseEntry>& entry, KoGameServer::ResolutionCallback done) {
                // A null chosen means that the client has not called the resolver, and the tests
                // rely on that.
                chosen = entry;
                // The ADK is selected before done is called, so the selection is already in place
                // when the client carries on.
                Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(entry->Adk(), std::nullopt, nullptr));
                done(nullptr);
            });
    }
    std::shared_ptr<KoConflictDataResponseEntry> chosen;
};

TEST_F(KoGameServerConflictTest, TheOneCopyOfTheUserIsChosenAndAFreshLoginFollows) {
    server.SetServerCopy("adk-2", R"({"PuzzlesCompleted":9})");
    ResolveBySelecting();
    EnterConflict();
    ASSERT_TRUE(RunUntil([this] { return chosen != nullptr; }));
    EXPECT_EQ(chosen->Adk(), "adk-2");
    EXPECT_EQ(chosen->PlayerData()->PuzzlesCompleted->Value(), 9);
    const testsupport::PeerRequest fetch = server.Requests(GameServerPeer::ConflictRoute).front();
    // Parsed values are compared, so spacing does not matter, but the order of the ADKs does.
    EXPECT_EQ(json::parse(fetch.body), json::parse(R"({"adks":["adk-1","adk-2"]})"));
    // The state alone would not prove a fresh login, since the first session was LoggedIn too. The
    // count of 2 does.
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn && LoginCount() == 2; }));
    EXPECT_EQ(json::parse(server.Requests(GameServerPeer::LoginRoute).back().body).at("lumoAdk"), "adk-2");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list. The list is filled by the assert hook that SetUp installs.
    EXPECT_TRUE(assertions.empty()) << assertions.front();
}

// No copy is set on the peer, so there is nothing to choose between. The first ADK of the list,
// adk-1, is offered with an entry that holds no player data.
TEST_F(KoGameServerConflictTest, WithoutACopyTheFirstUnresolvedAdkIsChosenEmpty) {
    ResolveBySelecting();
    EnterConflict();
    ASSERT_TRUE(RunUntil([this] { return chosen != nullptr; }));
    EXPECT_EQ(chosen->Adk(), "adk-1");
    EXPECT_TRUE(chosen->IsNullEntry());
}

// The server answers for the ADKs asked only: a copy under another ADK is no
// choice, neither taken by itself nor offered to the player.
TEST_F(KoGameServerConflictTest, ACopyUnderAnAdkNotAskedForIsNoChoice) {
    // The player data travels as JSON text inside a JSON string, and serialize does the escaping
    // of its quotes.
    const auto copy = [](int version, const char* data) {
        return json::object{{"version", version}, {"lastUpdated", "5"}, {"escapedPlayerDataJson", data}};
    };
    server.Script(
        GameServerPeer::ConflictRoute,
        JsonReply(200,
                  json::serialize(json::object{{"escapedPlayerDataJsonByADK",
                                                json::object{{"adk-1", copy(0, "")},
                                                             {"adk-2", copy(0, "")},
                                                             {"adk-other", copy(3, R"({"PuzzlesCompleted":9})")}}}})));
    ResolveBySelecting();
    EnterConflict();
    ASSERT_TRUE(RunUntil([this] { return chosen != nullptr; }));
    // Had adk-other counted, it would have been the only copy with data and so chosen by itself.
    // The result is instead the one for no copy at all.
    EXPECT_EQ(chosen->Adk(), "adk-1");
    EXPECT_TRUE(chosen->IsNullEntry());
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn && LoginCount() == 2; }));
    EXPECT_EQ(json::parse(server.Requests(GameServerPeer::LoginRoute).back().body).at("lumoAdk"), "adk-1");
}

TEST_F(KoGameServerConflictTest, TwoCopiesOfTheUserWaitForThePlayer) {
    server.SetServerCopy("adk-1", R"({"PuzzlesCompleted":3})");
    server.SetServerCopy("adk-2", R"({"PuzzlesCompleted":9})");
    ResolveBySelecting();
    EnterConflict();
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::ConflictsPending; }));
    EXPECT_EQ(Client().PlayerConflictData()->CountWithPlayerData(), 2);
    // 140 s covers two long intervals of 65 s, so the pending state has had time to re-enter
    // itself twice.
    RunSeconds(140);
    // The check may land on either side of a re-entry: in the pending state, or in the wait that
    // leads back to it.
    const bool pending =
        Client().State() == KoGsState::ConflictsPending ||
        (Client().State() == KoGsState::WaitNext && Client().NextState() == KoGsState::ConflictsPending);
    EXPECT_TRUE(pending) << "re-enters itself every long interval";
    EXPECT_EQ(chosen, nullptr);
    // Re-entering the state keeps the data already fetched and does not ask the server again.
    EXPECT_EQ(server.Requests(GameServerPeer::ConflictRoute).size(), 1u);

    // The player chose in the social login's own screen.
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string("adk-1"), std::nullopt, nullptr));
    // No frame runs between the selection and this check: the change of ADK moves the client to
    // Login directly.
    EXPECT_EQ(Client().State(), KoGsState::Login);
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn && LoginCount() == 2; }));
}

TEST_F(KoGameServerConflictTest, AnInvalidSessionDuringTheFetchLogsInAgainSoon) {
    // There is no error code in this reply, so the invalid session has to be recognised by its
    // message. Only the first fetch gets it; the fetch after the new login finds the copy set
    // below.
    server.Script(GameServerPeer::ConflictRoute, JsonReply(200, R"({"errorMessage":"Invalid session key"})"));
    server.SetServerCopy("adk-2", R"({"PuzzlesCompleted":9})");
    ResolveBySelecting();
    EnterConflict();
    ASSERT_TRUE(RunUntil([this] {
        return server.Requests(GameServerPeer::ConflictRoute).size() == 1 && !Client().IsConflictRequestRunning();
    }));
    EXPECT_FALSE(Client().HasPlayerDataForConflicts());
    // The short interval (5 s), not the long one (65 s), brings the new login:
    // 120 frames are 60 s of game time, room for the peer's reply under load.
    ASSERT_TRUE(RunUntil([this] { return LoginCount() == 2; }, 120));
    ASSERT_TRUE(RunUntil([this] { return chosen != nullptr; }));
    EXPECT_EQ(chosen->Adk(), "adk-2");
}

TEST_F(KoGameServerTest, ANewSessionOnALaterDateLogsInAgain) {
    // 31 January 23:00 local (UTC+2).
    KoGameServer::SetLocalOffsetForTests(TimeSpan::FromHours(2));
    // The clock is set before the login because later session starts are compared with the date of
    // that login. 21:00 UTC plus two hours is 23:00 on 31 January.
    native::NativeClock::SetManual(DateTime(2024, 1, 31, 21, 0, 0, DateTimeKind::Utc).Ticks());
    LogInToGameServer();
    // 21:50 UTC is 23:50 local, ten minutes before the date changes.
    native::NativeClock::SetManual(DateTime(2024, 1, 31, 21, 50, 0, DateTimeKind::Utc).Ticks());
    Client().OnSessionStarted();
    EXPECT_EQ(Client().State(), KoGsState::LoggedIn) << "the same day";
    // 1 February 08:00 local: a day of the month that is smaller, a date that is later.
    native::NativeClock::SetManual(DateTime(2024, 2, 1, 6, 0, 0, DateTimeKind::Utc).Ticks());
    Client().OnSessionStarted();
    EXPECT_EQ(Client().State(), KoGsState::Login);
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn && LoginCount() == 2; }));
}

TEST_F(KoGameServerTest, AMinimumBuildIntervalAsLongAsASpanGoesHoldsTheNextRequestBack) {
    // The largest span cannot be added to a request time without running out of range, yet it must
    // still hold the next request back. The first request goes out regardless, as there is none
    // before it.
    const KoScopedServerInterval interval(&KoServerSettingsConfig::TimeBetweenGetMinBuildNumberRequests,
                                          TimeSpan::MaxValue());
    server.SetMinimumBuild(12);
    Client().OnSessionStarted();
    ASSERT_TRUE(RunUntil([] { return KoGameServer::MinBuildNumber() == 12; }));
    // Gives a second request time to reach the peer if one were wrongly sent; the same pause
    // follows the second start.
    RunSeconds(2);
    Client().OnSessionStarted();
    RunSeconds(2);
    EXPECT_EQ(server.Requests(GameServerPeer::MinimumBuildRoute).size(), 1u);
}

TEST_F(KoGameServerTest, TheMinimumBuildIsThrottledStoredAndALetterReplyLogged) {
    server.SetMinimumBuild(12);
    Client().OnSessionStarted();
    // The second start comes straight after the first, inside the 30 s interval of the test
    // settings, so it sends nothing.
    Client().OnSessionStarted();
    ASSERT_TRUE(RunUntil([] { return KoGameServer::MinBuildNumber() == 12; }));
    RunSeconds(2);
    EXPECT_EQ(server.Requests(GameServerPeer::MinimumBuildRoute).size(), 1u) << "the throttle holds";
    EXPECT_EQ(platform::Preferences::GetInt("MinBuildNumber"), 12);

    // Past the interval: letters keep the old value.
    native::NativeClock::SetManual((KoTestStartTime() + TimeSpan::FromSeconds(31)).Ticks());
    server.Script(GameServerPeer::MinimumBuildRoute, PeerReply{200, {}, "twelve", "text/plain"});
    Client().OnSessionStarted();
    // The stored number does not change on this path, so the log line is the only sign that the
    // reply was handled.
    ASSERT_TRUE(RunUntil([this] { return Logged("Could not parse value returned by login/getMinimumBuild/v1"); }));
    EXPECT_TRUE(
        Logged("KoGameServer: Could not parse value returned by login/getMinimumBuild/v1; Data=twelve; Error="));
    EXPECT_EQ(KoGameServer::MinBuildNumber(), 12);

    // A clock set back: the last time is taken as now.
    native::NativeClock::SetManual(KoTestStartTime().Ticks());
    // The last request was made at 31 s and the clock now reads 0 s, so that time lies in the
    // future. Taken as now, no time has passed and the 30 s throttle holds, which true reports.
    EXPECT_TRUE(Client().ThrottleMinBuildNumberRequest());
    EXPECT_TRUE(Logged("Invalid last min build number request time"));
}

TEST_F(KoGameServerTest, LosingTheSocialLoginLogsOut) {
    LogInToGameServer();
    Login().InvalidateAccessToken();
    // Four frames are 2 s. The client falls back to Login and stays there, having no token to log
    // in with.
    ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::Login; }, 4));
    EXPECT_FALSE(Client().IsPlayerLoggedIn());
    std::string why;
    EXPECT_FALSE(Client().CanSendToSessionEndpoint(why));
    EXPECT_EQ(why, "Player is not logged in");
}

// The host's command line gives the address: it takes the place of the
// environment's, and serves where the build names no environment.
TEST_F(KoGameServerTest, AGivenAddressTakesThePlaceOfTheEnvironments) {
    // A second peer beside the fixture's own, which stays registered for the LOCAL environment.
    // The request counts of the two show which address was used.
    testsupport::GameServerPeer given{"/given/"};
    // Clears the static address however the test ends. Being declared after the peer it is
    // destroyed first, so the address is gone before the peer is.
    struct Forget {
        ~Forget() { KoServerSettingsManager::SetGameServerAddress(std::nullopt); }
    } forget;
    KoServerSettingsManager::SetGameServerAddress(given.BaseUrl());
    // Each change of address or environment here is followed by a reset before the client's
    // address is read.
    Client().ResetForTests();
    EXPECT_EQ(Client().GameServerUri(), given.BaseUrl());
    LogInToGameServer();
    EXPECT_EQ(given.Requests(GameServerPeer::LoginRoute).size(), 1u);
    EXPECT_EQ(LoginCount(), 0u);

    // With no environment set, the given address is the only source left. The log is cleared so
    // that the check below sees only what this reset writes.
    VoServerEnvConfig::Instance()->Env->SetAsUndefined(VoValueSource::CodeDefault);
    log->Clear();
    Client().ResetForTests();
    EXPECT_EQ(Client().GameServerUri(), given.BaseUrl());
    EXPECT_FALSE(Logged("No server settings for the current environment"));

    // With neither source the address is empty, and now the message that was absent before must
    // appear.
    KoServerSettingsManager::SetGameServerAddress(std::nullopt);
    log->Clear();
    Client().ResetForTests();
    EXPECT_EQ(Client().GameServerUri(), "");
    EXPECT_TRUE(Logged("No server settings for the current environment"));
}

}  // namespace
