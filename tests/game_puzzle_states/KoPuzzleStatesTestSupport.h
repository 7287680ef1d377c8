#pragma once
// The puzzle states' world: the game flow's (shipped content, scene
// fixtures, recording flow neighbours) with the puzzle screen's fixtures,
// recording puzzle neighbours whose states and dialogs are doubles, and a
// road into a level through the flow's own switch to the puzzle screen.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleNeighbours.h"
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "platform/engine/EventSystem.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"

struct KoGameLogicTestAccess {
    // Sets what a level file would: the moves at the start of the conversion.
    static void SetMovesRemaining(KoGameLogic& logic, int moves) { logic._movesRemaining = moves; }
    // The turn's post-move pass still to run, as a move leaves it.
    static void OpenPostMovePass(KoGameLogic& logic) {
        logic._hasAccumulatedPostMatchActions = logic._hasDonePostMatchActions = false;
    }
};

// A turn state with the base's handling only; it records what reached it
// and switches to `next` when told.
class KoTestTurnState final : public KoStatePuzzleBase {
public:
    KoTestTurnState(std::string name, KoRecord record) : KoStatePuzzleBase(name), _trace(std::move(record)) {}

    VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
        VoYieldInstruction* base = KoStatePuzzleBase::DoStart(previous, data);
        _trace.push_back("start " + GetName());
        StartLoop(VoCoroutine([life = Ref()] { return Watch(life); }), "Watch", true);
        return base;
    }
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override {
        _trace.push_back(GetName() + " click " + Name(button));
        return KoStatePuzzleBase::DoProcessButtonClick(button);
    }
    VoYieldInstruction* DoResume(const std::string& previous, const std::any& data) override {
        _trace.push_back(GetName() + " resume");
        return KoStatePuzzleBase::DoResume(previous, data);
    }
    using KoStatePuzzleBase::Logic;

    // Set to switch, with nextData, at the next step of the state's loop.
    std::shared_ptr<VoState> next;
    std::any nextData;

private:
    static std::string Name(IVoButton* button) {
        platform::SceneObject* object = button ? button->GetButtonSceneObject() : nullptr;
        return object ? object->GetName() : "?";
    }
    static VoCoroutineSequence Watch(VoStateRef life) {
        for (;;) {
            auto* self = static_cast<KoTestTurnState*>(life.Get());
            if (self == nullptr) co_return;
            if (self->next) {
                std::shared_ptr<VoState> next = std::move(self->next);
                co_yield VoStateYield::StartState(std::move(next), self->nextData);
                co_return;
            }
            co_yield VoYield::Continue();
        }
    }
    KoTraceSink _trace;
};

// A pushed dialog that pops with the answer it was given.
class KoAnsweringDialog final : public VoState {
public:
    KoAnsweringDialog(std::any answer, KoRecord record)
        : VoState("Answering Dialog"), _answer(std::move(answer)), _trace(std::move(record)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        const auto* text = std::any_cast<std::string>(&data);
        _trace.push_back("push dialog " + (text ? *text : std::string("?")));
        return VoStateYield::PopState(_answer);
    }

private:
    std::any _answer;
    KoTraceSink _trace;
};

class KoRecordingPuzzleNeighbours final : public IKoPuzzleNeighbours {
public:
    explicit KoRecordingPuzzleNeighbours(KoRecord record) : _record(record), _trace(std::move(record)) {}

    // The answer the quit confirmation pops with.
    std::any quitAnswer = std::string("cancel");
    // States made for an id; a recording state by default.
    std::map<KoPuzzleStateId, std::function<std::shared_ptr<VoState>()>> states;
    std::vector<KoPuzzlePhase> phases;

    std::shared_ptr<VoState> NewState(KoPuzzleStateId id, bool hardLevel) override {
        _trace.push_back(std::string("new ") + KoPuzzleStateIdName(id) + (hardLevel ? " hard" : ""));
        if (auto found = states.find(id); found != states.end()) return found->second();
        return std::make_shared<KoRecordingState>(KoPuzzleStateIdName(id), _record);
    }
    std::shared_ptr<VoState> NewQuitConfirmation() override {
        return std::make_shared<KoAnsweringDialog>(quitAnswer, _record);
    }
    std::any QuitConfirmationData() override { return std::string("quit"); }
    bool IsQuitConfirmed(const std::any& data) override {
        const auto* text = std::any_cast<std::string>(&data);
        return text != nullptr && *text == "confirm";
    }
    // The answer the buy dialog pops with: the tool's number when bought.
    std::any buyAnswer = std::string("cancel");
    std::shared_ptr<VoState> NewBuyPowerupDialog() override {
        return std::make_shared<KoAnsweringDialog>(buyAnswer, _record);
    }
    std::any BuyPowerupData(KoPuzzleTool tool) override {
        return std::string(tool == KoPuzzleTool::Hammer ? "hammer" : "shifter");
    }
    int BoughtPowerup(const std::any& data) override {
        const auto* tool = std::any_cast<int>(&data);
        return tool != nullptr ? *tool : 0;
    }
    // Recorded, then handed to the puzzle controller as the shipped binding does.
    void PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) override {
        phases.push_back(phase);
        if (phase == KoPuzzlePhase::UIAction) _trace.push_back("present UIAction");
        shipped.PresentPhase(controller, logic, phase);
    }
    std::string LevelNumberText(VoTextChoices* choices, bool hard, int level) override {
        return shipped.LevelNumberText(choices, hard, level);
    }
    std::shared_ptr<IKoGoalFlash> GoalFlash() override { return shipped.GoalFlash(); }
    VoSceneView* TutorialBubbleView() override { return nullptr; }
    IVoButton* TutorialContinueButton() override { return nullptr; }
    void InstantHideBubbles() override { _trace.push_back("InstantHideBubbles"); }

    KoShippedPuzzleNeighbours shipped;

