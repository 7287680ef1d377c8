#pragma once
// Opens a puzzle level once its screen is loaded: creates the puzzle
// controller and the level's game logic (both kept in VoGlobals until the
// puzzle end), loads the level of the spot it is given (or, after a retry,
// of the player's current sequence), fills the template pools, renders the
// board and the reels, sets up the HUD, the music and the counters, plays
// the intro and hands over to the boost introduction, or to the goal start
// when the level delays its boosts.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateIntroducingPuzzle>(), spot);
//     co_yield VoStateYield::StartState(std::make_shared<KoStateIntroducingPuzzle>(), KoPuzzleSentinels::LevelRestarted);

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

class KoBoardView;
class KoGameLogic;
class KoProgressSpot;
class KoPuzzleBackgroundView;
class KoPuzzleController;
class KoPuzzleHudView;
class KoPuzzleMusicProcess;
class KoReelView;
class KoScreenTransitionView;
class VoCoroutineSequence;
class VoTemplatePoolManager;

class KoStateIntroducingPuzzle final : public VoState {
public:
    static constexpr const char* StateName = "Start Puzzle";
    static constexpr const char* IntroLoopName = "Run intro animations";
    static constexpr const char* PuzzleMusicObjectName = "Puzzle Music";
    static constexpr const char* LevelStartedPlacement = "level_started";

    KoStateIntroducingPuzzle();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // The spot a start's data names: the spot given, the player's current
    // sequence after a retry, else the main sequence; level 1 for no spot.
    static KoProgressSpot ChooseSpot(const std::any& data);

    KoPuzzleController* Controller() const noexcept { return _controller.get(); }

private:
    static VoCoroutineSequence IntroRoutine(VoStateRef life);
    static KoStateIntroducingPuzzle* Live(const VoStateRef& life);

    void CreateController();
    void SetUpMusic();
    void CacheTemplates();
    void SetUpHud(const KoProgressSpot& spot);
    static void NegateTempoSyncAndReloadMusic(const std::weak_ptr<KoPuzzleMusicProcess>& music);

    std::shared_ptr<KoPuzzleHudView> _puzzleHudView;
    std::shared_ptr<KoPuzzleController> _controller;
    std::shared_ptr<KoBoardView> _boardView;
    std::shared_ptr<KoReelView> _reelView;
    std::shared_ptr<KoScreenTransitionView> _transitionView;
    std::shared_ptr<VoTemplatePoolManager> _poolManager;
    std::shared_ptr<KoPuzzleBackgroundView> _puzzleBackgroundView;
    std::weak_ptr<KoPuzzleMusicProcess> _puzzleMusicProcess;
    std::shared_ptr<KoGameLogic> _logic;
};
