/*
 * Builds the crash reporter's settings in three layers: the defaults of a fresh record, then the
 * fields a JSON file supplies, then five environment variables that win over both. Load runs the
 * layers in that order and reads variables only through the lookup function it is given, so a
 * caller can pass something other than the process environment. A file that cannot be read or
 * parsed costs only the middle layer: Load logs a warning and still returns a usable record.
 */
#include "framework/CrashReporterSettingsData.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoDebug.h"

namespace Thornvale::UF {

namespace json = boost::json;

namespace {

// An absent key or a value of another kind, null included, leaves the field as it was. An empty
// string in the file is still a string and replaces the field.
void ReadText(const json::object& object, std::string_view key, std::string& field) {
    if (const json::value* value = object.if_contains(key); value != nullptr && value->is_string()) {
        field = std::string(value->get_string());
    }
}

void ReadInt(const json::object& object, std::string_view key, std::int32_t& field) {
    const json::value* value = object.if_contains(key);
    if (value == nullptr) return;
    // The range is checked before the cast, so 2147483648, one past the maximum, leaves the field
    // alone instead of wrapping. Boost.JSON holds 10000 as an integer but 10000.0 as a double,
    // which neither branch accepts.
    if (value->is_int64() && value->get_int64() >= std::numeric_limits<std::int32_t>::min() &&
        value->get_int64() <= std::numeric_limits<std::int32_t>::max()) {
        field = static_cast<std::int32_t>(value->get_int64());
    } else if (value->is_uint64() && value->get_uint64() <= std::numeric_limits<std::int32_t>::max()) {
        field = static_cast<std::int32_t>(value->get_uint64());
    }
}

// The pointer refers into the parsed document and is valid only while that document lives. Null
// covers both an absent key and a value that is not an object, so the caller skips the whole
// section.
const json::object* Child(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value != nullptr && value->is_object() ? &value->get_object() : nullptr;
}

// A variable that is set but empty counts as unset here. With neither variable usable the result
// is an empty path, which Load takes as having no file.
std::string DefaultFilePath(const CrashReporterSettingsData::Environment& environment) {
    if (auto configHome = environment("XDG_CONFIG_HOME"); configHome && !configHome->empty()) {
        return (std::filesystem::path(*configHome) / "quorv" / "crash-reporter.json").string();
    }
    if (auto home = environment("HOME"); home && !home->empty()) {
        return (std::filesystem::path(*home) / ".config" / "quorv" / "crash-reporter.json").string();
    }
    return {};
}

// A variable that is set but empty still overrides and clears the field; only an unset one keeps
// it.
void Override(const CrashReporterSettingsData::Environment& environment, std::string_view name, std::string& field) {
    if (auto value = environment(name)) field = *value;
}

}  // namespace

CrashReporterSettingsData::Environment CrashReporterSettingsData::ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // A string_view need not end in a zero byte, which getenv requires, so the name is copied
        // into a string first.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

// Writes straight into the caller's record, so fields the text does not mention keep what they
// held. Both failure returns come before the first write, and error is set only on those paths.
bool CrashReporterSettingsData::ReadJson(std::string_view text, CrashReporterSettings::Data& data, std::string& error) {
    VoJsonParseResult parsed = VoJson::Parse(text);
    if (!parsed.Ok()) {
        error = parsed.Error;
        return false;
    }
    if (!parsed.Value->is_object()) {
        error = "not a JSON object";
        return false;
    }
    const json::object& root = parsed.Value->get_object();
    ReadText(root, "JIRABugURL", data.JIRABugURL);
    ReadText(root, "SkippableCrashMessage", data.SkippableCrashMessage);
    ReadText(root, "CrashMessage", data.CrashMessage);
    if (const json::value* labels = root.if_contains("Labels"); labels != nullptr && labels->is_array()) {
        // The file's list replaces the earlier one instead of adding to it. Items that are not
        // strings are dropped: ["a", 3, "b"] gives a and b, and an empty array clears the list.
        data.Labels.clear();
        for (const json::value& label : labels->get_array()) {
            if (label.is_string()) data.Labels.emplace_back(label.get_string());
        }
    }
    if (const json::object* slack = Child(root, "SlackPayload")) {
        auto& s = data.SlackPayload;
        ReadText(*slack, "SlackPayloadURL", s.SlackPayloadURL);
        ReadText(*slack, "SlackChannelName", s.SlackChannelName);
        ReadText(*slack, "SlackBotName", s.SlackBotName);
        ReadText(*slack, "SlackChannelID", s.SlackChannelID);
        ReadInt(*slack, "ExceedingCharacterCount", s.ExceedingCharacterCount);
        ReadText(*slack, "SlackAppURL", s.SlackAppURL);
    }
    if (const json::object* jira = Child(root, "DirectJIRA")) {
        auto& j = data.DirectJIRA;
        ReadText(*jira, "urlBase", j.urlBase);
        ReadText(*jira, "username", j.username);
        ReadText(*jira, "password", j.password);
        ReadInt(*jira, "projectID", j.projectID);
        ReadText(*jira, "issueTypeByName", j.issueTypeByName);
        ReadText(*jira, "projectByName", j.projectByName);
    }
    return true;
}

CrashReporterSettings::Data CrashReporterSettingsData::Load(const Environment& environment) {
    CrashReporterSettings::Data data;
    std::string path = environment(FileVariable).value_or(std::string());
    if (path.empty()) path = DefaultFilePath(environment);
    std::error_code statusError;
    // The error_code overload keeps a failed lookup from throwing. For a missing file both tests
    // below are false, so nothing is logged and the defaults stand. Links are followed, so a link
    // to a plain file is read.
    const std::filesystem::file_status status =
        path.empty() ? std::filesystem::file_status() : std::filesystem::status(path, statusError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A folder or a pipe is never opened: a pipe would hold the start.
        VoDebug::WarnProd("Crash reporter settings not read from {0}: not a plain file", path);
    } else if (std::filesystem::is_regular_file(status)) {
        // Read as the system's other JSON files are: a leading byte-order mark is dropped.
        std::string text;
        std::string error;
        if (!VoJson::ReadTextFile(path, text, error) || !ReadJson(text, data, error)) {
            // A warning: the crash reporter itself listens for errors. The
            // reason comes from the reader or the parser and quotes no content.
            VoDebug::WarnProd("Crash reporter settings not read from {0}: {1}", path,
                              error.empty() ? std::string("unreadable") : error);
            // Back to the defaults, so that a failed file contributes no field at all.
            data = CrashReporterSettings::Data();
        }
    }
    // These run last and outside the file branch, so they apply with or without a file.
    Override(environment, "QUORV_JIRA_URL", data.DirectJIRA.urlBase);
    Override(environment, "QUORV_JIRA_USERNAME", data.DirectJIRA.username);
    Override(environment, "QUORV_JIRA_PASSWORD", data.DirectJIRA.password);
    Override(environment, "QUORV_JIRA_BUG_URL", data.JIRABugURL);
    Override(environment, "QUORV_SLACK_PAYLOAD_URL", data.SlackPayload.SlackPayloadURL);
    return data;
}

}  // namespace Thornvale::UF
