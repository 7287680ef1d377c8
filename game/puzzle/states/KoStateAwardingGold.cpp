/*
 * Pays out a won level and plays its closing sequence. One coroutine credits the player, shows the
 * HUD and the roll-up, then opens it for dismissal; a second one, started by the close button or
 * Escape, plays the way out while two side loops count gold and stars. The stored totals are
 * raised at the very start and the HUD is set back by the new amounts, so the counting is display
 * alone. Coroutines look the state up again after a wait, since it may be gone. The puzzle ends
 * from the dismissal or, after an unlock dialog, from the resume.
 */
#include "game/puzzle/states/KoStateAwardingGold.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/VoNumberConversions.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoInput.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/states/KoStateVictoryCelebrationStart.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Time.h"
#include "platform/sdk/hlvGameReporting.h"

using namespace KoPuzzleStateHelpers;
using RollupState = KoRollupAnimator::AnimationState;
using KoEventState = KoGameEventUtil::KoEventState;
using EventType = KoConfigGameEvent::EventType;

namespace {

// The running events with a typed record, in the player's order.
std::vector<std::pair<KoEventState*, KoConfigGameEvent*>> RunningEvents() {
    std::vector<std::pair<KoEventState*, KoConfigGameEvent*>> events;
    for (KoEventState* state : KoGameEventUtil::GetEventsByStatus(KoEventState::KoEventStatus::InProgress)) {
        KoConfigGameEvent* config = KoGameEventUtil::GetEventConfig(state->Key());
        // Drops events without a config record or of type None, so callers can dereference both
        // pointers of each pair.
        if (config == nullptr || config->Type->Value() == EventType::None) continue;
        events.emplace_back(state, config);
    }
    return events;
}

// Starts the fade of each gem layer in the square and then of the square itself, waiting for
// neither. A layer without a view or an animator is passed over.
void FadeOutSquare(const KoBoardView& view, const KoBoard& board, int x, int y) {
    using SquareState = KoBoardSquareAnimator::AnimationState;
    for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
        KoGemGroupView* group = view.GetViewForPosition(x, y, entry.Z);
        KoGemGroupAnimator* animator = group != nullptr ? group->Animator.Get() : nullptr;
        if (animator != nullptr) Release(animator->StartState(KoGemGroupAnimator::AnimationState::FadingOut, 0.0f));
    }
    KoBoardSquareAnimator* square = view.GetSquareAnimator(x, y, 0);
    // A square already in Hidden is left there, since starting a fade would take it out of that
    // state. The others get Hidden queued behind their fade.
    if (square == nullptr || square->GetCurrentAnimationName() == "Hidden") return;
    Release(square->StartState(SquareState::FadingOut, 0.0f));
    square->QueueState(SquareState::Hidden);
}

}  // namespace

KoStateAwardingGold::KoStateAwardingGold() : KoStateVictoryStep(StateName) {}

VoYieldInstruction* KoStateAwardingGold::DoStart(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    Release(KoStateVictoryStep::DoStart(previousStateName, dataFromPrevState));
    // The lambda captures a state reference instead of this, so the coroutine can find out that
    // the state has gone.
    VoCoroutine body = [life = Ref()] { return RunMainAnimation(life); };
    StartLoop(std::move(body), MainLoopName, false);
    return VoYield::ContinueImmediately();
}

// The first match wins, tools before boosts. If the shifter and the bomb boost were both set to
// level 12, UnlockedAt(12) would give the shifter and the bomb would not be announced.
std::optional<ConsumableType> KoStateAwardingGold::UnlockedAt(int level) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config) return std::nullopt;
    if (level == config->HammerUnlockLevel->Value()) return ConsumableType::Hammer;
    if (level == config->ShifterUnlockLevel->Value()) return ConsumableType::Shifter;
    const std::pair<ConsumableType, int> boosts[] = {
        {ConsumableType::StartBurst, config->StartBurstUnlockLevel->Value()},
        {ConsumableType::StartSuperwild, config->StartSuperwildUnlockLevel->Value()},
        {ConsumableType::DoubleLaser, config->DoubleLaserUnlockLevel->Value()},
        {ConsumableType::StartBomb, config->StartBombUnlockLevel->Value()},
        {ConsumableType::StartRockets, config->StartRocketsUnlockLevel->Value()},
    };
    for (const auto& [boost, unlockLevel] : boosts)
        if (config->IsBoostLegal(boost) && level == unlockLevel) return boost;
    return std::nullopt;
}

