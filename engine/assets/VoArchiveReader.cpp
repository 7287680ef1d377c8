/*
 * Unpacks a config archive into a folder and yields a hash of the bytes read. ExtractArchive opens
 * the file, puts a gzip stream in front where needed and runs Extract, which reads two leading
 * headers and then, for each file, a blob header, a file header and the data. A name is checked
 * before its data is read; the data goes to a temporary file beside the target, and Staging
 * renames the temporaries only once the archive has ended properly. A return or exception before
 * that lets Staging's destructor remove them, so an archive that fails midway replaces no file.
 */
#include "engine/assets/VoArchiveReader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include <unistd.h>

#include "engine/assets/VoArchiveGraph.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/server/VoTransferLimits.h"

namespace fs = std::filesystem;

namespace {

// Takes the data of skipped files. The bytes still have to be read, as the next header starts
// right behind them and the hash covers them as well.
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
    // A dot before the last separator belongs to a folder: "v1.2/readme" has no extension,
    // "v1.2/readme.txt" has ".txt".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return fileName.substr(dot);
}

// The parts of a name from the archive, split at "/" and "\\", when it is a
// plain relative file path within the limits; none otherwise. Checked on the
// text alone, before any folder work: a name of thousands of folders must
// cost nothing. Empty parts ("a//b", "a/"), "." and ".." are refused, so a
// name never leaves the output folder nor names a folder.
std::optional<std::vector<std::string>> PlainParts(const std::string& name, const VoTransferLimits& limits) {
    if (name.empty() || static_cast<std::int64_t>(name.size()) > limits.MaxArchiveNameLength) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty first part also rules out absolute names such as "/etc/x". A zero byte is
        // refused because system calls would end the name there.
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
        parts.push_back(std::move(part));
        // The extra one is the file name itself: with a depth limit of 2, "a/b/c" passes and
        // "a/b/c/d" does not. Testing inside the loop ends the split as soon as the limit is
        // passed.
        if (static_cast<std::int64_t>(parts.size()) > limits.MaxArchiveNameDepth + 1) return std::nullopt;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Keeps a very long name from the archive from filling the log.
std::string Shortened(const std::string& name) { return name.size() <= 120 ? name : name.substr(0, 120) + "..."; }

fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned long> counter{0};
    fs::path temporary = target;
    // The same folder means the same file system, so the later rename moves the file without
    // copying it. Process id and counter keep names apart between processes and threads: "a.ogg"
    // may become ".a.ogg.part1234-0".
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
    // Runs on each way out of Extract. After a successful Commit it finds nothing left to remove.
    ~Staging() { Discard(); }

    void MakeFolderFor(const fs::path& target) {
        std::vector<fs::path> missing;
        std::error_code error;
        // Walks upwards and notes the folders that do not exist yet. This must happen before they
        // are made, since Discard may remove only folders that this extraction created. The walk
        // ends at an existing folder, at an empty path or at the root, which is its own parent.
        for (fs::path folder = target.parent_path(); !folder.empty() && !fs::exists(folder, error);
             folder = folder.parent_path()) {
            missing.push_back(folder);
            if (folder == folder.parent_path()) break;
        }
        VoFileUtils::EnsureFolderPathExistsForFile(target.string());
        _folders.insert(_folders.end(), missing.begin(), missing.end());
    }
    // A later entry for the same target replaces the earlier one.
    void Add(fs::path temporary, fs::path target) {
        for (Staged& file : _files) {
            // Keeping one entry per target matters to Commit: a second one would move the file
            // just placed aside as if it had been there before.
            if (file.target != target) continue;
            std::error_code ignored;
            fs::remove(file.temporary, ignored);
            file.temporary = std::move(temporary);
            return;
        }
        _files.push_back({std::move(temporary), std::move(target), std::nullopt, false});
    }

    // All or nothing: files already there step aside first, and a failure
    // half way moves everything back before it is reported.
    void Commit(const VoArchiveReaderOptions& options, std::vector<std::string>* extractedFiles) {
        try {
            for (Staged& file : _files) {
                std::error_code error;
                if (fs::symlink_status(file.target, error).type() != fs::file_type::not_found) {
                    VoArchiveReader::Log("Overwriting existing file: " + file.target.string());
                    // Noted before the rename. Should the rename fail, RollBack tries to move back
                    // a backup that does not exist, and that error is ignored.
                    file.backup = TemporaryBeside(file.target);
                    fs::rename(file.target, *file.backup);
                }
                fs::rename(file.temporary, file.target);
                // Set only after the rename, because RollBack deletes the target of a committed
                // entry. If moving the old file aside fails, the target is still the old file and
                // must not be deleted.
                file.committed = true;
            }
        } catch (...) {
            RollBack();
            throw;
        }
        // From here on all new files are in place, so the backups can go. The caller's list is
        // filled only now and therefore names no file of a failed extraction.
        std::error_code ignored;
        for (const Staged& file : _files) {
            if (file.backup) fs::remove(*file.backup, ignored);
            if (extractedFiles != nullptr) extractedFiles->push_back(file.target.string());
            if (options.Verbose) VoArchiveReader::Log("Extracted file: " + file.target.string());
        }
        _folders.clear();
    }

private:
    void RollBack() {
        std::error_code ignored;
        for (auto file = _files.rbegin(); file != _files.rend(); ++file) {
            if (file->committed) {
                // The new file goes first, then its predecessor returns from the backup. Errors
                // are ignored so that one file that cannot be restored does not keep the others
                // from being restored.
                fs::remove(file->target, ignored);
                file->committed = false;
            }
            if (file->backup) {
                fs::rename(*file->backup, file->target, ignored);
                file->backup.reset();
            }
        }
    }

    void Discard() {
        std::error_code ignored;
        for (const Staged& file : _files) {
            if (!file.committed) fs::remove(file.temporary, ignored);
        }
        // Deepest first; a folder that holds anything else stays.
        std::sort(_folders.begin(), _folders.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
        for (const fs::path& folder : _folders) fs::remove(folder, ignored);
    }

    struct Staged {
        fs::path temporary;
        fs::path target;
        // Where a file that was at the target waits until the commit is whole.
        std::optional<fs::path> backup;
        bool committed = false;
    };
    std::vector<Staged> _files;
    std::vector<fs::path> _folders;
};

}  // namespace

