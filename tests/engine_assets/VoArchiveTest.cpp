/*
 * Checks the archive format from both ends: what the writer produces, what the reader extracts
 * from it, and which malformed archives are refused. Well-formed input comes from BuildArchive,
 * while GraphBytes composes single header records by hand for forms that the writer isn't asked
 * for here. The fixture writes the bytes to a file and extracts through VoArchive, for which SetUp
 * must first install VoArchiveReader. The refusal tests run from a table that pairs each broken
 * archive with the log text it must cause. Two short tests at the end cover the hash stream, which
 * digests bytes as they pass through, and the text form of the options.
 */
#include "engine/assets/VoArchiveGraph.h"
#include "engine/assets/VoArchiveReader.h"
#include "engine/assets/VoArchiveWriter.h"
#include "engine/assets/VoHashStream.h"
#include "engine/config/files/VoArchive.h"
#include "engine/core/files/VoFileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine_assets/ArchiveTestSupport.h"
#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace archive_test;
namespace fs = std::filesystem;

constexpr const char* kGuidA = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr const char* kGuidB = "aa11bb22cc33dd44ee55ff6600771188";

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { VoArchiveReader::InstallAsArchiveExtractor(); }
    void TearDown() override { VoArchive::SetExtractor(nullptr); }

    std::string ArchivePath(const std::string& name = "configs.voa") const { return (_folders.Root() / name).string(); }
    fs::path Output() const { return _folders.Root() / "out"; }

    // Repeated calls in one test reuse the same archive path but keep the output folder. The
    // overwrite tests rely on this to extract a second archive over the results of the first.
    std::optional<std::string> ExtractBytes(const std::string& bytes, const VoArchiveReaderOptions* options = nullptr,
                                            std::vector<std::string>* extracted = nullptr) {
        WriteBytes(ArchivePath(), bytes);
        return VoArchive::Extract(ArchivePath(), Output().string(), options, extracted);
    }

    file_test::TestAppFolders _folders{"archive"};
};

// The entries cover a name with backslashes, a missing GUID, an empty file and a large one. The
// large one ends in a zero byte, which is why its tail is built with an explicit length of 3:
// without it the text would end at the zero. The round-trip test reads entry 1 by index, so the
// order matters.
std::vector<FileEntry> SampleFiles() {
    return {
        {"Config/Levels.voconfig", kGuidA, std::string("{\"Levels\":[1,2,3]}")},
        {"Config\\Sub\\Shop.json", kGuidB, std::string(300000, 'x') + std::string("\0\x01\xFF", 3)},
        {"Docs/readme.txt", std::nullopt, "plain"},
        {"Empty.bin", "e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0", ""},
    };
}

// The parameter chooses the form: false extracts the plain archive, true the gzip-compressed one.
class ArchiveRoundTripTest : public ArchiveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArchiveRoundTripTest, ExtractsEveryFileAndReportsTheWritersHash) {
    const BuiltArchive archive = BuildArchive(SampleFiles());
    const bool gzip = GetParam();
    file_test::LogCapture log;
    std::vector<std::string> extracted;
    const std::optional<std::string> hash =
        ExtractBytes(gzip ? Gzip(archive.bytes) : archive.bytes, nullptr, &extracted);

    ASSERT_TRUE(hash.has_value());
    // The writer's hash covers the uncompressed archive. The reader must report the same value for
    // the gzip form, so it has to hash after inflating; the file written below confirms this with
    // an independent MD5.
    EXPECT_EQ(*hash, archive.hash);
    WriteBytes(_folders.Root() / "plain.bin", archive.bytes);
    EXPECT_EQ(*hash, VoFileUtils::FileMd5((_folders.Root() / "plain.bin").string()));

