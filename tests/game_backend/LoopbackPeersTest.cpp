// The loopback game server, promo and social token peers, reached through
// the one HTTP client and the request manager, whose callbacks run on the
// main loop.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/server/VoServer.h"
#include "engine/server/VoServerHttpRequest.h"
#include "engine/server/VoServerHttpResponse.h"
#include "platform/engine/FrameDriver.h"
#include "tests/game_backend/BackendTestWorld.h"
#include "tests/support/GameServerPeer.h"
#include "tests/support/PromoPeer.h"
#include "tests/support/SocialTokenPeer.h"

namespace {

namespace json = boost::json;
using testsupport::GameServerPeer;

// Plain copy of what the callback saw, so a test can go on asserting after the response object is
// gone. The defaults are what Exchange hands back when no callback ran: status 0 and onMainLoop
// false, which the tests' later checks then fail on as well.
struct Reply {
    int status = 0;
    bool error = false;
    std::string body;
    VoHttpHeaders headers;
    // True when the callback ran on the thread that called Exchange and inside a running frame.
    // The thread id alone would also accept a callback fired straight from StartRequest, before a
    // frame was stepped.
    bool onMainLoop = false;
};

class LoopbackPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureBackendTestWorld(); }

    // Sends one request and steps frames until its callback has run.
    static Reply Exchange(const std::string& url, VoServerHttpRequest::RequestType type, VoHttpHeaders headers,
                          std::optional<std::string> body) {
        // The shared pointer keeps the slot alive for a callback that comes after the deadline,
        // when Exchange has already returned. The optional inside it tells "not answered yet" from
        // an answer whose fields are all at their defaults.
        auto reply = std::make_shared<std::optional<Reply>>();
        const auto mainThread = std::this_thread::get_id();
        auto request = std::make_shared<VoServerHttpRequest>(
            url, type, std::move(headers), "application/json", std::move(body),
            [reply, mainThread](std::shared_ptr<VoServerHttpResponse> response, bool) {
                Reply got;
                got.status = response->HttpStatus();
                got.error = response->IsError();
                // A missing body and an empty body both become an empty string here, and missing
                // headers become an empty list, so tests can't tell the two apart.
                got.body = response->DataAsString().value_or("");
                got.headers = response->Headers().value_or(VoHttpHeaders{});
                got.onMainLoop = std::this_thread::get_id() == mainThread && platform::FrameDriver::IsRunningFrame();
                *reply = got;
            });
        // The returned handle is disposed at once although the loop below still waits for the
        // callback, so these tests rely on disposal not cancelling the request.
        VoServer::Instance().StartRequest(request)->Dispose();
        // The steady clock keeps a change of system time from stretching or cutting the wait. A
        // lost reply fails the test after 20 seconds instead of hanging the run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!reply->has_value() && std::chrono::steady_clock::now() < deadline) {
            // The pause gives the exchange real time to progress between frames. Frame time runs
            // apart from it: each pass reports 0.02 s to the engine, whatever the sleep really
            // took.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            platform::FrameDriver::RunFrame(0.02f);
        }
        // EXPECT is needed because the gtest ASSERT macros return without a value and can't be
        // used in a function that returns a Reply. The URL in the message tells which exchange of
        // a test timed out.
        EXPECT_TRUE(reply->has_value()) << url;
        return reply->value_or(Reply{});
    }

    static Reply Post(const std::string& url, const std::string& body, VoHttpHeaders headers = {}) {
        // The list is taken by value, so adding the device header doesn't grow the session headers
        // that callers pass again and again.
        headers.emplace_back("Device-Id", "device-1");
        return Exchange(url, VoServerHttpRequest::RequestType::POST, std::move(headers), body);
    }

    // Logs in and returns the session headers.
    static VoHttpHeaders Login(GameServerPeer& server, const std::string& user, const std::string& token = "t") {
        // The user and token vary by caller and the other fields are fixed. The status isn't
        // checked here: a refused login shows up as an exception from at() below, when the session
        // fields are absent.
        const Reply reply =
            Post(server.BaseUrl() + "login/v2", json::serialize(json::object{{"lumoAppId", "app"},
                                                                             {"lumoUserId", user},
                                                                             {"lumoAccessToken", token},
                                                                             {"clientVersion", "1.4.0.77"},
                                                                             {"clientLocale", "en-US"},
                                                                             {"clientTimeZone", 0}}));
        const json::object login = json::parse(reply.body).as_object();
        // Headers are text, so the numeric session id is converted, while the key is already a
        // string. Later posts must send both values to be tied to this login.
        return {{"sessionId", std::to_string(login.at("sessionId").as_int64())},
                {"sessionKey", std::string(login.at("sessionKey").as_string())}};
    }

    static json::object Sync(GameServerPeer& server, const VoHttpHeaders& session, json::object body) {
        const Reply reply = Post(server.BaseUrl() + "playerData/sync/v1", json::serialize(body), session);
        // A status other than 200 records a failure with the body as its message, then yields an
        // empty object without parsing. A caller that goes on to read a field with at() gets an
        // exception from it.
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.status == 200 ? json::parse(reply.body).as_object() : json::object{};
    }
};

