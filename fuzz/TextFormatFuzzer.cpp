// Arbitrary text as a composite format with three arguments, as a display
// text with placeholders is formatted: the first two bytes pick each
// argument's kind, the next 24 its value, the rest is the format. A crash, a
// sanitizer report or an exception is a finding, and so are a text without
// braces that does not come back unchanged and a text far longer than its
// placeholders allow.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/base/VoArg.h"
#include "engine/core/base/VoStringExtensions.h"

namespace {

constexpr std::size_t kHead = 2 + 3 * 8;
// The widest alignment a placeholder takes, and more than any one number's text.
constexpr std::size_t kWidestPlaceholder = 100000 + 4096;

VoArg ArgumentOf(unsigned kind, const uint8_t* value, const std::string& text) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    double real = 0;
    std::memcpy(&real, &bits, sizeof real);
    float single = 0;
    std::memcpy(&single, &bits, sizeof single);
    switch (kind & 7) {
        case 0: return VoArg();
        case 1: return VoArg(std::string_view(text));
        case 2: return VoArg(static_cast<std::int32_t>(bits));
        case 3: return VoArg(static_cast<std::int64_t>(bits));
        case 4: return VoArg(static_cast<std::uint8_t>(bits));
        case 5: return VoArg(bits);
        case 6: return VoArg(single);
        default: return VoArg(real);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHead) return 0;
    const unsigned kinds = data[0] | (data[1] << 8);
    const std::string format(reinterpret_cast<const char*>(data) + kHead, size - kHead);
    // A text argument that is itself a format: it is never expanded.
    const std::string text = format.substr(0, 16);
    VoArg args[3];
    for (int i = 0; i < 3; ++i) args[i] = ArgumentOf(kinds >> (3 * i), data + 2 + 8 * i, text);
    const std::string out = VoStringExtensions::FormatSafe(format, args[0], args[1], args[2]);
    if (format.find_first_of("{}") == std::string::npos && out != format) std::abort();
    std::size_t placeholders = 0;
    for (char c : format) placeholders += c == '{' ? 1 : 0;
    if (out.size() > format.size() + placeholders * kWidestPlaceholder) std::abort();
    return 0;
}
