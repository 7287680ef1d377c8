/*
 * Fills the crash dialog and drives the filing of its report. Show stores the report, and enabling
 * the panel afterwards starts a search whose completion callback runs TryStopSearch. That either
 * shows the match, offers the blocked button, or has a new issue created, whose callbacks finish
 * the dialog. The search and creation animations share one label and one dot counter, so only one
 * may run at a time. Callbacks and loops hold weak references and do nothing once the panel is
 * gone.
 */
#include "framework/SkippableCrashReportMenu.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoUrlPath.h"
#include "framework/CrashReporterSettings.h"
#include "framework/SlackUtils.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace Thornvale::UF {

namespace {

// A key the tracker answered that can name an issue below the bug address: a
// dot segment would name the address's own folder or the one above it.
bool NamesAnIssue(const std::string& key) { return !key.empty() && key != "." && key != ".."; }

// Trailing spaces pad the three frames to the same number of characters, so the text keeps its
// length while dots are added.
constexpr const char* SearchTexts[3] = {"Searching for exisitng JIRA issue.  ", "Searching for exisitng JIRA issue.. ",
                                        "Searching for exisitng JIRA issue..."};
constexpr const char* CreateTexts[3] = {"Adding new JIRA issue.  ", "Adding new JIRA issue.. ",
                                        "Adding new JIRA issue..."};

template <class T>
std::shared_ptr<T> Live(const std::weak_ptr<T>& weak) {
    // An element can be marked destroyed while something still holds it, so a successful lock
    // alone does not make it usable.
    auto locked = weak.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// An element that is unset, destroyed or without a scene object is passed over, so callers need no
// checks of their own.
template <class T>
void SetShown(const std::weak_ptr<T>& element, bool shown) {
    if (auto live = Live(element)) {
        if (platform::SceneObject* object = live->GetSceneObject()) object->SetActive(shown);
    }
}

void SetLabel(const std::weak_ptr<VoUIText>& label, std::string text) {
    if (auto live = Live(label)) live->SetText(std::move(text));
}

// Only one handler per button, so one press never fires twice.
void ReplaceClick(const std::weak_ptr<platform::Button>& button, platform::Button::Listener listener) {
    if (auto live = Live(button)) {
        live->RemoveAllListeners();
        live->AddListener(std::move(listener));
    }
}

// The weak pointer is taken by value because the coroutine's frame outlives the call that created
// it.
VoCoroutineSequence RepeatEvery(std::weak_ptr<SkippableCrashReportStatusPanel> weak, float interval,
                                void (SkippableCrashReportStatusPanel::*step)()) {
    while (true) {
        co_yield VoYield::WaitForSeconds(interval);
        // Locked only after the wait and released at the end of each pass, so the suspended loop
        // does not keep the panel alive.
        auto panel = VoLockLive(weak);
        if (!panel) break;
        (panel.get()->*step)();
    }
    co_yield VoYield::Stop();
}

}  // namespace

// --- search ---------------------------------------------------------------

std::shared_ptr<SkippableCrashReportStatusSearch> SkippableCrashReportStatusSearch::Create(
    std::shared_ptr<const JiraSearch> request, std::function<void()> onFinished) {
    // Plain new, because std::make_shared cannot reach the private constructor.
    std::shared_ptr<SkippableCrashReportStatusSearch> search(new SkippableCrashReportStatusSearch());
    search->onFinished = std::move(onFinished);
    // The search owns the requester, so a strong pointer stored in the requester's callbacks would
    // make the two keep each other alive.
    std::weak_ptr<SkippableCrashReportStatusSearch> weak = search;
    search->requester = JiraRequester<JiraSearchResult>::Create(
        std::move(request),
        [weak](const JiraSearchResult& result) {
            if (auto self = weak.lock()) self->OnSearchFinished(result);
        },
        [weak](const std::string& error, const std::string& body) {
            if (auto self = weak.lock()) self->OnSearchError(error, body);
        });
    return search;
}

void SkippableCrashReportStatusSearch::OnSearchFinished(const JiraSearchResult& result) {
    // A hit that names no issue cannot be shown: it counts as no match.
    if (result.total > 0 && !result.issues.empty() && NamesAnIssue(result.issues.front().key)) {
        MatchingIssue = result.issues.front();
    }
    // Set before the callback: TryStopSearch returns early while a listed search is unfinished,
    // and the dialog would stay on the search text.
    IsFinished = true;
    if (onFinished) onFinished();
}

void SkippableCrashReportStatusSearch::OnSearchError(const std::string& error, const std::string& /*body*/) {
    // A warning: an error line would be captured as a report of its own.
    VoDebug::WarnProd("Search for an existing issue failed: {0}", error);
    // MatchingIssue stays empty here, so TryStopSearch goes on to the blocked button or a new
    // issue just as after a search without hits.
    IsFinished = true;
    if (onFinished) onFinished();
}

// --- menu -----------------------------------------------------------------

void SkippableCrashReportMenu::Show(const CrashReportContextData& context) {
    crashReportContextData = context;
    SetLabel(callStackLabel, context.callStack);
    SetLabel(crashInfoLabel, context.crashInfo);
    CrashReporterSettings& settings = CrashReporterSettings::Instance();
    SetLabel(clientVersion, "Client: " + settings.GetClientVersion());
    SetLabel(assetBundleVersion, "Bundles: " + settings.GetAssetBundleVersion());
    SetLabel(serverVersion, "Server: " + settings.GetServerVersion());
    SetLabel(engineVersion, "Engine: " + platform::DeviceInfo::Get().engineVersion);
    SetShown(isDebug, false);
    // This only hands over the report and resets the panel's elements; the search itself begins in
    // the panel's OnEnable.
    if (auto statusPanel = Live(panel)) statusPanel->Show(context);
}

// --- panel ----------------------------------------------------------------

LogType SkippableCrashReportStatusPanel::RequestType() const {
    // The whole && expression is the condition, so a panel without a report also answers
    // Exception.
    return contextData && contextData->isSkippable ? LogType::Error : LogType::Exception;
}

void SkippableCrashReportStatusPanel::Show(const CrashReportContextData& context) {
    contextData = context;
    // Buttons left from an earlier report are hidden here; each comes back only when the filing
    // reaches the step that shows it.
    SetShown(IAmBlockedButton, false);
    SetShown(ViewJIRAButton, false);
    SetShown(ContinueButton, false);
    DisplayActionText();
}

void SkippableCrashReportStatusPanel::DisplayActionText() {
    CrashReporterSettings& settings = CrashReporterSettings::Instance();
    SetLabel(SkipText, settings.data.SkippableCrashMessage);
    SetLabel(HardCrashText, settings.data.CrashMessage);
    // Without a report this is false, so the hard crash text is the fallback and exactly one of
    // the two texts is requested.
    bool skippable = contextData && contextData->isSkippable;
    SetShown(SkipText, skippable);
    SetShown(HardCrashText, !skippable);
}

void SkippableCrashReportStatusPanel::OnEnable() { FindExistingJIRAIssues(); }

VoLoopHandlePtr SkippableCrashReportStatusPanel::StartRepeating(const char* tag,
                                                                void (SkippableCrashReportStatusPanel::*step)()) {
    std::weak_ptr<SkippableCrashReportStatusPanel> weak = WeakSelf<SkippableCrashReportStatusPanel>();
    VoCoroutine body = [weak, step] { return RepeatEvery(weak, DotInterval, step); };
    // The first step only starts the wait, so the first tick comes one interval after now.
    return StartLoop(std::move(body), tag, true).CreateHandlePtr();
}

void SkippableCrashReportStatusPanel::FindExistingJIRAIssues() {
    // Nothing to file before the dialog was given a report.
    if (!contextData) return;
    // Dropping earlier searches keeps TryStopSearch from waiting on them or showing their match
    // for the current report.
    searches.clear();
    _searchTextTimer.reset();
    // The creation animation writes to the same label and advances the same dotCount, so its
    // handle goes before the search animation starts.
    _createTextTimer.reset();
    CrashReporterSettings& settings = CrashReporterSettings::Instance();
    std::shared_ptr<const JiraSearch> request = settings.BuildJiraSearchInstance(
        RequestType(), settings.FilterSummary(contextData->crashInfo), contextData->callStack);
    std::weak_ptr<SkippableCrashReportStatusPanel> weak = WeakSelf<SkippableCrashReportStatusPanel>();
    auto search = SkippableCrashReportStatusSearch::Create(std::move(request), [weak] {
        if (auto panel = VoLockLive(weak)) panel->TryStopSearch();
    });
    // Listed before its request starts, since TryStopSearch sees only this list and would take an
    // empty one for a search without a match.
    searches.push_back(search);
    StartLoop(search->StartRequest(), "JiraSearch");

    SetShown(JIRAStatusText, true);
    dotCount = 0;
    // Draws the first frame at once; the repeating loop would leave the old text up for its first
    // interval.
    UpdateSearchText();
    _searchTextTimer = StartRepeating("UpdateSearchText", &SkippableCrashReportStatusPanel::UpdateSearchText);
}

void SkippableCrashReportStatusPanel::AnimateDots(const char* const (&texts)[3]) {
    auto label = Live(JIRAStatusText);
    if (dotCount > 2) {
        dotCount = 0;
        if (label) label->SetText(texts[0]);
    } else if (dotCount == 2) {
        if (label) {
            label->SetText(texts[2]);
            // Caps the maximum font size at the size read with the three-dot frame set, so the
            // shorter frames are not sized above it.
            label->SetFontSizeMax(label->GetFontSize());
        }
    } else if (dotCount == 1) {
        if (label) label->SetText(texts[1]);
    } else {
        if (label) label->SetText(texts[0]);
    }
    ++dotCount;
}

void SkippableCrashReportStatusPanel::UpdateSearchText() { AnimateDots(SearchTexts); }

void SkippableCrashReportStatusPanel::UpdateCreateText() { AnimateDots(CreateTexts); }

bool SkippableCrashReportStatusPanel::IsSearchTextRunning() const {
    return _searchTextTimer && _searchTextTimer->Playing();
}

bool SkippableCrashReportStatusPanel::IsCreateTextRunning() const {
    return _createTextTimer && _createTextTimer->Playing();
}

// Called as each search finishes, and acts only when all in the list are done. The first match in
// list order wins, whichever search finished first.
void SkippableCrashReportStatusPanel::TryStopSearch() {
    std::optional<JiraSearchResult::Issue> match;
    for (const auto& search : searches) {
        if (!search->IsFinished) return;
        if (!match && search->MatchingIssue) match = search->MatchingIssue;
    }
    _searchTextTimer.reset();
    // Hidden before the branches, because CreateNewJIRAIssue shows the same label again for its
    // own text.
    SetShown(JIRAStatusText, false);
    if (match) {
        DisplayJIRAIssue(*match);
        TryDisplayContinue();
    } else if (CrashReporterSettings::Instance().ShouldSkipJIRABugAutogeneration()) {
        // With automatic creation switched off nothing is filed; the player gets a button that
        // sends the report to Slack instead.
        DisplayBlocked();
        TryDisplayContinue();
    } else {
        // No continue button yet: OnCreateSuccess or OnCreateError offers it once the creation has
        // ended.
        CreateNewJIRAIssue();
    }
}

void SkippableCrashReportStatusPanel::CreateNewJIRAIssue() {
    if (!contextData) return;
    CrashReporterSettings& settings = CrashReporterSettings::Instance();
    std::shared_ptr<const JiraCreateIssue> request = settings.BuildJiraCreateIssueInstance(
        RequestType(), settings.FilterSummary(contextData->crashInfo), contextData->callStack);
    std::weak_ptr<SkippableCrashReportStatusPanel> weak = WeakSelf<SkippableCrashReportStatusPanel>();
    auto requester = JiraRequester<JiraCreateIssueResult>::Create(
        std::move(request),
        [weak](const JiraCreateIssueResult& result) {
            if (auto panel = VoLockLive(weak)) panel->OnCreateSuccess(result);
        },
        [weak](const std::string& error, const std::string& body) {
            if (auto panel = VoLockLive(weak)) panel->OnCreateError(error, body);
        });
    StartLoop(requester->StartRequest(), "JiraCreateIssue");

    SetShown(JIRAStatusText, true);
    // The search left its own count here; starting from 0 makes the creation text begin with one
    // dot.
    dotCount = 0;
    UpdateCreateText();
    _createTextTimer = StartRepeating("UpdateCreateText", &SkippableCrashReportStatusPanel::UpdateCreateText);
}

void SkippableCrashReportStatusPanel::OnCreateSuccess(const JiraCreateIssueResult& result) {
    // An answer without the new issue's key filed nothing the player can be shown.
    if (!NamesAnIssue(result.key)) {
        // Taking the failure path still ends the animation and offers the continue button for a
        // skippable report.
        OnCreateError("The tracker's answer names no new issue.", std::string());
        return;
    }
    DisplayJIRAIssue(result);
    TryDisplayContinue();
    _createTextTimer.reset();
}

void SkippableCrashReportStatusPanel::OnCreateError(const std::string& error, const std::string& /*body*/) {
    // Dropped before the label is written, since another UpdateCreateText tick would replace the
    // failure text.
    _createTextTimer.reset();
    SetShown(JIRAStatusText, true);
    SetLabel(JIRAStatusText, "Failed to create new issue. Details in logs.");
    // A warning: an error line would be captured as a new report.
    VoDebug::WarnProd("Failed to create new issue: {0}", error);
    // A skippable report must stay skippable, filed or not.
    TryDisplayContinue();
}

// A key "ABC-12" gives the label "View ABC-12 in JIRA". The key is appended straight to
// JIRABugURL, so that setting must bring its own trailing separator.
void SkippableCrashReportStatusPanel::DisplayJIRAIssue(const std::string& issueKey) {
    SetLabel(ViewJIRAText, "View " + issueKey + " in JIRA");
    SetShown(ViewJIRAButton, true);
    SetShown(JIRAStatusText, false);
    // The key is the tracker's text: it stays one segment of the address.
    std::string address = CrashReporterSettings::Instance().data.JIRABugURL + VoUrlPath::EncodeSegment(issueKey);
    // The address is captured by value, so the press depends on neither the panel nor later
    // changes to the settings.
    ReplaceClick(ViewJIRAButton, [address] { platform::Runtime::OpenURL(address); });
}

// Ends each path of the filing. A report that is not skippable keeps the hard crash text and gets
// no way to continue.
void SkippableCrashReportStatusPanel::TryDisplayContinue() {
    DisplayActionText();
    if (!contextData || !contextData->isSkippable) return;
    SetShown(HardCrashText, false);
    // Takes back the text that DisplayActionText has just shown, as the continue button replaces
    // it.
    SetShown(SkipText, false);
    SetShown(ContinueButton, true);
    std::weak_ptr<SkippableCrashReportStatusPanel> weak = WeakSelf<SkippableCrashReportStatusPanel>();
    ReplaceClick(ContinueButton, [weak] {
        auto panel = VoLockLive(weak);
        if (!panel) return;
        // Hides the whole canvas above the panel, not just the panel, and only deactivates it, so
        // the dialog's objects remain.
        if (platform::Canvas* canvas = platform::FindCanvasInParents(*panel)) {
            if (platform::SceneObject* object = canvas->GetSceneObject()) object->SetActive(false);
        }
    });
}

void SkippableCrashReportStatusPanel::DisplayBlocked() {
    SetShown(IAmBlockedButton, true);
    std::weak_ptr<SkippableCrashReportStatusPanel> weak = WeakSelf<SkippableCrashReportStatusPanel>();
    ReplaceClick(IAmBlockedButton, [weak] {
        auto panel = VoLockLive(weak);
        // The report is read at the press, not when the button was set up, so a later Show decides
        // what is sent.
        if (!panel || !panel->contextData) return;
        const CrashReportContextData& report = *panel->contextData;
        const auto& slack = CrashReporterSettings::Instance().data.SlackPayload;
        // SendSlack takes its strings by value, so the loop does not depend on the report
        // reference after this call.
        panel->StartLoop(SlackUtils::SendSlack(report.crashInfo, report.callStack, report.isSkippable,
                                               slack.SlackChannelName, slack.SlackChannelID),
                         "SendSlack");
        // Hidden after the press, so the same report is not posted again by a second one.
        SetShown(panel->IAmBlockedButton, false);
    });
}

}  // namespace Thornvale::UF
