// The save record itself: its file form, the upload form, the build stamps,
// the merge rules of its fields, the new value kinds and its text for logs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "tests/game_backend/KoPlayerTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"
#include "tests/support/ZoneScope.h"

namespace {

// Encodes, decodes, merges and saves player records and compares the JSON text, the keys and the
// values that come out. The mask given to Encode picks the form: Any gives the local file's text,
// the upload mask leaves out what belongs to the device, and encoding also writes the build stamps
// into the record itself. Decoding from the Downloaded source merges into the values already
// there, so the merge tests set the local side first and decode afterwards. The build number in
// the stamps comes from a packaged app config that is put in place for each test.
class KoPlayerRecordTest : public KoPlayerRecordFixture {
protected:
    void SetUp() override {
        KoPlayerRecordFixture::SetUp();
        folders.Packaged("Config/AppConfig.voconfig", R"({"BuildNumber": 217})");
        // Drops an app config that was loaded earlier, so that the next use reads the file just
        // written and finds build 217.
        VoSingletonClientConfigFile<VoAppConfig>::Unload();
    }
    void TearDown() override {
        // Unloaded again so that build 217 does not stay behind for later tests.
        VoSingletonClientConfigFile<VoAppConfig>::Unload();
        KoPlayerRecordFixture::TearDown();
    }

    // Parsing and writing again removes the layout, so expected JSON can be spread over several
    // lines and still match. The order of the keys is kept, and the comparison depends on it.
    static std::string Compact(std::string_view text) { return VoJson::Write(KoParse(text)); }
    // The record is not const here because encoding stamps the build numbers into it. A record
    // that encodes to nothing gives an empty string.
    static std::string Encoded(KoPlayerData& data, VoValueSource mask) {
        std::optional<boost::json::value> node = data.Encode(mask);
        return node ? VoJson::Write(*node) : std::string();
    }
};

// With both flags together, values that were never changed go up as well, such as the untouched
// Hammers in the upload test.
constexpr VoValueSource kUploadAll = VoValueSource::RequiresUpload | VoValueSource::ForceUploadAll;

// Keys in declaration order; the music flags, the task tip, the sync ids and
// the other fields without a code default are absent, and so are the boost
// selections, which are never values. The stamps carry the app's build; the
// changed keys are listed under "_sync" (the local file keeps the marks).
TEST_F(KoPlayerRecordTest, AFreshRecordWritesItsDefaultsInDeclarationOrder) {
    KoPlayerData data("local");
    // Both boost selections are made on purpose: neither may leave a trace in the text below.
    data.MarkBoostTapped(ConsumableType::StartBomb);
    data.EnableBoost(ConsumableType::DoubleLaser, true);
    // The digit in each name is the seed. A counter's local form has all four numbers, while its
    // upload form has two.
    const std::string counter3 = R"({"Seed":3,"Bank":0,"Offset":0,"AppliedOffset":0})";
    const std::string counter4 = R"({"Seed":4,"Bank":0,"Offset":0,"AppliedOffset":0})";
    const std::string counter0 = R"({"Seed":0,"Bank":0,"Offset":0,"AppliedOffset":0})";
    const std::string expected = "{\"Hammers\":" + counter3 + ",\"Shifters\":" + counter3 +
                                 ",\"StartBursts\":" + counter4 + ",\"StartRockets\":" + counter4 +
                                 ",\"StartBombs\":" + counter4 + ",\"StartSuperwilds\":" + counter4 +
                                 ",\"DoubleLasers\":" + counter4 + ",\"ContinueTokens\":" + counter0 +
                                 R"(,"Gold":{"Seed":1000,"Bank":0,"Offset":0,"AppliedOffset":0},"Stars":)" + counter0 +
                                 R"(,"PendingStars":0,"Lives":5,"PlayerName":"Player","PuzzlesCompleted":0,
        "PuzzleAttempts":0,"PuzzleMusicLastPlayed":0,"AllowAuthOfferDialog":true,"LevelNumberToShowAuthOffer":-1,
        "LastAnimatedTaskCompleteId":"","LastAnimatedRelicClaimedId":"","TipRemainingAppearances":0,
        "TimeOfNextLife":"2024-05-01T12:00:00.0000000Z","TimeOfUnlimitedLivesEnd":"0001-01-01T00:00:00.0000000Z",
        "MapScreenIndex":0,"LoadedMapIndex":0,"PuzzleMode":"Main","TestLevelNumber":1,"ShelfLevelNumber":1,
        "DailyBonusAvailableFromServer":false,"BuildNumberServer":0,"BuildNumberLocal":217,"ResetId":-1,
        "InstallDate":"9999-12-31T23:59:59.9999999Z","TotalFriends":0,"StarsSpent":)" +
                                 counter0 + ",\"GoldSpent\":" + counter0 + ",\"LivesPurchaseCount\":" + counter0 +
                                 ",\"PowerupPurchaseCount\":" + counter0 + ",\"IapPurchaseCount\":" + counter0 +
                                 ",\"IapPurchaseAmount\":0,\"PlayedTime\":" + counter0 +
                                 R"(,"_sync":{"InstallDate":true,"BuildNumberLocal":true}})";
    // The whole text is compared, so a field that is added with a default, moved or given another
    // default shows up here.
    EXPECT_EQ(Encoded(data, VoValueSource::Any), Compact(expected));

