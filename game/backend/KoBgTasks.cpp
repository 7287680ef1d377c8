/*
 * Builds the login, logout, download and server-request tasks on the shared background-task class.
 * The main login and the logout do no work of their own: they take their result from dependencies
 * as these report completion. The download looks up the missing bundles at its start, and its
 * outcome arrives through a response or a timeout; the server request is polled through OnUpdate.
 * Since several of these events can arrive for one task, the handlers check Result() first and
 * keep a result already set.
 */
#include "game/backend/KoBgTasks.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/assets/VoDlcManager.h"
#include "engine/assets/VoDownloadBundleGroupRequest.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerRequest.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsManager.h"

namespace {

// No error gives a null result, which leaves the new task open; with an error the task is complete
// from construction.
std::shared_ptr<KoBackgroundTaskResult> FailureOf(std::exception_ptr error) {
    return error ? std::make_shared<KoBackgroundTaskResult>(std::move(error)) : nullptr;
}

// The failure carrying the task's own error message.
std::shared_ptr<KoBackgroundTaskResult> FailureLike(const KoBackgroundTask& task) {
    const auto& result = task.Result();
    // Two fallbacks: one for a task without a result, one for a result without a message.
    return KoBackgroundTaskResult::Failure(result ? result->ErrorMessage().value_or("Unknown error") : "Unknown error");
}

}  // namespace

KoBgTaskGeneric::KoBgTaskGeneric(std::shared_ptr<KoBackgroundTaskResult> result) : KoBackgroundTask(std::move(result)) {
    SummaryString = "Generic background task";
}

// -- main login -------------------------------------------------------------------

KoBgTaskLogin::KoBgTaskLogin(bool downloadBundles, std::exception_ptr error)
    : KoBackgroundTask(FailureOf(std::move(error))), _downloadBundles(downloadBundles) {
    SummaryString = Name;
    SetExecutionType(DependentExecution::Sequential);
}

void KoBgTaskLogin::OnDependentTaskCompleted(KoBackgroundTask& dependentTask) {
    KoBackgroundTask::OnDependentTaskCompleted(dependentTask);
    // Dependencies of another type get no more than the base class's handling above.
    if (dynamic_cast<KoBgTaskHlvLogin*>(&dependentTask) != nullptr) {
        VoAssert::IsNotNull(dynamic_cast<const KoBgTaskHlvLoginResult*>(dependentTask.Result().get()),
                            "The social login ended without a social-login result");
        std::shared_ptr<KoBackgroundTaskResult> outcome;
        if (dependentTask.HasError()) {
            outcome = FailureLike(dependentTask);
        } else {
            // Added before the own result is set below, so at that moment the task already has the
            // download as a dependency.
            if (_downloadBundles) AddDependency(std::make_shared<KoBgTaskDownloadBundles>());
            outcome = KoBackgroundTaskResult::Success();
        }
        // A result given earlier, for instance the constructor's error, stays.
        if (Result() == nullptr) SetResult(std::move(outcome));
    } else if (dynamic_cast<KoBgTaskDownloadBundles*>(&dependentTask) != nullptr) {
        // The download's own failure stays visible through HasError.
        if (Result() == nullptr) SetResult(KoBackgroundTaskResult::Success());
    }
}

// -- logout -------------------------------------------------------------------------

KoBgTaskLogout::KoBgTaskLogout(std::exception_ptr error) : KoBackgroundTask(FailureOf(std::move(error))) {
    VoPlayerManager& players = VoPlayerManager::Instance();
    // CurrentPlayer is read just when the player is valid, and the id stays that of the player at
    // construction.
    SummaryString = "Logout player : " + (players.IsPlayerValid() ? players.CurrentPlayer().PlayerId() : std::string());
    SetExecutionType(DependentExecution::Sequential);
}

