// Event payloads: each kind built from its record and run on a logic, the
// records four kinds keep, and the player record and analytics touched only
// by the player's own attempt.

#include <filesystem>
#include <functional>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoMilestones.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigEventOverrideBurst.h"
#include "game/config/KoConfigEventPayloadUnion.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoEventConditionGetVariable.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"
#include "game/puzzle/level/KoEventPayloadOverrideLaser.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Preferences.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

namespace {

using namespace events_test;

// The runtime payload of a union's JSON; the union is kept to show what the
// payload holds on to.
struct Built {
    // A test may reset this owner on its own to find out whether the payload keeps what it needs
    // from the record alive.
    std::shared_ptr<KoConfigEventPayloadUnion> record;
    // Stays null when the union decodes to no member, which is why callers assert on it before
    // running it.
    std::shared_ptr<KoEventPayload> payload;
};

// Wraps the arguments into the union's JSON form. The type is put in quotes here, while the value
// must already be JSON text: Build("GemMix", "{}") decodes {"_type": "GemMix", "_value": {}}.
Built Build(const std::string& type, const std::string& value) {
    Built built;
    built.record = KoDecoded<KoConfigEventPayloadUnion>(R"({"_type": ")" + type + R"(", "_value": )" + value + "}");
    const KoConfigEventPayload* member = built.record->UnionValue();
    // An EXPECT, since a googletest ASSERT returns without a value and cannot be used in a
    // function that returns one. The null test after it keeps the function from using a missing
    // member.
    EXPECT_NE(member, nullptr) << type;
    if (member != nullptr) built.payload = member->MakeSceneObject();
    return built;
}

class KoEventPayloadTest : public LevelEventsTest {
protected:
    KoGameLogic logic;

