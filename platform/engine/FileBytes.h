#pragma once
// Reading a whole file into memory. A read error (a bad disk, a special file
// whose reads fail, no descriptor left) is an answer like a missing file,
// never an exception.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

// The file's bytes, or nothing when it cannot be opened or a read fails;
// error, when given, then holds the system's reason (cleared on success).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::error_code* error = nullptr);

}  // namespace platform
