// Player-data sync against the stateful game-server peer: what a request
// carries and when it is held back or resent, how replies are staged and
// promoted, two devices on one account, ADK adoption, and a failure at every
// file step of a sync followed by a restart from disk.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/backend/KoGameServerRecords.h"
#include "game/backend/KoPlayerDataSync.h"
#include "platform/engine/AtomicFile.h"
#include "tests/game_backend/KoGameServerTestSupport.h"

namespace {

namespace json = boost::json;
using testsupport::GameServerPeer;
using testsupport::JsonReply;

// What the injected failure throws: no std::exception, so no handler of the
// sync takes it for an ordinary error and carries on.
struct Killed {};

class KoPlayerDataSyncTest : public KoGameServerTest {
protected:
    void SetUp() override {
        KoGameServerTest::SetUp();
        KoPlayerManager::InstallGameServerHooks();
    }
    void TearDown() override {
        platform::AtomicFile::SetStepObserverForTests(nullptr);
        KoPlayerDataSync::SetFileStepObserverForTests(nullptr);
        KoGameServerTest::TearDown();
    }

    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    std::vector<testsupport::PeerRequest> Syncs() const { return server.Requests(GameServerPeer::SyncRoute); }
    bool WaitForSyncs(std::size_t count) {
        return RunUntil([&] { return Syncs().size() >= count && !Player().HasCachedSyncRequest(); });
    }
    static json::object Body(const testsupport::PeerRequest& request) { return json::parse(request.body).as_object(); }
    static void Advance(int seconds) { native::NativeClock::Advance(std::chrono::seconds(seconds)); }
    static void ScreenSwitch() { KoPlayerManager::Instance().TryPromotePlayerData(false); }
    static void Schedule() { KoPlayerManager::TrySchedulePlayerDataSync(true, false, false); }

    // A new process: the record read back from its file, replies of what
    // was sent before dropped, and a fresh game-server login.
    void Restart() {
        platform::AtomicFile::SetStepObserverForTests(nullptr);
        KoPlayerDataSync::SetFileStepObserverForTests(nullptr);
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoPlayerManager::Instance().ResetForTests();
        Client().ResetForTests();
        ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }));
    }
    // The server copy's player data.
    json::object ServerData() const { return json::parse(server.GetServerCopy("adk-1")->playerDataJson).as_object(); }
    std::string StageRefusalOfALocalSpend();
    static int CounterTotal(const json::object& data, const char* key) {
        const json::object& counter = data.at(key).as_object();
        auto part = [&](const char* name) {
            return counter.contains(name) ? static_cast<int>(counter.at(name).to_number<std::int64_t>()) : 0;
        };
        return part("Seed") + part("Bank") + part("Offset");
    }
};