    // Runs the payload with a null node, so payloads tested this way have to work without one. The
    // assert leaves just this helper, not the calling test. The event name matters to payloads
    // that record who queued them, such as TalkBubble.
    void Run(const Built& built, const std::string& eventName = "Host") {
        ASSERT_NE(built.payload, nullptr);
        built.payload->Run(nullptr, eventName, logic);
    }
};

// One payload and its effect. The before step sets a starting state that differs from the expected
// one where a plain new logic could already pass, for example when a payload has to switch
// something off.
struct EffectRow {
    const char* type;
    const char* value;
    std::function<void(KoGameLogic&)> before;
    std::function<void(const KoGameLogic&)> check;
};

// Table test over the payload types. Fields left out of a row's JSON are part of the check too:
// they show which default the record supplies.
TEST_F(KoEventPayloadTest, EachKindChangesTheLogic) {
    using Hint = KoEventPayloadOverrideHint;
    // For rows whose expected result can be told apart from a new logic without any preparation.
    const auto nothing = [](KoGameLogic&) {};
    const EffectRow rows[] = {
        {"ApplyBoosts", "{}", nothing, [](const KoGameLogic& l) { EXPECT_TRUE(l.ApplyBoostsNow); }},
        {"DelayBoosts", "{}", nothing, [](const KoGameLogic& l) { EXPECT_TRUE(l.DelayBoosts); }},
        {"DelayBoosts", R"({"Delay": false})", [](KoGameLogic& l) { l.DelayBoosts = true; },
         [](const KoGameLogic& l) { EXPECT_FALSE(l.DelayBoosts); }},
        {"SetInfiniteMoves", R"({"Infinite": true})", nothing,
         [](const KoGameLogic& l) { EXPECT_TRUE(l.InfiniteMoves); }},
        // Infinite comes before the trick type in the record and the constructor.
        {"SetInfiniteTricks", R"({"Infinite": true, "TrickType": "Shifter"})", nothing,
         [](const KoGameLogic& l) {
             // The two flags are checked as a pair, so a payload that set the wrong trick, or
             // both, would fail.
             EXPECT_TRUE(l.InfiniteShifters);
             EXPECT_FALSE(l.InfiniteHammers);
         }},
        {"SetInfiniteTricks", R"({"Infinite": true})", nothing,
         [](const KoGameLogic& l) {
             // TrickType is left out of this row, and the hammer is what the record then stands
             // for.
             EXPECT_TRUE(l.InfiniteHammers);
             EXPECT_FALSE(l.InfiniteShifters);
         }},
        // Time mode, position mode, time, position.
        {"OverrideHint", R"({"TimeMode": "Overridden", "OverriddenTime": 2.5, "PositionMode": "Overridden",
                            "OverriddenPosition": {"X": 4, "Y": 6}})",
         nothing,
         [](const KoGameLogic& l) {
             // Both modes are Overridden, so time and position are both taken from the record.
             EXPECT_EQ(l.HintTimeMode, Hint::TimeMode::Overridden);
             EXPECT_EQ(l.HintPositionMode, Hint::PositionMode::Overridden);
             EXPECT_EQ(l.HintTime, 2.5f);
             EXPECT_EQ(l.HintTarget, VoPointInt2d(4, 6));
         }},
        {"OverrideHint", R"({"TimeMode": "Disabled", "OverriddenTime": 2.5, "OverriddenPosition": {"X": 4, "Y": 6}})",
         [](KoGameLogic& l) { l.HintTarget = VoPointInt2d(1, 1); },
         [](const KoGameLogic& l) {
             // The time mode is Disabled, so the record's 2.5 is not used and the hint time reads
             // 7. PositionMode is left out, and the target stays at the (1, 1) set beforehand
             // instead of moving to (4, 6).
             EXPECT_EQ(l.HintTimeMode, Hint::TimeMode::Disabled);
             EXPECT_EQ(l.HintTime, 7.0f);
             EXPECT_EQ(l.HintTarget, VoPointInt2d(1, 1));
         }},
        {"OverrideLaser", R"({"Mode": "Overridden", "NewTarget": {"X": 2, "Y": 3}})", nothing,
         [](const KoGameLogic& l) {
             // An overridden target also leaves the laser switched on.
             EXPECT_EQ(l.OverriddenLaserTarget, VoPointInt2d(2, 3));
             EXPECT_FALSE(l.DisableReelLaser);
         }},
        {"OverrideLaser", R"({"Mode": "Programmatic"})",
         [](KoGameLogic& l) {
             // Both fields start away from their reset values, so the check proves that
             // Programmatic undoes an earlier override as well as an earlier disabling.
             l.OverriddenLaserTarget = VoPointInt2d(2, 3);
             l.DisableReelLaser = true;
         },
         [](const KoGameLogic& l) {
             EXPECT_EQ(l.OverriddenLaserTarget, VoPointInt2d::Min);
             EXPECT_FALSE(l.DisableReelLaser);
         }},
        {"OverrideLaser", R"({"Mode": "Disabled"})",
         [](KoGameLogic& l) { l.OverriddenLaserTarget = VoPointInt2d(2, 3); },
         [](const KoGameLogic& l) {
             // Disabling the laser also drops the target set beforehand; Min is the value that
             // stands for no override. The two states therefore do not remain set together.
             EXPECT_EQ(l.OverriddenLaserTarget, VoPointInt2d::Min);
             EXPECT_TRUE(l.DisableReelLaser);
         }},
        {"OverrideMatchSize", R"({"Mode": "Overridden", "NewSize": 5})", nothing,
         [](const KoGameLogic& l) { EXPECT_EQ(l.MinMatchSize, 5); }},
        {"OverrideMatchSize", R"({"Mode": "Programmatic", "NewSize": 5})", [](KoGameLogic& l) { l.MinMatchSize = 9; },
         [](const KoGameLogic& l) { EXPECT_EQ(l.MinMatchSize, 3); }},
        {"OverrideShootSpeed", R"({"Mode": "Overridden", "NewSpeed": 12})", nothing,
         [](const KoGameLogic& l) { EXPECT_EQ(l.ShootSpeed, 12.0f); }},
        {"OverrideShootSpeed", R"({"Mode": "Programmatic", "NewSpeed": 12})", [](KoGameLogic& l) { l.ShootSpeed = 3; },
         [](const KoGameLogic& l) { EXPECT_EQ(l.ShootSpeed, 40.0f); }},
        {"OverrideBoardCentering", R"({"Mode": "Overridden", "OverriddenX": 1.5, "OverriddenY": -2})", nothing,
         [](const KoGameLogic& l) {
             // The record supplies just x and y, so z is expected to stay 0.
             EXPECT_TRUE(l.OverrideBoardPosition);
             EXPECT_EQ(l.OverriddenBoardPosition.x, 1.5f);
             EXPECT_EQ(l.OverriddenBoardPosition.y, -2.0f);
             EXPECT_EQ(l.OverriddenBoardPosition.z, 0.0f);
         }},
        {"OverrideBoardCentering", R"({"Mode": "Programmatic", "OverriddenX": 9})",
         [](KoGameLogic& l) {
             // A flag and a position are set first to show how they part: Programmatic clears the
             // flag alone.
             l.OverrideBoardPosition = true;
             l.OverriddenBoardPosition.x = 4;
         },
         [](const KoGameLogic& l) {
             EXPECT_FALSE(l.OverrideBoardPosition);
             // The old x of 4 remains, and the record's 9 is not written. Code reading the
             // position has to look at the flag first, because a leftover value may be there.
             EXPECT_EQ(l.OverriddenBoardPosition.x, 4.0f);
         }},
        {"OverrideBurst", R"({"Mode": "Disabled"})", nothing,
         [](const KoGameLogic& l) {
             // Disabling sets the flag and leaves no burst behind, so a null burst does not by
             // itself mean that creation is disabled.
             EXPECT_TRUE(l.DisableBurstCreation);
             EXPECT_EQ(l.OverriddenBurst, nullptr);
         }},
        {"OverrideBurst", R"({"Mode": "Programmatic"})", [](KoGameLogic& l) { l.DisableBurstCreation = true; },
         [](const KoGameLogic& l) {
             EXPECT_FALSE(l.DisableBurstCreation);
             EXPECT_EQ(l.OverriddenBurst, nullptr);
         }},
        {"OverrideReels", R"({"SpinNow": true})", nothing,
         [](const KoGameLogic& l) {
             // The record names no pattern, yet the logic receives one: the default pattern of the
             // record, not null.
             EXPECT_NE(l.ReelOverridePattern, nullptr);
             EXPECT_TRUE(l.SpinAtNextOpportunity);
         }},
        {"QueueGoal", R"({"GoalEventName": "Next", "Present": false})", nothing,
         [](const KoGameLogic& l) {
             EXPECT_EQ(l.NextGoalEventName, "Next");
             EXPECT_FALSE(l.PresentGoal);
         }},
        {"QueuePattern", R"({"PatternName": "Intro", "Phase": "WaitForAction", "OffsetX": 1, "OffsetY": 2,
                            "ScreenShiftX": -1, "ScreenShiftY": 1, "TargetBoard": "Reels", "TransitionTime": 0.25,
                            "EaseIn": true, "EaseOut": false})",
         nothing,
         [](const KoGameLogic& l) {
             // The assert guards the index below. Inside a lambda it ends just the lambda, and the
             // loop goes on to the next row.
             ASSERT_EQ(l.QueuedPatterns_WaitForAction.size(), 1u);
             const KoGameLogic::QueuedPattern& queued = l.QueuedPatterns_WaitForAction[0];
             EXPECT_EQ(queued.PatternName, "Intro");
             EXPECT_EQ(queued.Offset, VoPointInt2d(1, 2));
             EXPECT_EQ(queued.BoardSlideDistance, VoPointInt2d(-1, 1));
             // The board name is resolved to the address of a board inside the logic that ran the
             // payload, so such an entry is valid only as long as that logic lives.
             EXPECT_EQ(queued.TargetBoard, &l.Reels());
             EXPECT_EQ(queued.AnimationTime, 0.25f);
             EXPECT_TRUE(queued.EaseIn);
             EXPECT_FALSE(queued.EaseOut);
         }},
        {"QueuePattern", R"({"PatternName": "Drop", "Phase": "BeforePieceDrop"})", nothing,
         [](const KoGameLogic& l) {
             ASSERT_EQ(l.QueuedPatterns_BeforePieceDrop.size(), 1u);
             // No TargetBoard in the record selects the main board.
             EXPECT_EQ(l.QueuedPatterns_BeforePieceDrop[0].TargetBoard, &l.Board());
         }},
        {"RunAnimation", R"({"Index": 4})", nothing,
         [](const KoGameLogic& l) {
             // An animation is spread over five parallel lists, and entry i of each belongs to the
             // same animation. A payload has to append to all five, or later entries would be
             // paired with the wrong settings. This row also shows the defaults.
             EXPECT_EQ(l.CustomAnimations_WaitForAction, std::vector<int>{4});
             EXPECT_EQ(l.CustomAnimationTargets_WaitForAction, std::vector<bool>{true});
             EXPECT_EQ(l.CustomAnimationWaits_WaitForAction, std::vector<bool>{false});
             EXPECT_EQ(l.CustomAnimationTrickCount_WaitForAction,
                       std::vector<KoGameLogic::TrickType>{KoGameLogic::TrickType::None});
             EXPECT_EQ(l.CustomAnimationTrickOffset_WaitForAction, std::vector<int>{0});
         }},
        {"RunAnimation", R"({"Index": 2, "Scene": "PuzzleBoard", "Phase": "OnLoad", "WaitForPrevious": true,
                            "UpdateTrickType": "Hammer", "DeltaForDisplay": -1})",
         nothing,
         [](const KoGameLogic& l) {
             EXPECT_EQ(l.CustomAnimations_LevelLoad, std::vector<int>{2});
             // The target list holds a flag: the scene "PuzzleBoard" gives false, while the row
             // above, without a scene, gives true.
             EXPECT_EQ(l.CustomAnimationTargets_LevelLoad, std::vector<bool>{false});
             EXPECT_EQ(l.CustomAnimationWaits_LevelLoad, std::vector<bool>{true});
             EXPECT_EQ(l.CustomAnimationTrickCount_LevelLoad,
                       std::vector<KoGameLogic::TrickType>{KoGameLogic::TrickType::Hammer});
             EXPECT_EQ(l.CustomAnimationTrickOffset_LevelLoad, std::vector<int>{-1});
             // The OnLoad phase has its own set of lists, so nothing may appear in those of
             // another phase.
             EXPECT_TRUE(l.CustomAnimations_WaitForAction.empty());
         }},
        {"EnableUI", R"({"Element": "SpecificBoardSquares", "BoardSquares": [{"X": 3, "Y": 1}, {"X": 0, "Y": 7}],
                        "NewState": "Disabled", "Phase": "GoalPresent"})",
         nothing,
         [](const KoGameLogic& l) {
             ASSERT_EQ(l.UIChanges_GoalPresent.size(), 1u);
             const KoUIEnableAction& action = l.UIChanges_GoalPresent[0];
             EXPECT_EQ(action.Element, KoEventPayloadEnableUI::UIType::SpecificBoardSquares);
             // Compared as a list, so the squares must also keep the order of the record.
             EXPECT_EQ(*action.BoardSquares, (std::vector<VoPointInt2d>{{3, 1}, {0, 7}}));
             EXPECT_EQ(action.NewState, KoGameLogic::UIElementState::Disabled);
             EXPECT_TRUE(l.UIChanges_WaitForAction.empty());
         }},
        {"EnableUI", "{}", nothing,
         [](const KoGameLogic& l) {
             ASSERT_EQ(l.UIChanges_WaitForAction.size(), 1u);
             // With no squares in the record the action still points to a list, an empty one.
             // Readers can dereference it without a null test.
             EXPECT_TRUE(l.UIChanges_WaitForAction[0].BoardSquares->empty());
         }},
        {"Hilight", R"({"Phase": "GoalDismiss"})", nothing,
         [](const KoGameLogic& l) { EXPECT_EQ(l.DimmerSlides_GoalDismiss.size(), 1u); }},
        {"TalkBubble", R"({"Phase": "UIAction"})", nothing,
         [](const KoGameLogic& l) {
             EXPECT_EQ(l.TalkBubbles_UIAction.size(), 1u);
             // The names run parallel to the bubbles: each queued bubble adds the name of the
             // event that ran it, here the "Host" passed by the loop.
             EXPECT_EQ(l.TalkBubbles_UIAction_EventNames, std::vector<std::string>{"Host"});
         }},
    };
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.value);
        // A new logic for each row, so one row's override cannot satisfy or spoil the next. The
        // order is fixed: prepare, run, then check.
        KoGameLogic fresh;
        row.before(fresh);
        Built built = Build(row.type, row.value);
        ASSERT_NE(built.payload, nullptr);
        built.payload->Run(nullptr, "Host", fresh);
        row.check(fresh);
    }
}

