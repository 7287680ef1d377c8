#pragma once
// The interfaces through which code reaches the children of any record, list
// or union as plain values, and the patch-command interface.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/values/VoValueEnums.h"

class VoValue;
class VoStringSet;
class VoType;

// Visits one child; return false to stop the walk. A child may be null.
using VoValueIteratorDelegate = std::function<bool(VoValue* child)>;

// Implemented by records, lists and unions. The container's own Container,
// Key, IsUndefined, SyncEnabled and SetNeedsValidation are those of its
// VoValue, reached through AsValue() (a container is always a value).
class IVoValueContainer {
public:
    virtual ~IVoValueContainer() = default;

    virtual VoValue& AsValue() noexcept = 0;
    virtual const VoValue& AsValue() const noexcept = 0;

    virtual int Count() const = 0;
    // A child tells its container that its source changed; the container
    // takes the source in and passes the notice on up to the root.
    virtual void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) = 0;
    virtual bool HasUndefinedChildren() const = 0;
    virtual bool ChildRequiresUpload(const VoValue* child) const = 0;
    // Pre-order walk over the children; false when the visitor stopped it.
    virtual bool IterateValues(const VoValueIteratorDelegate& visitor) = 0;
    // The children alone, not what is below them; false when the visitor
    // stopped. Walks that pass over whole subtrees use it. The default picks
    // the children out of IterateValues.
    virtual bool IterateChildren(const VoValueIteratorDelegate& visitor);
    virtual void CustomMerge(VoValue& newValue) = 0;
    virtual std::string GetSummaryString() const = 0;
};

// A value that names itself in key paths (list items with an identity).
class IVoKeyedItem {
public:
    virtual ~IVoKeyedItem() = default;
    virtual std::string GetItemKey() const = 0;
};

// Views handed out by AsDictionary, AsList and AsUnion. They speak in plain
// VoValue so that code holding any record, list or union reaches its children
// without knowing the child type; the typed classes add typed forms of the
// same operations.

// The string-keyed view of a record (VoDictionaryBase).
class IVoDictionary {
public:
    virtual ~IVoDictionary() = default;

    virtual int Count() const = 0;
    // Children's keys in table order.
    virtual std::vector<std::string> Keys() const = 0;
    // The child under key; throws VoKeyNotFoundException when there is none.
    virtual VoValue& UntypedItem(std::string_view key) const = 0;
    // Stores value under key (replacing a child in place, removing it for
    // null) as a run-time change; throws VoValueConversionException for a
    // value that is not of the record's child type.
    virtual void SetUntypedItem(const std::string& key, std::shared_ptr<VoValue> value) = 0;
    virtual bool ContainsKey(std::string_view key) const = 0;
    virtual void HideChildInInspector(const std::string& childKey) = 0;
    virtual bool ShouldHideChildInInspector(const std::string& childKey) const = 0;
    // A fresh child of the record's child type under key, marked unsaved;
    // throws for an existing key or a child type that cannot be created.
    virtual void InsertDefaultValue(const std::string& key, VoValueSource source) = 0;
    // Nothing happens for a key without a child.
    virtual void Remove(const std::string& key) = 0;
    virtual bool IgnoreSyncMetadata() const = 0;
    virtual void SetIgnoreSyncMetadata(bool ignore) = 0;

    VoValue& Item(std::string_view key) const { return UntypedItem(key); }
    void SetItem(const std::string& key, std::shared_ptr<VoValue> value) { SetUntypedItem(key, std::move(value)); }
};

// The index-ordered view of a list (VoListBase). Indices outside the list
// throw VoArgumentOutOfRangeException.
class IVoList {
public:
    virtual ~IVoList() = default;

    virtual int Count() const = 0;
    // The item at index; null for a slot that holds none.
    virtual VoValue* UntypedItem(int index) const = 0;
    virtual void RemoveAt(int index) = 0;
    // Both do nothing at the end they would move past.
    virtual void MoveUp(int index) = 0;
    virtual void MoveDown(int index) = 0;
    // A fresh item of the list's item type at index (0..Count), marked unsaved.
    virtual void InsertDefaultValue(int index, VoValueSource source) = 0;

    VoValue* Item(int index) const { return UntypedItem(index); }
};

// The view of a union (VoUnionBase): its member, the id naming the member's
// type, and that type.
class IVoUnion {
public:
    virtual ~IVoUnion() = default;

    virtual VoStringSet& ValueTypeId() const = 0;
    // The member, or null.
    virtual VoValue* UntypedUnionValue() const = 0;
    // The possible type the type id names, or null.
    virtual const VoType* GetValueType() const = 0;
    // Replaces the member by a fresh one of the type the id names; no member
    // when it names none (asserted unless allowNoType).
    virtual void CreateUnionValue(VoValueSource source, bool allowNoType) = 0;
    virtual void SetToUndefined() = 0;

    VoValue* UnionValue() const { return UntypedUnionValue(); }
};

// A patch command: a value that, applied to a target, changes it. Command
// classes implement Apply; ProcessCommand of the target hands them itself.
class IVoPatchCommand {
public:
    virtual ~IVoPatchCommand() = default;
    virtual void Apply(VoValue& target, VoValueSource source) = 0;
};
