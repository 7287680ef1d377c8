// The file utilities the download code relies on: text with and without a
// byte-order mark, listings, path strings, counted stream copies, hashes,
// gzip streams and file attributes.

#include "engine/core/files/VoFile.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoGzipStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine_assets/ArchiveTestSupport.h"
#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace archive_test;
namespace fs = std::filesystem;
using Type = VoEngineFolderTypes;

class FileUtilsTest : public ::testing::Test {
protected:
    // Pass relative names: the path operator / drops the root when its right side is absolute, and
    // the test would then work outside its own folder.
    std::string At(const std::string& relative) const { return (_folders.Root() / relative).string(); }
    file_test::TestAppFolders _folders{"file-utils"};
};

TEST_F(FileUtilsTest, TextWithAndWithoutByteOrderMarkReadsBackTheSame) {
    // The umlaut and the sharp s take two bytes each in UTF-8, so a change of encoding on the way
    // would show in the byte comparisons below.
    const std::string text = "Grüße {\"a\": 1}\n";
    VoFileUtils::WriteTextFile(At("bom.txt"), text);
    VoFileUtils::WriteTextFileWithoutBom(At("plain.txt"), text);
    EXPECT_EQ(ReadBytes(At("bom.txt")), "\xEF\xBB\xBF" + text);
    EXPECT_EQ(ReadBytes(At("plain.txt")), text);
    for (const char* name : {"bom.txt", "plain.txt"}) {
        // The raw bytes, mark included, are written under the persistent data folder with the
        // name's stem, "bom" or "plain". For "bom" the three mark bytes thus travel as part of the
        // text, and LoadTextFile has to drop them to give the same string as for "plain".
        const VoEngineFilePath path(Type::PersistentDataPath, "", fs::path(name).stem().string(), ".txt");
        VoFileUtils::WriteTextFileWithoutBom(path.GetPath(), ReadBytes(At(name)));
        EXPECT_EQ(VoFileUtils::LoadTextFile(path), text) << name;
    }
}

TEST_F(FileUtilsTest, FilesMovesAndCopies) {
    file_test::LogCapture log;
    // Deleting a missing file is an ordinary outcome: it returns false and leaves the log empty.
    EXPECT_FALSE(VoFileUtils::DeleteFileIfExists(At("missing"), true));
    EXPECT_FALSE(log.SawAny());

    WriteBytes(At("a/source.bin"), "new");
    WriteBytes(At("b/target.bin"), "old");
    // The target already exists and is replaced, even with false as the last argument.
    VoFileUtils::MoveFile(At("a/source.bin"), At("b/target.bin"), false);
    EXPECT_EQ(ReadBytes(At("b/target.bin")), "new");
    EXPECT_FALSE(VoFileUtils::FileExists(At("a/source.bin")));
    EXPECT_EQ(VoFileUtils::FileSize(At("b/target.bin")), 3);
    // A missing file has size 0, while asking for its hash two lines on throws. A size of 0
    // therefore does not tell an empty file from an absent one.
    EXPECT_EQ(VoFileUtils::FileSize(At("a/source.bin")), 0);
    EXPECT_EQ(VoFileUtils::FileMd5(At("b/target.bin")), "22af645d1859cb5ca6da0c484f1f37ea");
    EXPECT_THROW(VoFileUtils::FileMd5(At("a/source.bin")), fs::filesystem_error);

    // This test has written nothing below "src", so the first name in the list is already missing
    // and the copy throws.
    EXPECT_THROW(VoFileUtils::CopyFilesFolderToFolder({"x/one.txt"}, At("src"), At("dst")), fs::filesystem_error);
}

TEST_F(FileUtilsTest, CopyFilesFolderToFolderMakesTheTargetFolders) {
    WriteBytes(At("src/x/one.txt"), "1");
    WriteBytes(At("src/two.txt"), "2");
    // Names are relative to the source folder and keep their subfolders in the target: "x/one.txt"
    // needs "dst/x", which does not exist before the call.
    VoFileUtils::CopyFilesFolderToFolder({"x/one.txt", "two.txt"}, At("src"), At("dst"));
    EXPECT_EQ(FilesBelow(At("dst")), (std::vector<std::string>{"two.txt", "x/one.txt"}));
    EXPECT_THROW(VoFileUtils::CopyFile(At("src/none"), At("dst/none"), false), fs::filesystem_error);

    file_test::AssertCapture asserts;
    WriteBytes(At("file"), "f");
    // A file in the folder's place raises an assertion, not an exception, so the capture has to be
    // alive before this call.
    VoFileUtils::EnsureFolderExists(At("file"));
    EXPECT_TRUE(asserts.Saw("Folder path points to a file instead of a directory: "));
    VoFileUtils::EnsureFolderExists(At("made/here"));
    EXPECT_TRUE(VoFileUtils::FolderExists(At("made/here")));
}