TEST_F(KoPlayerDataSyncTest, TheFirstRequestIsAFullReplaceThenThrottledResentUnchangedAndRenewedAfterA400) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1)) << "the login schedules a sync";
    const json::object first = Body(Syncs()[0]);
    EXPECT_EQ(first.at("action"), "replace");
    EXPECT_EQ(first.at("resetId"), -1);
    EXPECT_EQ(first.at("adk"), "adk-1");
    const json::object uploaded = json::parse(first.at("escapedPlayerDataJson").as_string()).as_object();
    EXPECT_TRUE(uploaded.contains("PuzzlesCompleted"));
    EXPECT_FALSE(uploaded.contains("Lives")) << "device-only values stay home";
    EXPECT_TRUE(Logged("Player Data Sync: Create first sync request and send full changes."));
    EXPECT_TRUE(Player().HasSyncedWithServer());
    EXPECT_EQ(Player().PrevPlayerDataId->Value(), server.GetServerCopy("adk-1")->playerDataId);
    EXPECT_TRUE(Player().SyncPlayerDataId->IsNullOrUndefined());

    // 20 s later: held back with about 40 s to go.
    Advance(20);
    Player().PuzzlesCompleted->SetValue(4);
    Schedule();
    EXPECT_TRUE(Logged("Player Data Sync: Not scheduling because of throttling.  Time remaining=00:00:40"));
    EXPECT_EQ(Syncs().size(), 1u);

    // A failed send stays cached and goes again byte for byte.
    Advance(41);
    server.Script(GameServerPeer::SyncRoute, JsonReply(503, R"({"error":"busy"})"));
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return Logged("Player Data Sync: Server returned a fatal error. Error="); }));
    ASSERT_TRUE(Player().HasCachedSyncRequest());
    Advance(61);
    Schedule();
    ASSERT_TRUE(WaitForSyncs(3));
    EXPECT_EQ(Syncs()[2].body, Syncs()[1].body);
    EXPECT_TRUE(Logged("Player Data Sync: Resending previous sync request."));
    EXPECT_EQ(ServerData().at("PuzzlesCompleted"), 4);

    // A 400: both files go, the next request is full with a new id.
    Advance(61);
    server.Script(GameServerPeer::SyncRoute, JsonReply(400, R"({"error":"Bad request"})"));
    Schedule();
    ASSERT_TRUE(WaitForSyncs(4));
    EXPECT_TRUE(Player().ForceResyncAllData->Value());
    EXPECT_FALSE(Player().HasStagedSyncResponse());
    Advance(61);
    Schedule();
    ASSERT_TRUE(WaitForSyncs(5));
    EXPECT_TRUE(Logged("Player Data Sync: Forcing a resend of all data."));
    EXPECT_NE(Body(Syncs()[4]).at("syncPlayerDataId"), Body(Syncs()[3]).at("syncPlayerDataId"));
    EXPECT_FALSE(Player().ForceResyncAllData->Value());
}

TEST_F(KoPlayerDataSyncTest, AnIntervalAsLongAsASpanGoesHoldsEveryLaterRequestBack) {
    const KoScopedServerInterval interval(&KoServerSettingsConfig::TimeBetweenSyncRequests, TimeSpan::MaxValue());
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    Advance(20);
    Player().PuzzlesCompleted->SetValue(4);
    Schedule();
    EXPECT_TRUE(Logged("Player Data Sync: Not scheduling because of throttling."));
    EXPECT_EQ(Syncs().size(), 1u);
}

TEST_F(KoPlayerDataSyncTest, AClockSetBackAfterASendRestartsTheThrottleFromNow) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    const DateTime sent = Player().TimeOfLastSyncRequest->Value();
    native::NativeClock::SetManual(native::NativeClock::UtcNowTicks() - TimeSpan::TicksPerHour);
    const DateTime back(native::NativeClock::UtcNowTicks(), DateTimeKind::Utc);
    ASSERT_LT(back, sent);
    Player().PuzzlesCompleted->SetValue(4);
    Schedule();
    EXPECT_TRUE(Logged("Invalid last sync time"));
    EXPECT_TRUE(Logged("Player Data Sync: Not scheduling because of throttling.  Time remaining=00:01:00"));
    EXPECT_EQ(Player().TimeOfLastSyncRequest->Value(), back);
    EXPECT_EQ(Syncs().size(), 1u);
    // One full interval from the earlier time, not an hour and a minute.
    Advance(61);
    Schedule();
    EXPECT_TRUE(WaitForSyncs(2));
    EXPECT_EQ(ServerData().at("PuzzlesCompleted"), 4);
}

