#pragma once
// Byte-level text helpers of the crash reporter's requests.

#include <string>
#include <string_view>

namespace Thornvale::UF {

class TextEncoding {
public:
    static std::string Base64(std::string_view bytes);
    // The text with every byte that is not part of a well-formed UTF-8
    // sequence replaced by U+FFFD; well-formed text is returned unchanged.
    static std::string ValidUtf8(std::string_view text);
    // application/x-www-form-urlencoded form of one value.
    static std::string FormEncode(std::string_view value);
};

}  // namespace Thornvale::UF
