// The request table and the reply handlers: every handler decodes its fields
// into its callback kind and takes or keeps its entry; missing ids, the
// "NO_CALLBACK" id, entries of another kind and malformed replies; what an
// unescaped "|" does to a reply; and the table under several threads.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform_social/SocialTestFixture.h"

namespace {

using Text = LumoObject::Text;
using Trace = std::vector<std::string>;

std::string T(const Text& text) { return text ? *text : "(absent)"; }
std::string B(bool value) { return value ? "yes" : "no"; }
std::string L(const std::vector<std::string>& list) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) text += (i > 0 ? "," : "") + list[i];
    return text + "]";
}

std::string UserText(const std::string& displayName) {
    LumoUser user;
    user.displayName = displayName;
    user.lumoId = "L-" + displayName;
    return user.Serialize();
}

std::string ShareText(const std::string& plugin) {
    LumoShareRequest request;
    request.pluginKeyName = plugin;
    request.requestIds = {"q1"};
    request.userIds = {"u1", "u2"};
    return request.Serialize();
}

std::string ContactText(const std::string& key) {
    return "NULL<LumoContact>False<LumoContact>True<LumoContact>False<LumoContact>False<LumoContact><LumoContact>"
           "Bo<LumoContact>NULL<LumoContact>NULL<LumoContact>" +
           key + "<LumoContact>";
}

std::string GiftRequestText(const std::string& id) {
    LumoGiftRequest request;
    request.requestId = id;
    return request.Serialize();
}

std::string ContactGiftResultText(const std::string& plugin) {
    LumoContactGiftResult result;
    result.pluginKeyName = plugin;
    result.externalIds = {"e1"};
    return result.Serialize();
}

std::string PairText(const std::string& id, const std::string& key) {
    LumoAppDataKeyUserPair pair;
    pair.lumoId = id;
    pair.appDataKey = key;
    return pair.Serialize();
}

// Registers a callback of the handler's kind that writes what it got to the trace.
using Registrar = std::function<std::string(Trace& trace)>;

template <class Kind, class Describe>
Registrar Register(Describe describe) {
    return [describe](Trace& trace) {
        return LumoCallbackManager::SetCallback(
            Kind([&trace, describe](const auto&... args) { trace.push_back(describe(args...)); }));
    };
}

struct HandlerCase {
    std::string handler;
    Registrar registrar;
    std::string fields;  // after the request id, "|"-joined
    std::string expected;
    bool keep = false;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.handler; }

