// A level made from the input, played as one bounded game. The first four
// bytes seed the game (as `quorv level play --seed` does), the rest is the
// level's JSON text. Only a level that loads (it decodes and validates, as
// `quorv level check` takes it) is played, with the shipped settings; the
// corpus holds the shipped levels and levels that once broke the rules. A
// crash, a sanitizer report or a rules check that fails during the game is a
// finding, and so are a level judged unable ever to give a shot on which a
// move is played or the game is won, and a game that the judgement changes
// (played again without it, it ends otherwise).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "fuzz/KoContentFuzzInput.h"
#include "fuzz/KoFuzzFailedChecks.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"

namespace {

// Enough for a whole game of most levels; few enough that an input stays
// well under a second with the sanitizers.
constexpr int kActionCap = 300;

// Counts the actions that are no spin.
class MoveCount : public KoRandomPlay::Observer {
public:
    void OnAction(const KoGameLogic&, int, KoRandomPlay::Action action, VoPointInt2d) override {
        if (action != KoRandomPlay::Action::Spin) ++moves;
    }
    int moves = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    KoRegisterGameTypes();
    (void)ko_fuzz::ShippedSettings();
    ko_fuzz::WatchChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, sizeof seed);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::shared_ptr<KoConfigLevel> level = ko_fuzz::LoadableLevel(text);
    if (level == nullptr) return 0;
    ko_fuzz::FailedChecks().clear();
    try {
        VoRandomGenerator random(static_cast<int>(seed & 0x7FFFFFFFu));
        const int gameSeed = KoRandomPlay::DrawNonNegative(random);
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, gameSeed, ko_fuzz::ShippedSettings());
        const bool unplayable = game->UnplayableReason() != nullptr;
        MoveCount count;
        const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, kActionCap, &count);
        if (unplayable && (count.moves > 0 || outcome.Won)) {
            std::fprintf(stderr, "judged unplayable, yet %d moves, won %d\n", count.moves, outcome.Won ? 1 : 0);
            std::abort();
        }
        // The judgement leaves the game as it was.
        VoRandomGenerator again(static_cast<int>(seed & 0x7FFFFFFFu));
        (void)KoRandomPlay::DrawNonNegative(again);
        std::unique_ptr<KoGameLogic> plain = KoRandomPlay::NewGame(level, gameSeed, ko_fuzz::ShippedSettings());
        MoveCount plainCount;
        const KoRandomPlay::Outcome plainOutcome = KoRandomPlay::PlayToEnd(*plain, again, kActionCap, &plainCount);
        if (plainOutcome.Ending != outcome.Ending || plainOutcome.Actions != outcome.Actions ||
            plainOutcome.MovesLeft != outcome.MovesLeft || plainCount.moves != count.moves) {
            std::fprintf(stderr, "the judgement changed the game\n");
            std::abort();
        }
    } catch (const std::exception&) {
        // A level the rules refuse to load is an answer, not a finding.
        ko_fuzz::FailedChecks().clear();
    }
    ko_fuzz::AbortOnFailedCheck();
    return 0;
}
