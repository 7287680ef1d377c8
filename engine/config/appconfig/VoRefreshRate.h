#pragma once
// How fast the game renders: a frame-rate setting, whether frames wait for
// the display refresh and whether game time takes a fixed step per frame.
// Applying one sets the platform's three frame-pacing settings at once.

#include <cstdint>
#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/reflection/VoEnumDescription.h"

class VoRefreshRate : public VoClientConfigFile {
public:
    VO_NESTED_ENUM(Fps, "Quorvalen.Engine.Config", PlatformDefault = -1, Unlimited = 0, Fifteen = 15, Twenty = 20,
                   Thirty = 30, Sixty = 60);

    static constexpr const char* DefaultFileName = "RefreshRate";

    VO_FIELD(VoStringBackedEnum<Fps>, MaxFps, VoEnumType::NonSequential, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, Vsync, true);
    VO_FIELD(VoReadOnlyBool, Strict, false);

    VoRefreshRate();
    VoRefreshRate(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // No frame-rate setting: the file applies nothing.
    bool IsDisabled() const;
    void Apply() const;
    std::string GetSummaryString() const override;

    // Throws VoArgumentOutOfRangeException ("fps") for a value that is no
    // member.
    static void SetMaxFps(Fps fps, bool vsync, bool strict);
    static void SetMaxFps(int32_t fps, bool strict);
};

using VoRefreshRateFps = VoRefreshRate::Fps;
