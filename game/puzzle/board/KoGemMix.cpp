#include "game/puzzle/board/KoGemMix.h"

#include <cmath>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigGemMix.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"

KoGemMix::KoGemMix() : _elements(std::make_shared<Elements>()) {}

const KoGemFilter& KoGemMix::WildFilter() {
    static const KoGemFilter filter(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(KoGemPiece::Tag::Wild));
    return filter;
}

std::shared_ptr<KoGemMix> KoGemMix::MakeFromConfig(std::string key, const KoConfigGemMix& config,
                                                   const KoGemFactory& gems) {
    auto mix = std::make_shared<KoGemMix>();
    mix->Name = std::move(key);
    mix->Active = config.Active->Value();
    mix->CanShuffle = config.CanShuffle->Value();
    if (config.MixElements->IsNullOrUndefined()) return mix;
    // One arena for all templates of the mix, alive while any template is.
    auto arena = std::make_shared<KoGemArena>();
    for (int i = 0; i < config.MixElements->Count(); ++i) {
        const KoConfigGemMixElement* element = config.MixElements->Item(i);
        if (element == nullptr) continue;
        const KoGemGroup* group = KoGemGroup::MakeFromConfig(element->GemGroup.get(), gems, *arena);
        mix->AddMixElement(group != nullptr ? Template(arena, group) : nullptr, element->Weight->Value());
    }
    return mix;
}

void KoGemMix::AddMixElement(Template group, float weight) {
    if (!VoAssert::AssertIsNotNull(group.get(), "Gem mix {0} element without a gem group.", Name)) return;
    // NaN fails the comparison too; such an element could never be weighed.
    if (!VoAssert::IsTrue(weight >= 0.0f, "Gem mix {0} element weight {1} is negative.", Name, weight)) return;
    Element element;
    element.Weight = weight;
    element.IsWild = WildFilter().Matches(group.get());
    element.Gem = std::move(group);
    // Lookahead copies share the list: adding to a shared list would change theirs.
    if (_elements.use_count() > 1) _elements = std::make_shared<Elements>(*_elements);
    _elements->push_back(std::move(element));
    _rawWeightSum += weight;
}

std::shared_ptr<KoGemMix> KoGemMix::MakeCopyForAI(KoCopyContext& copies) const {
    if (KoGemMix* known = copies.Find(this)) return known->shared_from_this();
    auto copy = KoMakeRecycledShared<KoGemMix>(SharingElements{});
    copy->ReuseAsCopyOf(*this);
    copies.Add(this, copy.get());
    return copy;
}

void KoGemMix::ReuseAsCopyOf(const KoGemMix& source) {
    Name = source.Name;
    Active = source.Active;
    CanShuffle = source.CanShuffle;
    _elements = source._elements;
    _rawWeightSum = source._rawWeightSum;
}

const KoGemGroup* KoGemMix::GetGemForElement(int index) const {
    if (!VoAssert::AssertRange(index, 0, GetElementCount() - 1)) return nullptr;
    return (*_elements)[static_cast<std::size_t>(index)].Gem.get();
}

float KoGemMix::GetFractionalWeight(int index) const {
    if (!VoAssert::AssertRange(index, 0, GetElementCount() - 1)) return 0.0f;
    if (!(_rawWeightSum > 0.0f)) return 0.0f;
    return (*_elements)[static_cast<std::size_t>(index)].Weight / _rawWeightSum;
}

float KoGemMix::EffectiveWeight(const Element& element, float wildBias) noexcept {
    const float weight = element.Weight * (element.IsWild ? wildBias : 1.0f);
    // A negative or NaN bias removes the element rather than undoing others' weight.
    return weight > 0.0f ? weight : 0.0f;
}

float KoGemMix::GetEffectiveWeightSum(float wildBias) const {
    float sum = 0.0f;
    for (const Element& element : *_elements) sum += EffectiveWeight(element, wildBias);
    return sum;
}

const KoGemGroup* KoGemMix::SampleMix(VoRandomGenerator& random, float wildBias) const {
    // With a bias of 1 every effective weight is the raw one (weights are
    // never negative), so the raw sum is the same float as the walk's.
    const float sum = wildBias == 1.0f ? _rawWeightSum : GetEffectiveWeightSum(wildBias);
    if (!(sum > 0.0f)) return nullptr;
    return GetGemForDraw(random.Range(0.0f, sum), wildBias);
}

const KoGemGroup* KoGemMix::GetGemForDraw(float r, float wildBias) const {
    // Elements without weight are never drawn, not even by a draw of exactly
    // 0; a draw that rounding carries past the last bound goes to the last
    // weighed element instead of yielding nothing.
    const Element* last = nullptr;
    for (const Element& element : *_elements) {
        const float weight = EffectiveWeight(element, wildBias);
        if (weight <= 0.0f) continue;
        if (r <= weight) return element.Gem.get();
        r -= weight;
        last = &element;
    }
    return last != nullptr ? last->Gem.get() : nullptr;
}
