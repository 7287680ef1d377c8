/*
 * Gives a record its JSON file form: an empty record still encodes to an object, loading and
 * saving go to VoConfigLayerLoader with the record itself as target, and the text's UTF-16 size is
 * kept as a weight.
 */
#include "engine/config/files/VoJsonFile.h"

#include <limits>

#include "engine/config/values/VoJsonDom.h"

VoJsonFile::VoJsonFile(const std::string& key, VoValidityChecks checks) : VoDictionary<VoValue>(checks) { SetKey(key); }

std::optional<boost::json::value> VoJsonFile::Encode(VoValueSource sourceMask) {
    std::optional<boost::json::value> node = VoDictionary<VoValue>::Encode(sourceMask);
    if (!node) node = boost::json::object();
    return node;
}

// When the base returns false, an empty object is written instead, in step with Encode, so the
// result is true for every mask.
bool VoJsonFile::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    if (!VoDictionary<VoValue>::WriteJson(writer, sourceMask)) {
        writer.BeginObject();
        writer.EndObject();
    }
    return true;
}

VoJsonFile::JsonNode VoJsonFile::DecodeJson(const std::string& json, VoValueSource source) {
    return VoConfigLayerLoader::DecodeJson(*this, json, source);
}

VoJsonFile::JsonNode VoJsonFile::LoadAdditive(const VoEngineFilePath& path, VoValueSource source) {
    return VoConfigLayerLoader::LoadAdditive(*this, path, source);
}

bool VoJsonFile::TryLoadAdditive(const VoEngineFilePath& path, VoValueSource source, bool verbose, JsonNode* node) {
    return VoConfigLayerLoader::TryLoadAdditive(*this, path, source, verbose, node);
}

void VoJsonFile::Save(const VoEngineFilePath& path, bool compact, bool verbose) {
    Save(path, VoValueSource::Any, compact, verbose);
}

void VoJsonFile::Save(const VoEngineFilePath& path, VoValueSource source, bool compact, bool verbose) {
    VoConfigLayerLoader::Save(*this, path, source, compact, verbose, &_lastSaveSize);
}

// The weight is a snapshot: later changes to the record do not move it until it is set again.
void VoJsonFile::SetByteWeight() {
    // The text straight from the tree: the same as writing Encode's document.
    const std::string text = ToJsonString(0, VoValueSource::Any);
    // UTF-16 units: one per code point, two for those above U+FFFF.
    int64_t units = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) are skipped: C3 A9 counts one unit.
        if ((c & 0xC0) != 0x80) ++units;
        // A four-byte lead adds the second surrogate: F0 9F 98 80 counts two.
        if ((c & 0xF8) == 0xF0) ++units;
    }
    const int64_t bytes = units * 2;
    // From 1,073,741,824 units on, the doubled count exceeds int32_t, so it stays at the maximum.
    _byteWeight =
        bytes > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(bytes);
}