    // With a GUID, the output name is the GUID plus the original extension and the folders are
    // dropped: Config\Sub\Shop.json becomes the second GUID with .json, directly in the output
    // folder. Without one, the stored path is kept.
    const std::vector<std::string> expected = {std::string(kGuidB) + ".json", "Docs/readme.txt",
                                               std::string(kGuidA) + ".voconfig",
                                               "e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0.bin"};
    std::vector<std::string> sorted = expected;
    // FilesBelow is compared as an ordered list, so the expected names are put in byte order, in
    // which digits come before capitals and capitals before small letters.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(FilesBelow(Output()), sorted);
    EXPECT_EQ(extracted.size(), 4u);
    EXPECT_EQ(ReadBytes(Output() / (std::string(kGuidB) + ".json")), SampleFiles()[1].data);
    EXPECT_EQ(ReadBytes(Output() / "Docs/readme.txt"), "plain");
    EXPECT_TRUE(log.Saw("VoArchiveReader : No GUID for file (using filename): Docs/readme.txt"));
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, ArchiveRoundTripTest, ::testing::Bool());

TEST_F(ArchiveTest, WriterStoresUnixNamesAndAnEmptyArchiveIsEmpty) {
    VoMemoryStream output;
    {
        // The writer emits nothing until a file is added, so closing it unused leaves no headers
        // behind, and a second Close is harmless.
        VoArchiveWriter writer(output);
        writer.Close();
        writer.Close();
    }
    EXPECT_TRUE(output.Bytes().empty());

    VoMemoryStream archive(BuildArchive({{"a\\b\\c.txt", std::nullopt, "z"}}).bytes);
    // Three records come before the first file header: the main blob header, the archive header
    // and the file's own blob header. They are read only to move the stream forward.
    VoArchiveGraph::Read(archive);
    VoArchiveGraph::Read(archive);
    VoArchiveGraph::Read(archive);
    const auto header = VoArchiveGraph::Read(archive);
    ASSERT_TRUE(header && std::holds_alternative<VoArchiveFileHeader>(*header));
    EXPECT_EQ(std::get<VoArchiveFileHeader>(*header).FileName, "a/b/c.txt");
    // The writer stores a missing GUID as an empty string. The null form has to be built by hand,
    // as the next test does.
    EXPECT_EQ(std::get<VoArchiveFileHeader>(*header).Guid, "");

    VoMemoryStream shortSource(std::string("abc"));
    VoMemoryStream sink;
    VoArchiveWriter writer(sink);
    // The source holds 3 bytes while the call announces 10. The size goes into the header ahead of
    // the data, so a short source has to raise an error instead of leaving a header that promises
    // too much.
    EXPECT_THROW(writer.Write(shortSource, 10, "x", std::nullopt), VoIOException);
}

TEST_F(ArchiveTest, HandBuiltHeadersWithAStringReferenceAndANullGuid) {
    GraphBytes referenced;
    // The GUID field refers back to object 3, the file name, so both read "same". The name has no
    // extension to append, and the output file is therefore just "same". The size of 2 matches the
    // data "hi".
    referenced.FileHeaderBegin().String(3, "same").Reference(3).Int64(2).End();
    GraphBytes nullGuid;
    nullGuid.FileHeaderBegin().String(3, "Folder/named.voconfig").Null().Int64(3).End();

    ASSERT_TRUE(ExtractBytes(ArchiveWithFileHeader(referenced, "hi")).has_value());
    EXPECT_EQ(ReadBytes(Output() / "same"), "hi");

    file_test::LogCapture log;
    ASSERT_TRUE(ExtractBytes(ArchiveWithFileHeader(nullGuid, "abc")).has_value());
    EXPECT_EQ(ReadBytes(Output() / "Folder/named.voconfig"), "abc");
    EXPECT_TRUE(log.Saw("No GUID for file (using filename): Folder/named.voconfig"));
}

