#pragma once
// The build's index of every asset: GUID -> lookup path (an optional asset
// bundle name and ":", then the project-relative path), named files
// (key -> GUID), and the config file names derived from it. Read-only for
// the game; its parsed app-package node is kept for the run.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/core/files/VoEngineFilePath.h"

class VoAssetDatabaseLookupTable : public VoSingletonClientConfigFile<VoAssetDatabaseLookupTable> {
public:
    static constexpr const char* SaveFileName = "AssetLookupTable";
    static constexpr const char* TableFolderName = "BuildArtifacts";

    using StringTable = VoDictionary<VoReadOnlyString>;
    VO_FIELD(StringTable, LookupTable, VoValidityChecks::Optional);
    VO_FIELD(StringTable, ConfigSingletons, VoValidityChecks::Optional);
    VO_FIELD(StringTable, KeyedAssets, VoValidityChecks::Optional);

    VoAssetDatabaseLookupTable();

    bool CacheJsonNode() const override { return true; }
    // After the record decode: the indexes are rebuilt from LookupTable.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoEngineFilePath GuidToFilePath(const std::optional<std::string>& guid, bool allowNull,
                                    std::optional<std::string>& error);
    // The same path, shared with the table instead of copied; null where
    // GuidToFilePath gives the unset path.
    std::shared_ptr<const VoEngineFilePath> GuidToSharedFilePath(const std::optional<std::string>& guid, bool allowNull,
                                                                 std::optional<std::string>& error);
    std::optional<std::string> KeyToGuid(const std::optional<std::string>& key, bool allowNull,
                                         std::optional<std::string>& error) const;
    std::optional<std::string> FileNameToGuid(const std::string& fileName) const;
    // Only the file's LookupTable counts, not run-time entries.
    bool ContainsGuid(const std::optional<std::string>& guid) const;
    void AddDynamicallyCreatedFile(const std::string& guid, const std::string& fileNameWithoutExtension,
                                   const std::string& extension);
    void AddDynamicallyCreatedFile(const std::string& guid, const VoEngineFilePath& path);
    bool IsDynamicallyCreatedFile(const std::string& guid) const;

    static VoEngineFilePath CreateFilePath(const std::optional<std::string>& lookupPath,
                                           const std::optional<std::string>& guid, bool isEditorTool,
                                           std::optional<std::string>& error);
    static VoEngineFolderTypes DetermineFolderType(const std::string& path, std::optional<std::string>& error);
    // Splits at the first ":"; no ":" means no bundle.
    static std::string ParseLookupPath(const std::string& lookupPath, std::optional<std::string>& bundleName);
    static std::string CreateLookupPath(const std::optional<std::string>& bundleName, const std::string& assetPath);

private:
    void RebuildIndexes();

    std::unordered_map<std::string, std::shared_ptr<const VoEngineFilePath>> _runtimeLookupTable;
    std::unordered_set<std::string> _runtimeDynamicallyCreatedFiles;
    std::unordered_map<std::string, std::string> _runtimeConfigFileNameToGuidTable;
};