TEST_F(KoPlayerDataSyncTest, MergeAndReplaceRepliesTakeTheServersFieldsAndKeepDeviceValues) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    Player().PuzzlesCompleted->SetValue(10);
    Player().SetLives(2);
    // Device-only containers: what they hold is device-only too.
    Player().TutorialFlags->SetCompleted("SeenFirstTap");
    Player().MapMusicCues->SetDouble("meadow", 3);
    Player().AdventureStates->SetString("vault", "Done");
    const std::string id = *Player().PrevPlayerDataId->Value();
    const std::optional<std::string> adk = Player().Adk->Value();
    const json::object full = ServerData();
    struct Case {
        const char* action;
        int serverLevels;
        int expectedLevels;
    };
    for (const Case& c :
         {Case{"merge", 12, 12}, Case{"merge", 3, 10}, Case{"replace", 3, 3}, Case{"replace", 12, 12}}) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.serverLevels));
        Player().PuzzlesCompleted->SetValue(10);
        // The server holds a whole upload; only its level count differs.
        json::object upload = full;
        upload["PuzzlesCompleted"] = c.serverLevels;
        upload["AuthOfferRemainingAutoAppearances"] = 3;
        // Device-only values the device never uploads: not the server's to set.
        upload["Lives"] = 1000;
        upload["UnclaimedBonusDaysFromServer"] = json::array{0, 1, 2, 3, 4, 5, 6};
        upload["DailyBonusAvailableFromServer"] = true;
        upload["Adk"] = "adk-9";
        upload["SyncPlayerDataId"] = "other";
        const std::string data = json::serialize(upload);
        Advance(61);
        server.Script(GameServerPeer::SyncRoute,
                      JsonReply(200, json::serialize(json::object{{"playerDataId", id},
                                                                  {"resetId", 1},
                                                                  {"action", c.action},
                                                                  {"escapedPlayerDataJson", data}})));
        const std::size_t before = Syncs().size();
        Schedule();
        ASSERT_TRUE(WaitForSyncs(before + 1));
        ASSERT_TRUE(RunUntil([&] { return !Player().HasStagedSyncResponse(); }));
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), c.expectedLevels);
        EXPECT_EQ(Player().Lives->Value(), 2) << "device-only values are kept";
        EXPECT_TRUE(Player().TutorialFlags->IsCompleted("SeenFirstTap"));
        EXPECT_EQ(Player().MapMusicCues->GetInt("meadow", 0), 3);
        EXPECT_EQ(Player().AdventureStates->GetString("vault", std::nullopt), std::optional<std::string>("Done"));
        EXPECT_EQ(Player().UnclaimedBonusDaysFromServer->Count(), 0);
        EXPECT_FALSE(Player().DailyBonusAvailableFromServer->Value());
        EXPECT_EQ(Player().Adk->Value(), adk);
        EXPECT_TRUE(Player().SyncPlayerDataId->IsNullOrUndefined());
    }
}

TEST_F(KoPlayerDataSyncTest, ASuccessReplyWithoutIdsIsInvalidAndChangesNothing) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    const std::optional<std::string> prev = Player().PrevPlayerDataId->Value();
    Advance(61);
    server.Script(GameServerPeer::SyncRoute, JsonReply(200, R"({"action":"merge","escapedPlayerDataJson":"{}"})"));
    Schedule();
    EXPECT_TRUE(
        RunUntil([&] { return Logged("Player Data Sync: Invalid JSON sent from server in a sync response."); }));
    EXPECT_TRUE(Player().HasCachedSyncRequest()) << "the request waits to be resent";
    EXPECT_FALSE(Player().HasStagedSyncResponse());
    EXPECT_EQ(Player().PrevPlayerDataId->Value(), prev);
    EXPECT_EQ(Player().ResetId->Value(), 1);
    EXPECT_FALSE(Player().SyncPlayerDataId->IsNullOrUndefined());
}

// The server's copy decides the gold, but a total below zero is no holding.
TEST_F(KoPlayerDataSyncTest, AServerTotalBelowZeroIsTakenAsNone) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    json::object upload = ServerData();
    upload["AuthOfferRemainingAutoAppearances"] = 3;
    const std::string id = *Player().PrevPlayerDataId->Value();
    for (const char* action : {"merge", "replace"}) {
        for (const int bank : {-2147483647 - 1, -5}) {
            SCOPED_TRACE(std::string(action) + " " + std::to_string(bank));
            Player().SetGold(700);
            upload["Gold"] = json::object{{"Seed", 0}, {"Bank", bank}};
            upload["Stars"] = json::object{{"Seed", 0}, {"Bank", bank}};
            Advance(61);
            server.Script(
                GameServerPeer::SyncRoute,
                JsonReply(200, json::serialize(json::object{{"playerDataId", id},
                                                            {"resetId", 1},
                                                            {"action", action},
                                                            {"escapedPlayerDataJson", json::serialize(upload)}})));
            const std::size_t before = Syncs().size();
            Schedule();
            ASSERT_TRUE(WaitForSyncs(before + 1));
            ASSERT_TRUE(RunUntil([&] { return !Player().HasStagedSyncResponse(); }));
            EXPECT_EQ(Player().GetGold(), 0);
            EXPECT_EQ(Player().Stars->Value(), 0);
            Player().AddGold(30, "test", 0, nullptr, nullptr);
            EXPECT_EQ(Player().GetGold(), 30);
        }
    }
}

