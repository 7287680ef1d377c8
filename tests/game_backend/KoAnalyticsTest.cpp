// The analytics events as the publisher SDK receives them: the payload
// groups a mask selects, the catalogue's events and keys, the heartbeat, the
// frame-rate, tutorial, download and attempts records.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/native/NativeClock.h"
#include "platform/native/NativeLayer.h"
#include "tests/game_backend/KoPlayerTestSupport.h"

namespace {

using Keys = std::vector<std::string>;

// The JSON object keeps its members in the order they were added, so comparing these lists checks
// the order as well as the names. Anything but an object gives an empty list, and the comparison
// then fails without an exception.
Keys KeysOf(const boost::json::value& value) {
    Keys keys;
    if (!value.is_object()) return keys;
    for (const auto& member : value.as_object()) keys.emplace_back(member.key());
    return keys;
}

// Each test starts with a new analytics component, a native layer without recorded calls and a
// clock that moves only when told to. Tests act on the component and then read what reached the
// native layer.
class KoAnalyticsTest : public KoPlayerRecordFixture {
protected:
    void SetUp() override {
        KoPlayerRecordFixture::SetUp();
        layer.Reset();
        layer.SetSocialSetting("LumoSettings.General.ApplicationID", "app-1");
        // The clock is stopped before the component is made, because the component takes its first
        // heartbeat time from it.
        native::NativeClock::SetManual(KoTestStartTime().Ticks());
        // A fresh component: the records and the heartbeat time start over.
        if (auto live = KoAnalytics::LiveInstance()) platform::DestroyImmediate(live->GetSceneObject());
        component = KoAnalytics::Instance();
        // Several tests use the player data without a check of their own, so a missing player
        // stops the test here.
        ASSERT_NE(KoPlayerManager::Data(), nullptr);
    }
    // Clock and layer are shared by the whole process, so both are put back before the base
    // fixture takes its own world down.
    void TearDown() override {
        component.reset();
        native::NativeClock::UseSystemTime();
        layer.Reset();
        KoPlayerRecordFixture::TearDown();
    }

    // One recorded event: the name and the parsed payload for most checks, and the raw arguments
    // for the test of the call's exact form.
    struct Sent {
        std::string name;
        boost::json::value payload;
        std::vector<native::NativeValue> args;
    };
    // Every "logCustomEvent" call, its seventh argument parsed.
    std::vector<Sent> Events() const {
        std::vector<Sent> sent;
        for (const native::NativeCall& call : layer.CallsTo(native::javaclass::HlvGameReporting, "logCustomEvent")) {
            // A call with fewer than seven arguments raises in the test. A payload argument
            // without text is read as JSON null, so the key checks fail and not the parser.
            sent.push_back({call.args.at(0).AsString().value_or(""),
                            boost::json::parse(call.args.at(6).AsString().value_or("null")), call.args});
        }
        return sent;
    }
    Keys Names() const {
        Keys names;
        for (const Sent& event : Events()) names.push_back(event.name);
        return names;
    }
    // The clock takes whole milliseconds; a smaller part of the span is cut off.
    void AdvanceClock(TimeSpan span) {
        native::NativeClock::Advance(std::chrono::milliseconds(static_cast<int64_t>(span.TotalMilliseconds())));
    }