// These payloads hand objects from their records on to the logic. The test drops the records first
// and runs the payloads afterwards, so it passes only if the payloads share ownership of those
// objects.
TEST_F(KoEventPayloadTest, FourKindsKeepTheirRecords) {
    Built burst = Build("OverrideBurst", R"({"Mode": "Overridden", "NewBurst": {"Prototype": "RedNormal"}})");
    Built reels = Build("OverrideReels", "{}");
    Built slide = Build("Hilight", "{}");
    Built bubble = Build("TalkBubble", "{}");
    // Only the address is kept, for an identity check later. It has to be taken now, while the
    // union can still be reached.
    const VoValue* burstRecord = &*dynamic_cast<KoConfigEventOverrideBurst*>(burst.record->UnionValue())->NewBurst;
    // The level's records may go; the logic still holds the same objects.
    burst.record.reset();
    reels.record.reset();
    slide.record.reset();
    bubble.record.reset();
    Run(burst);
    Run(reels);
    Run(slide);
    Run(bubble);
    // Pointers are compared, so an equal copy of the burst would fail.
    EXPECT_EQ(logic.OverriddenBurst.get(), burstRecord);
    EXPECT_FALSE(logic.DisableBurstCreation);
    ASSERT_NE(logic.ReelOverridePattern, nullptr);
    ASSERT_EQ(logic.DimmerSlides_WaitForAction.size(), 1u);
    ASSERT_EQ(logic.TalkBubbles_WaitForAction.size(), 1u);
    // The queued slide must be the very object the payload holds, not a second one built from the
    // same settings.
    EXPECT_EQ(dynamic_cast<KoEventPayloadHilight*>(slide.payload.get())->GetSlide(),
              logic.DimmerSlides_WaitForAction[0]);
    // An empty record yields a pattern with as many entries as a default-constructed one.
    EXPECT_EQ(logic.ReelOverridePattern->Count(), KoConfigPattern().Count());
    // Reads through the pointer after the record has been released, which needs the bubble itself
    // to be alive and not just a non-null address.
    EXPECT_GT(logic.TalkBubbles_WaitForAction[0]->Count(), 0);
}

