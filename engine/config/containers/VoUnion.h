#pragma once
// A value holding one member out of a fixed set of value types, with the type
// id that names which one, written as {"_type": id, "_value": member}.
// Decoding always makes a fresh member of the named type (by type, through
// the type registry); a union never merges into its previous member. A type
// id that names no possible type leaves the union without a member.
//
// VoUnionBase holds the member as a VoValue and does all the work; VoUnion<T>
// fixes the member base type T (VoUnion<> takes any value).

#include "engine/config/values/VoStringSet.h"
#include "engine/config/values/VoValueT.h"
#include "engine/core/reflection/VoType.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// The possible types of one kind of union and their ids: what every instance
// of the kind would otherwise copy. Built once per distinct list, under a
// lock, and never freed; instances find theirs without one.
class VoUnionTypes {
public:
    VoUnionTypes(const VoUnionTypes&) = delete;
    VoUnionTypes& operator=(const VoUnionTypes&) = delete;
    ~VoUnionTypes();

    // The lasting table for these lists (possibleTypeIds null: each type's
    // class name without its namespace).
    static const VoUnionTypes& Intern(const std::vector<const VoType*>& possibleTypes,
                                      const std::vector<std::string>* possibleTypeIds, const VoType* memberBase);

    const std::vector<const VoType*>& Types() const noexcept { return _types; }
    const std::vector<std::string>& Ids() const noexcept { return _ids; }
    // The registry entry the types were checked against, or null.
    const VoType* MemberBase() const noexcept { return _memberBase; }
    // False when the lists break a rule the constructor asserts: those
    // assertions then run for every instance, as they would without sharing.
    bool Sound() const noexcept { return _sound; }

    // Tells whether a created value is a member type of the union.
    using MemberCheck = bool (*)(const VoValue& value);
    // True when a value of the class of value passed check as a member of
    // the type at index (whether a cast succeeds depends on the class
    // alone); the first such value answers for the later ones.
    bool PassesMemberCheck(size_t index, const VoValue& value, MemberCheck check) const;
    // A new value of the possible type at index (one there): what the value
    // factory makes for its type, through the generated table's creator
    // kept here once found.
    std::shared_ptr<VoValue> CreateMember(size_t index) const;

private:
    VoUnionTypes(const std::vector<const VoType*>& possibleTypes, const std::vector<std::string>* possibleTypeIds,
                 const VoType* memberBase);
    bool Matches(const std::vector<const VoType*>& possibleTypes, const std::vector<std::string>* possibleTypeIds,
                 const VoType* memberBase) const;

    std::vector<const VoType*> _types;
    std::vector<std::string> _ids;
    const VoType* _memberBase;
    bool _namedByTypes;
    bool _sound = true;
    const VoUnionTypes* _next = nullptr;
    // A class whose value passed a check, per possible type: set once.
    struct PassedCheck {
        const std::type_info* type;
        MemberCheck check;
    };
    std::unique_ptr<std::atomic<const PassedCheck*>[]> _passed;
    // Per possible type, the generated table's creator, valid for the
    // factory's generation in _creatorsGeneration (0: none kept yet).
    using Creator = std::function<std::shared_ptr<VoValue>()>;
    std::unique_ptr<std::atomic<const Creator*>[]> _creators;
    mutable std::atomic<uint32_t> _creatorsGeneration{0};
};

class VoUnionBase : public VoValueT<std::shared_ptr<VoValue>>, public IVoValueContainer, public IVoUnion {
public:
    using Member = std::shared_ptr<VoValue>;

    static constexpr const char* TypeJsonKey = "_type";
    static constexpr const char* ValueJsonKey = "_value";

    ~VoUnionBase() override;

    // -- VoValue ----------------------------------------------------------------
    VoValueNativeType NativeType() const override { return VoValueNativeType::Union; }
    IVoValueContainer& AsContainer() override { return *this; }
    IVoUnion& AsUnion() override { return *this; }
    bool IsEmpty() const override;
    void SetToDefault(VoValueSource source) override;
    void ConformValueInternal(VoValueSource source) override;
    void ValidateInner(VoValidationMode mode) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    // An invalid member makes the union itself invalid.
    bool IsValidSelf() const override { return IsValid(); }
    // The union's own source, then the type id's and the member's.
    void SetSource(VoValueSource source) override;
    // Stores the member and makes the union its container.
    void SetValueInternal(Member value, VoValueSource source) override;

    // -- IVoUnion ---------------------------------------------------------------
    VoStringSet& ValueTypeId() const override { return _valueTypeId; }
    // The member, or null.
    VoValue* UntypedUnionValue() const override { return Value().get(); }
    // The possible type the type id names, or null.
    const VoType* GetValueType() const final { return TypeAt(GetValueTypeIndex()); }
    // A fresh member of the type the id names (the old one is dropped); no
    // member when the id names none. Without allowNoType that is asserted.
    void CreateUnionValue(VoValueSource source, bool allowNoType) override;
    void SetToUndefined() override { SetValueInternal(nullptr, VoValueSource::Undefined); }