    native::NativeLayer& layer = native::NativeLayer::Instance();
    std::shared_ptr<KoAnalytics> component;
};

TEST_F(KoAnalyticsTest, TagsAreSinglePowersOfTwoFromBitOneAndGroupsAreTheirUnions) {
    EXPECT_EQ(KoAnalytics::GameEnvironment, uint64_t{2});
    EXPECT_EQ(KoAnalytics::Powerups, uint64_t{1} << 24);
    EXPECT_EQ(KoAnalytics::LevelNum, uint64_t{1} << 25);
    EXPECT_EQ(KoAnalytics::SegmentNames, uint64_t{1} << 52);
    // Each group is given by its first and last bit. The ranges follow one another without gap or
    // overlap, from bit 1 to bit 51, and SegmentNames comes next at bit 52. A new tag in the
    // middle would shift all that follow it.
    const std::vector<std::pair<uint64_t, std::pair<int, int>>> groups = {
        {KoAnalytics::GetEnvironmentAnalyticsTags(), {1, 4}},
        {KoAnalytics::GetPlayerStatsAnalyticsTags(), {5, 12}},
        {KoAnalytics::GetPlayerStatsExtendedAnalyticsTags(), {13, 20}},
        {KoAnalytics::GetInventoryAnalyticsTags(), {21, 24}},
        {KoAnalytics::GetLevelAnalyticsTags(), {25, 45}},
        {KoAnalytics::GetPurchaseAnalyticsTags(), {46, 51}}};
    for (const auto& [mask, bits] : groups) {
        // Sets the bits from first to last: all bits up to the last, less those below the first.
        // For bits 1 to 4 that is 31 without 1, so 30, which is 2 + 4 + 8 + 16.
        const uint64_t expected = ((uint64_t{1} << (bits.second + 1)) - 1) & ~((uint64_t{1} << bits.first) - 1);
        EXPECT_EQ(mask, expected) << bits.first;
    }
}

TEST_F(KoAnalyticsTest, PayloadGroupsFollowTheMaskInTheirFixedOrder) {
    // Tags that write nothing leave their group out altogether.
    EXPECT_EQ(KeysOf(*component->AttachGenericPayloads(KoAnalytics::GameId | KoAnalytics::FriendsOnline)
                          ->Encode(VoValueSource::Any)),
              Keys{});
    // Inventory is named first here but comes last in the payload. A mask carries no order, so the
    // order is fixed by the component.
    const auto payload = component->AttachGenericPayloads(
        KoAnalytics::GetInventoryAnalyticsTags() | KoAnalytics::GetEnvironmentAnalyticsTags() |
        KoAnalytics::GetPlayerStatsAnalyticsTags() | KoAnalytics::GetPlayerStatsExtendedAnalyticsTags() |
        KoAnalytics::SegmentNames);
    const boost::json::value json = *payload->Encode(VoValueSource::Any);
    // No A/B segment is enabled: no "abtest" although it is selected.
    EXPECT_EQ(KeysOf(json), (Keys{"env", "pstat", "pstat_ext", "inv"}));
    EXPECT_EQ(KeysOf(json.at("env")), (Keys{"environment", "version", "fps"}));
    EXPECT_EQ(KeysOf(json.at("pstat")), (Keys{"authenticated", "highest_level", "highest_task",
                                              "total_gameplay_seconds", "current_attempts", "game_events"}));
    EXPECT_EQ(KeysOf(json.at("pstat_ext")),
              (Keys{"total_friends", "power_ups_used", "coins_spent", "stars_spent", "lives_purchased",
                    "power_up_purchases", "iap_purchases", "level_plays"}));
    EXPECT_EQ(KeysOf(json.at("inv")), (Keys{"coins", "stars", "lives", "power_ups"}));
    // Flags and amounts are sent as text: "false" and "1000", not a JSON boolean or number.
    EXPECT_EQ(json.at("pstat").at("authenticated"), "false");
    EXPECT_EQ(json.at("inv").at("coins"), "1000");
    // Before the first full second of frames.
    EXPECT_EQ(json.at("env").at("fps"), boost::json::parse(R"({"min": "0.00", "max": "0.00", "avg": "0.00"})"));
}

// One row of the catalogue: a call on the component and the event that must come out of it. The
// level data is handed to every call, and each row decides whether to pass it on.
struct CatalogueCase {
    const char* label;
    std::function<void(KoAnalytics&, const VoJsonDictionary*)> send;
    const char* eventName;
    // The complete list of top-level keys, so an extra group fails the case just as a missing one
    // does.
    Keys keys;
    // The event's own dictionary and its keys in order, if it adds one.
    const char* ownKey;
    Keys ownKeys;
};

// Group lists shared by many rows; the letters follow the groups in payload order.
const Keys EPI = {"env", "pstat", "inv"};
const Keys EPXI = {"env", "pstat", "pstat_ext", "inv"};
const Keys EP = {"env", "pstat"};
// Takes the list by value, so adding keys for one row leaves the shared constant as it was.
Keys With(Keys keys, std::initializer_list<const char*> more) {
    for (const char* key : more) keys.emplace_back(key);
    return keys;
}

TEST_F(KoAnalyticsTest, EveryCatalogueEventCarriesItsGroupsAndKeysInOrder) {
    // Holds a single key, which is why the "start" row expects exactly "level_num" inside its
    // level data.
    VoJsonDictionary levelData;
    levelData.SetString("level_num", "7");
    VoJsonDictionary purchase;
    purchase.SetString("price", "499");
    const Keys powerUpKeys = {"name", "action", "value", "free", "location", "level_key"};
    // These inner keys are the same for gain and loss: the power-up fields are written even when
    // the currency change has no power-up.
    const Keys currencyKeys = {"name", "tid", "action", "value", "location", "power_up_name", "power_up_value"};
    const std::vector<CatalogueCase> cases = {
        {"heartbeat", [](KoAnalytics& a, auto) { a.LogSessionHeartbeat(); }, "session_heartbeat", EPXI, nullptr, {}},
        {"session end", [](KoAnalytics& a, auto) { a.LogSessionEnd(); }, "session_end", EPXI, nullptr, {}},
        {"title", [](KoAnalytics& a, auto) { a.LogTitleScreenShown(); }, "titlescreen_shown", EPXI, nullptr, {}},
        {"start",
         [](KoAnalytics& a, auto d) { a.LogLevelStart(d); },
         "level_start",
         With(EPI, {"level_data"}),
         "level_data",
         {"level_num"}},
        {"complete",
         [](KoAnalytics& a, auto d) { a.LogLevelComplete(d); },
         "level_complete",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"fail",
         [](KoAnalytics& a, auto d) { a.LogLevelFail(d); },
         "level_fail",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"restart",
         [](KoAnalytics& a, auto d) { a.LogLevelRestart(d); },
         "level_restart",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"abandon",
         [](KoAnalytics& a, auto d) { a.LogLevelAbandon(d); },
         "level_abandon",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"out of spins",
         [](KoAnalytics& a, auto d) { a.LogOutOfSpins(d); },
         "out_of_spins",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"bad spins",
         [](KoAnalytics& a, auto d) { a.LogBadSpinLimitReached(d); },
         "bad_spin_limit_reached",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"custom",
         [](KoAnalytics& a, auto d) { a.LogCustomEvent("ReachedTheBridge", d); },
         "ReachedTheBridge",
         With(EPI, {"level_data"}),
         nullptr,
         {}},
        {"custom, no data",
         [](KoAnalytics& a, auto) { a.LogCustomEvent("NoData", nullptr); },
         "NoData",
         EPI,
         nullptr,
         {}},
        {"power-up gain", [](KoAnalytics& a, auto d) { a.LogPowerupAdded("hammer", 2, "shop", "L7", true, d); },
         "power_up_add", With(EPI, {"power_up", "level_data"}), "power_up", powerUpKeys},
        {"power-up loss", [](KoAnalytics& a, auto) { a.LogPowerupRemoved("hammer", 1, "level", "L7", nullptr); },
         "power_up_remove", With(EPI, {"power_up"}), "power_up", powerUpKeys},
        {"currency gain",
         [&purchase](KoAnalytics& a, auto) {
             // Passes a purchase but no level data, so "purchase" follows "currency" and
             // "level_data" is absent. The purchase is held by reference and has to outlive the
             // table of cases.
             a.LogCurrencyAdded("coins", 500, "gold_purchase", 0, nullptr, &purchase);
         },
         "currency_action", With(EPI, {"currency", "purchase"}), "currency", currencyKeys},
        {"currency loss", [](KoAnalytics& a, auto d) { a.LogCurrencyRemoved("stars", 3, "task", "", 0, 0, d); },
         "currency_action", With(EPI, {"currency", "level_data"}), "currency", currencyKeys},
        {"to-do",
         [](KoAnalytics& a, auto) { a.LogToDoMenuOpened("news"); },
         "to_do_view",
         With(EPI, {"to_do"}),
         "to_do",
         {"page"}},
        {"start from to-do",
         [](KoAnalytics& a, auto) { a.LogStartLevelFromToDo(); },
         "level_start_task",
         EP,
         nullptr,
         {}},
        {"start from play",
         [](KoAnalytics& a, auto) { a.LogStartLevelFromPlayButton(); },
         "level_start_play",
         EP,
         nullptr,
         {}},
        {"dialogue next",
         [](KoAnalytics& a, auto) { a.LogDialogueContinue("Intro_Chat", 2); },
         "dialogue_play",
         With(EP, {"dialogue"}),
         "dialogue",
         {"dialog_id", "dialog_step"}},
        {"dialogue skip",
         [](KoAnalytics& a, auto) { a.LogDialogueSkip("Intro_Chat", 2); },
         "dialogue_skip",
         With(EP, {"dialogue"}),
         "dialogue",
         {"dialog_id", "dialog_step"}},
        {"ftue",
         [](KoAnalytics& a, auto) {
             // Starting a step sends nothing; the event goes out when the step is completed. The
             // row therefore makes two calls and still expects one event.
             a.FtueStepStart("00_Task_Tutorial", 1, 0);
             a.LogFtueStepComplete();
         },
         "ftue_step",
         With(EP, {"ftue"}),
         "ftue",
         {"step", "start_ts", "order", "suborder", "duration", "dialogue_recall", "interactions", "valid_interactions",
          "invalid_interactions"}},
        {"download",
         [](KoAnalytics& a, auto) {
             // Only the build number is set and no bundle list is given, yet the keys for
             // adventure, puzzle and bundle names are all expected in the record.
             KoDownloadCriteria criteria;
             criteria.BuildNumber = 41;
             a.DownloadStart("to_do_dialog", &criteria, nullptr);
             a.LogDownloadComplete(true);
         },
         "download_complete",
         With(EP, {"download"}),
         "download",
         {"type", "start_ts", "build_number", "adventure", "puzzle", "bundle_names", "fail_ts", "end_ts"}},
        {"authenticated",
         [](KoAnalytics& a, auto) { a.LogPlayerAuthenticated(); },
         "player_authenticated",
         EP,
         nullptr,
         {}},
    };
    // Due once at the start: out of the way, so each case sends one event.
    component->LogSessionHeartbeat();
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Forgets the calls made so far, so the count below covers this row only. The clock stands
        // still during the loop, so no further heartbeat falls due between rows.
        layer.ClearCalls();
        c.send(*component, &levelData);
        const std::vector<Sent> sent = Events();
        // Stops the test when the count is wrong, because the lines below read the first event
        // without asking again.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, c.eventName);
        EXPECT_EQ(KeysOf(sent[0].payload), c.keys);
        // A null ownKey only skips the look inside. The "complete" row, for example, still
        // requires "level_data" among its top-level keys.
        if (c.ownKey != nullptr) {
            EXPECT_EQ(KeysOf(sent[0].payload.at(c.ownKey)), c.ownKeys);
        }
        // name, value 0, level 1, the name again, two empty details, the payload.
        ASSERT_EQ(sent[0].args.size(), 7u);
        // The text form carries the type: the suffix shows that the number is passed as a long,
        // which plain equality of values would not reveal.
        EXPECT_EQ(sent[0].args[1].ToString(), "0L");
        EXPECT_EQ(sent[0].args[2].ToString(), "1L");
        EXPECT_EQ(sent[0].args[3].AsString(), c.eventName);
        EXPECT_EQ(sent[0].args[4].AsString(), "");
        EXPECT_EQ(sent[0].args[5].AsString(), "");
    }
}