std::shared_ptr<KoBgTaskLogout> KoBgTaskLogout::Create(std::exception_ptr error) {
    // Tested before the move in the next statement, after which error can no longer be relied on.
    const bool failed = error != nullptr;
    auto task = std::make_shared<KoBgTaskLogout>(std::move(error));
    // A dependency knows its parent weakly, so it is added once the task is shared.
    if (!failed) task->AddDependency(std::make_shared<KoBgTaskHlvLogout>());
    return task;
}

void KoBgTaskLogout::OnDependentTaskCompleted(KoBackgroundTask& dependentTask) {
    VoAssert::IsTrue(dependentTask.Parent().get() == this,
                     "Internal error - incorrect parent, task is not a dependency of ours");
    // Waits for the last dependency to finish, then decides once.
    if (!AreDependenciesComplete() || Result() != nullptr) return;
    if (HasError()) {
        const std::shared_ptr<KoBackgroundTask> failed = GetFirstErrorTask();
        SetResult(failed ? FailureLike(*failed) : KoBackgroundTaskResult::Failure("Unknown error"));
    } else {
        SetResult(KoBackgroundTaskResult::Success());
    }
}

// -- bundle download ------------------------------------------------------------------

KoBgTaskDownloadBundles::KoBgTaskDownloadBundles() : _alive(std::make_shared<KoBgTaskDownloadBundles*>(this)) {
    VoAssert::IsTrue(VoPlayerManager::Instance().IsPlayerValid(), "Bundle download without a current player");
    // The criteria are fixed here, so the lookup at the start and the check after the download use
    // the same ones. Without player data Adventure keeps its default.
    if (KoPlayerData* data = KoPlayerManager::Data()) _downloadCriteria.Adventure = data->GetProgressAdventureNumber();
    _downloadCriteria.BuildNumber = VoAppConfig::Instance()->BuildNumber->Value();
    UpdateSummaryString();
}

void KoBgTaskDownloadBundles::UpdateSummaryString() {
    SummaryString = "Downloading asset bundles (" + _downloadCriteria.ToString() + ")";
    // A null list means that nothing is missing or, before the start, that nothing was looked up
    // yet.
    SummaryString += _filesToDownload ? "  Files = " + std::to_string(_filesToDownload->Count())
                                      : std::string("  No download required");
}

void KoBgTaskDownloadBundles::StartTaskInternal() {
    std::shared_ptr<KoServerSettingsManager::KoServerSettings> settings;
    // The cast gives null for settings of another type; that matters below only if something has
    // to be downloaded.
    if (VoServerSettingsManager::HasCurrentSettings()) {
        settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(
            VoServerSettingsManager::GetCurrentSettings());
    }
    // A manifest that cannot be walked fails this task, not its parent's start.
    std::optional<std::string> walkError;
    try {
        _filesToDownload = KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(_downloadCriteria);
    } catch (const std::exception& error) {
        walkError = error.what();
    }
    // Checked first: when the lookup of a first start throws, _filesToDownload is still null and
    // would pass below for nothing to download.
    if (walkError) {
        SetResult(KoBackgroundTaskResult::Failure(*walkError));
    } else if (_filesToDownload != nullptr && settings == nullptr) {
        SetResult(KoBackgroundTaskResult::Failure("No download address for the current environment"));
    } else if (_filesToDownload != nullptr) {
        // Logged before StartDownload, so a response arriving during that call cannot be logged
        // ahead of the start.
        KoAnalytics::Instance()->DownloadStart(AnalyticsLocation, &_downloadCriteria, _filesToDownload.get());
        const auto& primary = settings->DownloadableAssets();
        const auto& fallback = settings->DownloadableAssetsFallback();
        std::weak_ptr<KoBgTaskDownloadBundles*> alive = _alive;
        _downloadGroup = KoDlcManager::Instance().StartDownload(
            _filesToDownload, primary ? primary->ServerUrl.value_or(std::string()) : std::string(),
            fallback ? fallback->ServerUrl : std::nullopt,
            [alive](std::shared_ptr<VoDownloadBundleGroupResponse> response, bool) {
                if (const std::shared_ptr<KoBgTaskDownloadBundles*> self = alive.lock()) {
                    (*self)->OnDownloadResponse(response);
                }
            });
    } else {
        SetResult(KoBackgroundTaskResult::Success());
    }
    // Runs after the lookup, so the text carries the file count.
    UpdateSummaryString();
    KoBackgroundTask::StartTaskInternal();
}

