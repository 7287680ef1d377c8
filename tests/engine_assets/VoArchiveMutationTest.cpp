// Mutated archives, plain and gzip-compressed, through the reader: it must
// never crash, and it must be all or nothing. A failed extraction leaves no
// file behind; a successful one writes only below the output folder.

#include "engine/assets/VoArchiveReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine_assets/ArchiveTestSupport.h"
#include "tests/engine_core/FileTestSupport.h"

namespace {

using namespace archive_test;
namespace fs = std::filesystem;

// A fixed sequence, so every run tries the same mutations.
class XorShift {
public:
    // One xorshift step on 64 bits, of which the low 32 are returned. The state must not be zero,
    // because zero would map to itself for ever; from a non-zero seed these steps never reach it.
    std::uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<std::uint32_t>(_state);
    }
    // Gives a value from 0 to bound - 1. A bound of 0 yields 0 without advancing the sequence.
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : Next() % bound; }

private:
    std::uint64_t _state = 0x9E3779B97F4A7C15ull;
};

// Applies one to four edits to its own copy, so the caller's archive stays intact for the next
// round. Later edits work on the result of earlier ones, and positions are drawn from the current
// length.
std::string Mutate(std::string bytes, XorShift& random) {
    const int edits = 1 + static_cast<int>(random.Below(4));
    // A truncation or erasure can leave nothing. The loop then stops, since the edits below need a
    // valid index.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        const std::size_t at = random.Below(bytes.size());
        switch (random.Below(6)) {
            case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.Below(8))); break;
            case 1: {
                static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x09, 0x0A, 0x0C};
                bytes[at] = static_cast<char>(kEdges[random.Below(sizeof kEdges)]);
                break;
            }
            // The position is below the size, so this drops at least one byte; position 0 empties
            // the archive.
            case 2: bytes.resize(at); break;
            // Near the end fewer bytes than drawn may remain, and erase then stops at the end of
            // the string.
            case 3: bytes.erase(at, 1 + random.Below(8)); break;
            case 4: bytes.insert(at, std::string(1 + random.Below(4), static_cast<char>(random.Next()))); break;
            // Copies a run of up to 16 bytes from elsewhere in the archive, which can duplicate
            // pieces of headers. substr makes a separate string, so inserting into the same buffer
            // doesn't disturb the source.
            default: bytes.insert(at, bytes.substr(random.Below(bytes.size()), 1 + random.Below(16))); break;
        }
    }
    return bytes;
}

TEST(ArchiveMutationTest, MutatedArchivesNeverCrashAndAreAllOrNothing) {
    file_test::TestAppFolders folders("archive-mutation");
    const fs::path output = folders.Root() / "out";
    const std::string archive = BuildArchive({
                                                 {"Config/A.voconfig", "aaaa1111", "{\"a\":1}"},
                                                 {"Config/Sub/B.voconfig", "", "{\"b\":[1,2]}"},
                                                 {"C.bin", "cccc3333", std::string(64, '\x7F')},
                                             })
                                    .bytes;
    const std::string compressed = Gzip(archive);
    const fs::path archivePath = folders.Root() / "m.voa";

    XorShift random;
    int succeeded = 0;
    constexpr int kRounds = 1500;
    for (int round = 0; round < kRounds; ++round) {
        // Every fourth round, 375 of the 1500, mutates the compressed form. There the damage hits
        // the gzip layer first, while the plain rounds reach the header parser directly.
        const bool gzip = round % 4 == 3;
        const std::string mutated = Mutate(gzip ? compressed : archive, random);
        WriteBytes(archivePath, mutated);
        // Starting each round from an empty folder means that files found afterwards were written
        // by this round.
        fs::remove_all(output);
        fs::create_directories(output);

        std::vector<std::string> extracted;
        std::optional<std::string> hash;
        {
            file_test::LogCapture quiet;
            // Calls the reader directly, so no extractor has to be installed. Null options select
            // the defaults.
            hash = VoArchiveReader::ExtractArchive(archivePath.string(), output.string(), nullptr, &extracted);
        }
        const std::vector<std::string> files = FilesBelow(output);
        if (!hash) {
            ASSERT_TRUE(files.empty()) << "round " << round;
            ASSERT_TRUE(extracted.empty()) << "round " << round;
            continue;
        }
        ++succeeded;
        // The hash is MD5 as hexadecimal text: 16 bytes make 32 digits.
        ASSERT_EQ(hash->size(), 32u);
        for (const std::string& path : extracted) {
            const std::string relative = fs::relative(path, output).generic_string();
            ASSERT_FALSE(relative.starts_with("..")) << path;
        }
        // Nothing outside the output folder besides the archive itself.
        for (const auto& entry : fs::directory_iterator(folders.Root())) {
            // The iterator doesn't descend, so this looks only at the names directly below the
            // root.
            const std::string name = entry.path().filename().string();
            ASSERT_TRUE(name == "out" || name == "m.voa" || name == "data" || name == "persistent" || name == "cache")
                << name;
        }
    }
    // Some mutations (a flipped byte inside file data) still form an archive.
    EXPECT_GT(succeeded, 0);
    // Together with the check above, this shows that both the refusing and the succeeding branch
    // were exercised, so the loop's assertions weren't passed over.
    EXPECT_LT(succeeded, kRounds);
}

}  // namespace