    // -- IVoValueContainer ------------------------------------------------------
    VoValue& AsValue() noexcept override { return *this; }
    const VoValue& AsValue() const noexcept override { return *this; }
    int Count() const override { return 1; }
    void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) override;
    bool HasUndefinedChildren() const override { return IsNullOrUndefined(); }
    // A union is uploaded whole.
    bool ChildRequiresUpload(const VoValue*) const override { return RequiresUpload(true); }
    bool IterateValues(const VoValueIteratorDelegate& visitor) override;
    bool IterateChildren(const VoValueIteratorDelegate& visitor) override;
    void CustomMerge(VoValue& newValue) override;
    std::string GetSummaryString() const override { return {}; }

    // -- types ------------------------------------------------------------------
    const std::vector<const VoType*>& PossibleTypes() const noexcept { return _types->Types(); }
    const std::vector<std::string>& PossibleTypesIds() const noexcept { return _types->Ids(); }
    // First index whose id equals the current type id; -1 when none.
    int GetValueTypeIndex() const;
    bool IsValueTypeValid() const { return GetValueTypeIndex() != -1; }
    // The id of the first possible type that is exactly type; none otherwise.
    std::optional<std::string> IdForType(const VoType* type) const;

protected:
    using MemberCheck = VoUnionTypes::MemberCheck;

    // memberBase is the registry entry of the member base type (null when it
    // is not registered: assignability is then checked at creation only).
    // possibleTypeIds null: each type's class name without its namespace.
    VoUnionBase(std::vector<const VoType*> possibleTypes, const std::vector<std::string>* possibleTypeIds,
                VoValidityChecks checks, const VoType* memberBase, MemberCheck isMember);
    VoUnionBase(std::vector<const VoType*> possibleTypes, const std::vector<std::string>* possibleTypeIds,
                std::shared_ptr<const VoValidator> validator, const VoType* memberBase, MemberCheck isMember);
    // Over a table the caller kept (interned for the member base).
    VoUnionBase(const VoUnionTypes& types, VoValidityChecks checks, MemberCheck isMember);

private:
    void Initialize();
    // The possible type at index, or null.
    const VoType* TypeAt(int index) const noexcept {
        const std::vector<const VoType*>& types = _types->Types();
        return index >= 0 && static_cast<size_t>(index) < types.size() ? types[static_cast<size_t>(index)] : nullptr;
    }
    void Unlink(VoValue* member) noexcept;

    const VoUnionTypes* _types = nullptr;
    // Part of the union itself: no value of its own on the heap or in a block.
    mutable VoStringSet _valueTypeId;
    MemberCheck _isMember;
};

template <class T = VoValue>
class VoUnion : public VoUnionBase {
    static_assert(std::is_base_of_v<VoValue, T>, "union members are values");

public:
    using MemberType = T;

    VoUnion(std::vector<const VoType*> possibleTypes, const std::vector<std::string>& possibleTypeIds,
            VoValidityChecks checks = VoValidityChecks::Default)
        : VoUnionBase(std::move(possibleTypes), &possibleTypeIds, checks, VoTypeOf<T>(), &IsMember) {}
    VoUnion(std::vector<const VoType*> possibleTypes, const std::vector<std::string>& possibleTypeIds,
            std::shared_ptr<const VoValidator> validator)
        : VoUnionBase(std::move(possibleTypes), &possibleTypeIds, std::move(validator), VoTypeOf<T>(), &IsMember) {}
    // Ids are the types' class names without their namespace.
    explicit VoUnion(std::vector<const VoType*> possibleTypes, VoValidityChecks checks = VoValidityChecks::Default)
        : VoUnionBase(std::move(possibleTypes), nullptr, checks, VoTypeOf<T>(), &IsMember) {}
    // The single possible type T.
    VoUnion() : VoUnion(std::vector<const VoType*>{VoTypeOf<T>()}) {}
    // Over a table from TypesFor, kept by the caller: what the constructors
    // above look up for each instance.
    VoUnion(const VoUnionTypes& types, VoValidityChecks checks) : VoUnionBase(types, checks, &IsMember) {}

    // The lasting table of these lists for unions of T (see the constructors).
    static const VoUnionTypes& TypesFor(const std::vector<const VoType*>& possibleTypes,
                                        const std::vector<std::string>& possibleTypeIds) {
        return VoUnionTypes::Intern(possibleTypes, &possibleTypeIds, VoTypeOf<T>());
    }

    // The member as T, or null.
    T* UnionValue() const {
        if constexpr (std::is_same_v<T, VoValue>) {
            return UntypedUnionValue();
        } else {
            return dynamic_cast<T*>(UntypedUnionValue());
        }
    }
    // A run-time change of the member (source UnsavedChanges, reported up).
    // The type id is not touched: set it with IdForType as well.
    void SetValue(std::shared_ptr<T> member) { VoUnionBase::SetValue(std::move(member)); }

private:
    static bool IsMember(const VoValue& value) {
        if constexpr (std::is_same_v<T, VoValue>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&value) != nullptr;
        }
    }
};
