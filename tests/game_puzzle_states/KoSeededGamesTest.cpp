// Seeded games of every shipped level played through the turn states: each
// shot goes from the flight through the match, the burst creation and the
// drops with their bottom matches, and the turn is closed, within a frame
// bound; the views then show the model. States of the turn's end that are
// not available yet are stood in for by one that closes the turn through
// the game logic (reel laser, post-move actions, game over) and drops again
// where the board changed; the available ones are used as they are.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace {

// The end of the turn through the game logic: the reel laser once, the
// post-move actions until they need no drop, then the game-over check. A
// step that changed the board redraws it and drops; matching at the bottom
// brings the turn back here.
class KoClosingTurnStandIn final : public KoStatePuzzleBase {
public:
    struct Turn {
        bool LaserChecked = false;
        int Steps = 0;
    };
    explicit KoClosingTurnStandIn(Turn& turn) : KoStatePuzzleBase("Closing Turn"), _turn(turn) {}

    VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
        VoYieldInstruction* base = KoStatePuzzleBase::DoStart(previous, data);
        if (base != nullptr) VoYieldInstruction::DisposeChain(base);
        KoGameLogic& logic = Logic();
        ++_turn.Steps;
        if (!_turn.LaserChecked) {
            _turn.LaserChecked = true;
            std::vector<VoPointInt3d> targets;
            if (logic.CanFireReelLaser())
                if (KoMoveResults* laser = logic.CheckForReelLaser(targets)) return Redraw(laser);
        }
        bool needsDrop = true;
        KoMoveResults* postMove = logic.CheckPostMoveActions(needsDrop);
        if (needsDrop) return Redraw(postMove);
        if (postMove != nullptr) postMove->Dispose();
        return VoStateYield::StartState(KoPuzzleNeighbours::Get().NewState(KoPuzzleStateId::CheckingGameOver, false));
    }

private:
    VoYieldInstruction* Redraw(KoMoveResults* results) {
        if (results != nullptr) results->Dispose();
        KoGameLogic& logic = Logic();
        const platform::Vector3 centering = _puzzleBoardView->CalculateCentering(
            logic.Board(), !logic.OverrideBoardPosition, logic.OverriddenBoardPosition);
        _puzzleBoardView->RenderBoard(logic.Board(), centering);
        _puzzleReelView->RenderBoard(logic.Reels(), {centering.x, 0.0f, centering.z});
        return VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
    }

    Turn& _turn;
};

// The game-over check through the game logic, then back to waiting.
class KoGameOverStandIn final : public KoStatePuzzleBase {
public:
    explicit KoGameOverStandIn(std::function<std::shared_ptr<VoState>()> waiting)
        : KoStatePuzzleBase("Game Over Check"), _waiting(std::move(waiting)) {}

    VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
        VoYieldInstruction* base = KoStatePuzzleBase::DoStart(previous, data);
        if (base != nullptr) VoYieldInstruction::DisposeChain(base);
        if (KoMoveResults* over = Logic().CheckGameOver()) over->Dispose();
        return VoStateYield::StartState(_waiting());
    }

private:
    std::function<std::shared_ptr<VoState>()> _waiting;
};

