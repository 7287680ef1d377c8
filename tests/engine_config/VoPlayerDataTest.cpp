/*
 * Takes player records through real files: load, change, save and reload, with the local test
 * file, the sync files and the copies of bad saves beside them. Load builds a new record from
 * disk, so a second Load of the same id knows only what a save or the test itself wrote. Tests of
 * bad input write the file by hand before loading, then check the values, their sources, the log
 * lines and the names left in the folder. A LogCapture has to exist before the call whose lines it
 * is to hold.
 */
#include "PlayerDataTestSupport.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoJsonDom.h"
#include "platform/engine/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// gtest builds a new fixture for each test, so the folders are set up before the body runs and
// last until it ends. The tests share the id p1 and count on finding nothing under it:
// SavesOnlyWithUnsavedChanges, for one, expects no save file at first.
class PlayerDataTest : public ::testing::Test {
protected:
    PlayerFolders folders;

    // Gives a record that shares no state in memory with earlier ones of the same id. It loads in
    // Fix mode; tests that need Silent call LoadCombined themselves.
    static std::shared_ptr<StandInSaveRecord> Load(const std::string& id) {
        auto record = std::make_shared<StandInSaveRecord>(id);
        record->LoadCombined(VoValidationMode::Fix, true);
        return record;
    }
};

TEST_F(PlayerDataTest, PathsOfOnePlayer) {
    StandInSaveRecord record("p1");
    EXPECT_EQ(record.PlayerId(), "p1");
    EXPECT_EQ(record.MainPath().GetPath(), platform::Application::GetPersistentDataPath() + "/PlayerData/p1.voconfig");
    EXPECT_EQ(record.SyncRequestCachePath().GetPath(),
              platform::Application::GetPersistentDataPath() + "/PlayerDataSync/p1.voconfig");
    EXPECT_EQ(record.SyncResponseStagingPath().GetPath(),
              platform::Application::GetTemporaryCachePath() + "/PlayerDataSync/p1.voconfig");
    EXPECT_EQ(record.TestPath().GetPath(),
              platform::Application::GetTemporaryCachePath() + "/PlayerDataTest/p1.voconfig");
    // Only the last folder name counts, and the constructor cuts its folder argument the same way,
    // so "Some/Folder" saves under "Folder".
    EXPECT_EQ(VoPlayerData::RelativePathToLastFolderName("A/B/PlayerData"), "PlayerData");
    EXPECT_EQ(VoPlayerData("p2", "Some/Folder").MainPath().RelativeFolders(), "Folder");

    // An id from outside that would name a file elsewhere is refused.
    EXPECT_THROW(StandInSaveRecord("../p1"), std::invalid_argument);
}

TEST_F(PlayerDataTest, SavesOnlyWithUnsavedChanges) {
    auto record = Load("p1");
    // Loading a player without a file leaves the record unchanged, so there is nothing to save and
    // no file of defaults appears.
    EXPECT_FALSE(record->SaveIfDirty());
    EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("p1")));

    record->Level->SetValue(4);
    record->Gold->SetValue(90);
    EXPECT_TRUE(record->SaveIfDirty());
    // The first save clears the unsaved state and turns the values to AppBundle; a second one
    // right after it finds nothing to write.
    EXPECT_FALSE(record->SaveIfDirty());
    EXPECT_TRUE(record->Level->IsFromSource(VoValueSource::AppBundle));

    auto reloaded = Load("p1");
    EXPECT_EQ(reloaded->Level->Value(), 4);
    EXPECT_EQ(reloaded->Gold->Value(), 90);
    EXPECT_TRUE(reloaded->Level->IsFromSource(VoValueSource::AppBundle));
    // Values read from the save do not count as changes, or each start of the game would rewrite
    // the file.
    EXPECT_FALSE(reloaded->SaveIfDirty());
}

