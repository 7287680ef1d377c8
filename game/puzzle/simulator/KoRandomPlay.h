#pragma once
// One attempt at a level under random legal play, with no view: each action
// is a random pick among the legal shots and tappable powerups, plus a spin
// while spinning is allowed, and the turn then runs as the pipeline runs it
// (settle, reel laser, post-move actions, game-over check). The level
// simulator plays its runs with this; the host's `level play` watches one.
//
//   VoRandomGenerator random(seed);
//   std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
//   KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap);
//
// A game is played on a lookahead copy, so it records no analytics and never
// touches the player's record, and runs on any thread that owns it.

#include <memory>
#include <string_view>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/logic/KoGameLogic.h"

class KoConfigLevel;
class KoMoveResults;
class VoRandomGenerator;

class KoRandomPlay {
public:
    // Random play can neither win nor lose some levels (infinite moves, a
    // board that never offers a goal piece): a run stops here instead.
    static constexpr int DefaultActionCap = 2000;
    // Spins in a row after which the board still offers no legal shot: the
    // board is starved (fixed pieces across the top row, say) and random
    // play would only spin until the cap, so the run ends as stalled.
    static constexpr int StallSpins = 8;

    enum class Action { Shoot, TapPowerup, Spin };
    enum class End {
        Won,
        Lost,
        // The cap was reached before the level was won or lost.
        ActionCap,
        // Neither a legal move nor a spin: the rules offer no action.
        NoAction,
        // StallSpins spins followed each other with no legal shot after any.
        Stalled,
        // The game could not be loaded or played; the error was logged.
        Failed,
    };

    struct Outcome {
        End Ending = End::Lost;
        bool Won = false;
        int Actions = 0;
        int SpinsLeft = 0;
        int MovesLeft = 0;
    };

    // What one watcher of a game is told; every hook is optional.
    class Observer {
    public:
        virtual ~Observer() = default;
        // An action was chosen (the square is meaningless for a spin).
        virtual void OnAction(const KoGameLogic& /*game*/, int /*turn*/, Action /*action*/, VoPointInt2d /*square*/) {}
        // A tree the action produced, just before it is released.
        virtual void OnResults(std::string_view /*operation*/, const KoMoveResults& /*tree*/) {}
        // The action's game-over check is done.
        virtual void OnActionDone(const KoGameLogic& /*game*/, int /*turn*/) {}
        // True to be told how long each call into the rules took (benchmarks).
        virtual bool TimesCalls() const { return false; }
        virtual void OnCallTime(std::string_view /*operation*/, double /*nanoseconds*/) {}
    };

    // A fresh logic's lookahead copy, seeded and loaded from the level; not
    // really played. Throws std::invalid_argument for a null level.
    static std::unique_ptr<KoGameLogic> NewGame(const std::shared_ptr<KoConfigLevel>& level, int seed,
                                                const KoGameLogic::Settings& settings);
    // NewGame, loading with the memo (KoGameLogic::LoadMemo): a thread that
    // plays one unchanged level again and again keeps one for it.
    static std::unique_ptr<KoGameLogic> NewGame(const std::shared_ptr<KoConfigLevel>& level, int seed,
                                                const KoGameLogic::Settings& settings, KoGameLogic::LoadMemo& memo);

    // Plays the loaded game until it is won or lost, or actionCap actions
    // were taken, or no action is left, or it stalled.
    static Outcome PlayToEnd(KoGameLogic& game, VoRandomGenerator& random, int actionCap, Observer* observer = nullptr);

    // A non-negative draw over the whole int range.
    static int DrawNonNegative(VoRandomGenerator& random);

    static std::string_view ActionName(Action action);
    static std::string_view EndName(End end);
};
