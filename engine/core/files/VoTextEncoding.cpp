/*
 * Turns UTF-8 text into the bytes of another encoding, one code point at a time. The decoder reads
 * a code point and moves the caller's index past it; Append then picks the writer for the
 * encoding's kind. The preamble takes the same path as U+FEFF, so its bytes come out in the right
 * form and order without a table. No state is kept between calls.
 */
#include "engine/core/files/VoTextEncoding.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[i] and the bytes it takes; a byte that starts no
// well-formed sequence (stray, overlong, surrogate, past U+10FFFF, cut short)
// is one replacement character.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // Unsigned, because a plain char may be negative from 0x80 up and would fail the range checks
    // below.
    const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // 0xC0 and 0xC1 are left out as leads: they could only spell values below 0x80. For C3 A9,
        // value starts at 3 and ends as (3 << 6) | 0x29 = 0xE9.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Only the lead is skipped, so the bytes after it are judged afresh: E2 82 at the end of the
    // text gives two replacement characters.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below its minimum of 0x800, and ED A0 80 to the surrogate 0xD800;
    // both are refused here.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUnit16(std::string& out, std::uint16_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

void AppendUtf16(std::string& out, char32_t c, bool bigEndian) {
    if (c < 0x10000) {
        AppendUnit16(out, static_cast<std::uint16_t>(c), bigEndian);
        return;
    }
    // The offset fits in 20 bits, ten for each surrogate: U+1F600 gives 0xF600, hence D83D and
    // DE00.
    const char32_t offset = c - 0x10000;
    AppendUnit16(out, static_cast<std::uint16_t>(0xD800 | (offset >> 10)), bigEndian);
    AppendUnit16(out, static_cast<std::uint16_t>(0xDC00 | (offset & 0x3FF)), bigEndian);
}

void AppendUtf32(std::string& out, char32_t c) {
    // Lowest byte first: U+FEFF becomes FF FE 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((c >> shift) & 0xFF);
}

void Append(std::string& out, char32_t c, VoTextEncoding::Kind kind) {
    switch (kind) {
        case VoTextEncoding::Kind::Utf8: AppendUtf8(out, c); break;
        case VoTextEncoding::Kind::Utf16LittleEndian: AppendUtf16(out, c, false); break;
        case VoTextEncoding::Kind::Utf16BigEndian: AppendUtf16(out, c, true); break;
        case VoTextEncoding::Kind::Utf32LittleEndian: AppendUtf32(out, c); break;
        case VoTextEncoding::Kind::Ascii: out += c < 0x80 ? static_cast<char>(c) : '?'; break;
    }
}

}  // namespace

std::string VoTextEncoding::GetPreamble() const {
    std::string preamble;
    if (_preamble) Append(preamble, 0xFEFF, _kind);
    return preamble;
}

std::string VoTextEncoding::GetBytes(std::string_view utf8Text) const {
    std::string bytes;
    bytes.reserve(utf8Text.size());
    // The header has no increment: NextCodePoint advances i by at least one, even on malformed
    // input, so the loop ends.
    for (std::size_t i = 0; i < utf8Text.size();) Append(bytes, NextCodePoint(utf8Text, i), _kind);
    return bytes;
}