// The checks build on each other: promotion needs a response without an error, and the final
// lookup needs the promoted files in place.
void KoBgTaskDownloadBundles::OnDownloadResponse(const std::shared_ptr<VoDownloadBundleGroupResponse>& response) {
    std::shared_ptr<KoBackgroundTaskResult> outcome;
    if (response == nullptr) {
        outcome = KoBackgroundTaskResult::Failure("Download failed");
    } else if (response->IsError()) {
        outcome = KoBackgroundTaskResult::Failure(response->ErrorMessage());
    } else if (!KoDlcManager::Instance().PromoteDownloadedGroup(*response)) {
        outcome = KoBackgroundTaskResult::Failure("Download promotion failed");
    } else if (KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(_downloadCriteria) != nullptr) {
        // The same lookup as at the start; after a complete download it has to come back null.
        outcome = KoBackgroundTaskResult::Failure("Missing downloads for criteria remain");
    } else {
        outcome = KoBackgroundTaskResult::Success();
    }
    // Logged even after a timeout has set the result; the promotion above has taken place all the
    // same, while the task's result stays.
    KoAnalytics::Instance()->LogDownloadComplete(!outcome->IsError());
    if (Result() == nullptr) SetResult(std::move(outcome));
}

double KoBgTaskDownloadBundles::ProgressInternal() const {
    const double download = _downloadGroup ? static_cast<double>(_downloadGroup->GetProgress()) : 1.0;
    // The product of both shares: half a download with a timer progress of 0.8 gives 0.4. Before a
    // download group exists the timer alone counts.
    return download * GetTimerProgress();
}

void KoBgTaskDownloadBundles::OnTimerTimeout() {
    // The game goes on without the bundles.
    if (Result() == nullptr) SetResult(KoBackgroundTaskResult::Success());
}

// -- one server request ----------------------------------------------------------------

KoBgTaskServerRequest::KoBgTaskServerRequest(std::shared_ptr<VoServerRequest> request) : _request(std::move(request)) {
    UpdateSummaryString();
}

void KoBgTaskServerRequest::UpdateSummaryString() {
    SummaryString = "KoBgTaskServerRequest: " + (_request ? _request->GetSummaryString() : std::string("[null]"));
}

void KoBgTaskServerRequest::StartTaskInternal() {
    if (_request) VoServer::Instance().StartRequest(_request)->Dispose();
    // The response is found by polling, so this task registers no callback with the request.
    OnUpdate = &KoBgTaskServerRequest::OnUpdateCheckForCompletion;
    UpdateSummaryString();
    KoBackgroundTask::StartTaskInternal();
}

void KoBgTaskServerRequest::OnUpdateCheckForCompletion(KoBackgroundTask& task) {
    auto* self = dynamic_cast<KoBgTaskServerRequest*>(&task);
    // The cast turns the base reference that OnUpdate passes back into this type. A task without a
    // request is left open here.
    if (self == nullptr || self->_request == nullptr || self->Result() != nullptr) return;
    const std::shared_ptr<IVoServerResponse> response = self->_request->Response();
    if (response == nullptr) return;
    self->SetResult(response->IsError() ? KoBackgroundTaskResult::Failure(response->ErrorMessage())
                                        : KoBackgroundTaskResult::Success());
}

void KoBgTaskServerRequest::OnTimerTimeout() {
    // The request itself goes on; its response changes nothing.
    if (Result() == nullptr) SetResult(KoBackgroundTaskResult::Failure("Timeout"));
}
