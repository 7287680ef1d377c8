// The native stand-in as the bindings meet it: calls checked against the
// catalogue, answers in script order, failures that still release the
// handle, settings, message queues and the clock with its timer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native/NativeBridge.h"
#include "platform/native/NativeClock.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/NativeSocialGuest.h"

namespace {

using native::NativeClass;
using native::NativeError;
using native::NativeLayer;
using native::NativeReply;
using native::NativeType;
using native::NativeValue;
namespace javaclass = native::javaclass;

// The fixture works on one process-wide NativeLayer, so replies, logs, settings and sinks left by
// one test would show up in the next; Reset therefore runs on both sides of each test. TearDown
// comes after the test body has returned, so a sink that captured the body's locals must not be
// called from there on.
class NativeLayerTest : public ::testing::Test {
protected:
    void SetUp() override { layer.Reset(); }
    void TearDown() override { layer.Reset(); }

    // Makes a handle for this one call. It is destroyed on return and also when CallStatic throws,
    // which is what lets the tests compare OpenHandleCount with 0 afterwards. The result type is
    // part of the method lookup, so a wrong one throws instead of converting.
    static NativeValue Call(const char* cls, const char* method, NativeType result, native::NativeArgs args = {}) {
        NativeClass handle(cls);
        return handle.CallStatic(method, result, std::move(args));
    }

    // A reference to the shared instance, not a copy. A forked child gets its own copy of that
    // instance, so nothing it changes there reaches the parent.
    NativeLayer& layer = NativeLayer::Instance();
};

// One row for each way a call can miss the catalogue: unknown class, unknown name, wrong parameter
// types, wrong result type. Only the unknown class gives ClassNotFoundException; the other three
// give NoSuchMethodError.
TEST_F(NativeLayerTest, CallsMustMatchTheCatalogueByNameParametersAndResult) {
    struct Case {
        const char* cls;
        const char* method;
        NativeType result;
        native::NativeArgs args;
        const char* exception;
    };
    const Case cases[] = {
        {"com.halvaneworks.hlvengineandroid.NoSuchWrapper",
         "x",
         NativeType::Void,
         {},
         "java.lang.ClassNotFoundException"},
        {javaclass::HlvLumo, "isAuthenticated", NativeType::Boolean, {}, "java.lang.NoSuchMethodError"},
        // The custom event takes two longs, not ints.
        {javaclass::HlvGameReporting,
         "logCustomEvent",
         NativeType::Boolean,
         {NativeValue::String("e"), NativeValue::Int(0), NativeValue::Int(5), NativeValue::String("e"),
          NativeValue::String(""), NativeValue::String(""), NativeValue::String("{}")},
         "java.lang.NoSuchMethodError"},
        // Declared boolean, asked as void.
        {javaclass::HlvManager, "isInitialized", NativeType::Void, {}, "java.lang.NoSuchMethodError"},
    };
    // ADD_FAILURE records a failure without throwing, so a call that wrongly succeeds is reported
    // and the loop goes on to the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        try {
            // The handle lives inside the try block, so unwinding destroys it before the catch
            // body runs.
            NativeClass handle(c.cls);
            handle.CallStatic(c.method, c.result, c.args);
            ADD_FAILURE() << "no error";
        } catch (const NativeError& error) {
            EXPECT_EQ(error.ExceptionClass(), c.exception);
        }
    }
    // No refused call may leave a handle open or an entry in the log. This differs from a scripted
    // failure, which is logged with its failed flag set.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    EXPECT_TRUE(layer.Calls().empty());

    // The refused custom event again, now with longs in the second and third places. Only the type
    // of the answer is checked, because with no event file set the value itself is false.
    EXPECT_TRUE(Call(javaclass::HlvGameReporting, "logCustomEvent", NativeType::Boolean,
                     {NativeValue::String("e"), NativeValue::Long(0), NativeValue::Long(5), NativeValue::String("e"),
                      NativeValue::String(""), NativeValue::String(""), NativeValue::String("{}")})
                    .Type() == NativeType::Boolean);
    const auto calls = layer.CallsTo(javaclass::HlvGameReporting, "logCustomEvent");
    ASSERT_EQ(calls.size(), 1u);
    // One letter for each argument, in order: S for a string and J for a long, so string, long,
    // long and four strings give SJJSSSS.
    EXPECT_EQ(native::Signature(calls[0].args), "SJJSSSS");
    EXPECT_EQ(calls[0].args[2], NativeValue::Long(5));
}

// Three one-shot steps are queued, then a standing reply is set. The five calls below get "u1", an
// exception, a null string, "" and "" again: the standing reply does not displace queued steps,
// and it is not used up.
TEST_F(NativeLayerTest, ScriptedStepsComeFirstThenTheStandingReplyThenTheStandIn) {
    layer.PushReply(javaclass::HlvLumo, "currentLumoId", NativeValue::String("u1"));
    layer.FailNext(javaclass::HlvLumo, "currentLumoId", "native crash");
    layer.PushReply(javaclass::HlvLumo, "currentLumoId", NativeValue::NullString());
    layer.SetReply(javaclass::HlvLumo, "currentLumoId", NativeValue::String(""));

    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), "u1");
    try {
        Call(javaclass::HlvLumo, "currentLumoId", NativeType::String);
        ADD_FAILURE() << "no error";
    } catch (const NativeError& error) {
        // The scripted failure arrives as a Java runtime exception whose message contains the
        // scripted text; the search leaves room for other words around it.
        EXPECT_EQ(error.ExceptionClass(), "java.lang.RuntimeException");
        EXPECT_NE(std::string(error.what()).find("native crash"), std::string::npos);
    }
    // The handle of the failed call is released.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    // A null string and an empty string are different answers, so null is tested with IsNull and
    // the standing reply by comparing with "".
    EXPECT_TRUE(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).IsNull());
    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), "");
    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), "");

    const auto calls = layer.CallsTo(javaclass::HlvLumo, "currentLumoId");
    // The failed call counts too: five calls give five entries, and the second, at index 1, is the
    // one marked failed.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_FALSE(calls[0].failed);
    EXPECT_TRUE(calls[1].failed);

    // A scripted value of the wrong type is refused.
    layer.PushReply(javaclass::HlvManager, "isInitialized", NativeValue::Int(1));
    // isInitialized is declared boolean, so the scripted Int(1) is not read as true; the call
    // throws.
    EXPECT_THROW(Call(javaclass::HlvManager, "isInitialized", NativeType::Boolean), NativeError);
}

