/*
 * Builds the two fixed tutorial symbols into the board and reel patterns when a slide is
 * constructed, and at validation checks that both patterns still hold them. TutorialSymbol and
 * IsTutorialSymbol are two halves of one agreement: what the first writes (layer, single piece,
 * prototype) is what the second compares, so a change to one needs the same change in the other.
 */
#include "game/config/KoConfigHilightSlide.h"

#include <memory>

namespace {

using Proto = KoDefinitionTableGems::Prototype;
using Squares = VoList<KoConfigSquareWithZ>;

constexpr const char* kHighlightSymbol = "H";
constexpr const char* kPointOutSymbol = "P";

// One square on the tutorial layer holding one tutorial piece. The layer and
// the prototype go through the ordinary setters (they read as edited); the
// list that holds the square is a code default.
std::shared_ptr<Squares> TutorialSymbol(Proto prototype) {
    auto square = std::make_shared<KoConfigSquareWithZ>();
    square->Z->SetValue(KoConfigHilightSlide::TutorialZ);
    // Item(0) is the Wild piece a gem group starts with. Its prototype is overwritten in place
    // rather than a piece added, which keeps the count at the 1 that IsTutorialSymbol demands.
    square->GemGroup->Pieces->Item(0)->Prototype->SetValue(prototype);
    auto squares = std::make_shared<Squares>(VoValidityChecks::Default);
    squares->AddChild(std::move(square), VoValueSource::CodeDefault);
    return squares;
}

void MakeTutorialPattern(KoConfigPattern& pattern) {
    pattern.ApplyOperation->SetValue(KoPattern::Operation::Delete);
    pattern.SymbolDefinitions->Add(kHighlightSymbol, TutorialSymbol(Proto::TutorialHighlighted),
                                   VoValueSource::CodeDefault, true);
    pattern.SymbolDefinitions->Add(kPointOutSymbol, TutorialSymbol(Proto::TutorialPointout), VoValueSource::CodeDefault,
                                   true);
}

bool IsTutorialSymbol(const KoConfigPattern& pattern, const char* symbol, Proto prototype) {
    // The cast yields null for a null child as well as for one of another type, so both end as a
    // plain mismatch.
    const auto* squares = dynamic_cast<const Squares*>(pattern.SymbolDefinitions->FindChild(symbol));
    if (squares == nullptr || squares->Count() != 1) return false;
    const KoConfigSquareWithZ* square = squares->Item(0);
    if (square == nullptr || square->Z->Value() != KoConfigHilightSlide::TutorialZ) return false;
    const VoList<KoConfigGemPiece>& pieces = *square->GemGroup->Pieces;
    if (pieces.Count() != 1) return false;
    const KoConfigGemPiece* piece = pieces.Item(0);
    return piece != nullptr && piece->Prototype->Value() == prototype;
}

bool HasTutorialSymbols(const KoConfigPattern& pattern) {
    // The count comes first so that a third symbol fails even when "H" and "P" are intact. The
    // pattern's operation is not compared, which leaves it open to change.
    return pattern.SymbolDefinitions->Count() == 2 &&
           IsTutorialSymbol(pattern, kHighlightSymbol, Proto::TutorialHighlighted) &&
           IsTutorialSymbol(pattern, kPointOutSymbol, Proto::TutorialPointout);
}

}  // namespace

KoConfigHilightSlide::KoConfigHilightSlide() : VoDictionary(VoValidityChecks::Default) {
    MakeTutorialPattern(*BoardPattern);
    MakeTutorialPattern(*ReelPattern);
}

std::optional<std::string> KoConfigHilightSlide::DoCustomValidation() const {
    if (!HasTutorialSymbols(*BoardPattern))
        return std::string("BoardPattern's symbol definitions should be left in their default configuration.");
    if (!HasTutorialSymbols(*ReelPattern))
        return std::string("ReelPattern's symbol definitions should be left in their default configuration.");
    return VoDictionary::DoCustomValidation();
}
