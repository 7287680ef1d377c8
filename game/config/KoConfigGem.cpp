/*
 * Decides whether one piece of level content obeys the rules of its prototype and returns the text
 * of the first broken rule, or nullopt. Control starts in DoCustomValidation, which needs a
 * defined prototype, passes defined extra hits to ExtraHitsRule, and then sends vaults on to
 * VaultRules. Makers leave ExtraHitsRule for MakerRules, which looks up gem mixes in the level
 * around the piece. The base dictionary check comes last, so its result counts only for a piece
 * that broke none of these rules.
 */
#include "game/config/KoConfigGem.h"

#include "game/config/KoContainingLevel.h"

#include <set>

namespace {

using Proto = KoDefinitionTableGems::Prototype;

// Inclusive bounds on a prototype's extra hits, and the word its text uses.
struct HitRange {
    const char* Name;
    int Low;
    int High;
};

// An empty result means the prototype has no fixed range, not that its hits are valid;
// ExtraHitsRule then goes on to its other cases. Name only feeds the failure text, so prototypes
// with equal bounds can share an entry.
std::optional<HitRange> RangeOf(Proto prototype) {
    switch (prototype) {
        case Proto::BarrelMystery:
        case Proto::BarrelTreasure:
        case Proto::BarrelEmpty:
        case Proto::Boulder: return HitRange{"Barrel", 0, 2};
        case Proto::CrateTreasure: return HitRange{"Crate", 0, 4};
        case Proto::CrateEmpty: return HitRange{"Crate", 0, 2};
        case Proto::Chain: return HitRange{"Chain", 0, 2};
        case Proto::Grass: return HitRange{"Grass", 0, 2};
        case Proto::Ice:
        case Proto::IceMaker: return HitRange{"Ice", 0, 2};
        case Proto::Lava:
        case Proto::LavaMaker: return HitRange{"Lava", 0, 2};
        case Proto::Stone: return HitRange{"Stone", 0, 4};
        case Proto::Vines:
        case Proto::VineMaker: return HitRange{"Vines", 0, 1};
        case Proto::FrogMaker:
        case Proto::GoldenFrog: return HitRange{"GoldenFrog or frog maker", 0, 1};
        // The only range that starts above zero: the field's default of 0 extra hits fails for a
        // mine cart, so its level data has to give 3 to 7.
        case Proto::MineCart: return HitRange{"Mine cart", 3, 7};
        default: return std::nullopt;
    }
}

// Prototypes whose extra hits the table leaves open (the maker has rules of
// its own, the ordered vault is checked against its colours).
bool HasNoHitLimit(Proto prototype) {
    switch (prototype) {
        case Proto::Maker:
        case Proto::VaultOrdered:
        case Proto::Debris:
        case Proto::VaultRandom:
        case Proto::VaultSemiRandom:
        case Proto::Lock: return true;
        default: return false;
    }
}

bool IsVault(Proto prototype) {
    return prototype == Proto::VaultOrdered || prototype == Proto::VaultRandom || prototype == Proto::VaultSemiRandom;
}

}  // namespace

std::optional<std::string> KoConfigGemPiece::DoCustomValidation() const {
    if (Prototype->IsNullOrUndefined()) return "Prototype must be defined as not-null.";
    const Proto prototype = Prototype->Value();
    if (!ExtraHits->IsNullOrUndefined()) {
        if (auto failure = ExtraHitsRule(prototype, ExtraHits->Value())) return failure;
    }
    // VaultRules ends with the base check itself, so the base check runs once on either path.
    if (IsVault(prototype)) return VaultRules(prototype);
    return VoDictionary::DoCustomValidation();
}

std::optional<std::string> KoConfigGemPiece::ExtraHitsRule(Proto prototype, int n) const {
    if (std::optional<HitRange> range = RangeOf(prototype)) {
        if (n >= range->Low && n <= range->High) return std::nullopt;
        return std::string(range->Name) + " has been set to have " + std::to_string(n) +
               " extra hits. Must be between " + std::to_string(range->Low) + " and " + std::to_string(range->High) +
               " inclusive.";
    }
    if (prototype == Proto::VaultOrdered) {
        if (PossibleColors->IsNullOrUndefined())
            return "Ordered vaults must have the same number of hits as possible colors.";
        // Extra hits come on top of a first hit, so 3 colours need ExtraHits 2 (3 == 2 + 1). Both
        // sides are widened to long long because n + 1 would overflow an int at its largest value.
        if (static_cast<long long>(PossibleColors->Count()) != static_cast<long long>(n) + 1)
            return "Ordered vaults must have the same number of hits (== extraHits + 1) as possible colors.";
        return std::nullopt;
    }
    if (prototype == Proto::Maker) return MakerRules();
    // What is left has neither a range nor rules of its own: open prototypes pass with whatever
    // count they have, the others only with 0.
    if (HasNoHitLimit(prototype) || n == 0) return std::nullopt;
    return "Single-hit mechanic " + VoEnumToText(prototype) + " has been set to use " + std::to_string(n) +
           " extra hits.";
}

std::optional<std::string> KoConfigGemPiece::MakerRules() const {
    // Mix names mean something only within a level, so a maker that is not inside one fails here
    // before its names are read.
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    if (!level.Found()) return KoContainingLevel::NotFoundMessage;
    if (MixNames->IsNullOrUndefined()) return "Maker has null or undefined mix names.";
    if (MixNames->Count() == 0) return "Maker must have mix names attached.";
    for (int i = 0; i < MixNames->Count(); ++i) {
        const KoPieceMixName* name = MixNames->Item(i);
        if (name == nullptr || name->IsNullOrUndefined())
            return "Maker has null or undefined mix name " + std::to_string(i);
        const std::string text = name->Value().value_or(std::string());
        if (!level.HasGemMix(text))
            return "Maker gem mix " + std::to_string(i) + " refers to non-existent gem mix: " + text;
    }
    // Delays pair with mixes by count: with 3 mix names, 0 or 3 delays pass, while 1 or 2 fail.
    if (!GemMixDelays->IsNullOrUndefined() && GemMixDelays->Count() != 0 && GemMixDelays->Count() != MixNames->Count())
        return "Maker Gem mix delays needs to have 0 elements, or the same number of elements as mix names.";
    return std::nullopt;
}

std::optional<std::string> KoConfigGemPiece::VaultRules(Proto prototype) const {
    if (PossibleColors->IsNullOrUndefined()) return "Vaults must have defined possible colors.";
    if (prototype != Proto::VaultOrdered) {
        // A set, so repeated colours count once: red, red, blue gives 2 and passes, red, red gives
        // 1 and fails. Null entries add nothing.
        std::set<KoGemPiece::Tag> colors;
        for (int i = 0; i < PossibleColors->Count(); ++i) {
            const VoStringBackedEnum<KoGemPiece::Tag>* entry = PossibleColors->Item(i);
            if (entry == nullptr) continue;
            const KoGemPiece::Tag tag = entry->Value();
            if (!KoGemPiece::IsColor(tag)) return "Possible colors includes non-color tag: " + VoEnumToText(tag);
            colors.insert(tag);
        }
        if (colors.size() < 2) return "Random vaults must have at least 2 distinct colors.";
    }
    // DoCustomValidation skips ExtraHitsRule when the hits are undefined, so a vault without them
    // is caught here. For an ordered vault this also means its colour count has been matched by
    // the time this line passes.
    if (ExtraHits->IsNullOrUndefined()) return "Vaults must have defined extra hits.";
    return VoDictionary::DoCustomValidation();
}
