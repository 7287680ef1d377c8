/*
 * Exercises bundle files from their byte encoding up to loaded engine objects. One table of bundle
 * contents feeds the round trip, the damaged variants and most loading tests, which write it to a
 * scratch folder and open it by path. Loaded bundles, registered types, resource roots and the
 * frame loop are static state, so the fixture resets them around its tests. Asynchronous opening
 * advances only when a test runs frames by hand.
 */
#include "platform/engine/AssetBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

#include "platform/engine/AudioMixer.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/World.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Sample bundle with one dependency, no scenes and four assets. The last asset names a type that
// has no factory, so it survives encoding but can't be loaded, which is why later counts expect
// three objects rather than four.
BundleFileContents Sounds() {
    return {"sounds",
            {"common"},
            {},
            {{"Assets/Audio/Click.txt", "TextAsset", "click"},
             {"Assets/Audio/Main.mixer", "AudioMixer", ""},
             {"Assets/Shaders/All.shadervariants", "ShaderVariantCollection", ""},
             {"Assets/Odd.thing", "NoSuchType", "?"}}};
}

// Gives each test empty static state and its own scratch folder. The resets run on both sides, so
// a test neither inherits loaded bundles nor leaves them behind.
class AssetBundleTest : public ::testing::Test {
protected:
    AssetBundleTest() {
        World::Reset();
        AssetBundle::Reset();
        // Loading an asset looks up a factory by the type name stored in the bundle; the tests
        // register the mixer here, while text assets and shader variant collections load without a
        // registration of their own.
        AssetBundle::RegisterAssetType("AudioMixer", [](const std::string&) { return std::make_shared<AudioMixer>(); });
        fs::create_directories(_root);
    }
    ~AssetBundleTest() override {
        AssetBundle::Reset();
        Resources::Reset();
        PackagedContent::ResetRoots();
        World::Reset();
        // The error_code overload reports failure instead of throwing; an exception leaving a
        // destructor would end the whole test process.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    std::string Write(const BundleFileContents& contents, const std::string& name) const {
        const std::string path = (_root / name).string();
        BundleFile::Write(path, contents);
        return path;
    }

    // The process id keeps test processes running in parallel apart. As a member initializer this
    // runs before the constructor body, which creates the folder.
    fs::path _root = fs::temp_directory_path() / ("quorv-bundles-" + std::to_string(::getpid()));
};

