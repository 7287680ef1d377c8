// Atomic replacement of files: flush order, leftovers of killed writers, and
// what a kill in the middle of a save leaves behind.

#include "platform/engine/AtomicFile.h"

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"

namespace {

// Calls of readdir left before the next one fails with EIO; negative: none fails.
std::atomic<int> readsBeforeListingFails{-1};

}  // namespace

// Stands in for the C library's readdir in this test program, so that a folder
// listing can fail midway as on a failing disk; the standard library's folder
// iterator calls it.
extern "C" dirent* readdir(DIR* folder) {
    using Readdir = dirent* (*)(DIR*);
    static const Readdir next = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    int left = readsBeforeListingFails.load();
    while (left >= 0 && !readsBeforeListingFails.compare_exchange_weak(left, left - 1)) {}
    if (left == 0) {
        errno = EIO;
        return nullptr;
    }
    return next(folder);
}

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        _path = fs::temp_directory_path() /
                ("quorv-atomic-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int CountTemporaries(const fs::path& folder) {
    int count = 0;
    for (const std::string& name : Names(folder)) count += platform::AtomicFile::IsTemporaryName(name) ? 1 : 0;
    return count;
}

void Touch(const fs::path& path) { std::ofstream(path) << "left over"; }

struct Step {
    std::string step;
    fs::path path;
};

class StepRecorder {
public:
    StepRecorder() {
        platform::AtomicFile::SetStepObserverForTests([this](std::string_view step, const fs::path& path) {
            steps.push_back({std::string(step), path});
        });
    }
    ~StepRecorder() { platform::AtomicFile::SetStepObserverForTests(nullptr); }
    std::vector<Step> steps;
};

// The file is flushed before the rename and the folder after it, so a power
// loss can neither tear the file nor lose the rename.
void ExpectFlushedInOrder(const std::vector<Step>& steps, const fs::path& target) {
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].step, "sync file");
    EXPECT_EQ(steps[0].path.parent_path(), target.parent_path());
    EXPECT_TRUE(platform::AtomicFile::IsTemporaryName(steps[0].path.filename().string())) << steps[0].path;
    EXPECT_EQ(steps[1].step, "rename");
    EXPECT_EQ(steps[1].path, target);
    EXPECT_EQ(steps[2].step, "sync folder");
    EXPECT_EQ(steps[2].path, target.parent_path());
}

TEST(AtomicFileTest, FlushesTheFileThenRenamesThenFlushesTheFolder) {
    TempFolder folder;
    const fs::path target = folder.Path() / "save.voconfig";
    {
        StepRecorder recorder;
        platform::AtomicFile::Write(target, "body", "head:");
        ExpectFlushedInOrder(recorder.steps, target);
    }
    EXPECT_EQ(Read(target), "head:body");
    {
        StepRecorder recorder;
        const fs::path source = folder.Path() / "source";
        std::ofstream(source) << "copied";
        platform::AtomicFile::Replace(target, [&source](const fs::path& temporary) {
            fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
        });
        ExpectFlushedInOrder(recorder.steps, target);
    }
    EXPECT_EQ(Read(target), "copied");
    {
        StepRecorder recorder;
        const fs::path preferences = folder.Path() / "Preferences.txt";
        platform::FilePreferencesStore(preferences.string()).Store({{"LastPlayerId", std::string("p1")}});
        ExpectFlushedInOrder(recorder.steps, preferences);
    }
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"Preferences.txt", "save.voconfig", "source"}));
}

// A failure once the temporary is flushed (the step a test makes throw for a
// full disk) leaves the target as it was, no temporary and no descriptor.
TEST(AtomicFileTest, AFailureAfterTheFlushLeavesNoTemporaryAndNoOpenFile) {
    TempFolder folder;
    const fs::path target = folder.Path() / "save.voconfig";
    platform::AtomicFile::Write(target, "old");
    auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
    const auto before = openFiles();
    platform::AtomicFile::SetStepObserverForTests([](std::string_view step, const fs::path&) {
        if (step == "sync file") throw std::runtime_error("disk full");
    });
    for (int i = 0; i < 3; ++i) EXPECT_THROW(platform::AtomicFile::Write(target, "new"), std::runtime_error);
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"save.voconfig"});
}

