/*
 * Offers the same typed access as VoJsonDictionary, by position instead of by key. Reads without a
 * default pass through RequireValue and throw on a mismatch, while reads with a default use
 * DefinedAt, which quietly yields null. The Set methods obtain a child of the right kind at the
 * index and then change its value, whereas the Add methods hand a ready-made child to AddChild,
 * marked as an unsaved change.
 */
#include "engine/config/containers/VoJsonList.h"

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoString.h"

template <class T>
T& VoJsonList::RequireValue(int index, const char* askedType) const {
    // Unlike the dictionary's version there is no separate exception for a missing entry: a null
    // result is reported as a failed conversion of whatever UntypedItem returns for the index.
    T* typed = GetValueAssertIsDefined<T>(index);
    if (typed == nullptr) throw VoValueConversionException(UntypedItem(index), askedType);
    return *typed;
}

// -- Contains -----------------------------------------------------------------

bool VoJsonList::ContainsNumber(int index) const { return ContainsDefinedValue<VoDouble>(index); }
bool VoJsonList::ContainsBool(int index) const { return ContainsDefinedValue<VoBool>(index); }
bool VoJsonList::ContainsString(int index) const { return ContainsDefinedValue<VoString>(index); }
bool VoJsonList::ContainsDictionary(int index) const { return ContainsDefinedValue<VoJsonDictionary>(index); }
bool VoJsonList::ContainsList(int index) const { return ContainsDefinedValue<VoJsonList>(index); }

// -- reads --------------------------------------------------------------------

double VoJsonList::GetDouble(int index) const { return RequireValue<VoDouble>(index, "double").AsDouble(); }
float VoJsonList::GetFloat(int index) const { return VoNarrowToFloat(GetDouble(index)); }
// Goes through the double, so fractions are cut toward zero and large values saturate: -3.7 gives
// -3, and -1e12 gives -2147483648.
int32_t VoJsonList::GetInt(int index) const { return VoClampToInt32(GetDouble(index)); }
bool VoJsonList::GetBool(int index) const { return RequireValue<VoBool>(index, "bool").AsBool(); }
VoJsonList::Text VoJsonList::GetString(int index) const { return RequireValue<VoString>(index, "string").AsString(); }
VoJsonDictionary* VoJsonList::GetDictionary(int index) const {
    // Points at the child held by the list, without ownership; a write of another kind at the same
    // index can replace that child.
    return &RequireValue<VoJsonDictionary>(index, "VoJsonDictionary");
}
VoJsonList* VoJsonList::GetList(int index) const { return &RequireValue<VoJsonList>(index, "VoJsonList"); }

namespace {

// Shared lookup for the reads with a default. It treats a wrong kind, an undefined value and an
// explicit null alike, and raises no assertion of its own. The cast of a null item is also null,
// so no check is needed before it; the index itself is not checked here but left to UntypedItem.
template <class T>
T* DefinedAt(const VoListBase& list, int index) {
    T* item = dynamic_cast<T*>(list.UntypedItem(index));
    return item != nullptr && !item->IsNullOrUndefined() ? item : nullptr;
}

}  // namespace

double VoJsonList::GetDouble(int index, double defaultValue) const {
    const VoDouble* item = DefinedAt<VoDouble>(*this, index);
    return item != nullptr ? item->Value() : defaultValue;
}
float VoJsonList::GetFloat(int index, float defaultValue) const {
    const VoDouble* item = DefinedAt<VoDouble>(*this, index);
    // Narrowing applies to the stored value only, never to the default.
    return item != nullptr ? VoNarrowToFloat(item->Value()) : defaultValue;
}
int32_t VoJsonList::GetInt(int index, int32_t defaultValue) const {
    const VoDouble* item = DefinedAt<VoDouble>(*this, index);
    // A stored 7.8 gives 7, while a text at the index gives the default, since nothing is parsed
    // from strings.
    return item != nullptr ? VoClampToInt32(item->Value()) : defaultValue;
}
bool VoJsonList::GetBool(int index, bool defaultValue) const {
    const VoBool* item = DefinedAt<VoBool>(*this, index);
    return item != nullptr ? item->Value() : defaultValue;
}
VoJsonList::Text VoJsonList::GetString(int index, Text defaultValue) const {
    const VoString* item = DefinedAt<VoString>(*this, index);
    return item != nullptr ? item->Value() : defaultValue;
}
VoJsonDictionary* VoJsonList::GetDictionary(int index, VoJsonDictionary* defaultValue) const {
    VoJsonDictionary* item = DefinedAt<VoJsonDictionary>(*this, index);
    // Null is a valid default, so a caller can test for a nested record and fetch it in one call.
    return item != nullptr ? item : defaultValue;
}
VoJsonList* VoJsonList::GetList(int index, VoJsonList* defaultValue) const {
    VoJsonList* item = DefinedAt<VoJsonList>(*this, index);
    return item != nullptr ? item : defaultValue;
}

// -- writes -------------------------------------------------------------------

void VoJsonList::SetDouble(int index, double value) { GetOrCreateValue<VoDouble>(index)->SetValue(value); }
void VoJsonList::SetBool(int index, bool value) { GetOrCreateValue<VoBool>(index)->SetValue(value); }
void VoJsonList::SetString(int index, Text value) {
    // The check comes before GetOrCreateValue, so a refused null does not disturb the item already
    // at the index.
    if (!VoAssert::IsTrue(value.has_value(), "Cannot set a null string at index={0}", index)) return;
    GetOrCreateValue<VoString>(index)->SetValue(std::move(value));
}
void VoJsonList::SetDictionary(int index, const VoJsonDictionary* value) {
    if (!VoAssert::IsNotNull(value, "Cannot set a null dictionary at index={0}", index)) return;
    // The item at the index remains a separate object that is given the members of the argument;
    // compare AddDictionary, which passes on the caller's own object.
    GetOrCreateValue<VoJsonDictionary>(index)->SetValue(value->Value());
}
void VoJsonList::SetList(int index, const VoJsonList* value) {
    if (!VoAssert::IsNotNull(value, "Cannot set a null list at index={0}", index)) return;
    GetOrCreateValue<VoJsonList>(index)->SetValue(value->Value());
}

void VoJsonList::AddDouble(double value) {
    // The value is set in the constructor, so the child is already complete when AddChild receives
    // it.
    AddChild(std::make_shared<VoDouble>(value, VoValidityChecks::Default), VoValueSource::UnsavedChanges);
}
void VoJsonList::AddBool(bool value) {
    AddChild(std::make_shared<VoBool>(value, VoValidityChecks::Default), VoValueSource::UnsavedChanges);
}
void VoJsonList::AddString(Text value) {
    AddChild(std::make_shared<VoString>(std::move(value), VoValidityChecks::Default), VoValueSource::UnsavedChanges);
}
void VoJsonList::AddDictionary(std::shared_ptr<VoJsonDictionary> value) {
    // The message names the list by its key path, as there is no index to report for an item not
    // yet added.
    if (!VoAssert::IsNotNull(value.get(), "Cannot add a null dictionary to list={0}", KeyPath())) return;
    // The caller's object itself is handed over, not a new child built from its members. A caller
    // that keeps its own shared pointer still refers to the object it added.
    AddChild(std::move(value), VoValueSource::UnsavedChanges);
}
void VoJsonList::AddList(std::shared_ptr<VoJsonList> value) {
    // Returning here keeps a null pointer from reaching AddChild.
    if (!VoAssert::IsNotNull(value.get(), "Cannot add a null list to list={0}", KeyPath())) return;
    AddChild(std::move(value), VoValueSource::UnsavedChanges);
}
