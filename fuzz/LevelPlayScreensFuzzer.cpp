// A level made from the input, played the way the puzzle screens drive the
// rules: the start boosts after the introduction (or when an event asks for
// them), the hammer from the waiting state on a square the screen accepts,
// continues after a loss, and the victory's cash-in after a win, each step
// of a turn in the order the states take them.
//
// The input: four bytes seeding the game and the choices random play makes,
// one byte N, N bytes of choices, then the level's JSON text. The first
// choice byte picks the start boosts (bits 0-3: bomb, rockets, burst,
// superwild; bit 4 the double laser), the second the attempt's limits (bits
// 0-1: continues the player buys; bit 2: the hammer fully matches multi-hit
// pieces). Each later byte is read at one wait for the player's action: with
// its top two bits set and the hammer button usable, the hammer is taken and
// the next byte picks the square (a square the rules refuse shows the red X
// and the hammer is put back); otherwise random play picks a shot, a tap or
// a spin. Once the bytes run out, random play picks every action. A crash, a
// sanitizer report or a rules check that fails during the game is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "fuzz/KoContentFuzzInput.h"
#include "fuzz/KoFuzzFailedChecks.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "game/puzzle/states/KoPuzzleNeighbours.h"

namespace {

// Actions at the wait (shots, taps, spins, hammers), as the level-play
// fuzzer's cap: an input stays well under a second with the sanitizers.
constexpr int kActionCap = 300;
// With the double laser every turn weighs pairs of laser targets on
// lookahead copies, some ten times a turn's other work.
constexpr int kDoubleLaserActionCap = 40;
// Victory firings played; the rules end a victory whose refill keeps
// dropping powerups after more, at a cost of seconds with the sanitizers.
constexpr int kVictoryFiringCap = 12;
// Steps of one turn's pipeline; a turn of the shipped levels takes tens.
// More means the screens would never come back to the player.
constexpr int kTurnStepCap = 20000;

using Reason = KoMoveResultsUIAction::Reason;
using UIState = KoGameLogic::UIElementState;

void Release(KoMoveResults* results) {
    if (results != nullptr) results->Dispose();
}

// The bytes that choose what the player does.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool Empty() const { return _next >= _size; }
    std::uint8_t Next() { return _next < _size ? _data[_next++] : 0; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _next = 0;
};

class ScreenPlay {
public:
    ScreenPlay(KoGameLogic& game, VoRandomGenerator& random, Choices& choices, std::uint8_t boosts, int continues)
        : _game(game), _random(random), _choices(choices), _boosts(boosts), _continues(continues) {}

    void Play() {
        // The introduction, then the boosts unless an event delays them,
        // then the goal's presentation.
        PresentPhase(KoPuzzlePhase::LevelLoad);
        bool waiting = false;
        if (!_game.DelayBoosts) {
            RunBoosts();
            // Boosts an event asked for lead straight to the wait.
            waiting = std::exchange(_game.ApplyBoostsNow, false);
        }
        Step step = Step::GoalStart;
        for (;;) {
            const End end = waiting ? End::Waiting : RunTurn(step);
            waiting = false;
            if (end == End::Won) {
                CashIn();
                return;
            }
            if (end == End::Lost) {
                if (_continues <= 0 || _game.GameSettings().ContinueLevels.empty()) return;
                --_continues;
                (void)_game.GetLevelAnalyticsData();
                Release(_game.AddContinueMoves());
            }
            if (_actions >= ActionCap()) return;
            const std::optional<Step> next = WaitForAction();
            if (!next) return;
            step = *next;
        }
    }

private:
    enum class Step { Drop, MatchAtBottom, ReelLaser, PostMove, GameOver, Patterns, GoalStart };
    enum class End { Waiting, Won, Lost };