TEST_F(KoAnalyticsTest, TheHeartbeatPrecedesTheFirstEventAndThenEveryTwentyMinutes) {
    // The first heartbeat is due at once, so this call sends two events with the heartbeat ahead
    // of its own.
    component->LogStartLevelFromPlayButton();
    AdvanceClock(TimeSpan::FromMinutes(19));
    // At minute 19 nothing is due yet, so this call adds only its own event.
    component->LogStartLevelFromPlayButton();
    AdvanceClock(TimeSpan::FromMinutes(1));
    // Minute 20 is reached exactly and already counts as due. The heartbeat goes out first, and
    // the next one is set for minute 40.
    component->LogStartLevelFromPlayButton();
    // Direct events neither check nor move the heartbeat.
    AdvanceClock(TimeSpan::FromMinutes(25));
    // The clock now stands at minute 45, past the due time, but this event is sent directly and
    // brings no heartbeat with it.
    component->LogTitleScreenShown();
    EXPECT_EQ(Names(), (Keys{"session_heartbeat", "level_start_play", "level_start_play", "session_heartbeat",
                             "level_start_play", "titlescreen_shown"}));
    // Still minute 40 although the clock is past it: only a heartbeat that is sent moves the time
    // on.
    EXPECT_EQ(component->TimeOfNextHeartbeat(), KoTestStartTime() + TimeSpan::FromMinutes(40));
}

