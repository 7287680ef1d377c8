#pragma once
// The string-keyed container of the value tree, written as a JSON object.
// VoDictionaryBase holds the children and every operation on them;
// VoDictionary<T> adds the child type. VoDictionary<> (children of any kind)
// is the base of config and save records and has the typed getters.
//
// Children are held by shared_ptr; each child's Container is set when it is
// stored and cleared when it leaves the table or the record dies. Declared
// fields (VoField.h) are collected into the table as the record is built.
// Lookups by key go first through the record class's own index of declared
// keys, built once per class, then through the table itself.
//
// Declared fields built on demand (VoField.h) are not in the table until
// they are built. Decoding builds those the document names; anything else
// that reaches the table (a lookup, a walk, a save, a change) first builds
// the rest, so that it sees the table as if every field had been built
// with the record.
//
// Records note the keys of children changed locally while sync is on and
// write them into saved JSON under "_sync" until they are uploaded.

#include "engine/config/containers/IVoContainerCommand.h"
#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValueT.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoExceptions.h"
#include "platform/engine/EngineObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The children of a record in table order. Large tables of run-time keys get
// a hashed index, built on demand and dropped by any reordering.
class VoDictionaryTable {
public:
    VoDictionaryTable() = default;
    // Copies the children, not the index.
    VoDictionaryTable(const VoDictionaryTable& other) : _entries(other._entries) {}
    VoDictionaryTable& operator=(const VoDictionaryTable&) = delete;
    ~VoDictionaryTable() { DropIndex(); }

    const VoChildren& Entries() const noexcept { return _entries; }

private:
    friend class VoDictionaryBase;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };
    using KeyIndex = std::unordered_map<std::string, uint32_t, KeyHash, std::equal_to<>>;

    // Most tables never build one: a plain load spares them the locked exchange.
    void DropIndex() noexcept {
        if (_index.load(std::memory_order_acquire) != nullptr)
            delete _index.exchange(nullptr, std::memory_order_acq_rel);
    }

    VoChildren _entries;
    // Built by the first lookup that needs it; lookups of a shared record run
    // on several threads at once, so the first index stored is the one kept.
    mutable std::atomic<KeyIndex*> _index{nullptr};
};

class VoDictionaryBase;

// The group of declared fields being linked on this thread: its record, its
// last field and its size. Only a record's construction needs them, so no
// record carries them; a record whose building was interrupted by another's
// (a nested record built with it) finds them again from its chain.
struct VoFieldGroupCursor {
    const VoDictionaryBase* record = nullptr;
    VoFieldBase* tail = nullptr;
    uint32_t size = 0;
};
inline thread_local VoFieldGroupCursor tVoFieldGroupCursor;

