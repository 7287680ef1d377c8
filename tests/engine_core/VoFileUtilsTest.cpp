/*
 * Exercises the file helpers against real files in test folders: text writing and encodings,
 * loading, existence checks, copy, move, delete, wildcard search and path text. The fixture points
 * the packaged content roots into its own folder tree before each test and resets them afterwards,
 * because those roots are shared by the whole process. Tests arrange files with the raw byte
 * helpers, call one helper under test, and then compare bytes on disk, folder listings and
 * captured log or assert messages. Folder listings matter as much as contents, since they reveal
 * temporary files left behind by a write, copy or move.
 */
#include "engine/core/files/VoFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/base/VoExceptions.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PackagedContent.h"
#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace file_test;

namespace fs = std::filesystem;
using Type = VoEngineFolderTypes;

// The UTF-8 byte order mark as raw bytes, for comparing with what is really on disk; LoadTextFile
// would strip it.
constexpr const char* kBom = "\xEF\xBB\xBF";

// Reads in binary mode and bypasses the helpers under test, so a byte order mark stays visible. A
// file that cannot be opened reads as empty, the same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Makes the parent folders first and replaces old content. The stream is a temporary, so it is
// flushed and closed when the statement ends and the code under test sees the full bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists one level, hidden entries and folders included. Directory iteration has no defined order,
// so the names are sorted to make them comparable.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Shared base of the file tests. The folders member is constructed before SetUp runs, which is why
// SetUp can already build the packaged roots from it.
class VoFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PackagedContent::SetStreamingAssetsRoot(_folders.Root() / "streaming");
        platform::PackagedContent::SetResourcesRoot(_folders.Root() / "resources");
    }
    // The roots are static, so without this reset a later test would still look into this test's
    // folders.
    void TearDown() override { platform::PackagedContent::ResetRoots(); }

    fs::path Persistent(const std::string& relative) const { return fs::path(_folders.Persistent()) / relative; }

    TestAppFolders _folders{"VoFileUtilsTest"};
};

TEST_F(VoFileUtilsTest, EnsureRelativePath) {
    EXPECT_EQ(VoFileUtils::EnsureRelativePath(std::nullopt), "");
    EXPECT_EQ(VoFileUtils::EnsureRelativePath(""), "");
    EXPECT_EQ(VoFileUtils::EnsureRelativePath("/data/x"), "data/x");
    // The whole run of leading slashes goes, not just one, while a trailing slash is kept.
    EXPECT_EQ(VoFileUtils::EnsureRelativePath("//data"), "data");
    EXPECT_EQ(VoFileUtils::EnsureRelativePath("/"), "");
    EXPECT_EQ(VoFileUtils::EnsureRelativePath("data/x/"), "data/x/");
    EXPECT_EQ(VoFileUtils::EnsureRelativePath(".voconfig"), ".voconfig");
}

TEST_F(VoFileUtilsTest, WriteTextFileAddsBomReplacesAtomicallyAndReadsBack) {
    const VoEngineFilePath path(Type::PersistentDataPath, "PlayerData", "local", ".voconfig");
    // WriteTextFile does not create folders itself, so the folder has to exist before the first
    // write.
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    const LogCapture log;
    VoFileUtils::WriteTextFile(path, "{\"a\":\"\xC3\xA9\"}", true);
    // The mark comes first and the two-byte character passes through unchanged, since the text is
    // already UTF-8.
    EXPECT_EQ(ReadBytes(path.GetPath()), std::string(kBom) + "{\"a\":\"\xC3\xA9\"}");
    EXPECT_TRUE(log.Saw("Writing file to path=" + path.GetPath()));

    // The string overload hits the same file with a shorter text, so leftovers of the longer one
    // would show up in the load below.
    VoFileUtils::WriteTextFile(path.GetPath(), "{}", false);
    EXPECT_EQ(VoFileUtils::LoadTextFile(path), "{}");
    // Nothing but the target is left in the folder: no temporary sibling.
    EXPECT_EQ(Names(Persistent("PlayerData")), std::vector<std::string>{"local.voconfig"});

    // An empty text reads back empty, so it still counts as an empty file.
    VoFileUtils::WriteTextFile(path, "", false);
    // Even an empty text puts the mark on disk, so the file is three bytes long and loading has to
    // strip it.
    EXPECT_EQ(ReadBytes(path.GetPath()), kBom);
    EXPECT_EQ(VoFileUtils::LoadTextFile(path), "");
}

// Each encoding writes its preamble and its bytes; ill-formed UTF-8 in the
// text becomes U+FFFD (ASCII: "?").
struct EncodingCase {
    const char* name;
    VoTextEncoding encoding;
    // Expected file content, preamble included. It is a string rather than a character pointer
    // because UTF-16 and UTF-32 output contains zero bytes.
    std::string bytes;  // of "A\u00E9\U0001F600" then the stray byte 0xFF
};

