#pragma once
// One batch of gem orders that share a list of mix names: the squares the
// gems are for, where each comes from, and (once filled by the generator)
// the gems and their emission results, index-aligned with the squares.
//
// The form names its gems and results without owning them: the gems belong
// to the attempt's arena, and the consumer of the orders attaches each
// emission result to its own result tree.

#include <cstddef>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"

class KoGemGroup;
class KoMoveResults;
class VoRandomGenerator;

class KoGemOrderForm {
public:
    std::vector<VoPointInt3d>& Positions() noexcept { return _positions; }
    const std::vector<VoPointInt3d>& Positions() const noexcept { return _positions; }
    // (-1, -1, -1) for a gem with no origin on the board.
    std::vector<VoPointInt3d>& Origins() noexcept { return _origins; }
    const std::vector<VoPointInt3d>& Origins() const noexcept { return _origins; }
    // An entry is null when no mix yielded a gem.
    const std::vector<KoGemGroup*>& Gems() const noexcept { return _gems; }
    const std::vector<KoMoveResults*>& EmissionResults() const noexcept { return _emissionResults; }

    // Takes both lists over.
    void SetPositions(std::vector<VoPointInt3d> positions, std::vector<VoPointInt3d> origins) {
        _positions = std::move(positions);
        _origins = std::move(origins);
    }

    // One more gem for the next square without one; ignored past the last square.
    void AddGem(KoGemGroup* gem, KoMoveResults* emissionResult) {
        // The assertion's arguments are built only for a failure: every generated gem is added.
        if (_gems.size() >= _positions.size()) [[unlikely]] {
            VoAssert::IsTrue(false, "Gem order form holds a gem for every square.");
            return;
        }
        _gems.push_back(gem);
        _emissionResults.push_back(emissionResult);
    }

    // The gem of that square is on the board now: the form no longer holds
    // it, so counts of the board and its orders see it once.
    void ClearGem(std::size_t index) noexcept {
        if (index < _gems.size()) _gems[index] = nullptr;
    }

    // Empty again, keeping the lists' capacity (a board reuses its forms).
    void Clear() noexcept {
        _positions.clear();
        _origins.clear();
        _gems.clear();
        _emissionResults.clear();
    }

    // Forward Fisher-Yates over the gems and their results together; the
    // squares keep their order, so the gems change squares. Count - 1 draws.
    void Shuffle(VoRandomGenerator& random);

private:
    std::vector<VoPointInt3d> _positions;
    std::vector<VoPointInt3d> _origins;
    std::vector<KoGemGroup*> _gems;
    std::vector<KoMoveResults*> _emissionResults;
};