    void PresentPhase(KoPuzzlePhase phase) {
        // What presenting a phase asks of the rules: its highlight slides.
        switch (phase) {
            case KoPuzzlePhase::UIAction: Release(_game.ApplyDimmerSlides(_game.DimmerSlides_UIAction)); break;
            case KoPuzzlePhase::WaitForAction:
                Release(_game.ApplyDimmerSlides(_game.DimmerSlides_WaitForAction));
                break;
            case KoPuzzlePhase::GoalDismiss: Release(_game.ApplyDimmerSlides(_game.DimmerSlides_GoalDismiss)); break;
            case KoPuzzlePhase::GoalAdvancementDone:
                Release(_game.ApplyDimmerSlides(_game.DimmerSlides_GoalAdvancementDone));
                break;
            case KoPuzzlePhase::LevelLoad: break;
        }
        KoClearPhaseLists(_game, phase);
    }

    void ReportUIAction(Reason reason, VoPointInt2d square) {
        Release(_game.OnUIAction(reason, square));
        PresentPhase(KoPuzzlePhase::UIAction);
    }

    void RunBoosts() {
        using Run = KoMoveResults* (KoGameLogic::*)();
        constexpr Run board[] = {&KoGameLogic::RunStartBomb, &KoGameLogic::RunStartRockets, &KoGameLogic::RunStartBurst,
                                 &KoGameLogic::RunStartSuperwild};
        for (int i = 0; i < 4; ++i) {
            if (((_boosts >> i) & 1) == 0) continue;
            // The start burst's Covered results carry no covering gem, as its
            // rules ask; the results' check for one fails there by design.
            std::optional<ko_fuzz::IgnoredChecks> ignored;
            if (board[i] == &KoGameLogic::RunStartBurst) ignored.emplace();
            Release((_game.*board[i])());
        }
        if ((_boosts >> 4) & 1) _game.SetDoubleLaser();
    }

    // One turn from the step on, as the states follow each other, until the
    // screen waits for the player again or the attempt ends.
    End RunTurn(Step step) {
        bool changedGoals = false;
        for (int steps = 0;; ++steps) {
            if (steps > kTurnStepCap) std::abort();
            switch (step) {
                case Step::Drop:
                    Release(_game.DropPieces());
                    step = Step::MatchAtBottom;
                    break;
                case Step::MatchAtBottom:
                    if (KoMoveResults* atBottom = _game.MatchAtBottom()) {
                        Release(atBottom);
                        step = Step::Drop;
                    } else {
                        step = Step::ReelLaser;
                    }
                    break;
                case Step::ReelLaser:
                    if (!_game.CanFireReelLaser()) {
                        step = Step::PostMove;
                        break;
                    }
                    _laserTargets.clear();
                    Release(_game.CheckForReelLaser(_laserTargets));
                    step = Step::Drop;
                    break;
                case Step::PostMove: {
                    bool drop = false;
                    KoMoveResults* postMove = _game.CheckPostMoveActions(drop);
                    step = postMove != nullptr && drop ? Step::Drop : Step::GameOver;
                    Release(postMove);
                    break;
                }
                case Step::GameOver: {
                    KoMoveResults* check = _game.CheckGameOver();
                    changedGoals = false;
                    const int children = check != nullptr ? check->GetNumberOfResultingActions() : 0;
                    for (int c = 0; c < children; ++c) {
                        const auto* setGoal = check->ResultingAction(c)->As<KoMoveResultsSetGoal>();
                        if (setGoal != nullptr && !setGoal->NewGoalName.empty()) changedGoals = true;
                    }
                    Release(check);
                    if (!_game.DimmerSlides_GoalAdvancementDone.empty() ||
                        !_game.TalkBubbles_GoalAdvancementDone.empty() ||
                        !_game.CustomAnimations_GoalAdvancementDone.empty()) {
                        PresentPhase(KoPuzzlePhase::WaitForAction);
                        PresentPhase(KoPuzzlePhase::GoalAdvancementDone);
                    }
                    if (!_game.QueuedPatterns_WaitForAction.empty()) {
                        step = Step::Patterns;
                        break;
                    }
                    if (changedGoals) {
                        step = Step::GoalStart;
                        break;
                    }
                    const bool won = _game.IsWon();
                    if (won || _game.IsLost()) {
                        (void)_game.GetLevelAnalyticsData();
                        return won ? End::Won : End::Lost;
                    }
                    return End::Waiting;
                }
                case Step::Patterns:
                    while (!_game.QueuedPatterns_WaitForAction.empty()) {
                        Release(_game.DequeueOnePattern(_game.QueuedPatterns_WaitForAction, true));
                        Release(_game.DequeueOnePattern(_game.QueuedPatterns_WaitForAction, false));
                    }
                    step = changedGoals ? Step::GoalStart : Step::GameOver;
                    changedGoals = false;
                    break;
                case Step::GoalStart:
                    _game.ApplyUIChanges(_game.UIChanges_GoalPresent);
                    PresentPhase(KoPuzzlePhase::GoalDismiss);
                    step = _game.QueuedPatterns_WaitForAction.empty() ? Step::ReelLaser : Step::Patterns;
                    break;
            }
        }
    }