    // The first key of each field is its declared name, in order, for all 73.
    const std::vector<std::string> keys = data.Keys();
    ASSERT_EQ(keys.size(), 73u);
    EXPECT_EQ(keys.front(), "Hammers");
    EXPECT_EQ(keys[15], "MapMusicCues");
    EXPECT_EQ(keys[59], "InstallDate");
    EXPECT_EQ(keys[71], "EventState");
    EXPECT_EQ(keys.back(), "UnfinishedIAPGrants");
}

TEST_F(KoPlayerRecordTest, UploadEncodingHasNoDeviceOnlyKeyAndStampsBothBuilds) {
    KoPlayerData data("local");
    // Several device-only fields get values here, so their absence from the upload is due to their
    // rule and not to their being empty. The purchase is the opposite case: it has no entry in a
    // fresh record and needs one to appear in the upload.
    data.Lives->SetValue(2);
    data.TutorialFlags->SetCompleted("HammerIntro");
    data.PurchasedOneTimeIAPs->SetCompleted("starter_pack");
    data.UnclaimedBonusDaysFromServer->AddInt(3);
    data.LevelPlays->SetInt("starts", 4);
    data.SyncPlayerDataId->SetValue("sync-1");
    data.Adk->SetValue("adk-1");

    const boost::json::value upload = KoParse(Encoded(data, kUploadAll));
    ASSERT_TRUE(upload.is_object());
    for (const char* deviceOnly : {"PendingStars",
                                   "Lives",
                                   "MapMusicCues",
                                   "PuzzleMusicLastPlayed",
                                   "PuzzleAbandoned",
                                   "TipRemainingAppearances",
                                   "AdventureStates",
                                   "TimeOfNextLife",
                                   "TimeOfUnlimitedLivesEnd",
                                   "LoadedMapIndex",
                                   "TutorialFlags",
                                   "MapTutorialFlags",
                                   "PuzzleMode",
                                   "TestLevelNumber",
                                   "ShelfLevelNumber",
                                   "DailyBonusAvailableFromServer",
                                   "UnclaimedBonusDaysFromServer",
                                   "BuildNumberLocal",
                                   "SyncPlayerDataId",
                                   "PrevPlayerDataId",
                                   "ResetId",
                                   "TimeOfLastSyncRequest",
                                   "TimeOfLastEventProcessing",
                                   "ForceResyncAllData",
                                   "Adk",
                                   "PowerupsUsed",
                                   "LevelPlays",
                                   "_sync"}) {
        // Each key is checked by itself, so a failure names the field that slipped into the
        // upload.
        EXPECT_FALSE(upload.as_object().contains(deviceOnly)) << deviceOnly;
    }
    for (const char* uploaded :
         {"Hammers", "Gold", "PlayerName", "PuzzlesCompleted", "AllowAuthOfferDialog", "PurchasedOneTimeIAPs",
          "BuildNumberServer", "InstallDate", "TotalFriends", "IapPurchaseAmount", "PlayedTime"}) {
        EXPECT_TRUE(upload.as_object().contains(uploaded)) << uploaded;
    }
    // A counter uploads its seed and bank only.
    EXPECT_EQ(upload.at("Gold"), KoParse(R"({"Seed":1000,"Bank":0})"));
    EXPECT_EQ(upload.at("BuildNumberServer"), 217);
    // The local stamp is written to the record even though it is kept out of the uploaded text.
    EXPECT_EQ(data.BuildNumberLocal->Value(), 217);
}

