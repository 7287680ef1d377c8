// Saving the player's record: a child process killed at each step of a save
// (and at random moments of saves in a loop) leaves the old or the new
// record whole; a record that stops decoding is kept aside byte for byte and
// never saved over.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "platform/engine/AtomicFile.h"
#include "tests/game_backend/KoPlayerTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace fs = std::filesystem;

namespace {

class KoPlayerSaveTest : public KoPlayerRecordFixture {
protected:
    static fs::path SaveFile() {
        return fs::path(platform::Application::GetPersistentDataPath()) / "PlayerData" / "local.voconfig";
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A fresh record loaded from the save file, as a new process would.
    static std::shared_ptr<KoPlayerData> LoadFromDisk() {
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        auto data = std::make_shared<KoPlayerData>("local");
        data->LoadCombined(VoValidationMode::Fix, false);
        return data;
    }
    // A player well into the game: 500 levels, a task per level.
    static void Progress(KoPlayerData& data, int gold) {
        data.PuzzlesCompleted->SetValue(500);
        data.SetGold(gold);
        for (int i = 0; i < 500; ++i) data.UpdateTaskState("task" + std::to_string(i), "Complete");
    }
    void SaveOld() {
        KoPlayerData& data = *KoPlayerManager::Data();
        data.SetGold(1111);
        ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());
    }
};

// In the child: change the record and save, killed by SIGKILL when the save
// reaches killAt ("" runs the save to its end). Returns the child's status.
int SaveInChild(const std::string& killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        KoPlayerData& data = *KoPlayerManager::Data();
        data.SetGold(2222);
        data.PuzzlesCompleted->SetValue(500);
        platform::AtomicFile::SetStepObserverForTests([killAt](std::string_view step, const fs::path&) {
            if (step == killAt) ::kill(::getpid(), SIGKILL);
        });
        KoPlayerManager::CurrentPlayer().SaveIfDirty();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(KoPlayerSaveTest, AKillAtEachStepLeavesTheOldOrTheNewRecord) {
    struct Case {
        const char* killAt;
        int expectedGold;
    };
    const Case cases[] = {
        {"sync file", 1111},    // written and flushed, not yet in place
        {"rename", 2222},       // in place, folder not yet flushed
        {"sync folder", 2222},  // done
        {"", 2222},             // not killed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killAt);
        fs::remove(SaveFile());
        VoPlayerManager::Instance().ResetForTests();
        SaveOld();
        const int status = SaveInChild(c.killAt);
        if (*c.killAt != '\0') {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::shared_ptr<KoPlayerData> loaded = LoadFromDisk();
        EXPECT_EQ(loaded->DecodeException(), nullptr);
        EXPECT_EQ(loaded->GetGold(), c.expectedGold);
        EXPECT_EQ(loaded->PuzzlesCompleted->Value(), c.expectedGold == 2222 ? 500 : 0);
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".corrupt"));
    }
}

// Saves in a loop, killed after a different delay each round: whatever the
// moment, the file holds one whole record.
TEST_F(KoPlayerSaveTest, KilledAtRandomMomentsTheFileIsAlwaysAWholeRecord) {
    SaveOld();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            KoPlayerData& data = *KoPlayerManager::Data();
            for (int gold = 2000; gold < 2000 + 100000; ++gold) {
                Progress(data, gold);
                KoPlayerManager::CurrentPlayer().SaveIfDirty();
                // After the first save the parent's clock starts: the kill lands in a later one.
                if (gold == 2000) (void)!::write(ready[1], "s", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + round * 900));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::shared_ptr<KoPlayerData> loaded = LoadFromDisk();
        ASSERT_EQ(loaded->DecodeException(), nullptr);
        EXPECT_GE(loaded->GetGold(), 2000);
        EXPECT_EQ(loaded->GetNumCompletedTasks(), 500);
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".corrupt"));
    }
    // A killed writer's temporary is never taken for the record.
    KoPlayerData& data = *KoPlayerManager::Data();
    data.SetGold(7);
    ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());
    EXPECT_EQ(LoadFromDisk()->GetGold(), 7);
}

TEST_F(KoPlayerSaveTest, ARecordThatStopsDecodingHalfwayIsKeptAsideAndNeverOverwritten) {
    {
        KoPlayerData data("local");
        Progress(data, 3456);
        data.SaveIfDirty();
    }
    const std::string whole = Read(SaveFile());
    const std::string half = whole.substr(0, whole.size() / 2);
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << half;

    KoLogCapture log;
    VoPlayerManager::Instance().ResetForTests();
    KoPlayerData& data = *KoPlayerManager::Data();
    const fs::path aside = SaveFile().string() + ".corrupt";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(Read(aside), half);
    EXPECT_EQ(data.GetGold(), 1000) << "play goes on with a fresh record";
    EXPECT_TRUE(LogHas(log, "unreadable save file for player=local kept aside"));

    data.SetGold(10);
    ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());
    EXPECT_EQ(Read(aside), half);
    EXPECT_EQ(LoadFromDisk()->GetGold(), 10);

    // A second bad file goes beside the first, not over it.
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << "{\"Gold\": {\"Bank\": ";
    VoPlayerManager::Instance().ResetForTests();
    (void)KoPlayerManager::Data();
    EXPECT_EQ(Read(aside), half);
    EXPECT_EQ(Read(aside.string() + ".1"), "{\"Gold\": {\"Bank\": ");
}

// A record whose one field holds the wrong kind: the rest is in play, and
// the file as it was is copied aside before any save replaces it.
TEST_F(KoPlayerSaveTest, APartlyDecodedRecordIsCopiedAsideBeforeItIsSavedOver) {
    const std::string text = R"({"PuzzlesCompleted": 42, "Gold": {"Seed": 1000, "Bank": "lots"}, "Lives": 3})";
    fs::create_directories(SaveFile().parent_path());
    std::ofstream(SaveFile(), std::ios::binary) << text;
    KoPlayerData& data = *KoPlayerManager::Data();
    EXPECT_EQ(data.PuzzlesCompleted->Value(), 42);
    EXPECT_EQ(data.Lives->Value(), 3);
    const fs::path aside = SaveFile().string() + ".corrupt";
    EXPECT_EQ(Read(aside), text);
    data.SetGold(5);
    ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());
    EXPECT_EQ(Read(aside), text);
    EXPECT_EQ(LoadFromDisk()->PuzzlesCompleted->Value(), 42);
}

}  // namespace
