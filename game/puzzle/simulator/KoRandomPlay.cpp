/*
 * Builds a seeded game from a level and drives it, one random action after another, until it is
 * won, lost or cut short. PlayToEnd owns the loop: it lists the legal squares, draws a choice, and
 * hands the move to a Turn, which calls the rules in their fixed order and disposes each result
 * tree. Every turn ends with AfterMove, whose game-over check comes last, before the loop reads
 * the win and loss flags again. The choices come from the caller's generator, while the game has
 * its own seed, set before the level is loaded.
 */
#include "game/puzzle/simulator/KoRandomPlay.h"

#include <chrono>
#include <climits>
#include <stdexcept>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"

namespace {

// One played game: the logic, the chooser's generator and the watcher.
class Turn {
public:
    // The watcher is asked once, here, whether it wants call times; an answer that changes during
    // the game is not noticed.
    Turn(KoGameLogic& game, KoRandomPlay::Observer* observer)
        : _game(game), _observer(observer), _timed(observer != nullptr && observer->TimesCalls()) {}

    // The call's answer; its duration goes to a watcher that asked for it.
    template <class Call>
    auto Timed(std::string_view operation, Call&& call) {
        // Without a timing watcher the clock is never read. The call must return a value, because
        // the timed path stores its answer before reporting.
        if (!_timed) return call();
        const auto start = std::chrono::steady_clock::now();
        auto answer = call();
        _observer->OnCallTime(
            operation, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        return answer;
    }

    // Every tree is shown to the watcher once, then released.
    void Release(std::string_view operation, KoMoveResults* tree) {
        // Null is accepted so that a rules call that produced nothing can be passed straight in.
        if (tree == nullptr) return;
        if (_observer != nullptr) _observer->OnResults(operation, *tree);
        // The tree must not be used after this, so a watcher has to copy whatever it wants to
        // keep.
        tree->Dispose();
    }

    // Drop and match at the bottom until nothing more matches; current is
    // what set the drop off.
    void Settle(std::string_view operation, KoMoveResults* current) {
        // The body runs at least once, so the board drops even when current is null. If
        // MatchAtBottom yields two trees and then null, there are three drops: one for the
        // original move and one after each match.
        do {
            Release(operation, current);
            Release("DropPieces", Timed("DropPieces", [&] { return _game.DropPieces(); }));
            current = Timed("MatchAtBottom", [&] { return _game.MatchAtBottom(); });
            // From the second pass on, the tree being released came from the match and no longer
            // from the caller's operation, so the watcher must see the new name.
            operation = "MatchAtBottom";
        } while (current != nullptr);
    }

    void PlaySquare(VoPointInt2d square, KoGameLogic::MoveType type) {
        KoMoveResults* move = nullptr;
        const char* operation = "CreateBursts";
        if (type == KoGameLogic::MoveType::ShootGem) {
            // The order matters: the gem has to be on the board before matches are sought at its
            // square, and bursts are made after that matching. A null burst result still reaches
            // Settle and gets its drop.
            Release("ShootGem", Timed("ShootGem", [&] { return _game.ShootGem(square); }));
            Release("MatchGems", Timed("MatchGems", [&] { return _game.MatchGems(square); }));
            move = Timed("CreateBursts", [&] { return _game.CreateBursts(); });
        } else {
            const VoPointInt3d at(square.X, square.Y, 0);
            Release("TryToCombinePowerups",
                    Timed("TryToCombinePowerups", [&] { return _game.TryToCombinePowerups(at); }));
            // A non-null tree means the combination took place, and the converted powerups are
            // fired instead of the tapped one. Null leads to the ordinary firing of the tapped
            // square.
            if (KoMoveResults* superwild =
                    Timed("RunCombinedSuperwild", [&] { return _game.RunCombinedSuperwild(at); })) {
                Release("RunCombinedSuperwild", superwild);
                move = Timed("FireConvertedPowerups", [&] { return _game.FireConvertedPowerups(); });
                operation = "FireConvertedPowerups";
            } else {
                // Straight to the firing: unlike the player's tap, no move is
                // used and the tap is not counted.
                _tapped->assign(1, square);
                move = Timed("FirePowerup", [&] { return _game.FirePowerup(*_tapped); });
                operation = "FirePowerup";
            }
        }
        Settle(operation, move);
    }

    void AfterMove() {
        if (Timed("CanFireReelLaser", [&] { return _game.CanFireReelLaser(); })) {
            _laserTargets->clear();
            // Settle is skipped when no laser fired, because it would drop and match once more
            // even for a null tree.
            if (KoMoveResults* laser =
                    Timed("CheckForReelLaser", [&] { return _game.CheckForReelLaser(*_laserTargets); }))
                Settle("CheckForReelLaser", laser);
        }
        // CheckPostMoveActions clears this flag when nothing more has to fall, and that is the
        // only way out of the loop below. While it stays true, the board is settled and the check
        // is repeated.
        bool needsPieceDrop = true;
        while (true) {
            KoMoveResults* postMove =
                Timed("CheckPostMoveActions", [&] { return _game.CheckPostMoveActions(needsPieceDrop); });
            if (!needsPieceDrop) {
                Release("CheckPostMoveActions", postMove);
                break;
            }
            // Like Settle, except that the post-move tree is held back until the board has come to
            // rest and is released last.
            KoMoveResults* atBottom = nullptr;
            do {
                Release("MatchAtBottom", atBottom);
                Release("DropPieces", Timed("DropPieces", [&] { return _game.DropPieces(); }));
                atBottom = Timed("MatchAtBottom", [&] { return _game.MatchAtBottom(); });
            } while (atBottom != nullptr);
            Release("CheckPostMoveActions", postMove);
        }
        Release("CheckGameOver", Timed("CheckGameOver", [&] { return _game.CheckGameOver(); }));
    }

private:
    // Neither the game nor the watcher is owned; both must outlive the Turn. The watcher may be
    // null.
    KoGameLogic& _game;
    KoRandomPlay::Observer* _observer;
    const bool _timed;
    // The tapped square and the laser's targets, in the thread's kept lists.
    KoScratchList<std::vector<VoPointInt2d>> _tapped;
    KoScratchList<std::vector<VoPointInt3d>> _laserTargets;
};

}  // namespace

// The sign matters to PlayToEnd, which takes a remainder as an index: in C++ a negative dividend
// would give a negative remainder.
int KoRandomPlay::DrawNonNegative(VoRandomGenerator& random) { return random.Range(0, INT_MAX); }

namespace {

std::unique_ptr<KoGameLogic> Seeded(const std::shared_ptr<KoConfigLevel>& level, int seed) {
    if (level == nullptr) throw std::invalid_argument("random play: no level config");
    const KoGameLogic source;
    std::unique_ptr<KoGameLogic> game = source.MakeCopyForAI();
    // Seeding comes before the callers' LoadLevel, so anything drawn from the game's generator
    // during loading follows the seed too.
    game->SetSeed(seed);
    return game;
}

}  // namespace

std::unique_ptr<KoGameLogic> KoRandomPlay::NewGame(const std::shared_ptr<KoConfigLevel>& level, int seed,
                                                   const KoGameLogic::Settings& settings) {
    std::unique_ptr<KoGameLogic> game = Seeded(level, seed);
    game->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)), settings);
    return game;
}