const std::vector<HandlerCase>& HandlerCases() {
    static const std::vector<HandlerCase> cases = {
        {"ParseLumoCompletionCallback", Register<LumoCompletionCallback>([](const Text& e) { return T(e); }), "oops",
         "oops"},
        {"ParseLumoAccessTokenCallback",
         Register<LumoAccessTokenCallback>([](const Text& t, const Text& e) { return T(t) + "/" + T(e); }), "tok-1|",
         "tok-1/"},
        {"ParseLumoAccountExistsCallback",
         Register<LumoAccountExistsCallback>([](bool a, bool p, const Text& e) { return B(a) + B(p) + T(e); }),
         "True|false|no password", "yesnono password"},
        {"ParseLumoUserCallback", Register<LumoUserCallback>([](const std::optional<LumoUser>& u, const Text& e) {
             return (u ? T(u->displayName) + "@" + T(u->lumoId) : "none") + "/" + T(e);
         }),
         UserText("Ann") + "|", "Ann@L-Ann/"},
        {"ParseLumoUsersCallback", Register<LumoUsersCallback>([](const std::vector<LumoUser>& users, const Text& e) {
             std::string text;
             for (const LumoUser& u : users) text += T(u.displayName) + ";";
             return text + T(e);
         }),
         UserText("Ann") + "<ListLumoUser>" + UserText("Bo") + "|", "Ann;Bo;"},
        {"ParseLumoLoginCallback", Register<LumoLoginCallback>([](bool b, const Text& e) { return B(b) + T(e); }),
         "true|", "yes"},
        {"ParseLumoConnectCallback", Register<LumoConnectCallback>([](bool b, const Text& e) { return B(b) + T(e); }),
         "False|denied", "nodenied"},
        {"ParseLumoDisconnectCallback",
         Register<LumoDisconnectCallback>([](bool b, const Text& e) { return B(b) + T(e); }), "True|", "yes"},
        {"ParseLumoReadinessCallback",
         Register<LumoReadinessCallback>([](bool b, const Text& e) { return B(b) + T(e); }), "TRUE|", "no"},
        {"ParseLumoContactsCallback",
         Register<LumoContactsCallback>([](const std::vector<LumoContact>& list, const Text& e) {
             std::string text;
             for (const LumoContact& c : list) text += T(c.key) + (c.isLumoSocial ? "+" : "-") + ";";
             return text + T(e);
         }),
         ContactText("c1") + "<ListLumoContact>" + ContactText("c2") + "|", "c1+;c2+;"},
        {"ParseLumoPluginShareRequestCallback",
         Register<LumoPluginShareRequestCallback>([](const LumoShareRequest& r, const Text& e) {
             return T(r.pluginKeyName) + L(r.requestIds) + L(r.userIds) + T(e);
         }),
         ShareText("Facebook") + "|", "Facebook[q1][u1,u2]"},
        {"ParseLumoShareRequestCallback",
         Register<LumoShareRequestCallback>([](const std::vector<LumoShareRequest>& list, const Text& e) {
             std::string text;
             for (const LumoShareRequest& r : list) text += T(r.pluginKeyName) + ";";
             return text + T(e);
         }),
         ShareText("Facebook") + "<ListLumoShareRequest>" + ShareText("Twitter") + "|e", "Facebook;Twitter;e"},
        {"ParseLumoIdentitiesCallback",
         Register<LumoIdentitiesCallback>(
             [](const std::vector<std::string>& ids, const Text& e) { return L(ids) + T(e); }),
         "fb:1<ListLumoString>gp:2|", "[fb:1,gp:2]"},
        {"ParseLumoGiftKeyCallback",
         Register<LumoGiftKeyCallback>([](const Text& k, const Text& e) { return T(k) + "/" + T(e); }), "NULL|",
         "NULL/"},
        {"ParseLumoGiftResultCallback",
         Register<LumoGiftResultCallback>([](const std::vector<std::string>& ok, const std::vector<std::string>& bad,
                                             const Text& e) { return L(ok) + L(bad) + T(e); }),
         "u1<ListLumoString>u2|u3|partial", "[u1,u2][u3]partial"},
        {"ParseLumoContactGiftResultsCallback",
         Register<LumoContactGiftResultsCallback>([](const std::vector<LumoGiftRequest>& list, const Text& e) {
             std::string text;
             for (const LumoGiftRequest& r : list) text += T(r.requestId) + ";";
             return text + T(e);
         }),
         GiftRequestText("r1") + "<ListLumoGiftRequest>" + GiftRequestText("r2") + "|", "r1;r2;"},
        {"ParseLumoGiftAndShareResultsCallback",
         Register<LumoGiftAndShareResultsCallback>([](const std::vector<LumoShareRequest>& shares,
                                                      const std::vector<LumoContactGiftResult>& gifts, const Text& e) {
             std::string text;
             for (const LumoShareRequest& r : shares) text += T(r.pluginKeyName) + ";";
             for (const LumoContactGiftResult& g : gifts) text += T(g.pluginKeyName) + L(g.externalIds) + ";";
             return text + T(e);
         }),
         ShareText("Facebook") + "|" + ContactGiftResultText("Google+") + "|", "Facebook;Google+[e1];"},
        {"ParseLumoThirdPartyCallback",
         Register<LumoThirdPartyCallback>([](bool c, const Text& id, const Text& e) { return B(c) + T(id) + T(e); }),
         "True|tp-9|", "yestp-9"},
        {"ParseLumoGiftContentCallback",
         Register<LumoGiftContentCallback>(
             [](const Text& k, const Text& r, const Text& e) { return T(k) + "/" + T(r) + "/" + T(e); }),
         "key|req|", "key/req/"},
        {"ParseLumoConnectFriendsControllerCallback",
         Register<LumoConnectFriendsControllerCallback>(
             [](LumoConnectFriendsControllerState s) { return std::to_string(static_cast<int>(s)); }),
         "2", "2", true},
        {"ParseLumoConnectControllerCallback",
         Register<LumoConnectControllerCallback>(
             [](LumoConnectControllerState s) { return std::to_string(static_cast<int>(s)); }),
         "2", "2", true},
        {"ParseLumoUserChangedCallback",
         Register<LumoUserChangedCallback>([](const std::vector<std::string>& keys) { return L(keys); }),
         "displayName<ListLumoString>email", "[displayName,email]", true},
        {"ParseLumoSceneCallback", Register<LumoSceneCallback>([](const Text& e) { return "scene:" + T(e); }), "",
         "scene:"},
        {"ParseAppDataKeyStateChange",
         Register<LumoAppDataKeyStateObserver>([](const Text& selected, const std::vector<std::string>& unresolved) {
             return T(selected) + L(unresolved);
         }),
         "adk-1|adk-2<ListLumoString>adk-3", "adk-1[adk-2,adk-3]", true},
        {"ParseAppDataKeyStateCallback",
         Register<LumoAppDataKeyStateCallback>([](const Text& s, const std::vector<std::string>& rejected,
                                                  const std::vector<std::string>& unresolved,
                                                  const Text& e) { return T(s) + L(rejected) + L(unresolved) + T(e); }),
         "adk-1|adk-0|NULL|", "adk-1[adk-0][]"},
        {"ParseAppDataKeySelectedCallback",
         Register<LumoAppDataKeySelectedCallback>([](const Text& s, const Text& e) { return T(s) + "/" + T(e); }),
         "adk-1|", "adk-1/"},
        {"ParseAppDataKeyKeysCallback",
         Register<LumoAppDataKeyKeysCallback>(
             [](const std::vector<std::string>& keys, const Text& e) { return L(keys) + T(e); }),
         "a<ListLumoString>b|", "[a,b]"},
        {"ParseAppDataKeyCallback",
         Register<LumoAppDataKeyCallback>([](const Text& k, const Text& e) { return T(k) + "/" + T(e); }), "adk-9|x",
         "adk-9/x"},
        {"ParseAppDataKeySetCallback",
         Register<LumoAppDataKeySetCallback>([](const std::vector<LumoAppDataKeyUserPair>& pairs, const Text& e) {
             std::string text;
             for (const LumoAppDataKeyUserPair& p : pairs) text += T(p.lumoId) + "=" + T(p.appDataKey) + ";";
             return text + T(e);
         }),
         PairText("L1", "k1") + "<ListLumoAppDataKeyUserPair>" + PairText("L2", "NULL") + "|", "L1=k1;L2=(absent);"},
        {"ParseLumoMergePolicyCallback",
         Register<LumoMergePolicy>([](const LumoMergeUser& user, const LumoMergeDecisionCallback& decide) {
             return T(user.displayName) + "/" + T(user.selectedAppDataKey) + (decide ? "/decide" : "/none");
         }),
         UserText("Ann") + "adk-4", "Ann/adk-4/decide", true},
        {"ParseHalvaneSignUpCallback",
         Register<HalvaneSignUpSceneCallback>([](LumoCallbackResult r, const std::optional<HalvaneSignUpData>& data,
                                                 const Text& e) {
             return std::to_string(static_cast<int>(r)) + (data ? "/data:" + T(data->birthYear) : "/none") + "/" + T(e);
         }),
         "1.0|NULL|", "1/none/"},
        {"ParseHalvaneDXNListener", Register<HalvaneDXNListener>([](const Text& key) { return T(key); }), "NULL",
         "(absent)"},
    };
    return cases;
}

