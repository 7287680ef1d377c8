#pragma once
// Pieces of the results' debug dump: numbers in the shortest text that reads
// back as the same float, ids and names of what a node points at ("null"
// when it points at nothing, so a dump never dereferences a missing object).

#include <charconv>
#include <cmath>
#include <string>

#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"

namespace KoResultText {

inline std::string Number(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

inline std::string IdOf(const KoGemGroup* group) {
    return group != nullptr ? std::to_string(group->DebugID) : std::string("null");
}

inline std::string NameOf(const KoGemPiece* piece) {
    return piece != nullptr ? piece->DebugIdentifier : std::string("null");
}

}  // namespace KoResultText