TEST_F(LoopbackPeersTest, APostToTheGameServerAnswersOnTheMainLoop) {
    // Routes are appended to BaseUrl() without a slash in between, so the base path has to end in
    // one.
    GameServerPeer server("/api/java27/");
    const std::string body =
        R"({"lumoAppId":"app","lumoUserId":"u1","lumoAccessToken":"t","clientVersion":"1.4.0.77"})";
    const Reply first = Post(server.BaseUrl() + "login/v2", body);
    EXPECT_TRUE(first.onMainLoop);
    EXPECT_FALSE(first.error);
    const json::object login = json::parse(first.body).as_object();
    EXPECT_TRUE(login.at("newUser").as_bool());
    EXPECT_FALSE(login.at("clientUpdateRequired").as_bool());
    // The same body is sent again, so u1 is now known to the peer and newUser turns false.
    EXPECT_FALSE(json::parse(Post(server.BaseUrl() + "login/v2", body).body).at("newUser").as_bool());
    // ASSERT guards the index on the next line. The recorded body must match the sent text
    // exactly, not just as equal JSON.
    ASSERT_EQ(server.Requests(GameServerPeer::LoginRoute).size(), 2u);
    EXPECT_EQ(server.Requests(GameServerPeer::LoginRoute)[0].body, body);

    server.SetMinimumBuild(80);
    // This goes through Exchange directly because Post would add a body and a device header. The
    // answer is the bare number as text, not a JSON object with fields.
    EXPECT_EQ(
        Exchange(server.BaseUrl() + "login/getMinimumBuild/v1", VoServerHttpRequest::RequestType::GET, {}, std::nullopt)
            .body,
        "80");
    // The login still sends version 1.4.0.77. It passed without an update before the minimum was
    // set, and with the minimum at 80 the same body is told to update.
    EXPECT_TRUE(json::parse(Post(server.BaseUrl() + "login/v2", body).body).at("clientUpdateRequired").as_bool());
    server.RejectToken("t");
    EXPECT_EQ(json::parse(Post(server.BaseUrl() + "login/v2", body).body).at("code").as_int64(), 433);

    // A scripted reply comes first; without one a stateless server has none.
    server.Script(GameServerPeer::LoginRoute, testsupport::JsonReply(500, "{}"));
    EXPECT_EQ(Post(server.BaseUrl() + "login/v2", body).status, 500);
    server.SetStateful(false);
    // The answer is 503 and not another 500, which shows that the scripted reply served one
    // request and was then used up.
    EXPECT_EQ(Post(server.BaseUrl() + "login/v2", body).status, 503);
}

