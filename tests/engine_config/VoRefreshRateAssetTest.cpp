// Frame-rate settings held as references to refresh-rate files: applied only
// when the reference is defined and its file loads.

#include "engine/config/appconfig/VoRefreshRateAsset.h"

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoJsonDom.h"
#include "platform/engine/FramePacing.h"

#include <gtest/gtest.h>

namespace {

using platform::FramePacing;

// The shape of the game config's settings: optional references.
class RefreshRateSettings : public VoDictionary<> {
public:
    // Optional lets a settings file leave the reference out and still be valid.
    VO_FIELD(VoRefreshRateAsset, SplashRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoRefreshRateAsset, MapRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoRefreshRateAsset, PuzzleRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoRefreshRateAsset, DefaultRefreshRate, VoValidityChecks::Optional);
};

class VoRefreshRateAssetTest : public ::testing::Test {
protected:
    VoRefreshRateAssetTest() {
        // The table leads from a reference's guid to an asset path, and the part after
        // "Assets/StreamingAssets/" is the packaged file: g-splash ends at
        // Config/SplashRate.voconfig. No file is packaged for g-gone.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({
    "LookupTable": {
        "g-splash": "Assets/StreamingAssets/Config/SplashRate.voconfig",
        "g-off": "Assets/StreamingAssets/Config/OffRate.voconfig",
        "g-gone": "Assets/StreamingAssets/Config/GoneRate.voconfig"
    }
})");
        folders.Packaged("Config/SplashRate.voconfig", R"({"MaxFps": "Thirty", "Vsync": false, "Strict": true})");
        folders.Packaged("Config/OffRate.voconfig", R"({"Vsync": false})");
        // 9 is a marker that no test here expects as a result, so a value that was never written
        // can be told from one that was set.
        FramePacing::SetVSyncCount(9);
        FramePacing::SetTargetFrameRate(9);
        FramePacing::SetCaptureFramerate(9);
    }
    // The pacing values are static and would otherwise leak into the tests that run next.
    ~VoRefreshRateAssetTest() override { FramePacing::Reset(); }

    // True while all three values still hold the marker from the constructor.
    static bool PacingUntouched() {
        return FramePacing::GetVSyncCount() == 9 && FramePacing::GetTargetFrameRate() == 9 &&
               FramePacing::GetCaptureFramerate() == 9;
    }

    ConfigFolders folders;
    RefreshRateSettings settings;
};

TEST_F(VoRefreshRateAssetTest, DefinedReferenceAppliesItsFile) {
    settings.Decode(boost::json::parse(R"({"SplashRefreshRate": "g-splash"})"), VoValueSource::AppBundle);
    ASSERT_EQ(settings.DecodeException(), nullptr);

    EXPECT_TRUE(VoApplyRefreshRate(*settings.SplashRefreshRate));
    // Vsync false gives the sync count 0, Thirty gives the target rate 30, and Strict repeats the
    // 30 as the capture rate.
    EXPECT_EQ(FramePacing::GetVSyncCount(), 0);
    EXPECT_EQ(FramePacing::GetTargetFrameRate(), 30);
    EXPECT_EQ(FramePacing::GetCaptureFramerate(), 30);
}

TEST_F(VoRefreshRateAssetTest, UndefinedOrEmptyReferencesChangeNothing) {
    LogCapture log;
    // MapRefreshRate is missing from the text altogether, while PuzzleRefreshRate is there but
    // null. Both count as undefined.
    settings.Decode(boost::json::parse(R"({"PuzzleRefreshRate": null, "DefaultRefreshRate": ""})"),
                    VoValueSource::AppBundle);
    EXPECT_FALSE(VoApplyRefreshRate(*settings.MapRefreshRate));
    EXPECT_FALSE(VoApplyRefreshRate(*settings.PuzzleRefreshRate));
    EXPECT_FALSE(VoApplyRefreshRate(*settings.DefaultRefreshRate));
    EXPECT_TRUE(PacingUntouched());
    // An undefined reference is a normal state and must stay silent, unlike a guid that cannot be
    // resolved.
    EXPECT_TRUE(log.sink->Texts().empty());
}

TEST_F(VoRefreshRateAssetTest, FileWithoutAFrameRateAppliesNothing) {
    VoRefreshRateAsset reference(VoValidityChecks::Optional);
    reference.SetGuid("g-off");
    // True says that the reference led to a file that loaded, not that the pacing changed. Without
    // MaxFps the file counts as disabled.
    EXPECT_TRUE(VoApplyRefreshRate(reference));
    EXPECT_TRUE(PacingUntouched());
}

TEST_F(VoRefreshRateAssetTest, UnloadableFileIsReportedAndChangesNothing) {
    LogCapture log;
    VoRefreshRateAsset unknown(VoValidityChecks::Optional);
    // This guid is not in the lookup table. The reference is defined but leads nowhere, so the
    // call returns false and logs the guid.
    unknown.SetGuid("g-unknown");
    EXPECT_FALSE(VoApplyRefreshRate(unknown));
    EXPECT_TRUE(LogHas(log, "Refresh rate not applied: guid=g-unknown"));

    // A listed file that no layer provides is an empty file: nothing to apply.
    VoRefreshRateAsset gone(VoValidityChecks::Optional);
    gone.SetGuid("g-gone");
    // The return value is left open for this case; the test pins only that the pacing stays as it
    // was.
    VoApplyRefreshRate(gone);
    EXPECT_TRUE(PacingUntouched());
}

}  // namespace