TEST_F(KoPlayerRecordTest, APlainSaveStampsOnlyTheLocalBuild) {
    KoPlayerData data("local");
    // The text is dropped; the call is made for the stamp it leaves in the record.
    Encoded(data, VoValueSource::Any);
    EXPECT_EQ(data.BuildNumberLocal->Value(), 217);
    EXPECT_EQ(data.BuildNumberServer->Value(), 0);
    // Only the upload mask moves the server stamp, here from 0 to 217. If a plain save did so too,
    // the record would claim an upload that had not happened.
    Encoded(data, kUploadAll);
    EXPECT_EQ(data.BuildNumberServer->Value(), 217);
}

// One downloaded copy against one local record: each field keeps to its rule,
// and what the copy does not hold (the device-only part) stays as it was.
TEST_F(KoPlayerRecordTest, ADownloadedCopyMergesByEachFieldsRule) {
    KoPlayerData data("local");
    // The local values are chosen to lie on both sides of the copy: 9 puzzles against 7 keeps the
    // local value, 2 friends against 5 takes the downloaded one.
    data.PuzzlesCompleted->SetValue(9);
    data.TotalFriends->SetValue(2);
    data.Lives->SetValue(2);
    data.PuzzleMode->SetValue("Test");
    data.PurchasedOneTimeIAPs->SetCompleted("starter_pack");
    // spring is completed locally while summer keeps the status of a new event, so the two entries
    // test the status rule in both directions.
    data.EventState->Set("spring", std::make_shared<KoPlayerData::KoEventState>(), VoValueSource::UnsavedChanges, true);
    data.EventState->GetValue("spring")->Status->SetValue(KoPlayerData::KoEventState::KoEventStatus::Completed);
    data.EventState->Set("summer", std::make_shared<KoPlayerData::KoEventState>(), VoValueSource::UnsavedChanges, true);

    // The copy says nothing about Lives and PuzzleMode, and it holds starter_pack as false
    // although the purchase was made here.
    data.Decode(KoParse(R"({"PuzzlesCompleted": 7, "TotalFriends": 5, "AllowAuthOfferDialog": false,
        "PlayerName": "Mira", "PurchasedOneTimeIAPs": {"starter_pack": false, "gem_chest": true},
        "EventState": {"spring": {"Status": 1, "Progress": {"Seed": 0, "Bank": 4}},
                       "summer": {"Status": 2, "Progress": {"Seed": 0, "Bank": 1}}}})"),
                VoValueSource::Downloaded);
    // A failed decode is reported through DecodeException, so this is checked before any value is
    // trusted.
    ASSERT_EQ(data.DecodeException(), nullptr);
    EXPECT_EQ(data.PuzzlesCompleted->Value(), 9);      // Max
    EXPECT_EQ(data.TotalFriends->Value(), 5);          // Max
    EXPECT_FALSE(data.AllowAuthOfferDialog->Value());  // Min
    EXPECT_EQ(data.PlayerName->Value(), "Mira");       // Replace
    // The false in the copy does not take a purchase back, and gem_chest, unknown until now, is
    // added.
    EXPECT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("starter_pack"));
    EXPECT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("gem_chest"));
    const KoPlayerData::KoEventState& spring = *data.EventState->GetValue("spring");
    // The higher status number wins: Completed is 3 against the downloaded 1, so spring stays
    // completed, while the downloaded 2 moves summer on to Expired.
    EXPECT_EQ(spring.Status->Value(), KoPlayerData::KoEventState::KoEventStatus::Completed);
    // The bank of 4 arrives although the status of the same entry was kept: the fields of an event
    // merge one by one.
    EXPECT_EQ(spring.Progress->Value(), 4);
    EXPECT_EQ(data.EventState->GetValue("summer")->Status->Value(), KoPlayerData::KoEventState::KoEventStatus::Expired);
    EXPECT_EQ(data.Lives->Value(), 2);
    EXPECT_EQ(data.PuzzleMode->Value(), "Test");
}