// A null spot gives 0 too, so ReportPlacement then logs "level_0_complete".
int KoStateAwardingGold::PlacementNumber(const KoProgressSpot* spot) {
    // A spot outside the main, test and shelf sequences has the number 0.
    return spot != nullptr ? spot->LevelNumber() : 0;
}

// Runs before anything is shown, because ShowHud and the counting loops work back from the totals
// stored here. Without player data it changes nothing and leaves GoldAward in the logic.
void KoStateAwardingGold::CreditPlayer() {
    KoGameLogic& logic = Logic();
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
    player->AddGold(logic.GoldAward, GoldLocation, 0, levelData.get(), nullptr);
    // Cleared once paid, so that a later read of the logic does not find the same award again.
    logic.GoldAward = 0;
    constexpr int stars = KoStateVictoryCelebrationStart::BaseStarAward;
    // The sum is made in double and then clamped, so a star count near the int limit stays at the
    // limit instead of overflowing.
    player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) + stars));
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance())
        analytics->LogCurrencyAdded("stars", stars, GoldLocation, 0, levelData.get(), nullptr);
    // Completed ahead of the save below, which has to come after all the changes of this method.
    // Without a current spot the gold and stars are still kept.
    if (const KoProgressSpot* spot = logic.CurrentSpot()) spot->SetCompleted();
    // The win is kept even if the player never dismisses the roll-up.
    KoFlowNeighbours::Get().SaveCurrentPlayer();
}

// Shows the totals as they were before the win, although the player data already holds the new
// ones. With 1250 gold stored and 50 of it new, the HUD starts at 1200 and CountUpGold later
// brings it back to 1250.
void KoStateAwardingGold::ShowHud() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_mainHud == nullptr || player == nullptr) return;
    KoMainHudView_Puzzle& hud = *_mainHud;
    hud.Activate();
    hud.HideInteractiveIcons();
    hud.UpdateLives();
    // Without a roll-up nothing is set back, which fits CountUpGold: it returns at once in that
    // case, so the full total must be on show already.
    const int counted = _rollupDialog ? _rollupDialog->GetNewGoldAmount() : 0;
    hud.SetGold(player->GetGold() - counted);
    // Takes off the one star that CreditPlayer has just added; a change to BaseStarAward needs a
    // matching change here. The 64-bit subtraction cannot overflow.
    if (VoUIText* stars = hud.StarAmount()) stars->SetText(std::to_string(int64_t{player->Stars->Value()} - 1));
    hud.Activate();
    Release(hud.StartInTransition());
}

// Starts all the fades in one go and returns without waiting, so the board disappears behind the
// steps that follow.
void KoStateAwardingGold::FadeOutBoard() {
    const KoBoard& board = Logic().Board();
    for (int x = 0; x < board.Dimensions().X; ++x) {
        for (int y = 0; y < board.Dimensions().Y; ++y) FadeOutSquare(*_puzzleBoardView, board, x, y);
        // The reels are a single row at y 0 and share the board's column index, so each slot is
        // handled once per column, outside the loop over y.
        if (_puzzleReelView) {
            KoGemGroupView* slot = _puzzleReelView->GetViewForPosition(x, 0, 0);
            KoGemGroupAnimator* animator = slot != nullptr ? slot->Animator.Get() : nullptr;
            if (animator != nullptr) Release(animator->StartState(KoGemGroupAnimator::AnimationState::FadingOut, 0.0f));
            KoBoardSquareAnimator* square = _puzzleReelView->GetSquareAnimator(x, 0, 0);
            if (square != nullptr && square->GetCurrentAnimationName() != "Hidden") {
                Release(square->StartState(KoBoardSquareAnimator::AnimationState::FadingOut, 0.0f));
                square->QueueState(KoBoardSquareAnimator::AnimationState::Hidden);
            }
        }
    }
}

