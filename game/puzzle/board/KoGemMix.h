#pragma once
// A named, weighted list of gem-group templates from which new gems are
// drawn. Levels define their mixes by name; the board's generator, makers
// and the reels name the mixes they draw from, and scripted events switch
// mixes on and off during play.
//
//   std::shared_ptr<KoGemMix> mix = KoGemMix::MakeFromConfig("Reel", record, gems);
//   if (const KoGemGroup* drawn = mix->SampleMix(random, 1.0f))
//       KoGemGroup* gem = arena.NewGroup(*drawn);      // templates are copied, never placed
//
// The templates and their list are shared by a mix and its lookahead copies
// and never change once the level is loaded; only Active does, and only on
// the thread of the game that owns the mix.

#include <memory>
#include <string>
#include <vector>

class KoConfigGemMix;
class KoCopyContext;
class KoGemFactory;
class KoGemFilter;
class KoGemGroup;
class VoRandomGenerator;

class KoGemMix : public std::enable_shared_from_this<KoGemMix> {
public:
    // Keeps the arena of its pieces alive.
    using Template = std::shared_ptr<const KoGemGroup>;

    struct GemMixElement {
        float Weight = 0.0f;
        Template Gem;
    };

    // The mix's key in the level config.
    std::string Name;
    // Inactive mixes are skipped by the generator and by makers.
    bool Active = true;
    // When false, a gem order that used this mix keeps its order.
    bool CanShuffle = true;

    KoGemMix();

private:
    struct SharingElements {};

public:
    // For MakeCopyForAI: no list of its own, the copy shares its source's.
    explicit KoGemMix(SharingElements) {}

    // One element per record element, in order; the templates' pieces come
    // from the gem table and belong to the mix.
    static std::shared_ptr<KoGemMix> MakeFromConfig(std::string key, const KoConfigGemMix& config,
                                                    const KoGemFactory& gems);

    // Refuses a null group and a weight that is negative or not a number.
    void AddMixElement(Template group, float weight);

    // The copy in the lookahead game: same name and flags, same templates.
    std::shared_ptr<KoGemMix> MakeCopyForAI(KoCopyContext& originalsAndCopies) const;
    // Makes this mix (an earlier copy) what MakeCopyForAI of source would make.
    void ReuseAsCopyOf(const KoGemMix& source);

    int GetElementCount() const noexcept { return static_cast<int>(_elements->size()); }
    // Null outside the list.
    const KoGemGroup* GetGemForElement(int index) const;
    // The raw weight over the sum of raw weights; 0 outside the list or for a sum of 0.
    float GetFractionalWeight(int index) const;

    // One template drawn by weight, wild templates weighted by wildBias; null,
    // without drawing, when no element has a positive weight. Callers copy
    // the template before placing it.
    const KoGemGroup* SampleMix(VoRandomGenerator& random, float wildBias) const;
    // The walk of SampleMix for a draw r in [0, sum of effective weights).
    const KoGemGroup* GetGemForDraw(float r, float wildBias) const;
    // The sum SampleMix draws below.
    float GetEffectiveWeightSum(float wildBias) const;

    // Recognises wild templates: Require Wild.
    static const KoGemFilter& WildFilter();

private:
    struct Element : GemMixElement {
        bool IsWild = false;
    };
    using Elements = std::vector<Element>;

    static float EffectiveWeight(const Element& element, float wildBias) noexcept;

    std::shared_ptr<Elements> _elements;
    // The raw weights summed in list order as elements are added: the same
    // float a walk over the list gives, without the walk per element.
    float _rawWeightSum = 0.0f;
};
