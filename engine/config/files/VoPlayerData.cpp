#include "engine/config/files/VoPlayerData.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FileBytes.h"

#include <stdexcept>

namespace {

const std::string& CheckedPlayerId(const std::string& playerId) {
    if (!VoIsPlainFileName(playerId))
        throw std::invalid_argument("Invalid player id for a file name: '" + playerId + "'");
    return playerId;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& path) { return platform::ReadFileBytes(path); }

// Whether anything holds the name: a link too, also one in a loop or one
// that leads nowhere. Never throws.
bool NameTaken(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

VoEngineFilePath PlayerPath(VoEngineFolderTypes folderType, const std::string& folders, const std::string& playerId) {
    return VoEngineFilePath(folderType, folders, playerId, std::string(VoJsonFile::FileExtension));
}

void RestoreNulledContainers(VoDictionaryBase& record, const std::string& playerId) {
    // A saved record never holds null for a container (an undefined child is
    // left out), and the game adds to its containers without asking: one a
    // damaged file nulled gets its default table back.
    for (const std::shared_ptr<VoValue>& child : record.Children()) {
        if (child == nullptr || !child->IsUndefined() || !child->IsNull()) continue;
        const VoValueNativeType kind = child->NativeType();
        if (kind != VoValueNativeType::Dictionary && kind != VoValueNativeType::List) continue;
        VoDebug::LogError("Player Data: save file for player={0} holds null for {1}; its default is used", playerId,
                          child->KeyPath());
        child->SetToDefault(VoValueSource::AppBundle);
    }
}

}  // namespace

VoPlayerData::VoPlayerData(const std::string& playerId, VoValidityChecks checks, const std::string& folderName)
    : VoConfigFile(CheckedPlayerId(playerId), checks, folderName),
      _mainPath(PlayerPath(VoEngineFolderTypes::PersistentDataPath, folderName, playerId)),
      _syncRequestCachePath(PlayerPath(VoEngineFolderTypes::PersistentDataPath, folderName + "Sync", playerId)),
      _syncResponseStagingPath(PlayerPath(VoEngineFolderTypes::TemporaryCachePath, folderName + "Sync", playerId)),
      _testPath(PlayerPath(VoEngineFolderTypes::TemporaryCachePath, folderName + "Test", playerId)) {}

VoPlayerData::VoPlayerData(const std::string& fileName, const std::string& relativePath)
    : VoPlayerData(fileName, VoValidityChecks::Default, RelativePathToLastFolderName(relativePath)) {}

std::string VoPlayerData::RelativePathToLastFolderName(const std::string& relativePath) {
    std::string path = relativePath;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void VoPlayerData::PrepareForReplaceOnDecode(VoValueSource source) {
    // Values that never sync are local only: they survive the server's copy.
    std::optional<boost::json::value> localOnly = Encode(VoValueSource::SyncExplicitlyDisabled);
    // The record is cleared: every field back to its default, so that the
    // server's values are taken whatever a field's own merge rule (a Max or
    // Min field would otherwise keep a local value the server replaced).
    InnerSetToDefault(source, true);
    SetMergeRule(VoMergeRule::MergeChildren);
    if (localOnly) Decode(*localOnly, VoValueSource::AppBundle);
    SetMergeRule(VoMergeRule::Replace);
}

void VoPlayerData::LoadCombined(VoValidationMode validationMode, bool verbose) {
    // The sync files are written only while the game server is reached, and
    // the record only once something changed: what a write killed there left
    // would wait for that otherwise.
    platform::AtomicFile::RemoveLeftoversBeside(_mainPath.GetPath());
    platform::AtomicFile::RemoveLeftoversBeside(_syncRequestCachePath.GetPath());
    platform::AtomicFile::RemoveLeftoversBeside(_syncResponseStagingPath.GetPath());
    KeepNonFileSaveAside();
    JsonNode node;
    bool found = false;
    try {
        found = TryLoadAdditive(_mainPath, VoValueSource::AppBundle, verbose, &node);
    } catch (const std::exception& error) {
        // There but not readable (no permission, an I/O error): the record
        // starts fresh, and the file goes aside before a save can replace it.
        VoDebug::LogError("Player Data: save file for player={0} could not be read: {1}", PlayerId(), error.what());
        try {
            KeepUnreadableSaveAside();
        } catch (const std::exception& moveError) {
            VoDebug::LogError("Player Data: save file for player={0} could not be set aside: {1}", PlayerId(),
                              moveError.what());
        }
        if (DecodeException() == nullptr)
            SetDecodeException(VoDecodeError{"VoValidationException", "Unreadable save file"});
    }
    if (found) {
        if (!node || !node->is_object()) {
            // Only an object is a save: any other document (or none) would be
            // written over by the next save, so it is kept aside like unparsable text.
            KeepUnreadableSaveAside();
        } else if (const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(*this)) {
            // The rest decoded and stays in play; the next save would drop what
            // did not, so the file as it was is kept beside it.
            KeepPartlyReadSaveCopy(*failed);
        }
    }
    LoadTestLayer(verbose);
    RestoreNulledContainers(*this, PlayerId());
    Validate(validationMode, false);
}

void VoPlayerData::LoadTestLayer(bool verbose) {
    if (!VoFileUtils::FileExists(_testPath)) {
        TryLoadAdditive(_testPath, VoValueSource::LocalTest, verbose);
        return;
    }
    // What the save left broken is reported already: only the test file's own
    // failures are news.
    const std::set<const VoValue*> failedBefore = VoConfigLayerLoader::AllDecodeFailures(*this);
    // The save's own failure must still show afterwards, unless the test file replaces it.
    const std::optional<VoDecodeError> saveError =
        DecodeException() != nullptr ? std::optional<VoDecodeError>(*DecodeException()) : std::nullopt;
    SetDecodeException(std::nullopt);
    JsonNode node;
    try {
        TryLoadAdditive(_testPath, VoValueSource::LocalTest, verbose, &node);
    } catch (const std::exception& error) {
        // There but not readable (no permission, an I/O error): the record
        // goes on without it, as without one that does not parse.
        VoDebug::LogError("Player Data: test file for player={0} not loaded: path={1}; error={2}", PlayerId(),
                          _testPath.GetPath(), VoConfigLayerLoader::ErrorExcerpt(error.what()));
        SetDecodeException(saveError);
        return;
    }
    const bool unparsed = node == nullptr && DecodeException() != nullptr;
    if (unparsed) {
        VoDebug::LogError("Player Data: test file for player={0} not loaded: path={1}; error={2}", PlayerId(),
                          _testPath.GetPath(), VoConfigLayerLoader::ErrorExcerpt(DecodeException()->message));
    }
    if (DecodeException() == nullptr && saveError) SetDecodeException(saveError);
    if (unparsed) return;
    const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(
        *this, [&failedBefore](const VoValue& value) { return failedBefore.contains(&value); });
    if (failed == nullptr) return;
    const VoDecodeError* error = failed->DecodeException();
    const std::string reason =
        failed->KeyPath() + ": " + VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string());
    VoDebug::WarnProd("Player Data: test file for player={0} did not decode whole: path={1}; {2}", PlayerId(),
                      _testPath.GetPath(), reason);
}

std::string VoPlayerData::NextCorruptCopyPath() const { return NextCorruptCopyPath(_mainPath.GetPath()); }

std::string VoPlayerData::NextCorruptCopyPath(const std::string& path) {
    std::string aside = path + CorruptSuffix;
    for (int n = 1; n < MaxCorruptCopies && NameTaken(aside); ++n) {
        aside = path + CorruptSuffix + "." + std::to_string(n);
    }
    return aside;
}

void VoPlayerData::KeepPartlyReadSaveCopy(const VoValue& failed) {
    const std::string path = _mainPath.GetPath();
    const VoDecodeError* error = failed.DecodeException();
    const std::string reason =
        failed.KeyPath() + ": " + VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string());
    // The file is not saved over until the player's data changes, so a later
    // start finds the same bytes: one copy of them is enough.
    const std::optional<std::string> bytes = ReadBytes(path);
    std::string aside = path + CorruptSuffix;
    for (int n = 1; n < MaxCorruptCopies && NameTaken(aside); ++n) {
        // Only a file is read: a pipe would block, a device never end.
        std::error_code lookup;
        if (bytes && std::filesystem::is_regular_file(aside, lookup) && ReadBytes(aside) == bytes) {
            VoDebug::LogError("Player Data: save file for player={0} did not decode whole ({1}); a copy is at path={2}",
                              PlayerId(), reason, aside);
            return;
        }
        aside = path + CorruptSuffix + "." + std::to_string(n);
    }
    aside = NextCorruptCopyPath();
    VoDebug::LogError("Player Data: save file for player={0} did not decode whole ({1}); a copy is kept at path={2}",
                      PlayerId(), reason, aside);
    const VoEngineFilePath copy(_mainPath.FolderType(), _mainPath.RelativeFolders(),
                                std::filesystem::path(aside).filename().string(), std::string());
    VoFileUtils::CopyFile(_mainPath, copy, true);
}

