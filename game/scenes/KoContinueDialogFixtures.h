#pragma once
// The continue offer's dialog scene (the PuzzleOutOfSpins entry): the
// two-button view with its goal list, gold labels, the character's in-and-out
// animator, the watch-video button, the goals-needed and extra-turn texts
// and the up-sell nodes with their burst icon templates.

#include <string>

namespace platform {
class Scene;
}

class KoContinueDialogFixtures {
public:
    KoContinueDialogFixtures() = delete;

    // The English texts of the choices.
    static constexpr const char* ManyGoalsText = "Many goals to go";
    static constexpr const char* SomeGoalsText = "Some goals to go";
    static constexpr const char* FewGoalsText = "Almost there";
    static constexpr const char* SingularTurnText = "Extra Move";
    static constexpr const char* PluralTurnText = "Extra Moves";

    // Fills the scene of the entry; false, leaving it alone, for any other.
    static bool Build(const std::string& entry, platform::Scene& scene);
};