TEST(AtomicFileTest, LeftoversOfKilledWritersNeverFailASaveAndAreRemoved) {
    TempFolder folder;
    const fs::path target = folder.Path() / "save.voconfig";
    const std::string self = std::to_string(::getpid());
    // What an earlier process with this very pid left: the names older builds
    // used (counter from 0) and one of the present form with another tag.
    for (int n = 0; n < 256; ++n) Touch(folder.Path() / (".save.voconfig.tmp" + self + "-" + std::to_string(n)));
    Touch(folder.Path() / (".save.voconfig.tmp" + self + "-00000000deadbeef-0"));
    Touch(folder.Path() / (".other.voconfig.tmp" + self + "-00000000deadbeef-3"));
    Touch(folder.Path() / ("Preferences.txt.tmp" + self));
    // A writer that is gone (pid of a reaped child) and one that still runs.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    Touch(folder.Path() / (".save.voconfig.tmp" + std::to_string(gone) + "-0123456789abcdef-0"));
    const std::string live = ".save.voconfig.tmp" + std::to_string(::getppid()) + "-0123456789abcdef-0";
    Touch(folder.Path() / live);
    Touch(folder.Path() / ".hidden-but-ours-not");

    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_THROW(platform::AtomicFile::Write(target, "v" + std::to_string(i)));
    }
    const fs::path preferences = folder.Path() / "Preferences.txt";
    ASSERT_NO_THROW(platform::FilePreferencesStore(preferences.string()).Store({{"k", 1}}));

    EXPECT_EQ(Read(target), "v2");
    EXPECT_EQ(Names(folder.Path()),
              (std::vector<std::string>{".hidden-but-ours-not", live, "Preferences.txt", "save.voconfig"}));
}

// A sweep whose listing fails midway leaves the save to go on, and the next
// save of the target lists the folder again.
TEST(AtomicFileTest, AListingThatFailsMidwayNeitherFailsTheSaveNorEndsTheSweeps) {
    TempFolder folder;
    const fs::path target = folder.Path() / "save.voconfig";
    const std::string self = std::to_string(::getpid());
    for (int n = 0; n < 64; ++n) Touch(folder.Path() / (".save.voconfig.tmp" + self + "-" + std::to_string(n)));
    readsBeforeListingFails = 5;
    EXPECT_NO_THROW(platform::AtomicFile::Write(target, "v1"));
    readsBeforeListingFails = -1;
    EXPECT_EQ(Read(target), "v1");
    EXPECT_GT(CountTemporaries(folder.Path()), 0);
    ASSERT_NO_THROW(platform::AtomicFile::Write(target, "v2"));
    EXPECT_EQ(Read(target), "v2");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"save.voconfig"});

    // The sweep for a file that is not written again fails as quietly.
    for (int n = 0; n < 64; ++n) Touch(folder.Path() / (".save.voconfig.tmp" + self + "-" + std::to_string(n)));
    readsBeforeListingFails = 5;
    EXPECT_NO_THROW(platform::AtomicFile::RemoveLeftoversBeside(target));
    readsBeforeListingFails = -1;
    platform::AtomicFile::RemoveLeftoversBeside(target);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"save.voconfig"});
}

// One whole version of a file: a header line with the version, then the same
// line many times, so a torn file shows as a wrong length or a mixed line.
std::string Version(int version) {
    char line[32];
    std::snprintf(line, sizeof line, "v%08d\n", version);
    std::string text;
    for (int i = 0; i < 20000; ++i) text += line;
    return text;
}

bool IsWholeVersion(const std::string& text) {
    if (text.size() < 10) return false;
    return text == Version(std::stoi(text.substr(1, 8)));
}

struct Writer {
    const char* name;
    const char* fileName;
    std::function<void(const fs::path& target, int version)> write;
    std::function<bool(const fs::path& target)> isWhole;
};

