/*
 * Builds number formatters with ICU and caches them at two levels. Get keeps one culture per
 * requested name for the life of the process; each culture keeps one currency formatter per number
 * of decimals, made on first use. Integer and currency formatters derive from one base, which
 * fixes digits and grouping. Each cache has its own mutex, and formatting runs outside both. ICU
 * reports failure through status codes, which end here as fallback values or empty text.
 */
#include "engine/presentation/VoCulture.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numsys.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/base/VoDebug.h"

namespace nf = icu::number;

// The mutex guards only the currency map; the other members are set while Get builds the culture
// and are just read afterwards.
struct VoCulture::Formats {
    icu::Locale locale;
    nf::LocalizedNumberFormatter integer;
    nf::LocalizedNumberFormatter currency;
    // Currency formatters by decimals asked for (-1: the currency's own):
    // building one costs far more than formatting with it.
    mutable std::mutex mutex;
    mutable std::map<int, nf::LocalizedNumberFormatter> currencyByPrecision;
};

namespace {

// Language and language_REGION names the locale data holds.
const std::set<std::string>& AvailableLocaleNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) {
            // A locale such as en_US adds both "en_US" and "en", so a lookup can succeed on the
            // language alone.
            found.insert(locales[i].getName());
            found.insert(locales[i].getLanguage());
        }
        return found;
    }();
    return names;
}

bool IsKnownLocale(const icu::Locale& locale) {
    if (locale.isBogus() || *locale.getLanguage() == '\0') return false;
    const std::set<std::string>& names = AvailableLocaleNames();
    // The language is enough: "de-JP" passes through "de" even if the data holds no such pair,
    // while an invented language fails.
    return names.contains(locale.getName()) || names.contains(locale.getLanguage());
}

// The culture's own currency; none (ISO "XXX", shown as the generic sign)
// for the root locale and for a language without a country.
icu::CurrencyUnit CurrencyOf(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UChar code[4] = {u'X', u'X', u'X', 0};
    if (*locale.getLanguage() != '\0') {
        icu::Locale full(locale);
        // Fills in the likely country, so plain "ja" becomes a locale of Japan and finds JPY. The
        // status is reset before the lookup because an ICU call given a failed status does
        // nothing.
        full.addLikelySubtags(status);
        UChar found[4] = {0};
        status = U_ZERO_ERROR;
        const int32_t length = ucurr_forLocale(full.getName(), found, 4, &status);
        // The result goes through a scratch buffer, so the code stays "XXX" unless a full
        // three-letter code came back. The fourth unit copied is the terminator.
        if (U_SUCCESS(status) && length == 3) std::copy(found, found + 4, code);
    }
    status = U_ZERO_ERROR;
    icu::CurrencyUnit unit(code, status);
    return U_SUCCESS(status) ? unit : icu::CurrencyUnit();
}

// A new numbering system of the digits 0 to 9, for a formatter to adopt.
icu::NumberingSystem* LatinDigits() {
    UErrorCode status = U_ZERO_ERROR;
    icu::NumberingSystem* latin = icu::NumberingSystem::createInstanceByName("latn", status);
    if (U_FAILURE(status)) {
        delete latin;
        return nullptr;
    }
    return latin;
}

// Takes over the status of the formatting call; a failure there or in the conversion gives an
// empty string.
std::string ToUtf8(const nf::FormattedNumber& formatted, UErrorCode& status) {
    std::string text;
    if (U_FAILURE(status)) return text;
    formatted.toString(status).toUTF8String(text);
    return U_SUCCESS(status) ? text : std::string();
}

}  // namespace

VoCulture::VoCulture(std::string name, bool known, std::unique_ptr<Formats> formats)
    : _name(std::move(name)), _known(known), _formats(std::move(formats)) {}

// Defined here because destroying the unique_ptr needs the complete Formats type, which the header
// only declares.
VoCulture::~VoCulture() = default;

std::shared_ptr<const VoCulture> VoCulture::Get(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const VoCulture>> cultures;
    // Held through the build, so two threads asking for the same new name share one culture.
    // Unknown names are cached as well, which is why their error is logged once.
    std::lock_guard lock(mutex);
    if (auto at = cultures.find(name); at != cultures.end()) return at->second;

    icu::Locale locale = icu::Locale::getRoot();
    bool known = name.empty();
    if (!name.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale parsed = icu::Locale::forLanguageTag(name, status);
        if (U_SUCCESS(status) && IsKnownLocale(parsed)) {
            locale = parsed;
            known = true;
        } else {
            VoDebug::LogError("Unknown culture '{0}': numbers are formatted in the root locale", name);
        }
    }
    auto formats = std::make_unique<Formats>();
    formats->locale = locale;
    // The digits 0 to 9 in every culture, as the counters written without a
    // culture show them; the separators and group sizes stay the culture's
    // (ar-SA groups "12,345", not in Arabic-Indic digits).
    nf::LocalizedNumberFormatter base = nf::NumberFormatter::withLocale(locale).grouping(UNUM_GROUPING_ON_ALIGNED);
    // The formatter takes ownership of the numbering system. If none could be made, the locale's
    // own digits stay.
    if (icu::NumberingSystem* latin = LatinDigits()) base = std::move(base).adoptSymbols(latin);
    formats->integer = base.precision(nf::Precision::integer());
    formats->currency = base.unit(CurrencyOf(locale));
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<const VoCulture> culture(new VoCulture(name, known, std::move(formats)));
    cultures.emplace(name, culture);
    return culture;
}

std::shared_ptr<const VoCulture> VoCulture::Invariant() { return Get(std::string()); }

// Grouping starts at four digits in cultures that would otherwise wait for five: Spanish gives
// "1.000", not "1000".
std::string VoCulture::FormatInteger(int64_t value) const {
    UErrorCode status = U_ZERO_ERROR;
    return ToUtf8(_formats->integer.formatInt(value, status), status);
}

std::string VoCulture::FormatCurrency(double amount, int precision) const {
    // Clamping to -1..20 limits the cache to 22 entries: -5 becomes -1, the currency's own
    // decimals (2 for USD, 0 for JPY), and 25 becomes 20.
    const int key = std::max(-1, std::min(precision, 20));
    const nf::LocalizedNumberFormatter* formatter = nullptr;
    {
        std::lock_guard lock(_formats->mutex);
        auto at = _formats->currencyByPrecision.find(key);
        if (at == _formats->currencyByPrecision.end()) {
            nf::LocalizedNumberFormatter made =
                key < 0 ? _formats->currency.precision(nf::Precision::currency(UCURR_USAGE_STANDARD))
                        : _formats->currency.precision(nf::Precision::fixedFraction(key));
            at = _formats->currencyByPrecision.emplace(key, std::move(made)).first;
        }
        // Map nodes stay put; entries are never removed.
        formatter = &at->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Ties round to even, the ICU default: 2.5 with precision 0 shows 2, and 3.5 shows 4.
    return ToUtf8(formatter->formatDouble(amount, status), status);
}

// The byte length can change, so positions in the result do not map back to the text: in the root
// locale the two bytes of "İ" become "i" plus a combining dot, three bytes.
std::string VoCulture::ToLower(std::string_view text) const {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(_formats->locale);
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}
