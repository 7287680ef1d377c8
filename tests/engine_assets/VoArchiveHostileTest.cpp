/*
 * Runs archives with awkward names, links and sizes through the extractor and checks that a
 * refusal leaves the output folder's files as they were. Archive bytes are built in memory,
 * written to a file below the test's root and unpacked through VoArchive::Extract, which reaches
 * VoArchiveReader because SetUp installs it. A refusal shows in three places: no hash comes back,
 * the log holds the expected line, and the files on disk are unchanged. The last test is the
 * counterpart, where extraction over existing files succeeds. The extractor and the transfer
 * limits are static state, so TearDown resets both.
 */
#include "engine/assets/VoArchiveReader.h"
#include "engine/config/files/VoArchive.h"
#include "engine/server/VoTransferLimits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine_assets/ArchiveTestSupport.h"
#include "tests/engine_core/FileTestSupport.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace archive_test;
namespace fs = std::filesystem;

class ArchiveHostileTest : public ::testing::Test {
protected:
    void SetUp() override { VoArchiveReader::InstallAsArchiveExtractor(); }
    void TearDown() override {
        VoArchive::SetExtractor(nullptr);
        // Tests lower the limits inside loops and don't restore them there. gtest runs TearDown
        // even when an ASSERT leaves the body early, so the next test starts from the defaults.
        VoTransferLimits::Set(VoTransferLimits{});
    }

    fs::path Root() const { return _folders.Root(); }
    fs::path Output() const { return Root() / "out"; }

    // Entry names, not GUIDs, decide the output path here, so a test's name reaches the path
    // checks unchanged. The other options keep their defaults, overwriting included.
    std::optional<std::string> Extract(const std::string& bytes, std::vector<std::string>* extracted = nullptr) {
        const fs::path archive = Root() / "hostile.voa";
        WriteBytes(archive, bytes);
        VoArchiveReaderOptions options;
        options.GuidAsFilename = false;
        return VoArchive::Extract(archive.string(), Output().string(), &options, extracted);
    }

    file_test::TestAppFolders _folders{"archive-hostile"};
};

TEST_F(ArchiveHostileTest, ADeepNameIsRefusedBeforeAnyFolderWork) {
    // 16,000 folders in a name of about 32 KB.
    std::string name;
    // Each round adds two characters, so the name is 16,000 * 2 + 5 = 32,005 bytes long. The size
    // check below then leaves under 2,000 bytes for the headers, which shows that the name is
    // stored once.
    for (int i = 0; i < 16000; ++i) name += "d/";
    name += "f.txt";
    const std::string bytes = BuildArchive({{name, std::nullopt, "x"}}).bytes;
    ASSERT_LT(bytes.size(), 34000u);

    file_test::LogCapture log;
    // Built after the archive bytes, so that the growth measured is that of the extraction and not
    // of the test's own setup.
    testsupport::PeakMemory peak;
    EXPECT_FALSE(Extract(bytes).has_value());
    // Far below what the folder work would take (several GiB).
    EXPECT_LT(peak.GrowthBytes(), std::int64_t{64} << 20) << peak.GrowthBytes();
    // The log carries the first 120 characters of the name, here 60 times "d/", followed by dots.
    EXPECT_TRUE(
        log.Saw("File name refused (not a plain relative path, or too long or deep): " + name.substr(0, 120) + "..."));
    EXPECT_FALSE(fs::exists(Output() / "d"));
}

TEST_F(ArchiveHostileTest, NothingIsWrittenThroughASymbolicLinkAlreadyThere) {
    const fs::path outside = Root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(Output());
    WriteBytes(outside / "victim.txt", "mine");
    fs::create_symlink(outside, Output() / "linked");
    // Two kinds of link are covered: a folder link in the middle of a path, and a file link at the
    // very place where the entry would be written.
    fs::create_symlink(outside / "victim.txt", Output() / "victim.txt");

    for (const std::string& name : {std::string("linked/new.txt"), std::string("victim.txt")}) {
        SCOPED_TRACE(name);
        file_test::LogCapture log;
        // The harmless first.txt comes before the refused entry. Its absence afterwards shows that
        // one bad name undoes the whole archive, not just the entries from there on.
        EXPECT_FALSE(Extract(BuildArchive({{"first.txt", std::nullopt, "1"}, {name, std::nullopt, "evil"}}).bytes));
        EXPECT_TRUE(log.Saw("File name passes a symbolic link in the output folder: " + name));
        EXPECT_EQ(FilesBelow(outside), std::vector<std::string>{"victim.txt"});
        EXPECT_EQ(ReadBytes(outside / "victim.txt"), "mine");
        EXPECT_FALSE(fs::exists(Output() / "first.txt"));
    }
}

TEST_F(ArchiveHostileTest, ANameThatClashesWithTheOutputFolderExtractsNothing) {
    fs::create_directories(Output() / "taken");
    WriteBytes(Output() / "file", "kept");
    // The clash is tried in both directions: "taken" is a folder where the entry needs a file, and
    // "file/inner.txt" needs a folder where a file stands.
    for (const std::string& name : {std::string("taken"), std::string("file/inner.txt")}) {
        SCOPED_TRACE(name);
        file_test::LogCapture log;
        EXPECT_FALSE(Extract(BuildArchive({{"first.txt", std::nullopt, "1"}, {name, std::nullopt, "2"}}).bytes));
        EXPECT_TRUE(log.Saw("File name clashes with what is in the output folder: " + name));
        EXPECT_EQ(FilesBelow(Output()), std::vector<std::string>{"file"});
        EXPECT_EQ(ReadBytes(Output() / "file"), "kept");
    }
}

