#pragma once
// The culture data of one language: number and currency formats and
// lower-casing, by culture name ("en-US"). A culture is made once per name
// and shared; its formatters are built once and reused. A name the locale
// data does not know is logged once and formats as the root locale.
//
//     VoCulture::Get("ru-RU")->FormatInteger(10000);   // "10\u00A0000"
//
// The locale library stays behind this header.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class VoCulture {
public:
    // The culture of the name; an empty name gives the invariant culture.
    static std::shared_ptr<const VoCulture> Get(const std::string& name);
    // The culture-neutral formats (the root locale).
    static std::shared_ptr<const VoCulture> Invariant();

    ~VoCulture();
    VoCulture(const VoCulture&) = delete;
    VoCulture& operator=(const VoCulture&) = delete;

    // The name it was asked for.
    const std::string& Name() const noexcept { return _name; }
    // False when the root locale stands in for an unknown name.
    bool IsKnown() const noexcept { return _known; }

    // The digits 0 to 9 grouped with the culture's separator and group
    // sizes, always, no decimals.
    std::string FormatInteger(int64_t value) const;
    // The amount in the culture's currency format: its symbol, placement and
    // negative pattern, with precision decimals, or the currency's own
    // number of decimals when precision is negative.
    std::string FormatCurrency(double amount, int precision) const;
    // Lower-cased by the culture's rules (Turkish dotted and dotless i).
    std::string ToLower(std::string_view text) const;

private:
    struct Formats;

    VoCulture(std::string name, bool known, std::unique_ptr<Formats> formats);

    std::string _name;
    bool _known;
    std::unique_ptr<Formats> _formats;
};
