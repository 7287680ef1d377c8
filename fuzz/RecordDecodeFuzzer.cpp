// Feeds arbitrary bytes through the text parser into a record with every kind
// of field, then writes, validates and reads the result back. Any crash,
// sanitizer report, a written text that no longer parses, or a text written
// by a record read from the game's own text that does not read back as
// itself, is a finding.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoTimeSpan.h"
#include "fuzz/KoFuzzRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class FuzzReward : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Amount, 1, VoValidityChecks::Positive);
    VO_FIELD(VoString, ItemId);
};

class FuzzRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Count, 5);
    VO_FIELD(VoDouble, Ratio);
    VO_FIELD(VoBool, Enabled);
    VO_FIELD(VoString, Name, "start");
    VO_FIELD(VoDateTime, StartsAt);
    VO_FIELD(VoTimeSpan, Duration);
    VO_FIELD(VoList<VoInt>, Scores);
    VO_FIELD(VoList<FuzzReward>, Rewards);
    VO_FIELD(FuzzReward, Reward);
    VO_FIELD(VoJsonValue, Extra);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Fuzz", failure);
    if (!node) return 0;

    auto record = std::make_shared<FuzzRecord>();
    record->SetKey("Fuzz");
    record->Decode(*node, VoValueSource::AppBundle);
    record->ToLogString(VoValueSource::Any, false);
    record->Validate(VoValidationMode::Silent, true);
    record->Validate(VoValidationMode::Fix, true);
    const std::string written = record->ToJsonString(0, VoValueSource::Any);
    if (written.empty()) return 0;

    ko_fuzz::ReadBackAsWritten<FuzzRecord>(written);
    return 0;
}
