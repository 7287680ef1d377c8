#pragma once
// A record saved as one JSON file. The file's key is its file name without
// extension; the text is UTF-8 with a byte-order mark, compact or indented
// by FormatIndent spaces.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/files/VoEngineFilePath.h"

class VoJsonFile : public VoDictionary<VoValue> {
public:
    static constexpr const char* FileExtension = VoConfigLayerLoader::FileExtension;
    static constexpr int FormatIndent = VoConfigLayerLoader::FormatIndent;
    using JsonNode = VoConfigLayerLoader::JsonNode;

    // The record's encoding; an empty object when it has nothing for the
    // mask, so a saved file is never empty.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    virtual VoEngineFilePath MainPath() const = 0;

    // Parses and decodes (patch commands first); a parse error becomes the
    // DecodeException and nothing is decoded. Returns the parsed node.
    JsonNode DecodeJson(const std::string& json, VoValueSource source);
    // An empty file decodes nothing and returns null.
    JsonNode LoadAdditive(const VoEngineFilePath& path, VoValueSource source);
    bool TryLoadAdditive(const VoEngineFilePath& path, VoValueSource source, bool verbose, JsonNode* node = nullptr);

    void Save(const VoEngineFilePath& path, bool compact, bool verbose);
    void Save(const VoEngineFilePath& path, VoValueSource source, bool compact, bool verbose);

    int32_t ByteWeight() const noexcept { return _byteWeight; }
    void SetByteWeight(int32_t byteWeight) noexcept { _byteWeight = byteWeight; }
    // Bytes of the compact text of Encode(Any) counted as UTF-16.
    void SetByteWeight();

protected:
    VoJsonFile(const std::string& key, VoValidityChecks checks);

private:
    int32_t _byteWeight = 0;
    // The size of the last saved text (see VoConfigLayerLoader::Save).
    std::size_t _lastSaveSize = 0;
};
