#pragma once
// Where the crash reporter's deployment settings come from. A JSON file
// outside the repository, named by QUORV_CRASH_REPORTER_SETTINGS (default
// $XDG_CONFIG_HOME/quorv/crash-reporter.json, else ~/.config/quorv/...),
// holds the `Data` record under its field names:
//
//   { "JIRABugURL": "...", "SkippableCrashMessage": "...", "CrashMessage": "...",
//     "DirectJIRA": { "urlBase": "...", "username": "...", "password": "...",
//                     "projectID": 10000, "issueTypeByName": "Bug", "projectByName": "..." },
//     "SlackPayload": { "SlackPayloadURL": "...", ... } }
//
// The environment then overrides the secrets and addresses one by one:
// QUORV_JIRA_URL, QUORV_JIRA_USERNAME, QUORV_JIRA_PASSWORD, QUORV_JIRA_BUG_URL,
// QUORV_SLACK_PAYLOAD_URL. A missing file is no error; an unreadable one is
// reported by its path only, never by its content.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/CrashReporterSettings.h"

namespace Thornvale::UF {

class CrashReporterSettingsData {
public:
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    static constexpr std::string_view FileVariable = "QUORV_CRASH_REPORTER_SETTINGS";

    // The process environment.
    static Environment ProcessEnvironment();
    static CrashReporterSettings::Data Load(const Environment& environment);
    // Reads the record's fields from JSON text; keys it does not know are
    // ignored, fields of the wrong kind keep their value. False with the
    // reason when the text is not a JSON object.
    static bool ReadJson(std::string_view text, CrashReporterSettings::Data& data, std::string& error);
};

}  // namespace Thornvale::UF
