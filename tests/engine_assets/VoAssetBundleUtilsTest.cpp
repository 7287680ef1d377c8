/*
 * Runs the bundle copy routine over a table of sources, target methods and size bounds, and checks
 * the small helpers for platform ids and extensions. CopyCases builds the table, and the
 * parameterised test writes a source and an older target, copies, and then compares the target,
 * the log and the refused flag. Gzip output is expanded again before it is compared, so the
 * compressed bytes themselves are not fixed. A separate test covers failures that do not come from
 * the source's content, where the flag must stay false.
 */
#include "engine/assets/VoAssetBundleUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/files/VoGzipStream.h"
#include "tests/engine_assets/ArchiveTestSupport.h"
#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace archive_test;
namespace fs = std::filesystem;

// Reads blocks of up to 4096 bytes until a read returns zero, which marks the end of the stream.
std::string Gunzip(const std::string& bytes) {
    VoMemoryStream input(bytes);
    VoGzipInputStream gzip(input);
    VoMemoryStream output;
    std::uint8_t buffer[4096];
    while (std::size_t read = gzip.Read(buffer, sizeof buffer)) output.Write(buffer, read);
    return output.ToString();
}

// The text has 15 + 5000 = 5015 bytes, more than one 4096-byte block, and its long run of one
// letter compresses to a small fraction of that.
const std::string kBundle = "bundle payload " + std::string(5000, 'b');

struct CopyCase {
    const char* name;
    std::string source;
    AssetBundleCopyMethod method;
    bool succeeds;
    std::string plainTarget;  // the target's content, decompressed when the method is Gzip
    // A negative value means no bound. Zero is a real bound, which an empty bundle still meets.
    std::int64_t maxPlainBytes = -1;
};

std::vector<CopyCase> CopyCases() {
    // Two bytes in the middle are flipped and the header is left intact, so the source is still
    // taken for gzip and fails only while it is being expanded.
    std::string damaged = Gzip(kBundle);
    damaged[damaged.size() / 2] ^= 0x55;
    damaged[damaged.size() / 2 + 1] ^= 0x55;
    // A source counts as gzip by the four letters in front of the stream or by gzip's own first
    // two bytes; anything else is copied as plain. The two-byte source is shorter than the marker
    // and must still arrive whole. The bound counts expanded bytes and is inclusive: 5015 passes
    // for the 5015-byte bundle and 5014 fails. The last case expands to 64 MiB against a bound of
    // 1 MiB.
    return {
        {"MarkerThenGzip", "gzip" + Gzip(kBundle), AssetBundleCopyMethod::Uncompressed, true, kBundle},
        {"GzipMagic", Gzip(kBundle), AssetBundleCopyMethod::Uncompressed, true, kBundle},
        {"Plain", kBundle, AssetBundleCopyMethod::Uncompressed, true, kBundle},
        {"FewerThanFourBytes", "ab", AssetBundleCopyMethod::Uncompressed, true, "ab"},
        {"Empty", "", AssetBundleCopyMethod::Uncompressed, true, ""},
        {"GzipToGzip", Gzip(kBundle), AssetBundleCopyMethod::Gzip, true, kBundle},
        {"PlainToGzip", kBundle, AssetBundleCopyMethod::Gzip, true, kBundle},
        {"DamagedGzip", damaged, AssetBundleCopyMethod::Uncompressed, false, ""},
        {"TruncatedGzip", Gzip(kBundle).substr(0, 40), AssetBundleCopyMethod::Uncompressed, false, ""},
        {"MarkerWithoutGzip", "gzipnot compressed", AssetBundleCopyMethod::Uncompressed, false, ""},
        // A bound on the plain bytes: a small gzip file that expands far past it stops there.
        {"GzipAtTheBound", Gzip(kBundle), AssetBundleCopyMethod::Uncompressed, true, kBundle,
         static_cast<std::int64_t>(kBundle.size())},
        {"PlainAtTheBound", kBundle, AssetBundleCopyMethod::Uncompressed, true, kBundle,
         static_cast<std::int64_t>(kBundle.size())},
        {"EmptyAtZero", "", AssetBundleCopyMethod::Uncompressed, true, "", 0},
        {"GzipPastTheBound", Gzip(kBundle), AssetBundleCopyMethod::Uncompressed, false, "",
         static_cast<std::int64_t>(kBundle.size()) - 1},
        {"PlainPastTheBound", kBundle, AssetBundleCopyMethod::Uncompressed, false, "",
         static_cast<std::int64_t>(kBundle.size()) - 1},
        {"GzipBomb", "gzip" + Gzip(std::string(64 << 20, '\0')), AssetBundleCopyMethod::Uncompressed, false, "",
         1 << 20},
    };
}

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyAssetBundleTest : public ::testing::TestWithParam<CopyCase> {
protected:
    file_test::TestAppFolders _folders{"bundle-copy"};
};

