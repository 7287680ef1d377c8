#pragma once
// The last state of a won level: credits the level's gold award and a star,
// marks the level completed, fades the board out and shows the roll-up
// panel. Once the player dismisses it (its close button or Escape), the top
// HUD counts the gold and stars up, the running timed events advance by one
// level (each reward level opens its dialog), the next level's unlock dialog
// opens when it unlocks a tool or boost, and the puzzle ends with the
// new-star sentinel. The buy-powerup dialog knows this state by its name.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateAwardingGold>());
//
// Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "game/config/KoConsumable.h"
#include "game/puzzle/states/KoStateVictoryStep.h"

class KoProgressSpot;

class KoStateAwardingGold final : public KoStateVictoryStep {
public:
    static constexpr const char* StateName = "KoStateAwardingGold";
    static constexpr const char* MainLoopName = "Run main animation";
    static constexpr const char* GoldLoopName = "Count up gold";
    static constexpr const char* StarsLoopName = "Count up stars";
    // The longest wait for coins still in flight, seconds.
    static constexpr float CoinWaitSeconds = 1.0f;
    static constexpr float SecondsBeforeUnlock = 0.8f;
    static constexpr const char* GoldLocation = "level_complete";

    KoStateAwardingGold();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    bool ReadyToDismiss() const noexcept { return _readyToDismiss; }
    bool Dismissing() const noexcept { return _dismissing; }

    // The tool or boost that the level unlocks, in the game config's order.
    static std::optional<ConsumableType> UnlockedAt(int level);
    // The N of the placement "level_<N>_complete": 0 outside the main, test and shelf sequences.
    static int PlacementNumber(const KoProgressSpot* spot);

private:
    static VoCoroutineSequence RunMainAnimation(VoStateRef life);
    static VoCoroutineSequence RunDismissAnimation(VoStateRef life);
    static VoCoroutineSequence CountUpGold(VoStateRef life);
    static VoCoroutineSequence CountUpStars(VoStateRef life);
    void CreditPlayer();
    void ShowHud();
    void FadeOutBoard();
    void ShowEventProgress();
    void ReportPlacement();
    VoYieldInstruction* StartDismissal();
    VoYieldInstruction* EndPuzzle();

    bool _readyToDismiss = false;
    bool _dismissing = false;
    bool _ended = false;
};