// A flag read back from the saved file, or first met in a downloaded copy,
// merges as one just set does: a later copy that holds it false leaves it set.
TEST_F(KoPlayerRecordTest, MilestonesReadFromAFileOrACopyStaySetThroughAMerge) {
    KoPlayerData& saved = *KoPlayerManager::Data();
    saved.PurchasedOneTimeIAPs->SetCompleted("starter_pack");
    // The flag has to reach the disk, because the second record below is filled from the file and
    // not from this object.
    ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());

    // Without this, the load could be answered from JSON kept in memory and would not prove what
    // the file holds.
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    // The same player id leads to the same file, so this is a second record of one player.
    KoPlayerData data(saved.PlayerId());
    data.LoadCombined(VoValidationMode::Fix, false);
    ASSERT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("starter_pack"));
    // The copy tests both origins at once: starter_pack came from the file and must survive a
    // false, while gem_chest is first met here.
    data.Decode(KoParse(R"({"PurchasedOneTimeIAPs": {"starter_pack": false, "gem_chest": true}})"),
                VoValueSource::Downloaded);
    EXPECT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("starter_pack"));
    ASSERT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("gem_chest"));
    // Now gem_chest, known only from the earlier copy, faces a false as well.
    data.Decode(KoParse(R"({"PurchasedOneTimeIAPs": {"gem_chest": false}})"), VoValueSource::Downloaded);
    EXPECT_TRUE(data.PurchasedOneTimeIAPs->IsCompleted("gem_chest"));
    for (const std::string flag : {"starter_pack", "gem_chest"}) {
        const VoBool* value = data.PurchasedOneTimeIAPs->GetValue(flag);
        ASSERT_NE(value, nullptr) << flag;
        // Under Max, true beats false. An entry created by decoding needs the same rule as one
        // made by SetCompleted, or the next merge would clear it.
        EXPECT_EQ(value->MergeRule(), VoMergeRule::Max) << flag;
        EXPECT_EQ(value->Checks(), VoValidityChecks::Default) << flag;
    }
}

