#include "game/puzzle/logic/KoGemGenerator.h"

#include <iterator>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"

namespace {

// The list's mixes, looked up once for a whole order: the level's mix table
// is fixed once it is loaded, so every square would find the same mixes.
class ResolvedMixes {
public:
    ResolvedMixes(KoGemGenerator::Host& host, const std::vector<std::string>& names) {
        if (names.size() > std::size(_inline)) _spill.resize(names.size());
        KoGemMix** out = _spill.empty() ? _inline : _spill.data();
        for (std::size_t i = 0; i < names.size(); ++i) out[i] = host.GetNamedMix(names[i]);
        _mixes = std::span<KoGemMix* const>(out, names.size());
    }
    // The span may point into the object itself.
    ResolvedMixes(const ResolvedMixes&) = delete;
    ResolvedMixes& operator=(const ResolvedMixes&) = delete;

    std::span<KoGemMix* const> Mixes() const noexcept { return _mixes; }

private:
    KoGemMix* _inline[8];
    std::vector<KoGemMix*> _spill;
    std::span<KoGemMix* const> _mixes;
};

}  // namespace

void KoGemGenerator::FillGemOrder(KoGemOrderForm& form, const std::vector<std::string>& mixNames, float wildBias) {
    if (!form.Gems().empty()) [[unlikely]] {
        VoAssert::IsTrue(false, "Gem order form is filled already.");
        return;
    }
    const ResolvedMixes resolved(*_logic, mixNames);
    bool canShuffle = true;
    bool emitted = false;
    for ([[maybe_unused]] const VoPointInt3d& position : form.Positions()) {
        KoMoveResults* emission = nullptr;
        KoGemGroup* gem = GenerateFrom(resolved.Mixes(), mixNames, canShuffle, emission, wildBias);
        form.AddGem(gem, emission);
        if (emission == nullptr) continue;
        // Drawing a gem changes nothing but the draws and the arena: between
        // two emissions only the form grows.
        _logic->ProcessOrderEmission(emission, gem, emitted);
        emitted = true;
    }
    if (canShuffle) form.Shuffle(_logic->Random());
}

KoGemGroup* KoGemGenerator::GenerateOneGem(VoPointInt3d, const std::vector<std::string>& mixNames, bool& canShuffle,
                                           KoMoveResults*& emissionResult, float wildBias) {
    const ResolvedMixes resolved(*_logic, mixNames);
    return GenerateFrom(resolved.Mixes(), mixNames, canShuffle, emissionResult, wildBias);
}

KoGemGroup* KoGemGenerator::GenerateFrom(std::span<KoGemMix* const> mixes, const std::vector<std::string>& mixNames,
                                         bool& canShuffle, KoMoveResults*& emissionResult, float wildBias) {
    emissionResult = nullptr;
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        KoGemMix* mix = mixes[i];
        if (mix == nullptr) {
            // Content names the mixes: a missing one is skipped, never read.
            VoDebug::LogError("Level {0} has no gem mix named \"{1}\".", _logic->LevelName(), mixNames[i]);
            continue;
        }
        if (!mix->Active) continue;
        const KoGemGroup* drawn = mix->SampleMix(_logic->Random(), wildBias);
        if (drawn == nullptr) continue;
        if (!mix->CanShuffle) canShuffle = false;
        KoGemGroup* gem = _logic->Arena().NewGroup(*drawn);
        emissionResult = KoMoveResultsGemGroupEmitted::GetFromPool(0.0f, gem, mix->Name);
        return gem;
    }
    return nullptr;
}
