#pragma once
// The one check for file names built from outside text (config ids, GUIDs
// from patch data or the server, player ids from the game server): such a
// name may only pick a file inside its folder, never climb out of it or name
// another folder.

#include <string_view>

// Letters, digits, '_', '-' and '.' only, not empty, no "..".
bool VoIsPlainFileName(std::string_view name) noexcept;
