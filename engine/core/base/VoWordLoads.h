#pragma once
// Unaligned loads of a text's bytes as one word, for the compares and hashes
// that read keys and names eight or four bytes at a time.

#include <cstdint>
#include <cstring>

namespace VoWordLoads {

inline std::uint64_t LoadWord(const char* bytes) noexcept {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

inline std::uint32_t LoadHalfWord(const char* bytes) noexcept {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

}  // namespace VoWordLoads