std::unique_ptr<KoGameLogic> KoRandomPlay::NewGame(const std::shared_ptr<KoConfigLevel>& level, int seed,
                                                   const KoGameLogic::Settings& settings, KoGameLogic::LoadMemo& memo) {
    std::unique_ptr<KoGameLogic> game = Seeded(level, seed);
    // The memo stays the caller's and is the only difference from the other overload; the game and
    // its progress spot are still built anew on each call.
    game->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)), settings, memo);
    return game;
}

KoRandomPlay::Outcome KoRandomPlay::PlayToEnd(KoGameLogic& game, VoRandomGenerator& random, int actionCap,
                                              Observer* observer) {
    Outcome outcome;
    Turn turn(game, observer);
    int spinsWithoutShot = 0;
    bool lastWasSpin = false;
    KoScratchList<std::vector<VoPointInt2d>> legalList;
    std::vector<VoPointInt2d>& legal = *legalList;
    while (!game.IsWon() && !game.IsLost()) {
        // Tested before acting, and after the loop has looked for a win or loss. With a cap of
        // 2000, a game won by its 2000th action still counts as won, while an undecided one stops
        // here. A cap of zero ends an undecided game with no action taken.
        if (outcome.Actions >= actionCap) {
            outcome.Ending = End::ActionCap;
            break;
        }
        turn.Timed("GetLegalMoves", [&] {
            game.GetLegalMoves(true, legal);
            return legal.size();
        });
        // Counts only empty lists that directly follow a spin, so an empty board at the start
        // gives 0. After eight spins in a row, each leaving no legal square, the count reaches
        // StallSpins; one legal square in between resets it.
        spinsWithoutShot = lastWasSpin && legal.empty() ? spinsWithoutShot + 1 : 0;
        if (spinsWithoutShot >= StallSpins) {
            outcome.Ending = End::Stalled;
            break;
        }
        const bool spin = turn.Timed("CanSpin", [&] { return game.CanSpin(); });
        const int choices = static_cast<int>(legal.size()) + (spin ? 1 : 0);
        // The rules let spinning whenever no shot is legal, so this means
        // content the rules cannot play; a modulo by zero is no answer.
        if (choices == 0) {
            outcome.Ending = End::NoAction;
            break;
        }
        // Indexes below legal.size() are squares and the one equal to it is the spin. With 5
        // squares and a spin there are 6 choices: a draw of 14 gives 2, the third square, and 17
        // gives 5, the spin. When spinning is not allowed, that last index cannot come up.
        const int choice = DrawNonNegative(random) % choices;
        const bool spun = choice == static_cast<int>(legal.size());
        if (spun) {
            // The watcher is told before the rules run, so it sees the board as it was when the
            // choice was made.
            if (observer != nullptr) observer->OnAction(game, outcome.Actions, Action::Spin, VoPointInt2d::Min);
            turn.Release("SpinReels", turn.Timed("SpinReels", [&] { return game.SpinReels(); }));
        } else {
            const VoPointInt2d square = legal[static_cast<std::size_t>(choice)];
            const KoGameLogic::MoveType type = turn.Timed("GetMoveType", [&] { return game.GetMoveType(square); });
            if (observer != nullptr) {
                const Action action = type == KoGameLogic::MoveType::ShootGem ? Action::Shoot : Action::TapPowerup;
                observer->OnAction(game, outcome.Actions, action, square);
            }
            turn.PlaySquare(square, type);
        }
        turn.AfterMove();
        if (observer != nullptr) observer->OnActionDone(game, outcome.Actions);
        // Raised only after OnActionDone, so both hooks get the same zero-based number for one
        // action.
        ++outcome.Actions;
        lastWasSpin = spun;
    }
    outcome.Won = game.IsWon();
    // A run stopped by one of the breaks keeps the ending set there as long as the game is neither
    // won nor lost. Won takes precedence should both be reported.
    if (outcome.Won || game.IsLost()) outcome.Ending = outcome.Won ? End::Won : End::Lost;
    outcome.SpinsLeft = game.SpinsRemaining();
    outcome.MovesLeft = game.MovesRemaining();
    return outcome;
}

std::string_view KoRandomPlay::ActionName(Action action) {
    switch (action) {
        case Action::Shoot: return "shoot";
        case Action::TapPowerup: return "tap";
        case Action::Spin: return "spin";
    }
    // Reached only by a value outside the enumerators. The names are views of string literals and
    // stay valid for the whole program.
    return "?";
}

std::string_view KoRandomPlay::EndName(End end) {
    switch (end) {
        case End::Won: return "won";
        case End::Lost: return "lost";
        case End::ActionCap: return "action cap";
        case End::NoAction: return "no action";
        case End::Stalled: return "stalled";
        case End::Failed: return "failed";
    }
    return "?";
}
