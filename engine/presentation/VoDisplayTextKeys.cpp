/*
 * Creates text keys, classifies them and compares display texts. The checks accept a missing text
 * or key as ordinary input and treat it like an empty one.
 */
#include "engine/presentation/VoDisplayTextKeys.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "engine/config/text/IVoDisplayText.h"
#include "engine/config/values/VoGuid.h"
#include "engine/presentation/VoTextKeySuggestion.h"

// Only the first 16 characters of the GUID are used, which keeps keys short but less unique than a
// full GUID.
std::string VoDisplayTextKeys::GenerateKey(std::string_view prefix) {
    return std::string(prefix) + VoGuid::GenerateBaseGuid().substr(0, 16);
}

VoDisplayTextKeys::Text VoDisplayTextKeys::ConformKeyName(const Text& key) {
    return VoTextKeySuggestion::ConformKeyName(key);
}

bool VoDisplayTextKeys::IsInt(const Text& text) {
    if (!text) return false;
    std::string_view view(*text);
    // The cast matters: isspace is undefined for negative char values, which UTF-8 bytes can have.
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!view.empty() && isBlank(view.front())) view.remove_prefix(1);
    while (!view.empty() && isBlank(view.back())) view.remove_suffix(1);
    // One sign at most: from_chars takes a minus but not a plus.
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
        // Without this, "+-5" would lose its plus and parse as -5.
        if (!view.empty() && view.front() == '-') return false;
    }
    if (view.empty() || view.front() == '+') return false;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be consumed and fit 32 bits: " +42 " passes, while "12a" and
    // "2147483648" do not.
    return error == std::errc() && end == view.data() + view.size();
}

bool VoDisplayTextKeys::IsTempKey(const Text& key) {
    if (!key || key->empty()) return true;
    return IsInt(key) || key->starts_with(TempConfigKeyPrefix);
}

bool VoDisplayTextKeys::HasEdits(const IVoDisplayText* a, const IVoDisplayText* b) {
    // Two nulls count as equal; exactly one null counts as an edit.
    if (a == nullptr || b == nullptr) return a != b;
    auto same = [](const Text& x, const Text& y) { return x.value_or(std::string()) == y.value_or(std::string()); };
    return !same(a->EnglishText(), b->EnglishText()) || !same(a->TextKey(), b->TextKey()) ||
           !same(a->FieldKey(), b->FieldKey());
}
