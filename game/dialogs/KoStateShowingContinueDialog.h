#pragma once
// The offer made when a move leaves the level lost: more moves (and the
// table's bursts) for gold, or for a rewarded video on the first offer of an
// attempt. It replaces the turn state at the bottom of the stack, so every
// way out starts the next state rather than popping:
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingContinueDialog>());
//
// The price is the game config's ContinueLevels entry min(continues used,
// n - 1). Too little gold opens the shop above the offer and the purchase is
// tried again when the shop closes with a purchase. Declining counts a level
// failure and leads to the retry offer, the out-of-lives video offer or the
// end of the puzzle. A config without continue entries makes no offer: it
// logs an error and declines at once. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/dialogs/KoContinueDialog.h"
#include "game/dialogs/KoDialogState.h"

class KoContinueLevel;
class KoGameLogic;
class KoPuzzleController;
class KoPuzzleHudView;
class VoJsonDictionary;

class KoStateShowingContinueDialog final : public KoTwoButtonDialogState<KoContinueDialog> {
public:
    static constexpr const char* Name = "Continue Dialog";
    // Handed to the puzzle end when the player declined with no life and no
    // video offer; the map compares it by identity.
    static const KoSentinel* const OutOfLivesObject;

    // On the game config's PuzzleOutOfSpins scene.
    KoStateShowingContinueDialog();
    explicit KoStateShowingContinueDialog(std::shared_ptr<VoScene> scene);

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Pays the offer's price in gold for one continue token; false, with
    // nothing changed, when the gold is short.
    bool AttemptPurchase();
    // Spends the token and leaves for the board.
    VoYieldInstruction* OnSuccessfulPurchase();
    // Counts the failure and leaves for the retry, the video or the end.
    VoYieldInstruction* HandleCancelAttempt();

    // The offer's entry of the continue table; -1 when the table is empty.
    int ContinueIndex() const;
    // The offer's price; 0 when the table is empty.
    int ContinuePrice() const;

protected:
    void ActivateDialogView(KoContinueDialog& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;

private:
    KoGameLogic* Logic() const;
    std::shared_ptr<VoJsonDictionary> LevelAnalyticsData() const;
    const KoContinueLevel* ContinueLevel(int index) const;
    void FillGoals(KoContinueDialog& view) const;

    std::shared_ptr<KoPuzzleController> _controller;
    std::shared_ptr<KoPuzzleHudView> _puzzleHudView;
};
