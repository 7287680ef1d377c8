/*
 * Supplies a test fixture that starts the victory on an opened level and steps frames until a
 * wanted moment in it. The neighbours object installed during setup stands between the puzzle
 * states and the outside: most calls go on to the recording neighbours of the base fixture, while
 * the dialogs and the victory flash are answered here. Both dialogs write to the same record as
 * the rest, so a test can compare one ordered trace. The remaining helpers read what the run left
 * behind: the active state, the views, the native calls and the raised assertions.
 */
#pragma once
// The victory's world: the puzzle states' one with the roll-up scenes, the
// top HUD, the event progress view and the victory goal flash, and
// neighbours that add the victory's dialogs (recorded, answering at once)
// to the recording ones. A level is won by starting the victory directly.

#include <any>
#include <memory>
#include <string>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/scenes/VoScene.h"
#include "game/config/KoDialogScenes.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStateVictoryCelebrationStart.h"
#include "game/puzzle/views/KoRollupDialog.h"
#include "game/scenes/KoRollupFixtures.h"
#include "platform/native/NativeCatalogue.h"
#include "platform/native/NativeLayer.h"

class KoVictoryNeighbours final : public IKoPuzzleNeighbours {
public:
    // The record is copied into _record before it is moved into _trace, which holds because
    // _record is declared first. Swapping the two fields would copy from a moved-from record.
    KoVictoryNeighbours(std::shared_ptr<KoRecordingPuzzleNeighbours> inner, KoRecord record)
        : _inner(std::move(inner)), _record(record), _trace(std::move(record)) {}

    std::shared_ptr<VoState> NewState(KoPuzzleStateId id, bool hard) override { return _inner->NewState(id, hard); }
    std::shared_ptr<VoState> NewQuitConfirmation() override { return _inner->NewQuitConfirmation(); }
    std::any QuitConfirmationData() override { return _inner->QuitConfirmationData(); }
    bool IsQuitConfirmed(const std::any& data) override { return _inner->IsQuitConfirmed(data); }
    // The unlock dialog: records its consumable and pops with "closed".
    std::shared_ptr<VoState> NewBuyPowerupDialog() override {
        // The answer must be a std::string: IsBuyPowerupDialogClosed casts to exactly that type,
        // so a bare literal stored in the std::any would not match.
        return std::make_shared<KoUnlockDialog>(std::string("closed"), _record);
    }
    std::any BuyPowerupData(KoPuzzleTool tool) override { return _inner->BuyPowerupData(tool); }
    int BoughtPowerup(const std::any& data) override { return _inner->BoughtPowerup(data); }
    void PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) override {
        _inner->PresentPhase(controller, logic, phase);
    }
    std::string LevelNumberText(VoTextChoices* choices, bool hard, int level) override {
        return _inner->LevelNumberText(choices, hard, level);
    }
    std::shared_ptr<IKoGoalFlash> GoalFlash() override { return _inner->GoalFlash(); }
    VoSceneView* TutorialBubbleView() override { return nullptr; }
    IVoButton* TutorialContinueButton() override { return nullptr; }
    void InstantHideBubbles() override {}
    std::shared_ptr<IKoGoalFlash> VictoryGoalFlash() override { return _shipped.VictoryGoalFlash(); }
    // The rewards dialog: records its reward level and pops with "rewarded".
    std::shared_ptr<VoState> NewEventRewardsDialog() override { return std::make_shared<KoRewardsDialog>(_record); }
    // The pointer form of any_cast gives null for another type or an empty std::any, so such data
    // counts as not closed instead of throwing.
    bool IsBuyPowerupDialogClosed(const std::any& data) override {
        const auto* text = std::any_cast<std::string>(&data);
        return text != nullptr && *text == "closed";
    }