// Extract reads through this wrapper alone, so the hash covers headers and file data alike.
VoArchiveReader::VoArchiveReader(VoStream& input) : _input(input, VoHashAlgorithmKind::MD5) {}

void VoArchiveReader::Log(const std::string& message) { VoDebug::LogUnchecked(std::string(Name) + " : " + message); }

void VoArchiveReader::LogWarning(const std::string& message) {
    VoDebug::WarnUnchecked(std::string(Name) + " : " + message);
}

void VoArchiveReader::LogError(const std::string& message) { VoDebug::LogError(std::string(Name) + " : " + message); }

bool VoArchiveReader::Extract(const std::string& outputFolder, const VoArchiveReaderOptions* options,
                              std::vector<std::string>* extractedFiles) {
    const VoArchiveReaderOptions settings = options != nullptr ? *options : VoArchiveReaderOptions{};
    // Declared outside the try block so that it cleans up after returns and caught exceptions
    // alike.
    Staging staging;
    try {
        const std::optional<VoArchiveGraphObject> main = VoArchiveGraph::Read(_input);
        // An input without a single byte fails without a log entry of its own.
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

        const VoTransferLimits limits = VoTransferLimits::Current();
        // The ratio is taken of at least a MiB, so that a small archive of
        // a few highly compressible files still extracts.
        std::int64_t allowed = limits.MaxExtractedBytes;
        if (_archiveSize >= 0 && limits.MaxExtractionRatio > 0) {
            const std::int64_t base = std::max<std::int64_t>(_archiveSize, VoTransferLimits::MiB);
            // Dividing instead of multiplying first avoids an overflow. With a limit of 1000 and a
            // ratio of 10, a base of 50 lowers the limit to 500; a base of 150 exceeds 1000 / 10
            // and leaves it at 1000. A negative archive size means that only the absolute limit
            // applies.
            if (base <= allowed / limits.MaxExtractionRatio) allowed = base * limits.MaxExtractionRatio;
        }
        std::int64_t extracted = 0;
        // Targets already staged by this archive. They still have only temporary names, so
        // FileExists cannot see them; without this set a repeated entry would replace the first
        // one even when overwriting is off.
        std::set<fs::path> planned;
        // Relative names of the files and the folders this archive makes: a
        // file may not be named like a folder of another, nor the reverse.
        std::set<std::string> plannedFiles;
        std::set<std::string> plannedFolders;
        bool anyFile = false;
        for (;;) {
            const std::optional<VoArchiveGraphObject> blobObject = VoArchiveGraph::Read(_input);
            // The end of input is a proper end only here, between two files.
            if (!blobObject) break;
            anyFile = true;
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
            // The blob's size covers file header and data: a header of 200 bytes with 1000 bytes
            // of data needs a ContentSize of 1200. The middle test keeps that sum from
            // overflowing.
            if (file->DataSize < 0 || file->DataSize > std::numeric_limits<std::int64_t>::max() - headerBytes ||
                blob->ContentSize != headerBytes + file->DataSize) {
                LogError("File blob size does not match its file header: " + file->FileName);
                return false;
            }

            std::string targetName;
            if (settings.GuidAsFilename && !file->Guid.empty()) {
                // A Guid of "ab12" with the file name "voice/line.ogg" gives "ab12.ogg", directly
                // in the output folder.
                targetName = file->Guid + ExtensionOf(file->FileName);
            } else {
                targetName = file->FileName;
                if (settings.GuidAsFilename) LogWarning("No GUID for file (using filename): " + file->FileName);
            }
            // Applied to the final name, because the Guid comes from the archive too and might
            // contain separators.
            const std::optional<std::vector<std::string>> parts = PlainParts(targetName, limits);
            if (!parts) {
                LogError("File name refused (not a plain relative path, or too long or deep): " +
                         Shortened(targetName));
                return false;
            }
            std::string relative;
            for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
                relative += (i > 0 ? "/" : "") + (*parts)[i];
                // Tests each leading folder of the name: after a file "a", the name "a/b" is
                // refused here. The reverse order, "a/b" and then "a", is caught below through
                // plannedFolders.
                if (plannedFiles.count(relative) != 0) {
                    LogError("File name uses another file as a folder: " + Shortened(targetName));
                    return false;
                }
                plannedFolders.insert(relative);
            }
            relative += (relative.empty() ? "" : "/") + parts->back();
            if (plannedFolders.count(relative) != 0) {
                LogError("File name is a folder of another file: " + Shortened(targetName));
                return false;
            }
            plannedFiles.insert(relative);
            fs::path target = fs::path(outputFolder);
            for (std::size_t i = 0; i < parts->size(); ++i) {
                target /= (*parts)[i];
                // Nothing is written through a link, nor over a folder, already there.
                std::error_code error;
                // symlink_status looks at the link itself and not at what it points to. Going from
                // the top down, each parent is known to be a real folder or missing before the
                // part below it is looked at. A status that cannot be read counts as a clash.
                const fs::file_type type = fs::symlink_status(target, error).type();
                const bool last = i + 1 == parts->size();
                if (type == fs::file_type::symlink) {
                    LogError("File name passes a symbolic link in the output folder: " + Shortened(targetName));
                    return false;
                }
                if (type != fs::file_type::not_found &&
                    type != (last ? fs::file_type::regular : fs::file_type::directory)) {
                    LogError("File name clashes with what is in the output folder: " + Shortened(targetName));
                    return false;
                }
            }
            // Compared with the room left rather than by adding, since a huge DataSize could
            // overflow the sum. extracted never exceeds allowed, because each file passes this
            // test first.
            if (file->DataSize > allowed - extracted) {
                LogError("Archive would extract more than the limit of " + std::to_string(allowed) + " bytes");
                return false;
            }

            std::int64_t copied = 0;
            if (settings.OverwriteDestination ||
                (!VoFileUtils::FileExists(target.string()) && !planned.count(target))) {
                staging.MakeFolderFor(target);
                const fs::path temporary = TemporaryBeside(target);
                std::unique_ptr<VoFileStream> output = VoFileStream::Open(temporary.string(), VoFileMode::Create);
                // Handed to Staging before any data is copied, so that a failed or short copy
                // leaves no temporary file behind.
                staging.Add(temporary, target);
                copied = VoFileUtils::CopyStreamToStream(_input, file->DataSize, *output);
                output->Close();
                planned.insert(target);
            } else {
                Log("Skipped extracting file (destination exists): " + target.string());
                DiscardStream sink;
                copied = VoFileUtils::CopyStreamToStream(_input, file->DataSize, sink);
            }
            // A skipped file is unpacked all the same: it counts towards the
            // limit, or repeated entries of a compressed archive would cost
            // unbounded time.
            extracted += copied;
            if (copied != file->DataSize) {
                LogError("Archive ends inside the data of file: " + file->FileName);
                return false;
            }
        }
        if (!anyFile) {
            // The writer writes its headers with the first file: an archive
            // that ends after them was cut short, and would empty the layer.
            LogError("Archive ends after its headers: it holds no file");
            return false;
        }
        // Reached only when each entry was read in full; up to here no existing file in the output
        // folder has been replaced.
        staging.Commit(settings, extractedFiles);
        return true;
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
    return false;
}

