#include "engine/assets/VoArchiveReader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <system_error>

#include <unistd.h>

#include "engine/assets/VoArchiveGraph.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"

namespace fs = std::filesystem;

namespace {

class DiscardStream final : public VoStream {
public:
    bool CanRead() const override { return false; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return true; }
    void Write(const std::uint8_t*, std::size_t) override {}
};

// The extension of the name's last component: its last "." and what follows.
std::string ExtensionOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return fileName.substr(dot);
}

// A name from the archive may only name a file below the output folder.
bool StaysInsideFolder(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const fs::path path(VoFileUtils::PlatformPath(name));
    if (path.has_root_path()) return false;
    for (const fs::path& part : path) {
        if (part == "..") return false;
    }
    return true;
}

fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned long> counter{0};
    fs::path temporary = target;
    temporary.replace_filename("." + target.filename().string() + ".part" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)));
    return temporary;
}

// Files written under temporary names, and the folders made for them; unless
// committed, everything is removed again.
class Staging {
public:
    Staging() = default;
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    ~Staging() { Discard(); }

    void MakeFolderFor(const fs::path& target) {
        std::vector<fs::path> missing;
        std::error_code error;
        for (fs::path folder = target.parent_path(); !folder.empty() && !fs::exists(folder, error);
             folder = folder.parent_path()) {
            missing.push_back(folder);
            if (folder == folder.parent_path()) break;
        }
        VoFileUtils::EnsureFolderPathExistsForFile(target.string());
        _folders.insert(_folders.end(), missing.begin(), missing.end());
    }
    void Add(fs::path temporary, fs::path target) { _files.push_back({std::move(temporary), std::move(target)}); }

    void Commit(const VoArchiveReaderOptions& options, std::vector<std::string>* extractedFiles) {
        for (Staged& file : _files) {
            std::error_code error;
            if (fs::exists(file.target, error)) {
                VoArchiveReader::Log("Overwriting existing file: " + file.target.string());
            }
            fs::rename(file.temporary, file.target);
            file.committed = true;
            if (extractedFiles != nullptr) extractedFiles->push_back(file.target.string());
            if (options.Verbose) VoArchiveReader::Log("Extracted file: " + file.target.string());
        }
        _folders.clear();
    }

private:
    void Discard() {
        std::error_code ignored;
        for (const Staged& file : _files) {
            if (!file.committed) fs::remove(file.temporary, ignored);
        }
        // Deepest first; a folder that holds anything else stays.
        std::sort(_folders.begin(), _folders.end(), [](const fs::path& a, const fs::path& b) {
            return a.native().size() > b.native().size();
        });
        for (const fs::path& folder : _folders) fs::remove(folder, ignored);
    }

    struct Staged {
        fs::path temporary;
        fs::path target;
        bool committed = false;
    };
    std::vector<Staged> _files;
    std::vector<fs::path> _folders;
};

}  // namespace

VoArchiveReader::VoArchiveReader(VoStream& input) : _input(input, VoHashAlgorithmKind::MD5) {}

void VoArchiveReader::Log(const std::string& message) { VoDebug::LogUnchecked(std::string(Name) + " : " + message); }

void VoArchiveReader::LogWarning(const std::string& message) {
    VoDebug::WarnUnchecked(std::string(Name) + " : " + message);
}

void VoArchiveReader::LogError(const std::string& message) { VoDebug::LogError(std::string(Name) + " : " + message); }

