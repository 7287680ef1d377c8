#pragma once
// The testers' build: a record that starts at a later level. The levels
// before it are completed as a victory completes them (the level's progress
// spot, one star each) and the record is saved by the game's own save, so a
// later run starts from it at the next level.
//
//     if (KoCompleteLevels(2, std::cerr) != 0) ...;  // the next run plays level 3

#include <iosfwd>

// Completes the main path's levels 1..levels in the current player's record
// and saves it; 1 (and a line on err) without a loaded player or for a
// level the main path has not.
int KoCompleteLevels(int levels, std::ostream& err);
