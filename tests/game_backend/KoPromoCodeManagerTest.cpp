// The promo-code client against the loopback promo service: the request's
// signature (checked by the peer's own escaping and digest), the reply
// checks, the error codes of failed exchanges, two redemptions in flight,
// codes that try to change the request target, and the dialogs' binding.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/app/VoPlayerManager.h"
#include "engine/server/VoUrlPath.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/dialogs/KoAccountServices.h"
#include "tests/game_backend/KoGameServerTestSupport.h"
#include "tests/support/PromoPeer.h"

namespace {

using Manager = KoPromoCodeManager;
using Reply = std::shared_ptr<Manager::KoPromoResponseData>;
using Code = Manager::PromoErrorCode;

// Both the loopback service and the client sign with this value; a signature matches only while
// the two agree.
constexpr const char* Key = "abcdefg";

class KoPromoCodeManagerTest : public KoGameServerTest {
protected:
    void SetUp() override {
        // The base setup has to run first, since the lines below change the world it builds.
        KoGameServerTest::SetUp();
        // This token and the player id set next become the "gst-1" and "player-9" parts of the
        // request targets expected below.
        layer.SetPublisherSetting(Manager::GameServiceTokenSetting, native::NativeValue::String("gst-1"));
        VoPlayerManager::Instance().SwitchPlayers("player-9", false);
    }

    // Redeems and steps frames until the reply came.
    Reply Redeem(Manager& client, const std::string& code) {
        Reply reply;
        client.RequestPromoCode(code, [&reply](Reply r) { reply = std::move(r); });
        // A failed wait is recorded but does not stop the test, and the reply returned is then
        // null.
        EXPECT_TRUE(RunUntil([&] { return reply != nullptr; }));
        return reply;
    }

    // Declared before the client because members are initialized in order and the client's
    // initializer asks the service for its address.
    testsupport::PromoPeer promo{Key};
    Manager client{promo.BaseUrl(), VoSecretText(Key)};
};

// The escaping used for signing differs from the one used in the URL: a space becomes "+", hex
// digits are lower case and slashes are escaped too. Text outside ASCII is escaped byte by byte,
// so c3 a9 gives "%c3%a9". Client and peer are each held to the same literal, so a shared mistake
// would not pass unnoticed.
TEST(KoPromoCodeSigning, EscapesThePathAsTheServiceSignsIt) {
    const struct {
        std::string path, escaped;
    } cases[] = {
        {"/redemption/v1/gameTokens/gst-1/promotions/SPRING_24.x/users/local",
         "%2fredemption%2fv1%2fgameTokens%2fgst-1%2fpromotions%2fSPRING_24.x%2fusers%2flocal"},
        {"/a b", "%2fa+b"},
        {"@&;:<>=?\"'\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"~*()\x7f\x1f\xc3\xa9", "~*()%7f%1f%c3%a9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Manager::EscapeForSignature(c.path), c.escaped) << c.path;
        EXPECT_EQ(testsupport::PromoEscape(c.path), c.escaped) << c.path;
    }
}

// A millisecond is 10,000 ticks, so 5,000 ticks past the epoch is 0.5 and goes to the even 0,
// 15,000 is 1.5 and goes to 2, and 25,000 is 2.5 and also goes to 2. Times before the epoch follow
// the same rule: -15,000 ticks is -1.5 and gives -2.
TEST(KoPromoCodeSigning, RoundsTheTimestampToTheNearestMillisecondTiesToEven) {
    const long long epoch = DateTime::UnixEpochTicks;
    const struct {
        long long ticks, ms;
    } cases[] = {{epoch, 0},
                 {epoch + 4999, 0},
                 {epoch + 5000, 0},
                 {epoch + 5001, 1},
                 {epoch + 15000, 2},
                 {epoch + 25000, 2},
                 {epoch + 1714564800000LL * 10000, 1714564800000LL},
                 {epoch - 5000, 0},
                 {epoch - 15000, -2}};
    for (const auto& c : cases) EXPECT_EQ(Manager::EpochMilliseconds(c.ticks), c.ms) << c.ticks;
}

TEST_F(KoPromoCodeManagerTest, SignsTheRequestHeadersWithTheSharedKey) {
    // The path is passed unescaped, with a plain space in the code; the signature below covers its
    // escaped form, "A+B".
    const std::string path = "/redemption/v1/gameTokens/gst-1/promotions/A B/users/local";
    const VoHttpHeaders headers = client.GetRequestHeaders(path);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].first, "X-REQUEST-ID");
    EXPECT_EQ(headers[1].first, "X-REQUEST-TS");
    EXPECT_EQ(headers[2].first, "X-SIGNATURE");
    const std::string& id = headers[0].second;
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << id;
    // The client remembers the id it just issued, which is what a reply is later checked against.
    EXPECT_EQ(client.RequestId(), id);
    // The fixture's clock stands still at the start time, so the timestamp can be compared
    // exactly.
    EXPECT_EQ(headers[1].second, std::to_string(Manager::EpochMilliseconds(KoTestStartTime().Ticks())));
    EXPECT_EQ(headers[1].second, "1714564800000");
    // The digest covers id, method, escaped path, timestamp and key, joined in this order without
    // separators. Changing the order or the escaping on one side alone breaks the match.
    const std::string expected = testsupport::Sha256Hex(
        id + "GET" + "%2fredemption%2fv1%2fgameTokens%2fgst-1%2fpromotions%2fA+B%2fusers%2flocal" + "1714564800000" +
        Key);
    EXPECT_EQ(headers[2].second, expected);
    // Upper-case hex is part of the contract: the reply check in the next test refuses the same
    // digest in lower case.
    EXPECT_TRUE(std::regex_match(headers[2].second, std::regex("[0-9A-F]{64}")));
    // The key only enters the digest.
    for (const auto& [name, value] : headers) EXPECT_EQ(value.find(Key), std::string::npos);
    // A new request id each time.
    EXPECT_NE(client.GetRequestHeaders(path)[0].second, id);
}

