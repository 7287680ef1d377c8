/*
 * Percent-encodes one path segment byte by byte, so "/" becomes "%2F" and a multi-byte UTF-8
 * character becomes one "%XX" group per byte.
 */
#include "engine/server/VoUrlPath.h"

namespace VoUrlPath {

std::string EncodeSegment(std::string_view segment) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // ".." becomes "%2E%2E" while "a.b" keeps its dot; an empty segment stays empty.
    const bool onlyDots = !segment.empty() && segment.find_first_not_of('.') == std::string_view::npos;
    std::string out;
    out.reserve(segment.size());
    for (const char c : segment) {
        // Where char is signed, a byte above 127 would be negative and index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~' ||
                                (byte == '.' && !onlyDots);
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

}  // namespace VoUrlPath