// Two devices on one account: the other one spent 100 gold after this one's
// upload; this one spends 100 as well and learns of the other at its sync.
// Player data that is no record, or a member of the wrong kind: the reply is
// refused whole, also with action replace, which clears the record first.
TEST_F(KoPlayerDataSyncTest, ServerDataThatDoesNotDecodeLeavesTheRecordAsItWas) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    const std::string id = *Player().PrevPlayerDataId->Value();
    for (const char* action : {"replace", "merge"}) {
        for (const char* data : {"[1,2]", "\"text\"", "5", R"({"Gold":"lots"})", R"({"EventState":[1]})"}) {
            SCOPED_TRACE(std::string(action) + " " + data);
            Player().PuzzlesCompleted->SetValue(10);
            Player().SetGold(700);
            KoPlayerManager::SaveCurrentPlayer();
            log->Clear();
            Advance(61);
            server.Script(GameServerPeer::SyncRoute,
                          JsonReply(200, json::serialize(json::object{{"playerDataId", "pd-junk"},
                                                                      {"resetId", 1},
                                                                      {"action", action},
                                                                      {"escapedPlayerDataJson", data}})));
            Schedule();
            ASSERT_TRUE(RunUntil([&] { return Logged("The server's player data did not decode"); }));
            EXPECT_EQ(Player().GetGold(), 700);
            EXPECT_EQ(Player().PuzzlesCompleted->Value(), 10);
            EXPECT_EQ(Player().PrevPlayerDataId->Value(), id) << "the saved bookkeeping stays";
            VoConfigLayerLoader::ClearJsonNodeCacheForTests();
            KoPlayerData onDisk(Player().PlayerId());
            onDisk.LoadCombined(VoValidationMode::Fix, false);
            EXPECT_EQ(onDisk.GetGold(), 700);
            EXPECT_EQ(onDisk.PuzzlesCompleted->Value(), 10);
        }
    }
}

TEST_F(KoPlayerDataSyncTest, ARecordHoldingManyDecodeFailuresTakesTheServersDataAtOnce) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    // A partly read save whose every tap count failed to decode: the failures
    // were looked up one walk of the record each, minutes under the sanitizers.
    constexpr int kFailures = 10000;
    std::string taps = "{";
    for (int i = 0; i < kFailures; ++i) taps += (i > 0 ? ",\"b" : "\"b") + std::to_string(i) + "\":\"many\"";
    Player().PlacementButtonTaps->Decode(json::parse(taps + "}"), VoValueSource::AppBundle);
    ASSERT_NE(VoConfigLayerLoader::FirstDecodeFailure(Player()), nullptr);
    log->Clear();

    KoGsSyncResponseData reply;
    reply.playerDataId->SetValue(std::string("pd-2"));
    reply.resetId->SetValue(1);
    reply.escapedPlayerDataJson->SetValue(testsupport::EscapePlayerData(R"({"PuzzlesCompleted":12})"));
    const auto start = std::chrono::steady_clock::now();
    const bool changed = KoPlayerManager::Promote(Player(), VoMergeRule::MergeChildren, reply);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_TRUE(changed) << "the failures the record held before are not the server's";
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 12);
    EXPECT_FALSE(Logged("did not decode"));
    EXPECT_EQ(Player().PrevPlayerDataId->Value(), std::optional<std::string>("pd-2"));
}