TEST_F(ArchiveTest, NamesThatOnlyStartWithDotsStayInsideTheOutputFolder) {
    // A path step is refused when it is exactly "..", not when it merely begins with dots. The
    // first entry becomes "..guid" plus ".voconfig", the second keeps its folder "..b".
    const BuiltArchive archive = BuildArchive({{"a.voconfig", "..guid", "1"}, {"..b/...c", std::nullopt, "2"}});
    std::vector<std::string> extracted;
    ASSERT_TRUE(ExtractBytes(archive.bytes, nullptr, &extracted).has_value());
    EXPECT_EQ(ReadBytes(Output() / "..guid.voconfig"), "1");
    EXPECT_EQ(ReadBytes(Output() / "..b" / "...c"), "2");
    EXPECT_EQ(extracted.size(), 2u);
}

TEST_F(ArchiveTest, OverwriteOffKeepsTheFirstOfTwoSameGuidsAndWhatExists) {
    // The first two entries share a GUID and an extension, so they map to one destination although
    // their names differ.
    const BuiltArchive archive = BuildArchive({
        {"One.voconfig", kGuidA, "first"},
        {"Two.voconfig", kGuidA, "second"},
        {"Three.voconfig", kGuidB, "third"},
    });
    WriteBytes(Output() / "kept.voconfig", "old");
    VoArchiveReaderOptions options;
    options.OverwriteDestination = false;
    options.Verbose = true;
    file_test::LogCapture log;
    std::vector<std::string> extracted;
    const auto hash = ExtractBytes(archive.bytes, &options, &extracted);

    // The hash still matches the writer's, so the data of the skipped entry is read and hashed
    // even though it isn't written.
    ASSERT_EQ(hash, archive.hash);
    EXPECT_EQ(ReadBytes(Output() / (std::string(kGuidA) + ".voconfig")), "first");
    EXPECT_EQ(ReadBytes(Output() / (std::string(kGuidB) + ".voconfig")), "third");
    // Three entries give two extracted files, because a skipped one isn't reported.
    EXPECT_EQ(extracted.size(), 2u);
    const std::string duplicate = (Output() / (std::string(kGuidA) + ".voconfig")).string();
    // The same path is logged twice, as extracted for the first entry and as skipped for the
    // second.
    EXPECT_TRUE(log.Saw("VoArchiveReader : Skipped extracting file (destination exists): " + duplicate));
    EXPECT_TRUE(log.Saw("VoArchiveReader : Extracted file: " + duplicate));

    // An existing file is left alone with overwrite off and replaced with it on.
    const BuiltArchive replacing = BuildArchive({{"kept.voconfig", std::nullopt, "new"}});
    options.GuidAsFilename = false;
    // Skipping the only entry still counts as success: a hash comes back and the old content
    // stays.
    ASSERT_TRUE(ExtractBytes(replacing.bytes, &options));
    EXPECT_EQ(ReadBytes(Output() / "kept.voconfig"), "old");
    options.OverwriteDestination = true;
    ASSERT_TRUE(ExtractBytes(replacing.bytes, &options));
    EXPECT_EQ(ReadBytes(Output() / "kept.voconfig"), "new");
    EXPECT_TRUE(log.Saw("Overwriting existing file: " + (Output() / "kept.voconfig").string()));
}

TEST_F(ArchiveTest, EmptyOrMissingArchiveGivesNullWithoutAnErrorLine) {
    file_test::LogCapture log;
    EXPECT_FALSE(ExtractBytes("").has_value());
    // This has to be checked before the missing archive is tried, since the capture keeps its
    // lines. An empty archive file gives no hash and logs nothing, whereas a missing one does log.
    EXPECT_FALSE(log.SawAny());
    EXPECT_FALSE(VoArchive::Extract(ArchivePath("missing.voa"), Output().string(), nullptr, nullptr).has_value());
    EXPECT_TRUE(log.SawAny());
}

// One row of the refusal table. The name becomes part of the gtest test name, so it must be unique
// and consist of letters, digits or underscores.
struct BadArchive {
    const char* name;
    std::string bytes;
    std::string logged;  // the end of a line the refusal logs
};