// Covers three rules of the queues: entries keep the order in which payloads ran, a phase value
// without a list adds nothing, and a shared bubble is told apart by its event name.
TEST_F(KoEventPayloadTest, QueuesKeepPayloadOrderAndUnknownPhasesQueueNothing) {
    // Phase is left out, and the entry lands in the LevelStart list.
    Run(Build("QueuePattern", R"({"PatternName": "One"})"));
    Run(Build("QueuePattern", R"({"PatternName": "Two"})"));
    ASSERT_EQ(logic.QueuedPatterns_LevelStart.size(), 2u);
    EXPECT_EQ(logic.QueuedPatterns_LevelStart[1].PatternName, "Two");
    // Built through the constructor with a cast number in place of a phase. "Three" must reach no
    // list, so LevelStart still holds 2 entries afterwards.
    KoEventPayloadQueuePattern(("Three"), static_cast<KoEventPayloadQueuePattern::Phase>(3), {}, {},
                               KoEventPayloadQueuePattern::TargetBoardType::MainBoard, 0, false, false)
        .Run(nullptr, "E", logic);
    // The bubble is null here as well; since the phase has no list, that null is not queued.
    KoEventPayloadTalkBubble(nullptr, static_cast<KoEventPayloadTalkBubble::Phase>(4)).Run(nullptr, "E", logic);
    KoEventPayloadRunAnimation(static_cast<KoEventPayloadRunAnimation::Phase>(5), 1, {}, false, {}, 0)
        .Run(nullptr, "E", logic);
    // The same rule for a mode: an unknown one leaves the target at Min and does not store (1, 1).
    KoEventPayloadOverrideLaser(static_cast<KoEventPayloadOverrideLaser::Mode>(3), {1, 1}).Run(nullptr, "E", logic);
    EXPECT_EQ(logic.QueuedPatterns_LevelStart.size(), 2u);
    EXPECT_TRUE(logic.QueuedPatterns_WaitForAction.empty());
    EXPECT_TRUE(logic.TalkBubbles_GoalAdvancementDone.empty());
    EXPECT_TRUE(logic.CustomAnimations_GoalAdvancementDone.empty());
    EXPECT_EQ(logic.OverriddenLaserTarget, VoPointInt2d::Min);

    // Two events queuing the same bubble are told apart by name.
    Built bubble = Build("TalkBubble", R"({"Phase": "GoalAdvancementDone"})");
    // One payload run twice queues the same pointer twice, so the bubble list cannot say which
    // event an entry came from. The name at the same index can.
    bubble.payload->Run(nullptr, "First", logic);
    bubble.payload->Run(nullptr, "Second", logic);
    EXPECT_EQ(logic.TalkBubbles_GoalAdvancementDone_EventNames, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(logic.TalkBubbles_GoalAdvancementDone[0], logic.TalkBubbles_GoalAdvancementDone[1]);
}

// Contrasts when switches take effect: a mix changes at once, an event change is queued on the
// level, and queuing a goal deactivates the current goal's event straight away.
TEST_F(KoEventPayloadTest, GoalMixAndEventSwitches) {
    // A small level with one mix, "Board", and one event, "Goal", which are the names the payloads
    // below look up.
    auto config = KoDecoded<KoConfigLevel>(R"({"LevelName": "L", "GemMixTable": {"Board": {}},
        "EventTable": {"Goal": {"Conditions": [{"_type": "LevelStart", "_value": {}}],
                                "Payloads": [{"_type": "GemMix", "_value": {"MixName": "Board", "Activated": false}}]}},
        "ReelMixNames": ["Board"], "BoardMixNames": ["Board"]})");
    auto level = KoLevelDefinition::MakeFromConfig(*config, Gems());
    // The level must be in place before any payload runs, because mixes and events are found by
    // name through the logic's level.
    KoGameLogicTestAccess::SetLevel(logic, level);
    logic.GoalEventName = "Goal";
    Run(Build("GemMix", R"({"MixName": "Board", "Activated": false})"));
    EXPECT_FALSE(level->GetNamedMix("Board")->Active);
    // Starts capturing after the successful run, so a message naming "Missing" can come only from
    // what follows. An unknown mix is logged and the test carries on.
    LogCapture log;
    Run(Build("GemMix", R"({"MixName": "Missing"})"));
    EXPECT_TRUE(log.Has("Missing"));
    Run(Build("Event", R"({"EventName": "Goal", "Activated": false})"));
    ASSERT_EQ(level->QueuedEventChanges.size(), 1u);
    // The change has been recorded but not applied, so the event is still active even though the
    // payload asked for the opposite.
    EXPECT_TRUE(level->GetNamedEvent("Goal")->Active);
    Run(Build("QueueGoal", R"({"GoalEventName": "Later"})"));
    // The queued change has still not been applied, so this comes from QueueGoal, which looked up
    // the current goal by GoalEventName.
    EXPECT_FALSE(level->GetNamedEvent("Goal")->Active);
    EXPECT_EQ(logic.NextGoalEventName, "Later");
    // Present is left out of the record and counts as true, unlike the QueueGoal row in the table
    // above.
    EXPECT_TRUE(logic.PresentGoal);
    // A current goal that names no event deactivates nothing.
    logic.GoalEventName = "Gone";
    // The next goal is stored even though the lookup of the current one, "Gone", finds no event;
    // "Later" is replaced.
    Run(Build("QueueGoal", R"({"GoalEventName": ""})"));
    EXPECT_EQ(logic.NextGoalEventName, "");
}