TEST_F(KoAnalyticsTest, FrameRateSamplesEachFullSecondAndKeepsTheLastThreeHundred) {
    // With no sample taken yet the average is 0 and not a division by zero.
    EXPECT_EQ(component->GetAverageFps(), 0.0f);
    // 30 frames of 1/30 s fill the second; the 31st takes the sample and is not counted.
    for (int i = 0; i < 31; ++i) component->CountFpsFrame(1.0f / 30.0f);
    EXPECT_NEAR(component->GetMinFps(), 30.0f, 0.01f);
    // Ten frames of 0.1 s fill the next second and the eleventh takes the sample of 10. With the
    // earlier 30 the average becomes (30 + 10) / 2 = 20.
    for (int i = 0; i < 11; ++i) component->CountFpsFrame(0.1f);
    EXPECT_NEAR(component->GetMinFps(), 10.0f, 0.01f);
    EXPECT_NEAR(component->GetMaxFps(), 30.0f, 0.01f);
    EXPECT_NEAR(component->GetAverageFps(), 20.0f, 0.01f);
    // 300 more samples of 2 fps push both earlier ones out.
    for (int sample = 0; sample < 300; ++sample) {
        // Two half-second frames fill the second, and the third takes the sample of 2 without
        // being counted itself. Each round of the loop therefore adds exactly one sample.
        component->CountFpsFrame(0.5f);
        component->CountFpsFrame(0.5f);
        component->CountFpsFrame(0.5f);
    }
    // The maximum is the telling check: it could not fall from 30 to 2 unless the oldest samples
    // had been dropped.
    EXPECT_FLOAT_EQ(component->GetMaxFps(), 2.0f);
    EXPECT_FLOAT_EQ(component->GetMinFps(), 2.0f);
    const auto payload = component->AttachGenericPayloads(KoAnalytics::Fps);
    EXPECT_EQ(payload->Encode(VoValueSource::Any)->at("env").at("fps").at("avg"), "2.00");
}

