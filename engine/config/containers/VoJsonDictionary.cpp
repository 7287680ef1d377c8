/*
 * Gives string keys a typed face over the generic child values of a record. Reads without a
 * default go through RequireValue, which throws when no child of the asked kind is there; reads
 * with a default fall back to the caller's value instead. Writes first make sure a child of the
 * right kind stands at the key, then set its value. Double, float and int share one stored kind,
 * so a number written through one accessor can be read through the others.
 */
#include "engine/config/containers/VoJsonDictionary.h"

#include "engine/config/containers/VoJsonList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoString.h"

template <class T>
T& VoJsonDictionary::RequireValue(const std::string& key, const char* askedType) const {
    // Null means either a missing key or a child of another kind, so the second lookup below tells
    // the two apart and picks the exception. An undefined child of the right kind is asserted on
    // but still returned.
    T* typed = GetValueAssertIsDefined<T>(key);
    if (typed != nullptr) return *typed;
    VoValue* child = FindChild(key);
    if (child == nullptr) throw VoKeyNotFoundException(key);
    throw VoValueConversionException(child, askedType);
}

// -- Contains -----------------------------------------------------------------

bool VoJsonDictionary::ContainsNumber(const std::string& key) const { return ContainsDefinedValue<VoDouble>(key); }
bool VoJsonDictionary::ContainsBool(const std::string& key) const { return ContainsDefinedValue<VoBool>(key); }
bool VoJsonDictionary::ContainsString(const std::string& key) const { return ContainsDefinedValue<VoString>(key); }
bool VoJsonDictionary::ContainsDictionary(const std::string& key) const {
    return ContainsDefinedValue<VoJsonDictionary>(key);
}
bool VoJsonDictionary::ContainsList(const std::string& key) const { return ContainsDefinedValue<VoJsonList>(key); }

// -- reads --------------------------------------------------------------------

double VoJsonDictionary::GetDouble(const std::string& key) const {
    return RequireValue<VoDouble>(key, "double").AsDouble();
}
float VoJsonDictionary::GetFloat(const std::string& key) const { return VoNarrowToFloat(GetDouble(key)); }
// 2.9 gives 2, -2.9 gives -2, and 1e10 gives 2147483647.
int32_t VoJsonDictionary::GetInt(const std::string& key) const { return VoClampToInt32(GetDouble(key)); }
bool VoJsonDictionary::GetBool(const std::string& key) const { return RequireValue<VoBool>(key, "bool").AsBool(); }
VoJsonDictionary::Text VoJsonDictionary::GetString(const std::string& key) const {
    return RequireValue<VoString>(key, "string").AsString();
}
VoJsonDictionary* VoJsonDictionary::GetDictionary(const std::string& key) const {
    // The pointer does not own the child. A later write of another kind at this key, such as
    // SetDouble, puts a new child in its place, so callers should not hold the pointer across
    // writes.
    return &RequireValue<VoJsonDictionary>(key, "VoJsonDictionary");
}
VoJsonList* VoJsonDictionary::GetList(const std::string& key) const {
    return &RequireValue<VoJsonList>(key, "VoJsonList");
}

double VoJsonDictionary::GetDouble(const std::string& key, double defaultValue) const {
    const VoDouble* child = GetDefinedValue<VoDouble>(key);
    return child != nullptr ? child->Value() : defaultValue;
}
float VoJsonDictionary::GetFloat(const std::string& key, float defaultValue) const {
    const VoDouble* child = GetDefinedValue<VoDouble>(key);
    // Only a stored number is narrowed; the default comes back exactly as given.
    return child != nullptr ? VoNarrowToFloat(child->Value()) : defaultValue;
}
int32_t VoJsonDictionary::GetInt(const std::string& key, int32_t defaultValue) const {
    const VoDouble* child = GetDefinedValue<VoDouble>(key);
    return child != nullptr ? VoClampToInt32(child->Value()) : defaultValue;
}
bool VoJsonDictionary::GetBool(const std::string& key, bool defaultValue) const {
    const VoBool* child = GetDefinedValue<VoBool>(key);
    return child != nullptr ? child->Value() : defaultValue;
}
VoJsonDictionary::Text VoJsonDictionary::GetString(const std::string& key, Text defaultValue) const {
    const VoString* child = GetDefinedValue<VoString>(key);
    // The default may be an empty optional, which lets a caller tell an absent text from an empty
    // one.
    return child != nullptr ? child->Value() : defaultValue;
}
VoJsonDictionary* VoJsonDictionary::GetDictionary(const std::string& key, VoJsonDictionary* defaultValue) const {
    VoJsonDictionary* child = GetDefinedValue<VoJsonDictionary>(key);
    // A null default is passed back as null, which makes this the way to probe for a nested record
    // without an exception.
    return child != nullptr ? child : defaultValue;
}
VoJsonList* VoJsonDictionary::GetList(const std::string& key, VoJsonList* defaultValue) const {
    VoJsonList* child = GetDefinedValue<VoJsonList>(key);
    return child != nullptr ? child : defaultValue;
}

// -- writes -------------------------------------------------------------------

void VoJsonDictionary::SetDouble(const std::string& key, double value) {
    // SetInt and SetFloat arrive here too. A double holds every int32 exactly, so integers come
    // back from GetInt unchanged.
    GetOrCreateValue<VoDouble>(key)->SetValue(value);
}
void VoJsonDictionary::SetBool(const std::string& key, bool value) { GetOrCreateValue<VoBool>(key)->SetValue(value); }
void VoJsonDictionary::SetString(const std::string& key, Text value) {
    // Checked before GetOrCreateValue, which could otherwise replace a child of another kind; a
    // refused write leaves the record as it was.
    if (!VoAssert::IsTrue(value.has_value(), "Cannot set a null string for key={0}", key)) return;
    GetOrCreateValue<VoString>(key)->SetValue(std::move(value));
}
void VoJsonDictionary::SetDictionary(const std::string& key, const VoJsonDictionary* value) {
    if (!VoAssert::IsNotNull(value, "Cannot set a null dictionary for key={0}", key)) return;
    // If the key holds a plain record from decoding, that child is not a VoJsonDictionary, so it
    // is replaced rather than updated.
    GetOrCreateValue<VoJsonDictionary>(key)->SetValue(value->Value());
}
void VoJsonDictionary::SetList(const std::string& key, const VoJsonList* value) {
    if (!VoAssert::IsNotNull(value, "Cannot set a null list for key={0}", key)) return;
    // The child at the key is a list object of its own; it takes the members of the given list,
    // not its identity.
    GetOrCreateValue<VoJsonList>(key)->SetValue(value->Value());
}
