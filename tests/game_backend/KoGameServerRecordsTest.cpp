// The game server's request and reply records: error detection and texts,
// reply decoding by transport outcome and status, hostile bodies, conflict
// data, embedded player data, unescaping, request bodies and URL
// composition.

#include <boost/json.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/values/VoValue.h"
#include "engine/server/VoServerHttpResponse.h"
#include "game/backend/KoGameServerRecords.h"
#include "tests/game_backend/KoGameServerTestSupport.h"

namespace {

namespace json = boost::json;

// An empty text gives a buffer of length zero, not a null pointer. The replies treat these two
// differently, as an empty body and as no body.
std::shared_ptr<const std::vector<std::uint8_t>> Bytes(const std::string& text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// A missing body becomes a null buffer, and an empty transport error becomes a null exception. The
// exception's status is ProtocolError whatever the text says, so the tests tell transport errors
// apart by text alone.
VoServerHttpResponse Reply(int status, const std::optional<std::string>& body, const std::string& transportError = {}) {
    std::shared_ptr<const VoWebException> error;
    if (!transportError.empty()) {
        error = std::make_shared<const VoWebException>(VoWebExceptionStatus::ProtocolError, transportError);
    }
    return VoServerHttpResponse(status, VoHttpHeaders{}, body ? Bytes(*body) : nullptr, error);
}

// The transport's text goes in twice: to the record's constructor, which keeps it as the error
// text, and into the response that Decode judges.
std::shared_ptr<KoGsLoginResponseData> LoginReply(int status, const std::optional<std::string>& body,
                                                  const std::string& transportError = {}) {
    auto reply = std::make_shared<KoGsLoginResponseData>(transportError);
    reply->Decode(Reply(status, body, transportError));
    return reply;
}

class KoGameServerRecordsTest : public KoGameServerTest {};

// With a body the HTTP status itself can be the error: 500 gives "InternalServerError" even though
// "{}" holds no error field. A status without a name, such as 299, is shown as its number.
TEST_F(KoGameServerRecordsTest, LoginReplyStatusCountsOnlyWithABody) {
    const auto failed = LoginReply(500, "{}");
    EXPECT_TRUE(failed->IsError());
    EXPECT_EQ(failed->ErrorText(), "InternalServerError");
    EXPECT_EQ(failed->ToString(), "Error: error=InternalServerError\n");
    EXPECT_FALSE(LoginReply(200, "{}")->IsError());
    EXPECT_EQ(LoginReply(200, "{}")->ToString(), "");
    EXPECT_EQ(LoginReply(299, "{}")->ErrorText(), "299");
    // No body: the transport's text alone.
    EXPECT_EQ(LoginReply(0, std::nullopt, "Connection refused")->ErrorText(), "Connection refused");
    EXPECT_FALSE(LoginReply(204, std::nullopt)->IsError());
}

// For the text, error comes before errorMessage and errorMessage before message, and an empty
// string is passed over for the next field. A code that stands alone gives "field=name", or
// "field=number" when the number has no name, as with 999 and 77.
TEST_F(KoGameServerRecordsTest, ErrorStringAndIsErrorFollowTheFieldOrder) {
    struct Case {
        const char* body;
        bool isError;
        // No value means the reply has no error text at all, which differs from an empty one.
        std::optional<std::string> errorString;
    };
    const Case cases[] = {
        {R"({"errorCode":10})", true, "errorCode=InvalidSessionKey"},
        {R"({"code":433})", true, "code=InvalidToken"},
        {R"({"code":999})", true, "code=999"},
        {R"({"errorCode":77})", true, "errorCode=77"},
        {R"({"error":"e","errorMessage":"em","message":"m"})", true, "e"},
        {R"({"error":"","errorMessage":"em"})", true, "em"},
        // A message alone is no error, but it is the error text.
        {R"({"message":"m","errorMessage":""})", false, "m"},
        {R"({"errorCode":null,"code":null,"error":null})", false, std::nullopt},
        {R"({"newUser":true,"sessionId":3})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto reply = LoginReply(200, c.body);
        EXPECT_EQ(reply->IsError(), c.isError) << c.body;
        EXPECT_EQ(reply->ErrorString(), c.errorString) << c.body;
    }
    // A search from the end limited to position 0 is a prefix test. The text after "details=" is
    // left open, so the check does not depend on how the nested object is printed.
    const auto detailed = LoginReply(200, R"({"error":"e","errorCode":10,"message":"m","details":{"a":1}})");
    EXPECT_EQ(detailed->ToString().rfind("Error: error=e\n errorCode=InvalidSessionKey\n message=m\n details=", 0), 0u)
        << detailed->ToString();
}

// The bodies are a cut-off object, an array, a bare number, an HTML page, an object with wrongly
// typed fields and an empty text. Each has to become an error with a text, without an exception
// leaving Decode.
TEST_F(KoGameServerRecordsTest, HostileBodiesAreErrorsWithAClearText) {
    const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    for (const std::string& body :
         {std::string("{\"sessionId\": 4"), std::string("[1,2]"), std::string("42"), html,
          std::string(R"({"sessionId":"four","resetId":"x","dailyBonusStreak":true})"), std::string()}) {
        for (int status : {200, 502}) {
            const auto reply = LoginReply(status, body);
            EXPECT_TRUE(reply->IsError()) << body;
            // This demands invalid data only for status 200. With 502 the condition holds whatever
            // IsDataValid says, as the status alone makes the reply an error.
            EXPECT_FALSE(reply->IsDataValid() && status == 200) << body;
            ASSERT_TRUE(reply->ErrorString().has_value()) << body;
        }
        // The same bodies go through the sync record too, as it has fields and checks of its own.
        auto sync = std::make_shared<KoGsSyncResponseData>();
        sync->Decode(Reply(200, body));
        EXPECT_TRUE(sync->IsError()) << body;
    }
    // Only the start of the text is fixed, since the rest depends on what the parser reports.
    EXPECT_EQ(LoginReply(200, html)->ErrorString()->rfind("Invalid reply from the game server: ", 0), 0u);
    // With an error status the status says more than a body that cannot be read.
    EXPECT_EQ(LoginReply(502, html)->ErrorString(), "BadGateway");
}

TEST_F(KoGameServerRecordsTest, ConflictReplyDecodesOnlyWithoutTransportError) {
    auto reply = std::make_shared<KoGsConflictResponseData>("Timeout");
    // The body is readable and holds the expected field, yet it stays undecoded because the
    // transport error comes first. The field is left undefined and there is no conflict data.
    reply->Decode(Reply(408, R"({"escapedPlayerDataJsonByADK":{}})", "Timeout"));
    EXPECT_EQ(reply->ErrorText(), "Timeout");
    EXPECT_TRUE(reply->escapedPlayerDataJsonByADK->IsUndefined());
    EXPECT_EQ(reply->ConflictData(), nullptr);
    EXPECT_EQ(reply->ToString(), "There is no player data available for the provided ADKs");

    auto server = std::make_shared<KoGsConflictResponseData>();
    // Without a transport error the body is decoded, and the server's own error string becomes the
    // error text, equal to the constant that callers compare with.
    server->Decode(Reply(200, R"({"error":"Internal_Error"})"));
    EXPECT_EQ(server->ErrorText(), KoGsResponseData::ServerErrorInternalError);
}

TEST_F(KoGameServerRecordsTest, ConflictDataKeepsValidEntriesInKeyOrder) {
    auto reply = std::make_shared<KoGsConflictResponseData>();
    // The escaped text as a JSON string value.
    const std::string data = json::serialize(
        json::string(testsupport::EscapePlayerData(R"({"PuzzlesCompleted":5,"PlayerName":"Ann \"A\""})")));
    // Of the five entries two are kept. B is not an object, C has a version that is not a number
    // and D has no version, so each is dropped without making the reply an error.
    reply->Decode(Reply(200, R"({"escapedPlayerDataJsonByADK":{
        "Z":{"version":2,"lastUpdated":"2024-05-01T10:00:00Z","escapedPlayerDataJson":)" +
                                 data + R"(},
        "A":{"version":1,"lastUpdated":"86400000","escapedPlayerDataJson":""},
        "B":5,
        "C":{"version":"one","lastUpdated":"1","escapedPlayerDataJson":""},
        "D":{"lastUpdated":"1","escapedPlayerDataJson":""}}})"));
    ASSERT_FALSE(reply->IsError()) << reply->ToString();
    const auto conflicts = reply->ConflictData();
    ASSERT_NE(conflicts, nullptr);
    ASSERT_EQ(conflicts->Count(), 2);
    // The order is that of the reply and not alphabetical: Z was sent before A.
    EXPECT_EQ(conflicts->Entries()[0].first, "Z");
    EXPECT_EQ(conflicts->Entries()[1].first, "A");
    // A is a valid entry with empty player data. It counts as an entry but not as one with player
    // data.
    EXPECT_EQ(conflicts->CountWithPlayerData(), 1);

    const auto a = conflicts->Find("A");
    EXPECT_TRUE(a->IsNullEntry());
    EXPECT_EQ(a->ToString(), "<Empty>");
    // A lastUpdated made only of digits is read as milliseconds since 1970: 86400000 is one day,
    // hence 2 January. Z uses the ISO date form.
    EXPECT_EQ(a->LastUpdated(), DateTime(1970, 1, 2, 0, 0, 0, DateTimeKind::Utc));

    const auto z = conflicts->Find("Z");
    ASSERT_FALSE(z->IsNullEntry());
    EXPECT_EQ(z->PlayerData()->PuzzlesCompleted->Value(), 5);
    EXPECT_EQ(z->PlayerData()->PlayerName->Value(), "Ann \"A\"");
    // The two calls must return the same object, so callers can hold on to it and the text is not
    // parsed on each access.
    EXPECT_EQ(z->PlayerData(), z->PlayerData()) << "decoded once";
    EXPECT_EQ(z->LastUpdated(), DateTime(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc));
    EXPECT_NE(reply->ToString().find("  {ADK=A Data=<Empty>}"), std::string::npos);

    // Neither a date nor milliseconds: now, with a warning.
    auto odd = std::make_shared<KoConflictDataResponseEntry>("X");
    odd->lastUpdated->SetValue("soon");
    // "Now" can be compared exactly because the test's clock still stands at its start time.
    EXPECT_EQ(odd->LastUpdated(), KoTestStartTime());
    EXPECT_TRUE(Logged("Error parsing lastUpdated field : lastUpdated=soon"));

    // An array where the object of entries belongs gives null, not an empty set, so callers have
    // to check before they use it.
    auto notObject = std::make_shared<KoGsConflictResponseData>();
    notObject->Decode(Reply(200, R"({"escapedPlayerDataJsonByADK":[1]})"));
    EXPECT_EQ(notObject->ConflictData(), nullptr);
}

// The ADK names its entry's record: a reply key that cannot (a rooted name)
// is left out with a warning, and the rest of the reply stands.
TEST_F(KoGameServerRecordsTest, AConflictKeyThatCannotNameARecordIsLeftOut) {
    auto reply = std::make_shared<KoGsConflictResponseData>();
    reply->Decode(Reply(200, R"({"escapedPlayerDataJsonByADK":{
        "/da b":{"version":1,"lastUpdated":"1","escapedPlayerDataJson":""},
        "A":{"version":1,"lastUpdated":"1","escapedPlayerDataJson":""}}})"));
    const auto conflicts = reply->ConflictData();
    ASSERT_NE(conflicts, nullptr);
    ASSERT_EQ(conflicts->Count(), 1);
    EXPECT_EQ(conflicts->Entries()[0].first, "A");
    EXPECT_TRUE(Logged("An ADK that cannot name a conflict entry is left out: ADK=/da b"));
    EXPECT_NE(reply->ToString().find("  {ADK=A Data=<Empty>}"), std::string::npos);

    // Only the leading slash is refused here. An inner slash and even an empty name are accepted
    // and come back unchanged from Adk().
    EXPECT_EQ(KoConflictDataResponseEntry::ForAdk("/x"), nullptr);
    for (const char* adk : {"", "x/y", "adk-1"}) {
        const auto entry = KoConflictDataResponseEntry::ForAdk(adk);
        ASSERT_NE(entry, nullptr) << adk;
        EXPECT_EQ(entry->Adk(), adk);
    }
}

TEST_F(KoGameServerRecordsTest, SyncReplyChecksResetIdAndPlayerDataId) {
    struct Case {
        const char* body;
        bool isError;
    };
    // A resetId of 0 and an empty playerDataId are errors when sent, while the fourth case shows
    // that leaving both out is not. An unknown action does not spoil the reply, and a server error
    // does so even when the other fields are good.
    const Case cases[] = {
        {R"({"playerDataId":"pd-1","resetId":3,"action":"none"})", false},
        {R"({"playerDataId":"pd-1","resetId":0})", true},
        {R"({"playerDataId":"","resetId":2})", true},
        {R"({"action":"sideways"})", false},
        {R"({"error":"Account_Was_Reset","resetId":4,"action":"replace"})", true},
    };
    for (const Case& c : cases) {
        auto reply = std::make_shared<KoGsSyncResponseData>();
        reply->Decode(Reply(200, c.body));
        EXPECT_EQ(reply->IsError(), c.isError) << c.body;
    }
    // The action is built from its checks alone: no kind, so a name that is
    // no member leaves the type default of a plain validator.
    auto unnamed = std::make_shared<KoGsSyncResponseData>();
    // Names are compared with their case: "Merge" is not the member merge, so the action stays
    // undefined. Its number is then the smallest 32-bit value and it has no string form.
    unnamed->Decode(Reply(200, R"({"action":"Merge"})"));
    EXPECT_TRUE(unnamed->action->IsUndefined());
    EXPECT_EQ(unnamed->action->ValueAsInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(unnamed->action->ValueAsString(), std::nullopt);
    EXPECT_FALSE(unnamed->action->IsFlagsEnum());
    auto reply = std::make_shared<KoGsSyncResponseData>();
    // The player data is escaped first and then written as a JSON string, so it carries two
    // layers. Decoding the reply removes the outer one and GetUnescapedPlayerData the inner one,
    // which gives back the original text.
    reply->Decode(Reply(
        200, R"({"playerDataId":"pd-1","resetId":3,"action":"merge","escapedPlayerDataJson":)" +
                 json::serialize(json::string(testsupport::EscapePlayerData(R"({"PuzzlesCompleted":12})"))) + "}"));
    EXPECT_EQ(reply->action->Value(), VoSyncAction::merge);
    EXPECT_EQ(reply->GetUnescapedPlayerData(), R"({"PuzzlesCompleted":12})");
    ASSERT_NE(reply->PlayerData(), nullptr);
    EXPECT_EQ(reply->PlayerData()->PuzzlesCompleted->Value(), 12);

    auto bodiless = std::make_shared<KoGsSyncResponseData>();
    // Status 0 without a body and without a transport text counts as no error, so such a reply
    // must not be taken as proof that the server answered.
    bodiless->Decode(Reply(0, std::nullopt));
    EXPECT_FALSE(bodiless->IsError()) << "judged by the transport's text alone";
}

TEST_F(KoGameServerRecordsTest, UnescapeReadsRegularExpressionEscapes) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"({\"a\":\"b\\c\"})", R"({"a":"b\c"})"},
        {R"(line\nnext\ttab\r)", "line\nnext\ttab\r"},
        {R"(\u00e9\x41\101\{)",
         "\xC3\xA9"
         "AA{"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(ends\)", std::nullopt},
        {R"(\x4)", std::nullopt},
        {R"(\uZZZZ)", std::nullopt},
    };
    for (const auto& [escaped, plain] : cases) EXPECT_EQ(KoUnescapeText(escaped), plain) << escaped;
}

TEST_F(KoGameServerRecordsTest, RequestBodiesCarryTheDefinedFieldsInOrder) {
    // The offset is minus three and a half hours, and the request carries whole hours cut towards
    // zero: -3, where rounding down would give -4. The later offset of 5:30 gives 5.
    KoGameServer::SetLocalOffsetForTests(-(TimeSpan::FromHours(3) + TimeSpan::FromMinutes(30)));
    // An ADK without a value leaves its key out of the body altogether and does not send null.
    KoGsLoginRequestData noAdk("app-1", "u1", std::nullopt, "tok");
    const json::object body = json::parse(noAdk.ToRequestJson()).as_object();
    EXPECT_FALSE(body.contains("lumoAdk"));
    EXPECT_EQ(body.at("clientTimeZone").as_int64(), -3);
    EXPECT_EQ(body.at("clientVersion").as_string(), KoGameServer::ClientVersionString());
    // The parsed object keeps the members in the order of the text, so walking it shows the order
    // in which the fields were written.
    std::vector<std::string> keys;
    for (const auto& member : body) keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"lumoAppId", "lumoUserId", "lumoAccessToken", "clientVersion",
                                              "clientLocale", "clientTimeZone"}));

    KoGameServer::SetLocalOffsetForTests(TimeSpan::FromHours(5) + TimeSpan::FromMinutes(30));
    KoGsLoginRequestData withAdk("app-1", "u1", "adk-1", "tok");
    const json::object second = json::parse(withAdk.ToRequestJson()).as_object();
    EXPECT_EQ(second.at("lumoAdk").as_string(), "adk-1");
    EXPECT_EQ(second.at("clientTimeZone").as_int64(), 5);

    KoGsConflictRequestData conflicts({"b", "a"});
    // The list is sent as given, neither sorted nor reduced.
    EXPECT_EQ(conflicts.ToRequestJson(), R"({"adks":["b","a"]})");
}