// At most the whole length may be dropped. With more, the unsigned subtraction would wrap round
// and substr would return the text uncut.
std::string Cut(const std::string& bytes, std::size_t dropped) { return bytes.substr(0, bytes.size() - dropped); }

// "d/d/.../f.txt" with that many folders.
std::string DeepName(int folders) {
    // The file itself adds one more step after the folders. DeepName(33) has 71 characters, short
    // enough for the log to show it whole.
    std::string name;
    for (int i = 0; i < folders; ++i) name += "d/";
    return name + "f.txt";
}

// gtest calls this while it registers the tests, before any fixture exists, so the rows are built
// from bytes in memory and may not depend on folders or on an installed extractor. Many rows put a
// valid file before the broken part, so the refusal also has to discard what was already accepted.
std::vector<BadArchive> BadArchives() {
    const std::string good = BuildArchive({{"Good.voconfig", kGuidA, "good data"}}).bytes;
    const std::string two =
        BuildArchive({{"Good.voconfig", kGuidA, "good data"}, {"Last.voconfig", kGuidB, "last file data"}}).bytes;
    // Appends one file to the valid archive, with a blob size that agrees with header plus data.
    // The size check then passes, and the row fails for the fault in its header.
    auto afterGood = [&good](const GraphBytes& fileHeader, const std::string& data) {
        GraphBytes blob;
        blob.Blob("vafh", static_cast<std::int64_t>(fileHeader.Size() + data.size()));
        return good + blob.Bytes() + fileHeader.Bytes() + data;
    };
    auto sized = [](const std::string& fileName, std::int64_t size) {
        GraphBytes header;
        header.FileHeaderBegin().String(3, fileName).String(4, "").Int64(size).End();
        return header;
    };
    // Announces 4 GiB (4294967296 bytes) consistently in blob and file header but supplies a
    // single byte. The expected message is about the limit, not about truncated data, so the
    // announced size must be tested before the data is read.
    auto hugeFile = [&] {
        constexpr std::int64_t huge = std::int64_t{4} << 30;
        const GraphBytes header = sized("huge.bin", huge);
        GraphBytes blob;
        blob.Blob("vafh", static_cast<std::int64_t>(header.Size()) + huge);
        return good + blob.Bytes() + header.Bytes() + "x";
    };
    // The size of 1 matches the one-byte data "x" that the rows using this helper pass along.
    auto named = [](const std::string& fileName, const std::string& guid) {
        GraphBytes header;
        header.FileHeaderBegin().String(3, fileName).String(4, guid).Int64(1).End();
        return header;
    };
    GraphBytes version2, wrongMain, wrongFileId, fileInArchiveSlot, unknownClass, wrongMember, badSize, forward;
    version2.Blob("voah", -1).Archive(2);
    wrongMain.Blob("vafh", -1).Archive(1);
    wrongFileId.Blob("voax", 10);
    // A well-formed file header in the place of the archive header: the record parses, but its
    // type is wrong for that position.
    fileInArchiveSlot.Blob("voah", -1).FileHeaderBegin().String(3, "x").Null().Int64(0).End();
    unknownClass.Begin("Quorvalen.Engine.SomethingElse", {"Version"}, "I").Int32(1).End();
    // The member name lacks its last letter, so the class is recognised but its layout isn't.
    wrongMember.Begin("Quorvalen.Engine.VoArchiveHeader", {"Versio"}, "I").Int32(1).End();
    GraphBytes fileHeader = named("Size.voconfig", "");
    // The blob claims 5 bytes of data, the file header inside it 1, and one byte follows. The
    // reader has to compare the two sizes to notice.
    badSize.Blob("vafh", static_cast<std::int64_t>(fileHeader.Size()) + 5);
    // The name field refers to object 7, which is defined only by the next field. References may
    // point only to objects already read.
    forward.FileHeaderBegin().Reference(7).String(7, "x").Int64(0).End();

    // Must equal the last file's data in the two-file archive, because the cuts are measured from
    // it. It has 14 bytes, so cutting 14 + 20 = 34 removes the data and the last 20 bytes of its
    // header, while cutting 3 leaves 11 bytes of data. A gzip trailer has 8 bytes, so cutting 6
    // leaves 2 of them.
    const std::string lastData = "last file data";
    // Name clashes appear in both orders, file before folder and folder before file, since each
    // needs its own check against the names seen so far. The trailing byte is taken as the start
    // of another header, because the reader goes on until the input ends.
    return {
        {"Version2", version2.Bytes(), "VoArchiveReader : Archive version newer - not handled"},
        {"WrongMainId", wrongMain.Bytes(), "VoArchiveReader : Failed to read main header or wrapper Id incorrect"},
        {"WrongFileBlobId", good + wrongFileId.Bytes(), "VoArchiveReader : File blob header Id incorrect"},
        {"FileHeaderAsArchiveHeader", fileInArchiveSlot.Bytes(), "VoArchiveReader : Failed to read archive header"},
        {"UnknownClass", good + unknownClass.Bytes(),
         "Unknown class in archive header: Quorvalen.Engine.SomethingElse"},
        {"UnknownMember", GraphBytes().Blob("voah", -1).Bytes() + wrongMember.Bytes(),
         "Unexpected member of Quorvalen.Engine.VoArchiveHeader"},
        {"RootedName", afterGood(named("/tmp/evil.voconfig", ""), "x"),
         "File name refused (not a plain relative path, or too long or deep): /tmp/evil.voconfig"},
        {"ParentStepInName", afterGood(named("Config/../../evil.voconfig", ""), "x"),
         "File name refused (not a plain relative path, or too long or deep): Config/../../evil.voconfig"},
        {"ParentStepInGuid", afterGood(named("a.voconfig", "..\\evil"), "x"),
         "File name refused (not a plain relative path, or too long or deep): ..\\evil.voconfig"},
        {"ForwardReference", afterGood(forward, ""), "Header refers to an unknown object id 7"},
        // Names that would fail only when the files are moved into place.
        {"DotName", BuildArchive({{"Good.voconfig", kGuidA, "1"}, {".", std::nullopt, "2"}}).bytes,
         "File name refused (not a plain relative path, or too long or deep): ."},
        {"FolderName", BuildArchive({{"Good.voconfig", kGuidA, "1"}, {"a/", std::nullopt, "2"}}).bytes,
         "File name refused (not a plain relative path, or too long or deep): a/"},
        {"EmptyStep", BuildArchive({{"a//b.txt", std::nullopt, "1"}}).bytes,
         "File name refused (not a plain relative path, or too long or deep): a//b.txt"},
        {"FileNamedLikeAnEarlierFolder", BuildArchive({{"a/b.txt", std::nullopt, "1"}, {"a", std::nullopt, "2"}}).bytes,
         "File name is a folder of another file: a"},
        {"FolderNamedLikeAnEarlierFile", BuildArchive({{"a", std::nullopt, "1"}, {"a/b.txt", std::nullopt, "2"}}).bytes,
         "File name uses another file as a folder: a/b.txt"},
        {"TooDeep", BuildArchive({{DeepName(33), std::nullopt, "1"}}).bytes,
         "File name refused (not a plain relative path, or too long or deep): " + DeepName(33)},
        {"TooLong", BuildArchive({{std::string(1025, 'n'), std::nullopt, "1"}}).bytes,
         "File name refused (not a plain relative path, or too long or deep): " + std::string(120, 'n') + "..."},
        // Refused from the header alone: nothing of the 4 GiB is written.
        {"HugeFile", hugeFile(), "Archive would extract more than the limit of 209715200 bytes"},
        {"BlobSizeMismatch", good + badSize.Bytes() + fileHeader.Bytes() + "x",
         "File blob size does not match its file header: Size.voconfig"},
        {"HeadersOnly", GraphBytes().Blob("voah", -1).Archive(1).Bytes(),
         "VoArchiveReader : Archive ends after its headers: it holds no file"},
        {"TruncatedInsideHeader", Cut(two, lastData.size() + 20), "Archive ends inside a header"},
        {"TruncatedInsideData", Cut(two, 3), "Archive ends inside the data of file: Last.voconfig"},
        {"TruncatedGzip", Cut(archive_test::Gzip(two), 6), "Gzip stream ends before its trailer"},
        {"TrailingByte", two + "\x01", "Header does not start with a serialisation header record"},
    };
}