private:
    KoRecord _record;
    KoTraceSink _trace;
};

class KoPuzzleStatesTest : public KoGameFlowTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        KoGameFlowTest::SetUp();
        KoPuzzleSceneFixtures::Install();
        puzzle = std::make_shared<KoRecordingPuzzleNeighbours>(Recorder());
        KoPuzzleNeighbours::Set(puzzle);
        KoFlowStates::SetIntroducingPuzzleFactory([] { return std::make_shared<KoStateIntroducingPuzzle>(); });
        // After the intro, the boosts and the goal start: a turn state of the base.
        puzzle->states[KoPuzzleStateId::CheckingReelLaser] = [this] {
            turn = std::make_shared<KoTestTurnState>("Turn", Recorder());
            return turn;
        };
    }
    void TearDown() override {
        // A test that ends mid-turn leaves match controllers animating, each
        // holding its views; the puzzle's end kills them, so does the test.
        if (VoGlobals::Instance().Contains<KoPuzzleController>())
            VoGlobals::Instance().Get<KoPuzzleController>()->KillAllMatchControllers();
        machine.reset();
        turn.reset();
        VoGlobals::Instance().Remove<KoPuzzleController>();
        VoGlobals::Instance().Remove<KoGameLogic>();
        KoPuzzleNeighbours::Set(nullptr);
        // Tests that gave the view table piece views (KoPuzzleSceneFixtures::InstallPieceViews).
        KoPuzzleSceneFixtures::UninstallPieceViews();
        KoGameFlowTest::TearDown();
    }

    // Switches into the level's puzzle screen as the map hub does and runs
    // the intro until the next state is active.
    void OpenLevel(const std::any& data, const std::string& after = "Turn") {
        StartMachine(std::make_shared<KoRecordingState>("Hub", Recorder()));
        ASSERT_TRUE(RunUntilActive("Hub"));
        machine->TryPeekStateStack()->StartLoop(
            VoCoroutine([data]() -> VoCoroutineSequence {
                std::shared_ptr<VoState> intro = std::make_shared<KoStateIntroducingPuzzle>();
                if (const auto* spot = std::any_cast<KoProgressSpot>(&data))
                    co_yield KoStateSwitchGameScreen::SwitchToPuzzle(*spot, nullptr);
                else
                    co_yield VoStateYield::StartState(std::make_shared<KoStateSwitchGameScreen>(
                                                          intro, KoGameConfig::Screens()->Puzzle.Shared(), true),
                                                      data);
            }),
            "Open level", true);
        ASSERT_TRUE(RunUntilActive(KoStateIntroducingPuzzle::StateName));
        ASSERT_TRUE(RunUntilActive(after, 600));
    }

    KoPuzzleController& Controller() { return *VoGlobals::Instance().Get<KoPuzzleController>(); }
    KoGameLogic& Logic() { return *Controller().Logic; }
    KoPuzzleHudView& Hud() { return *VoSceneManager::FindSceneView<KoPuzzleHudView>(); }
    KoBoardView& Board() { return *VoSceneManager::FindSceneView<KoBoardView>(); }
    KoReelView& Reels() { return *VoSceneManager::FindSceneView<KoReelView>(); }
    KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // The spin's gems get their reel views, as the spinning state shows them.
    void SpinAndShow() {
        Spin();
        const KoBoard& model = Logic().Reels();
        for (int x = 0; x < model.Dimensions().X; ++x)
            if (const KoGemGroup* gem = model.GetGemAt(x, 0, 0))
                if (Reels().GetViewForGemAt(VoPointInt3d(x, 0, 0), gem) == nullptr) Reels().AddGem(gem, {x, 0, 0});
    }
    // The first legal move that shoots a gem; Min when there is none.
    VoPointInt2d FirstLegalMove() {
        for (const VoPointInt2d& cell : Logic().GetLegalMoves(false))
            if (Logic().GetMoveType(cell) == KoGameLogic::MoveType::ShootGem) return cell;
        return VoPointInt2d::Min;
    }
    // Every group at layer 0 of the model is shown by the board at its square.
    void ExpectBoardShowsModel(const std::string& where = {}) {
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y)
                if (const KoGemGroup* group = board.GetGemAt(x, y, 0)) {
                    EXPECT_NE(Board().GetViewForGemAt(VoPointInt3d(x, y, 0), group), nullptr)
                        << where << (where.empty() ? "" : ": ") << "no view for the group at " << x << "," << y;
                }
    }

    // The level's first spin, as the spinning state makes it.
    void Spin() {
        if (KoMoveResults* results = Logic().SpinReels()) results->Dispose();
    }
    static void Click(IVoButton* button) {
        ASSERT_NE(button, nullptr);
        platform::EventSystem::Send(*button->GetButtonSceneObject(), platform::PointerEventKind::Click, {});
    }
    static void Queue(IVoButton* button, platform::PointerEventKind kind) {
        ASSERT_NE(button, nullptr);
        platform::EventSystem::Queue(*button->GetButtonSceneObject(), kind, {});
    }
    void Frames(int count) { platform::FrameDriver::RunFrames(count, kFrame); }

    std::shared_ptr<KoRecordingPuzzleNeighbours> puzzle;
    std::shared_ptr<KoTestTurnState> turn;
};