// With nothing scripted, answers are worked out from the facts, settings and arguments given here.
TEST_F(NativeLayerTest, TheStandInAnswersFromDeviceFactsAndSettings) {
    native::NativeDeviceFacts facts;
    facts.deviceId = "device-9";
    facts.internetReachable = false;
    layer.SetFacts(facts);
    EXPECT_EQ(Call(javaclass::HlvUtils, "hlvUDID", NativeType::String).AsString(), "device-9");
    EXPECT_FALSE(Call(javaclass::HlvManager, "checkForInternetConnectionAndAlert", NativeType::Boolean,
                      {NativeValue::Bool(false)})
                     .AsBool());
    // The first check passed false, so the missing connection was answered without an alert. The
    // same call with true raises the count to 1.
    EXPECT_EQ(layer.AlertsShown(), 0);
    Call(javaclass::HlvManager, "checkForInternetConnectionAndAlert", NativeType::Boolean, {NativeValue::Bool(true)});
    EXPECT_EQ(layer.AlertsShown(), 1);

    // Publisher settings: the caller's default until a key is set.
    const native::NativeArgs read = {NativeValue::String("game_service_token"), NativeValue::String("")};
    // The second argument of the read is the caller's default, here "". The same argument list is
    // used again after the key is set, so only the stored setting can explain the new answer.
    EXPECT_EQ(Call(javaclass::HlvSettings, "getString", NativeType::String, read).AsString(), "");
    layer.SetPublisherSetting("game_service_token", NativeValue::String("gst-1"));
    EXPECT_EQ(Call(javaclass::HlvSettings, "getString", NativeType::String, read).AsString(), "gst-1");

    // Social settings: absent until written.
    const native::NativeArgs key = {NativeValue::String("LumoSettings.General.LogLevel")};
    // Unlike getString, this read takes no default, so an unwritten key comes back as null rather
    // than as an empty string.
    EXPECT_TRUE(Call(javaclass::CustomLumoSocialStatics, "LumoSettingsGetSetting", NativeType::String, key).IsNull());
    Call(javaclass::CustomLumoSocialStatics, "LumoSettingsSetSetting", NativeType::Void,
         {NativeValue::String("LumoSettings.General.LogLevel"), NativeValue::String("Verbose")});
    EXPECT_EQ(Call(javaclass::CustomLumoSocialStatics, "LumoSettingsGetSetting", NativeType::String, key).AsString(),
              "Verbose");

    EXPECT_EQ(Call(javaclass::HlvLocalNotificationManager, "scheduleNotification", NativeType::Long,
                   {NativeValue::String("t"), NativeValue::String("c"), NativeValue::Int(7), NativeValue::Long(42),
                    NativeValue::Long(1000), NativeValue::Bool(true)})
                  .AsLong(),
              42);
}

TEST_F(NativeLayerTest, TheReportingModuleKeepsItsEventsOnDiskOneLineEach) {
    // The process id keeps test runs going on at the same time apart. The remove that follows
    // still matters: events are appended, so a file left by an earlier process with the same id
    // would add lines to the count.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("native-events-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(file);
    // No file until one is set.
    EXPECT_FALSE(Call(javaclass::HlvGameReporting, "logCustomEvent", NativeType::Boolean,
                      {NativeValue::String("e"), NativeValue::Long(0), NativeValue::Long(1), NativeValue::String(""),
                       NativeValue::String(""), NativeValue::String(""), NativeValue::String("{}")})
                     .AsBool());
    EXPECT_FALSE(std::filesystem::exists(file));

    layer.SetEventRecordFile(file.string());
    // This method returns nothing, so its success shows only in the file.
    Call(javaclass::HlvGameReporting, "logCustomPlacement", NativeType::Void, {NativeValue::String("level_started")});
    // The arguments cover the awkward cases of the line format: a quote and a line break inside a
    // string, a missing string, an empty string, and a string that is itself JSON.
    EXPECT_TRUE(Call(javaclass::HlvGameReporting, "logCustomEvent", NativeType::Boolean,
                     {NativeValue::String("level_won"), NativeValue::Long(0), NativeValue::Long(5),
                      NativeValue::String("a \"quoted\"\nline"), NativeValue::String(std::nullopt),
                      NativeValue::String(""), NativeValue::String(R"({"moves":3})")})
                    .AsBool());
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // getline splits at real line breaks, so exactly two lines for two events shows that the break
    // inside the argument was written as an escape.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"method":"logCustomPlacement","args":["level_started"]})");
    // In this raw string \n is a backslash and an n, as in the file. Longs are written as bare
    // numbers, the missing string as null, the empty one as "", and the JSON argument stays a
    // quoted string with its own quotes escaped, not a nested object.
    EXPECT_EQ(lines[1],
              R"({"method":"logCustomEvent","args":["level_won",0,5,"a \"quoted\"\nline",null,"","{\"moves\":3}"]})");

    // A folder that cannot hold the file: the call answers false, nothing throws.
    layer.SetEventRecordFile((file.parent_path() / "no-such-folder" / "events.jsonl").string());
    EXPECT_FALSE(Call(javaclass::HlvGameReporting, "logCustomEvent", NativeType::Boolean,
                      {NativeValue::String("e"), NativeValue::Long(0), NativeValue::Long(1), NativeValue::String(""),
                       NativeValue::String(""), NativeValue::String(""), NativeValue::String("{}")})
                     .AsBool());
    std::filesystem::remove(file);
}