TEST_F(KoGameServerRecordsTest, SyncRequestNeedsTheCurrentAdk) {
    // The lambda returns the request text or, on failure, the error's text, so one comparison
    // serves both. Building and writing are in the same try, and the test does not depend on which
    // of them throws.
    auto message = [] {
        try {
            KoGsSyncRequestData request("s-1", std::string("{}"), VoSyncAction::merge, "pd-0", 1);
            return request.ToRequestJson();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    };
    // No ADK information has been set yet. The message shows a missing ADK as [null] and an empty
    // one as "", so the two can be told apart in a log.
    EXPECT_EQ(message(), "Invalid ADK for sync request. Value=[null]");
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string(), std::nullopt, nullptr));
    EXPECT_EQ(message(), "Invalid ADK for sync request. Value=\"\"");
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::string("adk-1"), std::nullopt, nullptr));
    // The adk field comes from the current login and not from a constructor argument. The first
    // argument is sent as syncPlayerDataId and the fourth as prevPlayerDataId.
    EXPECT_EQ(message(), R"({"adk":"adk-1","escapedPlayerDataJson":"{}","syncPlayerDataId":"s-1",)"
                         R"("prevPlayerDataId":"pd-0","resetId":1,"action":"merge"})");
    // The record can also be created by its type alone, without the constructor arguments used
    // above.
    EXPECT_NE(VoValue::CreateInstanceFromType<KoGsSyncRequestData>(), nullptr);
}

