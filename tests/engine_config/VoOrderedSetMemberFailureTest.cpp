// A keyed member that fails to decode, in a downloaded layer and in a save:
// one rule for both. The good members apply whatever their place around the
// bad one, and the bad one is reported.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/appconfig/VoABTest.h"
#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoPlayerData.h"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;
using TestSet = VoOrderedSet<VoClientConfigFileAsset<VoABTest>>;

// The name and folder passed to the base decide where the layers lie: the test writes to
// Config/Keyed.voconfig, so the two must change together.
class KeyedLayerFile : public VoClientConfigFile {
public:
    VO_FIELD(TestSet, Tests, VoValidityChecks::Optional);
    KeyedLayerFile() : VoClientConfigFile("Keyed", "Config") {}
};

// Loaded from PlayerData/p1.voconfig, the id p1 being the file name; the test writes its text to
// that path.
class KeyedSave : public VoPlayerData {
public:
    VO_FIELD(TestSet, Tests, VoValidityChecks::Optional);
    KeyedSave() : VoPlayerData("p1", VoValidityChecks::Optional, PlayerDataFolderName) {}
};

// The members texts are not JSON yet: the letters A, B and E stand for file contents, and Expand
// fills them in before a test sees them. The reported text is searched for as a part of the
// failure's message, so it need not be the whole of it.
struct MemberCase {
    const char* name;
    const char* members;   // the keyed object
    Keys applied;          // the keys the set holds afterwards, in order
    const char* reported;  // the failure the set keeps
};

enum class Way { DownloadedLayer, Save };

struct WayAndCase {
    Way way;
    MemberCase item;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const WayAndCase& c, std::ostream* out) {
    *out << (c.way == Way::Save ? "Save_" : "DownloadedLayer_") << c.item.name;
}

// One member's content: Test("seg-a") gives {"SegmentId": "seg-a", "Variants": []}. Good and bad
// members get the same shape, so it is the key alone that makes a member fail.
std::string Test(const std::string& segment) { return R"({"SegmentId": ")" + segment + R"(", "Variants": []})"; }

class OrderedSetMemberFailureTest : public ::testing::TestWithParam<WayAndCase> {
protected:
    ConfigFolders folders;
    LogCapture log;
};

TEST_P(OrderedSetMemberFailureTest, GoodMembersApplyAndTheBadOneIsReported) {
    const auto& [way, item] = GetParam();
    const std::string text = std::string(R"({"Tests": )") + item.members + "}";
    std::unique_ptr<VoConfigFile> file;
    const TestSet* tests = nullptr;
    if (way == Way::DownloadedLayer) {
        // The packaged layer is an empty object, so the items in the set can come only from the
        // persistent text on top of it.
        folders.Packaged("Config/Keyed.voconfig", "{}");
        folders.Persistent("Config/Keyed.voconfig", text);
        auto layered = std::make_unique<KeyedLayerFile>();
        layered->LoadCombined(VoValidationMode::Silent, false);
        // Points into the object on the heap, which the move into file leaves where it is. Without
        // file to keep it alive past this block, the pointer would dangle at the checks below.
        tests = layered->Tests.operator->();
        file = std::move(layered);
        EXPECT_TRUE(LogHas(log, "did not decode whole")) << item.name;
    } else {
        folders.Persistent("PlayerData/p1.voconfig", text);
        auto save = std::make_unique<KeyedSave>();
        save->LoadCombined(VoValidationMode::Silent, false);
        tests = save->Tests.operator->();
        file = std::move(save);
        EXPECT_TRUE(LogHas(log, "did not decode whole")) << item.name;
    }
    Keys keys;
    for (int i = 0; i < tests->Count(); ++i) keys.push_back(tests->Item(i)->GetItemKey());
    EXPECT_EQ(keys, item.applied) << item.name;
    ASSERT_NE(tests->DecodeException(), nullptr) << item.name;
    EXPECT_NE(tests->DecodeException()->message.find(item.reported), std::string::npos)
        << item.name << ": " << tests->DecodeException()->message;
    // Taken as a path from a folder such as Config, ../t-evil would land one level up, in the
    // persistent root; no file may have been written there.
    EXPECT_FALSE(fs::exists(fs::path(platform::Application::GetPersistentDataPath()) / "t-evil.voconfig"));
}

const MemberCase kCases[] = {
    {"BadBetweenTwoGood",
     "{\"t-a\": A, \"../t-evil\": E, \"t-b\": B}",
     {"t-a", "t-b"},
     "Invalid config file guid='../t-evil'"},
    {"BadFirst", "{\"../t-evil\": E, \"t-a\": A, \"t-b\": B}", {"t-a", "t-b"}, "Invalid config file guid='../t-evil'"},
    {"BadLast", "{\"t-b\": B, \"t-a\": A, \"../t-evil\": E}", {"t-b", "t-a"}, "Invalid config file guid='../t-evil'"},
    {"TwoBadReportTheFirst", "{\"a/b\": E, \"t-a\": A, \"../t-evil\": E}", {"t-a"}, "Invalid config file guid='a/b'"},
};

// The member texts above use A, B and E for the files' contents.
std::string Expand(const char* members) {
    std::string out;
    // A letter is replaced only when a space stands before it, as after the colon in "t-a": A. The
    // check against members comes before c[-1], so nothing ahead of the text is read.
    for (const char* c = members; *c != '\0'; ++c) {
        if (*c == 'A' && c != members && c[-1] == ' ')
            out += Test("seg-a");
        else if (*c == 'B' && c != members && c[-1] == ' ')
            out += Test("seg-b");
        else if (*c == 'E' && c != members && c[-1] == ' ')
            out += Test("seg-e");
        else
            out += *c;
    }
    return out;
}

std::vector<WayAndCase> AllCases() {
    // Static because each case keeps a bare pointer into these strings, and the test bodies run
    // after this function has returned.
    static std::vector<std::string> texts;
    std::vector<WayAndCase> all;
    texts.reserve(std::size(kCases));
    for (const MemberCase& item : kCases) texts.push_back(Expand(item.members));
    for (Way way : {Way::DownloadedLayer, Way::Save}) {
        for (size_t i = 0; i < std::size(kCases); ++i) {
            MemberCase expanded = kCases[i];
            expanded.members = texts[i].c_str();
            all.push_back({way, expanded});
        }
    }
    return all;
}

// The four cases run once per way, so the way goes into the name to keep the eight names distinct,
// as in Save_BadFirst and Layer_BadFirst.
INSTANTIATE_TEST_SUITE_P(Ways, OrderedSetMemberFailureTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<WayAndCase>& info) {
                             return std::string(info.param.way == Way::Save ? "Save_" : "Layer_") +
                                    info.param.item.name;
                         });

}  // namespace
