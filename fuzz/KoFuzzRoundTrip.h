#pragma once
// A decoded config file validated in both modes, written and read back: what
// the game writes must parse, and must decode again.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueEnums.h"

namespace ko_fuzz {

template <class File>
void RoundTrip(File& file) {
    file.Validate(VoValidationMode::Silent, true);
    (void)file.GetValidationMessage(true);
    file.Validate(VoValidationMode::Fix, true);
    const std::string written = file.ToJsonString(0, VoValueSource::Any);
    if (written.empty()) return;
    VoJsonParseResult again = VoJson::Parse(written);
    if (!again.Ok()) std::abort();
    auto reread = std::make_shared<File>();
    reread->Decode(*again.Value, VoValueSource::AppBundle);
}

}  // namespace ko_fuzz
