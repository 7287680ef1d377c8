#include "engine/config/values/VoStringSet.h"

#include "engine/core/base/VoAssert.h"

#include <stdexcept>

VoValidStatus VoStringSet::VoStringSetValidator::CheckIsValid(VoValue& value, bool includeChildren) const {
    const VoValidStatus status = VoValidator::CheckIsValid(value, includeChildren);
    if (status != VoValidStatus::Valid) return status;

    const auto* stringSet = dynamic_cast<const VoStringSet*>(&value);
    if (stringSet == nullptr) return VoValidStatus::UnexpectedValue;
    if (AllowUndefined() && value.IsUndefined()) return VoValidStatus::Valid;
    const Text& text = stringSet->Value();
    if (AllowEmpty() && (!text || text->empty())) return VoValidStatus::Valid;
    if (stringSet->IsValueValidInSet()) return VoValidStatus::Valid;
    return CustomError("Value does not exist in the string set: " + text.value_or(std::string()), value);
}

void VoStringSet::VoStringSetValidator::GetRange(std::vector<std::shared_ptr<VoValue>>&) const {}

VoStringSet::VoStringSet(std::vector<std::string> possibleValues, VoValidityChecks checks)
    : VoString(std::make_shared<VoStringSetValidator>(checks)) {
    SetPossibleValues(std::move(possibleValues));
    if (!_possibleValues.empty()) SetDefault(_possibleValues.front(), false);
}

VoStringSet::VoStringSet(Text defaultValue, std::vector<std::string> possibleValues, VoValidityChecks checks)
    : VoString(std::move(defaultValue), std::make_shared<VoStringSetValidator>(checks)) {
    SetPossibleValues(std::move(possibleValues));
}

void VoStringSet::SetPossibleValues(std::vector<std::string> possibleValues) {
    VoAssert::IsTrue(!possibleValues.empty(), "A string set needs at least one allowed string");
    _possibleValues = std::move(possibleValues);
}

const std::string& VoStringSet::GetValueForIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _possibleValues.size()) {
        throw std::out_of_range(
            "Index was out of range. Must be non-negative and less than the size of the "
            "collection. Parameter name: index");
    }
    return _possibleValues[static_cast<size_t>(index)];
}

int VoStringSet::GetValueIndex() const {
    const Text& text = Value();
    if (!text) return -1;
    for (size_t i = 0; i < _possibleValues.size(); ++i) {
        if (_possibleValues[i] == *text) return static_cast<int>(i);
    }
    return -1;
}

void VoStringSet::GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>&) const {
    for (const std::string& allowed : _possibleValues) {
        auto item = std::make_shared<VoString>(VoValidityChecks::Default);
        item->SetValue(allowed);
        list.push_back(std::move(item));
    }
}
