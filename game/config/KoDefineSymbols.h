#pragma once
// Names of the game's compile-time switches, each equal to its own name.
// Only build tooling reads them; the game's run-time code reads none.

class KoDefineSymbols {
public:
    static constexpr const char* KO_SKIP_SPLASH_IN_EDITOR = "KO_SKIP_SPLASH_IN_EDITOR";
    static constexpr const char* KO_LAUNCH_TO_PUZZLE_IN_EDITOR = "KO_LAUNCH_TO_PUZZLE_IN_EDITOR";
    static constexpr const char* KO_LOG_NO_BAD_SPINS_SYSTEM = "KO_LOG_NO_BAD_SPINS_SYSTEM";
    static constexpr const char* KO_CHEAT_DISABLE_DUR = "KO_CHEAT_DISABLE_DUR";
};
