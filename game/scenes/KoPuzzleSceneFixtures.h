#pragma once
// The puzzle screen's contents as fixtures: the HUD (spin, tool, settings,
// music, sound and quit buttons, the settings slider, the move counter, the
// goal list and the labels), the board and reel views with their cells,
// aligners and templates, the background, the template pools, and the
// shipped binding of the puzzle states' neighbours (the dialogs, the level
// label texts). Object names are what the scripted player and tests find.
//
//     KoSceneFixtures::Install();
//     KoPuzzleSceneFixtures::Install();   // adds the roots to the puzzle screens
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/states/KoPuzzleNeighbours.h"

namespace platform {
class SceneObject;
}

class KoPuzzleSceneFixtures {
public:
    static constexpr int BoardColumns = 7;
    static constexpr int BoardRows = 8;
    // The height of the reel row; the board's top row is at 0, rows one unit apart.
    static constexpr float ReelsTop = 2.0f;
    // Button objects of the HUD.
    static constexpr const char* SpinButtonName = "SpinButton";
    static constexpr const char* HammerButtonName = "HammerButton";
    static constexpr const char* ShifterButtonName = "ShifterButton";
    static constexpr const char* QuitButtonName = "QuitButton";
    static constexpr const char* SettingsToggleName = "SettingsToggle";
    static constexpr const char* MusicToggleName = "MusicToggle";
    static constexpr const char* SoundToggleName = "SoundToggle";
    // The board's button of cell (x, y).
    static std::string CellButtonName(int x, int y);

    KoPuzzleSceneFixtures() = delete;

    // Adds the roots to the four puzzle screens' fixtures (and the victory's,
    // KoRollupFixtures), installs the
    // shipped neighbours and makes the flow's switch into a puzzle start the
    // puzzle entry. Call after KoSceneFixtures::Install (its Reset forgets
    // added roots).
    static void Install();

    // Each root on its own, for a scene a test builds.
    static void BuildPools(platform::SceneObject& root);
    static void BuildHud(platform::SceneObject& root);
    static void BuildBoard(platform::SceneObject& root);
    static void BuildReels(platform::SceneObject& root);
    static void BuildBackground(platform::SceneObject& root);
    // The puzzle music, on the object the puzzle's start looks it up by.
    static void BuildMusic(platform::SceneObject& root);
    // The two talk bubbles of scripted level events, taking turns inside a
    // screen rect around the board; each has a text and a continue button.
    static void BuildTutorialBubbles(platform::SceneObject& root);
    static constexpr float TutorialScreenWidth = 9.0f;
    static constexpr float TutorialScreenHeight = 16.0f;
    static constexpr const char* TutorialContinueName = "ContinueButton";
    // The goal flash dialog; its main clip lasts GoalFlashSeconds.
    static void BuildGoalFlash(platform::SceneObject& root);
    static constexpr float GoalFlashSeconds = 1.0f;
    static constexpr const char* DismissEarlyButtonName = "DismissEarlyButton";
    // The victory's goal flash (a KoGoalFlashDialogVictory), built as the goal flash.
    static void BuildVictoryGoalFlash(platform::SceneObject& root);

    // Piece views for the game config's view tables: every template they
    // name in the "views" bundle is a pooled piece view with one hit, every
    // state posed for PieceClipSeconds, Covered for CoveredClipSeconds and
    // CoveringLock for CoveringLockClipSeconds. The "ui" bundle's pictures
    // (relic and friend icons) come with them, one small texture a path, and
    // the "music" bundle's clips (the puzzle music), one silent clip a path.
    // Installs its own asset bundle loader; UninstallPieceViews puts back the
    // one that knows no bundle.
    static void InstallPieceViews();
    static void UninstallPieceViews();
    // The host's piece views: the bundle manager stays the loader of every
    // bundle it knows; while it knows no "views" bundle, the view tables'
    // templates are piece views posed as above with ShippedPieceViewHits
    // hits, only the current one shown, and the other records' templates are
    // KoShippedViewFixtures'; while it knows no "ui" or "music" bundle, its
    // pictures and clips are made as above. Call after the bundle manager is
    // connected.
    static void InstallShippedPieceViews();
    // One hit for each extra hit a shipped piece can have, and its last layer.
    static constexpr int ShippedPieceViewHits = 4;
    static constexpr float PieceClipSeconds = 0.1f;
    static constexpr float CoveredClipSeconds = 2.0f;
    static constexpr float CoveringLockClipSeconds = 0.05f;
    // The piece states a hit object of InstallPieceViews' views played, in
    // order; a state played again right after itself is listed once. The
    // host's views note none: the game runs for hours and reads no notes.
    static std::vector<std::string> PieceStatesPlayed(const platform::SceneObject& hit);
    static void ClearPieceStatesPlayed();
};

// The binding of the puzzle states to the dialogs (the quit confirmation,
// the buy-powerup dialog, the goal flash dialog, the level-number texts),
// the puzzle controller's scripted replay and the tutorial bubbles.
// The retry, out-of-lives and continue offers are the dialogs' states; the
// later turn states are built in their own steps, and until they are, none
// is made (a logged error).
class KoShippedPuzzleNeighbours final : public IKoPuzzleNeighbours {
public:
    std::shared_ptr<VoState> NewState(KoPuzzleStateId id, bool hardLevel) override;
    std::shared_ptr<VoState> NewQuitConfirmation() override;
    std::any QuitConfirmationData() override;
    bool IsQuitConfirmed(const std::any& data) override;
    std::shared_ptr<VoState> NewBuyPowerupDialog() override;
    std::any BuyPowerupData(KoPuzzleTool tool) override;
    int BoughtPowerup(const std::any& data) override;
    void PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) override;
    std::string LevelNumberText(VoTextChoices* choices, bool hardLevel, int levelNumber) override;
    // The KoGoalFlashDialog of the active scenes.
    std::shared_ptr<IKoGoalFlash> GoalFlash() override;
    // The KoTutorialBubbleManager of the active scenes, when there is one.
    VoSceneView* TutorialBubbleView() override;
    IVoButton* TutorialContinueButton() override;
    void InstantHideBubbles() override;
    // The KoGoalFlashDialogVictory of the active scenes.
    std::shared_ptr<IKoGoalFlash> VictoryGoalFlash() override;
    std::shared_ptr<VoState> NewEventRewardsDialog() override;
    bool IsBuyPowerupDialogClosed(const std::any& data) override;
};