// Covers what has been read so far, so it describes the whole archive only after Extract has
// returned true.
std::string VoArchiveReader::GetHash() { return _input.GetStringHash(VoHashStream::StringFormat::Hexadecimal); }

std::optional<std::string> VoArchiveReader::ExtractArchive(const std::string& archivePath,
                                                           const std::string& outputFolder,
                                                           const VoArchiveReaderOptions* options,
                                                           std::vector<std::string>* extractedFiles) {
    try {
        std::unique_ptr<VoFileStream> file = VoFileStream::Open(archivePath, VoFileMode::Read);
        std::uint8_t head[2] = {};
        // A file shorter than two bytes leaves zeros in head and is then read as not compressed.
        file->ReadFully(head, sizeof head);
        file->SetPosition(0);
        std::unique_ptr<VoStream> gzip;
        // These two bytes begin each gzip stream. The position was set back above because the gzip
        // reader needs them as well.
        if (head[0] == 0x1F && head[1] == 0x8B) gzip = VoFileUtils::CreateInputGzipStream(*file);
        VoArchiveReader reader(gzip ? *gzip : static_cast<VoStream&>(*file));
        // The size on disk, thus the compressed one, which the extraction ratio is measured
        // against.
        reader.SetArchiveSize(static_cast<std::int64_t>(fs::file_size(archivePath)));
        std::optional<std::string> hash;
        // For a gzip archive this is the hash of the unpacked stream and not of the file on disk.
        // No hash is returned when the extraction fails.
        if (reader.Extract(outputFolder, options, extractedFiles)) hash = reader.GetHash();
        // Closed before the file it reads from.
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
    // The function captures nothing, so it may be kept and called at any later time.
    VoArchive::SetExtractor([](const std::string& archivePath, const std::string& outputFolder,
                               const VoArchiveReaderOptions& options, std::vector<std::string>& extractedFiles) {
        return ExtractArchive(archivePath, outputFolder, &options, &extractedFiles);
    });
}
