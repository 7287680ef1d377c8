#pragma once
// The index-ordered container of the value tree, written as a JSON array.
// VoListBase holds the items and every operation on them; VoList<T> adds the
// item type (VoList<> takes items of any kind and has the typed getters).
// A list keeps no per-item upload table: when anything in it changes, the
// whole list is uploaded.
//
// Items are held by shared_ptr; each item's Container is set on insertion
// and cleared when it leaves the list or the list dies. An item's key is its
// index at the time it was inserted and is not renumbered afterwards.

#include "engine/config/containers/IVoContainerCommand.h"
#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValueT.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

template <class T = VoValue>
class VoDictionary;

using VoListItems = VoChildren;

class VoListBase : public VoValueT<std::shared_ptr<VoListItems>>, public IVoValueContainer, public IVoList {
public:
    using ItemsPtr = std::shared_ptr<VoListItems>;

    ~VoListBase() override;

    // -- VoValue ----------------------------------------------------------------
    VoValueNativeType NativeType() const override { return VoValueNativeType::List; }
    IVoValueContainer& AsContainer() override { return *this; }
    IVoList& AsList() override { return *this; }
    bool IsEmpty() const override { return Count() == 0; }
    void SetToDefault(VoValueSource source) override;
    void ConformValueInternal(VoValueSource source) override;
    void ValidateInner(VoValidationMode mode) override;
    void ProcessCommand(VoValue* command, VoValueSource source) override;
    // The node EncodeInto writes.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    // The array form item by item (what EncodeArray builds).
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    bool IsValid() const override;
    std::string GetValidationMessage(bool includeChildren) const override;
    void SetDidPersistData(VoValueSource source) override;
    // Keeps the items' container links in step with the item list held.
    void SetValueInternal(ItemsPtr value, VoValueSource source) override;

    // -- IVoList ----------------------------------------------------------------
    // The item at index (null when the slot holds none); throws
    // VoArgumentOutOfRangeException outside 0..Count-1.
    VoValue* UntypedItem(int index) const override;
    void RemoveAt(int index) override;
    void MoveUp(int index) override;
    void MoveDown(int index) override;
    // A fresh default item at index, marked as an unsaved change.
    void InsertDefaultValue(int index, VoValueSource source) override;

    // -- IVoValueContainer ------------------------------------------------------
    VoValue& AsValue() noexcept override { return *this; }
    const VoValue& AsValue() const noexcept override { return *this; }
    int Count() const override;
    void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) override;
    bool HasUndefinedChildren() const override;
    bool ChildRequiresUpload(const VoValue* child) const override;
    bool IterateValues(const VoValueIteratorDelegate& visitor) override;
    bool IterateChildren(const VoValueIteratorDelegate& visitor) override;
    void CustomMerge(VoValue& newValue) override;
    std::string GetSummaryString() const override { return {}; }

    // -- reading ----------------------------------------------------------------
    // The items in order; empty for a list set undefined.
    const VoListItems& Items() const noexcept;
    bool ContainsValue(int index) const { return UntypedItem(index) != nullptr; }
    bool ContainsDefinedValue(int index) const;
    bool Contains(const VoValue* item) const { return IndexOf(item) >= 0; }
    // Position of that very item object, or -1.
    int IndexOf(const VoValue* item) const;

    // -- changing ---------------------------------------------------------------
    // Inserts at 0..Count, keys the item with the index, sources it and links it.
    void InsertChild(int index, std::shared_ptr<VoValue> child, VoValueSource source);
    void AddChild(std::shared_ptr<VoValue> child, VoValueSource source) {
        InsertChild(Count(), std::move(child), source);
    }
    // An item made from childData (or a fresh default when there is none or it
    // is a JSON null, then marked unsaved) inserted at index.
    void InsertDefaultValue(int index, VoValueSource source, const boost::json::value* childData);
    void RemoveAtInternal(int index, VoValueSource source);
    // Removes that very item object; false when the list does not hold it.
    bool Remove(const VoValue* item);
    void Clear() { ClearInternal(VoValueSource::UnsavedChanges); }
    void ClearInternal(VoValueSource source);
    // Exchanges two items; reports nothing.
    void Swap(int indexA, int indexB);

    // The plain JSON array form, whatever form the kind writes.
    std::optional<boost::json::value> EncodeArray(VoValueSource sourceMask);
    // Stores value at index in place: no key, no link, no source change.
    // This and InsertChild throw VoValueConversionException for a value
    // that is not of the item type.
    void SetUntypedItem(int index, std::shared_ptr<VoValue> value);

protected:
    explicit VoListBase(VoValidityChecks checks);
    explicit VoListBase(std::shared_ptr<const VoValidator> validator);

    // Writes the list's JSON form into result, left empty for no node: the
    // array here. Kinds that write another form replace this rather than
    // Encode: a reference lets a template over lists forward it without the
    // complete JSON node type, which keeps Boost.JSON out of its header.
    virtual void EncodeInto(VoValueSource sourceMask, std::optional<boost::json::value>& result);

    // An item for index: made from childData when it is a node, else a fresh
    // default. Throws when none can be made.
    virtual std::shared_ptr<VoValue> CreateItem(int index, const boost::json::value* childData,
                                                VoValueSource source) = 0;
    virtual bool AcceptsItem(const VoValue& value) const = 0;
    virtual std::string ItemTypeName() const = 0;

    // The typed getters of VoList<>: the item at index as C, or null after the
    // assertion "Wrong type of value for index=...".
    template <class C>
    C* ItemAs(int index) const {
        VoValue* item = UntypedItem(index);
        C* cast = dynamic_cast<C*>(item);
        if (cast == nullptr) {
            VoAssert::IsTrue(false, "Wrong type of value for index={0}; type={1}; expected type={2}", index,
                             TypeName(item), platform::TypeNameOf(typeid(C)));
        }
        return cast;
    }
    VoDictionary<>* DictionaryAt(int index) const;
    static std::string TypeName(const VoValue* value);