// Shows the coming step without storing it: an event at 4 is drawn moving from 4 to 5, while its
// Progress stays 4 until RunDismissAnimation raises it.
void KoStateAwardingGold::ShowEventProgress() {
    if (_eventProgressView == nullptr) return;
    _eventProgressView->Activate();
    for (const auto& [state, config] : RunningEvents()) {
        const int progress = state->Progress->Value();
        // A counter at its limit stays there, as the counter saturates.
        const int next = progress < std::numeric_limits<int>::max() ? progress + 1 : progress;
        _eventProgressView->SetEventData(*config, progress, next, KoEventProgressAnimator::BackgroundType::RollUp,
                                         Ref());
    }
}

void KoStateAwardingGold::ReportPlacement() {
    const int number = PlacementNumber(Logic().CurrentSpot());
    KoAnalytics::LogCustomPlacement("level_" + std::to_string(number) + "_complete");
    // Levels 30, 40 and 60 send a second, named event on top of the placement. Level 40, for
    // example, logs "level_40_complete" and "volcano_escape_complete"; level 41 logs just its
    // placement.
    const char* attribution = number == 60   ? "museum_compass_complete"
                              : number == 40 ? "volcano_escape_complete"
                              : number == 30 ? "museum_welcome_complete"
                                             : nullptr;
    if (attribution != nullptr) hlvGameReporting::logMobileAppTrackingCustomEvent(std::string(attribution));
}

// The entrance, up to the moment the player may dismiss the roll-up. Crediting comes first, before
// any yield, so the win is stored even if the state ends during the animations.
VoCoroutineSequence KoStateAwardingGold::RunMainAnimation(VoStateRef life) {
    auto* self = static_cast<KoStateAwardingGold*>(life.Get());
    if (self == nullptr) co_return;
    self->CreditPlayer();
    self->ShowHud();
    KoRollupDialog* rollup = self->_rollupDialog.get();
    if (rollup != nullptr)
        if (KoInOutAnimator* celebration = rollup->MirelCelebrationAnimator())
            Release(celebration->StartTransitionIn());
    self->FadeOutBoard();
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        player->TimedMusicStop->SetValue(true);
        player->PlayEndingStinger->SetValue(true);
    }
    // Coins still in flight may land, for a while.
    const double waitStart = platform::Time::GetTime();
    // Polls once per pass and stops as soon as the gold is complete or CoinWaitSeconds is over:
    // coins that land after 0.4 s end the wait there, and missing ones hold it up for 1 s at most.
    // Without a roll-up there is no wait.
    while (rollup != nullptr && !rollup->HasAllExpectedGold() &&
           platform::Time::GetTime() - waitStart < CoinWaitSeconds) {
        co_yield VoYield::Continue();
        if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
        // Read again after the yield, because the dialog may have been dropped in the meantime and
        // the old raw pointer would dangle.
        rollup = self->_rollupDialog.get();
    }
    // Yielded rather than released, so event progress, the placement report and the buttons come
    // after the roll-up's entrance.
    if (rollup != nullptr)
        if (KoRollupAnimator* animator = rollup->RollupAnimator())
            co_yield animator->StartState(RollupState::ShowVictoryRollup, 0.0f);
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
    self->ShowEventProgress();
    self->ReportPlacement();
    // From here on Escape is accepted, and the buttons are enabled in the same step so that both
    // ways out open together.
    self->_readyToDismiss = true;
    if (self->_rollupDialog) self->_rollupDialog->EnableButtons();
}

