#pragma once
// A typed value holding one scalar, text or enumeration member: adds the step
// at which a newly decoded layer meets the value already held. A merge
// returns the value to keep and whether to store it; it stores nothing.

#include "engine/config/values/VoValueT.h"
#include "engine/core/base/VoExceptions.h"
#include "platform/engine/EngineObject.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

// The numeric merge decision shared by every number-like leaf: true when the
// new value is to be taken. Custom throws; an unknown rule logs an error and
// takes the new value.
bool VoMergeNumbers(double currentValue, double newValue, VoMergeRule rule, bool& changed);
// The decision for text leaves: always take the new value (an unknown rule
// logs an error first). Not for Custom.
void VoMergeTexts(VoMergeRule rule, bool& changed);

template <class T>
class VoValueType : public VoValueT<T> {
protected:
    using VoValueT<T>::VoValueT;

    // The value the field should hold after merging newValue in; changed
    // tells the decoder whether to store it.
    T MergeInternal(T newValue, bool& changed) {
        if (this->IsNullOrUndefined() || this->IsReadonly()) {
            changed = true;
            return newValue;
        }
        return Merge(this->Value(), std::move(newValue), changed);
    }

    virtual T Merge(const T& currentValue, T newValue, bool& changed) = 0;

    virtual T CustomMerge(const T& currentValue, T newValue, bool& changed) {
        (void)currentValue;
        (void)newValue;
        (void)changed;
        throw VoNotImplementedException("No custom merge rule is defined for type=" +
                                        platform::TypeNameOf(typeid(*this)));
    }

    // Merge of a number-like T by the value's rule (Custom goes to CustomMerge).
    template <class ToNumber>
    T MergeAsNumber(const T& currentValue, T newValue, bool& changed, ToNumber toNumber) {
        const VoMergeRule rule = this->MergeRule();
        if (rule == VoMergeRule::Custom) return CustomMerge(currentValue, std::move(newValue), changed);
        return VoMergeNumbers(toNumber(currentValue), toNumber(newValue), rule, changed) ? std::move(newValue)
                                                                                         : currentValue;
    }
};