class LumoCallbackManagerTest : public SocialTest {};

class HandlerDispatchTest : public SocialTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerDispatchTest, DecodesTheFieldsIntoItsKindAndTakesOrKeepsTheEntry) {
    const HandlerCase& c = GetParam();
    Trace trace;
    const std::string id = c.registrar(trace);
    EXPECT_EQ(Queued(), 1);

    Deliver(c.handler, id + "|" + c.fields);
    ASSERT_EQ(trace, Trace{c.expected});
    EXPECT_EQ(Queued(), c.keep ? 1 : 0);

    // A second reply with the same id: an observer hears it again, a one-shot entry is gone.
    Deliver(c.handler, id + "|" + c.fields);
    EXPECT_EQ(trace.size(), c.keep ? 2u : 1u);
    EXPECT_EQ(Logged(Missing(id)), !c.keep);

    LumoCallbackManager::DeleteCallback(id);
    EXPECT_EQ(Queued(), 0);
}

// The access token's refusal is an error to its caller instead (below).
std::vector<HandlerCase> DroppingHandlerCases() {
    std::vector<HandlerCase> cases;
    for (const HandlerCase& c : HandlerCases()) {
        if (c.handler != "ParseLumoAccessTokenCallback") cases.push_back(c);
    }
    return cases;
}