// The trailing slash of the base decides: "/api" loses its last segment and gives "/login/v2",
// while "/api/" keeps it and gives "/api/login/v2". A query and a fragment on the base are
// dropped.
TEST(KoGameServerUrlTest, EndpointsResolveAsRelativeReferences) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://h:8080/api", "http://h:8080/login/v2"},
        {"http://h:8080/api/", "http://h:8080/api/login/v2"},
        {"http://h:8080", "http://h:8080/login/v2"},
        {"https://h/a/b/?q=1#f", "https://h/a/b/login/v2"},
    };
    for (const auto& [base, url] : cases) EXPECT_EQ(KoGameServer::ResolveUrl(base, "login/v2"), url) << base;
    // Two dots go up one folder from /a/b/, which gives /a/x.
    EXPECT_EQ(KoGameServer::ResolveUrl("http://h/a/b/", "../x"), "http://h/a/x");
    // A path with a leading slash replaces the whole base path but keeps the host, and its own
    // query stays.
    EXPECT_EQ(KoGameServer::ResolveUrl("http://h/a/b", "/x?y=1"), "http://h/x?y=1");
    // A full URL replaces the base entirely, host and scheme included, so the endpoint text can
    // lead away from the configured server.
    EXPECT_EQ(KoGameServer::ResolveUrl("http://h/a/b", "https://other/p"), "https://other/p");
}

}  // namespace