TEST_P(CopyAssetBundleTest, CopiesOrLeavesNoTarget) {
    const CopyCase& c = GetParam();
    const fs::path source = _folders.Root() / "staging" / "a.uab";
    const fs::path target = _folders.Root() / "store" / "deep" / "a.uab";
    WriteBytes(source, c.source);
    // An older target is there before each copy, so a failed case shows that the old file is
    // removed and not left looking like the new one.
    WriteBytes(target, "an older bundle");
    file_test::LogCapture log;

    // Each failure of the table is the source's.
    bool refused = c.succeeds;
    // The flag starts as the opposite of the expected value, so the check after the call passes
    // only if the call wrote it.
    EXPECT_EQ(
        VoAssetBundleUtils::CopyAssetBundle(source.string(), target.string(), c.method, c.maxPlainBytes, &refused),
        c.succeeds);
    EXPECT_EQ(refused, !c.succeeds);
    EXPECT_EQ(ReadBytes(source), c.source);
    if (!c.succeeds) {
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(log.Saw("Exception copying asset bundle : " + source.string() + " to " + target.string()));
        // The failing cases with a bound fail because of that bound; the failing ones without it
        // have unreadable gzip data and no such log line.
        if (c.maxPlainBytes >= 0) {
            EXPECT_TRUE(log.Saw("AssetBundle holds more than " + std::to_string(c.maxPlainBytes) + " bytes"));
        }
        return;
    }
    const std::string written = ReadBytes(target);
    if (c.method == AssetBundleCopyMethod::Gzip) {
        ASSERT_GE(written.size(), 2u);
        // The output begins with the gzip bytes directly, without the four-letter marker that a
        // source may carry.
        EXPECT_EQ(written.substr(0, 2), "\x1F\x8B");
        EXPECT_EQ(Gunzip(written), c.plainTarget);
    } else {
        EXPECT_EQ(written, c.plainTarget);
    }
    const bool gzipIn = c.source.starts_with("gzip") || c.source.starts_with("\x1F\x8B");
    EXPECT_TRUE(log.Saw("Copy AssetBundle to: \"" + source.string() + "\"(" + (gzipIn ? "Gzip" : "Uncompressed") +
                        ") -> \"" + target.string() + "\"(" + ToString(c.method) + ")"));
}

// The name function gives each case its own name in the test list. GoogleTest requires these names
// to be unique and made of plain word characters.
INSTANTIATE_TEST_SUITE_P(Table, CopyAssetBundleTest, ::testing::ValuesIn(CopyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyAssetBundleMissingTest, MissingSourceRemovesAnOldTarget) {
    file_test::TestAppFolders folders("bundle-missing");
    const fs::path target = folders.Root() / "store" / "a.uab";
    WriteBytes(target, "old");
    file_test::LogCapture log;
    const std::string missing = (folders.Root() / "nothing.uab").string();
    bool refused = true;
    EXPECT_FALSE(VoAssetBundleUtils::CopyAssetBundle(missing, target.string(), AssetBundleCopyMethod::Uncompressed, -1,
                                                     &refused));
    // A source that does not exist was not refused for its content, so the flag turns false, but
    // the old target is removed all the same.
    EXPECT_FALSE(refused);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(log.Saw("AssetBundle not found at path \"" + missing + "\""));

    // A target that cannot be made is no failure of the source.
    const fs::path source = folders.Root() / "good.uab";
    WriteBytes(source, kBundle);
    // A plain file stands where the target's folder would have to be, so the folder cannot be
    // created.
    WriteBytes(folders.Root() / "plain-file", "x");
    refused = true;
    EXPECT_FALSE(VoAssetBundleUtils::CopyAssetBundle(source.string(),
                                                     (folders.Root() / "plain-file" / "a.uab").string(),
                                                     AssetBundleCopyMethod::Uncompressed, -1, &refused));
    EXPECT_FALSE(refused);

    // Copying a file onto itself must not empty it.
    WriteBytes(target, "keep");
    // This failure differs from the others in that the target survives, because here it is the
    // source as well.
    EXPECT_FALSE(
        VoAssetBundleUtils::CopyAssetBundle(target.string(), target.string(), AssetBundleCopyMethod::Uncompressed));
    EXPECT_EQ(ReadBytes(target), "keep");
}

TEST(VoAssetBundleUtilsTest, PlatformIdsAndExtensions) {
    EXPECT_EQ(VoAssetBundleUtils::GetActiveManifestBundleId(), "Android");
    EXPECT_EQ(VoAssetBundleUtils::GetActivePlatformId(), "Android");
    for (const char* id : {"Android", "iOS", "OSX", "Windows", "WebGL"}) {
        EXPECT_TRUE(VoAssetBundleUtils::IsSupportedManifestBundleId(std::string(id))) << id;
    }
    // Ids are compared with their exact case: iOS is accepted and ios is not.
    for (const char* id : {"android", "ios", "", "Linux"}) {
        EXPECT_FALSE(VoAssetBundleUtils::IsSupportedManifestBundleId(std::string(id))) << id;
    }
    EXPECT_FALSE(VoAssetBundleUtils::IsSupportedManifestBundleId(std::nullopt));

    // The cut is made at the last dot of the whole string, even when that dot belongs to a folder
    // name, so a.b/c becomes a. Only one extension goes: c.tar.gz becomes c.tar.
    EXPECT_EQ(VoAssetBundleUtils::RemoveExtension("a.b/c"), "a");
    EXPECT_EQ(VoAssetBundleUtils::RemoveExtension("c.tar.gz"), "c.tar");
    EXPECT_EQ(VoAssetBundleUtils::RemoveExtension("noext"), "noext");
}

}  // namespace