TEST_F(PlayerDataTest, TestFileLoadsOverTheSave) {
    auto record = Load("p1");
    record->Level->SetValue(4);
    record->SaveIfDirty();
    const auto testFile =
        std::filesystem::path(platform::Application::GetTemporaryCachePath()) / "PlayerDataTest" / "p1.voconfig";
    std::filesystem::create_directories(testFile.parent_path());
    // The test file names only Gold.Bank, so the layers combine value by value: Level keeps 4 from
    // the save with source AppBundle, while Bank becomes 7 with source LocalTest.
    std::ofstream(testFile) << R"({"Gold": {"Bank": 7}})";

    auto loaded = Load("p1");
    EXPECT_EQ(loaded->Level->Value(), 4);
    EXPECT_TRUE(loaded->Level->IsFromSource(VoValueSource::AppBundle));
    EXPECT_EQ(loaded->Gold->GetBank(), 7);
    EXPECT_TRUE(loaded->Gold->Bank->IsFromSource(VoValueSource::LocalTest));
}

// A broken local test file is skipped in part or whole, never silently; the
// save below it stays in play.
struct BrokenTestLayerCase {
    // The logged text is only part of the expected line; the test also wants the folder name
    // PlayerDataTest in that same line, so the message tells which file was at fault.
    const char* name;
    const char* testFile;
    const char* logged;
};

class BrokenTestLayerTest : public PlayerDataTest, public ::testing::WithParamInterface<BrokenTestLayerCase> {};

TEST_P(BrokenTestLayerTest, IsLoggedAndTheSaveStays) {
    const BrokenTestLayerCase& c = GetParam();
    auto record = Load("p1");
    record->Level->SetValue(4);
    record->SaveIfDirty();
    const auto testFile =
        std::filesystem::path(platform::Application::GetTemporaryCachePath()) / "PlayerDataTest" / "p1.voconfig";
    std::filesystem::create_directories(testFile.parent_path());
    std::ofstream(testFile) << c.testFile;

    LogCapture log;
    auto loaded = std::make_shared<StandInSaveRecord>("p1");
    // Loaded in Silent mode on purpose: a quiet validation must not hide the message about the
    // broken file.
    loaded->LoadCombined(VoValidationMode::Silent, false);
    EXPECT_EQ(loaded->Level->Value(), 4);
    bool found = false;
    for (const std::string& line : log.sink->Texts()) {
        found = found || (line.find(c.logged) != std::string::npos && line.find("PlayerDataTest") != std::string::npos);
    }
    EXPECT_TRUE(found) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTestLayerTest,
    ::testing::Values(BrokenTestLayerCase{"DoesNotParse", R"({"Gold": )", "test file for player=p1 not loaded"},
                      BrokenTestLayerCase{"AValueOfTheWrongKind", R"({"Coins": "many", "Gold": {"Bank": 7}})",
                                          "test file for player=p1 did not decode whole"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save of typed counts, for saves that fail in many places.
class CountsRecord : public VoPlayerData {
public:
    explicit CountsRecord(const std::string& playerId)
        : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

    // The items are typed as VoInt, so each text such as "many" is a decode failure of its own
    // under its own key.
    VO_FIELD(VoDictionary<VoInt>, Counts, VoValidityChecks::Optional);
};

TEST_F(PlayerDataTest, ATestFileOverASaveBrokenInManyPlacesReportsOnlyItsOwnFailure) {
    // The save's failures were gathered one walk of the record each: minutes
    // under the sanitizers for a save this broken.
    constexpr int kFailures = 10000;
    std::string save = R"({"Counts": {)";
    // Builds {"Counts": {"c0": "many","c1": "many", ...}} up to c9999, with a comma before each
    // entry but the first.
    for (int i = 0; i < kFailures; ++i) save += (i > 0 ? ",\"c" : "\"c") + std::to_string(i) + "\": \"many\"";
    std::filesystem::create_directories(PlayerFolders::SaveFile("p1").parent_path());
    std::ofstream(PlayerFolders::SaveFile("p1")) << save + "}}";
    const auto testFile =
        std::filesystem::path(platform::Application::GetTemporaryCachePath()) / "PlayerDataTest" / "p1.voconfig";
    std::filesystem::create_directories(testFile.parent_path());
    // c1 replaces an entry that is broken in the save, and t is the test file's own single
    // failure.
    std::ofstream(testFile) << R"({"Counts": {"c1": 5, "t": "bad"}})";

    LogCapture log;
    CountsRecord record("p1");
    const auto start = std::chrono::steady_clock::now();
    record.LoadCombined(VoValidationMode::Silent, false);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(record.Counts->Item("c1").Value(), 5);
    // An entry that fails to decode still takes its place in the dictionary: 10000 keys from the
    // save plus t make 10001, and c1, present in both files, counts once.
    EXPECT_EQ(record.Counts->Count(), kFailures + 1);
    std::vector<std::string> warned;
    for (const std::string& line : log.sink->Texts()) {
        if (line.find("test file for player=p1 did not decode whole") != std::string::npos) warned.push_back(line);
    }
    // One line, naming Counts.t, shows that none of the 10000 failures left by the save is charged
    // to the test file.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("Counts.t: "), std::string::npos) << warned[0];
}

TEST_F(PlayerDataTest, ANewPlayerWithoutASaveReportsNoFaultOfIt) {
    LogCapture log;
    auto record = Load("p1");
    // A missing file is the normal state of a new player, not a failed decode: no exception is
    // kept, and no line about the save file is logged.
    EXPECT_EQ(record->DecodeException(), nullptr);
    EXPECT_FALSE(LogHas(log, "save file for player=p1"));
}

TEST_F(PlayerDataTest, UnreadableSaveIsKeptAside) {
    const auto path = PlayerFolders::SaveFile("p1");
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path);
        // The text breaks off inside a key, so it does not parse and nothing of it is used: Level
        // is the default 1, not the 7 that stands before the break.
        out << R"({"Level": 7, "Gold": {"Ba)";
    }
    auto record = Load("p1");
    ASSERT_NE(record->DecodeException(), nullptr);
    EXPECT_EQ(record->Level->Value(), 1);
    // The bad file is moved, not copied, which frees the name for the next save while the player's
    // bytes survive under .corrupt.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), R"({"Level": 7, "Gold": {"Ba)");

    record->Level->SetValue(2);
    EXPECT_TRUE(record->SaveIfDirty());
    EXPECT_EQ(Load("p1")->Level->Value(), 2);
    EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), R"({"Level": 7, "Gold": {"Ba)");

    // A second bad save is kept beside the first, not over it.
    {
        std::ofstream out(path);
        // This parses, but a list cannot be a record, so it is set aside like a broken file. Since
        // .corrupt is taken by other bytes, it goes to .corrupt.1.
        out << "[1, 2]";
    }
    ASSERT_NE(Load("p1")->DecodeException(), nullptr);
    EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), R"({"Level": 7, "Gold": {"Ba)");
    EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt.1"), "[1, 2]");
}

