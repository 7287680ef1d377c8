#include "game/puzzle/board/KoPattern.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"

namespace {

using Operation = KoPattern::Operation;

KoMoveResults* Created(VoPointInt3d patternSquare, KoGemPiece* piece, KoGemGroup* group, int index) {
    return KoMoveResultsGemPieceCreated::GetFromPool(0.0f, KoMoveResultsGemPieceCreated::Reason::ApplyPattern,
                                                     patternSquare, piece, group, index, nullptr);
}

KoMoveResults* Destroyed(VoPointInt3d targetSquare, KoGemPiece* piece, KoGemGroup* group) {
    return KoMoveResultsGemPieceDestroyed::GetFromPool(0.0f, KoMoveResultsGemPieceDestroyed::Reason::ApplyPattern,
                                                       targetSquare, piece, group, nullptr);
}

// One square of one application: the target layer t and the pattern layer p.
struct Layer {
    KoBoard& Target;
    VoPointInt3d T;
    VoPointInt3d P;
    KoMoveResults* Root;
    VoRandomGenerator& Random;
};

void TakeOff(const Layer& at, KoGemGroup* present) {
    at.Target.RemoveGemAt(at.T);
    for (KoGemPiece* piece : present->Pieces()) at.Root->AddResultingAction(Destroyed(at.T, piece, present));
}

void PlaceCopy(const Layer& at, const KoGemGroup& source) {
    KoGemGroup* copy = at.Target.Arena().NewGroup(source);
    at.Target.InsertGemAt(copy, at.T);
    for (int i = 0; i < copy->GetPieceCount(); ++i)
        at.Root->AddResultingAction(Created(at.P, copy->Pieces()[static_cast<std::size_t>(i)], copy, i));
    copy->OnSpawned(nullptr, at.Target, at.T, at.Root, at.Random);
}

void AddPieces(const Layer& at, const KoGemGroup& source) {
    for (const KoGemPiece* piece : source.Pieces()) {
        KoGemGroup* group = at.Target.GetGemAt(at.T);
        if (group == nullptr) {
            group = at.Target.Arena().NewGroup();
            at.Target.InsertGemAt(group, at.T);
        }
        KoGemPiece* copy = at.Target.Arena().NewPiece(*piece);
        group->AddPiece(copy);
        at.Root->AddResultingAction(Created(at.P, copy, group, 0));
        group->OnSpawned(copy, at.Target, at.T, at.Root, at.Random);
    }
}

void RemoveWithResults(const Layer& at, KoGemGroup* group, KoGemPiece* piece) {
    at.Root->AddResultingAction(Destroyed(at.T, piece, group));
    if (KoMoveResults* revealed = group->RemovePieceWithResults(piece, at.T, at.Target, at.Random))
        at.Root->AddResultingAction(revealed);
}

// Bottom piece first; the walk runs over a snapshot because the revealed
// behaviours may change the stack.
void DeletePieces(const Layer& at, KoGemGroup* group, const KoGemFilter* choose) {
    const KoGemGroup::PieceList pieces = group->Pieces();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (group->FindPiece(*piece) < 0) continue;
        if (choose != nullptr && !choose->Matches(*piece)) continue;
        RemoveWithResults(at, group, *piece);
    }
}

void TakeOffIfStill(const Layer& at, const KoGemGroup* group) {
    if (at.Target.GetGemAt(at.T) == group) at.Target.RemoveGemAt(at.T);
}

}  // namespace

KoPattern::KoPattern(int columns, int rows)
    : _arena(std::make_unique<KoGemArena>()), _gems(_arena->NewBoard(columns, rows)) {}

KoPattern::~KoPattern() = default;

