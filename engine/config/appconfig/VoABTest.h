#pragma once
// One A/B test: the segment the server placed the player in and the variants
// of config files that the segment gets. Each variant's data is written as a
// downloaded config file named by the variant's GUID whenever it is decoded.

#include <string>

#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoGuid.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"

class VoABVariant : public VoDictionary<VoValue>, public IVoKeyedItem {
public:
    // The variant's data file.
    VO_FIELD(VoGuid, VariantGuid, VoValidityChecks::NotEmpty);
    // The config file the variant changes.
    VO_FIELD(VoReadOnlyString, MapsToGuid, VoValidityChecks::NotEmpty);
    // In the form of a config file's content (patch objects allowed).
    VO_FIELD(VoJsonValue, VariantData, VoValidityChecks::Optional);

    VoABVariant() = default;
    VoABVariant(const std::string& guid, const std::string& mapToGuid);

    // After the record decode, defined data is written as the config file
    // VariantGuid + ".voconfig" (a GUID that is not a plain file name fails
    // the decode instead).
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    std::string GetSummaryString() const override;
    std::string GetItemKey() const override;
};

class VoABTest : public VoClientConfigFile, public IVoKeyedItem {
public:
    static constexpr const char* TestsConfigBaseFolder = "Assets/Editor/Config/AB_Tests";

    VO_FIELD(VoReadOnlyString, SegmentId, VoValidityChecks::NotEmpty);
    VO_FIELD(VoOrderedSet<VoABVariant>, Variants, VoValidityChecks::NotEmpty);

    VoABTest();
    VoABTest(const std::string& fileName, const std::string& folderName);

    // SegmentId + " : Variants=" + the number of variants.
    std::string GetSummaryString() const override;
    std::string GetItemKey() const override;
};
