#include "engine/core/base/VoEditorRuntimePrefs.h"

namespace {

// The editor's code module is not part of the running game, so a lookup of
// one of its types finds nothing.
const std::type_info* FindEditorType(std::string_view typeName) noexcept { return nullptr; }

struct CachedType {
    bool looked = false;
    const std::type_info* type = nullptr;

    const std::type_info* Get(std::string_view typeName) {
        if (!looked) {
            type = FindEditorType(typeName);
            looked = true;
        }
        return type;
    }
};

CachedType _cachedQuorvalenWindowType;
CachedType _cachedAssetDatabaseWindowType;

}  // namespace

const std::type_info* VoEditorRuntimePrefs::QuorvalenWindowType() {
    return _cachedQuorvalenWindowType.Get("VoBuildWindow");
}

const std::type_info* VoEditorRuntimePrefs::AssetDatabaseWindowType() {
    return _cachedAssetDatabaseWindowType.Get("VoAssetDatabaseWindow");
}

std::vector<std::string> VoEditorRuntimePrefs::GetDynamicBundlesForAppliedScheme() {
    // Only the build window knows the scheme, and there is none outside the editor.
    return {};
}
