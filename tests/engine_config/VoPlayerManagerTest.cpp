/*
 * Takes the player manager through a first start, switches, promotion of the guest and refused
 * changes, and compares three places that must agree: the current player in memory, the last
 * player's id and auth flag in the preferences, and the save files on disk. The manager is one
 * shared instance, so ResetForTests stands for a restart, after which CurrentPlayer loads from the
 * preferences again. Tests that provoke assertion failures install a hook that takes the texts and
 * remove it before they end. The last test leaves the manager aside and checks the file store
 * beneath the preferences.
 */
#include "PlayerDataTestSupport.h"

#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Members are initialised in declaration order, so the folders and their preferences store exist
// before the fixture fetches the manager. The reference binds to the shared instance; the fixture
// does not own it.
class PlayerManagerTest : public ::testing::Test {
protected:
    PlayerFolders folders;
    VoPlayerManager& manager = VoPlayerManager::Instance();
};

TEST_F(PlayerManagerTest, FreshInstallLoadsTheGuest) {
    LogCapture log;
    VoPlayer& player = manager.CurrentPlayer();
    EXPECT_EQ(player.PlayerId(), "local");
    EXPECT_FALSE(player.Authenticated());
    EXPECT_TRUE(player.IsDefaultPlayer());
    // Loading a player does not make its data record. The first GetData call does that.
    EXPECT_TRUE(player.IsDataEmpty());
    EXPECT_TRUE(LogHas(log, "VoPlayerManager : ***** On demand player load.   PlayerId = local (guest)"));
    EXPECT_EQ(manager.CurrentPlayerId(), "local");

    // An empty last id is no last player.
    manager.ResetForTests();
    // The auth flag stored next to the id describes a last player. With no such player it must be
    // ignored, so the guest stays unauthenticated although the flag is 1.
    platform::Preferences::SetString("LastPlayerId", "");
    platform::Preferences::SetInt("LastPlayerAuth", 1);
    EXPECT_EQ(manager.CurrentPlayer().PlayerId(), "local");
    EXPECT_FALSE(manager.CurrentPlayer().Authenticated());
}

TEST_F(PlayerManagerTest, LastPlayerComesFromThePreferences) {
    VoPlayerManager::SetLastPlayerId("acc1");
    VoPlayerManager::SetLastPlayerAuth(true);
    // Reads the store itself instead of calling the getter, which shows that the setter has
    // already written the id through.
    EXPECT_TRUE(std::get<std::string>(folders.preferences->Load().at("LastPlayerId")) == "acc1");
    // Storing a last id loads nothing. The manager has no valid player and no current id until
    // CurrentPlayer is called.
    EXPECT_FALSE(manager.IsPlayerValid());
    EXPECT_EQ(manager.CurrentPlayerId(), std::nullopt);
    VoPlayer& player = manager.CurrentPlayer();
    EXPECT_EQ(player.PlayerId(), "acc1");
    EXPECT_TRUE(player.Authenticated());

    VoPlayerManager::SetLastPlayerId(std::nullopt);
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), std::nullopt);
}

TEST_F(PlayerManagerTest, ProfileLoadsSavesAndResets) {
    VoPlayer& player = manager.CurrentPlayer();
    // No save file exists yet, so the record starts from its code defaults: Gold is 100 and Level
    // is 1.
    StandInSaveRecord* data = player.GetData<StandInSaveRecord>();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(player.IsDataEmpty());
    EXPECT_EQ(data->Gold->Value(), 100);
    EXPECT_NE(player.ToString().find("Id = local [guest] Summary = "), std::string::npos);

    // The change marks the record dirty. The first SaveIfDirty writes the file and returns true,
    // the second finds nothing new and returns false.
    data->Level->SetValue(3);
    EXPECT_TRUE(player.SaveIfDirty());
    EXPECT_FALSE(player.SaveIfDirty());
    EXPECT_TRUE(std::filesystem::exists(PlayerFolders::SaveFile("local")));

    // SaveAs writes a copy under another id without rebinding the record, which still belongs to
    // "local" afterwards.
    player.SaveAs("copy1");
    EXPECT_EQ(data->PlayerId(), "local");
    const std::string copy = ConfigFolders::Read(PlayerFolders::SaveFile("copy1"));
    // The line break and four blanks in the search text also pin the indented layout of the file.
    EXPECT_NE(copy.find("\n    \"Level\": 3"), std::string::npos) << copy;

    // The reset drops the record in memory and deletes its file. The record is therefore fetched
    // anew below instead of through the data pointer, and its Level is back from 3 to 1.
    player.ResetPlayerLocally();
    EXPECT_TRUE(player.IsDataEmpty());
    EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("local")));
    EXPECT_EQ(player.GetData<StandInSaveRecord>()->Level->Value(), 1);
}