class KoSeededGamesTest : public KoPuzzleStatesTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kGames = 50;
    // One shot per game, in frames of a twentieth of a second, keeps the run
    // time down under the sanitizers; the drop is timed by the clock, so
    // longer frames only land more slides late.
    static constexpr int kShotsPerGame = 1;
    static constexpr float kLongFrame = 1.0f / 20.0f;
    static constexpr int kFrameBound = 500;

    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        // The turn's end (laser check, post-move actions, game over) is stood
        // in for, so that each turn ends in the test's turn state, from which
        // the next shot starts; the game's own end of turn is played by the
        // shot-to-waiting tests and the host's autoplay.
        puzzle->states[KoPuzzleStateId::CheckingReelLaser] = [this]() -> std::shared_ptr<VoState> {
            // The puzzle entry's own hand-over ends in the turn state.
            if (!playing) return NewTurn();
            return std::make_shared<KoClosingTurnStandIn>(closing);
        };
        puzzle->states[KoPuzzleStateId::CheckingGameOver] = [this] {
            return std::make_shared<KoGameOverStandIn>([this] { return NewTurn(); });
        };
    }
    std::shared_ptr<VoState> NewTurn() {
        turn = std::make_shared<KoTestTurnState>("Turn", Recorder());
        return turn;
    }
    bool AtWaitingPoint() const {
        const std::string name = ActiveName();
        return (name == "Turn" || name == KoStateWaitingForAction::StateName) && !machine->HasPendingState();
    }
    // The level laid out again for the seed, as the puzzle entry lays it out.
    void NewGame(const KoProgressSpot& spot, int seed) {
        KoGameLogic& logic = Logic();
        logic.SetSeed(seed);
        logic.LoadLevel(spot);
        const platform::Vector3 centering =
            Board().CalculateCentering(logic.Board(), !logic.OverrideBoardPosition, logic.OverriddenBoardPosition);
        Board().RenderBoard(logic.Board(), centering);
        Reels().RenderBoard(logic.Reels(), {centering.x, 0.0f, centering.z});
        // The pools take returned views back one a frame; without the frames
        // the next game would make new ones while the old ones queue.
        const std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find();
        for (int frame = 0; pools && frame < kFrameBound && pools->ReturnQueueCount() + pools->BatchCount() > 0;
             ++frame)
            platform::FrameDriver::RunFrame(kLongFrame);
    }
    // Group views taken off the board and never given back: at the scene's
    // roots, or empty in the board's container of views in flight.
    int LooseGroupViews() {
        int loose = 0;
        for (platform::Scene* scene : platform::World::GetLoadedScenes())
            for (const std::shared_ptr<platform::SceneObject>& root : scene->GetRootObjects())
                if (root->GetComponent<KoGemGroupView>()) ++loose;
        if (platform::SceneObject* fakes = Board()._fakeGemViewParent.Get())
            for (int i = 0; i < fakes->GetChildCount(); ++i)
                if (const std::shared_ptr<platform::SceneObject> child = fakes->GetChild(i))
                    if (const auto view = child->GetComponent<KoGemGroupView>(); view && view->GetNumberOfPieces() == 0)
                        ++loose;
        return loose;
    }
    VoPointInt2d NextShot() {
        const std::vector<VoPointInt2d> legal = Logic().GetLegalMoves(false);
        std::vector<VoPointInt2d> shots;
        for (const VoPointInt2d& cell : legal)
            if (Logic().GetMoveType(cell) == KoGameLogic::MoveType::ShootGem) shots.push_back(cell);
        if (shots.empty()) return VoPointInt2d::Min;
        return shots[std::uniform_int_distribution<std::size_t>(0, shots.size() - 1)(chooser)];
    }
    // Frames from the shot to the next waiting point; -1 past the bound.
    int Shoot(VoPointInt2d cell) {
        closing = {};
        if (turn == nullptr) {
            ADD_FAILURE() << "no turn state to shoot from";
            return -1;
        }
        turn->next = std::make_shared<KoStateShootingGem>();
        turn->nextData = cell;
        bool left = false;
        for (int frame = 1; frame <= kFrameBound; ++frame) {
            platform::FrameDriver::RunFrame(kLongFrame);
            if (!AtWaitingPoint())
                left = true;
            else if (left)
                return frame;
        }
        return -1;
    }

    KoClosingTurnStandIn::Turn closing;
    std::mt19937 chooser;
    bool playing = false;
};

TEST_P(KoSeededGamesTest, EveryShotComesToRestWithinTheBound) {
    const KoProgressSpot spot = KoProgressSpot::SpotFromLevelNumber(GetParam());
    OpenLevel(spot);
    playing = true;
    int shotsPlayed = 0;
    for (int seed = 1; seed <= kGames; ++seed) {
        NewGame(spot, seed);
        chooser.seed(static_cast<unsigned>(seed));
        SpinAndShow();
        for (int shot = 0; shot < kShotsPerGame && !Logic().IsWon() && !Logic().IsLost(); ++shot) {
            VoPointInt2d cell = NextShot();
            if (cell == VoPointInt2d::Min) {
                SpinAndShow();
                cell = NextShot();
            }
            if (cell == VoPointInt2d::Min) break;
            const std::string where =
                "seed " + std::to_string(seed) + " shot " + std::to_string(shot) + " into " + cell.ToString();
            const int frames = Shoot(cell);
            ASSERT_GT(frames, 0) << where << " did not come to rest; stuck in " << ActiveName();
            ExpectBoardShowsModel(where);
            EXPECT_EQ(LooseGroupViews(), 0) << where;
            if (HasFailure()) return;
            ++shotsPlayed;
        }
    }
    EXPECT_GE(shotsPlayed, kGames);
    EXPECT_EQ(LogCount("no flight speed"), 0);
    EXPECT_EQ(LogCount("has no speed"), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, KoSeededGamesTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
