#pragma once
// Reading and writing of the value at the root of a config file, and the
// layered load of a client config file: the app package first, then build
// artifacts, a downloaded file (by GUID, else by name), the local test file
// and the A/B variant files, each decoded over what the earlier ones left
// and stamped with its layer's source.
//
// The config file classes forward to this; it only needs the root value, so
// the layer rules are usable and testable on their own.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/config/values/VoValue.h"
#include "engine/core/files/VoEngineFilePath.h"

// The five places a client config file named N in folder F is read from.
struct VoClientConfigPaths {
    VoEngineFilePath AppBundlePath;               // streaming assets, F, N
    VoEngineFilePath BuildArtifactsPath;          // unset unless a subclass sets it
    VoEngineFilePath DownloadedPathWithGuid;      // persistent "Config", G; unset without a GUID
    VoEngineFilePath DownloadedPathWithFileName;  // persistent "Config", N
    VoEngineFilePath TestPath;                    // persistent F + "Test", N
    // The lookup table's GUID for N; it also picks the A/B variants.
    std::optional<std::string> Guid;

    bool HasGuidFilePath() const noexcept { return !DownloadedPathWithGuid.IsUnset(); }

    // A GUID that is not a plain file name is refused (logged): it would
    // name a file outside the download folder.
    static VoClientConfigPaths Create(const std::string& fileNameWithoutExtension, const std::string& relativeFolders,
                                      const std::optional<std::string>& guid);
};

// One layer that a load read, and the keys of the record it set: which layer
// a value came from is what error messages name and what a layer that cannot
// be used is set aside by.
struct VoConfigLayerOrigin {
    VoEngineFilePath Path;
    VoValueSource Source = VoValueSource::AppBundle;
    // The members of the layer's top-level object, in file order.
    std::vector<std::string> Keys;
    // A patch at the top (a command set) may reach any key.
    bool MaySetAnyKey = false;

    bool Sets(const std::string& key) const;
};

class VoConfigLayerLoader {
public:
    static constexpr const char* FileExtension = ".voconfig";
    static constexpr int FormatIndent = 4;
    static constexpr const char* ClientConfigFolderName = "Config";
    static constexpr const char* TestFolderSuffix = "Test";

    using JsonNode = std::shared_ptr<const boost::json::value>;

    // persistent data, "Config", name, ".voconfig". The name comes from
    // outside text (GUIDs, config ids): one that is not a plain file name
    // gives the unset path and an error line, so callers check IsUnset.
    static VoEngineFilePath CreateDownloadedFilePath(const std::string& name);

    // Parses the text and decodes it into the file. A parse error becomes
    // the file's DecodeException and nothing is decoded; returns the node.
    static JsonNode DecodeJson(VoValue& file, const std::string& json, VoValueSource source);
    // An empty file is no layer: null, nothing decoded.
    static JsonNode LoadAdditive(VoValue& file, const VoEngineFilePath& path, VoValueSource source);
    // False when the file does not exist. node (when given) gets the parsed
    // node, or null.
    static bool TryLoadAdditive(VoValue& file, const VoEngineFilePath& path, VoValueSource source, bool verbose,
                                JsonNode* node = nullptr);

    // Writes the file's encoding for the mask, an empty object when it has
    // nothing for it, compact or indented by FormatIndent, as UTF-8 with a
    // byte-order mark; the folder is created, the file replaced atomically.
    // textSize (when given) holds the size of the file's last text, room for
    // which is taken at once, and gets the size of this one.
    static void Save(VoValue& file, const VoEngineFilePath& path, VoValueSource source, bool compact, bool verbose,
                     std::size_t* textSize = nullptr);

    struct LoadOptions {
        // Keep the parsed app-package node for the run (outside the editor).
        bool cacheJsonNode = false;
        // The A/B-test manager's own file never takes variant files.
        bool isABTestManager = false;
        bool verbose = false;
        // When given, gets one entry per layer that parsed, in load order.
        std::vector<VoConfigLayerOrigin>* origins = nullptr;
    };
    // Loads every layer into the file. A layer that fails to parse or decode
    // keeps the values of the earlier layers; later layers still load, and
    // the first failure stays in DecodeException afterwards. Each broken
    // layer, and anything but a file at a layer's path, is warned about once
    // with its path and the error. A read error of an existing file is thrown.
    static void LoadRaw(VoValue& file, const VoClientConfigPaths& paths, const LoadOptions& options);

    // The first value of the tree, depth first, whose decode failed and that
    // skip (when given) does not pass over; null when there is none. A
    // child's failure stays on the child, so this finds what the root's
    // DecodeException alone does not. Each value is visited once.
    static const VoValue* FirstDecodeFailure(VoValue& root, const std::function<bool(const VoValue&)>& skip = nullptr);
    // Every value of the tree whose decode failed, the root included, in one
    // walk: what FirstDecodeFailure finds one at a time when told to skip
    // each value found before.
    static std::set<const VoValue*> AllDecodeFailures(VoValue& root);
    // Error texts may quote a whole file: log lines keep the start of them.
    static std::string ErrorExcerpt(const std::string& message);

    // The A/B variant GUIDs of a config's GUID, in the order they apply.
    // Filled by the A/B-test manager; without one there are no variants.
    using VariantSource = std::function<std::vector<std::string>(const std::string& guid)>;
    static void SetVariantSource(VariantSource source);

    // How many app-package nodes are cached (the cache only grows).
    static std::size_t JsonNodeCacheSize();
    // Test seam: tests point the app package at folders of their own. The
    // game never drops an entry.
    static void ClearJsonNodeCacheForTests();
};