class ShortReplyTest : public HandlerDispatchTest {};

TEST_P(ShortReplyTest, FewerFieldsThanTheHandlerReadsDropTheReplyAfterTheLookup) {
    const HandlerCase& c = GetParam();
    Trace trace;
    const std::string id = c.registrar(trace);
    Deliver(c.handler, id);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(LoggedStartingWith("LumoCallbackManager: " + c.handler));
    EXPECT_EQ(Queued(), c.keep ? 1 : 0);
    LumoCallbackManager::DeleteCallback(id);
}

INSTANTIATE_TEST_SUITE_P(EveryHandler, HandlerDispatchTest, ::testing::ValuesIn(HandlerCases()),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) { return info.param.handler; });
INSTANTIATE_TEST_SUITE_P(EveryDroppingHandler, ShortReplyTest, ::testing::ValuesIn(DroppingHandlerCases()),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) { return info.param.handler; });

TEST_F(LumoCallbackManagerTest, EveryHandlerIsRoutedByName) {
    // The 32 table handlers above and the login-status handler.
    std::set<std::string> names(LumoCallbackManager::HandlerNames().begin(), LumoCallbackManager::HandlerNames().end());
    EXPECT_EQ(names.size(), 33u);
    for (const HandlerCase& c : HandlerCases()) EXPECT_EQ(names.count(c.handler), 1u) << c.handler;
    EXPECT_EQ(names.count("ParseLumoLoginStatusCallback"), 1u);
    for (const std::string& name : names) EXPECT_EQ(name.rfind(LumoCallbackManager::PARSE_FUNC_PREFIX, 0), 0u);

    // An unknown method reaches no handler and is reported by the engine.
    Deliver("ParseNothing", "x|y");
    EXPECT_TRUE(Logged("SendMessage ParseNothing has no receiver!"));
}

TEST_F(LumoCallbackManagerTest, RequestIdsAreFreshGuidsAndAbsentCallbacksStoreNothing) {
    const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    const std::string a = LumoCallbackManager::SetCallback(LumoCompletionCallback([](const Text&) {}));
    const std::string b = LumoCallbackManager::SetCallback(LumoCompletionCallback([](const Text&) {}));
    EXPECT_TRUE(std::regex_match(a, guid)) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(Queued(), 2);

    EXPECT_EQ(LumoCallbackManager::SetCallback(LumoCompletionCallback()), "NO_CALLBACK");
    EXPECT_EQ(Queued(), 2);
    LumoCallbackManager::DeleteCallback(a);
    LumoCallbackManager::DeleteCallback(a);  // absent: no error
    LumoCallbackManager::DeleteCallback(std::nullopt);
    EXPECT_EQ(Queued(), 1);
    EXPECT_TRUE(LumoCallbackManager::TriggerCallback(b).has_value());
    EXPECT_TRUE(LumoCallbackManager::GetCallback(b).has_value());
    EXPECT_FALSE(LumoCallbackManager::GetCallback(b).has_value());
    EXPECT_TRUE(Logged(Missing(b)));
    EXPECT_EQ(Queued(), 0);
}

TEST_F(LumoCallbackManagerTest, NoCallbackAndAbsentRepliesAreIgnoredAndMissingIdsLogged) {
    const std::size_t lines = log->Texts().size();
    Deliver("ParseLumoCompletionCallback", "NO_CALLBACK|boom");
    EXPECT_EQ(log->Texts().size(), lines);

    LumoSocial::instance()->GetComponent<LumoCallbackManager>()->ParseLumoCompletionCallback(std::nullopt);
    EXPECT_EQ(log->Texts().size(), lines + 1);
    EXPECT_TRUE(Logged("LumoCallbackManager: inputData is null (errors will follow)"));
    EXPECT_EQ(LumoCallbackManager::ParseIDandData(std::nullopt), std::vector<std::string>{"NO_CALLBACK"});

    Deliver("ParseLumoCompletionCallback", "never-issued|");
    EXPECT_TRUE(Logged(Missing("never-issued")));
    Deliver("ParseLumoConnectControllerCallback", "gone|1");
    EXPECT_TRUE(Logged(Missing("gone")));
}

