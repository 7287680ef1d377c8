#include "engine/config/files/VoAssetDatabaseLookupTable.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

std::string NullSafe(const std::optional<std::string>& text) { return text ? *text : std::string("[null]"); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

VoAssetDatabaseLookupTable::VoAssetDatabaseLookupTable()
    : VoSingletonClientConfigFile(SaveFileName, VoValidityChecks::Optional, TableFolderName) {}

void VoAssetDatabaseLookupTable::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    VoSingletonClientConfigFile::DecodeInternal(node, source);
    RebuildIndexes();
}

void VoAssetDatabaseLookupTable::RebuildIndexes() {
    _runtimeConfigFileNameToGuidTable.clear();
    _runtimeLookupTable.clear();
    const VoChildren& entries = LookupTable->Children();
    _runtimeLookupTable.reserve(entries.size());
    _runtimeConfigFileNameToGuidTable.reserve(entries.size());
    // Every entry is parsed here, straight from the table's children: one
    // pass, no lookups by key.
    for (const std::shared_ptr<VoValue>& entry : entries) {
        if (!entry || entry->Key().empty()) continue;
        const std::optional<std::string> lookupPath = entry->IsNullOrUndefined() ? std::nullopt : entry->AsString();
        std::optional<std::string> error;
        VoEngineFilePath path = CreateFilePath(lookupPath, entry->Key(), false, error);
        if (error) continue;
        const bool isConfigFile = path.FileExtension() == std::optional<std::string>(".voconfig");
        if (isConfigFile) {
            // The first GUID of a name wins.
            _runtimeConfigFileNameToGuidTable.emplace(path.FileName().value_or(""), entry->Key());
        }
        _runtimeLookupTable.emplace(entry->Key(), std::make_shared<const VoEngineFilePath>(std::move(path)));
    }
}

VoEngineFilePath VoAssetDatabaseLookupTable::GuidToFilePath(const std::optional<std::string>& guid, bool allowNull,
                                                            std::optional<std::string>& error) {
    const std::shared_ptr<const VoEngineFilePath> path = GuidToSharedFilePath(guid, allowNull, error);
    return path ? *path : VoEngineFilePath();
}

std::shared_ptr<const VoEngineFilePath> VoAssetDatabaseLookupTable::GuidToSharedFilePath(
    const std::optional<std::string>& guid, bool allowNull, std::optional<std::string>& error) {
    error.reset();
    if (!guid || guid->empty()) {
        if (!allowNull) error = "Invalid asset GUID: [null]";
        return nullptr;
    }
    if (auto found = _runtimeLookupTable.find(*guid); found != _runtimeLookupTable.end()) return found->second;
    if (VoValue* entry = LookupTable->FindChild(*guid)) {
        const std::optional<std::string> lookupPath = entry->IsNullOrUndefined() ? std::nullopt : entry->AsString();
        VoEngineFilePath path = CreateFilePath(lookupPath, guid, false, error);
        if (error) return nullptr;
        auto shared = std::make_shared<const VoEngineFilePath>(std::move(path));
        _runtimeLookupTable.emplace(*guid, shared);
        return shared;
    }
    error = "Asset doesn't exist in Quorvalen asset database for GUID: " + Quoted(*guid);
    return nullptr;
}

std::optional<std::string> VoAssetDatabaseLookupTable::KeyToGuid(const std::optional<std::string>& key, bool allowNull,
                                                                 std::optional<std::string>& error) const {
    error.reset();
    if (!key) {
        if (!allowNull) error = "Invalid named file: [null]";
        return std::nullopt;
    }
    VoValue* entry = KeyedAssets->FindChild(*key);
    if (!KeyedAssets->ContainsKey(*key)) {
        error = "Named file doesn't exist in Quorvalen asset database for key: " + Quoted(*key);
        return std::nullopt;
    }
    if (entry == nullptr) {
        error = "Unexpected error getting GUID for file key: " + Quoted(*key);
        return std::nullopt;
    }
    std::optional<std::string> guid = entry->IsNullOrUndefined() ? std::nullopt : entry->AsString();
    if (!guid) {
        error = "Null or undefined GUID for file key: " + Quoted(*key);
        return std::nullopt;
    }
    return guid;
}

std::optional<std::string> VoAssetDatabaseLookupTable::FileNameToGuid(const std::string& fileName) const {
    auto found = _runtimeConfigFileNameToGuidTable.find(fileName);
    if (found == _runtimeConfigFileNameToGuidTable.end()) return std::nullopt;
    return found->second;
}