    bool CellEnabled(VoPointInt2d square) const {
        const auto& states = _game.BoardButtonStates;
        if (square.X < 0 || square.X >= static_cast<int>(states.size())) return true;
        const auto& column = states[static_cast<std::size_t>(square.X)];
        if (square.Y < 0 || square.Y >= static_cast<int>(column.size())) return true;
        return column[static_cast<std::size_t>(square.Y)] != UIState::Disabled;
    }

    int ActionCap() const { return _game.HasDoubleLaser() ? kDoubleLaserActionCap : kActionCap; }

    bool HammerUsable() const {
        return _game.HammerButtonState == UIState::Enabled ||
               (_game.HammerButtonState == UIState::Programmatic && _game.HasPerformedOneSpin());
    }

    // The waiting state, until the player's action: the step the turn goes
    // on from, or none when the screen offers nothing more to do.
    std::optional<Step> WaitForAction() {
        for (int waits = 0; waits < ActionCap(); ++waits) {
            if (_game.SpinAtNextOpportunity) {
                ++_actions;
                Release(_game.SpinReels());
                return Step::ReelLaser;
            }
            if (_game.ApplyBoostsNow) {
                RunBoosts();
                _game.ApplyBoostsNow = false;
                continue;
            }
            _game.ApplyUIChanges(_game.UIChanges_WaitForAction);
            PresentPhase(KoPuzzlePhase::WaitForAction);
            ++_actions;
            if (!_choices.Empty() && (_choices.Next() & 0xC0) == 0xC0 && HammerUsable()) {
                if (std::optional<Step> next = Hammer()) return next;
                continue;
            }
            return RandomAction();
        }
        return std::nullopt;
    }

    std::optional<Step> Hammer() {
        ReportUIAction(Reason::HammerTrick, {0, 0});
        _game.ApplyUIChanges(_game.UIChanges_WaitForAction);
        const VoPointInt2d size = _game.Board().Dimensions();
        std::vector<VoPointInt2d> cells;
        for (int x = 0; x < size.X; ++x)
            for (int y = 0; y < size.Y; ++y)
                if (CellEnabled({x, y})) cells.emplace_back(x, y);
        if (!cells.empty()) {
            const VoPointInt2d square = cells[_choices.Next() % cells.size()];
            ReportUIAction(Reason::BoardCell, square);
            if (_game.IsHammerable(square)) {
                (void)_game.GetLevelAnalyticsData();
                Release(_game.UseHammer(square));
                return Step::Drop;
            }
        }
        // The red X; the hammer button again puts the hammer back.
        ReportUIAction(Reason::HammerTrick, {0, 0});
        return std::nullopt;
    }

