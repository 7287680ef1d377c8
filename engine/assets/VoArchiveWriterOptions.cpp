/*
 * Renders the option flags as one line of text, such as "Recursive=True Compress=False
 * FailIfNoGuid=True".
 */
#include "engine/assets/VoArchiveHeaders.h"

std::string VoArchiveWriterOptions::ToString() const {
    auto flag = [](bool value) { return value ? "True" : "False"; };
    return std::string("Recursive=") + flag(Recursive) + " Compress=" + flag(Compress) +
           " FailIfNoGuid=" + flag(FailIfNoGuid);
}