class RecordingSink : public IKoAnalyticsSink {
public:
    // Keeps just the event name, in the order of sending, and ignores the second argument.
    void Send(const std::string& eventName, const std::string&) override { sent.push_back(eventName); }
    std::vector<std::string> sent;
};

// A fresh player in folders of the test's own.
class KoPlayerRecordTest : public KoEventPayloadTest, public IVoPlayerCreator {
protected:
    // The steps depend on their order: folder, application settings and preferences must be ready,
    // and this fixture registered as the creator, before the manager is reset and a player is
    // made.
    void SetUp() override {
        KoEventPayloadTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The removal below clears what an earlier process with the same id may have left.
        root = std::filesystem::temp_directory_path() / ("quorv-w33b-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        platform::Application::Configure(settings);
        // Preferences live in memory, so no saved setting carries over from the machine or from
        // another test.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(this);
        VoPlayerManager::Instance().ResetForTests();
        KoAnalytics::Instance()->SetSink(sink);
    }
    // Undoes SetUp while the fixture is still whole. The manager holds a plain pointer to this
    // object as its creator, so it must be cleared before the fixture is destroyed, or it would
    // dangle.
    void TearDown() override {
        KoAnalytics::Instance()->SetSink(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // fail the test.
        std::error_code error;
        std::filesystem::remove_all(root, error);
        KoEventPayloadTest::TearDown();
    }
    // Called by the player manager through the creator interface. It fixes KoPlayerData as the
    // data type, which is the type the test below reads the record as.
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }

    std::filesystem::path root;
    // Created with the fixture, before SetUp hands it to the analytics. Shared ownership lets the
    // test go on reading it.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

// Runs the same three payloads on four logics that differ in their flags, against one shared
// player record. Only the logic with ReallyPlaying set may leave a trace in tricks, tutorial flags
// or analytics.
TEST_F(KoPlayerRecordTest, OnlyTheRealAttemptTouchesThePlayerRecordAndAnalytics) {
    struct Game {
        const char* name;
        bool reallyPlaying;
        // Selects an extra call that turns analytics off on the logic, on top of ReallyPlaying
        // being false.
        bool lookahead;
    };
    // A preview load and a simulated run are logics nobody marked as played.
    const Game games[] = {{"preview load", false, false},
                          {"lookahead copy", false, true},
                          {"simulated run", false, false},
                          {"real attempt", true, false}};
    Built grant = Build("GrantTricks", R"({"TrickType": "Shifter", "DeltaTricks": 2})");
    Built variable = Build("SetVariable", R"({"VariableName": "SeenIntro"})");
    Built analytics = Build("SendCustomAnalytics", R"({"EventName": "tutorial_done"})");
    KoPlayerData* player = KoPlayerManager::Data();
    ASSERT_NE(player, nullptr);
    // The starting total is read, not assumed, so the test does not depend on what a new player is
    // given.
    const int shifters = player->GetPowerupTotal(ConsumableType::Shifter);
    KoEventConditionGetVariable seen("SeenIntro", true);
    // The threshold is the total after one grant: a player starting with 3 shifters needs 5, which
    // is reached only if the grant of 2 took effect.
    KoEventConditionTrickCount holds(KoEventConditionTrickCount::TrickType::Shifter,
                                     KoEventConditionTrickCount::Comparator::GreaterEqual, shifters + 2);
    // The real attempt has to come last. It changes the shared record for good, so a row after it
    // would find shifters + 2 and the completed flag although its own payloads did nothing.
    for (const Game& game : games) {
        SCOPED_TRACE(game.name);
        KoGameLogic played;
        played.ReallyPlaying = game.reallyPlaying;
        if (game.lookahead) KoGameLogicTestAccess::DisableAnalytics(played);
        // The sink outlives each round, so it is emptied to keep an event of one game from being
        // credited to the next.
        sink->sent.clear();
        grant.payload->Run(nullptr, "E", played);
        variable.payload->Run(nullptr, "E", played);
        analytics.payload->Run(nullptr, "E", played);
        const bool real = game.reallyPlaying;
        EXPECT_EQ(player->GetPowerupTotal(ConsumableType::Shifter), real ? shifters + 2 : shifters);
        EXPECT_EQ(player->TutorialFlags->IsCompleted("SeenIntro"), real);
        // Searches for the one name and does not compare the whole list, so other analytics events
        // sent along the way do not matter.
        const bool sentCustom = std::find(sink->sent.begin(), sink->sent.end(), "tutorial_done") != sink->sent.end();
        EXPECT_EQ(sentCustom, real);
        // The conditions read the record only in the real game as well.
        EXPECT_EQ(seen.WasMet(&played), real);
        EXPECT_EQ(holds.WasMet(&played), real);
    }
    // A hammer grant adds hammers, once per run.
    const int hammers = player->GetPowerupTotal(ConsumableType::Hammer);
    KoGameLogic real;
    real.ReallyPlaying = true;
    // With no TrickType in the record the grant goes to hammers, adding 3.
    Build("GrantTricks", R"({"DeltaTricks": 3})").payload->Run(nullptr, "E", real);
    EXPECT_EQ(player->GetPowerupTotal(ConsumableType::Hammer), hammers + 3);
    // A trick type of 2 matches no trick the payload grants, so the 5 is dropped and the hammer
    // total stays at hammers + 3.
    KoEventPayloadGrantTricks(static_cast<KoEventPayloadGrantTricks::TrickType>(2), 5).Run(nullptr, "E", real);
    EXPECT_EQ(player->GetPowerupTotal(ConsumableType::Hammer), hammers + 3);
    // With false as the wanted value, the condition is met by a flag that was not set; the test
    // sets "SeenIntro" but not "Other".
    EXPECT_TRUE(KoEventConditionGetVariable("Other", false).WasMet(&real));
}

}  // namespace