TEST_F(KoAnalyticsTest, TheFrameRateRunsOnTheEnginesFrames) {
    // The component is never called directly here, so the samples can come only from the engine's
    // own frame loop. Sixty frames fill the second, the next takes the sample, and one is left
    // over.
    platform::FrameDriver::RunFrames(62, 1.0f / 60.0f);
    EXPECT_NEAR(component->GetAverageFps(), 60.0f, 0.5f);
}

TEST_F(KoAnalyticsTest, AttemptsCountRepeatsOfOneLevelAndRestartOnAnother) {
    VoJsonDictionary seven;
    seven.SetString("level_num", "7");
    VoJsonDictionary eight;
    eight.SetString("level_num", "8");
    // Start of level 7 gives attempt 1, its restart gives 2, and the start of level 8 begins again
    // at 1.
    component->LogLevelStart(&seven);
    component->LogLevelRestart(&seven);
    component->LogLevelStart(&eight);
    std::vector<std::pair<std::string, std::string>> attempts;
    for (const Sent& event : Events()) {
        // The first start also sends the heartbeat that is due; it is not one of the three level
        // events being compared.
        if (event.name == "session_heartbeat") continue;
        const auto& record = event.payload.at("pstat").at("current_attempts");
        attempts.emplace_back(record.at("current_level").as_string().c_str(),
                              record.at("current_attempt").as_string().c_str());
    }
    // The restart already reports the increased attempt.
    EXPECT_EQ(attempts, (std::vector<std::pair<std::string, std::string>>{{"7", "1"}, {"7", "2"}, {"8", "1"}}));
}

