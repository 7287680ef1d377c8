// Arbitrary bytes as one of the engine's own config files: the first byte
// picks the file (0 the application config, 1 the config-download list, 2
// the bundle manifest, 3 the asset lookup table), the rest is its JSON
// text. The file is decoded, validated in both modes, read through the
// lookups the engine makes on it, written and read back. A crash or a
// sanitizer report is a finding, and so is a written file that does not
// read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/VoAssetBundlesClientConfig.h"
#include "engine/assets/VoAssetTypes.h"
#include "engine/config/VoConfigTypes.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "fuzz/KoFuzzRoundTrip.h"
#include "fuzz/KoFuzzSilentLog.h"

namespace {

// Entries looked up per file.
constexpr int kEntryCap = 64;

void AppConfig(const boost::json::value& node) {
    auto config = std::make_shared<VoAppConfig>();
    config->Decode(node, VoValueSource::AppBundle);
    (void)config->GetLongBundleVersion();
    (void)config->ConfigDownloads->Guid();
    (void)config->LocalizationConfig->Guid();
    for (const char* level : {"Error", "Assert", "Warning", "Log", "Exception"})
        (void)VoOrderedSetOps::Find(*config->LogStackTraceConfig, level);
    (void)VoOrderedSetOps::DuplicateKeyMessage(*config->LogStackTraceConfig);
    ko_fuzz::RoundTrip(*config);
}

void ConfigDownloads(const boost::json::value& node) {
    auto downloads = std::make_shared<VoConfigDownloads>();
    downloads->Decode(node, VoValueSource::AppBundle);
    (void)downloads->Entries();
    ko_fuzz::RoundTrip(*downloads);
}

void BundleManifest(const boost::json::value& node) {
    auto manifest = std::make_shared<VoAssetBundlesClientConfig>();
    manifest->Decode(node, VoValueSource::AppBundle);
    int seen = 0;
    for (const std::string& key : manifest->AllBundles->Keys()) {
        if (++seen > kEntryCap) break;
        const std::shared_ptr<VoAssetBundleInfo> entry = manifest->GetBundleWithTagInternal(key);
        if (!entry) continue;
        (void)entry->FileName();
        (void)entry->BundleDependencies();
        (void)entry->IsManifestBundle();
        (void)entry->IsStreamingSceneBundle();
        (void)entry->Crc();
        (void)entry->DoCustomValidation();
        (void)entry->ToString();
        (void)manifest->GetBundleWithFileNameInternal(entry->FileNameWithoutExtension());
        (void)manifest->GetBundleWithSceneInternal(entry->ScenePath->Value());
    }
    ko_fuzz::RoundTrip(*manifest);
}

void LookupTable(const boost::json::value& node) {
    auto table = std::make_shared<VoAssetDatabaseLookupTable>();
    table->Decode(node, VoValueSource::AppBundle);
    int seen = 0;
    for (const std::string& guid : table->LookupTable->Keys()) {
        if (++seen > kEntryCap) break;
        std::optional<std::string> error;
        (void)table->GuidToFilePath(guid, true, error).GetPath();
        (void)table->GuidToSharedFilePath(guid, false, error);
        (void)table->ContainsGuid(guid);
    }
    seen = 0;
    for (const std::string& key : table->KeyedAssets->Keys()) {
        if (++seen > kEntryCap) break;
        std::optional<std::string> error;
        (void)table->KeyToGuid(key, true, error);
    }
    (void)table->FileNameToGuid("AppConfig");
    ko_fuzz::RoundTrip(*table);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    VoRegisterConfigTypes();
    VoRegisterAssetTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // As the game's file reader does: a leading byte-order mark is no text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Fuzz", failure);
    if (!node) return 0;
    switch (data[0] % 4) {
        case 0: AppConfig(*node); break;
        case 1: ConfigDownloads(*node); break;
        case 2: BundleManifest(*node); break;
        default: LookupTable(*node); break;
    }
    return 0;
}
