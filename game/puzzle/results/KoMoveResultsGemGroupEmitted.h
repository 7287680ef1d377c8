#pragma once
// A gem mix produced a gem (the emit-count conditions count these, and the
// refill takes the producing mix from it).

#include <string>
#include <string_view>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemGroupEmitted
    : public KoMoveResultsKind<KoMoveResultsGemGroupEmitted, KoMoveResults::Kind::GemGroupEmitted> {
public:
    static KoMoveResultsGemGroupEmitted* GetFromPool(float deltaTime, KoGemGroup* emittedGem,
                                                     std::string_view mixName) {
        VoAssert::AssertIsNotNull(emittedGem);
        KoMoveResultsGemGroupEmitted* result = Take(deltaTime);
        result->_emittedGem = emittedGem;
        result->_mixName.assign(mixName);
        return result;
    }

    KoGemGroup* EmittedGem() const {
        VoAssert::AssertIsNotNull(_emittedGem);
        return _emittedGem;
    }
    // Empty once disposed, until the node is reused.
    const std::string& MixName() const noexcept { return _mixName; }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGemGroupEmitted: Mix Name: " + _mixName + " Piece ID: " + KoResultText::IdOf(_emittedGem);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemGroupEmitted>;
    KoMoveResultsGemGroupEmitted() = default;

    // Clearing keeps the text's buffer for the next use.
    void DropReferences() override {
        _emittedGem = nullptr;
        _mixName.clear();
    }

    KoGemGroup* _emittedGem = nullptr;
    std::string _mixName;
};