TEST_F(PlayerManagerTest, RecordsThatCannotBeMadeAreReported) {
    std::vector<std::string> failures;
    // The hook captures a local vector by reference, so it has to be removed before the vector
    // goes out of scope.
    VoAssert::SetFailureHook([&failures](const std::string& text) { failures.push_back(text); });
    // An id that is no plain file name makes no record.
    std::unique_ptr<VoPlayer> player = manager.LoadPlayer("../escape", false);
    // LoadPlayer accepted the id without a report, because the record is made on demand. The
    // failure is reported and thrown here, at the first access to the data.
    EXPECT_THROW(player->Data(), std::runtime_error);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Could not create player data of type="), std::string::npos) << failures[0];

    VoPlayer valid("p1", false, VoPlayerDataType::Of<StandInSaveRecord>());
    // Asking for a record of another type than the profile's own gives null and a report, but no
    // exception.
    EXPECT_EQ(valid.GetData<VoItemCounter>(), nullptr);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("Invalid data type: VoItemCounter"), std::string::npos) << failures[1];

    // An empty type info is already reported by the constructor, before any data is asked for.
    VoPlayer untyped("p2", false, VoPlayerDataTypeInfo{});
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[2].find("Type must be assignable to VoPlayerData.  Found="), std::string::npos) << failures[2];
    VoAssert::SetFailureHook(nullptr);
}

TEST_F(PlayerManagerTest, DoesPlayerExistCreatesNoFile) {
    EXPECT_FALSE(manager.DoesPlayerExist("nobody"));
    EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("nobody")));
    std::filesystem::create_directories(PlayerFolders::SaveFile("someone").parent_path());
    // The file's presence decides, so an empty object is content enough. The temporary stream
    // closes at the end of the statement, which puts the file on disk before the query.
    std::ofstream(PlayerFolders::SaveFile("someone")) << "{}";
    EXPECT_TRUE(manager.DoesPlayerExist("someone"));
}

TEST_F(PlayerManagerTest, SwitchingPlayers) {
    LogCapture log;
    manager.SwitchPlayers("acc1", true);
    EXPECT_TRUE(LogHas(log, "VoPlayerManager : Switching player <none> to 'acc1'"));
    EXPECT_EQ(manager.CurrentPlayerId(), "acc1");
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), "acc1");
    EXPECT_TRUE(VoPlayerManager::GetLastPlayerAuth());

    // The test never saves this change. The acc1 file checked below exists because switching away
    // saves the old player.
    manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->SetValue(8);
    manager.SwitchPlayers("acc2", false);
    EXPECT_TRUE(LogHas(log, "VoPlayerManager : Switching player from acc1 to 'acc2'"));
    EXPECT_TRUE(LogHas(log, "VoPlayerManager : Old player : Id = acc1 [auth]"));
    EXPECT_TRUE(std::filesystem::exists(PlayerFolders::SaveFile("acc1")));
    EXPECT_FALSE(VoPlayerManager::GetLastPlayerAuth());

    // The same id again: skipped, nothing stored.
    VoPlayerManager::SetLastPlayerId("other");
    // "other" is a marker: had the skipped switch stored anything, the last id would read acc2
    // again. The new auth flag is dropped as well, so acc2 stays unauthenticated.
    manager.SwitchPlayers("acc2", true);
    EXPECT_TRUE(LogHas(log, "VoPlayerManager : Skipping switching player from acc2 to 'acc2'"));
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), "other");
    EXPECT_FALSE(manager.CurrentPlayer().Authenticated());
}

