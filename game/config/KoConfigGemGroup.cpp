#include "game/config/KoConfigGemGroup.h"

#include "engine/config/values/VoDecodeTarget.h"
#include "engine/config/values/VoJsonDom.h"

#include <cstdint>

namespace {

using Proto = KoDefinitionTableGems::Prototype;

// The two tags of the size rule as the gem table gives them to a
// prototype's piece.
bool MakesDebris(Proto prototype) { return prototype == Proto::Debris; }
bool MakesBigGem(Proto prototype) {
    return prototype == Proto::Debris || prototype == Proto::MineCart || prototype == Proto::Artifact ||
           prototype == Proto::Totem;
}

// Whether the group is decoded at once from an object whose pieces are a
// list: decoding them drops whatever pieces the group held (the list's rule
// is Replace), the default piece included, and the group ends the same.
bool DecodeReplacesPieces(const VoValue& group) {
    const boost::json::value* pieces = VoDecodeTarget::MemberFor(group, "Pieces");
    return pieces != nullptr && pieces->is_array();
}

}  // namespace

KoConfigGemGroup::KoConfigGemGroup(VoValidityChecks checks) : VoDictionary(checks) {
    if (checks != VoValidityChecks::Optional && !DecodeReplacesPieces(*this)) {
        AddDefaultPiece(VoValueSource::CodeDefault);
    }
}

void KoConfigGemGroup::AddDefaultPiece(VoValueSource source) {
    auto piece = std::make_shared<KoConfigGemPiece>(VoValidityChecks::Default);
    piece->Prototype->SetValueInternal(Proto::Wild, source);
    Pieces->AddChild(std::move(piece), source);
}

void KoConfigGemGroup::SetToDefault(VoValueSource source) {
    VoDictionary::SetToDefault(source);
    AddDefaultPiece(source);
}

std::string KoConfigGemGroup::GetSummaryString() const {
    if (Pieces->IsNullOrUndefined() || Pieces->Count() == 0) return "Empty";
    std::string summary;
    for (int i = 0; i < Pieces->Count(); ++i) {
        if (i > 0) summary += '/';
        const KoConfigGemPiece* piece = Pieces->Item(i);
        summary += piece != nullptr ? VoEnumToText(piece->Prototype->Value()) : std::string("null");
    }
    if (summary.size() > static_cast<std::size_t>(maxDisplayLength))
        summary = summary.substr(0, maxDisplayLength - 3) + "...";
    return summary;
}

std::optional<std::string> KoConfigGemGroup::DoCustomValidation() const {
    if (Pieces->IsNullOrUndefined()) return "Pieces must be defined.";
    const std::int64_t width = GroupSize->X->Value();
    const std::int64_t height = GroupSize->Y->Value();
    if (width > 1 || height > 1) {
        bool allBig = true;
        for (int i = 0; i < Pieces->Count(); ++i) {
            const KoConfigGemPiece* piece = Pieces->Item(i);
            if (piece == nullptr) continue;
            const Proto prototype = piece->Prototype->Value();
            if (MakesDebris(prototype) && piece->ExtraHits->Value() >= width * height)
                return "Debris has more than one hit for each unit of area it has.";
            allBig = allBig && MakesBigGem(prototype);
        }
        if (!allBig) return "All pieces of a gem group with nonzero size must have the big gem tag.";
    }
    return VoDictionary::DoCustomValidation();
}
