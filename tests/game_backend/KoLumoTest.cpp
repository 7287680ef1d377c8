// The social-service token calls against the loopback social peer: the
// request body, a known token, the service's error objects, a 404 without
// one, a reply without a body, a call without a callback; and the log-level
// setter.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>

#include "game/backend/KoLumo.h"
#include "tests/game_backend/KoGameServerTestSupport.h"
#include "tests/support/SocialTokenPeer.h"

namespace {

using Reply = std::shared_ptr<LumoGetIdResponseData>;
using Peer = testsupport::SocialTokenPeer;

// Runs the token calls against a loopback peer that knows one app and one user: token-1 belongs to
// lumo-7, who has a single identity, facebook:42.
class KoLumoTest : public KoGameServerTest {
protected:
    void SetUp() override {
        KoGameServerTest::SetUp();
        social.AddApp("app-1");
        social.AddUser("token-1", "lumo-7", {"facebook:42"});
        // The service address is a static override, so it outlives the test unless TearDown
        // removes it; the peer it points to is a member of this fixture.
        KoLumo::SetLumoRestUrlForTests(social.BaseUrl());
    }
    void TearDown() override {
        KoLumo::SetLumoRestUrlForTests(std::nullopt);
        KoGameServerTest::TearDown();
    }
    // Makes an asynchronous call look synchronous: the callback stores the reply in a local, and
    // the loop runs until it is set. After a timeout the result is null, which callers check
    // before using it.
    Reply Call(bool identities, const std::string& token, const std::string& app = "app-1") {
        Reply reply;
        auto done = [&reply](Reply r) { reply = std::move(r); };
        if (identities) {
            KoLumo::GetLumoIdentitiesFromToken(token, app, done);
        } else {
            KoLumo::GetLumoIdFromToken(token, app, done);
        }
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a Reply.
        EXPECT_TRUE(RunUntil([&] { return reply != nullptr; }));
        return reply;
    }

    Peer social;
};

TEST_F(KoLumoTest, AKnownTokenGivesTheUserAndItsIdentities) {
    const Reply user = Call(false, "token-1");
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->IsError());
    EXPECT_EQ(user->ErrorCode(), 0);
    EXPECT_EQ(user->data->GetString("lumoId"), std::string("lumo-7"));
    ASSERT_EQ(social.Requests(Peer::UserRoute).size(), 1u);
    const testsupport::PeerRequest sent = social.Requests(Peer::UserRoute)[0];
    EXPECT_EQ(sent.method, "POST");
    // The body is compared as text, so the order of its members is fixed as well: first the token,
    // then the app.
    EXPECT_EQ(sent.body, R"({"token":"token-1","app":{"uuid":"app-1"}})");

    const Reply identities = Call(true, "token-1");
    ASSERT_NE(identities, nullptr);
    EXPECT_FALSE(identities->IsError());
    EXPECT_EQ(identities->data->ToJsonString(0, VoValueSource::Any),
              R"({"lumoId":"lumo-7","identities":["facebook:42"]})");
    // Identities are asked for on a route of their own, and one request is enough for both the
    // user id and the list.
    EXPECT_EQ(social.Requests(Peer::IdentitiesRoute).size(), 1u);
}

TEST_F(KoLumoTest, FailuresEndAsErrorMessagesInTheRecord) {
    const struct {
        const char* what;
        // Without a scripted reply the peer answers from its registered app and user, which gives
        // the errors for the unknown token and the unknown app.
        std::optional<testsupport::PeerReply> scripted;
        std::string token, app;
        std::string message;
        int code;
    } cases[] = {
        {"invalid token (401 with an error object)", std::nullopt, "nope", "app-1", "The token is not valid", 433},
        {"unknown app", std::nullopt, "token-1", "app-x", "Application does not exist", 402},
        {"error object in a 200", testsupport::JsonReply(200, R"({"error":{"message":"Busy","code":700}})"), "token-1",
         "app-1", "Busy", 700},
        {"404 without an error object", testsupport::JsonReply(404, R"({"data":{}})"), "token-1", "app-1", "NotFound",
         0},
        {"500 with a text body", testsupport::PeerReply{500, {}, "oops", "text/plain"}, "token-1", "app-1",
         "InternalServerError", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.scripted) social.Script(Peer::UserRoute, *c.scripted);
        const Reply reply = Call(false, c.token, c.app);
        ASSERT_NE(reply, nullptr);
        EXPECT_TRUE(reply->IsError());
        // An error object decides message and code whatever the HTTP status, so "Busy" with 700
        // counts as an error even in a 200. Without one, the message is the name of the status,
        // such as NotFound, and the code is 0.
        EXPECT_EQ(reply->ErrorMessage(), c.message);
        EXPECT_EQ(reply->ErrorCode(), c.code);
    }
}

TEST_F(KoLumoTest, AReplyWithoutABodyIsAnError) {
    // Nothing listens: a transport error with its text.
    testsupport::ClosedPort closed;
    // Replaces the peer's address set in SetUp; TearDown removes this override too.
    KoLumo::SetLumoRestUrlForTests(closed.Url(""));
    const Reply refused = Call(false, "token-1");
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->IsError());
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(refused->ErrorMessage()->empty());

    // A record that never saw a body: an error, with an empty message.
    auto record = std::make_shared<LumoGetIdResponseData>();
    // The record is decoded directly, without a request. A success status such as 204 does not
    // help: without a body the record is an error.
    record->Decode(VoServerHttpResponse(204, VoHttpHeaders(), nullptr, nullptr));
    EXPECT_TRUE(record->IsError());
    EXPECT_EQ(record->ErrorMessage(), std::string());
}

TEST_F(KoLumoTest, ACallWithoutACallbackIsStillSent) {
    auto request = KoLumo::GetLumoIdFromToken(std::string("token-1"), std::string("app-1"), nullptr);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(RunUntil([&] { return social.Requests(Peer::UserRoute).size() == 1; }));
    // Seeing the request at the peer does not mean that the reply has come back. The extra second
    // gives the reply time to be handled with a null callback.
    RunSeconds(1);
}

// The level is stored in the native settings as the enumerator's name and not as a number, and a
// later call replaces the earlier value.
TEST_F(KoLumoTest, TheLogLevelIsWrittenByName) {
    KoLumo::Debug_SetLumoLogLevel(KoLumo::LumoLogLevel::Verbose);
    EXPECT_EQ(layer.SocialSetting("LumoSettings.General.LogLevel"), std::string("Verbose"));
    KoLumo::Debug_SetLumoLogLevel(KoLumo::LumoLogLevel::Quiet);
    EXPECT_EQ(layer.SocialSetting("LumoSettings.General.LogLevel"), std::string("Quiet"));
}

}  // namespace
