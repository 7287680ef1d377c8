#pragma once
// Typed reads of one publisher SDK setting by key; each passes the key and the
// caller's default and returns what the native side answers.

#include <cstdint>
#include <optional>
#include <string>

class hlvSettings {
public:
    static bool getBoolean(const std::optional<std::string>& key, bool withDefault);
    static double getDouble(const std::optional<std::string>& key, double withDefault);
    static std::int32_t getInteger(const std::optional<std::string>& key, std::int32_t withDefault);
    static std::int64_t getLong(const std::optional<std::string>& key, std::int64_t withDefault);
    // The answer unchanged, null included.
    static std::optional<std::string> getString(const std::optional<std::string>& key,
                                                const std::optional<std::string>& withDefault);
};
