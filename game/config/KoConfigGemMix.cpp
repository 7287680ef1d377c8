#include "game/config/KoConfigGemMix.h"

#include "engine/config/values/VoDecodeTarget.h"
#include "engine/config/values/VoJsonDom.h"

#include <limits>

std::shared_ptr<const VoValidator> KoConfigGemMixElement::WeightRange() {
    static const VoValidator* const range = new VoValidator(0.0, std::numeric_limits<double>::max());
    return VoValidator::Lasting(range);
}

namespace {

// Whether the mix is decoded at once from an object whose elements are a
// list: decoding them drops whatever elements the mix held (the list's rule
// is Replace), the default element included, and the mix ends the same.
bool DecodeReplacesElements(const VoValue& mix) {
    const boost::json::value* elements = VoDecodeTarget::MemberFor(mix, "MixElements");
    return elements != nullptr && elements->is_array();
}

}  // namespace

KoConfigGemMix::KoConfigGemMix() : VoDictionary(VoValidityChecks::Default) {
    if (!DecodeReplacesElements(*this)) {
        MixElements->AddChild(std::make_shared<KoConfigGemMixElement>(), VoValueSource::CodeDefault);
    }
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
