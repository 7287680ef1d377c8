#pragma once
// The one queue through which every file download passes: runs at most
// MaxSimultaneousDownloads (read at every step) at a time, taking the next
// from a priority queue, one new download per frame. Main thread only; the
// queue itself is locked.

#include <memory>
#include <vector>

#include "engine/assets/PriorityQueue.h"
#include "engine/assets/VoDownload.h"
#include "engine/core/base/VoLockedSingleton.h"

class VoYieldInstruction;

class VoDownloadService {
public:
    // Created on first use, which starts its loop "VoDownloadService".
    static VoDownloadService& Instance() { return VoLockedSingleton<VoDownloadService>::Instance(); }

    void QueueDownload(const std::shared_ptr<VoDownload>& download);
    // Takes the download out of the pending queue when it is there.
    void DequeueDownload(const std::shared_ptr<VoDownload>& download);
    void LogStatus() const {}

    int PendingCount() const { return _pendingDownloads.Count(); }
    int ActiveCount() const { return static_cast<int>(_activeDownloads.size()); }

    // Installs the config manager's downloader: its CDN downloads become
    // file group requests of this service. Called once at start-up.
    static void ConnectToStartup();

    // Starts the update loop on the master loop runner.
    void InitializeInstance();
    // For tests whose master loop runner was made anew: forgets every
    // download and starts the loop again.
    void ResetForTests();

private:
    friend class VoLockedSingleton<VoDownloadService>;
    VoDownloadService();

    VoYieldInstruction* UpdateStep();

public:
    // The steps of the routine "Process Next Download": the next pending
    // download made active (null when none is pending), and its end.
    std::shared_ptr<VoDownload> TakeNextForRoutine();
    void EndForRoutine(const std::shared_ptr<VoDownload>& download);

private:
    PriorityQueue<std::shared_ptr<VoDownload>> _pendingDownloads{128};
    std::vector<std::shared_ptr<VoDownload>> _activeDownloads;
    // Routines of an earlier loop generation find it outdated and end.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
};