void VoPlayerData::KeepNonFileSaveAside() {
    // A folder, a pipe or a device where the save should be: it is no save to
    // read, and no save could replace it, so it goes aside whole.
    const std::string path = _mainPath.GetPath();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // No save yet (a new player) is no failed lookup, though the system reports one.
    if (status.type() == std::filesystem::file_type::not_found) return;
    if (error) {
        // A lookup the system refused (no access to the folder, a loop of
        // links): a save may be there unseen, and the record starts fresh.
        VoDebug::LogError("Player Data: save file for player={0} cannot be looked up ({1}): path={2}", PlayerId(),
                          error.message(), path);
        return;
    }
    if (std::filesystem::is_regular_file(status)) return;
    const std::string aside = NextCorruptCopyPath();
    std::filesystem::rename(path, aside, error);
    if (error) {
        VoDebug::LogError("Player Data: save file for player={0} is not a file and could not be set aside: {1}",
                          PlayerId(), error.message());
        return;
    }
    VoDebug::LogError("Player Data: save file for player={0} is not a file; it is kept aside at path={1}", PlayerId(),
                      aside);
    SetDecodeException(VoDecodeError{"VoValidationException", "Unreadable save file"});
}

void VoPlayerData::KeepUnreadableSaveAside() {
    const std::string path = _mainPath.GetPath();
    const std::string aside = NextCorruptCopyPath();
    VoDebug::LogError("Player Data: unreadable save file for player={0} kept aside at path={1}", PlayerId(), aside);
    VoFileUtils::MoveFile(path, aside, true);
    // An empty file parses to nothing without an error; the failed load must still show.
    if (DecodeException() == nullptr)
        SetDecodeException(VoDecodeError{"VoValidationException", "Unreadable save file"});
}

