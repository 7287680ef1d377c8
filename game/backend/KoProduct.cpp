#include "game/backend/KoProduct.h"

#include <boost/json.hpp>

#include <charconv>
#include <cmath>

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoNumberConversions.h"
#include "engine/core/base/VoStringExtensions.h"

namespace {

// Whole cents of a price in dollars, cut toward zero. A product multiplied out
// within rounding noise of a whole cent (19.99 * 100 is 1998.9999999999998)
// is that cent: cutting the noise would take a cent off most prices.
double WholeCents(double price) {
    const double cents = price * 100.0;
    if (!std::isfinite(cents)) return cents;
    const double nearest = std::round(cents);
    if (std::fabs(cents - nearest) < 1e-6) return nearest;
    return std::trunc(cents);
}

std::string ShortestText(double value) {
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0");
}

// A member as text: texts as they are, numbers and bools as JSON, null and
// absent as none.
std::optional<std::string> TextOf(const boost::json::object& info, const char* key) {
    const boost::json::value* value = info.if_contains(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (value->is_string()) return std::string(value->get_string());
    return boost::json::serialize(*value);
}

}  // namespace

int32_t KoProduct::ReferencePrice() const { return VoClampToInt32(WholeCents(_confPrice->Value())); }

std::string KoProduct::Title() const {
    if (_iapTitle) return *_iapTitle;
    return _confTitle->Value().value_or(std::string());
}

std::string KoProduct::Description() const { return _iapDescription.value_or("No description"); }

double KoProduct::Price() const { return _isPlaceholder ? _confPrice->Value() : _iapPrice; }

std::string KoProduct::PriceText() const {
    if (!_isPlaceholder && _iapPriceString) return *_iapPriceString;
    return "$" + VoStringExtensions::FormatSafe("{0:N2}", WholeCents(Price()) / 100.0);
}

std::string KoProduct::Currency() const { return _iapCurrency.value_or("USD"); }

std::optional<double> KoProduct::ParseStorePrice(const std::string& priceText) {
    // The first run of grouped digits followed by the decimal point and its
    // digits, or a point followed by digits; the point is what tells a price
    // from other numbers in the text ("1,99" is read as no price rather than
    // as 199). Scanned once: a pattern matcher recurses per character, and a
    // store's text of any length must not take the stack.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t size = priceText.size();
    std::string digits;
    for (std::size_t i = 0; i < size && digits.empty();) {
        if (digit(priceText[i])) {
            std::size_t end = i;
            while (end < size && (digit(priceText[end]) || priceText[end] == ',')) ++end;
            if (end < size && priceText[end] == '.') {
                for (std::size_t k = i; k < end; ++k) {
                    if (priceText[k] != ',') digits += priceText[k];
                }
                digits += '.';
                for (++end; end < size && digit(priceText[end]); ++end) digits += priceText[end];
            }
            // No start inside the run can be followed by a point either.
            i = end;
        } else if (priceText[i] == '.' && i + 1 < size && digit(priceText[i + 1])) {
            digits += '.';
            for (++i; i < size && digit(priceText[i]); ++i) digits += priceText[i];
        } else {
            ++i;
        }
    }
    if (digits.empty()) return std::nullopt;
    double price = 0.0;
    const char* end = digits.data() + digits.size();
    const std::from_chars_result parsed = std::from_chars(digits.data(), end, price);
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(price)) return std::nullopt;
    return price;
}

void KoProduct::Update(const std::string& jsonProductInfo) {
    boost::json::value parsed;
    boost::system::error_code error;
    boost::json::parse_options options;
    options.max_depth = 32;
    parsed = boost::json::parse(jsonProductInfo, error, {}, options);
    if (error || !parsed.is_object()) {
        VoDebug::LogError("Error: unable to parse json string - {0}. Could not update product {1}.", jsonProductInfo,
                          Id());
        return;
    }
    const boost::json::object& info = parsed.get_object();
    std::optional<std::string> priceString = TextOf(info, "price");
    std::optional<double> price;
    if (priceString) {
        price = ParseStorePrice(*priceString);
        // A product whose price cannot be read stays as configured: a
        // described product without a price would sell at 0.
        if (!price) {
            VoDebug::LogError("Error: unable to parse price - {0}. Could not update product {1}.", *priceString, Id());
            return;
        }
    }
    _iapTitle = TextOf(info, "title");
    _iapDescription = TextOf(info, "description");
    _iapCurrency = TextOf(info, "currency");
    if (priceString) {
        _iapPriceString = std::move(priceString);
        _iapPrice = *price;
    }
    _isPlaceholder = false;
    VoDebug::LogProd("Updated product : {0}", ToString());
}

bool KoProduct::CompareProductId(const std::string& productId) const {
    const std::size_t dot = productId.rfind('.');
    const std::string bare = dot == std::string::npos ? productId : productId.substr(dot + 1);
    return bare == Id();
}

std::string KoProduct::ConsumablesSummary() const {
    std::string text;
    const VoList<KoConsumable>& consumables = Consumables();
    for (int i = 0; i < consumables.Count(); ++i) {
        if (i > 0) text += ", ";
        if (const KoConsumable* consumable = consumables.Item(i)) text += consumable->GetSummaryString();
    }
    return text;
}

std::string KoProduct::GetSummaryString() const {
    return Id() + " = " + ConsumablesSummary() + " @ " + ShortestText(_confPrice->Value()) + " - " +
           _confTitle->Value().value_or(std::string());
}

std::string KoProduct::ToString() const {
    return Id() + " - " + (_isPlaceholder ? "(placeholder) " : "") + Title() + " (" + Description() + ") " +
           ConsumablesSummary() + " @ " + PriceText() + " [" + Currency() + ", ]";
}
