#pragma once
// Extraction of config archives (".voa"). The reader itself belongs to the
// download subsystem, which installs it; without one every extraction fails
// with a logged error.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct VoArchiveReaderOptions {
    bool OverwriteDestination = true;
    bool GuidAsFilename = true;
    bool Verbose = false;

    // "Overwrite=True, GUID Filename=False".
    std::string ToString() const;
};

class VoArchive {
public:
    static constexpr const char* Name = "VoArchive";
    static constexpr const char* FileExtension = ".voa";
    static constexpr const char* FileExtensionNoPeriod = "voa";
    static constexpr int CurrentVersion = 1;

    using Extractor = std::function<std::optional<std::string>(
        const std::string& archivePath, const std::string& outputFolder, const VoArchiveReaderOptions& options,
        std::vector<std::string>& extractedFiles)>;

    // Extracts every file into the folder and adds their paths to
    // extractedFiles; the archive's hash text, or nothing when it failed.
    static std::optional<std::string> Extract(const std::string& archivePath, const std::string& outputFolder,
                                              const VoArchiveReaderOptions& options,
                                              std::vector<std::string>& extractedFiles);
    // Null options are the defaults; a null list collects nothing.
    static std::optional<std::string> Extract(const std::string& archivePath, const std::string& outputFolder,
                                              const VoArchiveReaderOptions* options,
                                              std::vector<std::string>* extractedFiles);
    // A plain log line "VoArchive : " + message.
    static void Log(const std::string& message);
    // Null removes the reader.
    static void SetExtractor(Extractor extractor);
};
