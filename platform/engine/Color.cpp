/*
 * Turns a colour name or a hex code into four float channels. Both routes first build one 32-bit
 * value, red in the top byte and alpha in the lowest, and FromRgba splits it. The output is
 * assigned only right before a true return, which is why a failed parse leaves it unchanged.
 */
#include "platform/engine/Color.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds only the first argument, and only A to Z, so the second must already be lower case, as the
// entries of Names are. A new entry with a capital letter would never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

struct Named {
    std::string_view name;
    std::uint32_t rgba;
};

constexpr std::array<Named, 23> Names{{
    {"red", 0xFF0000FFu},       {"cyan", 0x00FFFFFFu},   {"blue", 0x0000FFFFu},    {"darkblue", 0x0000A0FFu},
    {"lightblue", 0xADD8E6FFu}, {"purple", 0x800080FFu}, {"yellow", 0xFFFF00FFu},  {"lime", 0x00FF00FFu},
    {"fuchsia", 0xFF00FFFFu},   {"white", 0xFFFFFFFFu},  {"silver", 0xC0C0C0FFu},  {"grey", 0x808080FFu},
    {"gray", 0x808080FFu},      {"black", 0x000000FFu},  {"orange", 0xFFA500FFu},  {"brown", 0xA52A2AFFu},
    {"maroon", 0x800000FFu},    {"green", 0x008000FFu},  {"olive", 0x808000FFu},   {"navy", 0x000080FFu},
    {"teal", 0x008080FFu},      {"aqua", 0x00FFFFFFu},   {"magenta", 0xFF00FFFFu},
}};

Color FromRgba(std::uint32_t rgba) noexcept {
    // Maps a byte to 0 to 1, so 0xFF gives exactly 1 and 0x80 gives 128 / 255, about 0.502.
    auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace

bool Color::TryParseHtmlString(std::string_view text, Color& out) noexcept {
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const Named& named : Names) {
            if (SameIgnoringCase(text, named.name)) {
                out = FromRgba(named.rgba);
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    // Counts the digits after the '#', so a lone "#" has none and fails here. Past this check the
    // digit indexes in the loop stay in range.
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    std::uint32_t rgba = 0;
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    for (std::size_t i = 0; i < channels; ++i) {
        int value = 0;
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            if (d < 0) return false;
            // A single digit stands for itself doubled, d * 16 + d: 'f' gives 255 and '8' gives
            // 136 (0x88).
            value = d * 17;
        } else {
            const int hi = HexDigit(digits[2 * i]);
            const int lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            value = hi * 16 + lo;
        }
        rgba = (rgba << 8) | static_cast<std::uint32_t>(value);
    }
    // Three channels fill only 24 bits, so they move up a byte and alpha becomes opaque: "#F80"
    // builds 0xFF8800, then 0xFF8800FF.
    if (channels == 3) rgba = (rgba << 8) | 0xFFu;
    out = FromRgba(rgba);
    return true;
}

}  // namespace platform
