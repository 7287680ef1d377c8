#pragma once
// The enabled A/B tests: a singleton config file listing the test files by
// GUID. Decoding it loads each test (which writes its variant files), keeps
// the segment ids and maps each config file's GUID to its variant GUIDs in
// first-seen order; the layered load of every other client config file
// applies those variant files as its last layers.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/config/appconfig/VoABTest.h"
#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoField.h"

class VoEnabledABTests : public VoSingletonClientConfigFile<VoEnabledABTests>, public IVoABTestManager {
public:
    static constexpr const char* SaveFileName = "EnabledABTests";
    static constexpr const char* EnabledTestsFolderName = "BuildArtifacts";

    using TestReference = VoClientConfigFileAsset<VoABTest>;
    VO_FIELD(VoOrderedSet<TestReference>, Tests, VoValidityChecks::Optional);

    VoEnabledABTests();

    // The segment ids joined by ","; empty when there are none.
    const std::string& SegmentIdsAsCsv() const noexcept { return _segmentIdsCsv; }
    int SegmentCount() const noexcept { return static_cast<int>(_segmentIds.size()); }
    // The variant GUIDs for a config file's GUID, or none.
    std::optional<std::vector<std::string>> VariantForGuid(const std::string& guid) const;

    // Drops the loaded instance and loads the file again, with a fresh map.
    static void Reload();
    // Makes every client config file's layered load ask the enabled tests
    // for its variants. Done at start-up; calling it again changes nothing.
    static void ConnectToConfigLoader();

    // Runs for every decoded layer; within one instance the map only grows.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

private:
    void AddTest(TestReference& reference);

    std::unordered_map<std::string, std::vector<std::string>> _variantMap;
    std::vector<std::string> _segmentIds;
    std::string _segmentIdsCsv;
};
