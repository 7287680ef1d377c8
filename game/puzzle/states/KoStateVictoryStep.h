#pragma once
// The common start of the victory's steps: the board and reels locked, the
// roll-up of the won level's scene, the victory's goal flash, the top HUD of
// gold and stars and the event progress view found and driven by the step.
// The size class of the base gold picks the roll-up's animations.
//
//     class KoStateMyVictoryStep final : public KoStateVictoryStep { ... };
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/views/KoRollupDialog.h"

class KoEventProgressView;
class KoMainHudView_Puzzle;
class VoScene;

class KoStateVictoryStep : public KoStateMatchProcessingStep {
public:
    static constexpr int SmallGoldMax = 60;
    static constexpr int MediumGoldMax = 110;

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    KoRollupDialog* RollupDialog() const noexcept { return _rollupDialog.get(); }
    KoMainHudView_Puzzle* MainHud() const noexcept { return _mainHud.get(); }
    IKoGoalFlash* GoalFlash() const noexcept { return _goalFlash.get(); }
    KoEventProgressView* EventProgressView() const noexcept { return _eventProgressView.get(); }

    // The roll-up scene of the level: the hard one on a hard level; null
    // (logged) when the game config names none.
    static std::shared_ptr<VoScene> RollupScene(bool hardLevel);

protected:
    using KoStateMatchProcessingStep::KoStateMatchProcessingStep;

    KoGoldSizeClass SizeClass() const;

    std::shared_ptr<KoRollupDialog> _rollupDialog;
    std::shared_ptr<KoMainHudView_Puzzle> _mainHud;
    std::shared_ptr<IKoGoalFlash> _goalFlash;
    std::shared_ptr<KoEventProgressView> _eventProgressView;
};
