// Mutated level and game-config JSON through decode, validation, writing,
// the rules' level loading and a few random actions. The corpus holds the
// shipped files, each prefixed by its kind byte (0 level, 1 game config).

#include <memory>
#include <string>

#include "fuzz/KoContentFuzzInput.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "game/config/KoGameTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    KoRegisterGameTypes();
    (void)ko_fuzz::ShippedSettings();
    (void)ko_fuzz::ShippedLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ko_fuzz::ContentInput(data, size, ko_fuzz::kPlayedActions);
}
