#pragma once
// The victory's scenes as fixtures: the roll-up ("PuzzleRollup",
// "HardPuzzleRollup") with its animator (every state a short clip, each
// with its sound), the gold labels and panel, the character's in/out
// animator, the close button and the coin template; and on the puzzle
// screens the top HUD of gold, stars and lives, the event progress view
// and the victory's goal flash.
//
//     KoSceneFixtures::Install();
//     KoPuzzleSceneFixtures::Install();   // installs these too
//
// Main thread only.

namespace platform {
class SceneObject;
}

class KoRollupFixtures {
public:
    static constexpr const char* RootName = "Rollup";
    static constexpr const char* CloseButtonName = "RollupCloseButton";
    // Each roll-up state's clip, and the count-up windows inside them.
    static constexpr float StateSeconds = 0.5f;
    static constexpr float CountingStart = 0.1f;
    static constexpr float CountingEnd = 0.3f;
    static constexpr float StarTime = 0.2f;

    KoRollupFixtures() = delete;

    // Adds the roots to their fixtures. Call after KoSceneFixtures::Install.
    static void Install();
    static void BuildRollup(platform::SceneObject& root);
    static void BuildMainHud(platform::SceneObject& root);
    static void BuildEventProgress(platform::SceneObject& root);
};