class VoDictionaryBase : public VoValueT<std::shared_ptr<VoDictionaryTable>>,
                         public IVoValueContainer,
                         public IVoDictionary {
public:
    using Table = std::shared_ptr<VoDictionaryTable>;
    static constexpr const char* SyncMetadataKey = "_sync";

    ~VoDictionaryBase() override;

    // The table with every declared field in it (fields still waiting are
    // built first).
    const Table& Value() const {
        BuildPendingFields();
        return StoredTable();
    }
    // The table as it stands, without the fields that wait to be built: for
    // read-ahead and walks over what is built only.
    const Table& StoredTable() const noexcept { return VoValueT::Value(); }
    // Builds every declared field that waits to be built.
    void BuildPendingFields() const {
        if (_pendingFields.load(std::memory_order_acquire) != 0) BuildAllPendingFields();
    }
    // How many declared fields wait to be built.
    int PendingFieldCount() const noexcept { return static_cast<int>(_pendingFields.load(std::memory_order_acquire)); }

    // -- VoValue ----------------------------------------------------------------
    VoMergeRule DefaultMergeRule() const override { return VoMergeRule::MergeChildren; }
    VoValueNativeType NativeType() const override { return VoValueNativeType::Dictionary; }
    IVoValueContainer& AsContainer() override { return *this; }
    IVoDictionary& AsDictionary() override { return *this; }
    bool IsEmpty() const override { return Count() == 0; }
    void SetToDefault(VoValueSource source) override;
    void ConformValueInternal(VoValueSource source) override;
    void ValidateInner(VoValidationMode mode) override;
    void ProcessCommand(VoValue* command, VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    bool IsValid() const override;
    std::string GetValidationMessage(bool includeChildren) const override;
    void SetDidPersistData(VoValueSource source) override;
    // Keeps the children's container links in step with the table held.
    void SetValueInternal(Table value, VoValueSource source) override;

    // -- IVoDictionary ------------------------------------------------------------
    std::vector<std::string> Keys() const override;
    // The child under key; throws VoKeyNotFoundException when there is none.
    VoValue& UntypedItem(std::string_view key) const override;
    // Throws VoValueConversionException for a value of another type than the
    // record's child type.
    void SetUntypedItem(const std::string& key, std::shared_ptr<VoValue> value) override;
    bool ContainsKey(std::string_view key) const override { return FindChild(key) != nullptr; }
    void HideChildInInspector(const std::string&) override {}
    bool ShouldHideChildInInspector(const std::string&) const override { return false; }
    // A fresh child of the record's child type under key, marked unsaved.
    void InsertDefaultValue(const std::string& key, VoValueSource source) override;
    void Remove(const std::string& key) override;
    bool IgnoreSyncMetadata() const override { return _ignoreSyncMetadata; }
    void SetIgnoreSyncMetadata(bool ignore) override { _ignoreSyncMetadata = ignore; }

    // -- IVoValueContainer ------------------------------------------------------
    VoValue& AsValue() noexcept override { return *this; }
    const VoValue& AsValue() const noexcept override { return *this; }
    int Count() const override;
    void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) override;
    bool HasUndefinedChildren() const override;
    bool ChildRequiresUpload(const VoValue* child) const override;
    bool IterateValues(const VoValueIteratorDelegate& visitor) override;
    bool IterateChildren(const VoValueIteratorDelegate& visitor) override;
    // Replace: children added at run time go, declared fields stay as they are.
    virtual void PrepareForReplaceOnDecode(VoValueSource source);
    // Records have no custom merge: throws VoNotImplementedException.
    void CustomMerge(VoValue& newValue) override;
    std::string GetSummaryString() const override { return {}; }

    // -- children -----------------------------------------------------------------
    // In table order; empty for a record set undefined.
    const VoChildren& Children() const;
    // The child under key, or null; asserts nothing.
    VoValue* FindChild(std::string_view key) const noexcept;
    // The same child sharing the table's ownership of it, or null.
    std::shared_ptr<VoValue> FindSharedChild(std::string_view key) const noexcept;
    bool ContainsValue(std::string_view key) const { return ContainsKey(key); }
    bool ContainsDefinedValue(std::string_view key) const;

    // Both throw VoValueConversionException for a value that is not of the
    // child type. Add throws for an existing key ("Cannot add value for
    // existing key ...").
    void Add(const std::string& key, std::shared_ptr<VoValue> value, VoValueSource source, bool definesParent);
    // Replaces the child under key in place, or removes it for a null value.
    void Set(const std::string& key, std::shared_ptr<VoValue> value, VoValueSource source, bool definesParent);
    void RemoveAll();

    // Leaves the child out of the next encode only.
    void SetSkipEncode(const VoValue* child);
    bool ShouldSkipEncode(std::string_view key) const;
    void ClearSkipEncode();

    // Keys of children changed locally and not yet uploaded, in the order noted.
    std::vector<std::string> PendingUploadKeys() const;

    // The declared fields in collection order.
    const VoFieldBase* DeclaredFields() const noexcept { return _fields; }

protected:
    // acceptsAnyChild: AcceptsChild holds for every value.
    VoDictionaryBase(VoValidityChecks checks, bool acceptsAnyChild);
    VoDictionaryBase(std::shared_ptr<const VoValidator> validator, bool acceptsAnyChild);

    virtual bool AcceptsChild(const VoValue& value) const = 0;
    // True when AcceptsChild holds for every value: fields may wait to be built.
    bool AcceptsAnyChild() const noexcept { return _acceptsAnyChild; }
    virtual std::string ChildTypeName() const = 0;
    // A child for a key met while decoding, keyed key and decoded from node;
    // null for no child.
    virtual std::shared_ptr<VoValue> CreateChildForNode(const std::string& key, const boost::json::value& node,
                                                        VoValueSource source) = 0;
    // A fresh child of the child type; throws when none can be made.
    virtual std::shared_ptr<VoValue> CreateDefaultChild() = 0;

    // Collects the declared fields into the table, each reset to its default
    // (with source, or its own source for Any) when setToDefault is true.
    void AutoAddFields(bool setToDefault, VoValueSource source);
    void InnerSetToDefault(VoValueSource source, bool setFieldsToDefault);
    // hint is the table position to try first; it moves past the child found
    // there, so members in table order (as this class writes them) need no lookup.
    void DecodeChild(std::string_view key, const boost::json::value& node, VoValueSource source, size_t& hint);
    bool AddChildInternal(const std::string& key, std::shared_ptr<VoValue> value);

    // The typed getters of VoDictionary<>: the child as C, or null after the
    // assertion "Wrong type of value for key=...".
    template <class C>
    C* ChildAs(std::string_view key) const {
        VoValue* child = GetValueAsserted(key);
        C* cast = dynamic_cast<C*>(child);
        if (cast == nullptr) {
            VoAssert::IsTrue(false, "Wrong type of value for key={0}; type={1}; expected type={2}", key,
                             TypeName(child), platform::TypeNameOf(typeid(C)));
        }
        return cast;
    }
    VoValue* GetValueAsserted(std::string_view key) const;
    static std::string TypeName(const VoValue* value);

private:
    friend void VoRegisterField(VoDictionaryBase&, VoFieldBase&, VoRecordLayout&, const VoFieldDescriptor&);
    friend bool VoRegisterPendingField(VoDictionaryBase&, VoFieldBase&, VoRecordLayout&, const VoFieldDescriptor&);
    friend bool VoRegisterFirstPendingField(VoDictionaryBase&, VoFieldBase&, VoRecordLayout&, const VoFieldDescriptor&);
    friend class VoFieldBase;
    template <class Declared, class Created>
    friend class VoField;

    void RegisterField(VoFieldBase& field, VoRecordLayout& layout, const VoFieldDescriptor& prototype);
    bool RegisterPendingField(VoFieldBase& field, VoRecordLayout& layout, const VoFieldDescriptor& prototype);
    // A later field of the group being built, as an earlier instance of the
    // class registered it: the class kept its descriptor, checked its key and
    // knows the table's room, so only the link and the count are left to do.
    // Called from a field's constructor; false for anything else (the field
    // then registers out of line, through RegisterFirstPendingField).
    bool RegisterKeptPendingField(VoFieldBase& field, VoRecordLayout& layout, const char* key,
                                  VoFieldDescriptor::Builder builder, std::ptrdiff_t recordOffset,
                                  const unsigned char* arguments) noexcept;
    bool RegisterFirstPendingField(VoFieldBase& field, VoRecordLayout& layout, const VoFieldDescriptor& prototype);
    // The position in its class's group of the next field linked for layout.
    uint32_t NextGroupPosition(const VoRecordLayout& layout) noexcept {
        return _fields != nullptr && _layout == &layout ? GroupCursor().size : 0;
    }
    // The group that leads the chain (called while fields are linked, with
    // at least one linked).
    VoFieldGroupCursor& GroupCursor() noexcept {
        VoFieldGroupCursor& group = tVoFieldGroupCursor;
        if (group.record != this) [[unlikely]]
            FindGroup(group);
        return group;
    }
    void FindGroup(VoFieldGroupCursor& group) noexcept;
    // Puts the field at the end of its class's group, which leads the chain.
    void LinkField(VoFieldBase& field, VoRecordLayout& layout);
    // Whether a registered field other than field has its key.
    bool ChainHoldsKey(const VoFieldBase& field) const;
    // Built fields are the first entries of the table, in chain order, while
    // any field waits: a field's place is the number built before it.
    size_t BuiltFieldsBefore(const VoFieldBase& field) const;
    // Builds a waiting field and puts it at position (callers hold the build
    // lock, or decode, which no other thread reaches).
    void InsertBuiltField(const VoFieldBase& field, size_t position);
    void BuildAllPendingFields() const;
    // While fields wait: the field declared under key and its table place
    // (built or not), or null; declared tells a run-time key from a field.
    const VoFieldBase* FindDeclaredField(std::string_view key, size_t& position, bool& declared) const;
    // layout is the class's when the field is being registered (and its
    // duplicate check may be skipped), else null.
    void AddField(const VoFieldBase& field, size_t position, VoRecordLayout* layout = nullptr);
    // buildPending false: among what is built only (decoding).
    int IndexOf(std::string_view key, bool buildPending = true) const;
    int ScanFor(std::string_view key) const;
    // lastingKey: key outlives every value (see VoLastingKey) and is shared.
    void InsertAt(size_t position, const std::string& key, bool lastingKey, std::shared_ptr<VoValue> value);
    VoDictionaryTable& RequireTable(const char* operation);
    void RequireChildType(const VoValue& value) const;
    void Unlink(VoValue* child) noexcept;
    void NotePendingUpload(const std::string& key);
    void ReattachDeclaredFields();
    // The "_sync" member's keys for an encode with the mask, or none; an
    // encode for upload empties the pending table instead.
    const std::vector<std::string>* PendingKeysToWrite(VoValueSource sourceMask);
    // The "_sync" member holding the keys.
    static void WritePendingKeys(VoJsonTextWriter& writer, const std::vector<std::string>& keys);

    // What few records carry, in one block of its own.
    struct Extras {
        // Declared fields of a record set undefined: they stay linked, so
        // that a write through one brings the table back instead of going
        // unnoticed.
        VoChildren detachedFields;
        // In the order noted; a long table (a save's "_sync" of many keys)
        // is also looked up through pendingIndex, which holds its keys.
        std::vector<std::string> childRequiresUpload;
        std::unordered_set<std::string, VoDictionaryTable::KeyHash, std::equal_to<>> pendingIndex;
        std::vector<std::string> skipEncode;
    };
    Extras& MutableExtras();
    const VoChildren* DetachedFields() const noexcept {
        return _extras && !_extras->detachedFields.empty() ? &_extras->detachedFields : nullptr;
    }

    VoFieldBase* _fields = nullptr;
    VoRecordLayout* _layout = nullptr;
    std::unique_ptr<Extras> _extras;
    std::atomic<uint32_t> _pendingFields{0};
    bool _ignoreSyncMetadata = false;
    // True while the table holds only what field registration put there.
    bool _onlyDeclaredFields = false;
    const bool _acceptsAnyChild;
};