// gtest finds this by argument lookup when it prints a parameter. Without it, a failing test would
// show the struct as a dump of raw bytes.
void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.name; }

class ArchiveRefusalTest : public ArchiveTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(ArchiveRefusalTest, RefusesWithAClearErrorAndExtractsNothing) {
    file_test::LogCapture log;
    std::vector<std::string> extracted;
    EXPECT_FALSE(ExtractBytes(GetParam().bytes, nullptr, &extracted).has_value());
    EXPECT_TRUE(log.Saw(GetParam().logged));
    // The list must be empty even where a valid file came first, so paths may be reported only
    // once the whole archive has been accepted.
    EXPECT_TRUE(extracted.empty());
    EXPECT_EQ(FilesBelow(Output()), std::vector<std::string>{});
    EXPECT_EQ(FilesBelow(_folders.Root().parent_path() / "evil.voconfig"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, ArchiveRefusalTest, ::testing::ValuesIn(BadArchives()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoHashStreamTest, HashesExactlyTheBytesReadOrWritten) {
    VoMemoryStream source(std::string("abcdef"));
    VoHashStream reading(source, VoHashAlgorithmKind::MD5);
    std::uint8_t buffer[3];
    ASSERT_EQ(reading.Read(buffer, 3), 3u);
    // At the end the next read returns 0 bytes, so "def" is never read and the digest remains that
    // of "abc".
    reading.Seek(0, VoSeekOrigin::End);  // moves the stream, not the hash
    EXPECT_EQ(reading.Read(buffer, 3), 0u);
    EXPECT_EQ(reading.GetStringHash(VoHashStream::StringFormat::Hexadecimal), "900150983cd24fb0d6963f7d28e17f72");
    // The same 16-byte digest in the other form, 24 characters with padding. Asking for the text
    // once doesn't use up the hash.
    EXPECT_EQ(reading.GetStringHash(VoHashStream::StringFormat::Base64), "kAFQmDzST7DWlj99KOF/cg==");
    // The cast makes a value that the enum doesn't name; it has to throw rather than fall back to
    // one of the two forms.
    EXPECT_THROW(reading.GetStringHash(static_cast<VoHashStream::StringFormat>(7)), VoNotSupportedException);

    VoMemoryStream target;
    VoHashStream writing(target, VoHashAlgorithmKind::MD5);
    writing.Write(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    EXPECT_EQ(target.ToString(), "abc");
    // Writing "abc" gives the digest that reading it gave, so the hash doesn't depend on the
    // direction.
    EXPECT_EQ(writing.GetStringHash(VoHashStream::StringFormat::Hexadecimal), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(VoArchiveOptionsTest, TextForms) {
    VoArchiveReaderOptions reader;
    reader.GuidAsFilename = false;
    // Besides the wording, the texts pin the defaults: only the GUID option is changed here, so
    // overwriting is on unless a caller turns it off.
    EXPECT_EQ(reader.ToString(), "Overwrite=True, GUID Filename=False");
    EXPECT_EQ(VoArchiveWriterOptions{}.ToString(), "Recursive=True Compress=True FailIfNoGuid=True");
}

}  // namespace
