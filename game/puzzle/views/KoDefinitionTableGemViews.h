#pragma once
// The asset that maps pieces to view templates and display names: the first
// entry in list order that fits wins. The game's views read the same kind
// of entries from the content config's view table; no rule reads this one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/views/GemViewDefinition.h"

class KoDefinitionTableGemViews : public VoLocalizedAssetObject {
public:
    std::vector<std::shared_ptr<GemViewDefinition>> GemViews;
    std::shared_ptr<platform::SceneObject> FallbackPieceView;

    // Null for a null piece; the fallback view when no entry fits.
    std::shared_ptr<platform::SceneObject> GetTemplateForGemPiece(const KoGemPiece* piece, VoPointInt2d position,
                                                                  VoPointInt2d size) const {
        if (piece == nullptr) return nullptr;
        const bool topLeft = position == VoPointInt2d(0, 0);
        for (const auto& view : GemViews) {
            if (view == nullptr || view->TemplateToUse == nullptr) continue;
            if (view->TopLeftCorner != topLeft) continue;
            const bool anySize = view->DimensionsX == 0 && view->DimensionsY == 0;
            if (!anySize && (view->DimensionsX != size.X || view->DimensionsY != size.Y)) continue;
            if (view->TagsMatch(*piece)) return view->TemplateToUse;
        }
        return FallbackPieceView;
    }

    // Null for a null piece; position and size play no part here.
    std::optional<std::string> GetNameForGemPiece(const KoGemPiece* piece, bool plural) const {
        if (piece == nullptr) return std::nullopt;
        for (const auto& view : GemViews) {
            if (view == nullptr || view->TemplateToUse == nullptr || !view->TagsMatch(*piece)) continue;
            return plural ? view->NameOfGemPlural() : view->NameOfGem();
        }
        return std::string("<unknown piece name>");
    }

    VoDisplayTextInfoList GetDisplayTextInfo() override {
        VoDisplayTextInfoList infos;
        for (std::size_t i = 0; i < GemViews.size(); ++i) {
            if (GemViews[i] == nullptr) continue;
            VoDisplayTextInfoList entry = GemViews[i]->GetDisplayTextInfo(this, static_cast<int>(i));
            infos.insert(infos.end(), entry.begin(), entry.end());
        }
        return infos;
    }
};
