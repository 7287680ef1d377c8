/*
 * Checks how a refresh-rate file turns into three frame-pacing values: sync count, target rate and
 * capture rate. The table test decodes a text, compares its summary, applies it and reads the
 * values back from FramePacing, which is shared by the whole process. The fixture therefore fills
 * it with the marker 9 first and resets it afterwards. Two further tests load the default file
 * from the app package and call the rate setter directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConfigFileTestSupport.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "platform/engine/FramePacing.h"

namespace {

using Fps = VoRefreshRate::Fps;
using platform::FramePacing;

struct PacingCase {
    const char* name;
    const char* file;  // the file's text
    // Filled by position in the table, so the order matters: sync count, target rate, capture
    // rate. Three times 9 means that Apply changed nothing.
    int vSyncCount, targetFrameRate, captureFramerate;
    const char* summary;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it, it
// would dump the bytes of the struct.
void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class RefreshRateTest : public ::testing::TestWithParam<PacingCase> {
protected:
    RefreshRateTest() {
        FramePacing::SetVSyncCount(9);
        FramePacing::SetTargetFrameRate(9);
        FramePacing::SetCaptureFramerate(9);
    }
    ~RefreshRateTest() override { FramePacing::Reset(); }

    ConfigFolders folders;
};

TEST_P(RefreshRateTest, AppliesThePacingTable) {
    const PacingCase& c = GetParam();
    auto rate = std::make_shared<VoRefreshRate>("Puzzle", "Config");
    rate->DecodeJson(c.file, VoValueSource::AppBundle);
    // Holds for the unknown name "Ninety" too: it is no decode error but leaves the rate disabled.
    ASSERT_EQ(rate->DecodeException(), nullptr);
    // The summary tells the settings, not their effect: Unlimited still reads "(Vsync)" although
    // its sync count is 0.
    EXPECT_EQ(rate->GetSummaryString(), c.summary);
    rate->Apply();
    EXPECT_EQ(FramePacing::GetVSyncCount(), c.vSyncCount);
    EXPECT_EQ(FramePacing::GetTargetFrameRate(), c.targetFrameRate);
    EXPECT_EQ(FramePacing::GetCaptureFramerate(), c.captureFramerate);
}

// With Vsync the sync count is 60 divided by the rate and the target is 0: Thirty gives 2, Fifteen
// 4, Sixty 1. Without it the count is 0 and the target is the rate itself. Strict adds the rate as
// capture rate in both modes. Unlimited and PlatformDefault have fixed targets, 1000 and -1, and
// use no sync.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshRateTest,
    ::testing::Values(
        PacingCase{"ThirtyDefaults", R"({"MaxFps": "Thirty"})", 2, 0, 0, "30 FPS (Vsync)"},
        PacingCase{"ThirtyStrictNoVsync", R"({"MaxFps": "Thirty", "Vsync": false, "Strict": true})", 0, 30, 30,
                   "30 FPS (Strict)"},
        PacingCase{"UnlimitedIgnoresVsync", R"({"MaxFps": "Unlimited", "Strict": true})", 0, 1000, 0,
                   "Unlimited FPS (Vsync) (Strict)"},
        PacingCase{"PlatformDefault", R"({"MaxFps": "PlatformDefault"})", 0, -1, 0, "PlatformDefault FPS (Vsync)"},
        PacingCase{"Fifteen", R"({"MaxFps": "Fifteen", "Strict": true})", 4, 0, 15, "15 FPS (Vsync) (Strict)"},
        PacingCase{"TwentyNoVsync", R"({"MaxFps": "Twenty", "Vsync": false})", 0, 20, 0, "20 FPS"},
        PacingCase{"Sixty", R"({"MaxFps": "Sixty"})", 1, 0, 0, "60 FPS (Vsync)"},
        // Disabled: nothing changes.
        PacingCase{"MissingMaxFps", R"({"Vsync": false})", 9, 9, 9, "Disabled"},
        PacingCase{"UnknownName", R"({"MaxFps": "Ninety"})", 9, 9, 9, "Disabled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefreshRateConfigTest, DefaultFileLoadsFromTheAppPackage) {
    ConfigFolders folders;
    // The text starts with a UTF-8 byte order mark, which the loader has to skip before parsing.
    folders.Packaged("Config/RefreshRate.voconfig",
                     "\xEF\xBB\xBF{\n    \"MaxFps\": \"Sixty\",\n    \"Vsync\": false\n}");
    auto rate = std::make_shared<VoRefreshRate>();
    EXPECT_EQ(rate->Key(), "RefreshRate");
    EXPECT_EQ(rate->Checks(), VoValidityChecks::Optional);
    rate->LoadCombined(VoValidationMode::LogErrors, false);
    EXPECT_EQ(rate->MaxFps->Value(), Fps::Sixty);
    EXPECT_EQ(rate->MaxFps->Source(), VoValueSource::AppBundle);
    EXPECT_EQ(rate->GetSummaryString(), "60 FPS");
    // Strict is not in the file. The keys come from the declared fields, in their order.
    EXPECT_EQ(rate->Keys(), (std::vector<std::string>{"MaxFps", "Vsync", "Strict"}));
}

TEST(RefreshRateConfigTest, OtherRatesAreOutOfRange) {
    try {
        // The cast makes a value that no enumerator has, and the enum overload refuses it.
        VoRefreshRate::SetMaxFps(static_cast<Fps>(45), true, false);
        FAIL() << "no exception";
    } catch (const VoArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "fps");
    }
    // The overload for plain numbers accepts 45. It turns sync off, and strict makes 45 the
    // capture rate as well as the target.
    VoRefreshRate::SetMaxFps(45, true);
    EXPECT_EQ(FramePacing::GetVSyncCount(), 0);
    EXPECT_EQ(FramePacing::GetTargetFrameRate(), 45);
    EXPECT_EQ(FramePacing::GetCaptureFramerate(), 45);
    // There is no fixture here to restore the shared pacing values.
    FramePacing::Reset();
}

}  // namespace