bool VoAssetDatabaseLookupTable::ContainsGuid(const std::optional<std::string>& guid) const {
    return guid && LookupTable->ContainsKey(*guid);
}

void VoAssetDatabaseLookupTable::AddDynamicallyCreatedFile(const std::string& guid,
                                                           const std::string& fileNameWithoutExtension,
                                                           const std::string& extension) {
    // A placeholder that only carries the name and extension.
    AddDynamicallyCreatedFile(guid, VoEngineFilePath(VoEngineFolderTypes::StreamingAssets, "Not/A/FolderPath",
                                                     fileNameWithoutExtension, extension));
}

void VoAssetDatabaseLookupTable::AddDynamicallyCreatedFile(const std::string& guid, const VoEngineFilePath& path) {
    if (_runtimeLookupTable.contains(guid)) return;
    _runtimeLookupTable.emplace(guid, std::make_shared<const VoEngineFilePath>(path));
    _runtimeDynamicallyCreatedFiles.insert(guid);
}

bool VoAssetDatabaseLookupTable::IsDynamicallyCreatedFile(const std::string& guid) const {
    return _runtimeDynamicallyCreatedFiles.contains(guid);
}

VoEngineFilePath VoAssetDatabaseLookupTable::CreateFilePath(const std::optional<std::string>& lookupPath,
                                                            const std::optional<std::string>& guid, bool isEditorTool,
                                                            std::optional<std::string>& error) {
    error.reset();
    if (!lookupPath || lookupPath->empty()) {
        error = "Invalid assetPath=" + (lookupPath ? std::string("\"\"") : std::string("[null]"));
        return VoEngineFilePath();
    }
    // The file system would see the name cut short at a NUL: another file.
    if (lookupPath->find('\0') != std::string::npos) {
        error = "Invalid path: holds a NUL character; guid=" + NullSafe(guid);
        return VoEngineFilePath();
    }
    const VoEngineFolderTypes folderType = DetermineFolderType(*lookupPath, error);
    if (error) {
        error = *error + "; guid=" + NullSafe(guid);
        return VoEngineFilePath();
    }
    std::optional<std::string> bundleName;
    const std::string assetPath = isEditorTool ? *lookupPath : ParseLookupPath(*lookupPath, bundleName);
    const std::string relative = VoFileUtils::ConformEditorPathsToRelative(assetPath);
    // Every file lies below its folder: a ".." part would reach past it.
    for (const std::string& part : VoFileUtils::GetPathComponents(relative)) {
        if (part == "..") {
            error =
                "Invalid path: Must not leave its folder with \"..\"; Path=" + *lookupPath + "; guid=" + NullSafe(guid);
            return VoEngineFilePath();
        }
    }

    const std::size_t slash = relative.find_last_of('/');
    const std::string folders = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    const std::string fileName = slash == std::string::npos ? relative : relative.substr(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    if (name.empty()) {
        error = "Invalid path: empty or null file name; guid=" + NullSafe(guid);
        return VoEngineFilePath();
    }
    if (auto invalid = VoEngineFilePath::ValidateConstructorParams(folders, name, extension, folderType)) {
        error = *invalid + "; guid=" + NullSafe(guid);
        return VoEngineFilePath();
    }
    return VoEngineFilePath(folderType, folders, name, extension, bundleName);
}

VoEngineFolderTypes VoAssetDatabaseLookupTable::DetermineFolderType(const std::string& path,
                                                                    std::optional<std::string>& error) {
    error.reset();
    if (path.find("StreamingAssets") != std::string::npos) return VoEngineFolderTypes::StreamingAssets;
    if (path.find("Resources") != std::string::npos) return VoEngineFolderTypes::Resources;
    if (path.find("Assets") != std::string::npos) return VoEngineFolderTypes::ScenePath;
    error =
        "Invalid path: Must be relative to the project folder.  Could not find folder StreamingAssets, Resources, or "
        "Assets; Path=" +
        path;
    return VoEngineFolderTypes::ScenePath;
}

std::string VoAssetDatabaseLookupTable::ParseLookupPath(const std::string& lookupPath,
                                                        std::optional<std::string>& bundleName) {
    const std::size_t colon = lookupPath.find(':');
    if (colon == std::string::npos) {
        bundleName.reset();
        return lookupPath;
    }
    bundleName = lookupPath.substr(0, colon);
    return lookupPath.substr(colon + 1);
}

std::string VoAssetDatabaseLookupTable::CreateLookupPath(const std::optional<std::string>& bundleName,
                                                         const std::string& assetPath) {
    return bundleName ? *bundleName + ":" + assetPath : assetPath;
}