// What a hostile data folder or a killed run leaves where the event file goes.
TEST_F(NativeLayerTest, TheEventRecordNeverBlocksAndEachEventStaysOneLine) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-events-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Logs one fixed event and returns whether it was written. As its arguments do not change, the
    // line it leaves is known in advance, and the cases below differ only in what stands at the
    // file's path.
    auto log = [&] {
        return Call(javaclass::HlvGameReporting, "logCustomEvent", NativeType::Boolean,
                    {NativeValue::String("e"), NativeValue::Long(0), NativeValue::Long(1), NativeValue::String(""),
                     NativeValue::String(""), NativeValue::String(""), NativeValue::String("{}")})
            .AsBool();
    };
    // Each failure is said with the file and the system's reason, once
    // until a write goes through again.
    std::vector<std::string> problems;
    // The sink holds a reference to the local vector, so it is taken out again before the test
    // ends.
    layer.SetEventRecordProblemSink([&problems](const std::string& problem) { problems.push_back(problem); });
    // A pipe nobody reads would block the write for ever; a folder holds no lines.
    const std::filesystem::path pipe = folder / "pipe.jsonl";
    // Mode 0600 lets this user write, so the refusal comes from the path being a pipe and not from
    // its permissions.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    layer.SetEventRecordFile(pipe.string());
    EXPECT_FALSE(log());
    EXPECT_FALSE(log());
    layer.SetEventRecordFile(folder.string());
    EXPECT_FALSE(log());
    Call(javaclass::HlvGameReporting, "logCustomPlacement", NativeType::Void, {NativeValue::String("map_screen")});
    // Four failed calls, two reports. The second event on the pipe and the placement after the
    // folder's first failure are silent, while the change of file brings a new report although no
    // write succeeded in between.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "the event logCustomEvent could not be written (not a plain file): " + pipe.string() +
                                "; the events are not kept while the file cannot be written",
                            "the event logCustomEvent could not be written (Is a directory): " + folder.string() +
                                "; the events are not kept while the file cannot be written"}));
    // Emptied so that the check after the next event speaks for the new file alone.
    problems.clear();

    // A line cut short by a kill: the next event still begins a line of its own.
    const std::filesystem::path file = folder / "events.jsonl";
    // The temporary stream is closed at the end of this statement, so the fragment is on disk
    // before the next event looks at the file. It ends in the middle of a word and has no line
    // break.
    std::ofstream(file, std::ios::binary) << R"({"method":"logMainMenuShown","ar)";
    layer.SetEventRecordFile(file.string());
    EXPECT_TRUE(log());
    EXPECT_TRUE(problems.empty());
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The broken fragment stays as it was on the first line, and the new event stands whole on the
    // second: the writer ended the unfinished line before adding its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"method":"logMainMenuShown","ar)");
    EXPECT_EQ(lines[1], R"({"method":"logCustomEvent","args":["e",0,1,"","","","{}"]})");

    // A disk that fills in the middle of a line: the call answers false and
    // the file keeps only whole lines. The file-size limit stands in for the
    // full disk (the write stops part-way, then fails), in a child so the
    // limit binds nothing else.
    const std::uintmax_t size = std::filesystem::file_size(file);
    // Runs only in the child process. Ignoring SIGXFSZ matters: by default the signal ends a
    // process that writes past its file-size limit, whereas ignored it lets the write fail with an
    // error that the layer can report.
    const auto logOnAFullDisk = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Ten bytes of room are fewer than the event's line needs, so the write puts down a part
        // and then fails. Soft and hard limit are the same.
        const rlimit limit{static_cast<rlim_t>(size + 10), static_cast<rlim_t>(size + 10)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = log();
        // One report is expected: the list was emptied above, and the successful write since then
        // lets the next failure be reported again.
        const std::vector<std::string> said = {
            "the event logCustomEvent could not be written (File too large): " + file.string() +
            "; the events are not kept while the file cannot be written"};
        // The conditional binds more loosely than &&, so the result is 0 only when all three hold:
        // the call answered false, the file is back at its earlier size, so the ten-byte part was
        // taken off again, and the one expected problem was reported.
        return !written && std::filesystem::file_size(file) == size && problems == said ? 0 : 1;
    };
    // The forked child ends without the static destructors: a timer thread
    // of the parent's leaves its condition waited on in the child's copy.
    EXPECT_EXIT(::_exit(logOnAFullDisk()), ::testing::ExitedWithCode(0), "");
    layer.SetEventRecordFile(std::nullopt);
    // Removed before the vector it refers to goes out of scope.
    layer.SetEventRecordProblemSink(nullptr);
    std::filesystem::remove_all(folder);
}

