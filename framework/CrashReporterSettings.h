#pragma once
// The crash reporter's one point of configuration: the addresses, account and
// texts of a report (`data`) and the operations through which the game gives
// its versions, filters and issue-tracker requests. The framework declares it
// abstract; Instance() creates the game's one concrete subclass.
//
// `data` is filled when the settings are created, from a local JSON file and
// the environment (see CrashReporterSettingsData.h): addresses and the
// tracker's account are deployment settings and never part of the code, the
// content or a log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/CrashLog.h"
#include "framework/Singleton.h"

namespace Thornvale::UF {

class JiraCreateIssue;
class JiraSearch;

class CrashReporterSettings : public Util::AbstractSingleton<CrashReporterSettings> {
public:
    struct Data {
        struct SlackPayloadData {
            std::string SlackPayloadURL;
            std::string SlackChannelName;
            std::string SlackBotName;
            std::string SlackChannelID;
            std::int32_t ExceedingCharacterCount = 0;
            std::string SlackAppURL;
        };
        struct DirectJIRACommandData {
            std::string urlBase;
            std::string username;
            std::string password;
            std::int32_t projectID = 0;
            std::string issueTypeByName;
            std::string projectByName;
        };

        std::string JIRABugURL;
        std::string SkippableCrashMessage;
        std::string CrashMessage;
        std::vector<std::string> Labels;
        SlackPayloadData SlackPayload;
        DirectJIRACommandData DirectJIRA;
    };

    Data data;

    ~CrashReporterSettings() override;

    virtual std::string GetKelmbridgeID() = 0;
    virtual std::string GetClientVersion() = 0;
    virtual std::string GetAssetBundleVersion() = 0;
    virtual std::string GetServerVersion() = 0;
    virtual std::vector<std::string> GetLabels() = 0;
    virtual bool ShouldSkipJIRABugAutogeneration() = 0;
    virtual bool ShouldIgnoreLog(const CrashReporterLog& log) = 0;
    virtual std::string GetEnvironment() = 0;
    virtual std::int32_t GetKelmbridgeGameID() = 0;
    virtual std::string GetKelmbridgePortalURL() = 0;
    virtual void OnDisplayLog(LogDisplayOptions displayOptions, const CrashReporterLog& toDisplay) = 0;
    virtual std::string FilterSummary(const std::string& input) { return input; }
    virtual std::unique_ptr<JiraCreateIssue> BuildJiraCreateIssueInstance(LogType t, const std::string& summary,
                                                                          const std::string& stack) = 0;
    virtual std::unique_ptr<JiraSearch> BuildJiraSearchInstance(LogType t, const std::string& summary,
                                                                const std::string& stack) = 0;

protected:
    // Fills `data` from the deployment settings.
    CrashReporterSettings();
};

}  // namespace Thornvale::UF