TEST_F(KoPlayerRecordTest, InstallDateKeepsTheEarliestRealDate) {
    const DateTime a(2023, 3, 1, DateTimeKind::Utc);
    const DateTime b(2022, 7, 9, DateTimeKind::Utc);
    const DateTime smallest = KoInstallDate::SmallestDate();
    const DateTime largest = KoInstallDate::LargestDate();
    struct Case {
        const char* name;
        DateTime local;
        DateTime downloaded;
        DateTime expected;
    };
    // a is 1 March 2023 and b is 9 July 2022, so b is the earlier. The largest date loses to a
    // real one just by being later. The smallest would win by order alone, so it has to be treated
    // as no date: against a, the result is a.
    const Case cases[] = {
        {"unstamped takes a real date", largest, a, a},
        {"an earlier date wins", a, b, b},
        {"a later date loses", b, a, b},
        {"a downloaded smallest date is no date", a, smallest, a},
        {"a local smallest date takes anything", smallest, largest, largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoInstallDate date;
        // A new install date starts out as the largest date, which is what the first case relies
        // on.
        EXPECT_EQ(date.Value(), largest);
        EXPECT_EQ(date.MergeRule(), VoMergeRule::Custom);
        date.SetValue(c.local);
        // The Downloaded source is what makes this decode a merge with the local date set above.
        date.Decode(boost::json::value(VoDateTime::ToIso8601Utc(c.downloaded)), VoValueSource::Downloaded);
        ASSERT_EQ(date.DecodeException(), nullptr);
        EXPECT_EQ(date.Value(), c.expected);
    }
}

// The largest and smallest dates are local times converted to UTC, so each
// zone stores them a few hours apart: a record saved before its install date
// was stamped, or holding no date, and read after the device changed zone,
// still holds them.
TEST_F(KoPlayerRecordTest, InstallDateExtremesSavedInAnotherZoneStayNoRealDate) {
    const DateTime a(2023, 3, 1, DateTimeKind::Utc);
    struct Case {
        const char* name;
        const char* savedIn;
        const char* readIn;
    };
    // In these zone strings a positive number lies west of Greenwich: JST-9 is nine hours ahead of
    // UTC and PST8 eight hours behind.
    const Case cases[] = {
        {"saved east, read at UTC", "JST-9", "UTC0"},
        {"saved east, read west", "JST-9", "PST8"},
        {"saved west, read east", "PST8", "JST-9"},
        {"saved at UTC, read east", "UTC0", "JST-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string largest;
        std::string smallest;
        {
            // This zone holds only for the inner block, in which the two dates are turned into
            // text. The largest date written under JST-9 comes out nine hours earlier than under
            // UTC0, so a plain comparison with the reading zone's own largest date would take it
            // for a real one.
            ZoneScope zone(c.savedIn);
            largest = VoDateTime::ToIso8601Utc(KoInstallDate::LargestDate());
            smallest = VoDateTime::ToIso8601Utc(KoInstallDate::SmallestDate());
        }
        ZoneScope zone(c.readIn);
        {
            // Never stamped: the first set-up after the load stamps it.
            KoPlayerData data("zone");
            // Decoded as bundled data, the text stands for a value that was loaded and not merged.
            data.InstallDate->Decode(boost::json::value(largest), VoValueSource::AppBundle);
            data.SetInstallDate();
            EXPECT_EQ(data.GetInstallDate(), now);
        }
        {
            // No date: stamped as well, and a real date merged in replaces it.
            KoPlayerData data("zone");
            data.InstallDate->Decode(boost::json::value(smallest), VoValueSource::AppBundle);
            data.SetInstallDate();
            EXPECT_EQ(data.GetInstallDate(), now);
            // A bare date without a record around it, so that only the merge is tested. a is later
            // than the loaded smallest date and still has to replace it.
            KoInstallDate date;
            date.Decode(boost::json::value(smallest), VoValueSource::AppBundle);
            date.Decode(boost::json::value(VoDateTime::ToIso8601Utc(a)), VoValueSource::Downloaded);
            EXPECT_EQ(date.Value(), a);
        }
        {
            // A downloaded copy without a date leaves a real one.
            KoInstallDate date;
            date.SetValue(a);
            // By order alone the smallest date would win here and wipe out the real install date.
            date.Decode(boost::json::value(smallest), VoValueSource::Downloaded);
            EXPECT_EQ(date.Value(), a);
        }
    }
}

TEST_F(KoPlayerRecordTest, TextForLogsAndConstructors) {
    KoPlayerData data("p7");
    data.Gold->SetValue(1250);
    data.Adk->SetValue("adk-9");
    data.SyncPlayerDataId->SetValue("cur-2");
    data.InstallDate->SetValue(DateTime(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc));
    // The previous data id is not set and prints as nothing, which leaves two spaces before
    // Installed. A missing ADK is spelled out as [null], as the next check shows.
    EXPECT_EQ(data.ToString(),
              "Id = p7 Name = Player ADK = adk-9 Reset Id = -1 Cur Data Id = cur-2 Prev Data Id =  "
              "Installed = 01/02/2024 03:04:05 Gold = 1250 Stars = 0");
    EXPECT_EQ(KoPlayerData("local").ToString().find("ADK = [null]") != std::string::npos, true);

    EXPECT_EQ(data.MainPath().GetPath(), platform::Application::GetPersistentDataPath() + "/PlayerData/p7.voconfig");
    EXPECT_EQ(data.Checks(), VoValidityChecks::Optional);
    // A record made without an id gets a placeholder id and a folder name of its own, which keeps
    // it apart from the players' files under PlayerData.
    const KoPlayerData temp;
    EXPECT_EQ(temp.PlayerId(), "TempInstance");
    EXPECT_EQ(temp.MainPath().RelativeFolders(), "NoFilePath");
    EXPECT_EQ(std::string(KoPlayerData::PlayerNameStringKey), "$playerName");
}

TEST_F(KoPlayerRecordTest, EventStatusMembersAndFactoryPlaces) {
    // Records carry the status as a number, as in the merge test's "Status": 1, and merging keeps
    // the higher one. Renumbering a member would change both what stored copies mean and which
    // status wins.
    ExpectEnumGoldenTable<KoPlayerData::KoEventState::KoEventStatus>(
        "Quorvalen.Game.Backend.KoPlayerData.KoEventState.KoEventStatus",
        {{"NotStarted", 0}, {"InProgress", 1}, {"Expired", 2}, {"Completed", 3}});
    // The factory is reset before the lookups and again after them, so this test neither depends
    // on earlier registrations nor passes its own on.
    VoValueFactory::ResetForTests();
    for (const auto& [type, place] :
         std::vector<std::pair<std::type_index, int>>{{typeid(KoInstallDate), 63},
                                                      {typeid(KoMilestones), 72},
                                                      {typeid(KoPlayerData), 73},
                                                      {typeid(KoPlayerData::KoEventState), 74}}) {
        std::shared_ptr<VoValue> made = VoValueFactory::GetFactory()->Get(type);
        ASSERT_NE(made, nullptr) << place;
        const VoValue& value = *made;
        // typeid on a reference to a polymorphic object gives the type that was really made, so a
        // factory entry that built some other value class would fail here.
        EXPECT_EQ(std::type_index(typeid(value)), type) << place;
    }
    VoValueFactory::ResetForTests();
}

}  // namespace