private:
    class KoUnlockDialog final : public VoState {
    public:
        KoUnlockDialog(std::any answer, KoRecord record)
            : VoState("Unlock Dialog"), _answer(std::move(answer)), _trace(std::move(record)) {}
        VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
            const auto* type = std::any_cast<ConsumableType>(&data);
            _trace.push_back("unlock " + (type ? VoEnumToText(*type) : std::string("?")) + " from " + previous);
            // The pop is returned from the start itself, so the dialog needs no press or other
            // input from the test.
            return VoStateYield::PopState(_answer);
        }

    private:
        std::any _answer;
        KoTraceSink _trace;
    };
    class KoRewardsDialog final : public VoState {
    public:
        explicit KoRewardsDialog(KoRecord record) : VoState("Rewards Dialog"), _trace(std::move(record)) {}
        VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
            const auto* items = std::any_cast<std::vector<std::any>>(&data);
            // Expects a vector of exactly two items whose first holds a non-const KoEventReward
            // pointer. The cast yields a pointer to that pointer, so both levels are checked
            // before the level is read; any other shape is recorded as "rewards level ?".
            const auto* reward = items != nullptr && items->size() == 2
                                     ? std::any_cast<KoConfigGameEvent::KoEventReward*>(&(*items)[0])
                                     : nullptr;
            _trace.push_back("rewards level " +
                             (reward && *reward ? std::to_string((*reward)->Level->Value()) : std::string("?")));
            // Unlike the unlock dialog, this one waits two frames before it pops, so a test has to
            // step frames to get past it.
            return VoYield::WaitForFrames(2) + VoStateYield::PopState(std::string("rewarded"));
        }

    private:
        KoTraceSink _trace;
    };

    // The same object as the fixture's puzzle, so answers a test sets there still count for the
    // forwarded calls.
    std::shared_ptr<KoRecordingPuzzleNeighbours> _inner;
    KoShippedPuzzleNeighbours _shipped;
    KoRecord _record;
    KoTraceSink _trace;
};

class KoVictoryTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        victory = std::make_shared<KoVictoryNeighbours>(puzzle, Recorder());
        // Set after the base setup, which has to come first because the wrapper is built around
        // its puzzle.
        KoPuzzleNeighbours::Set(victory);
    }

    // The level open at its turn state; then the victory starts on it.
    void Win(const std::any& spot = KoProgressSpot::SpotFromLevelNumber(1)) {
        OpenLevel(spot);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
        // checks for fatal failures itself.
        ASSERT_NE(turn, nullptr);
        turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
        ASSERT_TRUE(RunUntilActive("ShowingGoalCompleted"));
    }
    // Frames until the roll-up may be dismissed.
    bool RunUntilReadyToDismiss(int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            // Checked before stepping, so a roll-up that is already dismissible costs no frame.
            // The last frame is not checked again: with maxFrames 1 there is one check, one frame,
            // then false.
            if (const auto* award = AwardingGold(); award != nullptr && award->ReadyToDismiss()) return true;
            Frames(1);
        }
        return false;
    }
    const KoStateAwardingGold* AwardingGold() const {
        // Null without a machine, without an active state, or while another state is on top of the
        // stack.
        return machine && machine->HasActiveState()
                   ? dynamic_cast<const KoStateAwardingGold*>(machine->TryPeekStateStack())
                   : nullptr;
    }
    KoRollupDialog& Rollup() {
        // Nothing is checked on the way, so call this only while the roll-up's view exists. The
        // reference does not keep that view alive.
        return *KoGameConfig::Dialogs()->PuzzleRollup->Value()->FindSceneView<KoRollupDialog>();
    }
    KoMainHudView_Puzzle& MainHud() { return *VoSceneManager::FindSceneView<KoMainHudView_Puzzle>(); }
    // Frames until the puzzle end has handed over to the map's switch.
    bool RunUntilEnded(int maxFrames = 1200) { return RunUntilActive(KoStateSwitchGameScreen::StateName, maxFrames); }

    // The placements and attribution events sent to the SDK, in order.
    static std::vector<std::string> SdkTexts(const char* method) {
        std::vector<std::string> texts;
        // A first argument that is not a string becomes an empty text, so the result still has one
        // entry per call. A call without arguments makes at(0) throw.
        for (const auto& call : native::NativeLayer::Instance().CallsTo(native::javaclass::HlvGameReporting, method))
            texts.push_back(call.args.at(0).AsString().value_or(""));
        return texts;
    }
    // The assertions raised by the roll-up and the victory's steps.
    std::vector<std::string> VictoryAssertions() const {
        std::vector<std::string> raised;
        for (const std::string& text : assertions)
            for (const char* mark : {"Rollup", "roll-up", "victory", "main HUD", "event progress", "template pool",
                                     "converted move", "Expected object to not be null"})
                if (text.find(mark) != std::string::npos) {
                    raised.push_back(text);
                    // Stops at the first matching mark, so a text containing both "Rollup" and
                    // "victory" is listed once. Matching is case-sensitive, and the null-object
                    // mark is general enough to catch texts from elsewhere too.
                    break;
                }
        return raised;
    }
    int TraceCount(const std::string& entry) const {
        // Compares whole entries: "rewards level" does not count "rewards level 2".
        return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
    }

    std::shared_ptr<KoVictoryNeighbours> victory;
};