TEST_F(LumoCallbackManagerTest, SplittingKeepsEveryEmptyField) {
    EXPECT_EQ(LumoCallbackManager::ParseIDandData(std::string("id|")), (std::vector<std::string>{"id", ""}));
    EXPECT_EQ(LumoCallbackManager::ParseIDandData(std::string("id||x|")),
              (std::vector<std::string>{"id", "", "x", ""}));
    EXPECT_EQ(LumoCallbackManager::ParseIDandData(std::string("")), (std::vector<std::string>{""}));

    // "id|" as a completion reply: the callback hears an empty error, which is success.
    Trace trace;
    const std::string id = LumoCallbackManager::SetCallback(LumoCompletionCallback(
        [&](const Text& error) { trace.push_back(T(error) + (LumoSocial::HasError(error) ? ":error" : ":ok")); }));
    Deliver("ParseLumoCompletionCallback", id + "|");
    EXPECT_EQ(trace, Trace{":ok"});
}

TEST_F(LumoCallbackManagerTest, RepliesOfTheSameKindReachTheirOwnCallbacksInAnyOrder) {
    Trace trace;
    const std::string first =
        LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text& e) { trace.push_back("1:" + T(e)); }));
    const std::string second =
        LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text& e) { trace.push_back("2:" + T(e)); }));
    Deliver("ParseLumoCompletionCallback", second + "|b");
    Deliver("ParseLumoCompletionCallback", first + "|a");
    EXPECT_EQ(trace, (Trace{"2:b", "1:a"}));
}

TEST_F(LumoCallbackManagerTest, AnEntryOfAnotherKindIsNotDelivered) {
    Trace trace;
    const std::string id =
        LumoCallbackManager::SetCallback(LumoLoginCallback([&](bool, const Text&) { trace.push_back("login"); }));
    Deliver("ParseLumoConnectCallback", id + "|True|");
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(LoggedStartingWith("LumoCallbackManager: ParseLumoConnectCallback found a callback of another kind"));
    EXPECT_EQ(Queued(), 0);  // taken by the lookup
}

TEST_F(LumoCallbackManagerTest, FieldsThatDoNotParseDropTheReply) {
    struct Bad {
        std::string handler;
        Registrar registrar;
        std::string fields;
    };
    const std::vector<Bad> cases = {
        {"ParseLumoConnectControllerCallback",
         Register<LumoConnectControllerCallback>([](LumoConnectControllerState) { return std::string("state"); }),
         "1.5"},
        {"ParseLumoConnectFriendsControllerCallback",
         Register<LumoConnectFriendsControllerCallback>(
             [](LumoConnectFriendsControllerState) { return std::string("state"); }),
         "99999999999"},
        {"ParseHalvaneSignUpCallback",
         Register<HalvaneSignUpSceneCallback>([](LumoCallbackResult, const std::optional<HalvaneSignUpData>&,
                                                 const Text&) { return std::string("signup"); }),
         "one|NULL|"},
        {"ParseLumoUserCallback",
         Register<LumoUserCallback>([](const std::optional<LumoUser>&, const Text&) { return std::string("user"); }),
         "True<LumoUser>short<LumoUser>|"},
        {"ParseLumoPluginShareRequestCallback",
         Register<LumoPluginShareRequestCallback>(
             [](const LumoShareRequest&, const Text&) { return std::string("share"); }),
         "NULL|"},
    };
    for (const Bad& c : cases) {
        Trace trace;
        const std::string id = c.registrar(trace);
        Deliver(c.handler, id + "|" + c.fields);
        EXPECT_TRUE(trace.empty()) << c.handler;
        EXPECT_TRUE(LoggedStartingWith("LumoCallbackManager: " + c.handler + " dropped a malformed reply"))
            << c.handler;
        LumoCallbackManager::DeleteCallback(id);
    }
    // The observer of a bad state stays registered and hears the next good one.
    Trace trace;
    const std::string id = LumoCallbackManager::SetCallback(LumoConnectControllerCallback(
        [&](LumoConnectControllerState s) { trace.push_back(std::to_string(static_cast<int>(s))); }));
    Deliver("ParseLumoConnectControllerCallback", id + "|x");
    Deliver("ParseLumoConnectControllerCallback", id + "| 3");
    EXPECT_EQ(trace, Trace{"3"});
    LumoCallbackManager::DeleteCallback(id);
}

