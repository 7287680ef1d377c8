#pragma once
// The game's ready-made background tasks: the main login (the social login,
// then the bundles the player's progress needs), the logout, the bundle
// download, one server request, and a task its owner completes by hand.
//
//   auto login = std::make_shared<KoBgTaskLogin>(true);
//   login->AddDependency(socialLoginTask);
//   KoBackEnd::Instance().StartTask(login, onDone);
//
// Main thread only, like every background task.

#include <exception>
#include <memory>
#include <string>

#include "game/assets/KoDlcManager.h"
#include "game/backend/KoBackgroundTask.h"

class VoAssetBundleInfoList;
class VoDownloadBundleGroupRequest;
class VoDownloadBundleGroupResponse;
class VoServerRequest;

class KoBgTaskGeneric : public KoBackgroundTask {
public:
    explicit KoBgTaskGeneric(std::shared_ptr<KoBackgroundTaskResult> result = nullptr);
};

class KoBgTaskLogin : public KoBackgroundTask {
public:
    static constexpr const char* Name = "Main Login";
    // With an error the task is complete at once with that failure.
    explicit KoBgTaskLogin(bool downloadBundles, std::exception_ptr error = nullptr);
    bool DownloadBundles() const noexcept { return _downloadBundles; }
    void OnDependentTaskCompleted(KoBackgroundTask& dependentTask) override;

private:
    bool _downloadBundles;
};

class KoBgTaskLogout : public KoBackgroundTask {
public:
    // A logout with the social logout as its one dependency; with an error
    // it is complete at once with that failure and logs nobody out.
    static std::shared_ptr<KoBgTaskLogout> Create(std::exception_ptr error = nullptr);
    explicit KoBgTaskLogout(std::exception_ptr error = nullptr);
    void OnDependentTaskCompleted(KoBackgroundTask& dependentTask) override;
};

class KoBgTaskDownloadBundles : public KoBackgroundTask {
public:
    static constexpr const char* AnalyticsLocation = "BgTaskDownloadBundles";
    KoBgTaskDownloadBundles();
    void StartTaskInternal() override;
    double ProgressInternal() const override;
    void OnTimerTimeout() override;
    void UpdateSummaryString();
    const KoDownloadCriteria& Criteria() const noexcept { return _downloadCriteria; }

private:
    void OnDownloadResponse(const std::shared_ptr<VoDownloadBundleGroupResponse>& response);

    KoDownloadCriteria _downloadCriteria;
    std::shared_ptr<VoAssetBundleInfoList> _filesToDownload;
    std::shared_ptr<VoDownloadBundleGroupRequest> _downloadGroup;
    // Lets a download response after this task is gone do nothing.
    std::shared_ptr<KoBgTaskDownloadBundles*> _alive;
};

class KoBgTaskServerRequest : public KoBackgroundTask {
public:
    explicit KoBgTaskServerRequest(std::shared_ptr<VoServerRequest> request);
    void StartTaskInternal() override;
    void OnTimerTimeout() override;
    void UpdateSummaryString();
    const std::shared_ptr<VoServerRequest>& Request() const noexcept { return _request; }
    // The OnUpdate of a server-request task: its result once the response is in.
    static void OnUpdateCheckForCompletion(KoBackgroundTask& task);

private:
    std::shared_ptr<VoServerRequest> _request;
};
