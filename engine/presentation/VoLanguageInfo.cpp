/*
 * Gives a language entry its identity, its culture and its log texts, with LanguageId deciding the
 * first two.
 */
#include "engine/presentation/VoLanguageInfo.h"

#include <functional>

#include "engine/presentation/VoCulture.h"

VoLanguageInfo::VoLanguageInfo(VoValidityChecks checks) : VoDictionary<>(checks) {}

std::shared_ptr<const VoCulture> VoLanguageInfo::Culture() const {
    const std::string id = Id();
    if (!_culture || _culture->Name() != id) _culture = VoCulture::Get(id);
    return _culture;
}

bool VoLanguageInfo::Equals(const VoLanguageInfo* a, const VoLanguageInfo* b) {
    if (a == nullptr || b == nullptr) return a == b;
    // Compares the raw texts, so a null id and an empty one differ, although Id() and with it
    // Hash() treat both as empty; equal entries still hash alike.
    return a == b || a->LanguageId->Value() == b->LanguageId->Value();
}

std::size_t VoLanguageInfo::Hash() const { return std::hash<std::string>{}(Id()); }

std::string VoLanguageInfo::ToString() const {
    return "Language=" + VoEnumToText(SystemLanguageValue()) + "; LanguageCode=" + Code().value_or(std::string()) +
           "; LangaugeId=" + Id();
}

std::string VoLanguageInfo::GetSummaryString() const { return VoEnumToText(SystemLanguageValue()) + " (" + Id() + ")"; }
