// Mutated level and game-config JSON through decode, validation, writing
// and the runtime objects built from it. Seed the corpus with the shipped
// files, each prefixed by its kind byte (0 level, 1 game config).

#include "fuzz/KoContentFuzzInput.h"
#include "game/config/KoGameTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KoRegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ko_fuzz::ContentInput(data, size); }