TEST_F(KoPlayerDataSyncTest, AnotherDeviceFirstReappliesTheLocalSpendOnItsTotalAtTheNextScreenSwitch) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    // The gold in the bank, as the server confirmed it.
    Player().Gold->Seed->SetValue(0);
    Player().Gold->Bank->SetValue(1000);
    Advance(61);
    Schedule();
    ASSERT_TRUE(WaitForSyncs(2));
    server.SetServerCopy("adk-1", R"({"Gold":{"Seed":0,"Bank":900},"PuzzlesCompleted":0})");

    Player().SetGold(900);
    Advance(61);
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
    EXPECT_TRUE(
        Logged("Player Data Sync: Skipping unsafe promotion. Will try again later. "
               "Error=Another_Device_Updated_First."));
    EXPECT_EQ(Player().GetGold(), 900);

    ScreenSwitch();
    EXPECT_EQ(Player().GetGold(), 800) << "the other device's 900, less this device's 100";
    EXPECT_FALSE(Player().HasStagedSyncResponse());
    Advance(61);
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return !Player().HasCachedSyncRequest() && Syncs().size() == 4; }));
    EXPECT_EQ(CounterTotal(ServerData(), "Gold"), 800);
    EXPECT_EQ(Player().GetGold(), 800);
    EXPECT_EQ(Player().PrevPlayerDataId->Value(), server.GetServerCopy("adk-1")->playerDataId);
}

// The gold confirmed at 1000; another device leaves 900 on the server while
// this one spends 100; the refusal is staged. Answers the other copy.
std::string KoPlayerDataSyncTest::StageRefusalOfALocalSpend() {
    LogInToGameServer();
    EXPECT_TRUE(WaitForSyncs(1));
    Player().Gold->Seed->SetValue(0);
    Player().Gold->Bank->SetValue(1000);
    Advance(61);
    Schedule();
    EXPECT_TRUE(WaitForSyncs(2));
    const std::string copy = R"({"Gold":{"Seed":0,"Bank":900},"PuzzlesCompleted":0})";
    server.SetServerCopy("adk-1", copy);
    Player().SetGold(900);
    return copy;
}

TEST_F(KoPlayerDataSyncTest, AnotherDeviceFirstTakenInByTheNextStartReappliesTheLocalSpend) {
    StageRefusalOfALocalSpend();
    Advance(61);
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
    Restart();
    ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
    ScreenSwitch();
    EXPECT_EQ(Player().GetGold(), 800) << "the other device's 900, less this device's 100";
    EXPECT_FALSE(Player().HasStagedSyncResponse());
}

TEST_F(KoPlayerDataSyncTest, AnotherDeviceFirstWithActionReplaceReappliesTheLocalSpend) {
    const std::string copy = StageRefusalOfALocalSpend();
    server.Script(GameServerPeer::SyncRoute,
                  JsonReply(200, R"({"error":"Another_Device_Updated_First","resetId":1,"action":"replace",)"
                                 R"("playerDataId":"pd-other","escapedPlayerDataJson":")" +
                                     testsupport::EscapePlayerData(copy) + "\"}"));
    Advance(61);
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
    ScreenSwitch();
    EXPECT_TRUE(Logged("mergeRule=Replace"));
    EXPECT_EQ(Player().GetGold(), 800) << "the other device's 900, less this device's 100";
}

TEST_F(KoPlayerDataSyncTest, AccountWasResetWipesTheLocalFilesAndTakesTheServersCopy) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    Player().PuzzlesCompleted->SetValue(30);
    json::object copy = ServerData();
    copy["PuzzlesCompleted"] = 7;
    copy["AuthOfferRemainingAutoAppearances"] = 3;
    copy["Gold"] = json::object{{"Seed", 0}, {"Bank", 55}};
    server.ResetAccount("adk-1");
    server.SetServerCopy("adk-1", json::serialize(copy));
    Advance(61);
    Schedule();
    ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 30);
    ScreenSwitch();
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 7);
    EXPECT_EQ(Player().GetGold(), 55);
    EXPECT_EQ(Player().ResetId->Value(), 2);
    EXPECT_FALSE(Player().HasCachedSyncRequest());
    EXPECT_FALSE(Player().HasStagedSyncResponse());
}

