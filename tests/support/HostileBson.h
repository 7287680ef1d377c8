#pragma once
// BSON documents a hostile backend could send.

#include <cstdint>
#include <string>

namespace testsupport {

// A document whose element "a" is code with scope, whose scope holds "a"
// again, depth times over: about 18 bytes a level, so 10,000 levels make a
// reply of some 180 KB that nests 10,000 deep without a document or array
// element.
inline std::string NestedCodeWithScope(int depth) {
    auto int32 = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string document = int32(5) + std::string(1, '\0');  // the innermost scope: empty
    for (int level = 0; level < depth; ++level) {
        const std::string code = int32(2) + std::string("x") + std::string(1, '\0');
        const std::string codeWithScope =
            int32(static_cast<std::uint32_t>(4 + code.size() + document.size())) + code + document;
        const std::string element = std::string(1, '\x0F') + "a" + std::string(1, '\0') + codeWithScope;
        document = int32(static_cast<std::uint32_t>(4 + element.size() + 1)) + element + std::string(1, '\0');
    }
    return document;
}

}  // namespace testsupport
