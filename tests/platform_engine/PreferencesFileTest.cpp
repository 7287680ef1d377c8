// The preferences file of the persistent folder when it holds lines this
// build cannot read: they are dropped from the entries, and the file as it
// was is kept beside it before the next store replaces it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

class PreferencesFileTest : public ::testing::Test {
protected:
    PreferencesFileTest() {
        static std::atomic<int> counter{0};
        _folder = fs::temp_directory_path() /
                  ("quorv-preferences-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    ~PreferencesFileTest() override {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    const fs::path& Folder() const { return _folder; }
    fs::path File() const { return _folder / "Preferences.txt"; }
    fs::path Aside(const std::string& suffix = "") const { return File().string() + ".corrupt" + suffix; }

    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    fs::path _folder;
};

TEST_F(PreferencesFileTest, UnreadableLinesAreDroppedAndTheFileKeptAsideBeforeItIsReplaced) {
    // Good lines around a torn one, an unknown kind and a number out of range.
    const std::string damaged = std::string("s\tLastPlayerId\tp1\n") + "s\tVoApplication_Ins\xff\\q\n" +
                                "f\tScale\t1.5\n" + "i\tLastPlayerAuth\t99999999999\n" + "i\tVolume\t7\n";
    Write(File(), damaged);
    platform::FilePreferencesStore store(File().string());
    const platform::PreferencesStore::Entries entries = store.Load();
    EXPECT_EQ(entries, (platform::PreferencesStore::Entries{{"LastPlayerId", std::string("p1")}, {"Volume", 7}}));
    EXPECT_EQ(Read(Aside()), damaged);

    store.Store(entries);
    EXPECT_EQ(Read(Aside()), damaged);
    EXPECT_EQ(store.Load(), entries);
    // What the store wrote reads whole: no second copy.
    EXPECT_FALSE(fs::exists(Aside(".1")));
}

TEST_F(PreferencesFileTest, AWholeFileIsKeptNowhereAndAnEarlierCopyIsNeverReplaced) {
    Write(File(), "s\tLastPlayerId\tp1\n\n");
    platform::FilePreferencesStore store(File().string());
    EXPECT_EQ(store.Load().size(), 1u);
    EXPECT_FALSE(fs::exists(Aside()));

    Write(Aside(), "an earlier copy");
    Write(File(), "garbage without tabs");
    EXPECT_TRUE(store.Load().empty());
    EXPECT_EQ(Read(Aside()), "an earlier copy");
    EXPECT_EQ(Read(Aside(".1")), "garbage without tabs");
}

TEST_F(PreferencesFileTest, StartsThatReadTheSameDamagedFileKeepOneCopyOfIt) {
    // Nothing is stored in between (the install id reads whole), so every
    // start finds the same bytes; a fresh copy is kept only once they change.
    const std::string damaged = "s\tVoApplication_InstallId\t19c05f8f-c596-4139-8f21-7b73587d9d9b\ns\tLastPl";
    Write(File(), damaged);
    for (int start = 0; start < 3; ++start) {
        platform::FilePreferencesStore store(File().string());
        EXPECT_EQ(store.Load().size(), 1u);
    }
    EXPECT_EQ(Read(Aside()), damaged);
    EXPECT_FALSE(fs::exists(Aside(".1")));

    Write(File(), damaged + "ayerId\tp1\ntorn");
    for (int start = 0; start < 2; ++start) {
        platform::FilePreferencesStore store(File().string());
        EXPECT_EQ(store.Load().size(), 2u);
    }
    EXPECT_EQ(Read(Aside()), damaged);
    EXPECT_EQ(Read(Aside(".1")), damaged + "ayerId\tp1\ntorn");
    EXPECT_FALSE(fs::exists(Aside(".2")));
}

TEST_F(PreferencesFileTest, SomethingOtherThanAFileInItsPlaceIsMovedAsideAndStoresWorkAgain) {
    // A pipe would block the read for ever; a folder would refuse every store.
    for (const std::string kind : {"pipe", "folder"}) {
        SCOPED_TRACE(kind);
        if (kind == "pipe") {
            ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
        } else {
            fs::create_directories(File() / "inside");
            Write(File() / "inside" / "kept", "what the folder held");
        }
        platform::FilePreferencesStore store(File().string());
        EXPECT_TRUE(store.Load().empty());
        const fs::path aside = Aside(kind == "pipe" ? "" : ".1");
        EXPECT_EQ(fs::is_fifo(aside), kind == "pipe");
        if (kind == "folder") {
            EXPECT_EQ(Read(aside / "inside" / "kept"), "what the folder held");
        }

        store.Store({{"LastPlayerId", std::string("p1")}});
        EXPECT_EQ(store.Load(), (platform::PreferencesStore::Entries{{"LastPlayerId", std::string("p1")}}));
        fs::remove(File());
    }
}

TEST_F(PreferencesFileTest, AFileThatCannotBeReadIsMovedAsideWholeBeforeAStoreReplacesIt) {
    const std::string saved = "s\tLastPlayerId\tp1\ns\tVoApplication_InstallId\t19c05f8f-c596-4139-8f21-7b73587d9d9b\n";
    Write(File(), saved);
    ASSERT_EQ(::chmod(File().c_str(), 0), 0);
    // Whether the load read nothing; the store after it must succeed.
    const auto loadThenStore = [this] {
        platform::FilePreferencesStore store(File().string());
        const bool nothing = store.Load().empty();
        store.Store({{"LastPlayerId", std::string("p2")}});
        return nothing;
    };
    bool loadedNothing = false;
    if (::geteuid() == 0) {
        // Permissions do not bind the superuser: the load and the store run
        // in a child with the rights of nobody, who owns the folder.
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(Folder().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(File().c_str(), kNobody, kNobody), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
            ::_exit(loadThenStore() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
        ASSERT_NE(WEXITSTATUS(status), 2) << "the child could not drop its rights";
        loadedNothing = WEXITSTATUS(status) == 0;
    } else {
        loadedNothing = loadThenStore();
    }
    EXPECT_TRUE(loadedNothing);
    // The unreadable bytes are aside, untouched; the store wrote a file of its own.
    ASSERT_EQ(::chmod(Aside().c_str(), 0644), 0);
    EXPECT_EQ(Read(Aside()), saved);
    EXPECT_EQ(Read(File()), "s\tLastPlayerId\tp2\n");
}

// A copy that cannot be written whole (here a file-size limit below the
// file's size) is left out, not kept cut short beside the file.
TEST_F(PreferencesFileTest, ACopyThatCannotBeWrittenWholeIsNotKept) {
    const std::string damaged = "s\tLastPlayerId\tp1\nf\tScale\t1.5\n" + std::string(64 * 1024, 'x') + "\n";
    Write(File(), damaged);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        platform::FilePreferencesStore store(File().string());
        ::_exit(store.Load().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(Aside())) << fs::file_size(Aside()) << " of " << damaged.size() << " bytes kept";
    EXPECT_EQ(Read(File()), damaged);
    // Without the limit the next load keeps the whole copy.
    platform::FilePreferencesStore store(File().string());
    EXPECT_EQ(store.Load().size(), 1u);
    EXPECT_EQ(Read(Aside()), damaged);
}

// Saves of unchanged entries (each start sets the same last player and
// reminders) leave the file as it is; any other bytes on disk are replaced.
TEST_F(PreferencesFileTest, AStoreOfTheBytesTheFileHoldsLeavesItUntouched) {
    using Entries = platform::PreferencesStore::Entries;
    const Entries p1{{"LastPlayerId", std::string("p1")}, {"LastPlayerAuth", 0}};
    const Entries p2{{"LastPlayerId", std::string("p2")}, {"LastPlayerAuth", 0}};
    const std::string p1Bytes = "i\tLastPlayerAuth\t0\ns\tLastPlayerId\tp1\n";
    int replaced = 0;
    platform::AtomicFile::SetStepObserverForTests([&replaced](std::string_view step, const fs::path&) {
        if (step == "rename") ++replaced;
    });
    struct Case {
        const char* what;
        std::function<void()> before;
        const Entries& entries;
        bool replaces;
    };
    const Case cases[] = {
        {"no file yet", [] {}, p1, true},
        {"the same entries", [] {}, p1, false},
        {"other bytes of the same length", [] {}, p2, true},
        {"the file edited since", [&] { Write(File(), p1Bytes); }, p2, true},
        {"the file removed since", [&] { fs::remove(File()); }, p2, true},
        {"a link to the same bytes",
         [&] {
             Write(Folder() / "elsewhere", "i\tLastPlayerAuth\t0\ns\tLastPlayerId\tp2\n");
             fs::remove(File());
             fs::create_symlink(Folder() / "elsewhere", File());
         },
         p2, true},
    };
    platform::FilePreferencesStore store(File().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const int before = replaced;
        store.Store(c.entries);
        EXPECT_EQ(replaced - before, c.replaces ? 1 : 0);
        EXPECT_FALSE(fs::is_symlink(File()));
        EXPECT_EQ(store.Load(), c.entries);
    }
    platform::AtomicFile::SetStepObserverForTests(nullptr);
}

}  // namespace