// The reset rebuilds the record from the server's copy after the local files
// are gone: a copy that does not decode must not cost the player the record.
TEST_F(KoPlayerDataSyncTest, AccountWasResetWithACopyThatDoesNotDecodeKeepsTheLocalRecord) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    for (const char* data : {R"({"PuzzlesCompleted":"two")", R"({"Gold":{"Bank":[7]}})", "[1,2]"}) {
        SCOPED_TRACE(data);
        Player().PuzzlesCompleted->SetValue(30);
        Player().SetGold(700);
        KoPlayerManager::SaveCurrentPlayer();
        log->Clear();
        server.ResetAccount("adk-1");
        server.SetServerCopy("adk-1", data);
        Advance(61);
        Schedule();
        ASSERT_TRUE(RunUntil([&] { return Player().HasStagedSyncResponse(); }));
        ScreenSwitch();
        EXPECT_TRUE(Logged("Player Data Sync: The server's player data did not decode"));
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), 30);
        EXPECT_EQ(Player().GetGold(), 700);
        EXPECT_FALSE(Player().HasStagedSyncResponse());
        EXPECT_TRUE(Player().HasCachedSyncRequest()) << "resent, and answered again";
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        KoPlayerData onDisk(Player().PlayerId());
        onDisk.LoadCombined(VoValidationMode::Fix, false);
        EXPECT_EQ(onDisk.PuzzlesCompleted->Value(), 30);
        EXPECT_EQ(onDisk.GetGold(), 700);
    }
}

TEST_F(KoPlayerDataSyncTest, AdoptingAnotherKeysCopyRewritesTheMainFile) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    const int resetId = Player().ResetId->Value();
    auto entry = std::make_shared<KoConflictDataResponseEntry>("adk-2");
    // The device-only values of a copy are not the server's: the adopted
    // record starts them afresh.
    entry->escapedPlayerDataJson->SetValue(
        std::string(R"({"PuzzlesCompleted":21,"Lives":1000,"UnclaimedBonusDaysFromServer":[1,2,3]})"));
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(
        std::string("adk-1"), std::nullopt,
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"adk-1", "adk-2"})));
    bool called = false;
    KoPlayerManager::Instance().ResolveAdkConflict(entry, [&](std::exception_ptr error) {
        called = true;
        EXPECT_EQ(error, nullptr);
    });
    Notify("LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED", R"({"currentAppDataKey":"adk-2"})");
    layer.DeliverEngineMessages();
    ASSERT_TRUE(RunUntil([&] { return called; }, 20));
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    KoPlayerData onDisk(Player().PlayerId());
    onDisk.LoadCombined(VoValidationMode::Fix, false);
    EXPECT_EQ(onDisk.PuzzlesCompleted->Value(), 21);
    EXPECT_EQ(onDisk.Adk->Value(), "adk-2");
    EXPECT_EQ(onDisk.ResetId->Value(), resetId);
    EXPECT_FALSE(onDisk.HasSyncedWithServer()) << "its next request is a first one";
    EXPECT_EQ(onDisk.Lives->Value(), 5);
    EXPECT_EQ(onDisk.UnclaimedBonusDaysFromServer->Count(), 0);
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 21);
}

// A copy that does not decode would take the place of the main file as a
// record of defaults: the resolution refuses it and the record stays.
TEST_F(KoPlayerDataSyncTest, AnotherKeysCopyThatDoesNotDecodeIsRefusedAndTheRecordStays) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    Player().PuzzlesCompleted->SetValue(30);
    KoPlayerManager::SaveCurrentPlayer();
    Login().SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(
        std::string("adk-1"), std::nullopt,
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"adk-1", "adk-2"})));
    for (const char* data : {R"({"PuzzlesCompleted":21,"Gold":{"Seed":"x")", R"({"PuzzlesCompleted":"many"})"}) {
        SCOPED_TRACE(data);
        auto entry = std::make_shared<KoConflictDataResponseEntry>("adk-2");
        entry->escapedPlayerDataJson->SetValue(std::string(data));
        std::optional<std::exception_ptr> outcome;
        KoPlayerManager::Instance().ResolveAdkConflict(entry, [&](std::exception_ptr error) { outcome = error; });
        Notify("LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED", R"({"currentAppDataKey":"adk-2"})");
        layer.DeliverEngineMessages();
        ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }, 20));
        EXPECT_NE(*outcome, nullptr);
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), 30);
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        KoPlayerData onDisk(Player().PlayerId());
        onDisk.LoadCombined(VoValidationMode::Fix, false);
        EXPECT_EQ(onDisk.PuzzlesCompleted->Value(), 30);
    }
}