bool VoArchiveReader::Extract(const std::string& outputFolder, const VoArchiveReaderOptions* options,
                              std::vector<std::string>* extractedFiles) {
    const VoArchiveReaderOptions settings = options != nullptr ? *options : VoArchiveReaderOptions{};
    Staging staging;
    try {
        const std::optional<VoArchiveGraphObject> main = VoArchiveGraph::Read(_input);
        if (!main) return false;
        const auto* mainBlob = std::get_if<VoArchiveBlobHeader>(&*main);
        if (mainBlob == nullptr || mainBlob->Id != VoArchiveBlobHeader::VoArchiveId) {
            LogError("Failed to read main header or wrapper Id incorrect");
            return false;
        }
        const std::optional<VoArchiveGraphObject> header = VoArchiveGraph::Read(_input);
        if (!header) return false;
        const auto* archive = std::get_if<VoArchiveHeader>(&*header);
        if (archive == nullptr) {
            LogError("Failed to read archive header");
            return false;
        }
        if (archive->Version != VoArchive::CurrentVersion) {
            LogError("Archive version newer - not handled");
            return false;
        }

        std::set<fs::path> planned;
        for (;;) {
            const std::optional<VoArchiveGraphObject> blobObject = VoArchiveGraph::Read(_input);
            if (!blobObject) break;
            const auto* blob = std::get_if<VoArchiveBlobHeader>(&*blobObject);
            if (blob == nullptr || blob->Id != VoArchiveBlobHeader::VoArchiveFileId) {
                LogError("File blob header Id incorrect");
                return false;
            }
            std::int64_t headerBytes = 0;
            const std::optional<VoArchiveGraphObject> fileObject = VoArchiveGraph::Read(_input, &headerBytes);
            if (!fileObject) {
                LogError("Archive ends after a file blob header");
                return false;
            }
            const auto* file = std::get_if<VoArchiveFileHeader>(&*fileObject);
            if (file == nullptr) {
                LogError("Failed to read file header");
                return false;
            }
            if (file->DataSize < 0 || file->DataSize > std::numeric_limits<std::int64_t>::max() - headerBytes ||
                blob->ContentSize != headerBytes + file->DataSize) {
                LogError("File blob size does not match its file header: " + file->FileName);
                return false;
            }

            std::string targetName;
            if (settings.GuidAsFilename && !file->Guid.empty()) {
                targetName = file->Guid + ExtensionOf(file->FileName);
            } else {
                targetName = file->FileName;
                if (settings.GuidAsFilename) LogWarning("No GUID for file (using filename): " + file->FileName);
            }
            if (!StaysInsideFolder(targetName)) {
                LogError("File name would leave the output folder: " + targetName);
                return false;
            }
            const fs::path target = fs::path(outputFolder) / VoFileUtils::PlatformPath(targetName);

            std::int64_t copied = 0;
            if (settings.OverwriteDestination || (!VoFileUtils::FileExists(target.string()) && !planned.count(target))) {
                staging.MakeFolderFor(target);
                const fs::path temporary = TemporaryBeside(target);
                std::unique_ptr<VoFileStream> output = VoFileStream::Open(temporary.string(), VoFileMode::Create);
                staging.Add(temporary, target);
                copied = VoFileUtils::CopyStreamToStream(_input, file->DataSize, *output);
                output->Close();
                planned.insert(target);
            } else {
                Log("Skipped extracting file (destination exists): " + target.string());
                DiscardStream sink;
                copied = VoFileUtils::CopyStreamToStream(_input, file->DataSize, sink);
            }
            if (copied != file->DataSize) {
                LogError("Archive ends inside the data of file: " + file->FileName);
                return false;
            }
        }
        staging.Commit(settings, extractedFiles);
        return true;
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
    return false;
}

std::string VoArchiveReader::GetHash() { return _input.GetStringHash(VoHashStream::StringFormat::Hexadecimal); }

std::optional<std::string> VoArchiveReader::ExtractArchive(const std::string& archivePath,
                                                           const std::string& outputFolder,
                                                           const VoArchiveReaderOptions* options,
                                                           std::vector<std::string>* extractedFiles) {
    try {
        std::unique_ptr<VoFileStream> file = VoFileStream::Open(archivePath, VoFileMode::Read);
        std::uint8_t head[2] = {};
        file->ReadFully(head, sizeof head);
        file->SetPosition(0);
        std::unique_ptr<VoStream> gzip;
        if (head[0] == 0x1F && head[1] == 0x8B) gzip = VoFileUtils::CreateInputGzipStream(*file);
        VoArchiveReader reader(gzip ? *gzip : static_cast<VoStream&>(*file));
        std::optional<std::string> hash;
        if (reader.Extract(outputFolder, options, extractedFiles)) hash = reader.GetHash();
        if (gzip) gzip->Close();
        file->Close();
        return hash;
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
    return std::nullopt;
}

void VoArchiveReader::InstallAsArchiveExtractor() {
    VoArchive::SetExtractor([](const std::string& archivePath, const std::string& outputFolder,
                               const VoArchiveReaderOptions& options, std::vector<std::string>& extractedFiles) {
        return ExtractArchive(archivePath, outputFolder, &options, &extractedFiles);
    });
}
