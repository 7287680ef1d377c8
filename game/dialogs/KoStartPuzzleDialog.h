#pragma once
// The dialog through which every main-sequence level is entered: the level
// number and goals, the running events' progress and three boost slots that
// the player arms for the coming level (buying one when none is owned), a
// one-time tutorial when a boost unlocks, a recommended boost, and Play.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateStartPuzzleDialog>(), KoDialogOpenerTokens::CustomTransitionsObject);
//     // DoResume: KoIsToken(data, KoStateStartPuzzleDialog::ActionButtonPressed) -> on to the puzzle
//
// Play plays the armed boosts' animations one stage after another and pops
// with ActionButtonPressed once all have ended (no cancel, back key or boost
// tap is taken after Play); cancel, Escape and the
// invisible cancel area pop with CancelButtonPressed. The armed boosts stay
// in the player record for the puzzle; opening the dialog again clears them.
// The retry dialog derives from it. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"

class KoConfigLevel;
class KoEventProgressView;
class KoMainHudView;
class KoMapBottomHudView;
class KoProgressSpot;

class KoStateStartPuzzleDialog : public KoTwoButtonDialogState<KoStartPuzzleDialogView> {
public:
    static constexpr const char* Name = "Start Puzzle Dialog";
    static constexpr const char* PlayLoopName = "PlayButtonPressed";
    static constexpr const char* BurstTotalLoopName = "Delayed update burst total";
    static constexpr const char* DismissTutorialLoopName = "DismissTutorial";
    // Why a level whose start queues no goal is refused: it would be won before a move.
    static constexpr const char* NoGoalProblem = "the level has no goal";

    // On the game config's StartPuzzleDialog scene.
    KoStateStartPuzzleDialog();
    // On the given scene (the hard-level one, or the retry dialog's).
    explicit KoStateStartPuzzleDialog(std::shared_ptr<VoScene> scene);

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;

    // Closes with ActionButtonPressed.
    virtual VoYieldInstruction* GoPlay();
    // Closes with CancelButtonPressed.
    virtual VoYieldInstruction* HandleCancelAttempt();

    // Whether the boost tutorial of the 1-based slot is due: its boost is a
    // start boost whose tutorial was never seen, that unlocks with the coming
    // level and of which the player owns one.
    bool ReadyForBoostTutorial(int tutIndex) const;
    // Shows the recommended tag of the first slot holding the type, unless
    // recommendations are off, a tutorial shows or that slot is locked.
    void CheckForBoostRecommendation(ConsumableType ct);
    // The boosts a level may force as its recommendation.
    static bool isAStartBoost(ConsumableType ct) noexcept;
    // Whether goals with these piece-view names are about colours.
    static bool goalsUseColors(const std::vector<std::string>& names);
    // "BoostTutorial_StartBomb", ...; null for a type that is not a start boost.
    static const char* TutorialFlagKey(ConsumableType type) noexcept;

    bool TriggeredFromTask() const noexcept { return _triggeredFromTask; }
    bool TriggeredFromComingSoon() const noexcept { return _triggeredFromComingSoon; }
    bool StartingLevel() const noexcept { return _startingLevel; }
    // Why the level shown cannot be played (it has no config, its file is
    // missing or did not load, loading it failed, it has no goal, or it can never give a shot); Play
    // then starts nothing and logs the reason.
    const std::optional<std::string>& LevelProblem() const noexcept { return _levelProblem; }
    // The level the dialog shows and names in its log lines.
    int LevelNumber() const noexcept { return _levelNumber; }
    // 1-based slot.
    bool ShowingBoostTutorial(int tutIndex) const noexcept;

protected:
    void ActivateDialogView(KoStartPuzzleDialogView& view) override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

    // Starts the Play routine as the loop "PlayButtonPressed"; from here on
    // the dialog takes no further input.
    void StartPlayButtonPressed();

private:
    static KoStateStartPuzzleDialog* Live(const VoStateRef& life) {
        return static_cast<KoStateStartPuzzleDialog*>(life.Get());
    }
    static VoCoroutineSequence PlayButtonPressed(VoStateRef life);
    static VoCoroutineSequence DelayedUpdateBurstTotal(VoStateRef life);
    static VoCoroutineSequence DismissTutorial(VoStateRef life);

    bool AnyTutorialShowing() const noexcept;
    // The owned count of each start boost into its slot.
    void RefreshBoostCounts(KoStartPuzzleDialogView& view) const;
    // The recommendation of the level's override, else of its goals.
    ConsumableType RecommendedBoost(KoStartPuzzleDialogView& view) const;
    std::shared_ptr<KoEventProgressView> EventProgressView() const;
    // The spot's level, or the player's next one when no level is left.
    static int ShownLevelNumber(const KoProgressSpot& spot);

    bool _triggeredFromTask = false;
    bool _triggeredFromComingSoon = false;
    bool _startingLevel = false;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
    std::array<bool, 3> _showingBoostTutorial{};
    std::weak_ptr<KoEventProgressView> _eventProgressView;
    // Compared only, never called.
    const IVoButton* _closedEventRewardPreviewButton = nullptr;
    float _boostUpdateDelay = 0.0f;
    ConsumableType _updateType = ConsumableType::StartBurst;
    // The level shown, for its boost override.
    std::shared_ptr<KoConfigLevel> _levelConfig;
    std::optional<std::string> _levelProblem;
    int _levelNumber = 0;
};