// Both ways of dismissing end up here. The flag is set first and is not cleared again in this
// class, so a second click or key press cannot start another dismissal and advance the events
// twice.
VoYieldInstruction* KoStateAwardingGold::StartDismissal() {
    _dismissing = true;
    if (_rollupDialog) _rollupDialog->DisableButtons();
    VoCoroutine body = [life = Ref()] { return RunDismissAnimation(life); };
    StartLoop(std::move(body), MainLoopName, true);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateAwardingGold::DoProcessButtonClick(IVoButton* button) {
    // Just the roll-up's close button starts the dismissal. The click goes on to the base in
    // either case.
    if (button != nullptr && _rollupDialog && button == _rollupDialog->CloseButton() && !_dismissing)
        Release(StartDismissal());
    return KoStateVictoryStep::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateAwardingGold::DoProcessKeys() {
    const bool escape = VoInput::Instance().GetKeyDown(VoInput::AndroidBackButton, true);
    // An Escape pressed before the roll-up is ready is not remembered; the player has to press it
    // again.
    if (escape && _readyToDismiss && !_dismissing) Release(StartDismissal());
    return KoStateVictoryStep::DoProcessKeys();
}

// The way out, in a fixed order: awarding animation with the counters, dialog, event view, event
// rewards, HUD, pause, then the unlock dialog or the end. The HUD has to stay until the rewards
// are done, as the counters write to it.
VoCoroutineSequence KoStateAwardingGold::RunDismissAnimation(VoStateRef life) {
    auto* self = static_cast<KoStateAwardingGold*>(life.Get());
    if (self == nullptr) co_return;
    KoRollupDialog* rollup = self->_rollupDialog.get();
    KoRollupAnimator* animator = rollup != nullptr ? rollup->RollupAnimator() : nullptr;
    if (rollup != nullptr)
        if (KoInOutAnimator* celebration = rollup->MirelCelebrationAnimator()) celebration->StopActiveAnimation(true);
    // The size class picks the animation, and CountUpGold asks for its times with the same class,
    // so the numbers run in step with it.
    if (animator != nullptr) Release(animator->StartState(KoRollupAnimator::AwardingState(self->SizeClass()), 0.0f));
    // The counters get loops of their own so that the dismissal can go on while they run.
    VoCoroutine gold = [life] { return CountUpGold(life); };
    self->StartLoop(std::move(gold), GoldLoopName, true);
    VoCoroutine stars = [life] { return CountUpStars(life); };
    self->StartLoop(std::move(stars), StarsLoopName, true);
    if (animator != nullptr) co_yield animator->StartState(RollupState::DismissRollupDialog, 0.0f);
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
    if (self->_eventProgressView) co_yield self->_eventProgressView->StartOutTransition();
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;

    std::shared_ptr<VoState> rewardsDialog;
    // The list is built once, before the first dialog, so raising an event's progress or opening a
    // dialog does not change which events are visited.
    for (const auto& [state, config] : RunningEvents()) {
        // The reward is looked up for the level just reached: progress 4 is stored as 5 and
        // GetRewards(5) is asked. The sum in double keeps the int limit from overflowing.
        const int level = VoClampToInt32(static_cast<double>(state->Progress->Value()) + 1);
        state->Progress->SetValue(level);
        KoConfigGameEvent::KoEventReward* reward = config->GetRewards(level);
        if (reward == nullptr) continue;
        rewardsDialog = KoPuzzleNeighbours::Get().NewEventRewardsDialog();
        if (!rewardsDialog) continue;
        std::vector<std::any> data{std::any(reward), std::any(config->RewardNPCTemplate.get())};
        // Dialogs open one at a time, since the loop is suspended here. The data is positional:
        // the reward first, then the NPC template.
        co_yield VoStateYield::PushState(std::move(rewardsDialog), std::move(data));
        if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
    }
    if (self->_mainHud) co_yield self->_mainHud->StartOutTransition();
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
    co_yield VoYield::WaitForSeconds(SecondsBeforeUnlock);
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;

    KoPlayerData* player = KoPlayerManager::Data();
    // Read after CreditPlayer has completed the spot, so this is the level the player goes to
    // next. Without player data it is 0.
    const int next = player != nullptr ? player->GetCurrentLevel() : 0;
    if (const std::optional<ConsumableType> unlocked = UnlockedAt(next)) {
        if (std::shared_ptr<VoState> dialog = KoPuzzleNeighbours::Get().NewBuyPowerupDialog()) {
            co_yield VoStateYield::PushState(std::move(dialog), *unlocked);
            // The coroutine stops here and leaves the end of the puzzle to DoResume, which sees
            // the dialog close. If no dialog could be made, control falls through to EndPuzzle.
            co_return;
        }
    }
    co_yield self->EndPuzzle();
}

// Can be reached from the dismissal and from DoResume; the flag makes sure that KoStatePuzzleEnd
// is started once, and a later call just continues.
VoYieldInstruction* KoStateAwardingGold::EndPuzzle() {
    if (_ended) return VoYield::ContinueImmediately();
    _ended = true;
    return VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), KoPuzzleSentinels::NewStarObject);
}