// Nothing sends the recorded events on: a long-running game keeps the latest
// of them in a bounded space, the file and the one moved aside before it.
TEST_F(NativeLayerTest, TheEventRecordMovesAsideAtItsLimitAndKeepsTheLatestEvents) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-events-limit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "events.jsonl";
    const std::filesystem::path aside = folder / "events.jsonl.1";
    // Adding 1000 keeps the number at four digits for each n used here, 0 to 209. All lines are
    // then equally long, and the limit can be counted in whole lines.
    auto log = [&](int n) {
        Call(javaclass::HlvGameReporting, "logCustomPlacement", NativeType::Void,
             {NativeValue::String("placement_" + std::to_string(1000 + n))});
    };
    // A missing file cannot be opened and gives an empty list, so the size checks fail plainly
    // instead of crashing.
    auto lines = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);) read.push_back(line);
        return read;
    };
    const std::string first = R"({"method":"logCustomPlacement","args":["placement_1000"]})";
    // The extra byte is the line break, which getline strips but the file size includes.
    const std::uintmax_t lineBytes = first.size() + 1;
    // Room for three lines: the fourth moves the three aside.
    layer.SetEventRecordFile(file.string(), 3 * lineBytes);
    // Three lines fill the limit to the last byte and still count as fitting, so nothing has been
    // moved aside yet.
    for (int n = 0; n < 3; ++n) log(n);
    EXPECT_EQ(lines(file).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(aside));
    log(3);
    // The fourth event did not fit, so the full file was moved aside as it stood, with 1000 to
    // 1002, and the event began a fresh file.
    EXPECT_EQ(lines(aside),
              (std::vector<std::string>{first, R"({"method":"logCustomPlacement","args":["placement_1001"]})",
                                        R"({"method":"logCustomPlacement","args":["placement_1002"]})"}));
    EXPECT_EQ(lines(file), (std::vector<std::string>{R"({"method":"logCustomPlacement","args":["placement_1003"]})"}));

    // However long it runs, the two files stay within twice the limit and
    // the newest event is the file's last line.
    for (int n = 4; n < 200; ++n) log(n);
    EXPECT_LE(std::filesystem::file_size(file), 3 * lineBytes);
    EXPECT_LE(std::filesystem::file_size(aside), 3 * lineBytes);
    EXPECT_EQ(lines(file).back(), R"({"method":"logCustomPlacement","args":["placement_1199"]})");
    EXPECT_EQ(lines(aside).back(), R"({"method":"logCustomPlacement","args":["placement_1197"]})");

    // A folder in the way of the move: the event still goes on the file.
    std::filesystem::remove(aside);
    // The inner folder keeps the one in the way from being empty, so neither a rename over it nor
    // a plain remove can clear the name.
    std::filesystem::create_directories(aside / "held");
    // The file holds two lines here. Ten more events cannot be moved aside, so it grows past its
    // limit: keeping the events comes before keeping the bound.
    const std::uintmax_t before = std::filesystem::file_size(file);
    for (int n = 200; n < 210; ++n) log(n);
    EXPECT_GT(std::filesystem::file_size(file), before);
    EXPECT_EQ(lines(file).back(), R"({"method":"logCustomPlacement","args":["placement_1209"]})");
    layer.SetEventRecordFile(std::nullopt);
    std::filesystem::remove_all(folder);
}