// Visits every value built below root (root not included), depth first,
// without building any field that waits: what the tree holds.
void VoForEachBuiltValue(VoValue& root, const std::function<void(VoValue&)>& visit);

// The child of a free-form record for a decoded node; null for a JSON null.
// A free-form number that was not finite is written as null, so it reads
// back as no child and a saved file always decodes whole.
std::shared_ptr<VoValue> VoDictionaryCreateFreeFormChild(const boost::json::value& node, const std::string& key,
                                                         VoValueSource source);

template <class T>
class VoDictionary : public VoDictionaryBase {
    static_assert(std::is_base_of_v<VoValue, T>, "record children are values");
    static constexpr bool Untyped = std::is_same_v<T, VoValue>;

public:
    using ChildType = T;

    explicit VoDictionary(VoValidityChecks checks = VoValidityChecks::Default) : VoDictionaryBase(checks, Untyped) {}
    explicit VoDictionary(std::shared_ptr<const VoValidator> validator)
        : VoDictionaryBase(std::move(validator), Untyped) {}

    // The child under key; throws VoKeyNotFoundException when there is none.
    T& Item(std::string_view key) const { return static_cast<T&>(UntypedItem(key)); }
    void SetItem(const std::string& key, std::shared_ptr<T> value) {
        Set(key, std::move(value), VoValueSource::UnsavedChanges, true);
    }
    std::vector<std::shared_ptr<T>> Values() const {
        std::vector<std::shared_ptr<T>> values;
        values.reserve(Children().size());
        for (const auto& child : Children()) values.push_back(std::static_pointer_cast<T>(child));
        return values;
    }

