// The content fuzz input over a fixed set of mutations of the shipped levels
// and game config, in the normal build: no crash, no sanitizer report, and
// every written file reads back.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/KoContentFuzzInput.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/PlatformLog.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// A fixed sequence, so every run tries the same mutations.
class XorShift {
public:
    uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<uint32_t>(_state);
    }
    size_t Below(size_t bound) { return bound == 0 ? 0 : Next() % bound; }

private:
    uint64_t _state = 0x2545F4914F6CDD1Dull;
};

// Mutated text is meant to be refused noisily; the lines are not the point.
class DroppingLog final : public platform::LogSink {
public:
    void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {}
};

// Byte edits and JSON-aware ones: numbers, brackets, quotes and the values
// content authors get wrong (huge, negative, null, wrong kind).
std::string Mutate(std::string text, XorShift& random) {
    static const char* const kTokens[] = {"null", "-1",   "2147483648", "1e400",       "[]",
                                          "{}",   "\"\"", "true",       "\"Level\"",   "[[[[[[",
                                          "]}",   ",",    ":",          "\"\\u0000\"", "0.5"};
    const int edits = 1 + static_cast<int>(random.Below(3));
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random.Below(text.size());
        switch (random.Below(5)) {
            case 0: text[at] = static_cast<char>(text[at] ^ (1 << random.Below(8))); break;
            case 1: text.erase(at, 1 + random.Below(16)); break;
            case 2: text.insert(at, kTokens[random.Below(std::size(kTokens))]); break;
            case 3: {
                // Replace one scalar or string after a colon.
                const size_t colon = text.find(':', at);
                if (colon == std::string::npos) break;
                const size_t end = text.find_first_of(",}]", colon);
                text.replace(colon + 1, (end == std::string::npos ? text.size() : end) - colon - 1,
                             kTokens[random.Below(std::size(kTokens))]);
                break;
            }
            default: text.resize(at); break;
        }
    }
    return text;
}

TEST(KoContentMutationTest, MutatedShippedContentNeverCrashes) {
    KoRegisterGameTypes();
    platform::PackagedContent::ResetRoots();
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot() / "Config";
    struct Seed {
        uint8_t kind;
        std::string text;
    };
    std::vector<Seed> corpus;
    for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        corpus.push_back({0, ConfigFolders::Read(root / "Puzzles" / (std::string(level) + ".voconfig"))});
    }
    corpus.push_back({1, ConfigFolders::Read(root / "PelloraConfig.voconfig")});
    for (const Seed& seed : corpus) ASSERT_FALSE(seed.text.empty());

    const std::shared_ptr<platform::LogSink> previous = platform::PlatformLog::SetSink(std::make_shared<DroppingLog>());
    XorShift random;
    constexpr int kMutations = 3000;
    for (int i = 0; i < kMutations; ++i) {
        const Seed& seed = corpus[random.Below(corpus.size())];
        std::string input(1, static_cast<char>(seed.kind));
        input += Mutate(seed.text, random);
        ko_fuzz::ContentInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    // The unmutated seeds go through as well.
    for (const Seed& seed : corpus) {
        const std::string input = std::string(1, static_cast<char>(seed.kind)) + seed.text;
        ko_fuzz::ContentInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    platform::PlatformLog::SetSink(previous);
}

}  // namespace