TEST_F(LumoCallbackManagerTest, LoginStatusIsReadAsAFloatTruncatedTowardZeroAndTheIdIgnored) {
    Trace trace;
    LumoCallbackManager::SetLoginStatusCallback(LumoLoginStatusCallback(
        [&](LumoLoginStatus s, const Text& e) { trace.push_back(std::to_string(static_cast<int>(s)) + "/" + T(e)); }));
    Deliver("ParseLumoLoginStatusCallback", "whatever|1|");
    Deliver("ParseLumoLoginStatusCallback", "NO_CALLBACK|1.0|");
    Deliver("ParseLumoLoginStatusCallback", "x|1.7|e");
    Deliver("ParseLumoLoginStatusCallback", "x|-0.9|");
    Deliver("ParseLumoLoginStatusCallback", "x|2|failed");
    Deliver("ParseLumoLoginStatusCallback", "x|abc|");
    Deliver("ParseLumoLoginStatusCallback", "x|NaN|");
    Deliver("ParseLumoLoginStatusCallback", "x|1");
    EXPECT_EQ(trace, (Trace{"1/", "1/", "1/e", "0/", "2/failed"}));
    LumoCallbackManager::SetLoginStatusCallback(LumoLoginStatusCallback());
    Deliver("ParseLumoLoginStatusCallback", "x|1|");
    EXPECT_EQ(trace.size(), 5u);
}

TEST_F(LumoCallbackManagerTest, SignUpResultIsAFloatTruncatedTowardZeroWithOptionalData) {
    Trace trace;
    auto registerSignUp = [&] {
        return LumoCallbackManager::SetCallback(HalvaneSignUpSceneCallback(
            [&](LumoCallbackResult r, const std::optional<HalvaneSignUpData>& d, const Text& e) {
                trace.push_back(std::to_string(static_cast<int>(r)) + (d ? "/" + T(d->birthYear) : "/none") + "/" +
                                T(e));
            }));
    };
    Deliver("ParseHalvaneSignUpCallback", registerSignUp() +
                                              "|2.9|True<HalvaneSignUpData>True<HalvaneSignUpData>"
                                              "1990<HalvaneSignUpData>|");
    Deliver("ParseHalvaneSignUpCallback", registerSignUp() + "|0|NULL|err");
    EXPECT_EQ(trace, (Trace{"2/1990/", "0/none/err"}));
}

TEST_F(LumoCallbackManagerTest, TheMergeDecisionGoesToTheNativeLayerAsText) {
    std::vector<LumoMergeDecisionCallback> decisions;
    const std::string id = LumoCallbackManager::SetCallback(LumoMergePolicy(
        [&](const LumoMergeUser&, const LumoMergeDecisionCallback& decide) { decisions.push_back(decide); }));
    Deliver("ParseLumoMergePolicyCallback", id + "|" + UserText("Ann") + "adk");
    Deliver("ParseLumoMergePolicyCallback", id + "|" + UserText("Bo") + "adk");
    ASSERT_EQ(decisions.size(), 2u);
    decisions[0](true);
    decisions[1](false);
    const std::vector<native::NativeCall> calls =
        layer.CallsTo(native::javaclass::CustomLumoSocialStatics, "LumoSocialMergeDecision");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(CallText(calls[0]), "LumoSocialMergeDecision(\"True\")");
    EXPECT_EQ(CallText(calls[1]), "LumoSocialMergeDecision(\"False\")");
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    LumoCallbackManager::DeleteCallback(id);
}

