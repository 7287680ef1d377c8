// Arbitrary bytes as an asset bundle file, as the host opens one it
// downloaded or finds in its content: the file decodes, opens as a bundle,
// every asset loads by path and all at once, and the bundle unloads. A crash
// or a sanitizer report is a finding, and so are a decoded file that does not
// encode back to its own bytes, a refused file that still opens, a decoded
// one that does not, and an asset that loads as other bytes than it holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/KoFuzzSilentLog.h"
#include "platform/engine/AssetBundle.h"

namespace {

using platform::AssetBundle;
using platform::BundleFile;
using platform::BundleFileContents;

// Asset loads per input: a file may list many assets under one path.
constexpr std::size_t kLoadCap = 64;

std::optional<BundleFileContents> Decoded(std::string_view bytes) {
    try {
        return BundleFile::Decode(bytes);
    } catch (const platform::BundleFileError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<BundleFileContents> contents = Decoded(bytes);
    if (contents && BundleFile::Encode(*contents) != bytes) std::abort();

    const std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromMemory(bytes, "fuzz");
    if (static_cast<bool>(bundle) != contents.has_value()) std::abort();
    if (bundle) {
        if (bundle->GetBundleName() != contents->Name) std::abort();
        // A second copy under the same name is refused while the first is open.
        if (AssetBundle::LoadFromMemory(bytes, "fuzz again")) std::abort();
        std::size_t loads = 0;
        for (const platform::BundleFileAsset& asset : contents->Assets) {
            if (++loads > kLoadCap) break;
            if (!bundle->Contains(asset.Path)) std::abort();
            const std::shared_ptr<platform::TextAsset> text = bundle->LoadAsset<platform::TextAsset>(asset.Path);
            // The first asset under a path that is text answers for it.
            if (text && asset.TypeName == "TextAsset" && !bundle->IsStreamedSceneAssetBundle() &&
                text->GetText() != asset.Bytes) {
                bool earlier = false;
                for (const platform::BundleFileAsset& other : contents->Assets) {
                    if (&other == &asset) break;
                    earlier = earlier || (other.Path == asset.Path && other.TypeName == "TextAsset");
                }
                if (!earlier) std::abort();
            }
        }
        (void)bundle->LoadAllAssets();
        (void)bundle->GetAllAssetNames();
        bundle->Unload(true);
        if (bundle->LoadAsset<platform::TextAsset>(contents->Assets.empty() ? "" : contents->Assets[0].Path))
            std::abort();
    }
    AssetBundle::Reset();
    return 0;
}