// Two games on one data folder append to one event file and move it aside
// at its limit: neither moves the other's fresh file over the full one, and
// no line goes on a file already moved aside.
TEST_F(NativeLayerTest, TwoProcessesOnOneEventRecordKeepItWhole) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-events-shared-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "events.jsonl";
    const std::filesystem::path aside = folder / "events.jsonl.1";
    // Builds the text that a child's placement must leave in the file. The process number is one
    // digit and 1000 + n stays at four digits up to 1399, so lines from different children have
    // the same length and a torn or joined line shows by its length.
    const auto line = [](int process, int n) {
        return R"({"method":"logCustomPlacement","args":["p)" + std::to_string(process) + "_" +
               std::to_string(1000 + n) + R"("]})";
    };
    const std::uintmax_t lineBytes = line(0, 0).size() + 1;
    // Each file holds whole lines of the same length; one moved aside was full.
    const auto whole = [&](const std::filesystem::path& path, bool full) {
        std::ifstream in(path);
        std::size_t count = 0;
        for (std::string read; std::getline(in, read); ++count) {
            // Length and opening text together catch a cut line, two lines run into one and a line
            // that starts in the middle of another.
            if (read.size() + 1 != lineBytes || !read.starts_with(R"({"method":"logCustomPlacement","args":["p)"))
                return false;
        }
        return full ? count == 3 : count <= 3;
    };
    // Set before the forks, so that each child starts with the same path and limit in its own copy
    // of the layer. From then on the children share only the files.
    layer.SetEventRecordFile(file.string(), 3 * lineBytes);
    constexpr int processes = 4;
    std::vector<pid_t> children;
    for (int process = 0; process < processes; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child keeps its own count and reports it through its exit code, because test
            // failures recorded here would stay in the child. It leaves by _exit so that it
            // neither goes on with the parent's tests nor runs static destructors.
            int faults = 0;
            for (int n = 0; n < 400; ++n) {
                Call(javaclass::HlvGameReporting, "logCustomPlacement", NativeType::Void,
                     {NativeValue::String("p" + std::to_string(process) + "_" + std::to_string(1000 + n))});
                // The overload with an error code does not throw. An exception here would escape
                // into the test framework inside the child, which would then carry on as a second
                // test run.
                std::error_code error;
                // Looked at after each of the child's own writes, while the others are still
                // writing, so a file moved aside too early is caught even if a later move replaces
                // it.
                if (std::filesystem::exists(aside, error) && !whole(aside, true)) ++faults;
            }
            ::_exit(faults == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    int failed = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code and counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0) << "processes that found the file moved aside not whole";
    // Of the 1600 events only the last few remain, so the final check is on the shape of the two
    // files, not on the number of events. The current file may hold anything up to three lines.
    EXPECT_TRUE(whole(aside, true));
    EXPECT_TRUE(whole(file, false));
    layer.SetEventRecordFile(std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST_F(NativeLayerTest, NotificationsReachTheHandlerObjectOnFlushWhenTheirNameIsObserved) {
    std::vector<native::NativeMessage> received;
    layer.PostNotification("HLV_LUMO_USER_DID_LOGIN", "say \"hi\"");
    // Without a sink and a handler name the queue waits.
    EXPECT_FALSE(Call(javaclass::NotificationQueueRunner, "FlushNotificationQueue", NativeType::Boolean).AsBool());
    // The refused flush loses nothing: the notification is still queued and is delivered first by
    // the flush below.
    EXPECT_EQ(layer.PendingNotificationCount(), 1u);

    layer.SetMessageSink([&](const native::NativeMessage& message) { received.push_back(message); });
    Call(javaclass::NotificationQueueRunner, "setEngineMessageHandlerObjectName", NativeType::Void,
         {NativeValue::String("HlvSdk")});
    // The observer is added after the first notification was posted, and that one still arrives:
    // names are matched at the flush, not at the post.
    Call(javaclass::NotificationCenterEngineWrapper, "AddObserver", NativeType::Void,
         {NativeValue::String("HLV_LUMO_USER_DID_LOGIN")});
    layer.PostNotification("NOT_OBSERVED", "x");
    // Takes JSON text and places it in the message as an object, where PostNotification writes its
    // argument as a quoted string. A raw notification is passed on as it is, without a wrapper or
    // a match against the observed names.
    layer.PostNotificationObject("HLV_LUMO_USER_DID_LOGIN", R"({"a":{"b":1}})");
    layer.QueueRawNotification("not json");
    EXPECT_TRUE(Call(javaclass::NotificationQueueRunner, "FlushNotificationQueue", NativeType::Boolean).AsBool());

    const std::vector<native::NativeMessage> expected = {
        {"HlvSdk", "HandleNativeMessage", R"({"name":"HLV_LUMO_USER_DID_LOGIN","arg":"say \"hi\""})"},
        {"HlvSdk", "HandleNativeMessage", R"({"name":"HLV_LUMO_USER_DID_LOGIN","arg":{"a":{"b":1}}})"},
        {"HlvSdk", "HandleNativeMessage", "not json"},
    };
    EXPECT_EQ(received, expected);
    // An unobserved notification is taken off the queue and noted by name; it does not wait for a
    // later observer.
    EXPECT_EQ(layer.DroppedNotifications(), std::vector<std::string>{"NOT_OBSERVED"});

    Call(javaclass::NotificationCenterEngineWrapper, "RemoveObserver", NativeType::Void,
         {NativeValue::String("HLV_LUMO_USER_DID_LOGIN")});
    // Posted after its observer was removed, so the flush delivers nothing more and the count
    // stays at three.
    layer.PostNotification("HLV_LUMO_USER_DID_LOGIN", "late");
    Call(javaclass::NotificationQueueRunner, "FlushNotificationQueue", NativeType::Boolean);
    EXPECT_EQ(received.size(), 3u);
}

// Two queues are at work: a social answer waits for FlushMessageQueue, a notification for
// FlushNotificationQueue. Both calls below return nothing themselves and only put something on a
// queue.
TEST_F(NativeLayerTest, SocialCallsAnswerThroughEngineMessagesToTheirReplyAddress) {
    std::vector<native::NativeMessage> received;
    layer.SetMessageSink([&](const native::NativeMessage& message) { received.push_back(message); });
    // The answer's parts follow the request id, joined by bars. "token-1" and an empty part for
    // "req-1" give "req-1|token-1|", where the last bar marks the empty part.
    layer.SetReply(javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken",
                   NativeLayer::SocialAnswer({"token-1", ""}));
    layer.SetReply(javaclass::HlvLumo, "presentSignIn", NativeLayer::Notify("HLV_LUMO_SIGN_IN_SUCCEEDED", ""));

    Call(javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken", NativeType::Void,
         {NativeValue::String("LumoSocialManager"), NativeValue::String("ParseLumoAccessTokenCallback"),
          NativeValue::String("req-1")});
    Call(javaclass::HlvLumo, "presentSignIn", NativeType::Void);
    // Counts the sign-in notification alone, since the social answer is in the other queue.
    // Although a sink is set, nothing is delivered before a flush.
    EXPECT_EQ(layer.PendingNotificationCount(), 1u);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Call(javaclass::EngineMessageQueueRunner, "FlushMessageQueue", NativeType::Boolean).AsBool());
    const std::vector<native::NativeMessage> expected = {
        {"LumoSocialManager", "ParseLumoAccessTokenCallback", "req-1|token-1|"}};
    // Only the social answer came through; the sign-in notification is not sent by this queue's
    // flush.
    EXPECT_EQ(received, expected);

    // The reply address may stand after other arguments.
    native::NativeCall call;
    // The address is the object, the method and the request id. Here one other argument stands
    // before them, so they cannot be found by counting from the front.
    call.args = {NativeValue::String("Facebook"), NativeValue::String("LumoSocialManager"),
                 NativeValue::String("ParseLumoCompletionCallback"), NativeValue::String("req-2")};
    ASSERT_TRUE(layer.ReplyToSocialCall(call, {"boom"}));
    EXPECT_EQ(layer.DeliverEngineMessages(), 1u);
    EXPECT_EQ(received.back().text, "req-2|boom");
    // A call without arguments has no address to answer to, so the reply is refused with false.
    EXPECT_FALSE(layer.ReplyToSocialCall(native::NativeCall{}, {"x"}));
}

// A game left running calls the native side every few seconds: under a limit
// the logs keep only their latest entries, and the calls still answer.
TEST_F(NativeLayerTest, UnderALimitTheLogsKeepOnlyTheirLatestEntries) {
    std::vector<native::NativeMessage> received;
    layer.SetMessageSink([&](const native::NativeMessage& message) { received.push_back(message); });
    Call(javaclass::NotificationQueueRunner, "setEngineMessageHandlerObjectName", NativeType::Void,
         {NativeValue::String("HlvSdk")});
    Call(javaclass::NotificationCenterEngineWrapper, "AddObserver", NativeType::Void, {NativeValue::String("SEEN")});
    Call(javaclass::HlvUtils, "hlvUDID", NativeType::String);
    // Three calls are logged by now: the handler name, the observer and the device id. A limit of
    // 2 applies at once and drops the first.
    layer.SetLogLimit(2);
    const std::vector<native::NativeCall> kept = layer.Calls();
    ASSERT_EQ(kept.size(), 2u);  // setting the limit let the oldest call go
    EXPECT_EQ(kept.front().method, "AddObserver");

    native::NativeDeviceFacts facts;
    facts.deviceId = "device-9";
    layer.SetFacts(facts);
    // Each round makes two logged calls, delivers one message and drops one notification, so each
    // of the three logs runs past its limit of 2.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Call(javaclass::HlvUtils, "hlvUDID", NativeType::String).AsString(), "device-9");
        layer.PostNotification("SEEN", std::to_string(i));
        layer.PostNotification("UNSEEN_" + std::to_string(i), "");
        Call(javaclass::NotificationQueueRunner, "FlushNotificationQueue", NativeType::Boolean);
    }
    // The limit cuts the layer's own logs, not the delivery: the sink saw all five messages.
    EXPECT_EQ(received.size(), 5u);
    const std::vector<native::NativeCall> calls = layer.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "hlvUDID");
    EXPECT_EQ(calls[1].method, "FlushNotificationQueue");
    // Sequence numbers follow on from one call to the next even though older entries have gone.
    EXPECT_EQ(calls[1].sequence, calls[0].sequence + 1);
    // Searches the kept entries only. The device id was asked for six times, but one of those
    // calls is still in the log.
    EXPECT_EQ(layer.CallsTo(javaclass::HlvUtils, "hlvUDID").size(), 1u);
    const std::vector<native::NativeMessage> delivered = layer.Delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered.back().text, R"({"name":"SEEN","arg":"4"})");
    EXPECT_EQ(layer.DroppedNotifications(), (std::vector<std::string>{"UNSEEN_3", "UNSEEN_4"}));

    // 0 keeps none; Reset keeps all again.
    layer.SetLogLimit(0);
    EXPECT_TRUE(layer.Calls().empty() && layer.Delivered().empty() && layer.DroppedNotifications().empty());
    EXPECT_EQ(Call(javaclass::HlvUtils, "hlvUDID", NativeType::String).AsString(), "device-9");
    // With a limit of 0 the call above was answered and left no entry.
    EXPECT_TRUE(layer.Calls().empty());
    layer.Reset();
    for (int i = 0; i < 3; ++i) Call(javaclass::HlvUtils, "hlvUDID", NativeType::String);
    EXPECT_EQ(layer.Calls().size(), 3u);
}

