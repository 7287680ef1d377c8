#pragma once
// A decoded config file validated in both modes, written and read back: what
// the game writes must parse and decode again, and the record read from it
// must write a text that reads back as itself. (The first text may still hold
// what does not read back as it was: a number no double holds written as
// null, an enum value without a name written as "", a null item that ends an
// untyped list.)

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueEnums.h"

namespace ko_fuzz {

// The text a new File decoded from text writes.
template <class File>
std::string ReadAndWrite(const std::string& text) {
    VoJsonParseResult parsed = VoJson::Parse(text);
    if (!parsed.Ok()) std::abort();
    auto file = std::make_shared<File>();
    file->Decode(*parsed.Value, VoValueSource::AppBundle);
    return file->ToJsonString(0, VoValueSource::Any);
}

template <class File>
void ReadBackAsWritten(const std::string& written) {
    const std::string rewritten = ReadAndWrite<File>(written);
    if (rewritten.empty() || rewritten == written) return;
    if (ReadAndWrite<File>(rewritten) != rewritten) std::abort();
}

template <class File>
void RoundTrip(File& file) {
    file.Validate(VoValidationMode::Silent, true);
    (void)file.GetValidationMessage(true);
    file.Validate(VoValidationMode::Fix, true);
    const std::string written = file.ToJsonString(0, VoValueSource::Any);
    if (written.empty()) return;
    ReadBackAsWritten<File>(written);
}

}  // namespace ko_fuzz