std::vector<Writer> Writers() {
    return {
        {"File", "save.voconfig",
         [](const fs::path& target, int version) { platform::AtomicFile::Write(target, Version(version)); },
         [](const fs::path& target) { return IsWholeVersion(Read(target)); }},
        {"Preferences", "Preferences.txt",
         [](const fs::path& target, int version) {
             platform::PreferencesStore::Entries entries;
             for (int key = 0; key < 2000; ++key) entries["key" + std::to_string(key)] = version;
             platform::FilePreferencesStore(target.string()).Store(entries);
         },
         [](const fs::path& target) {
             const auto entries = platform::FilePreferencesStore(target.string()).Load();
             if (entries.size() != 2000) return false;
             const auto first = entries.begin()->second;
             for (const auto& [key, value] : entries) {
                 if (value != first) return false;
             }
             return true;
         }},
    };
}

class AtomicFileKillTest : public ::testing::TestWithParam<Writer> {};

// Runs write in a child for the given time, then kills it.
void RunChildAndKill(const std::function<void()>& write, int microseconds) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);  // never outlive a parent that died
        write();
        ::_exit(0);
    }
    if (microseconds > 0) {
        ::usleep(static_cast<useconds_t>(microseconds));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_P(AtomicFileKillTest, AKillMidSaveLeavesAWholeVersionAndTheNextSaveWorks) {
    const Writer& writer = GetParam();
    TempFolder folder;
    const fs::path target = folder.Path() / writer.fileName;
    // Children write, so the parent's first write into the folder comes after the kills.
    RunChildAndKill([&] { writer.write(target, 0); }, 0);
    ASSERT_TRUE(writer.isWhole(target));

    int leftovers = 0;
    for (int round = 1; round <= 12; ++round) {
        RunChildAndKill(
            [&] {
                for (int version = round * 1000;; ++version) writer.write(target, version);
            },
            3000 + 2500 * round);
        ASSERT_TRUE(writer.isWhole(target)) << "round " << round;
        leftovers += CountTemporaries(folder.Path());
    }
    RecordProperty("leftovers", leftovers);

    ASSERT_NO_THROW(writer.write(target, 7));
    EXPECT_TRUE(writer.isWhole(target));
    EXPECT_EQ(CountTemporaries(folder.Path()), 0);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{writer.fileName});
}

INSTANTIATE_TEST_SUITE_P(Writers, AtomicFileKillTest, ::testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that appears where the preferences file should be once they are
// read: every save fails, the failure is reported once, nothing is left
// beside it, the entries stay.
TEST(PreferencesFailureTest, AFailingSaveIsReportedOnceAndLeavesNoTemporary) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Preferences.txt";
    auto sink = std::make_shared<platform::CapturingLogSink>();
    auto previous = platform::PlatformLog::SetSink(sink);
    platform::Preferences::SetStore(std::make_shared<platform::FilePreferencesStore>(path.string()));

    platform::Preferences::SetString("VoApplication_InstallId", "kept");
    fs::create_directories(path / "blocked");
    EXPECT_FALSE(platform::Preferences::Save());
    EXPECT_FALSE(platform::Preferences::Save());
    EXPECT_EQ(platform::Preferences::GetString("VoApplication_InstallId"), "kept");

    std::vector<std::string> errors;
    for (const auto& entry : sink->Entries()) {
        if (entry.level == platform::LogLevel::Error) errors.push_back(entry.text);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Could not save preferences"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Preferences.txt"});
    EXPECT_TRUE(fs::is_directory(path / "blocked"));

    // Once it works again, a later failure is reported again.
    fs::remove_all(path);
    EXPECT_TRUE(platform::Preferences::Save());
    EXPECT_EQ(platform::FilePreferencesStore(path.string()).Load().at("VoApplication_InstallId"),
              platform::PreferencesStore::Entry(std::string("kept")));

    platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
    platform::PlatformLog::SetSink(previous);
}

}  // namespace