// A link holds its name, even one in a loop or one that leads nowhere: the
// copy of a bad save goes to the next free name and the links stay as they were.
TEST_F(PlayerDataTest, LinksWhereACopyWouldGoAreNamesTaken) {
    const auto path = PlayerFolders::SaveFile("p1");
    const std::string aside = path.string() + ".corrupt";
    // The two texts reach the search for a free name in different ways: the first does not parse
    // at all, the second parses but holds a Level of the wrong kind. Level ends at the default 1
    // in both.
    for (const char* text : {R"({"Level": 7, "Gold": {"Ba)", R"({"Level":"seven","Coins":900})"}) {
        SCOPED_TRACE(text);
        // The folder is emptied for each text, or the second round would find .corrupt.2 taken by
        // the first.
        std::filesystem::remove_all(path.parent_path());
        std::filesystem::create_directories(path.parent_path());
        // This link points to its own name, so following it fails with an error, while the one
        // below points to nothing, so a check that follows links would call the name free. Both
        // have to be seen as entries in the folder, not as what they lead to.
        std::filesystem::create_symlink(path.filename().string() + ".corrupt", aside);
        std::filesystem::create_symlink("nowhere", aside + ".1");
        std::ofstream(path) << text;

        std::shared_ptr<StandInSaveRecord> record;
        ASSERT_NO_THROW(record = Load("p1"));
        EXPECT_EQ(record->Level->Value(), 1);
        EXPECT_EQ(ConfigFolders::Read(aside + ".2"), text);
        EXPECT_EQ(std::filesystem::read_symlink(aside), path.filename().string() + ".corrupt");
        EXPECT_EQ(std::filesystem::read_symlink(aside + ".1"), "nowhere");
        // A copy written through the second link would have created this file.
        EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "nowhere"));
    }
}