TEST_F(KoPromoCodeManagerTest, ValidatesTheReplyHeadersAgainstTheRequestAndTheKey) {
    // Issuing headers makes this id the client's current one; the two-argument check below
    // compares replies with it.
    const std::string id = client.GetRequestHeaders("/p")[0].second;
    const std::string body = R"({"rewards":[]})";
    // A reply is signed over request id, body, timestamp and key. Unlike the request digest, it
    // includes neither method nor path.
    const std::string good = Manager::Sha256Hex(id + body + "17" + Key);
    std::string lower = good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first two rows are valid and show that header names ignore case. Each later row spoils
    // one thing, so a refusal points to that check alone.
    const struct {
        const char* what;
        VoHttpHeaders headers;
        std::string body;
        bool valid;
    } cases[] = {
        {"signed", {{"X-RESPONSE-ID", id}, {"X-RESPONSE-TS", "17"}, {"X-SIGNATURE", good}}, body, true},
        {"names in any case", {{"x-response-id", id}, {"x-Response-Ts", "17"}, {"x-signature", good}}, body, true},
        {"no response id", {{"X-RESPONSE-TS", "17"}, {"X-SIGNATURE", good}}, body, false},
        {"another request's id",
         {{"X-RESPONSE-ID", "other"}, {"X-RESPONSE-TS", "17"}, {"X-SIGNATURE", good}},
         body,
         false},
        {"lower-case digest", {{"X-RESPONSE-ID", id}, {"X-RESPONSE-TS", "17"}, {"X-SIGNATURE", lower}}, body, false},
        {"changed body",
         {{"X-RESPONSE-ID", id}, {"X-RESPONSE-TS", "17"}, {"X-SIGNATURE", good}},
         R"({"rewards":[1]})",
         false},
        {"changed timestamp", {{"X-RESPONSE-ID", id}, {"X-RESPONSE-TS", "18"}, {"X-SIGNATURE", good}}, body, false},
        {"no signature", {{"X-RESPONSE-ID", id}, {"X-RESPONSE-TS", "17"}}, body, false},
    };
    for (const auto& c : cases) EXPECT_EQ(client.ValidateResponseHeaders(c.headers, c.body), c.valid) << c.what;
    // Signed with another key.
    Manager other(promo.BaseUrl(), VoSecretText("zzzzzzz"));
    // This client has issued no request, so the id is passed in explicitly. Id, body and timestamp
    // are then all correct, and the key is the only reason left to refuse.
    EXPECT_FALSE(other.ValidateResponseHeaders(cases[0].headers, body, id));
}

