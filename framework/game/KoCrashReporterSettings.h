#pragma once
// The game's crash-reporter settings: how a crash becomes an issue in the
// tracker (summary and description layout, two custom fields) and the query
// that looks for an existing issue of the same crash.

#include <memory>
#include <string>
#include <vector>

#include "framework/CrashReporterSettings.h"
#include "framework/JiraRequests.h"

class KoJiraCreateIssue : public Thornvale::UF::JiraCreateIssue {
public:
    struct KoFields : Thornvale::UF::JiraCreateIssue::Fields {
        std::string customfield_11352;
        std::string customfield_10457;

        std::vector<std::pair<std::string, std::string>> ExtraFields() const override {
            return {{"customfield_11352", customfield_11352}, {"customfield_10457", customfield_10457}};
        }
    };

    KoJiraCreateIssue() : _koFields(std::make_unique<KoFields>()) {}

    KoFields& koFields() { return *_koFields; }
    void ReplaceFields(std::unique_ptr<KoFields> replacement) { _koFields = std::move(replacement); }

    Fields& fields() override { return *_koFields; }
    const Fields& fields() const override { return *_koFields; }

private:
    std::unique_ptr<KoFields> _koFields;
};

class KoCrashReporterSettings : public Thornvale::UF::CrashReporterSettings {
public:
    static constexpr int MaxStackCharacterCount = 200;

    KoCrashReporterSettings() = default;

    std::string GetKelmbridgeID() override { return {}; }
    std::string GetClientVersion() override;
    std::string GetAssetBundleVersion() override;
    std::string GetServerVersion() override { return {}; }
    std::vector<std::string> GetLabels() override { return {}; }
    bool ShouldSkipJIRABugAutogeneration() override { return false; }
    bool ShouldIgnoreLog(const Thornvale::UF::CrashReporterLog&) override { return false; }
    std::string GetEnvironment() override { return {}; }
    std::int32_t GetKelmbridgeGameID() override { return 0; }
    std::string GetKelmbridgePortalURL() override { return {}; }
    void OnDisplayLog(Thornvale::UF::LogDisplayOptions, const Thornvale::UF::CrashReporterLog&) override {}
    std::unique_ptr<Thornvale::UF::JiraCreateIssue> BuildJiraCreateIssueInstance(Thornvale::UF::LogType t,
                                                                                 const std::string& summary,
                                                                                 const std::string& stack) override;
    std::unique_ptr<Thornvale::UF::JiraSearch> BuildJiraSearchInstance(Thornvale::UF::LogType t,
                                                                       const std::string& summary,
                                                                       const std::string& stack) override;

    // Blanks in place of the characters the tracker's text search treats
    // specially, then trimmed.
    static std::string Sanitize(const std::string& input);
    // A JQL string literal of text for a text-search clause: between single
    // quotes, every character that could end the literal or act as search
    // syntax escaped, control characters as blanks.
    static std::string QuoteSearchText(const std::string& text);
    // A JQL string literal of a plain value (a project or type name).
    static std::string QuoteValue(const std::string& text);
};
