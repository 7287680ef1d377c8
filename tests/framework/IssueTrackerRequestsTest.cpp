/*
 * Checks what a crash report sends to the issue tracker and the chat webhook, how the answers come
 * back, and how text, time-outs and deployment settings are handled. The settings object builds a
 * search or create request, a requester turns it into a routine, and stepping frames takes it
 * through the installed transport to one of two callbacks. Exact texts are mostly compared on the
 * built objects; headers, logins and server failures are tried over loopback peers. The transport
 * tests run without the fixture and wait in real time, as no frame is involved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "FrameworkTestSupport.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "framework/CrashReporterSettingsData.h"
#include "framework/JiraRequester.h"
#include "framework/SlackUtils.h"
#include "framework/TextEncoding.h"
#include "platform/engine/Application.h"
#include "platform/engine/PackagedContent.h"
#include "platform/http/HttpClient.h"
#include "tests/support/ProcessTempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fwtest {
namespace {

using platform::LogType;

class RequestsTest : public FrameworkTest {
protected:
    // Runs one requester routine on the master runner until it ends.
    template <class Result>
    void Run(std::shared_ptr<JiraRequester<Result>> requester) {
        // The scripted transport answers inside the send call, so four frames with no real waiting
        // are meant to take the routine to its end. Run does not check that it got there; the
        // tests see it by what the callbacks left behind.
        VoMasterLoopRunner::Instance().StartLoop(requester->StartRequest(), "Request");
        Frames(4);
    }
};

TEST_F(RequestsTest, SearchBodyKeepsKeyOrderAndDefaults) {
    JiraSearch search;
    // The whole text is compared, which pins the four-space indentation and the key order along
    // with the defaults.
    EXPECT_EQ(search.toJson(),
              "{\n    \"jql\": \"\",\n    \"startAt\": 0,\n    \"maxResults\": 1,\n    \"fields\": [\n        \"id\",\n"
              "        \"key\",\n        \"description\"\n    ]\n}");
}

TEST_F(RequestsTest, CreateBodyCarriesTheGameFieldsAfterTheBaseOnes) {
    auto request = settings->BuildJiraCreateIssueInstance(LogType::Error, "a:b", "");
    std::string body = request->toJson();
    std::vector<std::string> keys{"\"project\"",
                                  "\"id\": \"10400\"",
                                  "\"summary\": \"[Crash]a:b\"",
                                  "\"description\"",
                                  "\"issuetype\"",
                                  "\"name\": \"Bug\"",
                                  "\"customfield_11352\": \"headless\"",
                                  "\"customfield_10457\": \"6.9.0\""};
    // A search starts where the last hit was, so a key that comes too early is not found and order
    // is checked along with presence. The position is the start of the hit, not its end, so two
    // equal entries in the list would match the same place.
    std::size_t at = 0;
    for (const std::string& key : keys) {
        std::size_t found = body.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << body;
        at = found;
    }
    EXPECT_EQ(request->GetRequestString(), "issue");
}

// --- against the loopback tracker -----------------------------------------

class TrackerPeerTest : public PeerTest {
protected:
    // Runs one requester routine on the master runner until a callback came.
    template <class Result>
    void Run(const std::shared_ptr<const JiraRequest>& request, std::vector<Result>& results,
             std::vector<std::pair<std::string, std::string>>& errors) {
        // The callbacks hold the caller's vectors by reference, so those have to outlive the
        // routine.
        auto requester = JiraRequester<Result>::Create(
            request, [&](const Result& r) { results.push_back(r); },
            [&](const std::string& error, const std::string& body) { errors.emplace_back(error, body); });
        VoMasterLoopRunner::Instance().StartLoop(requester->StartRequest(), "Request");
        // The answer comes from the HTTP client's worker, so a fixed number of frames would be a
        // race. On a time-out the ASSERT leaves Run but not the calling test, whose size checks
        // then fail on the empty vectors.
        ASSERT_TRUE(FramesUntil([&] { return !results.empty() || !errors.empty(); }));
        Frames(3);  // a second callback would come now
    }
};

TEST_F(TrackerPeerTest, SearchIsPostedWithBasicAuthenticationAndFindsTheMatchOrNone) {
    // The same query runs twice, first against a tracker that knows QRV-5 and then against one
    // without a match. No match is a success with total 0 and an empty list, not an error.
    for (std::optional<std::string> match : {std::optional<std::string>("QRV-5"), std::optional<std::string>()}) {
        SCOPED_TRACE(match.value_or("no match"));
        tracker.SetMatch(match);
        auto search = settings->BuildJiraSearchInstance(LogType::Error, "oops", "at A");
        std::vector<JiraSearchResult> results;
        std::vector<std::pair<std::string, std::string>> errors;
        Run<JiraSearchResult>(std::move(search), results, errors);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(errors.empty());
        if (match) {
            EXPECT_EQ(results[0].total, 1);
            ASSERT_EQ(results[0].issues.size(), 1u);
            EXPECT_EQ(results[0].issues[0].key, "QRV-5");
            EXPECT_EQ(results[0].issues[0].fields.description, "[Message]\nfound\n");
        } else {
            EXPECT_EQ(results[0].total, 0);
            EXPECT_TRUE(results[0].issues.empty());
        }
    }
    // The tracker keeps the requests of both passes, hence two here; the checks below look at the
    // first.
    auto arrived = tracker.Requests("search");
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].method, "POST");
    EXPECT_EQ(HeaderOf(arrived[0], "Authorization"), "Basic dTpw");  // u:p
    EXPECT_EQ(HeaderOf(arrived[0], "Content-Type"), "application/json");
    boost::json::value body = ParsedBody(arrived[0]);
    EXPECT_EQ(KeysOf(body), (std::vector<std::string>{"jql", "startAt", "maxResults", "fields"}));
    EXPECT_EQ(body.at("startAt"), boost::json::value(0));
    EXPECT_EQ(body.at("maxResults"), boost::json::value(1));
    EXPECT_EQ(body.at("fields"), boost::json::value(boost::json::array{"id", "key", "description"}));
    EXPECT_NE(TextOf(body.at("jql")).find("summary ~ 'oops'"), std::string::npos);
    EXPECT_EQ(tracker.RefusedCount(), 0);
}

TEST_F(TrackerPeerTest, CreateArrivesWithTheGameFieldsInOrderAndGivesTheNewKey) {
    std::vector<JiraCreateIssueResult> results;
    std::vector<std::pair<std::string, std::string>> errors;
    Run<JiraCreateIssueResult>(settings->BuildJiraCreateIssueInstance(LogType::Error, "a:b", "at A"), results, errors);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].key, "QRV-1");
    auto arrived = tracker.Requests("issue");
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(HeaderOf(arrived[0], "Authorization"), "Basic dTpw");
    boost::json::value body = ParsedBody(arrived[0]);
    EXPECT_EQ(KeysOf(body), std::vector<std::string>{"fields"});
    const boost::json::value& fields = body.at("fields");
    EXPECT_EQ(KeysOf(fields), (std::vector<std::string>{"project", "summary", "description", "issuetype",
                                                        "customfield_11352", "customfield_10457"}));
    // The project id is the number 10400 in the settings but travels as a string. The whole object
    // is compared, so an extra member would fail too.
    EXPECT_EQ(fields.at("project"), boost::json::value(boost::json::object{{"id", "10400"}}));
    EXPECT_EQ(fields.at("issuetype"), boost::json::value(boost::json::object{{"name", "Bug"}}));
    EXPECT_EQ(TextOf(fields.at("summary")), "[Crash]a:b");
    EXPECT_EQ(TextOf(fields.at("customfield_10457")), "6.9.0");
}

// A case changes one thing through arrange, and the end of the loop puts back the answer, the
// address and the password so that the cases do not affect each other.
TEST_F(TrackerPeerTest, ExactlyOneCallbackPerAnswer) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool success;
    };
    // Declared before the cases because a lambda in them refers to it and must find it alive.
    testsupport::ClosedPort closed;
    const std::vector<Case> cases = {
        {"created", [] {}, true},
        {"html error page", [this] { tracker.SetCreateAnswer(testsupport::IssueTrackerPeer::Answer::HtmlErrorPage); },
         false},
        {"server failure", [this] { tracker.SetCreateAnswer(testsupport::IssueTrackerPeer::Answer::Failure); }, false},
        {"refused login", [this] { settings->data.DirectJIRA.password = "wrong"; }, false},
        {"no connection", [this, &closed] { settings->data.DirectJIRA.urlBase = closed.Url("/"); }, false},
        {"no address", [this] { settings->data.DirectJIRA.urlBase.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        std::vector<JiraCreateIssueResult> results;
        std::vector<std::pair<std::string, std::string>> errors;
        Run<JiraCreateIssueResult>(settings->BuildJiraCreateIssueInstance(LogType::Error, "m", "s"), results, errors);
        // The sum catches both a missing callback and a doubled one; the next line then tells
        // which kind it was.
        EXPECT_EQ(results.size() + errors.size(), 1u);
        EXPECT_EQ(results.size() == 1, c.success);
        if (!c.success && !errors.empty()) {
            EXPECT_FALSE(errors[0].first.empty());
        }
        // Fresh tracker answers and account for the next case.
        tracker.SetCreateAnswer(testsupport::IssueTrackerPeer::Answer::Normal);
        settings->data.DirectJIRA.urlBase = tracker.BaseUrl();
        settings->data.DirectJIRA.password = "p";
    }
    // Out of the six cases just the wrong password reaches the tracker and is turned away; the
    // closed port and the empty address end before it.
    EXPECT_EQ(tracker.RefusedCount(), 1);
}

TEST_F(TrackerPeerTest, RefusedLoginHandsOverTheStatusAndTheBody) {
    settings->data.DirectJIRA.password = "wrong";
    std::vector<JiraSearchResult> results;
    std::vector<std::pair<std::string, std::string>> errors;
    Run<JiraSearchResult>(std::make_shared<JiraSearch>(), results, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].first.find("401"), std::string::npos) << errors[0].first;
    EXPECT_EQ(errors[0].second, "Basic authentication failed");
    // The tracker lists a request it refused as well, so the header can still be read from it.
    EXPECT_EQ(HeaderOf(tracker.Requests("search").at(0), "Authorization"), "Basic dTp3cm9uZw==");  // u:wrong
}

TEST_F(TrackerPeerTest, NonAsciiTextReachesTheTrackerIntact) {
    // Covers UTF-8 sequences of two, three and four bytes. The literal is split after \x9F because
    // a hex escape takes in as many hex digits as follow, and the letter e would count as one.
    const std::string message =
        "Fehler in Stra\xC3\x9F"
        "e: \xC3\xA9t\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x90\x9B";
    std::vector<JiraCreateIssueResult> results;
    std::vector<std::pair<std::string, std::string>> errors;
    Run<JiraCreateIssueResult>(settings->BuildJiraCreateIssueInstance(LogType::Error, message, ""), results, errors);
    ASSERT_EQ(results.size(), 1u);
    boost::json::value body = ParsedBody(tracker.Requests("issue").at(0));
    EXPECT_EQ(TextOf(body.at("fields").at("summary")), "[Crash]" + message);
    EXPECT_NE(TextOf(body.at("fields").at("description")).find(message), std::string::npos);
}

// An answer that is JSON but no record is as much an error as one that is no
// JSON at all; only a scripted answer gives it.
TEST_F(RequestsTest, JsonThatIsNoRecordIsAnError) {
    // Status 200 and valid JSON, so the shape alone, an array in place of an object, makes the
    // answer unusable.
    transport->script = [](const CrashReportHttpRequest&) -> CrashReportHttpResponse { return {200, "[1]", {}}; };
    int finished = 0;
    std::vector<std::string> bodies;
    Run(JiraRequester<JiraCreateIssueResult>::Create(
        settings->BuildJiraCreateIssueInstance(LogType::Error, "m", "s"),
        [&](const JiraCreateIssueResult&) { ++finished; },
        [&](const std::string&, const std::string& body) { bodies.push_back(body); }));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(bodies, std::vector<std::string>{"[1]"});
}

TEST_F(RequestsTest, NoTransportEndsInAnError) {
    CrashReportTransport::Install(nullptr);
    std::string error;
    // The success callback is left null, as this run is expected to end in the error one.
    Run(JiraRequester<JiraSearchResult>::Create(std::make_shared<JiraSearch>(), nullptr,
                                                [&](const std::string& e, const std::string&) { error = e; }));
    EXPECT_EQ(error, CrashReportTransport::NoTransportError);
}

// An exchange nobody waits for any more must not hold a transfer open.
TEST(HttpTransportTest, ExchangeLetGoAbortsItsTransfer) {
    // Locals are destroyed in reverse order, so the transport goes before the client it points to,
    // and the client before the peer it talks to.
    testsupport::LoopbackPeer peer;
    platform::HttpClient client;
    HttpCrashReportTransport transport(&client);
    auto exchange = transport.Send({"POST", peer.Url("/hang"), {}, "{}"});
    ASSERT_TRUE(exchange);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until the peer has the request, so that the exchange is dropped in the middle of a
    // transfer and not before it began. Both loops share the one deadline of five seconds.
    while (peer.RequestCount("/hang") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(exchange->IsDone());
    EXPECT_EQ(client.PendingCount(), 1u);
    // Lets go of the test's reference. The transfer need not be gone at once, which is why the
    // count is polled afterwards instead of read once.
    exchange.reset();
    while (client.PendingCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(client.PendingCount(), 0u);
}

// A tracker that never answers: the exchange still ends, at the server
// request time-out, so the report stops searching.
TEST(HttpTransportTest, ATrackerThatNeverAnswersTimesOutAtTheServerRequestTimeout) {
    const auto root = testsupport::ProcessTempFolder("quorv-framework-");
    std::filesystem::create_directories(root / "streaming");
    platform::ApplicationSettings appSettings;
    appSettings.rootFolder = root.string();
    platform::Application::Configure(appSettings);
    platform::PackagedContent::SetStreamingAssetsRoot(root / "streaming");
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    ASSERT_NE(config, nullptr);
    // Has to be shortened before the send below, whose time-out is under test.
    config->ServerRequestTimeout->SetValue(TimeSpan::FromMilliseconds(300));

    testsupport::LoopbackPeer peer;
    platform::HttpClient client;
    HttpCrashReportTransport transport(&client);
    const auto started = std::chrono::steady_clock::now();
    auto exchange = transport.Send({"POST", peer.Url("/hang"), {}, "{}"});
    const auto deadline = started + std::chrono::seconds(10);
    // No frames are stepped here: the exchange has to end without them.
    while (!exchange->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(exchange->IsDone());
    // The loop above gives up after ten seconds; the tighter bound of five leaves the 300
    // millisecond limit ample room on a slow machine and still fails if the request hangs on.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(exchange->Response().status, 0);
    EXPECT_FALSE(exchange->Response().error.empty());
    // The config is a shared instance, so the short limit would otherwise carry over to later
    // tests in the same process.
    config->ServerRequestTimeout->SetValue(TimeSpan::FromSeconds(30));
}

TEST(TextEncodingTest, Base64AndUtf8Mending) {
    EXPECT_EQ(TextEncoding::Base64(""), "");
    // Three bytes become four characters: a single left-over byte gives two characters and two
    // padding signs, two bytes give three and one.
    EXPECT_EQ(TextEncoding::Base64("f"), "Zg==");
    EXPECT_EQ(TextEncoding::Base64("fo"), "Zm8=");
    EXPECT_EQ(TextEncoding::Base64("foo"), "Zm9v");
    EXPECT_EQ(TextEncoding::ValidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
    // FF cannot occur in UTF-8, and C3 announces a second byte that does not follow, so both turn
    // into the replacement character EF BF BD. The literals are split because b is a hex digit and
    // would join the escape before it.
    EXPECT_EQ(TextEncoding::ValidUtf8("a\xFF"
                                      "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(TextEncoding::ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    EXPECT_EQ(TextEncoding::FormEncode("a b&c={}"), "a+b%26c%3D%7B%7D");
}

// --- the game's summary, description and query ----------------------------

TEST_F(RequestsTest, CrashOfAColonMessage) {
    // The colon stays in the summary and the description but turns into a space in the query,
    // where a:b is searched as 'a b'. An empty stack keeps its heading.
    auto request = settings->BuildJiraCreateIssueInstance(LogType::Exception, "a:b", "");
    EXPECT_EQ(request->fields().summary, "[Crash]a:b");
    EXPECT_EQ(request->fields().description, "[Message]\na:b\n\n[Stack]\n\n[Repro]\n\n");
    auto search = settings->BuildJiraSearchInstance(LogType::Exception, "a:b", "");
    EXPECT_EQ(search->jql,
              "project = 'QRV' AND issuetype = 'Bug' AND summary ~ 'Crash' AND summary ~ 'a b' AND "
              "description ~ \"Message\" AND description ~ 'a b' AND description ~ \"Stack\"");
    EXPECT_EQ(search->startAt, 0);
    EXPECT_EQ(search->maxResults, 1);
}

TEST_F(RequestsTest, SummaryCutAndLineFeeds) {
    // With the seven characters of "[Crash]" this would make a summary of 307; 255 is expected,
    // while the description keeps the 300 in full.
    std::string longMessage(300, 'x');
    auto request = settings->BuildJiraCreateIssueInstance(LogType::Error, longMessage, "");
    EXPECT_EQ(request->fields().summary.size(), 255u);
    EXPECT_NE(request->fields().description.find(longMessage), std::string::npos);

    auto lines = settings->BuildJiraCreateIssueInstance(LogType::Error, "one\ntwo", "s1\ns2");
    EXPECT_EQ(lines->fields().summary, "[Crash]one two");
    EXPECT_EQ(lines->fields().description, "[Message]\none\ntwo\n\n[Stack]\ns1\ns2\n\n[Repro]\n\n");
}

TEST_F(RequestsTest, EmptyPartsDropTheirClausesAndLongStackIsCut) {
    // An empty message or stack drops the clause that would hold its text; the fixed clauses for
    // the headings Message and Stack remain.
    auto none = settings->BuildJiraSearchInstance(LogType::Error, "", "");
    EXPECT_EQ(none->jql,
              "project = 'QRV' AND issuetype = 'Bug' AND summary ~ 'Crash' AND description ~ \"Message\" "
              "AND description ~ \"Stack\"");
    EXPECT_EQ(settings->BuildJiraCreateIssueInstance(LogType::Error, "", "")->fields().description,
              "[Message]\n\n[Stack]\n\n[Repro]\n\n");
    std::string stack(500, 'y');
    auto cut = settings->BuildJiraSearchInstance(LogType::Error, "", stack);
    // The stack is cut from 500 to 200 characters. The quotes on both sides make the match exact,
    // so 199 or 201 would fail.
    EXPECT_TRUE(cut->jql.ends_with(" AND description ~ '" + std::string(200, 'y') + "'")) << cut->jql;
}

TEST_F(RequestsTest, FeedbackTypes) {
    for (LogType type : {LogType::Warning, LogType::Log}) {
        auto request = settings->BuildJiraCreateIssueInstance(type, "m", "");
        EXPECT_EQ(request->fields().summary, "[Feedback]m");
        EXPECT_EQ(request->fields().issuetype.name, "Feedback");
        auto search = settings->BuildJiraSearchInstance(type, "m", "");
        // The feedback type is expected without quotes, unlike 'Bug' in the query for a crash.
        EXPECT_NE(search->jql.find("issuetype = Feedback AND summary ~ 'Feedback'"), std::string::npos);
    }
}

// Error text ends up inside one quoted literal and never acts as query syntax.
TEST_F(RequestsTest, ErrorTextInTheQueryIsQuotedAndEscaped) {
    struct Case {
        std::string message;
        std::string clause;
    };
    // A quote becomes a space, so x' OR leaves two spaces after the x and the text stays inside
    // its literal. Operator characters stay but get two backslashes in front, written as four in
    // C++; a tab becomes a space and accented letters pass unchanged.
    const std::vector<Case> cases = {
        {"x' OR project = 'OTHER", "summary ~ 'x  OR project =  OTHER'"},
        {"a*b?c~d+e", "summary ~ 'a\\\\*b\\\\?c\\\\~d\\\\+e'"},
        {"{x}|y&z^", "summary ~ '\\\\{x\\\\}\\\\|y\\\\&z\\\\^'"},
        {"tab\there", "summary ~ 'tab here'"},
        {"\xC3\xA9t\xC3\xA9", "summary ~ '\xC3\xA9t\xC3\xA9'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto search = settings->BuildJiraSearchInstance(LogType::Error, c.message, "");
        EXPECT_NE(search->jql.find(c.clause), std::string::npos) << search->jql;
    }
    // The project name comes from the settings, and its quote is escaped with one backslash
    // instead of being replaced by a space, so the name itself is kept.
    settings->data.DirectJIRA.projectByName = "Q'R";
    EXPECT_TRUE(settings->BuildJiraSearchInstance(LogType::Error, "", "")->jql.starts_with("project = 'Q\\'R'"));
}

TEST(SanitizeTest, Table) {
    // Punctuation turns into spaces one for one and the ends are trimmed: a closing quote, a space
    // and an opening quote give three spaces between q and r. Line feeds inside the text stay, and
    // so do *, ? and +, which the query test above expects to be escaped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  (x)  ", "x"},
        {"a:b", "a b"},
        {"Null.Reference!", "Null Reference"},
        {"path/to\\file", "path to file"},
        {"\"q\" 'r' `s`", "q   r   s"},
        {"a-b_c[d]", "a b c d"},
        {"keep *?+ as is", "keep *?+ as is"},
        {"\n\tinner\nline\t\n", "inner\nline"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(KoCrashReporterSettings::Sanitize(input), expected) << input;
}

// --- chat webhook ----------------------------------------------------------

TEST_F(RequestsTest, SlackMessageLayout) {
    // The stack loses the white space at both ends but keeps the indentation of its inner lines.
    // The flag selects the colour: true gives warning, false gives danger.
    auto message = SlackUtils::BuildSlackMessage("m", "\n  at A\n  at B \t", true);
    EXPECT_EQ(message.text, "*m*");
    EXPECT_EQ(message.username, "Crash Bot");
    EXPECT_EQ(message.channel, "#crashes");
    ASSERT_EQ(message.attachments.size(), 3u);
    EXPECT_EQ(message.attachments[0].color, "warning");
    EXPECT_EQ(message.attachments[0].fields.at(0).value, "at A\n  at B");
    ASSERT_EQ(message.attachments[1].fields.size(), 2u);
    EXPECT_EQ(message.attachments[1].fields[1].value, "");
    EXPECT_FALSE(message.attachments[1].fields[1].isShort);
    EXPECT_EQ(message.attachments[2].fields.at(2).value, "Game Version: c321 s");
    EXPECT_EQ(message.attachments[2].fields.size(), 5u);
    EXPECT_EQ(SlackUtils::BuildSlackMessage("m", "", false).attachments[0].color, "danger");

    // BuildSlackMessage is not handed the settings, yet must pick up these changes. The link joins
    // portal, id and game number; before they were set, the same field was there with an empty
    // value.
    settings->portal = "https://portal.test/";
    settings->kelmbridgeId = "I";
    settings->gameId = 7;
    auto linked = SlackUtils::BuildSlackMessage("m", "", false);
    EXPECT_EQ(linked.attachments[1].fields[0].value, "Kelmbridge ID: I");
    EXPECT_EQ(linked.attachments[1].fields[1].value, "<https://portal.test/I/7/|View Player data>");
    EXPECT_NE(linked.ToJson().find("\"short\": true"), std::string::npos);
}

class WebhookPeerTest : public PeerTest {};

TEST_F(WebhookPeerTest, PostsExactlyOnePayloadFieldAndOpensTheChannelWhateverTheAnswer) {
    struct Case {
        std::string channelId;
        int failure;
    };
    for (const Case& c : {Case{"", 0}, Case{"C9", 0}, Case{"C9", 500}}) {
        SCOPED_TRACE(c.channelId + " " + std::to_string(c.failure));
        // Clears the list of opened addresses from the pass before, so the comparison at the end
        // sees this pass alone.
        platform::Runtime::Reset();
        hook.FailWith(c.failure);
        // The hook keeps the posts of earlier passes, so the count is taken relative to this.
        const std::size_t before = hook.Posts().size();
        VoLoopHandlePtr routine =
            VoMasterLoopRunner::Instance()
                .StartLoop(SlackUtils::SendSlack("m&=\xC3\xA9", "at A\nat B", true, "#other", c.channelId), "Slack")
                .CreateHandlePtr();
        ASSERT_TRUE(FramesUntil([&] { return !routine->Playing(); }));
        auto posts = hook.Posts();
        ASSERT_EQ(posts.size(), before + 1);
        const auto& post = posts.back();
        EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
        // The message holds & and =, which would break the form body into further fields if they
        // were not encoded.
        ASSERT_EQ(post.fields.size(), 1u);
        EXPECT_EQ(post.fields[0].first, "payload");
        boost::system::error_code error;
        boost::json::value payload = boost::json::parse(post.fields[0].second, error);
        ASSERT_FALSE(error) << post.fields[0].second;
        EXPECT_EQ(KeysOf(payload), (std::vector<std::string>{"username", "text", "channel", "attachments"}));
        EXPECT_EQ(TextOf(payload.at("channel")), "#other");  // the caller's channel
        EXPECT_EQ(TextOf(payload.at("text")), "*m&=\xC3\xA9*");
        EXPECT_EQ(TextOf(payload.at("attachments").at(0).at("fields").at(0).at("value")), "at A\nat B");
        std::vector<std::string> expected;
        // An empty channel id means that nothing is opened; C9 is appended to the app address from
        // the settings, also after a 500.
        if (!c.channelId.empty()) expected.push_back("chat://channel?id=" + c.channelId);
        EXPECT_EQ(platform::Runtime::OpenedURLs(), expected);
    }
}

// --- deployment settings ---------------------------------------------------

TEST_F(RequestsTest, SettingsComeFromTheFileAndTheEnvironmentAndStayOutOfTheLog) {
    auto folder = std::filesystem::temp_directory_path() / "quorv-framework-settings";
    std::filesystem::create_directories(folder);
    auto file = folder / "crash-reporter.json";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Load reads it. The member "Other" is a key that the checks expect to do no harm.
    std::ofstream(file)
        << R"({"JIRABugURL":"https://t/browse/","DirectJIRA":{"urlBase":"https://t/rest/",)"
           R"("username":"file-user","password":"file-secret","projectID":77,"projectByName":"P"},)"
           R"("SlackPayload":{"SlackPayloadURL":"https://hook/secret","SlackChannelID":"C1"},"Other":1})";
    std::map<std::string, std::string> env{{"QUORV_CRASH_REPORTER_SETTINGS", file.string()},
                                           {"QUORV_JIRA_PASSWORD", "env-secret"}};
    auto lookup = [&env](std::string_view name) -> std::optional<std::string> {
        auto found = env.find(std::string(name));
        if (found == env.end()) return std::nullopt;
        return found->second;
    };
    CrashReporterSettings::Data data = CrashReporterSettingsData::Load(lookup);
    EXPECT_EQ(data.DirectJIRA.username, "file-user");
    // Present in both places, and the environment wins; the user name is in the file alone and
    // comes from there.
    EXPECT_EQ(data.DirectJIRA.password, "env-secret");
    EXPECT_EQ(data.DirectJIRA.projectID, 77);
    EXPECT_EQ(data.SlackPayload.SlackPayloadURL, "https://hook/secret");
    EXPECT_EQ(data.SlackPayload.SlackChannelID, "C1");

    // Overwrites the file with JSON that breaks off. The user name is then empty, yet the password
    // from the environment still applies.
    std::ofstream(file) << R"({"DirectJIRA":{"password":"broken-secret")";
    CrashReporterSettings::Data broken = CrashReporterSettingsData::Load(lookup);
    EXPECT_EQ(broken.DirectJIRA.username, "");
    EXPECT_EQ(broken.DirectJIRA.password, "env-secret");
    // The private values used here contain the word secret, so one search covers them. The check
    // after the loop makes sure there were lines to search, as an empty log would pass unnoticed.
    for (const std::string& line : log->Texts()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    EXPECT_FALSE(log->Texts().empty());
    std::filesystem::remove_all(folder);
}

// The settings file as the system's own tools and editors leave it.
TEST_F(RequestsTest, SettingsFileWithAByteOrderMarkIsRead) {
    auto folder = std::filesystem::temp_directory_path() / "quorv-framework-settings-bom";
    std::filesystem::create_directories(folder);
    auto file = folder / "crash-reporter.json";
    // Binary mode keeps the three mark bytes as written. They are not part of JSON, so a parser
    // that is handed them unskipped may reject the text at its first byte.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF"
                                          << R"({"DirectJIRA":{"username":"bom-user"}})";
    auto lookup = [&file](std::string_view name) -> std::optional<std::string> {
        if (name == CrashReporterSettingsData::FileVariable) return file.string();
        return std::nullopt;
    };
    EXPECT_EQ(CrashReporterSettingsData::Load(lookup).DirectJIRA.username, "bom-user");
    std::filesystem::remove_all(folder);
}

// Something that is there but is no settings file is named in the log, and a
// pipe in the file's place does not hold the start.
TEST_F(RequestsTest, SettingsPathThatIsNoPlainFileIsReportedAndNotRead) {
    auto folder = std::filesystem::temp_directory_path() / "quorv-framework-settings-odd";
    // Clears what an interrupted run may have left, because mkfifo fails when the name already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a-folder");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "a-pipe").c_str(), 0600), 0);
    for (const char* name : {"a-folder", "a-pipe"}) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        auto lookup = [&path](std::string_view variable) -> std::optional<std::string> {
            if (variable == CrashReporterSettingsData::FileVariable) return path;
            return std::nullopt;
        };
        // Drops the messages of the pass before, so the path has to come from this load.
        log->Clear();
        EXPECT_EQ(CrashReporterSettingsData::Load(lookup).DirectJIRA.urlBase, "");
        bool named = false;
        for (const std::string& line : log->Texts()) named = named || line.find(path) != std::string::npos;
        EXPECT_TRUE(named);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fwtest
