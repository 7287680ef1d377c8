#pragma once
// Loads the main game config and every config file it refers to (levels,
// screens and their game-screen files, dialogs, products, meta files, tips,
// notifications, refresh rates) and validates each, so that a broken or
// incomplete content set is named at start-up instead of in whichever
// screen first reads it.

#include <string>
#include <vector>

struct KoContentProblem {
    // The file's app-package path ("Config/PelloraConfig.voconfig").
    std::string File;
    std::string Message;
};

struct KoContentCheckResult {
    // Set when the main config itself is missing or unreadable: nothing else
    // was checked.
    bool MainConfigUnusable = false;
    std::vector<KoContentProblem> Problems;
    // The app-package path of every file checked, in visiting order.
    std::vector<std::string> CheckedFiles;
};

class VoClientConfigFile;

// Never throws.
KoContentCheckResult KoCheckGameContent();

// Whether any layer of the file (packaged, downloaded or test) is there: a
// missing layer loads as nothing, so a file in none would leave its defaults
// in play without a word.
bool KoConfigFileIsPresent(const VoClientConfigFile& file);
