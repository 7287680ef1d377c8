/*
 * Checks that a gem group is complete and lies on the layer its prototypes demand. The pieces are
 * walked in order, each one looked up in a small table of layer rules, and the first failure is
 * returned before the base class check runs.
 */
#include "game/config/KoConfigSquareWithZ.h"

namespace {

using Proto = KoDefinitionTableGems::Prototype;

// Tiles have no named layer constant.
constexpr int kZForTiles = -6;

struct LayerRule {
    int Z;
    const char* Text;
};

// Prototypes without a rule give nullopt and may sit on any layer.
std::optional<LayerRule> LayerOf(Proto prototype) {
    switch (prototype) {
        case Proto::Chomper: return LayerRule{KoConfigSquareWithZ::zForChomper, "Chomper must have a Z value of "};
        case Proto::Grass: return LayerRule{KoConfigSquareWithZ::zForGrass, "Grass must have a Z value of "};
        case Proto::Totem: return LayerRule{KoConfigSquareWithZ::zForTotems, "Totems must have a Z value of "};
        case Proto::FrogMaker:
            return LayerRule{KoConfigSquareWithZ::zForFrogMaker, "Frog makers must have a Z value of "};
        case Proto::Tile: return LayerRule{kZForTiles, "Tiles must have a Z value of "};
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> KoConfigSquareWithZ::DoCustomValidation() const {
    if (GemGroup->IsNullOrUndefined()) return "GemGroup must be defined.";
    const VoList<KoConfigGemPiece>& pieces = *GemGroup->Pieces;
    if (pieces.IsNullOrUndefined()) return "GemGroup.Pieces must be defined.";
    for (int i = 0; i < pieces.Count(); ++i) {
        const KoConfigGemPiece* piece = pieces.Item(i);
        if (piece == nullptr || piece->IsNullOrUndefined())
            return "Undefined piece " + std::to_string(i) + " in gem group.";
        // Must precede the layer lookup, which reads the prototype's value.
        if (piece->Prototype->IsNullOrUndefined())
            return "Undefined prototype in piece " + std::to_string(i) + " in gem group";
        // Z belongs to the whole group, so each piece is held against the same number: Grass in a
        // group with Z 0 fails with "Grass must have a Z value of -4", and Grass together with
        // Tile can never pass.
        if (std::optional<LayerRule> layer = LayerOf(piece->Prototype->Value()); layer && Z->Value() != layer->Z)
            return layer->Text + std::to_string(layer->Z);
    }
    return VoDictionary::DoCustomValidation();
}