// A failure after the n-th file step of a sync (each atomic write in place,
// each delete), for n = 1, 2, ... until a sync runs through: after a
// restart from disk no change is lost and the device ends on the server's copy.
TEST_F(KoPlayerDataSyncTest, AFailureAfterEveryFileStepThenARestartLosesNothingAndConverges) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    int expectedGold = Player().GetGold();
    int expectedLevels = 0;
    for (int killAt = 1; killAt < 40; ++killAt) {
        SCOPED_TRACE(killAt);
        // This round's changes, saved as play saves them.
        expectedGold -= 7;
        expectedLevels += 1;
        Player().SetGold(expectedGold);
        Player().PuzzlesCompleted->SetValue(expectedLevels);
        KoPlayerManager::SaveCurrentPlayer();

        int steps = 0;
        bool killed = false;
        std::vector<std::string> trail;
        auto step = [&](std::string_view name) {
            trail.emplace_back(name);
            if (!killed && ++steps == killAt) {
                killed = true;
                throw Killed{};
            }
        };
        platform::AtomicFile::SetStepObserverForTests([&](std::string_view name, const std::filesystem::path&) {
            if (name == "rename") step("write");
        });
        KoPlayerDataSync::SetFileStepObserverForTests(step);
        Advance(61);
        try {
            Schedule();
        } catch (const Killed&) {}
        if (!killed) {
            RunUntil([&] { return killed || (!Player().HasCachedSyncRequest() && !Player().HasStagedSyncResponse()); });
        }
        if (!killed) ScreenSwitch();
        platform::AtomicFile::SetStepObserverForTests(nullptr);
        KoPlayerDataSync::SetFileStepObserverForTests(nullptr);
        if (!killed) break;  // every step has been tried

        Restart();
        EXPECT_EQ(Player().GetGold(), expectedGold) << "after " << trail.back() << " (step " << killAt << ")";
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), expectedLevels);
        // The next screen switches and schedules bring both sides together.
        for (int i = 0; i < 3; ++i) {
            ScreenSwitch();
            Advance(61);
            Schedule();
            RunUntil([&] { return !Player().HasCachedSyncRequest() && !Player().HasStagedSyncResponse(); }, 100);
            ScreenSwitch();
        }
        // A request the last schedule started may still be on its way: the
        // device has converged once its reply is promoted.
        ASSERT_TRUE(RunUntil([&] {
            ScreenSwitch();
            return !Player().HasCachedSyncRequest() && !Player().HasStagedSyncResponse() &&
                   Player().PrevPlayerDataId->Value() == server.GetServerCopy("adk-1")->playerDataId;
        })) << "the device never ends on the server's copy";
        EXPECT_EQ(Player().GetGold(), expectedGold);
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), expectedLevels);
        const json::object copy = ServerData();
        EXPECT_EQ(CounterTotal(copy, "Gold"), expectedGold);
        EXPECT_EQ(copy.at("PuzzlesCompleted"), expectedLevels);
        EXPECT_EQ(Player().PrevPlayerDataId->Value(), server.GetServerCopy("adk-1")->playerDataId);
        ASSERT_LT(killAt, 39) << "the sync never ran through";
    }
}