    // Asserts "VoDictionary does not contain key=..." when there is no child.
    T* GetValue(std::string_view key) const { return static_cast<T*>(GetValueAsserted(key)); }
    T* GetValue(std::string_view key, T* defaultValue) const {
        VoValue* child = FindChild(key);
        return child != nullptr ? static_cast<T*>(child) : defaultValue;
    }
    T* GetDefinedValue(std::string_view key) const {
        VoValue* child = FindChild(key);
        return child != nullptr && !child->IsNullOrUndefined() ? static_cast<T*>(child) : nullptr;
    }
    template <class T2>
    T2* GetValue(std::string_view key) const {
        VoValue* child = GetValueAsserted(key);
        if (child == nullptr) return nullptr;
        T2* cast = dynamic_cast<T2*>(child);
        if (cast == nullptr) {
            VoAssert::IsTrue(false, "VoDictionary type mismatch: Value for key={0} expected type={1}; found type={2}",
                             key, platform::TypeNameOf(typeid(T2)), TypeName(child));
        }
        return cast;
    }
    template <class T2>
    T2* GetValue(std::string_view key, T2* defaultValue) const {
        T2* cast = dynamic_cast<T2*>(FindChild(key));
        return cast != nullptr ? cast : defaultValue;
    }
    template <class T2>
    T2* GetDefinedValue(std::string_view key) const {
        T2* cast = GetValue<T2>(key, nullptr);
        return cast != nullptr && !cast->IsNullOrUndefined() ? cast : nullptr;
    }
    template <class T2>
    bool ContainsValue(std::string_view key) const {
        return dynamic_cast<T2*>(FindChild(key)) != nullptr;
    }
    template <class T2>
    bool ContainsDefinedValue(std::string_view key) const {
        return GetDefinedValue<T2>(key) != nullptr;
    }
    using VoDictionaryBase::ContainsDefinedValue;
    using VoDictionaryBase::ContainsValue;

