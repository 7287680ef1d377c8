/*
 * Tests each byte against a fixed ASCII set, so separators, spaces and non-ASCII bytes fail, and
 * even "a..b" is refused.
 */
#include "engine/core/files/VoPlainFileName.h"

bool VoIsPlainFileName(std::string_view name) noexcept {
    if (name.empty() || name.size() > VoPlainFileNameMaxLength || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}
