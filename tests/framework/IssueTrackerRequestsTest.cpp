#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "FrameworkTestSupport.h"
#include "framework/CrashReporterSettingsData.h"
#include "framework/JiraRequester.h"
#include "framework/SlackUtils.h"
#include "framework/TextEncoding.h"

namespace fwtest {
namespace {

using platform::LogType;

class RequestsTest : public FrameworkTest {
protected:
    // Runs one requester routine on the master runner until it ends.
    template <class Result>
    void Run(std::shared_ptr<JiraRequester<Result>> requester) {
        VoMasterLoopRunner::Instance().StartLoop(requester->StartRequest(), "Request");
        Frames(4);
    }
};

TEST_F(RequestsTest, SearchBodyKeepsKeyOrderAndDefaults) {
    JiraSearch search;
    EXPECT_EQ(search.toJson(),
              "{\n    \"jql\": \"\",\n    \"startAt\": 0,\n    \"maxResults\": 1,\n    \"fields\": [\n        \"id\",\n"
              "        \"key\",\n        \"description\"\n    ]\n}");
}

TEST_F(RequestsTest, CreateBodyCarriesTheGameFieldsAfterTheBaseOnes) {
    auto request = settings->BuildJiraCreateIssueInstance(LogType::Error, "a:b", "");
    std::string body = request->toJson();
    std::vector<std::string> keys{"\"project\"", "\"id\": \"10400\"", "\"summary\": \"[Crash]a:b\"", "\"description\"",
                                  "\"issuetype\"", "\"name\": \"Bug\"", "\"customfield_11352\": \"headless\"",
                                  "\"customfield_10457\": \"6.9.0\""};
    std::size_t at = 0;
    for (const std::string& key : keys) {
        std::size_t found = body.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << body;
        at = found;
    }
    EXPECT_EQ(request->GetRequestString(), "issue");
}

TEST_F(RequestsTest, SearchIsPostedWithBasicAuthenticationToTheBaseAddress) {
    transport->script = [](const CrashReportHttpRequest&) -> CrashReportHttpResponse {
        return {200, R"({"startAt":0,"maxResults":1,"total":1,"issues":[{"id":"5","key":"QRV-5","fields":{"description":"d"}}],"extra":true})", {}};
    };
    std::vector<JiraSearchResult> results;
    int errors = 0;
    Run(JiraRequester<JiraSearchResult>::Create(
        std::make_shared<JiraSearch>(), [&](const JiraSearchResult& r) { results.push_back(r); },
        [&](const std::string&, const std::string&) { ++errors; }));
    auto requests = transport->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, "https://tracker.test/rest/api/2/search");
    EXPECT_EQ(HeaderOf(requests[0], "Authorization"), "Basic dTpw");  // u:p
    EXPECT_EQ(HeaderOf(requests[0], "Content-Type"), "application/json");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(results[0].total, 1);
    EXPECT_EQ(results[0].issues.at(0).key, "QRV-5");
    EXPECT_EQ(results[0].issues.at(0).fields.description, "d");
}

TEST_F(RequestsTest, ExactlyOneCallbackPerAnswer) {
    struct Case {
        const char* name;
        CrashReportHttpResponse answer;
        bool success;
    };
    const std::vector<Case> cases = {
        {"created", {201, R"({"id":"1","key":"QRV-9","self":"https://x"})", {}}, true},
        {"error status", {401, R"({"errorMessages":[]})", {}}, false},
        {"html page", {200, "<html>login</html>", {}}, false},
        {"json but not an object", {200, "[1]", {}}, false},
        {"transport failure", {0, {}, "Timeout was reached"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->script = [&c](const CrashReportHttpRequest&) { return c.answer; };
        int finished = 0;
        std::vector<std::pair<std::string, std::string>> errors;
        std::string key;
        Run(JiraRequester<JiraCreateIssueResult>::Create(
            settings->BuildJiraCreateIssueInstance(LogType::Error, "m", "s"),
            [&](const JiraCreateIssueResult& r) {
                ++finished;
                key = r.key;
            },
            [&](const std::string& error, const std::string& body) { errors.emplace_back(error, body); }));
        EXPECT_EQ(finished + static_cast<int>(errors.size()), 1);
        EXPECT_EQ(finished == 1, c.success);
        if (c.success) EXPECT_EQ(key, "QRV-9");
        else EXPECT_EQ(errors.at(0).second, c.answer.body);
    }
    ASSERT_FALSE(transport->Requests().empty());
}

TEST_F(RequestsTest, NonAsciiTextReachesTheTrackerIntact) {
    std::string message = "Fehler in Straße: \xC3\xA9t\xC3\xA9 \xE2\x9C\x93";
    Run(JiraRequester<JiraCreateIssueResult>::Create(settings->BuildJiraCreateIssueInstance(LogType::Error, message, ""),
                                                     nullptr, nullptr));
    auto requests = transport->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find(message), std::string::npos) << requests[0].body;
    EXPECT_EQ(requests[0].body.find('?'), std::string::npos);
}

TEST_F(RequestsTest, NoTransportEndsInAnError) {
    CrashReportTransport::Install(nullptr);
    std::string error;
    Run(JiraRequester<JiraSearchResult>::Create(std::make_shared<JiraSearch>(), nullptr,
                                                [&](const std::string& e, const std::string&) { error = e; }));
    EXPECT_EQ(error, CrashReportTransport::NoTransportError);
}

TEST(TextEncodingTest, Base64AndUtf8Mending) {
    EXPECT_EQ(TextEncoding::Base64(""), "");
    EXPECT_EQ(TextEncoding::Base64("f"), "Zg==");
    EXPECT_EQ(TextEncoding::Base64("fo"), "Zm8=");
    EXPECT_EQ(TextEncoding::Base64("foo"), "Zm9v");
    EXPECT_EQ(TextEncoding::ValidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
    EXPECT_EQ(TextEncoding::ValidUtf8("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(TextEncoding::ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    EXPECT_EQ(TextEncoding::FormEncode("a b&c={}"), "a+b%26c%3D%7B%7D");
}

// --- the game's summary, description and query ----------------------------

TEST_F(RequestsTest, CrashOfAColonMessage) {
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
    std::string longMessage(300, 'x');
    auto request = settings->BuildJiraCreateIssueInstance(LogType::Error, longMessage, "");
    EXPECT_EQ(request->fields().summary.size(), 255u);
    EXPECT_NE(request->fields().description.find(longMessage), std::string::npos);

    auto lines = settings->BuildJiraCreateIssueInstance(LogType::Error, "one\ntwo", "s1\ns2");
    EXPECT_EQ(lines->fields().summary, "[Crash]one two");
    EXPECT_EQ(lines->fields().description, "[Message]\none\ntwo\n\n[Stack]\ns1\ns2\n\n[Repro]\n\n");
}

TEST_F(RequestsTest, EmptyPartsDropTheirClausesAndLongStackIsCut) {
    auto none = settings->BuildJiraSearchInstance(LogType::Error, "", "");
    EXPECT_EQ(none->jql, "project = 'QRV' AND issuetype = 'Bug' AND summary ~ 'Crash' AND description ~ \"Message\" "
                         "AND description ~ \"Stack\"");
    EXPECT_EQ(settings->BuildJiraCreateIssueInstance(LogType::Error, "", "")->fields().description,
              "[Message]\n\n[Stack]\n\n[Repro]\n\n");
    std::string stack(500, 'y');
    auto cut = settings->BuildJiraSearchInstance(LogType::Error, "", stack);
    EXPECT_TRUE(cut->jql.ends_with(" AND description ~ '" + std::string(200, 'y') + "'")) << cut->jql;
}

TEST_F(RequestsTest, FeedbackTypes) {
    for (LogType type : {LogType::Warning, LogType::Log}) {
        auto request = settings->BuildJiraCreateIssueInstance(type, "m", "");
        EXPECT_EQ(request->fields().summary, "[Feedback]m");
        EXPECT_EQ(request->fields().issuetype.name, "Feedback");
        auto search = settings->BuildJiraSearchInstance(type, "m", "");
        EXPECT_NE(search->jql.find("issuetype = Feedback AND summary ~ 'Feedback'"), std::string::npos);
    }
}

// Error text ends up inside one quoted literal and never acts as query syntax.
TEST_F(RequestsTest, ErrorTextInTheQueryIsQuotedAndEscaped) {
    struct Case {
        std::string message;
        std::string clause;
    };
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
    settings->data.DirectJIRA.projectByName = "Q'R";
    EXPECT_TRUE(settings->BuildJiraSearchInstance(LogType::Error, "", "")->jql.starts_with("project = 'Q\\'R'"));
}

TEST(SanitizeTest, Table) {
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

    settings->portal = "https://portal.test/";
    settings->kelmbridgeId = "I";
    settings->gameId = 7;
    auto linked = SlackUtils::BuildSlackMessage("m", "", false);
    EXPECT_EQ(linked.attachments[1].fields[0].value, "Kelmbridge ID: I");
    EXPECT_EQ(linked.attachments[1].fields[1].value, "<https://portal.test/I/7/|View Player data>");
    EXPECT_NE(linked.ToJson().find("\"short\": true"), std::string::npos);
}

TEST_F(RequestsTest, SlackPostsOnePayloadFieldAndOpensTheChannel) {
    for (std::string channelId : {"", "C9"}) {
        SCOPED_TRACE(channelId);
        platform::Runtime::Reset();
        transport->script = [](const CrashReportHttpRequest&) -> CrashReportHttpResponse { return {0, {}, "down"}; };
        VoMasterLoopRunner::Instance().StartLoop(SlackUtils::SendSlack("m&=", "s", true, "#other", channelId), "Slack");
        Frames(3);
        auto requests = transport->Requests();
        ASSERT_FALSE(requests.empty());
        const std::string& body = requests.back().body;
        EXPECT_TRUE(body.starts_with("payload="));
        EXPECT_EQ(body.find('&'), std::string::npos);
        EXPECT_NE(body.find("%23other"), std::string::npos);  // the caller's channel
        EXPECT_EQ(HeaderOf(requests.back(), "Content-Type"), "application/x-www-form-urlencoded");
        std::vector<std::string> expected;
        if (!channelId.empty()) expected.push_back("chat://channel?id=" + channelId);
        EXPECT_EQ(platform::Runtime::OpenedURLs(), expected);
    }
}

// --- deployment settings ---------------------------------------------------

TEST_F(RequestsTest, SettingsComeFromTheFileAndTheEnvironmentAndStayOutOfTheLog) {
    auto folder = std::filesystem::temp_directory_path() / "quorv-framework-settings";
    std::filesystem::create_directories(folder);
    auto file = folder / "crash-reporter.json";
    std::ofstream(file) << R"({"JIRABugURL":"https://t/browse/","DirectJIRA":{"urlBase":"https://t/rest/",)"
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
    EXPECT_EQ(data.DirectJIRA.password, "env-secret");
    EXPECT_EQ(data.DirectJIRA.projectID, 77);
    EXPECT_EQ(data.SlackPayload.SlackPayloadURL, "https://hook/secret");
    EXPECT_EQ(data.SlackPayload.SlackChannelID, "C1");

    std::ofstream(file) << R"({"DirectJIRA":{"password":"broken-secret")";
    CrashReporterSettings::Data broken = CrashReporterSettingsData::Load(lookup);
    EXPECT_EQ(broken.DirectJIRA.username, "");
    EXPECT_EQ(broken.DirectJIRA.password, "env-secret");
    for (const std::string& line : log->Texts()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    EXPECT_FALSE(log->Texts().empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fwtest