bool VoPlayerData::SaveIfDirty() {
    if (!IsFromSource(VoValueSource::UnsavedChanges)) return false;
    Save(_mainPath, VoValueSource::Any, true, true);
    SetDidPersistData(VoValueSource::AppBundle);
    return true;
}

bool VoPlayerData::HasCachedSyncRequest() const { return VoFileUtils::FileExists(_syncRequestCachePath); }

bool VoPlayerData::DeleteCachedSyncRequest(bool verbose) {
    const bool deleted = VoFileUtils::DeleteFileIfExists(_syncRequestCachePath, verbose);
    if (verbose) VoDebug::LogProd("Player Data Sync: Delete cached sync request for player={0}", PlayerId());
    return deleted;
}

bool VoPlayerData::HasStagedSyncResponse() const { return VoFileUtils::FileExists(_syncResponseStagingPath); }

bool VoPlayerData::DeleteStagedSyncResponse(bool verbose) {
    const bool deleted = VoFileUtils::DeleteFileIfExists(_syncResponseStagingPath, verbose);
    if (verbose) VoDebug::LogProd("Player Data Sync: Delete staged sync response for player={0}", PlayerId());
    return deleted;
}

void VoPlayerData::WriteCachedSyncRequest(const std::string& json, bool verbose) {
    VoFileUtils::EnsureFolderPathExistsForFile(_syncRequestCachePath);
    VoFileUtils::WriteTextFile(_syncRequestCachePath, json, verbose);
}

void VoPlayerData::WriteStagedSyncResponse(const std::string& json, bool verbose) {
    VoFileUtils::EnsureFolderPathExistsForFile(_syncResponseStagingPath);
    VoFileUtils::WriteTextFile(_syncResponseStagingPath, json, verbose);
}

void VoPlayerData::DeleteAllLocalFiles() {
    VoDebug::LogProd("Deleting all Player Data files for player=" + PlayerId());
    VoFileUtils::DeleteFileIfExists(_mainPath, true);
    VoFileUtils::DeleteFileIfExists(_syncResponseStagingPath, true);
    VoFileUtils::DeleteFileIfExists(_syncRequestCachePath, true);
    VoFileUtils::DeleteFileIfExists(_testPath, true);
}