TEST_F(FileUtilsTest, FindFilesWithSeveralPatternsAndFolders) {
    WriteBytes(At("c/Game.voconfig"), "{}");
    WriteBytes(At("c/.hidden.voconfig"), "{}");
    WriteBytes(At("c/notes.txt"), "");
    WriteBytes(At("d/Other.voconfig"), "{}");
    const std::vector<std::string> patterns = {"*.voconfig", "*"};
    std::vector<std::string> found;
    // The patterns are run one after the other and their results are not merged. "*.voconfig"
    // finds Game and .hidden, "*" finds those two and notes.txt: five entries, with Game listed
    // twice. Hidden files are included.
    VoFileUtils::FindFiles(At("c"), false, &patterns, found);
    EXPECT_EQ(std::count(found.begin(), found.end(), At("c/Game.voconfig")), 2);
    EXPECT_EQ(found.size(), 5u);

    std::vector<std::string> all;
    // No patterns means no filter: three files from "c" and one from "d" make four.
    VoFileUtils::FindFiles(std::vector<std::string>{At("c"), At("d")}, false, nullptr, all);
    EXPECT_EQ(all.size(), 4u);
    // The list is changed in place. Besides cutting the folders off, this drops the hidden file,
    // so four entries become three.
    VoFileUtils::StripPathsFromPathList(&all);
    EXPECT_EQ(all, (std::vector<std::string>{"Game.voconfig", "notes.txt", "Other.voconfig"}));
    VoFileUtils::GetBareFilenamesFromPathList(&all);
    EXPECT_EQ(all, (std::vector<std::string>{"Game", "notes", "Other"}));

    // A folder's own files come before those of its subfolders.
    WriteBytes(At("r/z.txt"), "");
    WriteBytes(At("r/b/d/e.txt"), "");
    WriteBytes(At("r/b/c.txt"), "");
    WriteBytes(At("r/a/x.txt"), "");
    // The files were created in another order than the one expected here, so the order comes from
    // the listing: z.txt first although its name sorts last, then folder a, then b with c.txt
    // ahead of d/e.txt.
    EXPECT_EQ(VoFileUtils::FindFiles(At("r"), true, "*.txt"),
              (std::vector<std::string>{At("r/z.txt"), At("r/a/x.txt"), At("r/b/c.txt"), At("r/b/d/e.txt")}));

    // Only the last component decides whether an entry is hidden: "a/.git" goes, while "a/.x/ok"
    // stays in spite of its dotted folder.
    std::vector<std::string> dotted = {"a/.git", "a/b.c", "a/.x/ok"};
    VoFileUtils::StripHiddenFromPathList(&dotted);
    EXPECT_EQ(dotted, (std::vector<std::string>{"a/b.c", "a/.x/ok"}));
    EXPECT_EQ(VoFileUtils::StripPathsFromPathList(nullptr), nullptr);
}

