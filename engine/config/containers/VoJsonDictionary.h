#pragma once
// A record with free keys, read and written through typed accessors. Numbers
// are held as VoDouble, bools as VoBool, texts as VoString, nested records as
// VoJsonDictionary and lists as VoJsonList; a nested object or array decoded
// from text is a plain record or list, which the dictionary and list
// accessors do not recognise.

#include "engine/config/containers/VoDictionary.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

class VoJsonList;

class VoJsonDictionary : public VoDictionary<> {
public:
    using Text = std::optional<std::string>;

    explicit VoJsonDictionary(VoValidityChecks checks = VoValidityChecks::Default) : VoDictionary(checks) {}
    explicit VoJsonDictionary(std::shared_ptr<const VoValidator> validator) : VoDictionary(std::move(validator)) {}

    VoJsonDictionary& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }
    VoJsonDictionary& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

    // A defined child of the kind stands at key.
    bool ContainsNumber(const std::string& key) const;
    bool ContainsBool(const std::string& key) const;
    bool ContainsString(const std::string& key) const;
    bool ContainsDictionary(const std::string& key) const;
    bool ContainsList(const std::string& key) const;

    // The defined child of the kind at key (asserted); a missing key throws
    // VoKeyNotFoundException and a child of another kind
    // VoValueConversionException. Float is the double
    // narrowed, int the double cut toward zero (saturating).
    double GetDouble(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    Text GetString(const std::string& key) const;
    VoJsonDictionary* GetDictionary(const std::string& key) const;
    VoJsonList* GetList(const std::string& key) const;

    // As above when a defined child of the kind stands at key, else the default.
    double GetDouble(const std::string& key, double defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    Text GetString(const std::string& key, Text defaultValue) const;
    VoJsonDictionary* GetDictionary(const std::string& key, VoJsonDictionary* defaultValue) const;
    VoJsonList* GetList(const std::string& key, VoJsonList* defaultValue) const;

    // A run-time change of the child of the kind at key (a child of another
    // kind is replaced by a fresh one first). Float and int are stored as
    // doubles. The dictionary and list forms give the child the members of
    // the given container itself (both then hold the same members).
    void SetDouble(const std::string& key, double value);
    void SetFloat(const std::string& key, float value) { SetDouble(key, static_cast<double>(value)); }
    void SetInt(const std::string& key, int32_t value) { SetDouble(key, static_cast<double>(value)); }
    void SetBool(const std::string& key, bool value);
    void SetString(const std::string& key, Text value);
    void SetDictionary(const std::string& key, const VoJsonDictionary* value);
    void SetList(const std::string& key, const VoJsonList* value);

    // The child at key when it is a T; otherwise a fresh, undefined T takes
    // its place. A child of another kind that it replaces is reported to the
    // record as an unsaved change.
    template <class T>
    T* GetOrCreateValue(const std::string& key) {
        VoValue* existing = FindChild(key);
        if (T* typed = dynamic_cast<T*>(existing)) return typed;
        std::shared_ptr<T> created = VoConfigUtils::CreateInstance<T>();
        T* result = created.get();
        Set(key, std::move(created), existing != nullptr ? VoValueSource::UnsavedChanges : VoValueSource::Undefined,
            existing != nullptr);
        return result;
    }

    // The child at key as a T, asserting that it exists, is defined and is a
    // T; null when it is missing or of another kind.
    template <class T>
    T* GetValueAssertIsDefined(const std::string& key) const {
        VoValue* child = GetValueAsserted(key);
        if (child == nullptr) return nullptr;
        if (child->IsUndefined()) {
            VoAssert::IsTrue(false,
                             "VoJsonDictionary contain a VoValue for key={0}, but that object's inner value is "
                             "undefined.",
                             key);
        }
        T* typed = dynamic_cast<T*>(child);
        if (typed == nullptr) {
            VoAssert::IsTrue(false,
                             "VoJsonDictionary type mismatch: Value for key={0} expected type={1}; found type={2}", key,
                             platform::TypeNameOf(typeid(T)), TypeName(child));
        }
        return typed;
    }

private:
    template <class T>
    T& RequireValue(const std::string& key, const char* askedType) const;
};