// Only files are read for an earlier copy of the same bytes: a pipe there
// would block the load for ever (a device would never end).
TEST_F(PlayerDataTest, APipeWhereACopyWouldGoIsNotRead) {
    const auto path = PlayerFolders::SaveFile("p1");
    const std::string aside = path.string() + ".corrupt";
    std::filesystem::create_directories(path.parent_path());
    // Opening a pipe to read waits until someone opens it to write, and no one does here; a load
    // that compared the new bytes with this entry would hang.
    ASSERT_EQ(::mkfifo(aside.c_str(), 0644), 0);
    const std::string text = R"({"Level":"seven","Coins":900})";
    std::ofstream(path) << text;

    auto record = Load("p1");
    // The file parses, so Coins is read although Level before it fails, and the copy takes the
    // next name, .corrupt.1.
    EXPECT_EQ(record->Coins->Value(), 900);
    EXPECT_EQ(ConfigFolders::Read(aside + ".1"), text);
    EXPECT_EQ(std::filesystem::status(aside).type(), std::filesystem::file_type::fifo);
}

TEST_F(PlayerDataTest, SyncFilesAndDeletion) {
    auto record = Load("p1");
    EXPECT_FALSE(record->HasCachedSyncRequest());
    record->WriteCachedSyncRequest(R"({"req":1})", false);
    record->WriteStagedSyncResponse(R"({"resp":1})", false);
    EXPECT_TRUE(record->HasCachedSyncRequest());
    EXPECT_TRUE(record->HasStagedSyncResponse());

    LogCapture log;
    EXPECT_TRUE(record->DeleteCachedSyncRequest(true));
    // Deleting what is already gone is no error; it just returns false.
    EXPECT_FALSE(record->DeleteCachedSyncRequest(true));
    EXPECT_TRUE(LogHas(log, "Player Data Sync: Delete cached sync request for player=p1"));
    EXPECT_TRUE(record->DeleteStagedSyncResponse(false));
    EXPECT_FALSE(record->HasStagedSyncResponse());

    record->Level->SetValue(3);
    record->SaveIfDirty();
    LogCapture deletion;
    record->DeleteAllLocalFiles();
    EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("p1")));
    EXPECT_TRUE(LogHas(deletion, "Deleting all Player Data files for player=p1"));
    // Both sync files were deleted above, so the save is the only file left. A count of one shows
    // that absent files are not reported as deleted.
    int deleted = 0;
    for (const std::string& line : deletion.sink->Texts()) {
        if (line.find("Deleting file at path=") != std::string::npos) ++deleted;
    }
    EXPECT_EQ(deleted, 1);
}

