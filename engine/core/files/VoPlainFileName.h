#pragma once
// The one check for file names built from outside text (config ids, GUIDs
// from patch data or the server, player ids from the game server): such a
// name may only pick a file inside its folder, never climb out of it or name
// another folder.

#include <cstddef>
#include <string_view>

// Letters, digits, '_', '-' and '.' only, not empty, no "..", and short
// enough that the name with an extension, a writer's temporary suffix or a
// set-aside copy's still fits the file system's limit of 255 bytes.
inline constexpr std::size_t VoPlainFileNameMaxLength = 128;
bool VoIsPlainFileName(std::string_view name) noexcept;
