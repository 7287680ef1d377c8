#pragma once
// One text of a language text table. A table file stores a line break as
// backslash-n and a tab as backslash-t; once loaded the value holds the real
// characters, and the table writes them escaped again (VoDisplayTextTable).

#include <optional>
#include <string>
#include <string_view>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoString.h"

class VoDisplayTextString : public VoReadOnlyString {
public:
    using VoReadOnlyString::VoReadOnlyString;

    // "[null]" for none; CR LF, LF and CR become backslash-n, TAB becomes
    // backslash-t, zero-width spaces (U+200B) are dropped. Escaping an
    // escaped text changes nothing.
    static std::string Escape(const Text& text);
    // Backslash-n becomes LF and backslash-t TAB; nothing else changes.
    static std::string Unescape(std::string_view text);

    std::string EscapedValue() const { return Escape(Value()); }
    // Stores the text escaped (escaping it first unless isEscaped says it
    // already is).
    void SetText(const Text& text, bool isEscaped);

    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
};

// The key-to-text dictionary of a table; encodes each text escaped. A null
// text is never written as "[null]", which would load back as a real text.
class VoDisplayTextTable : public VoDictionary<VoDisplayTextString> {
public:
    using VoDictionary::VoDictionary;

    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
};