TEST_F(LoopbackPeersTest, TheStatefulGameServerFollowsTheSyncRules) {
    // The ids pd-1, pd-2 and pd-3 below count the copies stored for a1 on this fresh peer, so
    // adding or reordering a step that stores a copy shifts the later expectations.
    GameServerPeer server;
    const VoHttpHeaders session = Login(server, "u1");

    // Without a session: the invalid-session error.
    EXPECT_EQ(json::parse(Post(server.BaseUrl() + "playerData/sync/v1", "{}").body).at("errorCode").as_int64(), 10);
    // Not a sync request: rejected as a bad request.
    EXPECT_EQ(Post(server.BaseUrl() + "playerData/sync/v1", R"({"adk":"a1"})", session).status, 400);

    // The data field holds plain JSON text, and serialize() adds the one level of string escaping
    // the request needs. The resetId of -1 stands for a client that has none yet; the answer
    // assigns 1, which later requests send back.
    const json::object first{{"adk", "a1"},
                             {"escapedPlayerDataJson", R"({"Gold":5,"Name":"a\"b"})"},
                             {"syncPlayerDataId", "s1"},
                             {"resetId", -1},
                             {"action", "replace"}};
    const json::object accepted = Sync(server, session, first);
    EXPECT_EQ(accepted.at("playerDataId"), "pd-1");
    EXPECT_EQ(accepted.at("resetId"), 1);
    EXPECT_EQ(accepted.at("action"), "none");
    EXPECT_FALSE(accepted.contains("escapedPlayerDataJson"));
    // A resend of the same request gets the same answer.
    EXPECT_EQ(Sync(server, session, first), accepted);

    // A merge on top of the last accepted copy.
    const json::object merged = Sync(server, session,
                                     {{"adk", "a1"},
                                      {"escapedPlayerDataJson", R"({"Lives":3})"},
                                      {"syncPlayerDataId", "s2"},
                                      {"prevPlayerDataId", "pd-1"},
                                      {"resetId", 1},
                                      {"action", "merge"}});
    EXPECT_EQ(merged.at("playerDataId"), "pd-2");
    // Both sides are parsed so that key order and spacing don't matter. Gold and Name survive from
    // pd-1 and Lives is added, so the merge keeps keys that the request leaves out.
    EXPECT_EQ(json::parse(server.GetServerCopy("a1")->playerDataJson),
              json::parse(R"({"Gold":5,"Name":"a\"b","Lives":3})"));

    // Another device got there first: the copy comes back escaped, to merge.
    server.SetServerCopy("a1", R"({"Gold":9})");
    // Setting the copy directly moved the server on to pd-3, so this request, which still names
    // pd-2 as its predecessor, is stale. Its Gold of 1 is not taken; the reply carries the stored
    // 9.
    const json::object late = Sync(server, session,
                                   {{"adk", "a1"},
                                    {"escapedPlayerDataJson", R"({"Gold":1})"},
                                    {"syncPlayerDataId", "s3"},
                                    {"prevPlayerDataId", "pd-2"},
                                    {"resetId", 1},
                                    {"action", "merge"}});
    EXPECT_EQ(late.at("error"), "Another_Device_Updated_First");
    EXPECT_EQ(late.at("action"), "merge");
    EXPECT_EQ(late.at("playerDataId"), "pd-3");
    // The backslashes are still there after the reply has been parsed once. Data from the server
    // is escaped one level more than data sent to it, so a reader must unescape it before parsing
    // it as JSON.
    EXPECT_EQ(late.at("escapedPlayerDataJson"), R"({\"Gold\":9})");

    // The account was reset.
    server.ResetAccount("a1");
    // The request names the current copy but carries resetId 1, while the reset raised the
    // server's number to 2. That mismatch is what the answer reports, together with the new number
    // to adopt.
    const json::object reset = Sync(
        server, session,
        {{"adk", "a1"}, {"syncPlayerDataId", "s4"}, {"prevPlayerDataId", "pd-3"}, {"resetId", 1}, {"action", "merge"}});
    EXPECT_EQ(reset.at("error"), "Account_Was_Reset");
    EXPECT_EQ(reset.at("resetId"), 2);

    // Server copies by ADK, with an empty entry for one without data.
    server.SetServerCopy("a2", R"({"Gold":2})");
    const json::object conflicts =
        json::parse(
            Post(server.BaseUrl() + "playerData/getPlayerDataForAdks/v2", R"({"adks":["a2","a3"]})", session).body)
            .as_object();
    const json::object& byAdk = conflicts.at("escapedPlayerDataJsonByADK").as_object();
    EXPECT_EQ(byAdk.at("a2").at("escapedPlayerDataJson"), R"({\"Gold\":2})");
    // The version belongs to the ADK: a2 has had one copy stored, so it is at 1 although a1 has
    // been through several.
    EXPECT_EQ(byAdk.at("a2").at("version"), 1);
    EXPECT_EQ(byAdk.at("a3").at("escapedPlayerDataJson"), "");

    server.ExpireSessions();
    // The session headers are the ones accepted throughout this test. After expiry they earn the
    // same error 10 as a request that has no session at all.
    EXPECT_EQ(json::parse(Post(server.BaseUrl() + "playerData/sync/v1", json::serialize(first), session).body)
                  .at("errorCode")
                  .as_int64(),
              10);
}