private:
    VoListItems& MutableItems();
    void CheckIndex(int index, int limit) const;
    void RequireItemType(const VoValue& value) const;
    void Unlink(VoValue* item) noexcept;
};

template <class T = VoValue>
class VoList : public VoListBase {
    static_assert(std::is_base_of_v<VoValue, T>, "list items are values");
    static constexpr bool Untyped = std::is_same_v<T, VoValue>;

public:
    using ItemType = T;

    explicit VoList(VoValidityChecks checks = VoValidityChecks::Default) : VoListBase(checks) {}
    explicit VoList(std::shared_ptr<const VoValidator> validator) : VoListBase(std::move(validator)) {}

    // The item at index (a range error outside the list); null for an empty slot.
    T* Item(int index) const { return static_cast<T*>(UntypedItem(index)); }
    void SetItem(int index, std::shared_ptr<T> value) { SetUntypedItem(index, std::move(value)); }
    T* operator[](int index) const { return Item(index); }

    T* GetValue(int index) const {
        T* item = Item(index);
        VoAssert::IsNotNull(item, "VoList does not contain an object at index={0}", index);
        return item;
    }
    T* GetValue(int index, T* defaultValue) const {
        T* item = Item(index);
        return item != nullptr ? item : defaultValue;
    }
    T* GetDefinedValue(int index, T* defaultValue) const {
        T* item = Item(index);
        return item != nullptr && !item->IsNullOrUndefined() ? item : defaultValue;
    }
    template <class T2>
    T2* GetValue(int index) const {
        T* item = GetValue(index);
        if (item == nullptr) return nullptr;
        return Mismatch<T2>(index, item);
    }
    template <class T2>
    T2* GetDefinedValue(int index) const {
        T* item = GetDefinedValue(index, nullptr);
        if (item == nullptr) return nullptr;
        return Mismatch<T2>(index, item);
    }
    template <class T2>
    bool ContainsValue(int index) const {
        return dynamic_cast<T2*>(Item(index)) != nullptr;
    }
    template <class T2>
    bool ContainsDefinedValue(int index) const {
        T2* item = dynamic_cast<T2*>(Item(index));
        return item != nullptr && !item->IsNullOrUndefined();
    }
    using VoListBase::ContainsDefinedValue;
    using VoListBase::ContainsValue;

    // -- typed getters of the untyped list ---------------------------------------
    VoInt* GetInt(int index) const requires Untyped { return ItemAs<VoInt>(index); }
    VoBool* GetBool(int index) const requires Untyped { return ItemAs<VoBool>(index); }
    VoString* GetString(int index) const requires Untyped { return ItemAs<VoString>(index); }
    VoDictionary<>* GetDictionary(int index) const requires Untyped { return DictionaryAt(index); }
    template <class T2>
    VoList<T2>* GetList(int index) const requires Untyped {
        return ItemAs<VoList<T2>>(index);
    }
    // Any other kind (an enum value, a union): GetAs<VoEnum<E>>(index).
    template <class C>
    C* GetAs(int index) const requires Untyped {
        return ItemAs<C>(index);
    }

protected:
    std::shared_ptr<VoValue> CreateItem(int index, const boost::json::value* childData, VoValueSource source) override;
    bool AcceptsItem(const VoValue& value) const override {
        if constexpr (Untyped) {
            return true;
        } else {
            // Most children are of the declared class itself: its type
            // answers without walking the class tree.
            return typeid(value) == typeid(T) || dynamic_cast<const T*>(&value) != nullptr;
        }
    }
    std::string ItemTypeName() const override { return platform::TypeNameOf(typeid(T)); }

private:
    template <class T2>
    T2* Mismatch(int index, T* item) const {
        T2* cast = dynamic_cast<T2*>(item);
        if (cast == nullptr) {
            VoAssert::IsTrue(false, "VoList type mismatch: Value for index={0} expected type={1}; found type={2}",
                             index, platform::TypeNameOf(typeid(T2)), TypeName(item));
        }
        return cast;
    }
};

// Defined out of line: the free-form factory builds lists and records.
std::shared_ptr<VoValue> VoListCreateFreeFormItem(const boost::json::value& node, int index, VoValueSource source);
// True for a node that is not a JSON null.
bool VoListIsNode(const boost::json::value* childData);

template <class T>
std::shared_ptr<VoValue> VoList<T>::CreateItem(int index, const boost::json::value* childData, VoValueSource source) {
    const bool hasNode = VoListIsNode(childData);
    if constexpr (Untyped) {
        if (hasNode) return VoListCreateFreeFormItem(*childData, index, source);
    }
    std::shared_ptr<T> item = VoConfigUtils::CreateInstance<T>();
    if (hasNode) item->Decode(*childData, source);
    return item;
}