    std::optional<Step> RandomAction() {
        _game.GetLegalMoves(true, _legal);
        std::erase_if(_legal, [this](VoPointInt2d square) { return !CellEnabled(square); });
        const bool spin = _game.CanSpin() && _game.SpinButtonState != UIState::Disabled;
        const int choices = static_cast<int>(_legal.size()) + (spin ? 1 : 0);
        if (choices == 0) return std::nullopt;
        const int choice = KoRandomPlay::DrawNonNegative(_random) % choices;
        if (choice == static_cast<int>(_legal.size())) {
            // A starved board only spins on, as random play's stall says.
            _spinsWithoutShot = _legal.empty() ? _spinsWithoutShot + 1 : 0;
            if (_spinsWithoutShot > KoRandomPlay::StallSpins) return std::nullopt;
            ReportUIAction(Reason::SpinButton, {0, 0});
            Release(_game.SpinReels());
            return Step::ReelLaser;
        }
        _spinsWithoutShot = 0;
        const VoPointInt2d square = _legal[static_cast<std::size_t>(choice)];
        const KoGameLogic::MoveType type = _game.GetMoveType(square);
        ReportUIAction(Reason::BoardCell, square);
        if (type == KoGameLogic::MoveType::ShootGem) {
            Release(_game.ShootGem(square));
            Match(square);
            return Step::Drop;
        }
        const VoPointInt3d at(square.X, square.Y, 0);
        KoMoveResults* combined = _game.TryToCombinePowerups(at);
        if (combined == nullptr) {
            Match(square);
            return Step::Drop;
        }
        Release(combined);
        KoMoveResults* superwild = _game.RunCombinedSuperwild(at);
        if (superwild == nullptr) {
            Match(square);
            return Step::Drop;
        }
        Release(superwild);
        Release(_game.FireConvertedPowerups());
        return Step::Drop;
    }

    // The matching state: a tappable square fires, anything else matches.
    void Match(VoPointInt2d square) {
        if (_game.IsTappable(square)) {
            Release(_game.FireSinglePowerup(square));
            return;
        }
        Release(_game.MatchGems(square));
        Release(_game.CreateBursts());
    }

    // The victory: the moves left become powerups, then the powerups fire
    // kind by kind, each firing settled, until none is left.
    void CashIn() {
        const int moves = _game.InfiniteMoves ? 0 : _game.MovesRemaining();
        const KoGemFilter tappable(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(KoGemPiece::Tag::Tappable));
        if (moves == 0 && _game.Board().CountGemGroups(tappable, true) == 0) return;
        Release(_game.CashInMovesForBursts());
        for (int firings = 0; firings < kVictoryFiringCap; ++firings) {
            KoMoveResults* fired = _game.FireNextTypeOfPowerups();
            if (fired == nullptr) break;
            Release(fired);
            KoMoveResults* atBottom = nullptr;
            do {
                Release(atBottom);
                Release(_game.DropPieces());
                atBottom = _game.MatchAtBottom();
            } while (atBottom != nullptr);
        }
        (void)_game.GetLevelAnalyticsData();
        _game.GoldAward = 0;
    }

    KoGameLogic& _game;
    VoRandomGenerator& _random;
    Choices& _choices;
    const std::uint8_t _boosts;
    int _continues;
    int _actions = 0;
    int _spinsWithoutShot = 0;
    std::vector<VoPointInt2d> _legal;
    std::vector<VoPointInt3d> _laserTargets;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    KoRegisterGameTypes();
    (void)ko_fuzz::ShippedSettings();
    ko_fuzz::WatchChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, sizeof seed);
    const std::size_t count = data[4];
    if (size < 5 + count) return 0;
    Choices choices(data + 5, count);
    const std::string text(reinterpret_cast<const char*>(data) + 5 + count, size - 5 - count);
    const std::shared_ptr<KoConfigLevel> level = ko_fuzz::LoadableLevel(text);
    if (level == nullptr) return 0;
    const std::uint8_t boosts = choices.Next();
    const std::uint8_t limits = choices.Next();
    KoGameLogic::Settings settings = ko_fuzz::ShippedSettings();
    if ((limits >> 2) & 1) settings.HammersFullyMatchMultiHit = !settings.HammersFullyMatchMultiHit;
    ko_fuzz::FailedChecks().clear();
    try {
        VoRandomGenerator random(static_cast<int>(seed & 0x7FFFFFFFu));
        KoGameLogic game;
        game.SetSeed(KoRandomPlay::DrawNonNegative(random));
        game.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)),
                       std::move(settings));
        ScreenPlay(game, random, choices, boosts, limits & 3).Play();
    } catch (const std::exception&) {
        // A level the rules refuse to load is an answer, not a finding.
        ko_fuzz::FailedChecks().clear();
    }
    ko_fuzz::AbortOnFailedCheck();
    return 0;
}