TEST_F(KoAnalyticsTest, ATutorialStepReportsItsDurationAndInteractions) {
    component->FtueStepStart("00_Name_Entry_Tutorial", 1, 0);
    // Four steps of input, one for each of the four frames run below. Each entry gives the new
    // touches, the touches held and whether the mouse was pressed.
    platform::Input::PlayPointerScript({{0, 0, true}, {2, 2, false}, {2, 0, false}, {1, 1, true}});
    platform::FrameDriver::RunFrames(4, 0.016f);
    component->LogValidInteraction();
    // The four frames do not move the manual clock, so the duration comes from this step alone:
    // 12,340 ms is 12.34 s and is reported as "1,234".
    AdvanceClock(TimeSpan::FromMilliseconds(12340));
    component->LogFtueStepComplete();
    component->LogValidInteraction();  // not tracked any more
    // The tutorial event is the last one sent. The record is copied out, because the list returned
    // by Events ends with this statement.
    const boost::json::value ftue = Events().back().payload.at("ftue");
    // The step name is sent in lower case, though it was given with capitals.
    EXPECT_EQ(ftue.at("step"), "00_name_entry_tutorial");
    EXPECT_EQ(ftue.at("start_ts"), boost::json::value(KoTestStartTime().ToRoundTripString()));
    EXPECT_EQ(ftue.at("duration"), "1,234");
    // A mouse press, two new touches, none, one new touch (the press beside touches is not counted).
    EXPECT_EQ(ftue.at("interactions"), "4");
    EXPECT_EQ(ftue.at("valid_interactions"), "1");
    // Whatever was not marked as valid counts as invalid: 4 interactions less 1 valid one leaves
    // 3.
    EXPECT_EQ(ftue.at("invalid_interactions"), "3");
    EXPECT_EQ(ftue.at("dialogue_recall"), "0");
}

TEST_F(KoAnalyticsTest, DownloadStartNamesEveryBundleOfTheGroup) {
    KoDownloadCriteria criteria;
    criteria.Adventure = 2;
    VoAssetBundleInfoList bundles;
    for (const char* id : {"Map02", "Map03"}) {
        bundles.Add(std::make_shared<VoAssetBundleInfo>(id, "", "", nullptr, nullptr, false, false,
                                                        VoAssetBundleHints::None, 10, 1u, ""));
    }
    component->DownloadStart("BgTaskDownloadBundles", &criteria, &bundles);
    component->LogDownloadComplete(true);
    // The identifiers are sent as a JSON array of texts, in the order in which the bundles were
    // added.
    EXPECT_EQ(Events().back().payload.at("download").at("bundle_names"), boost::json::array({"Map02", "Map03"}));
}

TEST_F(KoAnalyticsTest, DownloadsReportTheirEndOrFailureAndKeepEarlierKeys) {
    KoDownloadCriteria criteria;
    criteria.BuildNumber = 41;
    criteria.Adventure = 2;
    criteria.Puzzle = 9;
    VoAssetBundleInfoList bundles;
    // An empty list, as opposed to no list, so the record must hold an empty array of names.
    component->DownloadStart("BgTaskDownloadBundles", &criteria, &bundles);
    AdvanceClock(TimeSpan::FromSeconds(3));
    // A failure fills "fail_ts" with the present time and leaves "end_ts" at "0"; a success does
    // the reverse.
    component->LogDownloadComplete(false);
    const boost::json::value failed = Events().back().payload.at("download");
    EXPECT_EQ(failed.at("end_ts"), "0");
    EXPECT_EQ(failed.at("fail_ts"),
              boost::json::value((KoTestStartTime() + TimeSpan::FromSeconds(3)).ToRoundTripString()));
    EXPECT_EQ(failed.at("bundle_names"), boost::json::array());
    EXPECT_EQ(failed.at("build_number"), "41");

    // Without criteria the earlier criteria keys stay.
    component->DownloadStart("start_puzzle_dialog", nullptr, nullptr);
    component->LogDownloadComplete(true);
    const boost::json::value done = Events().back().payload.at("download");
    EXPECT_EQ(done.at("type"), "start_puzzle_dialog");
    // The failure time of the first download must not carry over into the second, although the
    // criteria keys do.
    EXPECT_EQ(done.at("fail_ts"), "0");
    EXPECT_EQ(done.at("puzzle"), "9");
}

TEST_F(KoAnalyticsTest, SessionEndAddsThePlayedSecondsAndReportsThemOnce) {
    KoPlayerData& data = *KoPlayerManager::Data();
    // A known starting value, so the seconds added by the session can be read off: 100 + 2 = 102.
    data.PlayedTime->SetValue(100);
    component->OnSessionStarted();
    AdvanceClock(TimeSpan::FromMilliseconds(2500));  // 2.5 s rounds to 2
    component->OnSessionEnded();
    EXPECT_EQ(data.PlayedTime->Value(), 102);
    // The end of a session is sent directly, so no heartbeat comes before it although the first
    // one is still due.
    ASSERT_EQ(Names(), Keys{"session_end"});
    // The counter already holds the session, and the session start is kept.
    EXPECT_EQ(Events()[0].payload.at("pstat").at("total_gameplay_seconds"), "104");
    EXPECT_FALSE(Events()[0].payload.as_object().contains("level_data"));
}

