#pragma once

#include <string>
#include <string_view>
#include <vector>

class StringListUtils {
public:
    // Each string followed by the delimiter, the last one included.
    static std::string StringListToString(const std::vector<std::string>* strings, std::string_view delimiter);
    static std::string StringListToString(const std::vector<std::string>& strings, std::string_view delimiter) {
        return StringListToString(&strings, delimiter);
    }
};
