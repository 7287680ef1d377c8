/*
 * Turns decoded A/B-test variants into config files and gives tests and variants their keys and
 * summaries. A variant's file is written as part of its decode, so decoding has an effect on disk.
 */
#include "engine/config/appconfig/VoABTest.h"

#include "engine/config/appconfig/VoCommand.h"
#include "engine/core/reflection/VoTypeRegistry.h"

VoABVariant::VoABVariant(const std::string& guid, const std::string& mapToGuid) {
    VariantGuid->SetDefault(guid, true);
    MapsToGuid->SetDefault(mapToGuid, true);
}

void VoABVariant::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    // Runs first because the lines below read the fields it fills.
    VoDictionary::DecodeInternal(node, source);
    // Undefined or null data writes no file; the variant still keeps its two GUIDs.
    if (VariantData->IsUndefined() || !VariantData->Value()) return;
    VoCreateConfigFileCommand command(VariantGuid->Value().value_or(std::string()), *VariantData->Value());
    command.CreateFile();
}

std::string VoABVariant::GetSummaryString() const { return VariantGuid->ToString() + " -> " + MapsToGuid->ToString(); }

std::string VoABVariant::GetItemKey() const { return VariantGuid->ToString(); }

VoABTest::VoABTest() : VoABTest("ABTest", TestsConfigBaseFolder) {}

VoABTest::VoABTest(const std::string& fileName, const std::string& folderName)
    : VoClientConfigFile(fileName, VoValidityChecks::Default, folderName) {}

std::string VoABTest::GetSummaryString() const {
    // An undefined set is not asked for its count; the summary then ends in "Variants=0".
    const int count = Variants->IsUndefined() ? 0 : Variants->Count();
    return SegmentId->ToString() + " : Variants=" + std::to_string(count);
}

std::string VoABTest::GetItemKey() const { return SegmentId->ToString(); }
