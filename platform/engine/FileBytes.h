#pragma once
// Reading a whole file into memory. A read error (a bad disk, a special file
// whose reads fail) is an answer like a missing file, never an exception out
// of the stream's buffer.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's bytes, or nothing when it cannot be opened or a read fails.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace platform