TEST_F(PlayerManagerTest, PromotingTheGuestMovesItsSave) {
    VoPlayer& guest = manager.CurrentPlayer();
    guest.GetData<StandInSaveRecord>()->Level->SetValue(6);
    // Level 6 has not been saved at this point, so the promotion itself must carry it over. The
    // guest reference is not used after this call; the current player is fetched again.
    manager.PromoteDefaultPlayer("acc9", true);

    EXPECT_EQ(manager.CurrentPlayerId(), "acc9");
    EXPECT_TRUE(manager.CurrentPlayer().Authenticated());
    EXPECT_EQ(manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->Value(), 6);
    EXPECT_FALSE(std::filesystem::exists(PlayerFolders::SaveFile("local")));
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), "acc9");

    // Only the guest can be promoted.
    try {
        // The current player is acc9 by now, no longer the guest, so the call must throw and leave
        // acc9 current.
        manager.PromoteDefaultPlayer("acc10", true);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid player exception: Cannot promote CurrentPlayer because player is not the default");
    }
    EXPECT_EQ(manager.CurrentPlayerId(), "acc9");
}

TEST_F(PlayerManagerTest, PromotingAGuestThatNeverSaved) {
    // Loads the guest without making a record or a file. The promotion must still write a save for
    // acc3, holding the defaults.
    manager.CurrentPlayer();
    manager.PromoteDefaultPlayer("acc3", false);
    EXPECT_EQ(manager.CurrentPlayerId(), "acc3");
    EXPECT_TRUE(std::filesystem::exists(PlayerFolders::SaveFile("acc3")));
    EXPECT_EQ(manager.CurrentPlayer().GetData<StandInSaveRecord>()->Gold->Value(), 100);
}

// The new id comes from the game server. A promotion that cannot complete
// leaves the guest as it was: current, with its save, loaded again at the next start.
struct RefusedPromotionCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* newId;
    // A folder made in the player-data folder first ("" for none).
    const char* folder;
};

// The base fixture derives from plain testing::Test, so the parameter comes in through
// WithParamInterface.
class RefusedPromotionTest : public PlayerManagerTest, public ::testing::WithParamInterface<RefusedPromotionCase> {};

TEST_P(RefusedPromotionTest, KeepsTheGuestAndItsSave) {
    const RefusedPromotionCase& c = GetParam();
    manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->SetValue(6);
    // The guest's file must exist before the refused promotion, or its survival could not be
    // checked.
    ASSERT_TRUE(manager.CurrentPlayer().SaveIfDirty());
    const std::filesystem::path playerData = PlayerFolders::SaveFile("local").parent_path();
    if (*c.folder != '\0') std::filesystem::create_directories(playerData / c.folder);
    std::vector<std::string> failures;
    VoAssert::SetFailureHook([&failures](const std::string& text) { failures.push_back(text); });

    // The cases fail for different reasons, such as a bad id or a file that cannot be written, so
    // the type of the exception is left open.
    EXPECT_ANY_THROW(manager.PromoteDefaultPlayer(c.newId, true));
    VoAssert::SetFailureHook(nullptr);
    EXPECT_EQ(manager.CurrentPlayerId(), "local");
    // The guest was loaded on demand, which stores no last id. If the refused id were stored, the
    // next start would load that player instead of the guest.
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(PlayerFolders::SaveFile("local")));
    const std::filesystem::path persistent = platform::Application::GetPersistentDataPath();
    // The two places where the ids with a slash would land if they were joined to the folder
    // unchecked. Folder "a" exists in its case, so a missing folder cannot be what stops the
    // write.
    EXPECT_FALSE(std::filesystem::exists(persistent / "escape.voconfig"));
    EXPECT_FALSE(std::filesystem::exists(playerData / "a" / "b.voconfig"));

    // The next start loads the guest with its progress.
    manager.ResetForTests();
    EXPECT_EQ(manager.CurrentPlayer().PlayerId(), "local");
    EXPECT_EQ(manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->Value(), 6);
}

