#pragma once
// A text that must be one of a fixed list of allowed strings. A value outside
// the list is not refused when decoded; validation reports it.

#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValidator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class VoStringSet : public VoString {
public:
    // Immutable, so string sets with the same checks share one, built once.
    class VoStringSetValidator : public VoValidator {
    public:
        explicit VoStringSetValidator(VoValidityChecks checks) : VoValidator(checks) {}
        VoValidStatus CheckIsValid(VoValue& value, bool includeChildren) const override;
        void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const override;

        // The process-wide one for the checks; never freed.
        static std::shared_ptr<const VoValidator> Get(VoValidityChecks checks);
    };

    // Undefined; the first allowed string is the code default, not applied.
    explicit VoStringSet(std::vector<std::string> possibleValues, VoValidityChecks checks = VoValidityChecks::Default);
    // The default (null included) is applied with source CodeDefault.
    VoStringSet(Text defaultValue, std::vector<std::string> possibleValues,
                VoValidityChecks checks = VoValidityChecks::Default);
    // The same over a list that outlives the value (a table shared by every
    // instance of a kind), read in place instead of copied. A null default is
    // kept but not applied: the text stays undefined, as a union's type id
    // starts.
    VoStringSet(Text defaultValue, const std::vector<std::string>* lastingValues, VoValidityChecks checks);

    // Throws std::out_of_range for an index outside the list.
    const std::string& GetValueForIndex(int index) const;
    // Position of the first allowed string equal to the value, or -1.
    int GetValueIndex() const;
    bool IsValueValidInSet() const { return GetValueIndex() != -1; }
    const std::vector<std::string>& GetSet() const noexcept { return *_possibleValues; }
    // Null with source exactly Undefined.
    void SetToUndefined() { SetValueInternal(std::nullopt, VoValueSource::Undefined); }

    // Appends every allowed string, in order, as a string value; keys are not used.
    void GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>& keys) const override;

private:
    void SetPossibleValues(std::vector<std::string> possibleValues);

    // The value's own list, or null when it reads a lasting one.
    std::unique_ptr<const std::vector<std::string>> _ownValues;
    const std::vector<std::string>* _possibleValues = nullptr;
};
