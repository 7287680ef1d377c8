#include "game/puzzle/logic/KoGemGenerator.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"

void KoGemGenerator::FillGemOrder(KoGemOrderForm& form, const std::vector<std::string>& mixNames, float wildBias) {
    if (!VoAssert::IsTrue(form.Gems().empty(), "Gem order form is filled already.")) return;
    bool canShuffle = true;
    for (const VoPointInt3d& position : form.Positions()) {
        KoMoveResults* emission = nullptr;
        KoGemGroup* gem = GenerateOneGem(position, mixNames, canShuffle, emission, wildBias);
        form.AddGem(gem, emission);
        if (emission != nullptr) _logic->ProcessMoveResults(emission);
    }
    if (canShuffle) form.Shuffle(_logic->Random());
}

KoGemGroup* KoGemGenerator::GenerateOneGem(VoPointInt3d, const std::vector<std::string>& mixNames, bool& canShuffle,
                                           KoMoveResults*& emissionResult, float wildBias) {
    emissionResult = nullptr;
    for (const std::string& name : mixNames) {
        KoGemMix* mix = _logic->GetNamedMix(name);
        if (mix == nullptr) {
            // Content names the mixes: a missing one is skipped, never read.
            VoDebug::LogError("Level {0} has no gem mix named \"{1}\".", _logic->LevelName(), name);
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