// Fields are not escaped. What a "|" inside a field does is pinned here.
TEST_F(LumoCallbackManagerTest, ABarInsideAFieldSplitsItAndShiftsTheLaterFields) {
    Trace trace;
    // An error text with a bar: the callback hears the part before it.
    std::string id =
        LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text& e) { trace.push_back(T(e)); }));
    Deliver("ParseLumoCompletionCallback", id + "|disk|full");
    EXPECT_EQ(trace, Trace{"disk"});

    // A gift key with a bar: the key is cut and its rest becomes the error.
    trace.clear();
    id = LumoCallbackManager::SetCallback(
        LumoGiftKeyCallback([&](const Text& k, const Text& e) { trace.push_back(T(k) + "/" + T(e)); }));
    Deliver("ParseLumoGiftKeyCallback", id + "|gi|ft|");
    EXPECT_EQ(trace, Trace{"gi/ft"});

    // A display name with a bar breaks the user record: the reply is dropped.
    trace.clear();
    id = LumoCallbackManager::SetCallback(LumoUserCallback(
        [&](const std::optional<LumoUser>& u, const Text&) { trace.push_back(u ? T(u->displayName) : "none"); }));
    Deliver("ParseLumoUserCallback", id + "|" + UserText("A|nn") + "|");
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(LoggedStartingWith("LumoCallbackManager: ParseLumoUserCallback dropped a malformed reply"));

    // A display name holding the user delimiter shifts the user's own fields.
    id = LumoCallbackManager::SetCallback(LumoUserCallback([&](const std::optional<LumoUser>& u, const Text&) {
        trace.push_back(T(u->displayName) + "," + T(u->realName) + "," + T(u->lumoId));
    }));
    Deliver("ParseLumoUserCallback", id + "|" + UserText("Ann<LumoUser>Bee") + "|");
    EXPECT_EQ(trace, Trace{"Ann,Bee,(absent)"});
}

// The login takes the token as it comes: a bar inside the token must not
// hand the login half a token, so only token and error are accepted.
TEST_F(LumoCallbackManagerTest, AnAccessTokenReplyWithTheWrongFieldCountIsAnErrorWithNoToken) {
    struct Case {
        std::string fields;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"tok|", "tok/"},
        {"|", "/"},
        {"NULL|", "NULL/"},
        {"tok3n|part|", "(absent)/error"},
        {"tok|err|more", "(absent)/error"},
        {"tok", "(absent)/error"},
        {"", "(absent)/error"},
    };
    for (const Case& c : cases) {
        Trace trace;
        const std::string id =
            LumoCallbackManager::SetCallback(LumoAccessTokenCallback([&](const Text& token, const Text& error) {
                trace.push_back(T(token) + "/" +
                                (error && error->rfind("LumoCallbackManager: malformed", 0) == 0 ? "error" : T(error)));
            }));
        Deliver("ParseLumoAccessTokenCallback", id + (c.fields.empty() ? "" : "|" + c.fields));
        EXPECT_EQ(trace, Trace{c.expected}) << c.fields;
    }
    // The refusal names the count, never the token.
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("tok3n"), std::string::npos) << line;
    EXPECT_EQ(Queued(), 0);
}

TEST_F(LumoCallbackManagerTest, ACallbackMayStartANewRequestWhileItRuns) {
    Trace trace;
    std::string inner;
    const std::string outer = LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text&) {
        inner = LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text& e) { trace.push_back(T(e)); }));
    }));
    Deliver("ParseLumoCompletionCallback", outer + "|");
    ASSERT_FALSE(inner.empty());
    Deliver("ParseLumoCompletionCallback", inner + "|done");
    EXPECT_EQ(trace, Trace{"done"});
}

TEST_F(LumoCallbackManagerTest, TheTableTakesRequestsFromSeveralThreadsAtOnce) {
    constexpr int threads = 8;
    constexpr int perThread = 300;
    std::vector<std::vector<std::string>> ids(threads);
    std::atomic<int> called{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::string id =
                    LumoCallbackManager::SetCallback(LumoCompletionCallback([&](const Text&) { called.fetch_add(1); }));
                ids[t].push_back(id);
                // Lookups and removals race the other threads' additions.
                if (i % 3 == 0) {
                    if (std::optional<LumoAnyCallback> kept = LumoCallbackManager::TriggerCallback(id)) {
                        std::get<LumoCompletionCallback> (*kept)(std::nullopt);
                    }
                }
                if (i % 5 == 0) LumoCallbackManager::DeleteCallback(id);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();

    std::set<std::string> unique;
    for (const std::vector<std::string>& list : ids) unique.insert(list.begin(), list.end());
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(called.load(), threads * (perThread / 3));
    const int deleted = threads * ((perThread + 4) / 5);
    EXPECT_EQ(Queued(), threads * perThread - deleted);
    for (const std::vector<std::string>& list : ids) {
        for (const std::string& id : list) LumoCallbackManager::DeleteCallback(id);
    }
    EXPECT_EQ(Queued(), 0);
}

}  // namespace
