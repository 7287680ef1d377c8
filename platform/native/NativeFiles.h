#pragma once
// The stand-in's own small files, kept in the data folder.

#include <string>
#include <string_view>

namespace native {

// Writes all of `text` to the open file, going on after interruptions;
// false once a write fails or writes nothing (a full disk).
bool WriteAll(int fd, std::string_view text);

// Written whole or not at all: a temporary file in the same folder (made
// with its parents), flushed, then renamed over the old one. False, with
// the temporary file gone, when any step fails.
bool WriteFileWhole(const std::string& file, const std::string& text);

}  // namespace native
