#pragma once
// The crash dialog: SkippableCrashReportMenu fills the labels of one report;
// SkippableCrashReportStatusPanel files it in the issue tracker (search
// first, create when nothing matches) and offers the view, blocked and
// continue buttons. Both are wired up when the dialog is built; show and hide
// mean the active flag of an element's scene object.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"
#include "framework/CrashLog.h"
#include "framework/JiraRequester.h"
#include "platform/engine/UI.h"

namespace Thornvale::UF {

class JiraSearch;

// Tracks one search: finished or not, and the issue it matched.
class SkippableCrashReportStatusSearch : public std::enable_shared_from_this<SkippableCrashReportStatusSearch> {
public:
    static std::shared_ptr<SkippableCrashReportStatusSearch> Create(std::shared_ptr<const JiraSearch> request,
                                                                    std::function<void()> onFinished);

    VoCoroutine StartRequest() { return requester->StartRequest(); }
    // A hit without an issue key counts as no match.
    void OnSearchFinished(const JiraSearchResult& result);
    // An error counts as no match.
    void OnSearchError(const std::string& error, const std::string& body);

    std::function<void()> onFinished;
    std::shared_ptr<JiraRequester<JiraSearchResult>> requester;
    bool IsFinished = false;
    std::optional<JiraSearchResult::Issue> MatchingIssue;

private:
    SkippableCrashReportStatusSearch() = default;
};

class SkippableCrashReportStatusPanel : public VoComponent {
public:
    std::weak_ptr<platform::Button> IAmBlockedButton;
    std::weak_ptr<platform::Button> ViewJIRAButton;
    std::weak_ptr<platform::Button> ContinueButton;
    std::weak_ptr<VoUIText> SkipText;
    std::weak_ptr<VoUIText> HardCrashText;
    std::weak_ptr<VoUIText> ViewJIRAText;
    std::weak_ptr<VoUIText> JIRAStatusText;

    std::optional<CrashReportContextData> contextData;
    std::vector<std::shared_ptr<SkippableCrashReportStatusSearch>> searches;
    std::int32_t dotCount = 0;

    static constexpr float DotInterval = 0.3f;

    void Show(const CrashReportContextData& context);
    void DisplayActionText();
    void FindExistingJIRAIssues();
    void UpdateSearchText();
    void UpdateCreateText();
    void TryStopSearch();
    void CreateNewJIRAIssue();
    // An answer without the new key is handled as a failed creation.
    void OnCreateSuccess(const JiraCreateIssueResult& result);
    void OnCreateError(const std::string& error, const std::string& body);
    void DisplayJIRAIssue(const std::string& issueKey);
    void DisplayJIRAIssue(const JiraSearchResult::Issue& issue) { DisplayJIRAIssue(issue.key); }
    void DisplayJIRAIssue(const JiraCreateIssueResult& result) { DisplayJIRAIssue(result.key); }
    void TryDisplayContinue();
    void DisplayBlocked();

    // Whether the dot animation of the search or of the creation is running.
    bool IsSearchTextRunning() const;
    bool IsCreateTextRunning() const;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
    void OnEnable() override;

private:
    // The log type a report is filed with: Error when skippable, else Exception.
    LogType RequestType() const;
    void AnimateDots(const char* const (&texts)[3]);
    VoLoopHandlePtr StartRepeating(const char* tag, void (SkippableCrashReportStatusPanel::*step)());

    VoLoopHandlePtr _searchTextTimer;
    VoLoopHandlePtr _createTextTimer;
};

class SkippableCrashReportMenu : public platform::Component {
public:
    std::weak_ptr<VoUIText> callStackLabel;
    std::weak_ptr<VoUIText> crashInfoLabel;
    std::weak_ptr<VoUIText> clientVersion;
    std::weak_ptr<VoUIText> assetBundleVersion;
    std::weak_ptr<VoUIText> serverVersion;
    std::weak_ptr<VoUIText> engineVersion;
    std::weak_ptr<VoUIText> isDebug;
    std::weak_ptr<SkippableCrashReportStatusPanel> panel;

    CrashReportContextData crashReportContextData;

    void Show(const CrashReportContextData& context);
};

}  // namespace Thornvale::UF