TEST_F(KoPromoCodeManagerTest, ARedeemedCodeGivesTheSignedRewards) {
    promo.AddCode("SPRING", R"([{"_type":"Gold","_quantity":100},{"_type":"Hammer","_quantity":2}])");
    const Reply reply = Redeem(client, "SPRING");
    // The checks below dereference the reply, so a missing one has to end the test here.
    ASSERT_NE(reply, nullptr);
    EXPECT_FALSE(reply->IsError());
    EXPECT_EQ(reply->ErrorCode(), 0);
    ASSERT_NE(reply->FindChild("rewards"), nullptr);
    // Once the exchange is over, the client no longer holds a current request id.
    EXPECT_FALSE(client.RequestId().has_value());
    const std::vector<testsupport::PeerRequest> requests = promo.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/redemption/v1/gameTokens/gst-1/promotions/SPRING/users/player-9");

    // What the entry dialog reads of it.
    const std::shared_ptr<KoPromoResponse> response = KoPromoResponseOf(reply.get());
    EXPECT_FALSE(response->IsError());
    ASSERT_NE(response->Rewards, nullptr);
    ASSERT_EQ(response->Rewards->Count(), 2);
    EXPECT_EQ(response->Rewards->Item(0)->Type(), ConsumableType::Gold);
    EXPECT_EQ(response->Rewards->Item(0)->Quantity(), 100);
    EXPECT_EQ(response->Rewards->Item(1)->Type(), ConsumableType::Hammer);
    EXPECT_EQ(response->Rewards->Item(1)->Quantity(), 2);
}

TEST_F(KoPromoCodeManagerTest, FailedExchangesBecomeErrorRecords) {
    // Builds only status and body; whether the reply is signed is decided by SignReplies in the
    // loop.
    const auto signedReply = [](int status, std::string body) {
        return testsupport::JsonReply(status, std::move(body));
    };
    // A row without a scripted reply gets the peer's own answer, a 404 because the code "NOPE" was
    // not added. An empty hasMessage leaves the message unchecked. The last row shows that a
    // properly signed 200 can still be an error: the service's own code 77 comes through
    // unchanged.
    const struct {
        const char* what;
        std::optional<testsupport::PeerReply> scripted;
        bool sign;
        int code;
        std::optional<bool> hasMessage;
    } cases[] = {
        {"unknown code (404)", std::nullopt, true, static_cast<int>(Code::InvalidRedemption), true},
        {"403 without a body", testsupport::PeerReply{403, {}, "", "text/plain"}, true,
         static_cast<int>(Code::AccessDenied), std::nullopt},
        {"408", signedReply(408, "{}"), true, static_cast<int>(Code::Timeout), true},
        {"unsigned 200", signedReply(200, R"({"rewards":[]})"), false, static_cast<int>(Code::InvalidResponse), true},
        {"service error, signed 200", signedReply(200, R"({"_errorCode":77,"_errorMessage":"Expired"})"), true, 77,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every row because the setting outlives a round: the unsigned row would otherwise
        // spoil the signed one after it.
        promo.SignReplies(c.sign);
        if (c.scripted) promo.Script(*c.scripted);
        const Reply reply = Redeem(client, "NOPE");
        ASSERT_NE(reply, nullptr);
        EXPECT_TRUE(reply->IsError());
        EXPECT_EQ(reply->ErrorCode(), c.code);
        if (c.hasMessage) {
            EXPECT_EQ(reply->ErrorMessage().has_value(), *c.hasMessage);
        }
        // An error record carries no rewards, neither in the raw reply here nor in the dialog's
        // form below.
        EXPECT_EQ(reply->FindChild("rewards"), nullptr);
        const std::shared_ptr<KoPromoResponse> response = KoPromoResponseOf(reply.get());
        EXPECT_TRUE(response->IsError());
        EXPECT_EQ(response->ErrorCodeOrZero(), c.code);
        EXPECT_EQ(response->Rewards, nullptr);
    }
    // The last row left signing on, so it is switched off again to get the validation failure and
    // check its exact text.
    promo.SignReplies(false);
    promo.Script(testsupport::JsonReply(200, R"({"rewards":[]})"));
    EXPECT_EQ(Redeem(client, "X")->ErrorMessage(), std::string(Manager::ValidationFailedMessage));
}

// Both requests are issued before any frame is stepped. Each reply has to be checked against the
// id of its own request: with only the latest id to compare, the answer to "ONE" would be refused
// after "TWO" was sent, although the service had redeemed it.
TEST_F(KoPromoCodeManagerTest, ASecondRequestDoesNotLoseTheFirstRedemption) {
    promo.AddCode("ONE", R"([{"_type":"Gold","_quantity":10}])");
    promo.AddCode("TWO", R"([{"_type":"Gold","_quantity":20}])");
    Reply first, second;
    client.RequestPromoCode("ONE", [&](Reply r) { first = std::move(r); });
    client.RequestPromoCode("TWO", [&](Reply r) { second = std::move(r); });
    ASSERT_TRUE(RunUntil([&] { return first != nullptr && second != nullptr; }));
    EXPECT_FALSE(first->IsError()) << first->ErrorMessage().value_or("");
    EXPECT_FALSE(second->IsError()) << second->ErrorMessage().value_or("");
    // Different quantities show that each callback got its own reply and not the other's.
    EXPECT_EQ(KoPromoResponseOf(first.get())->Rewards->Item(0)->Quantity(), 10);
    EXPECT_EQ(KoPromoResponseOf(second.get())->Rewards->Item(0)->Quantity(), 20);
    EXPECT_FALSE(client.RequestId().has_value());
}

TEST_F(KoPromoCodeManagerTest, ATypedCodeNeverChangesTheRequestTarget) {
    // These contain path separators, dot segments, query and fragment marks, a bare percent sign,
    // a plus, bytes outside ASCII and text that already looks escaped. The last must arrive as the
    // typed "%2e%2e" and not as "..".
    const std::vector<std::string> codes = {"a/b",    "..",      ".",   "../../admin", "x?y=1",
                                            "x#frag", "50% off", "a+b", "caf\xc3\xa9", "%2e%2e"};
    for (const std::string& code : codes) promo.AddCode(code, R"([{"_type":"Gold","_quantity":5}])");
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const Reply reply = Redeem(client, code);
        ASSERT_NE(reply, nullptr);
        // The peer found the route, read the code back as typed and accepted the signature.
        EXPECT_FALSE(reply->IsError()) << reply->ErrorMessage().value_or("");
        // Compares what the peer decoded, so it would also catch a code escaped twice or cut
        // short.
        EXPECT_EQ(promo.Codes().back(), code);
        const std::string target = promo.Requests().back().target;
        EXPECT_EQ(target,
                  "/redemption/v1/gameTokens/gst-1/promotions/" + VoUrlPath::EncodeSegment(code) + "/users/player-9");
        // A bare "?" or "#" would end the path early and drop the "/users/..." part from it.
        EXPECT_EQ(target.find_first_of("?#"), std::string::npos);
    }
    // A segment made only of dots has them escaped, since URL handling may resolve ".." as a step
    // up; dots inside a longer name stay as they are. Here a space is "%20" and hex is upper case,
    // unlike in the signature's escaping.
    EXPECT_EQ(VoUrlPath::EncodeSegment(".."), "%2E%2E");
    EXPECT_EQ(VoUrlPath::EncodeSegment("a.b-c_d~e"), "a.b-c_d~e");
    EXPECT_EQ(VoUrlPath::EncodeSegment("a/b?c#d e"), "a%2Fb%3Fc%23d%20e");
}

