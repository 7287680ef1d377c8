#pragma once
// Pieces of a request's address built from outside text.

#include <string>
#include <string_view>

namespace VoUrlPath {

// One path segment: unreserved characters (ASCII letters, digits, "-", ".",
// "_", "~") stay, every other byte is "%XX"; a segment of dots alone is
// encoded too, so it cannot name the folder itself or climb out of it.
std::string EncodeSegment(std::string_view segment);

}  // namespace VoUrlPath
