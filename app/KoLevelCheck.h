#pragma once
// `quorv level check FILE`: loads one level file into a game logic as the
// puzzle start dialog's preview does (not really playing, no player record
// read) and prints what loading made of it: the level key, the initial
// board and reels layer by layer, moves, relief, hardness, base gold, the
// first goal with each condition's text and amount, and the mechanics list.
//
//   return KoRunLevelCheck("content/Config/Puzzles/Level1.voconfig", 1, std::cout, std::cerr);
//
// A file that cannot be read, decoded, validated or loaded, or a level the
// game refuses to start (one whose start queues no goal), is reported on
// err with exit code 1. The game config (for the settings the rules read)
// is taken from the content folder the host was given.

#include <iosfwd>
#include <memory>
#include <string>

class KoConfigLevel;
class KoGameLogic;

// The level file read, decoded and validated, or null after a line on err
// that starts with "quorv: <command>: " and names the file and the fault.
std::shared_ptr<KoConfigLevel> KoReadLevelFile(const std::string& file, const std::string& command, std::ostream& err);

// The loaded logic as text: boards, counts, goal and mechanics.
std::string KoDescribeLoadedLevel(const KoGameLogic& logic, const std::string& levelKey);

// Why the game's start-puzzle dialog refuses the loaded level, with the
// dialog's own words; empty when it plays it.
std::string KoLevelRefusal(KoGameLogic& logic);

int KoRunLevelCheck(const std::string& file, int seed, std::ostream& out, std::ostream& err);