    // -- typed getters of the untyped record ------------------------------------
    VoInt* GetInt(std::string_view key) const requires Untyped { return ChildAs<VoInt>(key); }
    VoBool* GetBool(std::string_view key) const requires Untyped { return ChildAs<VoBool>(key); }
    VoString* GetString(std::string_view key) const requires Untyped { return ChildAs<VoString>(key); }
    VoListBase* GetList(std::string_view key) const requires Untyped { return ChildAs<VoListBase>(key); }
    template <class T2>
    VoList<T2>* GetList(std::string_view key) const requires Untyped {
        return ChildAs<VoList<T2>>(key);
    }
    VoDictionaryBase* GetDictionary(std::string_view key) const requires Untyped {
        return ChildAs<VoDictionaryBase>(key);
    }
    template <class T2>
    VoDictionary<T2>* GetDictionary(std::string_view key) const requires Untyped {
        return ChildAs<VoDictionary<T2>>(key);
    }
    IVoUnion* GetUnion(std::string_view key) const requires Untyped { return ChildAs<IVoUnion>(key); }
    // Any other kind (an enum value, a typed union): GetAs<VoEnum<E>>(key).
    template <class C>
    C* GetAs(std::string_view key) const requires Untyped {
        return ChildAs<C>(key);
    }

    // The default for a missing or undefined child, else the child read as a
    // number (cut toward zero), bool or text; a child that cannot be read so
    // throws VoValueConversionException.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const requires Untyped {
        VoValue* child = FindChild(key);
        return child == nullptr || child->IsUndefined() ? defaultValue : child->AsInt();
    }
    bool GetBool(std::string_view key, bool defaultValue) const requires Untyped {
        VoValue* child = FindChild(key);
        return child == nullptr || child->IsUndefined() ? defaultValue : child->AsBool();
    }
    std::optional<std::string> GetString(std::string_view key,
                                         std::optional<std::string> defaultValue) const requires Untyped {
        VoValue* child = FindChild(key);
        return child == nullptr || child->IsUndefined() ? defaultValue : child->AsString();
    }

protected:
    bool AcceptsChild(const VoValue& value) const override {
        if constexpr (Untyped) {
            return true;
        } else {
            // Most children are of the declared class itself: its type
            // answers without walking the class tree.
            return typeid(value) == typeid(T) || dynamic_cast<const T*>(&value) != nullptr;
        }
    }
    std::string ChildTypeName() const override { return platform::TypeNameOf(typeid(T)); }
    std::shared_ptr<VoValue> CreateChildForNode(const std::string& key, const boost::json::value& node,
                                                VoValueSource source) override {
        if constexpr (Untyped) {
            return VoDictionaryCreateFreeFormChild(node, key, source);
        } else {
            std::shared_ptr<T> child = VoConfigUtils::CreateInstance<T>();
            child->SetKey(key);
            child->Decode(node, source);
            return child;
        }
    }
    std::shared_ptr<VoValue> CreateDefaultChild() override { return VoConfigUtils::CreateInstance<T>(); }
};

// A record whose keys designers type in by hand; a key left at the
// placeholder makes it invalid.
template <class T>
class VoEditableDictionary : public VoDictionary<T> {
public:
    static constexpr const char* NewKeyString = "RenameThisKey";

    explicit VoEditableDictionary(VoValidityChecks checks = VoValidityChecks::Default) : VoDictionary<T>(checks) {}

    std::optional<std::string> DoCustomValidation() const override {
        if (this->ContainsKey(NewKeyString)) {
            return std::string("Please rename the placeholder key: '") + NewKeyString + "'";
        }
        return VoDictionary<T>::DoCustomValidation();
    }
};
