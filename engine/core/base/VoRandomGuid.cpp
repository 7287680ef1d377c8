/*
 * Builds a GUID text from two 64-bit words of a generator freshly seeded on each call.
 */
#include "engine/core/base/VoRandomGuid.h"

#include <cstdint>
#include <cstdio>
#include <random>

std::string VoRandomGuid::NewText() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    // These masks make the third group start with 4 and the fourth with 8, 9, a or b.
    high = (high & ~0xF000ULL) | 0x4000ULL;
    low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}
