/*
 * Runs archive extraction through a replaceable callback kept in a function-local static behind
 * g_mutex. SetExtractor installs or clears the callback, and both Extract overloads end in the
 * reference one, which logs an error and returns nothing when no callback is set.
 */
#include "engine/config/files/VoArchive.h"

#include <mutex>

#include "engine/core/base/VoDebug.h"

namespace {

std::mutex g_mutex;
VoArchive::Extractor& StoredExtractor() {
    static VoArchive::Extractor extractor;
    return extractor;
}

}  // namespace

std::optional<std::string> VoArchive::Extract(const std::string& archivePath, const std::string& outputFolder,
                                              const VoArchiveReaderOptions& options,
                                              std::vector<std::string>& extractedFiles) {
    Extractor extractor;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock and called after it: a long extraction holds up no other caller,
        // and a SetExtractor meanwhile cannot destroy the callable in use.
        extractor = StoredExtractor();
    }
    if (!extractor) {
        VoDebug::LogError("No archive reader to extract {0}", archivePath);
        return std::nullopt;
    }
    return extractor(archivePath, outputFolder, options, extractedFiles);
}

void VoArchive::SetExtractor(Extractor extractor) {
    std::lock_guard<std::mutex> lock(g_mutex);
    StoredExtractor() = std::move(extractor);
}

std::optional<std::string> VoArchive::Extract(const std::string& archivePath, const std::string& outputFolder,
                                              const VoArchiveReaderOptions* options,
                                              std::vector<std::string>* extractedFiles) {
    // Stands in for a null list, since the callback takes a reference; its contents go when the
    // call returns.
    std::vector<std::string> ignored;
    return Extract(archivePath, outputFolder, options != nullptr ? *options : VoArchiveReaderOptions{},
                   extractedFiles != nullptr ? *extractedFiles : ignored);
}

void VoArchive::Log(const std::string& message) { VoDebug::LogUnchecked("VoArchive : " + message); }

std::string VoArchiveReaderOptions::ToString() const {
    return std::string("Overwrite=") + (OverwriteDestination ? "True" : "False") +
           ", GUID Filename=" + (GuidAsFilename ? "True" : "False");
}