TEST_F(LoopbackPeersTest, ThePromoPeerChecksAndSignsEveryExchange) {
    testsupport::PromoPeer promo("abcdefg");
    promo.AddCode("SPRING", R"([{"_type":0,"_quantity":100}])");
    const std::string path = "/redemption/v1/gameTokens/gst/promotions/SPRING/users/local";
    const std::string id = "3b7e1c2a-0d4f-4a5e-9c8b-1f2e3d4c5b6a";
    const std::string ts = "1700000000123";
    // The parts are joined without separators, so order and exact text both matter: request id,
    // method, escaped path, timestamp, then the secret given to the peer's constructor.
    const std::string signature = testsupport::Sha256Hex(id + "GET" + testsupport::PromoEscape(path) + ts + "abcdefg");
    // The escapes use lowercase hex. %2F would mean the same in a URL but would change the hashed
    // text, and with it the signature.
    EXPECT_EQ(testsupport::PromoEscape(path),
              "%2fredemption%2fv1%2fgameTokens%2fgst%2fpromotions%2fSPRING%2fusers%2flocal");

    const VoHttpHeaders signedHeaders = {{"X-REQUEST-ID", id}, {"X-REQUEST-TS", ts}, {"X-SIGNATURE", signature}};
    // The URL carries the path unescaped, although the signature covers the escaped form. The
    // substr(1) drops the leading slash because BaseUrl() already ends in one.
    const Reply ok =
        Exchange(promo.BaseUrl() + path.substr(1), VoServerHttpRequest::RequestType::GET, signedHeaders, std::nullopt);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(json::parse(ok.body), json::parse(R"({"rewards":[{"_type":0,"_quantity":100}]})"));
    std::string responseId, responseTs, responseSignature;
    // The headers are a list of pairs, not a map, so they are scanned. A header that is absent
    // leaves its string empty and fails the comparisons below.
    for (const auto& [name, value] : ok.headers) {
        if (name == "X-RESPONSE-ID") responseId = value;
        if (name == "X-RESPONSE-TS") responseTs = value;
        if (name == "X-SIGNATURE") responseSignature = value;
    }
    EXPECT_EQ(responseId, id);
    // The response hash has its own order: the body comes before the timestamp, whereas a request
    // puts its timestamp after the path. The timestamp is taken from the reply, since the peer
    // chooses it.
    EXPECT_EQ(responseSignature, testsupport::Sha256Hex(id + ok.body + responseTs + "abcdefg"));

    // Used up, then a wrong signature.
    EXPECT_EQ(
        Exchange(promo.BaseUrl() + path.substr(1), VoServerHttpRequest::RequestType::GET, signedHeaders, std::nullopt)
            .status,
        409);
    const VoHttpHeaders forged = {{"X-REQUEST-ID", id}, {"X-REQUEST-TS", ts}, {"X-SIGNATURE", "00"}};
    // The code is already used up at this point, yet the answer is 403 and not 409, so the
    // signature is checked before the state of the code.
    EXPECT_EQ(
        Exchange(promo.BaseUrl() + path.substr(1), VoServerHttpRequest::RequestType::GET, forged, std::nullopt).status,
        403);
}

TEST_F(LoopbackPeersTest, TheSocialTokenPeerAnswersKnownTokensAndErrorObjects) {
    testsupport::SocialTokenPeer social;
    social.AddApp("app-1");
    social.AddUser("token-1", "lumo-7", {"facebook:42"});
    // The app is registered under the same uuid in this body and in the failing one below, so the
    // token is the one thing that differs.
    const std::string body = R"({"token":"token-1","app":{"uuid":"app-1"}})";
    const Reply user = Post(social.BaseUrl() + testsupport::SocialTokenPeer::UserRoute, body);
    EXPECT_EQ(json::parse(user.body), json::parse(R"({"data":{"lumoId":"lumo-7"}})"));
    const Reply identities = Post(social.BaseUrl() + testsupport::SocialTokenPeer::IdentitiesRoute, body);
    EXPECT_EQ(json::parse(identities.body).at("data").at("identities"), json::parse(R"(["facebook:42"])"));
    const Reply bad =
        Post(social.BaseUrl() + testsupport::SocialTokenPeer::UserRoute, R"({"token":"nope","app":{"uuid":"app-1"}})");
    // The HTTP status is 401 while the body has its own code, 433, nested under "error". The game
    // server's login puts the same code at the top level of its reply.
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(json::parse(bad.body).at("error").at("code"), 433);
}

}  // namespace