// Builds on the file fixture so that each encoding case gets its own folders and packaged roots.
class WriteTextFileEncodingTest : public VoFileUtilsTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(WriteTextFileEncodingTest, WritesThePreambleAndTheEncodedText) {
    const EncodingCase& c = GetParam();
    const std::string path = Persistent("encoded.txt").string();
    const LogCapture log;
    // One character each of one, two and four bytes, followed by a byte that cannot occur in
    // UTF-8.
    VoFileUtils::WriteTextFile(path, "A\xC3\xA9\xF0\x9F\x98\x80\xFF", c.encoding, true);
    EXPECT_EQ(ReadBytes(path), c.bytes);
    EXPECT_TRUE(log.Saw("Writing file to path=" + path));
    VoFileUtils::WriteTextFile(path, "", c.encoding, false);
    // With no text to encode, the file must consist of exactly the preamble the encoding reports.
    EXPECT_EQ(ReadBytes(path), c.encoding.GetPreamble());
}

using std::string_literals::operator""s;

// The s suffix keeps embedded zero bytes that a plain literal would be cut at. Some literals are
// split because a hex escape would swallow a following A as another digit. U+1F600 needs a
// surrogate pair in UTF-16: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give D83D and lower
// ten DE00. ASCII turns each of the three items after the A into one question mark.
INSTANTIATE_TEST_SUITE_P(Encodings, WriteTextFileEncodingTest,
                         ::testing::Values(EncodingCase{"Utf8", VoTextEncoding::UTF8(),
                                                        "\xEF\xBB\xBF"
                                                        "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"s},
                                           EncodingCase{"Utf8WithoutBom", VoTextEncoding::UTF8(false),
                                                        "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"s},
                                           EncodingCase{"Utf16LittleEndian", VoTextEncoding::Unicode(),
                                                        "\xFF\xFE"
                                                        "A\0\xE9\0\x3D\xD8\x00\xDE\xFD\xFF"s},
                                           EncodingCase{"Utf16BigEndian", VoTextEncoding::BigEndianUnicode(),
                                                        "\xFE\xFF"
                                                        "\0A\0\xE9\xD8\x3D\xDE\x00\xFF\xFD"s},
                                           EncodingCase{"Utf32", VoTextEncoding::UTF32(),
                                                        "\xFF\xFE\0\0"
                                                        "A\0\0\0\xE9\0\0\0\x00\xF6\x01\0\xFD\xFF\0\0"s},
                                           EncodingCase{"Ascii", VoTextEncoding::ASCII(), "A???"s}),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// An ill-formed sequence gives one replacement character per byte, not one for the whole sequence:
// two bytes make two, three make three.
TEST_F(VoFileUtilsTest, EncodingsRejectOverlongSurrogateAndTruncatedSequences) {
    const VoTextEncoding utf8 = VoTextEncoding::UTF8(false);
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(utf8.GetBytes("\xC0\xAF"), replacement + replacement);                    // overlong "/"
    EXPECT_EQ(utf8.GetBytes("\xED\xA0\x80"), replacement + replacement + replacement);  // a surrogate
    // The same two bytes open the valid three-byte sequence at the end of this test, which must
    // come through untouched. The missing third byte is what makes them invalid here.
    EXPECT_EQ(utf8.GetBytes("x\xE2\x82"), "x" + replacement + replacement);             // cut short
    // Just the first replacement is compared here, so the test leaves open how many follow it.
    EXPECT_EQ(utf8.GetBytes("\xF4\x90\x80\x80").substr(0, 3), replacement);             // past U+10FFFF
    EXPECT_EQ(utf8.GetBytes("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

// A save, a copy and a move each reach storage with their folder entry: the
// folder is flushed after the rename.
TEST_F(VoFileUtilsTest, WritesCopiesAndMovesFlushTheFolderAfterTheRename) {
    const VoEngineFilePath path(Type::PersistentDataPath, "PlayerData", "local", ".voconfig");
    const VoEngineFilePath copy(Type::PersistentDataPath, "PlayerData", "copy", ".voconfig");
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    std::vector<std::string> steps;
    // The observer is shared state that sees the steps of the file operations below, so it is
    // installed after the folder is prepared.
    platform::AtomicFile::SetStepObserverForTests([&steps](std::string_view step, const fs::path& at) {
        // The file being synced is a temporary whose name the test does not want to depend on, so
        // its folder is recorded instead. The other steps are recorded with their full path.
        steps.push_back(std::string(step) + " " + (step == "sync file" ? at.parent_path() : at).string());
    });
    VoFileUtils::WriteTextFile(path, "{}", false);
    VoFileUtils::CopyFile(path, copy, false);
    VoFileUtils::MoveFile(copy.GetPath(), path.GetPath() + ".corrupt", false);
    // The observer holds a reference to the local vector, so it has to be removed before this test
    // returns.
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    const std::string folder = Persistent("PlayerData").string();
    // The write and the copy each give three steps: flush the temporary, rename it over the
    // target, flush the folder. The move within one folder reports a single folder flush, which
    // makes seven entries.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"sync file " + folder, "rename " + path.GetPath(), "sync folder " + folder,
                                        "sync file " + folder, "rename " + copy.GetPath(), "sync folder " + folder,
                                        "sync folder " + folder}));
}

TEST_F(VoFileUtilsTest, WriteTextFileIntoAMissingFolderThrowsAndLeavesNothing) {
    const std::string path = Persistent("Missing/file.voconfig").string();
    // A missing folder is an error for the caller to handle; the check below shows that it is not
    // created on the way.
    EXPECT_THROW(VoFileUtils::WriteTextFile(path, "x", false), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(Persistent("Missing")));
}

TEST_F(VoFileUtilsTest, WriteTextFileToAFolderKeepsTheFolderAndLeavesNoTemporary) {
    // A folder occupies the target name, so the write cannot put its file there. The failure must
    // also clean up the temporary it made.
    fs::create_directories(Persistent("Target/file.voconfig"));
    EXPECT_THROW(VoFileUtils::WriteTextFile(Persistent("Target/file.voconfig").string(), "x", false),
                 fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(Persistent("Target/file.voconfig")));
    EXPECT_EQ(Names(Persistent("Target")), std::vector<std::string>{"file.voconfig"});
}

TEST_F(VoFileUtilsTest, WriteTextFileToAReadOnlyKindAsserts) {
    fs::create_directories(_folders.Root() / "work");
    // The text of a StreamingAssets path is relative (out.txt), so the write lands in the current
    // directory. Switching to a folder of the test keeps it there.
    const ScopedCurrentPath cwd(_folders.Root() / "work");
    const VoEngineFilePath path(Type::StreamingAssets, "", "out", ".txt");
    // Captures the assert so that it can be checked and the call carries on past it.
    const AssertCapture asserts;
    VoFileUtils::WriteTextFile(path, "x", false);
    EXPECT_TRUE(asserts.Saw("Path is not writable at runtime: out.txt"));
    // The write still goes ahead, at the path's text.
    EXPECT_EQ(ReadBytes(_folders.Root() / "work/out.txt"), std::string(kBom) + "x");
}

TEST_F(VoFileUtilsTest, LoadTextFileReadsEachKindThroughItsReader) {
    // Same folder and file name as the persistent file below but different content, so reading
    // from the wrong place would be noticed. The mark shows that packaged text is stripped too.
    WriteBytes(_folders.Root() / "streaming/Config/Game.voconfig", std::string(kBom) + "streaming");
    WriteBytes(_folders.Root() / "resources/Config/Levels.json", "resource");
    WriteBytes(Persistent("Config/Game.voconfig"), "downloaded");

    EXPECT_EQ(VoFileUtils::LoadTextFile({Type::StreamingAssets, "Config", "Game", ".voconfig"}), "streaming");
    // The path asks for .voconfig but just Levels.json exists: for resources the extension in the
    // path does not decide which file is read.
    EXPECT_EQ(VoFileUtils::LoadTextFile({Type::Resources, "Config", "Levels", ".voconfig"}), "resource");
    EXPECT_EQ(VoFileUtils::LoadTextFile({Type::PersistentDataPath, "Config", "Game", ".voconfig"}), "downloaded");

    // Resource extensions are tried in a fixed order.
    WriteBytes(_folders.Root() / "resources/Config/Levels.voconfig", "config resource");
    // Now both files exist and the path names .json, yet .voconfig is tried first and wins.
    EXPECT_EQ(VoFileUtils::LoadTextFile({Type::Resources, "Config", "Levels", ".json"}), "config resource");
}

TEST(PackagedContentTest, DefaultsToTheShippedContentFolder) {
    // This test runs without the fixture, so it resets the shared roots itself before looking at
    // the defaults.
    platform::PackagedContent::ResetRoots();
    EXPECT_EQ(platform::PackagedContent::GetStreamingAssetsRoot().filename(), "content");
    EXPECT_EQ(platform::PackagedContent::GetResourcesRoot(),
              platform::PackagedContent::GetStreamingAssetsRoot() / "Resources");
}

TEST_F(VoFileUtilsTest, LoadTextFileOfAMissingFileRaises) {
    const VoEngineFilePath missing[] = {
        {Type::StreamingAssets, "Config", "Nope", ".voconfig"},
        {Type::Resources, "Config", "Nope", ".voconfig"},
        {Type::PersistentDataPath, "Config", "Nope", ".voconfig"},
    };
    for (const VoEngineFilePath& path : missing) {
        // A plain try block is used because the message is checked as well as the type. If nothing
        // is thrown, the failure line inside it reports the path that loaded.
        try {
            VoFileUtils::LoadTextFile(path);
            ADD_FAILURE() << "loaded " << path.ToString();
        } catch (const std::runtime_error& e) {
            // A missing file gives the bare message. The tests below expect a system reason in
            // brackets when the file is there but cannot be read.
            EXPECT_EQ(std::string(e.what()), "Could not load file at path: " + path.ToString());
        }
    }
    // A folder is not a file.
    fs::create_directories(Persistent("Config/Dir.voconfig"));
    // Opening a folder can succeed on some systems, so this guards against it being loaded as an
    // empty text.
    EXPECT_THROW(VoFileUtils::LoadTextFile({Type::PersistentDataPath, "Config", "Dir", ".voconfig"}),
                 std::runtime_error);
}

// A file that is there but whose read fails (a link to the process's memory,
// whose first page is not mapped) is named with the system's reason.
TEST_F(VoFileUtilsTest, LoadTextFileOfAnUnreadableFileNamesTheReason) {
    const fs::path links[] = {_folders.Root() / "streaming/Config/Bad.voconfig",
                              _folders.Root() / "resources/Config/Bad.voconfig", Persistent("Config/Bad.voconfig")};
    for (const fs::path& link : links) {
        fs::create_directories(link.parent_path());
        // The link target exists and opens, but reading at offset 0 fails with EIO. This relies on
        // Linux and its proc file system.
        fs::create_symlink("/proc/self/mem", link);
    }
    const VoEngineFilePath unreadable[] = {
        {Type::StreamingAssets, "Config", "Bad", ".voconfig"},
        {Type::Resources, "Config", "Bad", ".voconfig"},
        {Type::PersistentDataPath, "Config", "Bad", ".voconfig"},
    };
    for (const VoEngineFilePath& path : unreadable) {
        try {
            VoFileUtils::LoadTextFile(path);
            ADD_FAILURE() << "loaded " << path.ToString();
        } catch (const std::runtime_error& e) {
            // The reason is built from the error code rather than written out, so the test does
            // not depend on the wording of the C library.
            EXPECT_EQ(std::string(e.what()), "Could not load file at path: " + path.ToString() + " (" +
                                                 std::error_code(EIO, std::generic_category()).message() + ")");
        }
    }
}

// A packaged link that leads back to itself is there, not missing: its read
// names the loop.
TEST_F(VoFileUtilsTest, PackagedLinkLoopIsThereAndNamesTheReason) {
    const fs::path link = _folders.Root() / "streaming/Config/Loop.voconfig";
    fs::create_directories(link.parent_path());
    // A relative link target is resolved from the link's own folder, so this link points at itself
    // and following it ends in ELOOP.
    fs::create_symlink("Loop.voconfig", link);
    const VoEngineFilePath path{Type::StreamingAssets, "Config", "Loop", ".voconfig"};
    // Reporting the link as missing would hide the real problem, so existence is true even though
    // the load must fail.
    EXPECT_TRUE(VoFileUtils::FileExists(path));
    try {
        VoFileUtils::LoadTextFile(path);
        ADD_FAILURE() << "loaded " << path.ToString();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not load file at path: " + path.ToString() + " (" +
                                             std::error_code(ELOOP, std::generic_category()).message() + ")");
    }
}

TEST_F(VoFileUtilsTest, FileExistsByFolderType) {
    WriteBytes(_folders.Root() / "streaming/Config/Game.voconfig", "{}");
    WriteBytes(_folders.Root() / "resources/Config/Levels.txt", "{}");
    WriteBytes(Persistent("PlayerData/local.voconfig"), "{}");
    WriteBytes(fs::path(_folders.Cache()) / "Downloaded/a.bin", "x");

    EXPECT_TRUE(VoFileUtils::FileExists({Type::StreamingAssets, "Config", "Game", ".voconfig"}));
    EXPECT_FALSE(VoFileUtils::FileExists({Type::StreamingAssets, "Config", "Other", ".voconfig"}));
    // Resources are found whatever their extension; the path's own one is not used.
    EXPECT_TRUE(VoFileUtils::FileExists({Type::Resources, "Config", "Levels", ".voconfig"}));
    // Game exists as a streaming file only, so this shows that the resource lookup does not fall
    // back to the other kind.
    EXPECT_FALSE(VoFileUtils::FileExists({Type::Resources, "Config", "Game", ".voconfig"}));
    EXPECT_TRUE(VoFileUtils::FileExists({Type::PersistentDataPath, "PlayerData", "local", ".voconfig"}));
    EXPECT_FALSE(VoFileUtils::FileExists({Type::PersistentDataPath, "PlayerData", "other", ".voconfig"}));
    // The folder type with an empty subfolder and extension leads to the PlayerData folder itself,
    // which does not count as a file.
    EXPECT_FALSE(VoFileUtils::FileExists({Type::PersistentDataPath, "", "PlayerData", ""}));  // a folder
    EXPECT_TRUE(VoFileUtils::FileExists({Type::TemporaryCachePath, "Downloaded", "a", ".bin"}));
}

TEST_F(VoFileUtilsTest, FolderExists) {
    EXPECT_TRUE(VoFileUtils::FolderExists(_folders.Persistent()));
    EXPECT_FALSE(VoFileUtils::FolderExists(Persistent("none").string()));
    WriteBytes(Persistent("file"), "x");
    // Something exists at this path, but it is a file, so the answer is still false.
    EXPECT_FALSE(VoFileUtils::FolderExists(Persistent("file").string()));
}

TEST_F(VoFileUtilsTest, CopyFileOverwritesAndLogs) {
    const VoEngineFilePath source(Type::PersistentDataPath, "PlayerData", "local", ".voconfig");
    // Keeps the folder type, subfolder and extension and swaps the name, which gives
    // player-7.voconfig beside the source.
    const VoEngineFilePath dest = source.CopyWithFileName("player-7");
    WriteBytes(source.GetPath(), "new");
    // Longer than the new content, so a copy that overwrote without truncating would leave a
    // visible tail.
    WriteBytes(dest.GetPath(), "old and longer");
    const LogCapture log;
    const AssertCapture asserts;
    VoFileUtils::CopyFile(source, dest, true);
    EXPECT_EQ(ReadBytes(dest.GetPath()), "new");
    EXPECT_EQ(ReadBytes(source.GetPath()), "new");
    EXPECT_TRUE(log.Saw("Copy file from " + source.GetPath() + " to " + dest.GetPath()));
    EXPECT_FALSE(asserts.SawAny());
    // Exactly the two files remain, so the copy left no temporary beside them.
    EXPECT_EQ(Names(Persistent("PlayerData")), (std::vector<std::string>{"local.voconfig", "player-7.voconfig"}));
}

TEST_F(VoFileUtilsTest, CopyFileOfAMissingSourceThrowsAndKeepsTheDestination) {
    const VoEngineFilePath source(Type::PersistentDataPath, "PlayerData", "missing", ".voconfig");
    const VoEngineFilePath dest(Type::PersistentDataPath, "PlayerData", "kept", ".voconfig");
    WriteBytes(dest.GetPath(), "kept");
    // The source has to be found missing before the destination is touched: the old content stays
    // and no temporary is left.
    EXPECT_THROW(VoFileUtils::CopyFile(source, dest, false), fs::filesystem_error);
    EXPECT_EQ(ReadBytes(dest.GetPath()), "kept");
    EXPECT_EQ(Names(Persistent("PlayerData")), std::vector<std::string>{"kept.voconfig"});
}

TEST_F(VoFileUtilsTest, CopyFileFromAReadOnlyKindAssertsAndCopies) {
    fs::create_directories(_folders.Root() / "work");
    const ScopedCurrentPath cwd(_folders.Root() / "work");
    // The file goes under the working directory and not under the streaming root, because CopyFile
    // uses the path's text as it is and does not go through the packaged reader.
    WriteBytes(_folders.Root() / "work/Config/Game.voconfig", "packaged");
    const VoEngineFilePath source(Type::StreamingAssets, "Config", "Game", ".voconfig");
    const VoEngineFilePath dest(Type::PersistentDataPath, "", "Game", ".voconfig");
    const AssertCapture asserts;
    VoFileUtils::CopyFile(source, dest, false);
    // The assert names the source, since it is the packaged path of the two, and the copy still
    // completes.
    EXPECT_TRUE(asserts.Saw("Path is not writable at runtime: Config/Game.voconfig"));
    EXPECT_EQ(ReadBytes(dest.GetPath()), "packaged");
}

TEST_F(VoFileUtilsTest, EnsureFolderPathExistsForFile) {
    const std::string file = Persistent("a/b/c/file.txt").string();
    VoFileUtils::EnsureFolderPathExistsForFile(file);
    EXPECT_TRUE(fs::is_directory(Persistent("a/b/c")));
    // Creates the folders leading to the file, but not the file itself.
    EXPECT_FALSE(fs::exists(file));
    // Calling it again for an existing folder must be harmless, as callers do so before each save.
    VoFileUtils::EnsureFolderPathExistsForFile(file);  // already there

    VoFileUtils::EnsureFolderPathExistsForFile(VoEngineFilePath(Type::TemporaryCachePath, "Downloaded", "x", ".bin"));
    EXPECT_TRUE(fs::is_directory(fs::path(_folders.Cache()) / "Downloaded"));
}

TEST_F(VoFileUtilsTest, EnsureFolderPathExistsForFileAssertsForPathsThatNameNoFileInAFolder) {
    {
        // The inner scope ends this capture before the next one starts, so the two do not overlap.
        const AssertCapture empty;
        VoFileUtils::EnsureFolderPathExistsForFile("");
        EXPECT_TRUE(empty.SawAny());
    }
    const AssertCapture asserts;
    const std::string folder = Persistent("a/b").string();
    fs::create_directories(folder);
    // The last part of the path is an existing folder. This is reported and the folder is left as
    // it was.
    VoFileUtils::EnsureFolderPathExistsForFile(folder);
    EXPECT_TRUE(asserts.Saw("File path points to a directory instead of a file: " + folder));
    EXPECT_TRUE(fs::is_directory(folder));

    // A bare file name has no folder part to create, so the call asserts and creates nothing.
    VoFileUtils::EnsureFolderPathExistsForFile("file.txt");
    EXPECT_TRUE(asserts.Saw("Could not get directory name from file path=file.txt"));
    EXPECT_FALSE(fs::exists("file.txt"));

    // A packaged location is no place to write to; the folder is made all the same.
    VoFileUtils::EnsureFolderPathExistsForFile(VoEngineFilePath(Type::StreamingAssets, "Config", "x", ".voconfig"));
    EXPECT_TRUE(asserts.Saw("Path is not writable at runtime: "));
}

// The game loads no editor module: the editor's class is not found.
TEST_F(VoFileUtilsTest, EditorPreparationHooksRaiseWithoutTheEditorModule) {
    // Wrapping both entry points as callables lets one loop check that they fail with the same
    // exception and the same message.
    const std::vector<std::function<void()>> hooks = {
        [] { VoFileUtils::PrepareForEditWithDialog("Assets/Config/A.voconfig"); },
        [] { VoFileUtils::PrepareForEdit("Assets/Config/A.voconfig", true); }};
    for (const auto& hook : hooks) {
        try {
            hook();
            ADD_FAILURE() << "no error without the editor module";
        } catch (const VoReflectionException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not load type VoEditorVersionControlUtils from assembly Quorvalen.Engine.Editor");
        }
    }
}

TEST_F(VoFileUtilsTest, DeleteFileIfExists) {
    const VoEngineFilePath path(Type::PersistentDataPath, "PlayerData", "local", ".voconfig");
    WriteBytes(path.GetPath(), "x");
    const LogCapture log;
    // True means a file was really removed. The second call on the same path returns false and
    // does not throw, so callers need no existence check first.
    EXPECT_TRUE(VoFileUtils::DeleteFileIfExists(path, true));
    EXPECT_TRUE(log.Saw("Deleting file at path=" + path.GetPath()));
    EXPECT_FALSE(fs::exists(path.GetPath()));
    EXPECT_FALSE(VoFileUtils::DeleteFileIfExists(path, true));
    EXPECT_FALSE(VoFileUtils::DeleteFileIfExists(path.GetPath(), false));
    // A folder is not a file: kept, and reported as missing.
    EXPECT_FALSE(VoFileUtils::DeleteFileIfExists(_folders.Persistent(), false));
    EXPECT_TRUE(fs::is_directory(_folders.Persistent()));
}

TEST_F(VoFileUtilsTest, DeleteFilesInPathList) {
    WriteBytes(Persistent("a.txt"), "a");
    WriteBytes(Persistent("b.txt"), "b");
    WriteBytes(Persistent("c.txt"), "c");
    // The missing entry stands between two real ones to show that it does not stop the deletion of
    // those after it.
    const std::vector<std::string> list = {Persistent("a.txt").string(), Persistent("missing.txt").string(),
                                           Persistent("c.txt").string()};
    // A null list is accepted and means there is nothing to delete.
    VoFileUtils::DeleteFilesInPathList(nullptr, true);
    VoFileUtils::DeleteFilesInPathList(&list, false);
    // b.txt was not in the list and must be the sole survivor.
    EXPECT_EQ(Names(_folders.Persistent()), std::vector<std::string>{"b.txt"});
}

TEST_F(VoFileUtilsTest, MoveFileReplacesTheDestination) {
    WriteBytes(Persistent("staged.bin"), "new");
    WriteBytes(Persistent("Bundles/final.bin"), "old");
    const LogCapture log;
    // The destination already exists and is replaced, so callers need not delete it first.
    VoFileUtils::MoveFile(Persistent("staged.bin").string(), Persistent("Bundles/final.bin").string(), true);
    EXPECT_FALSE(fs::exists(Persistent("staged.bin")));
    EXPECT_EQ(ReadBytes(Persistent("Bundles/final.bin")), "new");
    EXPECT_TRUE(log.Saw("Moving file from " + Persistent("staged.bin").string() + " to " +
                        Persistent("Bundles/final.bin").string()));
}

TEST_F(VoFileUtilsTest, MoveFileOfEnginePathsLogsItsMoveOnce) {
    const VoEngineFilePath source(Type::TemporaryCachePath, "Downloaded", "a", ".bin");
    const VoEngineFilePath target(Type::PersistentDataPath, "Bundles", "a", ".bin");
    WriteBytes(source.GetPath(), "payload");
    // The target folder is made by the test before the move, as the target path here has a
    // subfolder of its own.
    fs::create_directories(fs::path(target.GetPath()).parent_path());
    const LogCapture log;
    VoFileUtils::MoveFile(source, target, true);
    EXPECT_EQ(ReadBytes(target.GetPath()), "payload");
    // Counting, rather than just looking for the message, catches the engine path overload logging
    // once itself and again through the string overload.
    EXPECT_EQ(log.Count("Moving file from " + source.GetPath() + " to " + target.GetPath()), 1);
}

TEST_F(VoFileUtilsTest, MoveFileOfAMissingSourceDoesNothing) {
    WriteBytes(Persistent("final.bin"), "old");
    const LogCapture log;
    // Unlike CopyFile, a missing source is no error here: nothing is thrown, nothing is logged
    // even with logging on, and the old destination stays.
    VoFileUtils::MoveFile(Persistent("missing.bin").string(), Persistent("final.bin").string(), true);
    EXPECT_EQ(ReadBytes(Persistent("final.bin")), "old");
    EXPECT_FALSE(log.SawAny());
}

TEST_F(VoFileUtilsTest, MoveFileAcrossFolders) {
    WriteBytes(fs::path(_folders.Cache()) / "Downloaded/a.bin", "payload");
    fs::create_directories(Persistent("Bundles"));
    // Source and target lie under different app folders, so the source entry has to vanish from
    // one and appear in the other.
    VoFileUtils::MoveFile((fs::path(_folders.Cache()) / "Downloaded/a.bin").string(),
                          Persistent("Bundles/a.bin").string(), false);
    EXPECT_EQ(ReadBytes(Persistent("Bundles/a.bin")), "payload");
    EXPECT_FALSE(fs::exists(fs::path(_folders.Cache()) / "Downloaded/a.bin"));
}

// A rename cannot cross file systems; the move then copies and removes.
TEST_F(VoFileUtilsTest, MoveFileAcrossFileSystems) {
    const fs::path otherDevice = "/dev/shm";
    struct stat here {
    }, there{};
    // The test needs two different devices. It is skipped when either folder cannot be examined or
    // when both are on the same file system, where a plain rename would do.
    if (::stat(_folders.Persistent().c_str(), &here) != 0 || ::stat(otherDevice.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system to move from";
    }
    // The source lies outside the test's own folders, so its name is built from the root folder's
    // name to keep it apart from other files there.
    const fs::path source = otherDevice / (_folders.Root().filename().string() + "-staged.bin");
    WriteBytes(source, "payload");
    WriteBytes(Persistent("final.bin"), "old");
    VoFileUtils::MoveFile(source.string(), Persistent("final.bin").string(), false);
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadBytes(Persistent("final.bin")), "payload");
    // The fallback copies into the target folder, so this listing shows that no partial or
    // temporary copy remains.
    EXPECT_EQ(Names(_folders.Persistent()), std::vector<std::string>{"final.bin"});
    std::error_code ignored;
    // Removes the source should the move have left it, since the fixture's folders do not contain
    // it. An already missing file is fine here.
    fs::remove(source, ignored);
}

// Adds a file tree for the search tests: hidden names, a longer extension, another file type and
// two levels of subfolders.
class VoFileUtilsFindTest : public VoFileUtilsTest {
protected:
    void SetUp() override {
        // The base has to run first, because it sets the packaged roots that its TearDown resets.
        VoFileUtilsTest::SetUp();
        for (const char* name : {"a.voconfig", "b.voconfig", ".hidden.voconfig", "c.json", "ab.voconfig.bak",
                                 "sub/d.voconfig", "sub/deeper/e.voconfig", "sub/.f.voconfig"}) {
            WriteBytes(Persistent(std::string("Find/") + name), "x");
        }
        // A folder whose name fits the pattern: it must not appear in the results, which list
        // files.
        fs::create_directories(Persistent("Find/folder.voconfig"));
    }
    std::string InFind(const std::string& relative) const { return Persistent("Find/" + relative).string(); }
};

TEST_F(VoFileUtilsFindTest, FindFilesMatchesTheWildcardPattern) {
    const std::string folder = Persistent("Find").string();
    // The pattern has to match the whole name, so ab.voconfig.bak is left out. Hidden files are
    // included, and the expected order is sorted by path.
    EXPECT_EQ(VoFileUtils::FindFiles(folder, false, "*.voconfig"),
              (std::vector<std::string>{InFind(".hidden.voconfig"), InFind("a.voconfig"), InFind("b.voconfig")}));
    // The question mark stands for exactly one character, so a and b match but .hidden does not.
    EXPECT_EQ(VoFileUtils::FindFiles(folder, false, "?.voconfig"),
              (std::vector<std::string>{InFind("a.voconfig"), InFind("b.voconfig")}));
    EXPECT_EQ(VoFileUtils::FindFiles(folder, false, "a*"),
              (std::vector<std::string>{InFind("a.voconfig"), InFind("ab.voconfig.bak")}));
    EXPECT_EQ(VoFileUtils::FindFiles(folder, false, "*"),
              (std::vector<std::string>{InFind(".hidden.voconfig"), InFind("a.voconfig"), InFind("ab.voconfig.bak"),
                                        InFind("b.voconfig"), InFind("c.json")}));
    // Matching respects case, so the upper-case pattern finds nothing.
    EXPECT_TRUE(VoFileUtils::FindFiles(folder, false, "*.VOCONFIG").empty());
    EXPECT_TRUE(VoFileUtils::FindFiles(folder, false, "?").empty());
}

TEST_F(VoFileUtilsFindTest, FindFilesInSubfoldersAppendsToTheResult) {
    // The entry put in beforehand must survive: results are appended to the caller's vector, not
    // written over it.
    std::vector<std::string> result = {"earlier"};
    std::vector<std::string>& returned =
        VoFileUtils::FindFiles(Persistent("Find/sub").string(), true, "*.voconfig", result);
    // The returned reference is the caller's own vector, so the call can be used inside a larger
    // expression.
    EXPECT_EQ(&returned, &result);
    EXPECT_EQ(result, (std::vector<std::string>{"earlier", InFind("sub/.f.voconfig"), InFind("sub/d.voconfig"),
                                                InFind("sub/deeper/e.voconfig")}));
}

TEST_F(VoFileUtilsFindTest, FindFilesInAMissingFolderThrows) {
    // A missing folder is an error, which sets it apart from a folder with no matches, where the
    // result is empty.
    EXPECT_THROW(VoFileUtils::FindFiles(Persistent("none").string(), true, "*"), fs::filesystem_error);
}

TEST_F(VoFileUtilsFindTest, StripHiddenFromPathList) {
    std::vector<std::string> list = VoFileUtils::FindFiles(Persistent("Find").string(), true, "*.voconfig");
    // These entries name no real files, because the filter looks at the text of the path alone.
    // The first is hidden by its last part, although its folder is not.
    list.push_back("relative/.x");
    list.push_back(".top");
    // The last part of the path decides: a visible file inside a hidden folder stays in the list.
    list.push_back(".dir/visible");
    // The list is filtered in place and the same pointer comes back; null simply gives null.
    EXPECT_EQ(VoFileUtils::StripHiddenFromPathList(&list), &list);
    EXPECT_EQ(list, (std::vector<std::string>{InFind("a.voconfig"), InFind("b.voconfig"), InFind("sub/d.voconfig"),
                                              InFind("sub/deeper/e.voconfig"), ".dir/visible"}));
    EXPECT_EQ(VoFileUtils::StripHiddenFromPathList(nullptr), nullptr);
}

TEST(VoFileUtilsPathTextTest, ConformEditorPathsToRelative) {
    // Whole path parts are compared, so StreamingAssetsX does not count. The text after the first
    // StreamingAssets part is kept, otherwise the text after Resources, otherwise the text from
    // Assets onwards. A path with none of these comes back untouched, its backslashes and double
    // slashes included, whereas matched paths are joined again with single forward slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/StreamingAssets/Config/Game.voconfig", "Config/Game.voconfig"},
        {"Assets\\StreamingAssets\\Config\\Levels", "Config/Levels"},
        {"/proj/Assets/Game/Resources/Config/Text", "Config/Text"},
        {"Assets/Resources/StreamingAssets/x", "x"},  // streaming content wins over resources
        {"Assets/StreamingAssets/Resources/x", "Resources/x"},
        {"/proj/Assets/Config//Game.voconfig", "Assets/Config/Game.voconfig"},
        {"Assets", "Assets"},
        {"StreamingAssets", ""},
        {"Assets/StreamingAssets/a/StreamingAssets/b", "a/StreamingAssets/b"},
        {"Config/Game.voconfig", "Config/Game.voconfig"},
        {"/abs\\odd//path/", "/abs\\odd//path/"},
        {"MyAssets/StreamingAssetsX/a", "MyAssets/StreamingAssetsX/a"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(VoFileUtils::ConformEditorPathsToRelative(path), expected) << path;
    }
}

TEST(VoFileUtilsPathTextTest, IsPathRelativeToProjectFolder) {
    EXPECT_TRUE(VoFileUtils::IsPathRelativeToProjectFolder("Assets/Config/a.voconfig"));
    EXPECT_TRUE(VoFileUtils::IsPathRelativeToProjectFolder("Assets\\Config"));
    EXPECT_TRUE(VoFileUtils::IsPathRelativeToProjectFolder("Assets/"));
    // The name needs a separator after it, of either kind. Assets alone, another case or a longer
    // name such as AssetsX does not qualify, nor does an absolute path that contains Assets
    // further on.
    EXPECT_FALSE(VoFileUtils::IsPathRelativeToProjectFolder("Assets"));
    EXPECT_FALSE(VoFileUtils::IsPathRelativeToProjectFolder("/proj/Assets/Config"));
    EXPECT_FALSE(VoFileUtils::IsPathRelativeToProjectFolder("assets/Config"));
    EXPECT_FALSE(VoFileUtils::IsPathRelativeToProjectFolder("AssetsX/Config"));
}

TEST_F(VoFileUtilsTest, GetEngineProjectFolderPathCutsTheAssetsFolder) {
    EXPECT_EQ(VoFileUtils::GetEngineProjectFolderPath(), _folders.ProjectFolder());
}

}  // namespace
