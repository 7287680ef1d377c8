/*
 * Feeds A/B test variants into the layered load of config files. A static initializer hands
 * VariantsOf to the layer loader, which then asks the singleton for the variants of a GUID. Those
 * come from a map that DecodeInternal fills by running AddTest on each entry of Tests, so the
 * first query may itself load the singleton. Reload is the way to start again with an empty map.
 */
#include "engine/config/appconfig/VoEnabledABTests.h"

#include <algorithm>
#include <exception>

#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoPlainFileName.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

// A failure to load the singleton is logged and answered as no variants, so it does not escape
// into the load that asked.
std::vector<std::string> VariantsOf(const std::string& guid) {
    try {
        std::optional<std::vector<std::string>> variants = VoEnabledABTests::Instance()->VariantForGuid(guid);
        return variants ? std::move(*variants) : std::vector<std::string>();
    } catch (const std::exception& e) {
        VoDebug::LogError("Could not read the enabled A/B tests: {0}", std::string(e.what()));
        return {};
    }
}

const bool connected = (VoEnabledABTests::ConnectToConfigLoader(), true);

}  // namespace

VoEnabledABTests::VoEnabledABTests()
    : VoSingletonClientConfigFile(SaveFileName, VoValidityChecks::Optional, EnabledTestsFolderName) {
    (void)connected;
}

void VoEnabledABTests::ConnectToConfigLoader() { VoConfigLayerLoader::SetVariantSource(&VariantsOf); }

void VoEnabledABTests::Reload() {
    Unload();
    Touch();
}

std::optional<std::vector<std::string>> VoEnabledABTests::VariantForGuid(const std::string& guid) const {
    const auto found = _variantMap.find(guid);
    if (found == _variantMap.end()) return std::nullopt;
    return found->second;
}

void VoEnabledABTests::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    // The segment ids are rebuilt from Tests for each layer. Left in place, they would make
    // AddTest see a test from an earlier layer as a repeat and return before mapping its variants.
    _segmentIds.clear();
    _segmentIdsCsv.clear();
    VoSingletonClientConfigFile::DecodeInternal(node, source);
    if (Tests->IsUndefined()) return;
    for (int index = 0; index < Tests->Count(); ++index) {
        if (TestReference* reference = Tests->Item(index)) AddTest(*reference);
    }
}

void VoEnabledABTests::AddTest(TestReference& reference) {
    if (reference.IsNullReference()) return;
    const std::string guid = *reference.Guid();
    // The GUID becomes a file name in the download folder.
    if (!VoIsPlainFileName(guid)) {
        VoDebug::LogError("Invalid A/B test guid='{0}'", guid);
        return;
    }
    // Registered before the Value() call below, which needs the GUID to lead to a file.
    VoAssetDatabaseLookupTable::Instance()->AddDynamicallyCreatedFile(guid, guid, VoConfigLayerLoader::FileExtension);
    std::shared_ptr<VoABTest> test;
    try {
        test = reference.Value();
    } catch (const std::exception&) {
        test = nullptr;  // the reference keeps what went wrong
    }
    // The loaded test is not kept: its variants are mapped and written.
    struct Unloader {
        // Unloads on every return below, including after a failed load; test is declared earlier
        // and so is released after this.
        TestReference& reference;
        ~Unloader() { reference.UnloadAsset(); }
    } unloader{reference};
    if (!test || !test->SegmentId->Value()) return;

    const std::string& segment = *test->SegmentId->Value();
    // A repeated segment drops the whole test, its variants included.
    if (std::find(_segmentIds.begin(), _segmentIds.end(), segment) != _segmentIds.end()) {
        VoDebug::LogError("A/B segment is repeated: {0}", segment);
        return;
    }
    if (!_segmentIds.empty()) _segmentIdsCsv += ",";
    _segmentIdsCsv += segment;
    _segmentIds.push_back(segment);

    if (test->Variants->IsUndefined()) return;
    for (int index = 0; index < test->Variants->Count(); ++index) {
        const VoABVariant* variant = test->Variants->Item(index);
        if (!variant || !variant->MapsToGuid->Value() || !variant->VariantGuid->Value()) continue;
        // Variants V1, V2, V1 for one GUID are stored as V1, V2.
        std::vector<std::string>& variants = _variantMap[*variant->MapsToGuid->Value()];
        const std::string& variantGuid = *variant->VariantGuid->Value();
        if (std::find(variants.begin(), variants.end(), variantGuid) == variants.end()) {
            variants.push_back(variantGuid);
        }
    }
}
