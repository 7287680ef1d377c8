/*
 * Appends every string plus delimiter in order; a null list gives "", {"a", "b"} with "," gives
 * "a,b,".
 */
#include "engine/core/base/StringListUtils.h"

std::string StringListUtils::StringListToString(const std::vector<std::string>* strings, std::string_view delimiter) {
    std::string out;
    if (strings == nullptr) return out;
    for (const std::string& text : *strings) {
        out += text;
        out += delimiter;
    }
    return out;
}
