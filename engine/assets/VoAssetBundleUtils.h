#pragma once
// Platform ids of the asset bundles, and the bundle copy that undoes or
// applies gzip compression on the way (a staged download may arrive
// compressed, the stored bundle is plain).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "engine/core/reflection/VoEnumDescription.h"

// Uncompressed: the target holds plain bytes. Gzip: the target is a gzip stream.
VO_ENUM(AssetBundleCopyMethod, "Quorvalen.Engine.Assets", Uncompressed = 0, Gzip = 1);

class VoAssetBundleUtils {
public:
    static constexpr std::array<std::string_view, 5> AllManifestBundleIds = {"Android", "iOS", "OSX", "Windows",
                                                                             "WebGL"};

    // The build targets one platform: the first id.
    static std::string GetActiveManifestBundleId();
    static std::string GetActivePlatformId();
    // Ordinal comparison; null is no id.
    static bool IsSupportedManifestBundleId(const std::optional<std::string>& value);
    // Up to the last "."; the whole path when it has none.
    static std::string RemoveExtension(const std::string& path);

    // Copies source to target: a source that starts with the ASCII marker
    // "gzip" or with the gzip magic is decompressed, and with method Gzip the
    // target is compressed. On any failure it logs, leaves no file at target
    // (not even one that was there before) and returns false; never throws.
    // A source that holds more than maxPlainBytes plain bytes fails the copy
    // as soon as it is read past them (no bound when negative), so a small
    // compressed file cannot fill the disk. A failure of the source itself
    // (unreadable, damaged, past the bound) sets *sourceRefused, one of the
    // target leaves it false.
    static bool CopyAssetBundle(const std::string& sourcePath, const std::string& targetPath,
                                AssetBundleCopyMethod method, std::int64_t maxPlainBytes = -1,
                                bool* sourceRefused = nullptr);
};