// The clock is static and shared by the process, so it is set to a fixed manual time before each
// test and given back to the system time afterwards; otherwise later tests would run on a clock
// that stands still.
class NativeClockTest : public ::testing::Test {
protected:
    void SetUp() override { native::NativeClock::SetManual(Start); }
    void TearDown() override { native::NativeClock::UseSystemTime(); }
    // Counted in ticks, the unit of UtcNowTicks. The test uses it only as a base to measure from.
    static constexpr std::int64_t Start = 638400000000000000;
};

TEST_F(NativeClockTest, ManualTimeMovesOnlyWhenAdvancedAndTimersFireOnAWorker) {
    EXPECT_EQ(native::NativeClock::UtcNowTicks(), Start);
    // Atomic because the callbacks write these on another thread while the test reads them. They
    // are declared before the timers and therefore outlive them.
    std::atomic<int> fired{0};
    std::atomic<bool> onWorker{false};
    const auto mainThread = std::this_thread::get_id();
    native::NativeTimer once(std::chrono::milliseconds(2000), [&] {
        onWorker = std::this_thread::get_id() != mainThread;
        ++fired;
    });
    // Must be set before the time moves: without it the timer would stay enabled and fire again
    // during the 5000 ms below.
    once.SetAutoReset(false);
    once.Start();
    // Stops one millisecond short of the 2000 ms interval, so the next step of 1 ms is exactly
    // what makes the timer due.
    native::NativeClock::Advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(fired, 0);
    native::NativeClock::Advance(std::chrono::milliseconds(1));
    // Read straight after Advance with no waiting, so this holds only if Advance returns after the
    // callbacks that fell due have finished, even though they run on a worker.
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(once.Enabled());
    native::NativeClock::Advance(std::chrono::milliseconds(5000));
    EXPECT_EQ(fired, 1);
    // The three steps add up: 1999 + 1 + 5000 = 7000 ms. A timer firing on the way does not move
    // the clock.
    EXPECT_EQ(native::NativeClock::UtcNowTicks(), Start + 7000 * native::NativeClock::TicksPerMillisecond);

    std::atomic<int> repeats{0};
    native::NativeTimer repeating(std::chrono::milliseconds(100), [&] { ++repeats; });
    repeating.Start();
    // One step over several intervals fires once for each: at 100, 200 and 300 ms, with 50 ms left
    // over, so three times and not once.
    native::NativeClock::Advance(std::chrono::milliseconds(350));
    EXPECT_EQ(repeats, 3);
    repeating.Stop();
    native::NativeClock::Advance(std::chrono::milliseconds(500));
    EXPECT_EQ(repeats, 3);
}

