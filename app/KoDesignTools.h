#pragma once
// `quorv_cheat design-tools`: the testers' design-tool views of the test
// build, run headless on the shipped content. Builds the debug panel and the
// level, map and language pickers, prints each view's registered buttons
// (the level picker labelled around the current level of the main list,
// optionally filtered by a search), then, with --language, clicks that
// language button through the language switch and prints the display
// language before and after. The player's `quorv` has no such command.
//
//   return KoRunDesignTools({.Language = 1}, std::cout, std::cerr);

#include <iosfwd>
#include <optional>
#include <string>

struct KoDesignToolOptions {
    // The language button to click: -1 drops the override, i the i-th language.
    std::optional<int> Language;
    // A level search text for the level picker.
    std::string LevelSearch;
};

int KoRunDesignTools(const KoDesignToolOptions& options, std::ostream& out, std::ostream& err);