TEST_F(KoPromoCodeManagerTest, WithoutASharedKeyNothingIsSent) {
    Manager unkeyed(promo.BaseUrl(), std::nullopt);
    Reply reply;
    // The call returns null, yet the callback still runs, and does so before the call returns: no
    // frame is stepped before the reply is checked. The caller thus gets an error record instead
    // of waiting without end.
    EXPECT_EQ(unkeyed.RequestPromoCode("SPRING", [&](Reply r) { reply = std::move(r); }), nullptr);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->ErrorCode(), static_cast<int>(Code::InvalidResponse));
    // The refusal comes before any traffic, so the peer has seen no request at all.
    EXPECT_TRUE(promo.Requests().empty());
}

TEST_F(KoPromoCodeManagerTest, TheShippedBindingAsksTheClientOfTheCurrentEnvironment) {
    // The fixture's environment has a promo address but no key (the key is a
    // setting outside the repository): the client refuses before sending.
    KoShippedAccountServices services;
    std::shared_ptr<KoPromoResponse> response;
    services.RequestPromoCode("SPRING", [&](std::shared_ptr<KoPromoResponse> r) { response = std::move(r); });
    // No frames are stepped here either, so the refusal must have arrived during the call.
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->IsError());
    EXPECT_EQ(response->ErrorCodeOrZero(), static_cast<int>(Code::InvalidResponse));
    EXPECT_EQ(response->ErrorMessage, std::string(Manager::NotConfiguredMessage));
    // The shared client takes its address from the fixture's backend environment, not from the
    // promo peer the other tests use.
    EXPECT_EQ(KoPromoCodeManager::Instance().ServiceUri(), backend.Url("/promo/"));
}

}  // namespace