std::shared_ptr<KoPattern> KoPattern::MakeFromConfig(std::string name, const KoConfigPattern& config,
                                                     const KoGemFactory& gems) {
    const int rows = config.PatternData->IsNullOrUndefined() ? 0 : config.PatternData->Count();
    const std::size_t firstRowWidth = config.RowUnits(0).size();
    // A record that passed its rules is never clipped; an unchecked one may
    // not make a board larger than any it could be applied to.
    const int width = static_cast<int>(std::min<std::size_t>(firstRowWidth, KoConfigPattern::MaxWidth));
    const int height = std::min(rows, KoConfigPattern::MaxHeight);
    if (static_cast<std::size_t>(width) != firstRowWidth || height != rows)
        VoDebug::LogError("Pattern {0} of {1} squares is clipped to {2}.", name,
                          std::to_string(firstRowWidth) + " by " + std::to_string(rows),
                          std::to_string(width) + " by " + std::to_string(height));

    auto pattern = std::make_shared<KoPattern>(width, height);
    pattern->Name = std::move(name);
    pattern->ApplyOperation = config.ApplyOperation->Value();
    int unplaced = 0;
    for (int y = 0; y < height; ++y) {
        const std::u16string row = config.RowUnits(y);
        if (row.size() > static_cast<std::size_t>(width)) unplaced += static_cast<int>(row.size()) - width;
        for (int x = 0; x < static_cast<int>(std::min<std::size_t>(row.size(), width)); ++x) {
            const char16_t unit = row[static_cast<std::size_t>(x)];
            if (unit == u' ') continue;
            const VoList<KoConfigSquareWithZ>* entries = config.SymbolEntries(unit);
            if (entries == nullptr) {
                ++unplaced;
                continue;
            }
            for (int e = 0; e < entries->Count(); ++e) {
                const KoConfigSquareWithZ* entry = entries->Item(e);
                if (entry == nullptr || entry->GemGroup->IsNullOrUndefined()) continue;
                if (KoGemGroup* group = KoGemGroup::MakeFromConfig(entry->GemGroup.get(), gems, pattern->Arena()))
                    pattern->Gems().InsertGemAt(group, x, y, entry->Z->Value());
            }
        }
    }
    if (unplaced > 0)
        VoDebug::LogError(
            "Pattern {0}: {1} squares hold no symbol of the pattern or lie past its width; nothing is "
            "placed there.",
            pattern->Name, unplaced);

    if (!config.Filter->IsNullOrUndefined()) {
        if (const KoConfigFilter* filter = config.Filter->UnionValue())
            pattern->Filter = KoGemFilter::MakeFromConfig(*filter, gems);
    }
    return pattern;
}

KoMoveResultsApplyPattern* KoPattern::Apply(KoBoard& target, VoPointInt2d offset, VoPointInt2d boardSlideDistance,
                                            float animationTime, bool easeIn, bool easeOut,
                                            VoRandomGenerator& random) const {
    KoMoveResultsApplyPattern* root = KoMoveResultsApplyPattern::GetFromPool(0.0f, offset, boardSlideDistance, this,
                                                                             &target, animationTime, easeIn, easeOut);
    const VoPointInt2d size = _gems->Dimensions();
    const VoPointInt2d targetSize = target.Dimensions();
    // The target squares under the pattern's rectangle; offsets come from content.
    const auto first = [](int offsetPart) { return static_cast<int>(std::max<std::int64_t>(0, offsetPart)); };
    const auto end = [](int offsetPart, int patternPart, int targetPart) {
        return static_cast<int>(std::min<std::int64_t>(targetPart, std::int64_t{offsetPart} + patternPart));
    };
    const int x0 = first(offset.X), x1 = end(offset.X, size.X, targetSize.X);
    const int y0 = first(offset.Y), y1 = end(offset.Y, size.Y, targetSize.Y);

    // What stood under the rectangle before: a group that is not among
    // these was made by this application (a multi-square object unfolds
    // over squares the walk has not reached yet) and is not taken off again.
    std::unordered_set<const KoGemGroup*> before;
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            for (const KoBoard::GemGroupWithZ& entry : target.GetGemsInSquare(x, y)) before.insert(entry.Gem);
        }
    }

    std::vector<int> zs;
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const VoPointInt2d p(x - offset.X, y - offset.Y);
            zs.clear();
            for (const KoBoard::GemGroupWithZ& entry : target.GetGemsInSquare(x, y)) zs.push_back(entry.Z);
            for (const KoBoard::GemGroupWithZ& entry : _gems->GetGemsInSquare(p)) zs.push_back(entry.Z);
            std::sort(zs.begin(), zs.end());
            zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
            for (int z : zs) {
                const Layer at{target, VoPointInt3d(x, y, z), VoPointInt3d(p.X, p.Y, z), root, random};
                KoGemGroup* present = target.GetGemAt(at.T);
                if (present != nullptr && before.count(present) == 0) continue;
                if (Filter != nullptr && !Filter->Matches(present)) continue;
                const KoGemGroup* source = _gems->GetGemAt(at.P);
                switch (ApplyOperation) {
                    case Operation::Overwrite:
                        if (present != nullptr) TakeOff(at, present);
                        if (source != nullptr) PlaceCopy(at, *source);
                        break;
                    case Operation::Replace:
                        if (present != nullptr && source != nullptr) TakeOff(at, present);
                        if (source != nullptr) PlaceCopy(at, *source);
                        break;
                    case Operation::AddPieces:
                        if (source != nullptr) AddPieces(at, *source);
                        break;
                    case Operation::Delete:
                        if (source != nullptr && present != nullptr) {
                            DeletePieces(at, present, nullptr);
                            TakeOffIfStill(at, present);
                        }
                        break;
                    case Operation::DeletePieces:
                        if (source != nullptr && source->GetPieceCount() > 0 && present != nullptr) {
                            // Without a filter no piece is chosen.
                            if (Filter != nullptr) DeletePieces(at, present, Filter.get());
                            if (present->GetPieceCount() == 0) TakeOffIfStill(at, present);
                        }
                        break;
                }
            }
        }
    }
    return root;
}
