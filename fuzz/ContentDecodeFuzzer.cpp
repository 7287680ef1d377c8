// Mutated level and game-config JSON through decode, validation, writing,
// the rules' level loading and a few random actions. The corpus holds the
// shipped files, each prefixed by its kind byte (0 level, 1 game config).

#include <memory>
#include <string>

#include "fuzz/KoContentFuzzInput.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PlatformLog.h"

namespace {

// Refused content is logged at length; the lines are not the point.
class SilentSink : public platform::LogSink {
public:
    void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::PlatformLog::SetSink(std::make_shared<SilentSink>());
    KoRegisterGameTypes();
    (void)ko_fuzz::ShippedSettings();
    (void)ko_fuzz::ShippedLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ko_fuzz::ContentInput(data, size, ko_fuzz::kPlayedActions);
}