TEST_F(ArchiveHostileTest, ExtractionIsBoundedInTotalAndByItsRatioToTheArchive) {
    // 8 MiB of zeros pack into a few KiB of gzip.
    const std::string packed = Gzip(BuildArchive({{"zeros.bin", std::nullopt, std::string(8 << 20, '\0')}}).bytes);
    ASSERT_LT(packed.size(), 64u * 1024);
    EXPECT_TRUE(Extract(packed).has_value());  // the defaults allow 200 MiB for it

    struct Case {
        const char* name;
        std::int64_t total;
        std::int64_t ratio;
    };
    // Both cases end at 4 MiB (4 << 20 = 4194304). For the total that is the configured value. For
    // the ratio it isn't the product, since 4 times an archive under 64 KiB stays under 262144
    // bytes, so the test expects the ratio bound not to drop below 4 MiB.
    for (const Case& c : {Case{"ratio", 256 << 20, 4}, Case{"total", 4 << 20, 200}}) {
        SCOPED_TRACE(c.name);
        // The successful extraction above, with the default limits, left zeros.bin behind, which
        // would spoil the check for an empty folder.
        fs::remove_all(Output());
        VoTransferLimits limits;
        limits.MaxExtractedBytes = c.total;
        limits.MaxExtractionRatio = c.ratio;
        VoTransferLimits::Set(limits);
        file_test::LogCapture log;
        std::vector<std::string> extracted;
        EXPECT_FALSE(Extract(packed, &extracted).has_value());
        EXPECT_TRUE(log.Saw("Archive would extract more than the limit of 4194304 bytes"));
        EXPECT_TRUE(extracted.empty());
        EXPECT_EQ(FilesBelow(Output()), std::vector<std::string>{});
    }
}

TEST_F(ArchiveHostileTest, SkippedFilesCountTowardsTheExtractionLimit) {
    // Without overwriting (as the config promotion extracts), a file that is
    // there already is unpacked and thrown away: repeated in a gzip archive,
    // a few KiB would cost any number of GiB of inflating.
    const std::string zeros(1 << 20, '\0');
    std::vector<FileEntry> repeated;
    // Five entries of 1 MiB unpack to 5 MiB against a limit of 4 MiB. Only the first would be
    // written, so counting written bytes alone would give 1 MiB and let the archive pass.
    for (int i = 0; i < 5; ++i) repeated.push_back({"zeros.bin", std::nullopt, zeros});
    struct Case {
        const char* name;
        std::vector<FileEntry> files;
        bool fileThere;
    };
    // In the second case the 3 MiB of zeros.bin are skipped and the 2 MiB of more.bin are new.
    // Neither reaches the limit alone, but their sum of 5 MiB does.
    const Case cases[] = {
        {"an entry repeated", repeated, false},
        {"a file already in the output folder",
         {{"zeros.bin", std::nullopt, std::string(3 << 20, '\0')},
          {"more.bin", std::nullopt, std::string(2 << 20, '\0')}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Output());
        if (c.fileThere) WriteBytes(Output() / "zeros.bin", "kept");
        const std::string packed = Gzip(BuildArchive(c.files).bytes);
        ASSERT_LT(packed.size(), 64u * 1024);
        VoTransferLimits limits;
        limits.MaxExtractedBytes = 4 << 20;
        VoTransferLimits::Set(limits);
        const fs::path archive = Root() / "repeated.voa";
        WriteBytes(archive, packed);
        VoArchiveReaderOptions options;
        options.GuidAsFilename = false;
        // This setting selects the skipping path. The fixture's Extract leaves overwriting on, so
        // the test calls VoArchive itself.
        options.OverwriteDestination = false;
        file_test::LogCapture log;
        std::vector<std::string> extracted;
        EXPECT_FALSE(VoArchive::Extract(archive.string(), Output().string(), &options, &extracted).has_value());
        EXPECT_TRUE(log.Saw("Archive would extract more than the limit of 4194304 bytes"));
        EXPECT_TRUE(extracted.empty());
        EXPECT_EQ(FilesBelow(Output()),
                  c.fileThere ? std::vector<std::string>{"zeros.bin"} : std::vector<std::string>{});
    }
}

TEST_F(ArchiveHostileTest, AnArchiveOverExistingFilesReplacesThemWhole) {
    WriteBytes(Output() / "a.txt", "old a");
    WriteBytes(Output() / "sub" / "b.txt", "old b");
    std::vector<std::string> extracted;
    ASSERT_TRUE(Extract(BuildArchive({{"a.txt", std::nullopt, "new a"},
                                      {"sub/b.txt", std::nullopt, "new b"},
                                      {"a.txt", std::nullopt, "newer a"}})
                            .bytes,
                        &extracted));
    EXPECT_EQ(ReadBytes(Output() / "a.txt"), "newer a");
    EXPECT_EQ(ReadBytes(Output() / "sub" / "b.txt"), "new b");
    // The archive has three entries but two destinations: a.txt occurs twice, its later data wins,
    // and its path is reported once.
    EXPECT_EQ(extracted.size(), 2u);
    // No temporary or set-aside file is left.
    EXPECT_EQ(FilesBelow(Output()), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
}

}  // namespace
