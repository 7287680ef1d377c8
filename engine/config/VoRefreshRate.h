#pragma once
// How fast the game renders: a frame-rate setting, whether frames wait for
// the display refresh and whether game time takes a fixed step per frame.
// Applying one sets the platform's three frame-pacing settings at once.

#include <cstdint>
#include <string>

#include "engine/config/VoClientConfigFile.h"
#include "engine/config/VoField.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/VoEnumDescription.h"

// VoRefreshRate::Fps; declared outside the class so that its description
// exists before the class's field uses it.
enum class VoRefreshRateFps : int32_t {
    PlatformDefault = -1,
    Unlimited = 0,
    Fifteen = 15,
    Twenty = 20,
    Thirty = 30,
    Sixty = 60,
};

VO_DESCRIBE_ENUM(VoRefreshRateFps, "Quorvalen.Engine.Config", PlatformDefault, Unlimited, Fifteen, Twenty, Thirty,
                 Sixty);

class VoRefreshRate : public VoClientConfigFile {
public:
    using Fps = VoRefreshRateFps;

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
