#include "game/config/KoConfigGemMix.h"

#include <limits>

std::shared_ptr<const VoValidator> KoConfigGemMixElement::WeightRange() {
    static const VoValidator* const range = new VoValidator(0.0, std::numeric_limits<double>::max());
    return VoValidator::Lasting(range);
}

KoConfigGemMix::KoConfigGemMix() : VoDictionary(VoValidityChecks::Default) {
    MixElements->AddChild(std::make_shared<KoConfigGemMixElement>(), VoValueSource::CodeDefault);
}

void KoConfigGemMix::SetToDefault(VoValueSource source) {
    VoDictionary::SetToDefault(source);
    MixElements->AddChild(std::make_shared<KoConfigGemMixElement>(), source);
}

std::optional<std::string> KoConfigGemMix::DoCustomValidation() const {
    // Summed in single precision, as the rules add the weights.
    float sum = 0.0f;
    for (int i = 0; i < MixElements->Count(); ++i) {
        if (const KoConfigGemMixElement* element = MixElements->Item(i)) sum += element->Weight->Value();
    }
    if (sum == 0.0f) return "At least one piece in the mix must have positive weight.";
    return VoDictionary::DoCustomValidation();
}
