#pragma once
// An identifier string, stored unchanged, that can be generated from a tag
// and a random GUID by the value's own settings. Read-only: never uploaded,
// and a decoded layer always replaces it. The settings are not encoded.

#include "engine/config/values/VoString.h"

#include <cstdint>
#include <optional>
#include <string>

class VoGuid : public VoReadOnlyString {
public:
    using Text = std::optional<std::string>;

    VoGuid() : VoGuid(VoValidityChecks::Default) {}
    explicit VoGuid(VoValidityChecks checks) : VoReadOnlyString(checks) {}
    VoGuid(VoValidityChecks checks, Text prefix, Text dialogMessage, Text separator, int32_t maxGuidLength,
           bool requireTag, bool separateTag)
        : VoReadOnlyString(checks),
          _prefix(std::move(prefix)),
          _dialogMessage(std::move(dialogMessage)),
          _separator(std::move(separator)),
          _maxGuidLength(maxGuidLength),
          _requireTag(requireTag),
          _separateTag(separateTag) {}

    const Text& Prefix() const noexcept { return _prefix; }
    const Text& DialogMessage() const noexcept { return _dialogMessage; }
    const Text& Separator() const noexcept { return _separator; }
    int32_t MaxGuidLength() const noexcept { return _maxGuidLength; }
    bool RequireTag() const noexcept { return _requireTag; }
    bool SeparateTag() const noexcept { return _separateTag; }

    // A new random GUID as 32 lower-case hexadecimal digits, no dashes.
    static std::string GenerateBaseGuid();
    // Joins prefix, tag and base GUID (a new one when baseGuid is null) and
    // cuts the result to maxGuidLength characters. Never throws: a result
    // with characters other than letters, digits, '-' and '_' is returned
    // with `error` set.
    static std::string CreateGuid(const Text& tag, bool separateTag, const Text& prefix, const Text& separator,
                                  int32_t maxGuidLength, const Text& baseGuid, Text& error);
    // An identifier from this value's settings and a new random GUID. Throws
    // std::invalid_argument for a missing required tag or a bad character.
    std::string GenerateGuid(const Text& tag) const;

private:
    Text _prefix;
    Text _dialogMessage;
    Text _separator;
    int32_t _maxGuidLength = 0;
    bool _requireTag = false;
    bool _separateTag = false;
};
