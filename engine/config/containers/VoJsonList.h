#pragma once
// A list with free items, read and written through typed accessors by index.
// Item kinds are those of VoJsonDictionary. An index outside the list throws
// VoArgumentOutOfRangeException, for the Contains accessors too.

#include "engine/config/containers/VoList.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

class VoJsonDictionary;

class VoJsonList : public VoList<> {
public:
    using Text = std::optional<std::string>;

    explicit VoJsonList(VoValidityChecks checks = VoValidityChecks::Default) : VoList(checks) {}
    explicit VoJsonList(std::shared_ptr<const VoValidator> validator) : VoList(std::move(validator)) {}

    VoJsonList& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }
    VoJsonList& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

    bool ContainsNumber(int index) const;
    bool ContainsBool(int index) const;
    bool ContainsString(int index) const;
    bool ContainsDictionary(int index) const;
    bool ContainsList(int index) const;

    // The defined item of the kind at index (asserted); an empty slot or an
    // item of another kind throws VoValueConversionException.
    double GetDouble(int index) const;
    float GetFloat(int index) const;
    int32_t GetInt(int index) const;
    bool GetBool(int index) const;
    Text GetString(int index) const;
    VoJsonDictionary* GetDictionary(int index) const;
    VoJsonList* GetList(int index) const;

    double GetDouble(int index, double defaultValue) const;
    float GetFloat(int index, float defaultValue) const;
    int32_t GetInt(int index, int32_t defaultValue) const;
    bool GetBool(int index, bool defaultValue) const;
    Text GetString(int index, Text defaultValue) const;
    VoJsonDictionary* GetDictionary(int index, VoJsonDictionary* defaultValue) const;
    VoJsonList* GetList(int index, VoJsonList* defaultValue) const;

    void SetDouble(int index, double value);
    void SetFloat(int index, float value) { SetDouble(index, static_cast<double>(value)); }
    void SetInt(int index, int32_t value) { SetDouble(index, static_cast<double>(value)); }
    void SetBool(int index, bool value);
    void SetString(int index, Text value);
    void SetDictionary(int index, const VoJsonDictionary* value);
    void SetList(int index, const VoJsonList* value);

    // Append a new item holding the value (numbers as doubles), or the given
    // container itself, as an unsaved change.
    void AddDouble(double value);
    void AddFloat(float value) { AddDouble(static_cast<double>(value)); }
    void AddInt(int32_t value) { AddDouble(static_cast<double>(value)); }
    void AddBool(bool value);
    void AddString(Text value);
    void AddDictionary(std::shared_ptr<VoJsonDictionary> value);
    void AddList(std::shared_ptr<VoJsonList> value);

    // The item at index when it is a T; otherwise the old item is removed and
    // a fresh T is inserted in its place as an unsaved change.
    template <class T>
    T* GetOrCreateValue(int index) {
        if (T* typed = dynamic_cast<T*>(UntypedItem(index))) return typed;
        std::shared_ptr<T> created = VoConfigUtils::CreateInstance<T>();
        T* result = created.get();
        RemoveAtInternal(index, VoValueSource::UnsavedChanges);
        InsertChild(index, std::move(created), VoValueSource::UnsavedChanges);
        return result;
    }

    // The item at index as a T, asserting that it is defined and a T; null
    // for an empty slot or an item of another kind.
    template <class T>
    T* GetValueAssertIsDefined(int index) const {
        VoValue* item = UntypedItem(index);
        if (item == nullptr || item->IsUndefined()) {
            VoAssert::IsTrue(
                false, "VoLIst contain a VoValue for index={0}, but that object's inner value is undefined.", index);
            if (item == nullptr) return nullptr;
        }
        T* typed = dynamic_cast<T*>(item);
        if (typed == nullptr) {
            VoAssert::IsTrue(false, "VoJsonList type mismatch: Value for index={0} expected type={1}; found type={2}",
                             index, platform::TypeNameOf(typeid(T)), TypeName(item));
        }
        return typed;
    }

private:
    template <class T>
    T& RequireValue(int index, const char* askedType) const;
};