VoYieldInstruction* KoStateAwardingGold::DoResume(const std::string& previousStateName,
                                                  const std::any& dataFromPrevState) {
    // The event reward dialogs resume this state as well, so the data is checked: the closed
    // powerup dialog ends the puzzle, and any other resume goes to the base.
    if (KoPuzzleNeighbours::Get().IsBuyPowerupDialogClosed(dataFromPrevState)) return EndPuzzle();
    return KoStateVictoryStep::DoResume(previousStateName, dataFromPrevState);
}

// Waits for the animation's start time, then raises the shown gold in a straight line until its
// end time. With times 0.5 and 1.5, 50 new gold and 1250 stored, it shows 1225 half a second into
// the count and 1250 after a full second.
VoCoroutineSequence KoStateAwardingGold::CountUpGold(VoStateRef life) {
    auto* self = static_cast<KoStateAwardingGold*>(life.Get());
    if (self == nullptr || self->_rollupDialog == nullptr) co_return;
    KoRollupAnimator* animator = self->_rollupDialog->RollupAnimator();
    const KoCountingTimes times =
        animator != nullptr ? animator->AwardCountingTimes(self->SizeClass()) : KoCountingTimes{};
    co_yield VoYield::WaitForSeconds(times.Start);
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr) co_return;
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr || self->_mainHud == nullptr) co_return;
    const float duration = times.End - times.Start;
    const int amount = self->_rollupDialog->GetNewGoldAmount();
    // The base is worked out once, after the wait, so the count ends at the total stored at that
    // moment.
    const int base = player->GetGold() - amount;
    const double start = platform::Time::GetTime();
    for (;;) {
        if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr || self->_mainHud == nullptr) co_return;
        const float t = static_cast<float>(platform::Time::GetTime() - start);
        // Tested before the division below, so a zero, negative or NaN duration shows the final
        // total at once. Setting base + amount here also makes the last value exact, whatever the
        // rounding of earlier steps.
        if (!(duration > 0.0f) || t >= duration) {
            self->_mainHud->SetGold(base + amount);
            co_return;
        }
        self->_mainHud->SetGold(base + static_cast<int>(std::floor(t / duration * static_cast<float>(amount))));
        co_yield VoYield::Continue();
    }
}

// There are no steps in between: after the delay the text changes to the stored total, which makes
// up for the one star that ShowHud held back.
VoCoroutineSequence KoStateAwardingGold::CountUpStars(VoStateRef life) {
    auto* self = static_cast<KoStateAwardingGold*>(life.Get());
    if (self == nullptr || self->_rollupDialog == nullptr) co_return;
    KoRollupAnimator* animator = self->_rollupDialog->RollupAnimator();
    co_yield VoYield::WaitForSeconds(animator != nullptr ? animator->AwardStarTime : 0.0f);
    if ((self = static_cast<KoStateAwardingGold*>(life.Get())) == nullptr || self->_mainHud == nullptr) co_return;
    if (KoPlayerData* player = KoPlayerManager::Data())
        if (VoUIText* stars = self->_mainHud->StarAmount()) stars->SetText(std::to_string(player->Stars->Value()));
}
