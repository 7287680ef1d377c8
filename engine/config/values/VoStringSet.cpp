/*
 * Holds a text together with its list of allowed strings and checks one against the other.
 * Constructors either take ownership of a list or point at one that outlives the value, and
 * lookups read through the same pointer in both cases. Validation runs the general checks first
 * and then asks the value to search its own list, so one validator can serve many different lists.
 */
#include "engine/config/values/VoStringSet.h"

#include "engine/core/base/VoAssert.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

// The general check must come first: it clears the value's old custom error text, which
// CustomError below may then set again.
VoValidStatus VoStringSet::VoStringSetValidator::CheckIsValid(VoValue& value, bool includeChildren) const {
    const VoValidStatus status = VoValidator::CheckIsValid(value, includeChildren);
    if (status != VoValidStatus::Valid) return status;

    const auto* stringSet = dynamic_cast<const VoStringSet*>(&value);
    if (stringSet == nullptr) return VoValidStatus::UnexpectedValue;
    // The general check also answers Valid for an allowed undefined or empty value. Such a value
    // need not be in the list, so it is let through before the search would report it.
    if (AllowUndefined() && value.IsUndefined()) return VoValidStatus::Valid;
    const Text& text = stringSet->Value();
    if (AllowEmpty() && (!text || text->empty())) return VoValidStatus::Valid;
    if (stringSet->IsValueValidInSet()) return VoValidStatus::Valid;
    return CustomError("Value does not exist in the string set: " + text.value_or(std::string()), value);
}

// Allowed strings have no lower and upper bound, so nothing is appended, even when the checks
// would make the base class give a range.
void VoStringSet::VoStringSetValidator::GetRange(std::vector<std::shared_ptr<VoValue>>&) const {}

std::shared_ptr<const VoValidator> VoStringSet::VoStringSetValidator::Get(VoValidityChecks checks) {
    // As the cached plain validators: the named combinations up front, so
    // values built on worker threads take no lock, and no control block, so
    // handing one out costs no reference count.
    constexpr uint32_t kCombinations = 128;
    static const auto* common = [] {
        auto* table = new std::array<const VoValidator*, kCombinations>();
        for (uint32_t bits = 0; bits < kCombinations; ++bits) {
            (*table)[bits] = new VoStringSetValidator(static_cast<VoValidityChecks>(bits));
        }
        return table;
    }();
    const auto bits = static_cast<uint32_t>(checks);
    const VoValidator* validator = nullptr;
    // Checks with bits 0 to 127 index the table directly; 128 and above take the lock and use the
    // map.
    if (bits < kCombinations) {
        validator = (*common)[bits];
    } else {
        static std::mutex mutex;
        static auto* cache = new std::map<VoValidityChecks, const VoValidator*>();
        std::lock_guard lock(mutex);
        const VoValidator*& slot = (*cache)[checks];
        // Looking up a new key inserts a null pointer, so null means not built yet. The lock is
        // still held, so each combination is built once.
        if (slot == nullptr) slot = new VoStringSetValidator(checks);
        validator = slot;
    }
    // The aliasing constructor with an empty owner yields a usable pointer that owns nothing. This
    // holds only because the validators are never deleted.
    return std::shared_ptr<const VoValidator>(std::shared_ptr<const VoValidator>(), validator);
}

VoStringSet::VoStringSet(std::vector<std::string> possibleValues, VoValidityChecks checks)
    : VoString(VoStringSetValidator::Get(checks)) {
    SetPossibleValues(std::move(possibleValues));
    // Reads the stored list, as the parameter has been moved from. The emptiness test guards
    // front(), which is undefined on an empty vector.
    if (!_possibleValues->empty()) SetDefault(_possibleValues->front(), false);
}

VoStringSet::VoStringSet(Text defaultValue, std::vector<std::string> possibleValues, VoValidityChecks checks)
    : VoString(std::move(defaultValue), VoStringSetValidator::Get(checks)) {
    SetPossibleValues(std::move(possibleValues));
}

VoStringSet::VoStringSet(Text defaultValue, const std::vector<std::string>* lastingValues, VoValidityChecks checks)
    : VoString(VoStringSetValidator::Get(checks)) {
    // Read before the move, so the flag describes the default as it was passed in.
    const bool apply = defaultValue.has_value();
    SetDefault(std::move(defaultValue), apply);
    static const std::vector<std::string> none;
    // A null list is replaced by a shared empty one, so lookups can follow the pointer without a
    // null test and simply find nothing.
    _possibleValues = lastingValues != nullptr ? lastingValues : &none;
    VoAssert::IsTrue(!_possibleValues->empty(), "A string set needs at least one allowed string");
}

void VoStringSet::SetPossibleValues(std::vector<std::string> possibleValues) {
    VoAssert::IsTrue(!possibleValues.empty(), "A string set needs at least one allowed string");
    _ownValues = std::make_unique<const std::vector<std::string>>(std::move(possibleValues));
    // The pointer must be set again whenever the owned list is replaced, or it would refer to the
    // freed one.
    _possibleValues = _ownValues.get();
}

const std::string& VoStringSet::GetValueForIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _possibleValues->size()) {
        throw std::out_of_range(
            "Index was out of range. Must be non-negative and less than the size of the "
            "collection. Parameter name: index");
    }
    return (*_possibleValues)[static_cast<size_t>(index)];
}

int VoStringSet::GetValueIndex() const {
    const Text& text = Value();
    // A null text matches nothing, not even an empty string in the list.
    if (!text) return -1;
    const std::vector<std::string>& set = *_possibleValues;
    for (size_t i = 0; i < set.size(); ++i) {
        // The comparison is exact and case-sensitive, and the first match wins: for a, b, b the
        // value b gives 1.
        if (set[i] == *text) return static_cast<int>(i);
    }
    return -1;
}

void VoStringSet::GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>&) const {
    for (const std::string& allowed : *_possibleValues) {
        auto item = std::make_shared<VoString>(VoValidityChecks::Default);
        item->SetValue(allowed);
        list.push_back(std::move(item));
    }
}