// Gold earned since the last upload sits in the counter's offset, which the
// request folds into the bank before the record is saved with it. A process
// stopped between caching the request and saving the record leaves the
// folded request beside a record whose offset is not folded; the server
// that takes the upload in and answers with its copy must not see the
// earning counted twice.
TEST_F(KoPlayerDataSyncTest, AStopBetweenCachingARequestAndSavingTheRecordCountsEarnedGoldOnce) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    ScreenSwitch();
    const int expectedGold = Player().GetGold() + 56;
    Player().AddGold(56, "level_complete", 0, nullptr, nullptr);
    KoPlayerManager::SaveCurrentPlayer();

    bool stopped = false;
    platform::AtomicFile::SetStepObserverForTests([&](std::string_view name, const std::filesystem::path& path) {
        // The first write is the cached request's.
        if (stopped || name != "rename") return;
        stopped = true;
        EXPECT_NE(path.string().find("PlayerDataSync"), std::string::npos) << path;
        throw Killed{};
    });
    Advance(61);
    try {
        KoPlayerManager::TrySchedulePlayerDataSync(true, false, true);
    } catch (const Killed&) {}
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(Player().HasCachedSyncRequest());
    // What the cached request uploads, taken in by the server, which
    // answers the next sync with that copy.
    std::ifstream cached(Player().SyncRequestCachePath().GetPath());
    std::string text((std::istreambuf_iterator<char>(cached)), std::istreambuf_iterator<char>());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const std::string upload(json::parse(text).as_object().at("escapedPlayerDataJson").as_string());
    ASSERT_EQ(CounterTotal(json::parse(upload).as_object(), "Gold"), expectedGold);
    server.SetServerCopy("adk-1", upload);
    server.Script(
        GameServerPeer::SyncRoute,
        JsonReply(200, json::serialize(json::object{{"playerDataId", server.GetServerCopy("adk-1")->playerDataId},
                                                    {"resetId", server.ResetId("adk-1")},
                                                    {"action", "merge"},
                                                    {"escapedPlayerDataJson", upload}})));

    Restart();
    EXPECT_EQ(Player().GetGold(), expectedGold);
    ASSERT_TRUE(WaitForSyncs(2));
    ASSERT_TRUE(RunUntil([&] { return !Player().HasStagedSyncResponse(); }));
    EXPECT_EQ(Player().GetGold(), expectedGold) << Player().Gold->GetDebugString();
    // Later syncs keep it so, on both sides.
    for (int i = 0; i < 2; ++i) {
        Advance(61);
        Schedule();
        ASSERT_TRUE(WaitForSyncs(3 + i));
        ScreenSwitch();
    }
    EXPECT_EQ(Player().GetGold(), expectedGold) << Player().Gold->GetDebugString();
    EXPECT_EQ(CounterTotal(ServerData(), "Gold"), expectedGold);
}

// A full disk: the request is cached, but the record that takes it in cannot
// be saved. Sent all the same and taken in by the server, the request would
// be dropped at the next start, whose record read back from disk never held
// it; its replacement meets the server's copy of the first and counts the
// earning again. The request waits for the record to be saved.
TEST_F(KoPlayerDataSyncTest, ARequestWhoseRecordCannotBeSavedWaitsAndTheEarningIsCountedOnce) {
    LogInToGameServer();
    ASSERT_TRUE(WaitForSyncs(1));
    ScreenSwitch();
    const int expectedGold = Player().GetGold() + 56;
    Player().AddGold(56, "level_complete", 0, nullptr, nullptr);
    KoPlayerManager::SaveCurrentPlayer();

    const std::filesystem::path record = Player().MainPath().GetPath();
    platform::AtomicFile::SetStepObserverForTests([&](std::string_view name, const std::filesystem::path& path) {
        if (name == "sync file" && path.parent_path() == record.parent_path() &&
            path.filename().string().find(record.filename().string()) != std::string::npos)
            throw std::filesystem::filesystem_error("Could not write file", path,
                                                    std::make_error_code(std::errc::no_space_on_device));
    });
    for (int i = 0; i < 3; ++i) {
        Advance(61);
        Schedule();
        RunUntil([&] { return false; }, 30);
        ScreenSwitch();
    }
    EXPECT_TRUE(Player().HasCachedSyncRequest());
    EXPECT_EQ(Syncs().size(), 1u) << "a request went out that the saved record does not hold";

    // Room again, at the next start.
    Restart();
    EXPECT_EQ(Player().GetGold(), expectedGold);
    for (int i = 0; i < 3; ++i) {
        Advance(61);
        Schedule();
        RunUntil([&] { return !Player().HasCachedSyncRequest() && !Player().HasStagedSyncResponse(); }, 100);
        ScreenSwitch();
    }
    EXPECT_EQ(Player().GetGold(), expectedGold) << Player().Gold->GetDebugString();
    EXPECT_EQ(CounterTotal(ServerData(), "Gold"), expectedGold);
    EXPECT_EQ(Player().PrevPlayerDataId->Value(), server.GetServerCopy("adk-1")->playerDataId);
}

}  // namespace
