/*
 * Turns the configured frame rate into the three platform pacing settings. Apply reads the fields
 * and hands them to SetMaxFps, which writes all three through SetPacing, so no value from an
 * earlier rate lingers.
 */
#include "engine/config/appconfig/VoRefreshRate.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/FramePacing.h"

namespace {

void SetPacing(int vSyncCount, int targetFrameRate, int captureFramerate) {
    platform::FramePacing::SetVSyncCount(vSyncCount);
    platform::FramePacing::SetTargetFrameRate(targetFrameRate);
    platform::FramePacing::SetCaptureFramerate(captureFramerate);
}

}  // namespace

VoRefreshRate::VoRefreshRate() : VoClientConfigFile(DefaultFileName, VoValidityChecks::Optional, "Config") {}

VoRefreshRate::VoRefreshRate(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Optional, relativeFolders) {}

// A missing MaxFps means disabled: Apply then leaves the current pacing untouched.
bool VoRefreshRate::IsDisabled() const { return MaxFps.get() == nullptr || MaxFps->IsNullOrUndefined(); }

void VoRefreshRate::Apply() const {
    if (IsDisabled()) return;
    SetMaxFps(MaxFps->Value(), Vsync->Value(), Strict->Value());
}

// Thirty with both flags set gives "30 FPS (Vsync) (Strict)".
std::string VoRefreshRate::GetSummaryString() const {
    if (IsDisabled()) return "Disabled";
    std::string rate;
    switch (MaxFps->Value()) {
        case Fps::PlatformDefault: rate = "PlatformDefault"; break;
        case Fps::Unlimited: rate = "Unlimited"; break;
        case Fps::Fifteen:
        case Fps::Twenty:
        case Fps::Thirty:
        case Fps::Sixty: rate = std::to_string(static_cast<int32_t>(MaxFps->Value())); break;
        default: rate = "Error"; break;
    }
    return VoDebug::FormatStringSafe("{0} FPS{1}{2}", rate, Vsync->Value() ? " (Vsync)" : "",
                                     Strict->Value() ? " (Strict)" : "");
}

void VoRefreshRate::SetMaxFps(Fps fps, bool vsync, bool strict) {
    switch (fps) {
        // This case and Unlimited ignore vsync and strict.
        case Fps::PlatformDefault: SetPacing(0, platform::FramePacing::PlatformDefaultFrameRate, 0); return;
        case Fps::Unlimited: SetPacing(0, 1000, 0); return;
        case Fps::Fifteen:
        case Fps::Twenty:
        case Fps::Thirty:
        case Fps::Sixty: {
            const int rate = static_cast<int>(fps);
            // Either the vsync count or the target rate is set, the other being 0. Thirty with
            // vsync gives count 60 / 30 = 2 and target 0; without it, count 0 and target 30. The
            // listed rates all divide 60 exactly.
            SetPacing(vsync ? 60 / rate : 0, vsync ? 0 : rate, strict ? rate : 0);
            return;
        }
    }
    // Reached only by a value outside the listed cases, before any pacing is changed.
    throw VoArgumentOutOfRangeException("fps", static_cast<int64_t>(fps));
}

// Takes any number unchecked and turns vsync off: 45 with strict sets 0, 45, 45.
void VoRefreshRate::SetMaxFps(int32_t fps, bool strict) { SetPacing(0, fps, strict ? fps : 0); }