TEST_F(AssetBundleTest, FileRoundTripsEveryPart) {
    // Complements the sample bundle: it has scenes and two dependencies but no assets, so between
    // them both values fill every list.
    BundleFileContents scenes{"map", {"a", "b"}, {"Assets/Scenes/Map.scene"}, {}};
    for (const BundleFileContents& contents : {Sounds(), scenes}) {
        const BundleFileContents read = BundleFile::Decode(BundleFile::Encode(contents));
        EXPECT_EQ(read.Name, contents.Name);
        EXPECT_EQ(read.Dependencies, contents.Dependencies);
        EXPECT_EQ(read.ScenePaths, contents.ScenePaths);
        // Has to be an ASSERT, since the loop indexes both lists by the size of one.
        ASSERT_EQ(read.Assets.size(), contents.Assets.size());
        for (std::size_t i = 0; i < read.Assets.size(); ++i) {
            EXPECT_EQ(read.Assets[i].Path, contents.Assets[i].Path);
            EXPECT_EQ(read.Assets[i].TypeName, contents.Assets[i].TypeName);
            EXPECT_EQ(read.Assets[i].Bytes, contents.Assets[i].Bytes);
        }
    }
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Encodes a 32-bit value with the lowest byte first, whatever the host's byte order: 1000 is 0x3E8
// and becomes E8 03 00 00.
std::string U32(std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// Each entry breaks one rule of the layout: four magic bytes, version, length-prefixed name,
// flags, then the dependency, scene and asset lists, each led by its count. The cases built from
// header stop after the one-letter name, so the first number appended is the flags.
// StringLongerThanFile, for instance, has flags 0, one dependency and a claimed length of 1000
// with two bytes left.
std::vector<DamagedCase> DamagedCases() {
    const std::string good = BundleFile::Encode(Sounds());
    std::string wrongVersion = good;
    // Byte 4 is the low byte of the version, straight after the magic.
    wrongVersion[4] = 2;
    const std::string header = "QVAB" + U32(1) + U32(1) + "x";
    return {
        {"Empty", ""},
        {"OtherMagic", "QVAX" + good.substr(4)},
        {"WrongVersion", wrongVersion},
        {"TruncatedHeader", good.substr(0, 10)},
        {"TruncatedAsset", good.substr(0, good.size() - 1)},
        {"TrailingByte", good + "!"},
        {"NoName", "QVAB" + U32(1) + U32(0) + U32(0) + U32(0) + U32(0) + U32(0)},
        {"HugeDependencyCount", header + U32(0) + U32(0xFFFFFFFF)},
        {"HugeAssetCount", header + U32(0) + U32(0) + U32(0) + U32(0x7FFFFFFF)},
        {"StringLongerThanFile", header + U32(0) + U32(1) + U32(1000) + "ab"},
        {"SceneFlagWithoutScenes", header + U32(1) + U32(0) + U32(0) + U32(0)},
        {"UnknownFlag", header + U32(4) + U32(0) + U32(0) + U32(0)},
        {"AssetWithoutPath", header + U32(0) + U32(0) + U32(0) + U32(1) + U32(0) + U32(0) + U32(0)},
    };
}

class DamagedBundleFileTest : public ::testing::TestWithParam<DamagedCase> {};

// The same damage surfaces differently by layer: the decoder throws, while the bundle loader turns
// it into a null result.
TEST_P(DamagedBundleFileTest, IsRefusedAndOpensAsNull) {
    EXPECT_THROW(BundleFile::Decode(GetParam().bytes), BundleFileError);
    EXPECT_EQ(AssetBundle::LoadFromMemory(GetParam().bytes), nullptr);
}

// Case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, DamagedBundleFileTest, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleTest, AssetsLoadByPathAndTypeOnceEach) {
    auto bundle = AssetBundle::LoadFromFile(Write(Sounds(), "sounds.uab"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetBundleName(), "sounds");
    EXPECT_EQ(bundle->GetDependencies(), std::vector<std::string>{"common"});
    EXPECT_FALSE(bundle->IsStreamedSceneAssetBundle());

    auto click = bundle->LoadAsset<TextAsset>("Assets/Audio/Click.txt");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->GetText(), "click");
    EXPECT_EQ(click->GetName(), "Click");
    // Comparing pointers shows that a repeated load returns the object already made, not a second
    // copy.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/Audio/Click.txt"), click);
    EXPECT_EQ(bundle->LoadAsset<AudioMixer>("Assets/Audio/Click.txt"), nullptr);  // another type
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("assets/audio/click.txt"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<EngineObject>("Assets/Odd.thing"), nullptr);  // no factory

    EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
    auto collections = bundle->LoadAllAssets<ShaderVariantCollection>();
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_FALSE(collections[0]->IsWarmedUp());
}

// Unload's argument decides whether objects loaded from the bundle are destroyed with it; either
// way the bundle itself is finished and its name can be opened again.
TEST_F(AssetBundleTest, UnloadKeepsOrDestroysTheObjectsAndFreesTheName) {
    const std::string path = Write(Sounds(), "sounds.uab");
    auto first = AssetBundle::LoadFromFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);  // one bundle name loaded once
    auto kept = first->LoadAsset<TextAsset>("Assets/Audio/Click.txt");
    first->Unload(false);
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_EQ(first->LoadAsset<TextAsset>("Assets/Audio/Click.txt"), nullptr);

    auto second = AssetBundle::LoadFromFile(path);
    ASSERT_NE(second, nullptr);
    auto mixer = second->LoadAsset<AudioMixer>("Assets/Audio/Main.mixer");
    second->Unload(true);
    EXPECT_TRUE(mixer->IsDestroyed());
    // Three calls to LoadFromFile were made, and the one refused as a duplicate counts too.
    EXPECT_EQ(AssetBundle::GetOpenCount("sounds"), 3);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, StreamedSceneBundleGivesNoAssets) {
    // Holds a scene and a loadable text asset together, so the null result below comes from the
    // scene bundle rule and not from a missing entry.
    BundleFileContents contents{"map", {}, {"Assets/Scenes/Map.scene"}, {{"Assets/T.txt", "TextAsset", "t"}}};
    auto bundle = AssetBundle::LoadFromFile(Write(contents, "map.uab"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->IsStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/T.txt"), nullptr);
    EXPECT_TRUE(bundle->LoadAllAssets().empty());
}

TEST_F(AssetBundleTest, AsyncOpenCompletesAfterItsFramesWithTheBundle) {
    AssetBundle::SetAsyncLoadFrames(3);
    auto request = AssetBundle::LoadFromFileAsync(Write(Sounds(), "sounds.uab"));
    std::shared_ptr<AssetBundle> seen;
    // The callback reads the bundle through the request, so it must already be available when
    // completion is announced. Both captured locals outlive the frames run below.
    request->Operation()->AddCompletedCallback([&](AsyncOperation&) { seen = request->GetAssetBundle(); });
    FrameDriver::RunFrame(0.02f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GetBundleName(), "sounds");
}

TEST_F(AssetBundleTest, AsyncOpenOfAMissingOrDamagedFileEndsWithoutABundle) {
    const std::string damaged = (_root / "damaged.uab").string();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // loading. The magic is right, but only three of the four version bytes follow.
    std::ofstream(damaged) << "QVAB???";
    for (const std::string& path : {(_root / "absent.uab").string(), damaged}) {
        auto request = AssetBundle::LoadFromFileAsync(path);
        FrameDriver::RunFrame(0.02f);
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetAssetBundle(), nullptr);
    }
}

// Resource paths are relative to the root and carry no extension. An .asset file holds a type name
// that decides what is created, while a .txt file supplies the text itself.
TEST_F(AssetBundleTest, ResourcesLoadTypedAssetsAndTextFiles) {
    PackagedContent::SetResourcesRoot(_root / "Resources");
    fs::create_directories(_root / "Resources" / "Audio");
    std::ofstream(_root / "Resources" / "Audio" / "Main.asset") << "AudioMixer\n";
    std::ofstream(_root / "Resources" / "Audio" / "Notes.txt") << "notes";

    auto mixer = Resources::Load<AudioMixer>("Audio/Main");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetName(), "Main");
    EXPECT_EQ(Resources::Load<AudioMixer>("Audio/Main"), mixer);
    // Only Main.asset exists under this path and it names a mixer, so asking for text gives null.
    EXPECT_EQ(Resources::Load<TextAsset>("Audio/Main"), nullptr);
    auto notes = Resources::Load<TextAsset>("Audio/Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetText(), "notes");
    EXPECT_EQ(Resources::Load<TextAsset>("Audio/Absent"), nullptr);
}

}  // namespace
