#pragma once
// How the config manager reaches the content downloads, which live above
// this layer (engine/assets): the download layer installs its downloader at
// start-up (VoConfigManager::SetDownloader). The CDN addresses stay server
// settings objects of the server layer; this layer only hands them on.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VoServerSettings;

// One file of a finished group: staged at StagedPath unless it failed.
struct VoConfigDownloadedFile {
    bool IsError = false;
    std::optional<std::string> StagedPath;
};

// A finished group download, as the config manager reads it.
struct VoConfigDownloadResult {
    bool IsError = false;
    std::string ErrorMessage;
    // The group response's text, for the log.
    std::string Text;
    std::vector<VoConfigDownloadedFile> Files;
};

class IVoConfigDownloader {
public:
    using OnFinished = std::function<void(const VoConfigDownloadResult& result)>;

    virtual ~IVoConfigDownloader() = default;

    // The settings' base address; none for no settings or no address.
    virtual std::optional<std::string> ServerUrlOf(const VoServerSettings* settings) const = 0;
    // Starts one group download of the server paths into destFolder (a
    // temporary cache folder) and returns the request's text. onFinished
    // runs once, on the main thread.
    virtual std::string StartDownload(const std::vector<std::string>& serverPaths, const std::string& destFolder,
                                      const VoServerSettings* cdn, const VoServerSettings* cdnFallback,
                                      OnFinished onFinished) = 0;
};