TEST(FileUtilsPathTest, PathStrings) {
    using V = std::vector<std::string>;
    // Both kinds of slash separate, and the empty parts from the leading, doubled and trailing
    // slashes are dropped.
    EXPECT_EQ(VoFileUtils::GetPathComponents("/a\\b//c/"), (V{"a", "b", "c"}));
    EXPECT_EQ(VoFileUtils::UnixPath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(VoFileUtils::PlatformPath("a\\b/c"), "a/b/c");

    struct Truncate {
        const char* path;
        const char* folder;
        bool include;
        const char* expected;
    };
    // The flag decides whether the found folder itself stays in the result. When the folder is the
    // last component and is left out, nothing remains and the result is empty. When it does not
    // occur, the path comes back unchanged.
    for (const Truncate& t : std::vector<Truncate>{
             {"/p/Assets/Tex/a.png", "Assets", true, "Assets/Tex/a.png"},
             {"/p/Assets/Tex/a.png", "Assets", false, "Tex/a.png"},
             {"x\\Assets", "Assets", false, ""},
             {"/p/other/a.png", "Assets", true, "/p/other/a.png"},
         }) {
        EXPECT_EQ(VoFileUtils::TruncatePath(t.path, t.folder, t.include), t.expected) << t.path;
    }
    // The drive and the folders before Assets are cut off, and the rest comes back with forward
    // slashes.
    EXPECT_EQ(VoFileUtils::TruncatePathToAssetsFolder("C:\\proj\\Assets\\x.y"), "Assets/x.y");

    const V components = {"StreamingAssets", "config"};
    // The last argument makes the comparison ignore case: "Config" matches "config" only with
    // true. A null component list matches nothing.
    EXPECT_TRUE(VoFileUtils::PathContainsComponent("a/Config/b", &components, true));
    EXPECT_FALSE(VoFileUtils::PathContainsComponent("a/Config/b", &components, false));
    EXPECT_FALSE(VoFileUtils::PathContainsComponent("a/Config/b", nullptr, true));

    struct Conform {
        const char* path;
        bool force;
        const char* expected;
    };
    // With false, a path through StreamingAssets or Resources loses everything up to and including
    // that folder, and a path through neither is kept. With true the rows come back as given.
    for (const Conform& c : std::vector<Conform>{
             {"Assets/StreamingAssets/Config/A.voconfig", false, "Config/A.voconfig"},
             {"Assets/Textures/B.png", false, "Assets/Textures/B.png"},
             {"Assets/Resources/Levels/L1.json", false, "Levels/L1.json"},
             {"Assets/StreamingAssets/Config/A.voconfig", true, "Assets/StreamingAssets/Config/A.voconfig"},
             {"/x/y.png", true, "/x/y.png"},
         }) {
        EXPECT_EQ(VoFileUtils::ConformEditorPathsToRelative(c.path, c.force), c.expected) << c.path;
    }
    // The file lies below the base, so only the rest remains. The next check has the file outside
    // the base, which gives a ".." step, and a trailing slash on the base adds no extra component.
    EXPECT_EQ(VoFileUtils::GetRelativePath("/root/a/b/c.txt", "/root/a"), "b/c.txt");
    EXPECT_EQ(VoFileUtils::GetRelativePath("/root/x.txt", "/root/a/"), "../x.txt");
}

TEST(FileUtilsPathTest, ProjectRelativePaths) {
    file_test::TestAppFolders folders("project");
    const std::string project = folders.ProjectFolder();
    EXPECT_EQ(VoFileUtils::AbsolutePathToRelativeToProjectFolder(project + "/Assets/a.png"), "Assets/a.png");
    // A path outside the project is returned whole, not expressed with ".." steps.
    EXPECT_EQ(VoFileUtils::AbsolutePathToRelativeToProjectFolder("/elsewhere/a.png"), "/elsewhere/a.png");
    EXPECT_EQ(VoFileUtils::GetBuildArtifactsDocsPath(), project + "/BuildArtifacts/Docs");
}

TEST(FileUtilsStreamTest, CountedCopiesAndByteCompare) {
    struct Copy {
        std::int64_t count;
        std::string expected;
    };
    // The input has 300004 bytes. Its distinct ending makes a copy that loses or repeats the last
    // part visible.
    const std::string input = std::string(300000, 'q') + "tail";
    for (const Copy& c : std::vector<Copy>{{0, ""},
                                           {-5, ""},
                                           {3, "qqq"},
                                           {static_cast<std::int64_t>(input.size()), input},
                                           {static_cast<std::int64_t>(input.size()) + 100, input}}) {
        // Both streams are new for each count, because a copy moves the read position of its
        // source. Counts of zero or below copy nothing, and a count 100 past the end stops at the
        // end and returns the 300004 bytes really copied.
        VoMemoryStream from(input);
        VoMemoryStream to;
        EXPECT_EQ(VoFileUtils::CopyStreamToStream(from, c.count, to), static_cast<std::int64_t>(c.expected.size()));
        EXPECT_EQ(to.ToString(), c.expected) << c.count;
    }
    VoMemoryStream from(input);
    VoMemoryStream to;
    EXPECT_EQ(VoFileUtils::CopyStreamToStream(from, to), static_cast<std::int64_t>(input.size()));

    const std::vector<std::uint8_t> four = {1, 2, 3, 4}, two = {1, 2}, other = {1, 3};
    // The count limits the comparison to the leading bytes, so arrays of 4 and 2 bytes are equal
    // over 2. With -1 the whole arrays must match, length included, and a count beyond the shorter
    // array gives false.
    EXPECT_TRUE(VoFileUtils::ByteArrayCompare(four, two, 2));
    EXPECT_FALSE(VoFileUtils::ByteArrayCompare(four, two, -1));
    EXPECT_FALSE(VoFileUtils::ByteArrayCompare(four, two, 3));
    EXPECT_FALSE(VoFileUtils::ByteArrayCompare(four, other, 2));
    EXPECT_TRUE(VoFileUtils::ByteArrayCompare(two, two, -1));
    file_test::AssertCapture asserts;
    // Below -1 the count has no meaning: the result is false even for equal arrays, and an
    // assertion is raised.
    EXPECT_FALSE(VoFileUtils::ByteArrayCompare(two, two, -2));
    EXPECT_TRUE(asserts.SawAny());
}

TEST(FileUtilsStreamTest, GzipStreamsRoundTripAndRefuseDamage) {
    std::string data;
    // The values run from 0 to 250 and repeat after 251 bytes. The largest product, 199999 * 7919
    // = 1583792081, still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) data += static_cast<char>((i * 7919) % 251);
    VoMemoryStream packed;
    {
        auto gzip = VoFileUtils::CreateOutputGzipStream(packed);
        gzip->Write(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        // The gzip trailer can be written only once the data is complete, so the packed bytes are
        // read after Close.
        gzip->Close();
    }
    auto unpack = [](const std::string& bytes) {
        VoMemoryStream input(bytes);
        auto gzip = VoFileUtils::CreateInputGzipStream(input);
        VoMemoryStream output;
        VoFileUtils::CopyStreamToStream(*gzip, output);
        return output.ToString();
    };
    const std::string compressed = packed.ToString();
    EXPECT_EQ(unpack(compressed), data);
    // A gzip file may consist of several members in a row; their contents are joined. Bytes after
    // a member that do not begin another one are an error, as the "junk" check shows.
    EXPECT_EQ(unpack(compressed + Gzip("more")), data + "more");
    EXPECT_THROW(unpack(compressed.substr(0, compressed.size() - 1)), VoIOException);
    EXPECT_THROW(unpack(compressed + "junk"), VoIOException);
    std::string badCrc = compressed;
    // A gzip member ends with four bytes of CRC and four of length. Counting back five from the
    // size lands on the last CRC byte, so the data itself unpacks and only the checksum disagrees.
    badCrc[badCrc.size() - 5] ^= 1;
    EXPECT_THROW(unpack(badCrc), VoIOException);
    EXPECT_THROW(unpack("not gzip at all"), VoIOException);
    EXPECT_EQ(unpack(Gzip("")), "");
}

TEST_F(FileUtilsTest, ReadOnlyAttribute) {
    WriteBytes(At("ro.txt"), "x");
    EXPECT_FALSE(VoFile::IsReadOnly(At("ro.txt")));
    EXPECT_TRUE(VoFile::SetReadonlyAttribute(At("ro.txt")));
    // The result tells whether the attribute was changed, so setting it a second time returns
    // false.
    EXPECT_FALSE(VoFile::SetReadonlyAttribute(At("ro.txt")));
    EXPECT_TRUE(VoFile::IsReadOnly(At("ro.txt")));
    EXPECT_TRUE(VoFile::HasAttribute(At("ro.txt"), VoFileAttributes::ReadOnly));

    VoFile::Copy(At("ro.txt"), At("copy.txt"), false);
    EXPECT_TRUE(VoFile::IsReadOnly(At("ro.txt")));
    EXPECT_EQ(ReadBytes(At("copy.txt")), "x");
    // With false, an existing target makes the copy throw. The next check passes true with no
    // source path at all, which throws as well.
    EXPECT_THROW(VoFile::Copy(At("ro.txt"), At("copy.txt"), false), fs::filesystem_error);
    EXPECT_THROW(VoFile::Copy(std::nullopt, At("copy.txt"), true), fs::filesystem_error);

    // The file is still read-only at this point, and Delete removes it all the same.
    VoFile::Delete(At("ro.txt"));
    EXPECT_FALSE(VoFile::Exists(At("ro.txt")));
    EXPECT_FALSE(VoFile::Exists(std::nullopt));
    // For a file that is gone, the attribute and lock calls answer false and do not throw.
    EXPECT_FALSE(VoFile::RemoveReadonlyAttribute(At("ro.txt")));
    EXPECT_FALSE(VoFile::IsLocked(At("ro.txt")));
    EXPECT_FALSE(VoFile::IsLocked(At("copy.txt")));
}

}  // namespace