TEST_F(PlayerDataTest, ALoadRemovesWhatKilledWritesOfTheRecordAndTheSyncFilesLeftAndNothingElse) {
    auto record = Load("p1");
    record->WriteCachedSyncRequest(R"({"req":1})", false);
    record->WriteStagedSyncResponse(R"({"resp":1})", false);
    // A writer that is gone (the pid of a reaped child) and one that still runs.
    const pid_t gone = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output copied
    // from the test process. Once waitpid has reaped it, its pid names no running process.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The process that started the test serves as the live writer, since it has a pid other than
    // the test's own.
    const std::string live = std::to_string(::getppid());
    std::vector<std::filesystem::path> kept;
    std::vector<std::filesystem::path> left;
    // A run that saves nothing (the record unchanged, the server not reached)
    // still loads the record.
    for (const std::filesystem::path& path : {std::filesystem::path(record->MainPath().GetPath()),
                                              std::filesystem::path(record->SyncRequestCachePath().GetPath()),
                                              std::filesystem::path(record->SyncResponseStagingPath().GetPath())}) {
        std::filesystem::create_directories(path.parent_path());
        const std::string name = path.filename().string();
        const auto beside = [&path](const std::string& other) { return path.parent_path() / other; };
        // A leftover is told by the whole shape of its name and by its writer's pid: with a dead
        // writer 123, ".p1.voconfig.tmp123-0123456789abcdef-0" goes. The next entry shows that
        // leftovers of another player in the same folder go too, though only p1 is loaded.
        left.push_back(beside("." + name + ".tmp" + std::to_string(gone) + "-0123456789abcdef-0"));
        left.push_back(beside(".p2.voconfig.tmp" + std::to_string(gone) + "-0123456789abcdef-4"));
        kept.push_back(path);
        // Kept because its writer still runs and may be about to rename it into place.
        kept.push_back(beside("." + name + ".tmp" + live + "-0123456789abcdef-0"));
        kept.push_back(beside("p2.voconfig"));
        // Has the dead pid but not the ending of a temporary name, so it may belong to something
        // else and stays.
        kept.push_back(beside("." + name + ".tmp" + std::to_string(gone) + "-notours"));
    }
    for (const auto& path : left) std::ofstream(path) << "{}";
    for (const auto& path : kept) {
        // The two sync files were already written through the record; only the names that do not
        // exist yet, the save itself among them, are filled in.
        if (!std::filesystem::exists(path)) std::ofstream(path) << "{}";
    }

    // The load alone does the cleaning, with no save before or after it.
    Load("p1");
    for (const auto& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(PlayerDataTest, ReplaceByServerDataTakesItsValuesWhateverTheirMergeRuleAndKeepsLocalOnlyValues) {
    auto record = Load("p1");
    record->Level->SetValue(5);
    record->Coins->SetValue(4);
    record->DeviceNote->SetValue("mine");
    // Local-only containers keep what they hold, whatever their children's own switches.
    record->DeviceStats->SetDouble("wins", 3);
    record->DeviceDays->AddInt(2);
    record->SaveIfDirty();

    // A merge would keep the higher local level; a replace takes the server's.
    record->Level->SetMergeRule(VoMergeRule::Max);
    // The rule set on the record has to win over the Max set on Level, which on its own would keep
    // 5 against the server's 2.
    record->SetMergeRule(VoMergeRule::Replace);
    record->Decode(*VoJson::Parse(R"({"Level": 2, "Gold": {"Bank": 3}})").Value, VoValueSource::Downloaded);
    EXPECT_EQ(record->DecodeException(), nullptr);
    EXPECT_EQ(record->Level->Value(), 2);
    // Coins was 4 locally and is absent from the server's text, so it falls back to 0. DeviceNote
    // is absent too but keeps "mine", because it is local-only.
    EXPECT_EQ(record->Coins->Value(), 0) << "an uploaded value the server's copy lacks is not kept";
    EXPECT_EQ(record->Gold->GetBank(), 3);
    EXPECT_TRUE(record->Level->IsFromSource(VoValueSource::Downloaded));
    EXPECT_EQ(record->DeviceNote->Value(), "mine");
    EXPECT_EQ(record->DeviceStats->GetInt("wins", 0), 3);
    ASSERT_EQ(record->DeviceDays->Count(), 1);
    EXPECT_EQ(record->DeviceDays->GetInt(0), 2);
    // The decode must leave the record's own merge rule as the caller set it.
    EXPECT_EQ(record->MergeRule(), VoMergeRule::Replace);
}

}  // namespace

namespace {

struct PartlyDecodedCase {
    const char* name;
    const char* text;
    int level;        // what Level holds after the load
    bool keepsACopy;  // the file did not decode whole
};

// gtest finds this through the namespace of the type, so it has to stay in the same one as
// PartlyDecodedCase.
void PrintTo(const PartlyDecodedCase& c, std::ostream* out) { *out << c.text; }

class PartlyDecodedSaveTest : public PlayerDataTest, public ::testing::WithParamInterface<PartlyDecodedCase> {};

// A file that parses but fails somewhere keeps every key that did decode, is
// copied aside once, and the next save does not put defaults in their place.
TEST_P(PartlyDecodedSaveTest, KeysAfterTheFailureSurviveAndTheFileIsCopiedAside) {
    const PartlyDecodedCase& c = GetParam();
    const auto path = PlayerFolders::SaveFile("p1");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << c.text;
    const std::string copy = path.string() + ".corrupt";

    LogCapture log;
    auto record = Load("p1");
    // A failure costs only its own value: with "seven" Level falls to the default 1, while Coins,
    // which comes after the failure in the text, is still read as 900.
    EXPECT_EQ(record->Level->Value(), c.level);
    EXPECT_EQ(record->Coins->Value(), 900);
    EXPECT_EQ(std::filesystem::exists(copy), c.keepsACopy);
    if (c.keepsACopy) {
        EXPECT_EQ(ConfigFolders::Read(copy), c.text);
        EXPECT_TRUE(LogHas(log, "Player Data: save file for player=p1 did not decode whole"));
        // The same bytes at the next start are not copied again.
        Load("p1");
        EXPECT_FALSE(std::filesystem::exists(copy + ".1"));
    }
    EXPECT_FALSE(record->SaveIfDirty());  // nothing changed: the file stays as it was
    // Unlike a file that does not parse, this one stays under its own name and the .corrupt file
    // is a copy, so the values that did decode are still there at the next start.
    EXPECT_EQ(ConfigFolders::Read(path), c.text);

    // Any change makes the record dirty, and the save then writes it out whole. The reload shows
    // that the broken part is gone from the file and the values that had decoded are not.
    record->Gold->SetValue(120);
    ASSERT_TRUE(record->SaveIfDirty());
    auto reloaded = Load("p1");
    EXPECT_EQ(FirstDecodeError(*reloaded), nullptr);
    EXPECT_EQ(reloaded->Coins->Value(), 900);
    EXPECT_EQ(reloaded->Level->Value(), c.level);
    // The rewritten file decodes whole, so there is no reason for a second copy.
    EXPECT_FALSE(std::filesystem::exists(copy + ".1"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartlyDecodedSaveTest,
    ::testing::Values(
        // A null under a key the record does not declare is no value at all.
        PartlyDecodedCase{"NullUnderAnUndeclaredKey", R"({"Level":7,"OldNote":null,"Coins":900})", 7, false},
        PartlyDecodedCase{"BrokenUploadMarks", R"({"Level":7,"_sync":5,"Coins":900})", 7, true},
        PartlyDecodedCase{"WrongKindOfValue", R"({"Level":"seven","Coins":900})", 1, true},
        PartlyDecodedCase{"NestedFailure", R"({"Level":7,"Gold":{"Bank":"x"},"Coins":900})", 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Free-form numbers that are not finite are written as null; the file the
// game wrote still reads back whole, upload marks included, save after save.
TEST_F(PlayerDataTest, NonFiniteFreeFormNumbersRoundTripWithoutLoss) {
    auto record = Load("p1");
    record->Stats->SetDouble("nan", std::nan(""));
    record->Stats->SetDouble("infinite", std::numeric_limits<double>::infinity());
    record->Stats->SetDouble("wins", 3);
    record->Coins->SetValue(900);
    ASSERT_TRUE(record->SaveIfDirty());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto reloaded = Load("p1");
        EXPECT_EQ(FirstDecodeError(*reloaded), nullptr);
        EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("p1").string() + ".corrupt"));
        // Each round reads what the one before wrote: round 0 finds the 3 set above and stores 4,
        // round 1 finds that 4.
        EXPECT_EQ(reloaded->Stats->GetInt("wins"), 3 + round);
        // The null written for a number that is not finite reads back as no number at all, and not
        // as a decode failure that would have the file copied aside.
        EXPECT_FALSE(reloaded->Stats->ContainsNumber("nan"));
        EXPECT_EQ(reloaded->Coins->Value(), 900);
        // The marks of what is still to be uploaded travel in the save. Coins is not touched
        // inside the loop, so in round 1 its mark can only have come through the file.
        const std::vector<std::string> pending = reloaded->PendingUploadKeys();
        EXPECT_NE(std::find(pending.begin(), pending.end(), "Stats"), pending.end());
        EXPECT_NE(std::find(pending.begin(), pending.end(), "Coins"), pending.end());
        reloaded->Stats->SetDouble("wins", 4 + round);
        ASSERT_TRUE(reloaded->SaveIfDirty());
    }
}

TEST_F(PlayerDataTest, SaveFlushesTheFileAndThenItsFolder) {
    auto record = Load("p1");
    record->Level->SetValue(2);
    std::vector<std::string> steps;
    platform::AtomicFile::SetStepObserverForTests(
        [&steps](std::string_view step, const std::filesystem::path& at) { steps.push_back(std::string(step)); });
    ASSERT_TRUE(record->SaveIfDirty());
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    // The order is what protects the save from a crash. The new bytes must reach the disk before
    // the rename, or the save's name could point to a half-written file; the folder is flushed
    // last because the rename itself is a change to the folder and could otherwise be lost.
    EXPECT_EQ(steps, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
}

}  // namespace