// The social SDK's own guest: logged in by itself at its start, answered for
// by the social module, and the same guest at the next start on the folder.
TEST_F(NativeLayerTest, TheSocialSdkLogsItsKeptGuestInByItself) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-guest-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Neither the folder nor its subfolder exists at this point, so the empty problem after the
    // start also shows that the missing folders were made.
    const std::string file = (folder / "persistent" / "SocialSdkGuest.txt").string();
    std::vector<std::string> notified;
    // Sets the three things a delivery needs: a sink, the handler's name and an observer for each
    // notification expected below. An unlisted name would be dropped and never reach the list.
    auto listen = [&] {
        layer.SetMessageSink([&](const native::NativeMessage& message) { notified.push_back(message.text); });
        Call(javaclass::NotificationQueueRunner, "setEngineMessageHandlerObjectName", NativeType::Void,
             {NativeValue::String("Sdk")});
        for (const char* name : {"HLV_LUMO_USER_DID_LOGIN", "HLV_LUMO_USER_DID_LOGOUT", "HLV_LUMO_SIGN_IN_CANCELLED",
                                 "HLV_LUMO_PROFILE_CANCELLED", "LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED"})
            Call(javaclass::NotificationCenterEngineWrapper, "AddObserver", NativeType::Void,
                 {NativeValue::String(name)});
    };
    // Empties the list first and returns a copy, so each result holds only what this flush
    // delivered.
    auto flush = [&] {
        notified.clear();
        Call(javaclass::NotificationQueueRunner, "FlushNotificationQueue", NativeType::Boolean);
        return notified;
    };
    // Not started: no user, and nothing is posted.
    listen();
    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), std::nullopt);
    // With no guest started the sign-in screen posts nothing, whereas after the start the same
    // call posts a cancellation.
    Call(javaclass::HlvLumo, "presentSignIn", NativeType::Void);
    EXPECT_TRUE(flush().empty());

    std::string problem;
    // The start returns the guest's id and queues the login notification, which reaches the
    // listener only at the flush below.
    const std::string guest = layer.StartSocialGuest(file, problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(native::NativeSocialGuest::IsGuid(guest)) << guest;
    EXPECT_EQ(flush(), std::vector<std::string>{R"({"name":"HLV_LUMO_USER_DID_LOGIN","arg":""})"});
    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), guest);
    // The guest is the current user and yet not authenticated. It counts as the last guest, but
    // lastLumoId stays null.
    EXPECT_FALSE(Call(javaclass::HlvLumo, "isCurrentAuthenticated", NativeType::Boolean).AsBool());
    EXPECT_TRUE(Call(javaclass::HlvLumo, "isCurrentGuest", NativeType::Boolean).AsBool());
    EXPECT_TRUE(Call(javaclass::HlvLumo, "isLastGuest", NativeType::Boolean).AsBool());
    EXPECT_EQ(Call(javaclass::HlvLumo, "lastLumoId", NativeType::String).AsString(), std::nullopt);

    // The screens it cannot show are closed at once; a logout brings the guest back.
    Call(javaclass::HlvLumo, "presentSignIn", NativeType::Void);
    Call(javaclass::HlvLumo, "presentProfileWithOrigin", NativeType::Void, {NativeValue::String("Options")});
    Call(javaclass::HlvLumo, "logoutCurrentUser", NativeType::Void);
    // Delivered in the order of the calls. The one logout call accounts for the last two: the
    // logout, then at once the guest's new login.
    EXPECT_EQ(flush(), (std::vector<std::string>{R"({"name":"HLV_LUMO_SIGN_IN_CANCELLED","arg":""})",
                                                 R"({"name":"HLV_LUMO_PROFILE_CANCELLED","arg":""})",
                                                 R"({"name":"HLV_LUMO_USER_DID_LOGOUT","arg":""})",
                                                 R"({"name":"HLV_LUMO_USER_DID_LOGIN","arg":""})"}));
    Call(javaclass::HlvLumo, "fetchCurrentAppDataKey", NativeType::Void);
    const std::vector<std::string> adk = flush();
    ASSERT_EQ(adk.size(), 1u);
    // The argument is JSON text carried inside a string, hence the escaped quotes. The test does
    // not know the key's value, so only the text before it is compared.
    EXPECT_TRUE(
        adk[0].starts_with(R"({"name":"LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED","arg":"{\"currentAppDataKey\":\")"))
        << adk[0];

    // The token comes as the social SDK's reply to the call's address.
    std::vector<native::NativeMessage> replies;
    // Replaces the sink set by listen. Whole messages are kept this time, because the method they
    // are addressed to is checked as well.
    layer.SetMessageSink([&](const native::NativeMessage& message) { replies.push_back(message); });
    Call(javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken", NativeType::Void,
         {NativeValue::String("LumoSocialManager"), NativeValue::String("ParseLumoAccessTokenCallback"),
          NativeValue::String("7")});
    EXPECT_EQ(layer.DeliverEngineMessages(), 1u);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].method, "ParseLumoAccessTokenCallback");
    // The same form as a scripted social answer: the request id 7, the token, and an empty last
    // part that leaves the closing bar.
    EXPECT_TRUE(replies[0].text.starts_with("7|guest-") && replies[0].text.ends_with("|")) << replies[0].text;

    // A script still comes first.
    layer.SetReply(javaclass::HlvLumo, "currentLumoId", NativeValue::String("u1"));
    EXPECT_EQ(Call(javaclass::HlvLumo, "currentLumoId", NativeType::String).AsString(), "u1");

    // The next start on the folder is the same guest.
    layer.Reset();
    EXPECT_EQ(layer.StartSocialGuest(file, problem), guest);
    EXPECT_EQ(problem, "");
    std::filesystem::remove_all(folder);
}