TEST_F(KoAnalyticsTest, ASessionEndInAPuzzleCarriesItsLevelDataAndNoneOnceThePuzzleIsGone) {
    // Declared ahead of the controller, which gets only a plain pointer to it, so the logic is
    // still there for as long as the controller may use it.
    KoGameLogic logic;
    const std::shared_ptr<platform::SceneObject> object = platform::SceneObject::Create("Puzzle");
    const std::shared_ptr<KoPuzzleController> controller = object->AddComponent<KoPuzzleController>();
    controller->Logic = &logic;
    // The component is never handed the controller. It can find the puzzle only through this
    // registry.
    controller->RegisterInGlobals();
    // First of three session ends: the controller is registered and has its logic, so the level
    // data is sent.
    component->OnSessionEnded();
    // The puzzle's end lets go of the logic before the controller leaves the registry.
    controller->Logic = nullptr;
    // The controller can still be found but has no logic any more. The event must go out without
    // level data and must not follow the null pointer.
    component->OnSessionEnded();
    controller->RemoveFromGlobals();
    // Now there is no controller in the registry either, and the event is still sent.
    component->OnSessionEnded();

    ASSERT_EQ(Names(), (Keys{"session_end", "session_end", "session_end"}));
    const std::vector<Sent> sent = Events();
    // Asserted first, because reading a missing key on the next line would end the test with an
    // exception.
    ASSERT_TRUE(sent[0].payload.as_object().contains("level_data"));
    EXPECT_EQ(sent[0].payload.at("level_data").at("moves_remaining"),
              boost::json::value(std::to_string(logic.MovesRemaining())));
    EXPECT_FALSE(sent[1].payload.as_object().contains("level_data"));
    EXPECT_FALSE(sent[2].payload.as_object().contains("level_data"));
}

TEST_F(KoAnalyticsTest, AClockSetBackDuringTheSessionCountsNoPlayedSeconds) {
    KoPlayerData& data = *KoPlayerManager::Data();
    data.PlayedTime->SetValue(100);
    component->OnSessionStarted();
    // Puts the clock one hour before the session start, so the elapsed time is negative. Added as
    // it is, it would take 3600 seconds from the stored 100.
    native::NativeClock::SetManual(native::NativeClock::UtcNowTicks() - TimeSpan::TicksPerHour);
    // The heartbeat reports the played time while the session is still running, so it has to hold
    // back the negative span as well as the session end does.
    component->LogSessionHeartbeat();
    component->OnSessionEnded();
    EXPECT_EQ(data.PlayedTime->Value(), 100);
    ASSERT_EQ(Names(), (Keys{"session_heartbeat", "session_end"}));
    for (const Sent& event : Events()) {
        SCOPED_TRACE(event.name);
        EXPECT_EQ(event.payload.at("pstat").at("total_gameplay_seconds"), "100");
    }
}

TEST_F(KoAnalyticsTest, ASessionEndWithoutAPlayerSendsNothing) {
    // Takes the player away after the set-up made one. Both session calls then have to cope with
    // no player data, and the event is dropped rather than sent without its groups.
    VoPlayerManager::Instance().ResetForTests();
    component->OnSessionStarted();
    component->OnSessionEnded();
    EXPECT_TRUE(Events().empty());
}

TEST_F(KoAnalyticsTest, AFailingSdkCallLosesTheEventButNotTheCaller) {
    // Only the next call to this method fails, so the second event below goes through as usual.
    layer.FailNext(native::javaclass::HlvGameReporting, "logCustomEvent", "reporting gone");
    component->LogTitleScreenShown();
    component->LogTitleScreenShown();
    const std::vector<native::NativeCall> calls = layer.CallsTo(native::javaclass::HlvGameReporting, "logCustomEvent");
    // Failed calls are recorded too. Exactly two of them means that the lost event is not sent
    // again.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].failed);
    EXPECT_FALSE(calls[1].failed);
}

TEST_F(KoAnalyticsTest, PlacementsGoToTheSdk) {
    // Called on the class and not on the component. Placements use an SDK method of their own,
    // with the name as first argument.
    KoAnalytics::LogCustomPlacement("level_3_complete");
    const auto calls = layer.CallsTo(native::javaclass::HlvGameReporting, "logCustomPlacement");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0).AsString(), "level_3_complete");
}

}  // namespace
