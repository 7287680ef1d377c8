#pragma once
// A small board of gem groups applied to a board by its operation.

#include <string>

#include "engine/core/reflection/VoEnumDescription.h"

class KoPattern {
public:
    VO_NESTED_ENUM(Operation, "Quorvalen.Game.Puzzle",
        Overwrite = 0, Replace = 1, AddPieces = 2, Delete = 3, DeletePieces = 4);

    // Its key in the level's pattern table.
    std::string Name;
};
