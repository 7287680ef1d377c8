#pragma once
// One language the game speaks, as the localisation config lists it: the
// two-letter code that number formatting tests, the device language that
// selects it and the culture name that names its text table and number
// formats. Two entries are the same language when their LanguageId texts
// are equal.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/presentation/VoSystemLanguage.h"

class VoCulture;

// Handed out by the localisation manager as the current language, so it
// keeps a link to its own holder.
class VoLanguageInfo : public VoDictionary<>, public std::enable_shared_from_this<VoLanguageInfo> {
public:
    // The key is spelled so in the config files.
    VO_FIELD(VoReadOnlyString, LangaugeCode, "en", VoValidityChecks::NotEmpty);
    VO_FIELD(VoEnum<SystemLanguage>, Language, SystemLanguage::Unknown, VoEnumType::Sequential);
    VO_FIELD(VoReadOnlyString, LanguageId, "en-US", VoValidityChecks::NotEmpty);

    explicit VoLanguageInfo(VoValidityChecks checks = VoValidityChecks::Default);

    // The plain texts of the fields; null when the file gave null.
    VoString::Text Code() const { return LangaugeCode->Value(); }
    SystemLanguage SystemLanguageValue() const { return Language->Value(); }
    std::string Id() const { return LanguageId->Value().value_or(std::string()); }

    // The culture named by LanguageId, made on first use (again after the
    // id changed).
    std::shared_ptr<const VoCulture> Culture() const;

    // Ordinal comparison of LanguageId; a null entry equals only null.
    static bool Equals(const VoLanguageInfo* a, const VoLanguageInfo* b);
    std::size_t Hash() const;

    // "Language=German; LanguageCode=de; LangaugeId=de-DE".
    std::string ToString() const override;
    // "German (de-DE)".
    std::string GetSummaryString() const override;

private:
    mutable std::shared_ptr<const VoCulture> _culture;
};
