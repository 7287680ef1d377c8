#pragma once
// Names a file the engine layer reads or writes: the platform location it
// lives in, the folders below it, the file name and extension, and the asset
// bundle that holds it. An immutable value; usable from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include "engine/core/reflection/VoEnumDescription.h"

// Resources: packaged resources, loaded by path without extension.
// StreamingAssets: read-only packaged content. PersistentDataPath and
// TemporaryCachePath: the application's persistent data and temporary cache
// folders. ScenePath: a scene asset path ("folders/name.ext", no root).
// Project: the project folder (editor only).
VO_ENUM(VoEngineFolderTypes, "Quorvalen.Engine", Resources = 0, StreamingAssets = 1, PersistentDataPath = 2,
        TemporaryCachePath = 3, ScenePath = 4, Project = 5);

class VoEngineFilePath {
public:
    // The unset path: every text missing.
    VoEngineFilePath() = default;
    // Throws std::invalid_argument with the text of ValidateConstructorParams.
    VoEngineFilePath(VoEngineFolderTypes folderType, std::optional<std::string> relativeFolders,
                     std::optional<std::string> fileName, std::optional<std::string> fileExtension,
                     std::optional<std::string> assetBundleName = std::nullopt);

    // The first failed check's text, or nothing when the parameters are fine.
    static std::optional<std::string> ValidateConstructorParams(const std::optional<std::string>& relativeFolders,
                                                                const std::optional<std::string>& fileName,
                                                                const std::optional<std::string>& fileExtension,
                                                                VoEngineFolderTypes folderType);

    // Joins the parts with the platform's path rule: an empty part adds
    // nothing, a rooted part replaces what came before, otherwise one "/".
    static std::string Combine(std::string_view p1, std::string_view p2, std::string_view p3 = {},
                               std::string_view p4 = {});

    VoEngineFolderTypes FolderType() const noexcept { return _folderType; }
    const std::optional<std::string>& RelativeFolders() const noexcept { return _relativeFolders; }
    const std::optional<std::string>& FileName() const noexcept { return _fileName; }
    const std::optional<std::string>& FileExtension() const noexcept { return _fileExtension; }
    const std::optional<std::string>& FileNameWithExtension() const noexcept { return _fileNameWithExtension; }
    const std::optional<std::string>& AssetBundleName() const noexcept { return _assetBundleName; }

    // The complete path. Missing texts (the unset path) count as empty.
    // Throws VoArgumentOutOfRangeException for a folder type outside the enumeration.
    std::string GetPath() const;

    bool IsUnset() const noexcept;
    bool IsWritableAtRuntime() const noexcept;

    // Same location and extension, another file name, no asset bundle.
    VoEngineFilePath CopyWithFileName(std::optional<std::string> fileName) const;

    // Compares location, folders, name and extension; not the bundle name.
    bool Equals(const VoEngineFilePath& other) const noexcept;
    bool operator==(const VoEngineFilePath& other) const noexcept { return Equals(other); }
    bool operator!=(const VoEngineFilePath& other) const noexcept { return !Equals(other); }
    std::int32_t GetHashCode() const noexcept;

    std::string ToString() const;

private:
    VoEngineFolderTypes _folderType = VoEngineFolderTypes::Resources;
    std::optional<std::string> _relativeFolders;
    std::optional<std::string> _fileName;
    std::optional<std::string> _fileExtension;
    std::optional<std::string> _fileNameWithExtension;
    std::optional<std::string> _assetBundleName;
};

template <>
struct std::hash<VoEngineFilePath> {
    std::size_t operator()(const VoEngineFilePath& path) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(path.GetHashCode()));
    }
};