// What a hostile folder or a wiped storage leaves in the guest's file: never
// a crash or a block, never an id that names a file elsewhere. The file is
// kept aside, and a new guest is made and kept in its place.
TEST_F(NativeLayerTest, AGuestFileThatHoldsNoGuestIsKeptAsideForANewGuest) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-guest-bad-" + std::to_string(::getpid()));
    // Each make puts one kind of unusable thing at the path where the guest's file belongs. They
    // range from wrong contents to things that are not plain files and could block or never end
    // when read.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"garbage", [](const std::filesystem::path& p) { std::ofstream(p) << "not a guest"; }},
        {"id leaving the folder",
         [](const std::filesystem::path& p) {
             // The key is well formed here, so the id alone must get the file refused.
             std::ofstream(p) << "guestId=../../outside\nappDataKey=5a43aa2a-0431-44ff-9daa-00520495d678\n";
         }},
        {"upper-case id",
         [](const std::filesystem::path& p) {
             // Both values have the right shape apart from the letter case, so an id is accepted
             // in lower case only.
             std::ofstream(p) << "guestId=BDA4EE67-9F48-4157-BA96-80D2A27CEBD1\n"
                                 "appDataKey=5a43aa2a-0431-44ff-9daa-00520495d678\n";
         }},
        {"no key",
         [](const std::filesystem::path& p) { std::ofstream(p) << "guestId=bda4ee67-9f48-4157-ba96-80d2a27cebd1\n"; }},
        {"huge", [](const std::filesystem::path& p) { std::ofstream(p) << std::string(1 << 20, 'g'); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inside"); }},
        {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to an endless device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        // Cleared for each case; otherwise the file kept aside by the case before would already
        // hold the .corrupt name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "SocialSdkGuest.txt";
        hostile.make(file);
        std::string problem;
        const native::NativeSocialGuest guest = native::NativeSocialGuest::LoadOrCreate(file.string(), problem);
        EXPECT_NE(problem, "");
        EXPECT_TRUE(native::NativeSocialGuest::IsGuid(guest.guestId)) << guest.guestId;
        EXPECT_TRUE(native::NativeSocialGuest::IsGuid(guest.appDataKey)) << guest.appDataKey;
        std::error_code error;
        // symlink_status looks at the link itself. Following it would judge the device behind it
        // instead of what was moved aside.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder / "SocialSdkGuest.txt.corrupt")));
        EXPECT_TRUE(std::filesystem::is_regular_file(file, error));
        // The second load finds the new file good: it returns the same id and sets the reused
        // problem string back to empty.
        EXPECT_EQ(native::NativeSocialGuest::LoadOrCreate(file.string(), problem).guestId, guest.guestId);
        EXPECT_EQ(problem, "");
    }
    std::filesystem::remove_all(folder);
}

// A guest that cannot be kept still logs in, for this run; the problem says
// why, as for a file that cannot be read.
TEST_F(NativeLayerTest, AGuestThatCannotBeKeptIsNamedWithTheReason) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-guest-unkept-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A plain file where the guest's folder should be.
    std::ofstream(folder / "persistent") << "not a folder";
    const std::string inFile = (folder / "persistent" / "SocialSdkGuest.txt").string();
    std::string problem;
    // The path runs through a plain file, so the folder cannot be made and the system's reason is
    // "Not a directory". The guest is returned all the same, and only the problem text tells that
    // it will not last.
    const native::NativeSocialGuest guest = native::NativeSocialGuest::LoadOrCreate(inFile, problem);
    EXPECT_TRUE(native::NativeSocialGuest::IsGuid(guest.guestId)) << guest.guestId;
    EXPECT_EQ(problem, "the social SDK's guest could not be kept (Not a directory): " + inFile);

    // A disk that fills as the guest is written (the file-size limit stands
    // in for it, in a child so the limit binds nothing else).
    const std::string onFullDisk = (folder / "SocialSdkGuest.txt").string();
    const auto createOnAFullDisk = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes are less than the id's line alone, which takes 8 for "guestId=" and 36 for
        // the id, so the write fails part-way.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string said;
        native::NativeSocialGuest::LoadOrCreate(onFullDisk, said);
        // Besides the reason, no file may stand at the guest's path: a half-written one would be
        // taken for a spoiled guest at the next start.
        return said == "the social SDK's guest could not be kept (File too large): " + onFullDisk &&
                       !std::filesystem::exists(onFullDisk)
                   ? 0
                   : 1;
    };
    EXPECT_EXIT(::_exit(createOnAFullDisk()), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// A kept-aside file may be the only trace of an earlier guest, and whatever
// stands at the first aside name, the new guest is kept all the same.
TEST_F(NativeLayerTest, AGuestFileKeptAsideReplacesNoneKeptBefore) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-guest-aside-" + std::to_string(::getpid()));
    const std::filesystem::path file = folder / "SocialSdkGuest.txt";
    // Compared again after the load to show that the earlier file was left as it was.
    const std::string earlier = "guestId=bda4ee67-9f48-4157-ba96-80d2a27cebd1\n";
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"an earlier file", [&] { std::ofstream(file.string() + ".corrupt") << earlier; }},
        {"a folder", [&] { std::filesystem::create_directories(file.string() + ".corrupt/inside"); }},
    };
    for (const auto& taken : cases) {
        SCOPED_TRACE(taken.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        taken.make();
        std::ofstream(file) << "not a guest";
        std::string problem;
        const native::NativeSocialGuest guest = native::NativeSocialGuest::LoadOrCreate(file.string(), problem);
        // The plain .corrupt name is taken in both cases, so the file goes to the next one,
        // numbered 1, and the problem text names it.
        EXPECT_NE(problem.find("kept aside as .corrupt.1"), std::string::npos) << problem;
        std::ifstream aside(file.string() + ".corrupt.1");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "not a guest");
        // True only in the first case; in the second the name belongs to a folder, which has no
        // contents to compare.
        if (std::filesystem::is_regular_file(file.string() + ".corrupt")) {
            std::ifstream first(file.string() + ".corrupt");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), earlier);
        }
        EXPECT_EQ(native::NativeSocialGuest::LoadOrCreate(file.string(), problem).guestId, guest.guestId);
        EXPECT_EQ(problem, "");
    }
    std::filesystem::remove_all(folder);
}

// Two starts of the app at once on a folder without a guest log in one and
// the same guest, the one kept in the file, and leave no temporary behind.
TEST_F(NativeLayerTest, StartsAtOnceOnAFreshFolderShareOneGuest) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("native-guest-race-" + std::to_string(::getpid()));
    constexpr int Starts = 6;
    // Whether the starts really collide depends on the scheduler, so the race is run twenty times,
    // each on an empty folder.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "SocialSdkGuest.txt").string();
        // Sized before the threads start, so each thread writes only its own element and the
        // vectors never move; no lock is needed.
        std::vector<std::string> ids(Starts);
        std::vector<std::string> problems(Starts);
        std::atomic<int> ready{0};
        std::vector<std::thread> starts;
        for (int i = 0; i < Starts; ++i) {
            // The index is captured by value because the loop changes it while the threads run;
            // the rest is shared by reference until the joins.
            starts.emplace_back([&, i] {
                // Each thread counts itself in and then waits for the count to reach six, so that
                // the loads begin as nearly together as possible.
                ++ready;
                while (ready.load() < Starts) std::this_thread::yield();
                ids[i] = native::NativeSocialGuest::LoadOrCreate(file, problems[i]).guestId;
            });
        }
        for (std::thread& start : starts) start.join();
        std::string problem;
        // Read after all the starts are over, so this is the guest the file holds. A start that
        // lost the race must have returned this one and not the guest it made itself.
        const std::string kept = native::NativeSocialGuest::LoadOrCreate(file, problem).guestId;
        for (int i = 0; i < Starts; ++i) {
            EXPECT_EQ(ids[i], kept);
            EXPECT_EQ(problems[i], "");
        }
        // One entry means the guest's file alone: a leftover temporary or a file kept aside would
        // raise the count.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
