#include "framework/JiraRequests.h"

#include <limits>

#include "engine/config/values/VoJsonDom.h"
#include "framework/CrashReporterSettings.h"

namespace Thornvale::UF {

namespace json = boost::json;

namespace {

// The engine's writer; bodies are indented like the files it writes.
std::string Write(const json::value& value) { return VoJson::Write(value, VoJson::FileIndent); }

json::array Strings(const std::vector<std::string>& items) {
    json::array array;
    for (const std::string& item : items) array.emplace_back(item);
    return array;
}

const json::object* ParseObject(std::string_view text, VoJsonParseResult& parsed, std::string& error) {
    parsed = VoJson::Parse(text);
    if (!parsed.Ok()) {
        error = "Answer is not JSON: " + parsed.Error;
        return nullptr;
    }
    if (!parsed.Value->is_object()) {
        error = "Answer is not a JSON object.";
        return nullptr;
    }
    return &parsed.Value->get_object();
}

void ReadText(const json::object& object, std::string_view key, std::string& field) {
    if (const json::value* value = object.if_contains(key); value != nullptr && value->is_string()) {
        field = std::string(value->get_string());
    }
}

void ReadInt(const json::object& object, std::string_view key, std::int32_t& field) {
    const json::value* value = object.if_contains(key);
    if (value == nullptr || !value->is_int64()) return;
    std::int64_t number = value->get_int64();
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
        field = static_cast<std::int32_t>(number);
    }
}

}  // namespace

std::string JiraSearch::toJson() const {
    json::object body;
    body["jql"] = jql;
    body["startAt"] = startAt;
    body["maxResults"] = maxResults;
    body["fields"] = Strings(fields);
    return Write(body);
}

JiraCreateIssue::Project::Project() : id(std::to_string(CrashReporterSettings::Instance().data.DirectJIRA.projectID)) {}

JiraCreateIssue::IssueType::IssueType() : name(CrashReporterSettings::Instance().data.DirectJIRA.issueTypeByName) {}

std::string JiraCreateIssue::toJson() const {
    const Fields& record = fields();
    json::object written;
    written["project"] = json::object{{"id", record.project.id}};
    written["summary"] = record.summary;
    written["description"] = record.description;
    written["issuetype"] = json::object{{"name", record.issuetype.name}};
    for (const auto& [key, value] : record.ExtraFields()) written[key] = value;
    json::object body;
    body["fields"] = std::move(written);
    return Write(body);
}

JiraUpdateDescription::JiraUpdateDescription(std::string key, std::string text)
    : jiraKey(std::move(key)), description(std::move(text)) {}

std::string JiraUpdateDescription::toJson() const {
    json::object body;
    body["update"] = json::object{{"fields", json::object{{"description", description}}}};
    return Write(body);
}

std::unique_ptr<JiraUpdateIssueAssignee> JiraUpdateIssueAssignee::Build(std::string issueId, std::string assignee) {
    auto request = std::make_unique<JiraUpdateIssueAssignee>();
    request->issueID = std::move(issueId);
    request->assigneeName = std::move(assignee);
    return request;
}

std::string JiraUpdateIssueAssignee::toJson() const {
    json::object body;
    body["set"] = json::object{{"assignee", json::object{{"name", assigneeName}}}};
    return Write(body);
}

bool JiraSearchResult::FromJson(std::string_view text, std::string& error) {
    VoJsonParseResult parsed;
    const json::object* root = ParseObject(text, parsed, error);
    if (root == nullptr) return false;
    ReadInt(*root, "startAt", startAt);
    ReadInt(*root, "maxResults", maxResults);
    ReadInt(*root, "total", total);
    if (const json::value* list = root->if_contains("issues"); list != nullptr && list->is_array()) {
        for (const json::value& item : list->get_array()) {
            Issue issue;
            if (item.is_object()) {
                const json::object& object = item.get_object();
                ReadText(object, "id", issue.id);
                ReadText(object, "key", issue.key);
                if (const json::value* fields = object.if_contains("fields"); fields && fields->is_object()) {
                    ReadText(fields->get_object(), "description", issue.fields.description);
                }
            }
            issues.push_back(std::move(issue));
        }
    }
    return true;
}

bool JiraCreateIssueResult::FromJson(std::string_view text, std::string& error) {
    VoJsonParseResult parsed;
    const json::object* root = ParseObject(text, parsed, error);
    if (root == nullptr) return false;
    ReadText(*root, "key", key);
    return true;
}

bool JiraUpdateDescriptionResult::FromJson(std::string_view text, std::string& error) {
    VoJsonParseResult parsed;
    return ParseObject(text, parsed, error) != nullptr;
}

bool JiraUpdateIssueAssigneeResult::FromJson(std::string_view text, std::string& error) {
    VoJsonParseResult parsed;
    return ParseObject(text, parsed, error) != nullptr;
}

}  // namespace Thornvale::UF