// The lambda names the tests after their cases, as in
// Cases/RefusedPromotionTest.KeepsTheGuestAndItsSave/ClimbsOut.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedPromotionTest,
                         ::testing::Values(RefusedPromotionCase{"ClimbsOut", "../escape", ""},
                                           RefusedPromotionCase{"NamesAFolder", "a/b", "a"},
                                           RefusedPromotionCase{"Empty", "", ""},
                                           RefusedPromotionCase{"TheGuestItself", "local", ""},
                                           // A folder where the new save file goes: it cannot be written.
                                           RefusedPromotionCase{"FileCannotBeWritten", "acc7", "acc7.voconfig"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerManagerTest, RefusedSwitchKeepsThePreviousPlayer) {
    manager.SwitchPlayers("acc1", true);
    manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->SetValue(4);
    std::vector<std::string> failures;
    VoAssert::SetFailureHook([&failures](const std::string& text) { failures.push_back(text); });
    LogCapture log;
    // An id that is no plain file name makes no record.
    EXPECT_THROW(manager.SwitchPlayers("../escape", false), std::runtime_error);
    VoAssert::SetFailureHook(nullptr);
    EXPECT_FALSE(failures.empty());

    // Checked before CurrentPlayer is used, because that call loads on demand: with no player left
    // it would load acc1 from the preferences and hide the loss.
    ASSERT_TRUE(manager.IsPlayerValid());
    EXPECT_EQ(manager.CurrentPlayerId(), "acc1");
    EXPECT_TRUE(manager.CurrentPlayer().Authenticated());
    EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), "acc1");
    EXPECT_TRUE(VoPlayerManager::GetLastPlayerAuth());
    // Saving on focus, pause and quit goes on working.
    manager.CurrentPlayer().GetData<StandInSaveRecord>()->Level->SetValue(5);
    EXPECT_TRUE(manager.CurrentPlayer().SaveIfDirty());

    // A profile without a record names it "[null]".
    VoAssert::SetFailureHook([](const std::string&) {});
    std::unique_ptr<VoPlayer> broken = manager.LoadPlayer("a/b", false);
    // ToString copes with a record that cannot be made, whereas Data throws for such an id. The
    // empty hook above swallows the report.
    EXPECT_EQ(broken->ToString(), "Id = a/b [guest] Summary = [null]");
    VoAssert::SetFailureHook(nullptr);
}

TEST_F(PlayerManagerTest, InstanceIsOneAcrossThreads) {
    // Sized before the threads start, so each one writes its own element and needs no lock.
    std::vector<VoPlayerManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value, since the loop variable changes while the threads run.
        threads.emplace_back([&seen, i] { seen[i] = &VoPlayerManager::Instance(); });
    }
    // Joining makes the writes of the threads visible here, so the vector may be read only after
    // it.
    for (auto& thread : threads) thread.join();
    for (VoPlayerManager* instance : seen) EXPECT_EQ(instance, &manager);
}

TEST(PreferencesTest, FileStoreRoundTripsAndReplacesAtomically) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quorv-t1-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "Preferences.txt").string();
    platform::FilePreferencesStore store(path);
    EXPECT_TRUE(store.Load().empty());

    platform::PreferencesStore::Entries entries;
    // A tab, a line break and a backslash would upset a file of tab-separated lines unless they
    // are escaped. They must come back unchanged.
    entries["LastPlayerId"] = std::string("tab\there\nnew \\ line");
    entries["LastPlayerAuth"] = int32_t{1};
    store.Store(entries);
    // A new store object reads the file, so the result cannot come from anything the first one
    // holds.
    EXPECT_EQ(platform::FilePreferencesStore(path).Load(), entries);
    // Nothing but the file itself stays in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // Neither a line without fields nor an integer entry whose value is no number spoils the load.
    // Both are passed over and the good entries stay.
    std::ofstream(path, std::ios::app) << "garbage line\ni\tBad\tnotanumber\n";
    EXPECT_EQ(platform::FilePreferencesStore(path).Load(), entries);

    platform::Preferences::SetStore(std::make_shared<platform::FilePreferencesStore>(path));
    EXPECT_EQ(platform::Preferences::GetInt("LastPlayerAuth"), 1);
    // An integer entry is not converted to text; the caller's fallback is returned.
    EXPECT_EQ(platform::Preferences::GetString("LastPlayerAuth", "x"), "x");

    // A store that cannot be written keeps the entries and reports it.
    platform::Preferences::SetStore(
        std::make_shared<platform::FilePreferencesStore>((folder / "Preferences.txt" / "x").string()));
    // The store's path lies beneath Preferences.txt, a plain file, so nothing can be created
    // there. Save returns false, yet the 0 set here is read back rather than the fallback 5.
    platform::Preferences::SetInt("LastPlayerAuth", 0);
    EXPECT_FALSE(platform::Preferences::Save());
    EXPECT_EQ(platform::Preferences::GetInt("LastPlayerAuth", 5), 0);
    // The preferences are shared by the whole process, so a memory store replaces the one whose
    // folder is about to be deleted.
    platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
    std::filesystem::remove_all(folder);
}

}  // namespace
