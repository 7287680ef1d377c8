/*
 * Permutes the gem and emission-result lists of a form in step, so each gem keeps its own result
 * while landing on another square.
 */
#include "game/puzzle/board/KoGemOrderForm.h"

#include <utility>

#include "engine/core/base/VoRandomGenerator.h"

void KoGemOrderForm::Shuffle(VoRandomGenerator& random) {
    const int count = static_cast<int>(_gems.size());
    // With zero or one gem the condition fails at once and nothing is drawn from the generator.
    for (int i = 0; i + 1 < count; ++i) {
        const auto j = static_cast<std::size_t>(random.Range(i, count));
        std::swap(_gems[static_cast<std::size_t>(i)], _gems[j]);
        std::swap(_emissionResults[static_cast<std::size_t>(i)], _emissionResults[j]);
    }
}
