#pragma once
// Declared fields of records: one member line per field gives the JSON key,
// the declared and created type, the default and the checks:
//
//     class KoLevelGoal : public VoDictionary<> {
//     public:
//         VO_NESTED_ENUM(Kind, "Quorvalen.Game.Config", Score, Collect, Clear);
//
//         VO_FIELD(VoInt, Level, 5, VoValidityChecks::Positive);
//         VO_FIELD(VoString, Name);
//         VO_FIELD(VoBool, Claimed, false, VoMergeRule::Max);
//         VO_FIELD(VoStringBackedEnum<Kind>, GoalKind, Kind::Score, VoEnumType::Sequential);
//         VO_FIELD(VoList<VoStringBackedEnum<Kind>>, AlsoCounts);
//         VO_FIELD_AS(VoDictionary<>, KoReward, Reward);
//     };
//
// plus its one line in the module's registration function (VoTypeRegistry.h):
//
//     types.Add<KoLevelGoal, VoDictionary<>>(70);
//
// and, for the enum, VO_REGISTER_ENUM_VALUES(KoLevelGoal::Kind) at file scope
// of that same file (VoEnumRegistration.h).
//
// The key is the member's name, spelled exactly. The arguments after the
// name go to the value's constructor (a custom range is a validator there);
// a VoMergeRule or VoFieldSyncDisabled among them is applied to the value
// instead. `record.Level->Value()` reads the field without any lookup. A
// type whose name holds a comma is written as the member itself:
// `VoField<KoPair<A, B>> Pair{this, "Pair"};`.
//
// Each field registers with its record while the record is being built, so
// the record's table always holds its declared fields in collection order:
// the most derived class's fields first, then each base class's, each in
// declaration order. A value member that should not be collected (what a
// private base field is elsewhere) is a plain std::shared_ptr member.
//
// Field initialisers must not read the record: the fields after them do not
// exist yet.
//
// A field whose arguments are plain data (numbers, enums, flags, texts)
// is built on demand: its arguments are kept once per record class (in the
// class's descriptor of the field, which each instance's field points at),
// and its value is made and put in its place in the table the first time anything
// reaches it, through the field or through the record (a decoded member, a
// lookup, a walk, a save). Until then the record holds no value for it. Any
// other field is built with its record.

#include "engine/config/values/VoValue.h"
#include "engine/config/values/VoValueBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

class VoDictionaryBase;
class VoFieldBase;

// Passed among a field's arguments: the field does not take part in upload.
struct VoFieldSyncDisabled {};

// The one process-wide copy of a declared key's text. Never freed: the
// values of every instance point at it instead of holding a copy.
const std::string& VoLastingKey(std::string_view key);

// The process-wide copy of the text in a field argument of capacity bytes
// (up to its first NUL), which a field waiting to be built keeps in place of
// the argument. Null once the copies reach their bound: the field is then
// built with its record.
const char* VoLastingText(const char* text, std::size_t capacity);

// What one declared field of a record class is: its key, how to build its
// value on demand and from what. Kept once per class and field position, so
// that each instance's field holds only its value, its link and this
// descriptor's place among the kept ones (VoFieldDescriptorAt). Never freed.
struct VoFieldDescriptor {
    // Makes the field's value from the arguments kept here.
    using Builder = std::shared_ptr<VoValue> (*)(const void* arguments);
    static constexpr std::size_t kArgumentBytes = 16;

    VoFieldDescriptor() = default;
    // The copy has no place of its own until it is kept (VoKeepFieldDescriptor).
    VoFieldDescriptor(const VoFieldDescriptor& other) noexcept
        : key(other.key), keyLength(other.keyLength), builder(other.builder), recordOffset(other.recordOffset) {
        std::memcpy(arguments, other.arguments, kArgumentBytes);
    }
    VoFieldDescriptor& operator=(const VoFieldDescriptor&) = delete;

    // Whether a field described by other is built from this one the same way.
    bool SameAs(const VoFieldDescriptor& other) const noexcept {
        return key == other.key && builder == other.builder && recordOffset == other.recordOffset &&
               std::memcmp(arguments, other.arguments, kArgumentBytes) == 0;
    }
    // The process-wide copy of the key's text (see VoLastingKey).
    const std::string& LastingKey() const;

    const char* key = nullptr;
    // The key's length: decoding compares keys by it first.
    uint32_t keyLength = 0;
    // The descriptor's offset in bytes among those kept, 0 for one that is
    // not kept.
    uint32_t place = 0;
    // Null for a field built with its record.
    Builder builder = nullptr;
    // The field's address less its record's, for a field built on demand.
    std::ptrdiff_t recordOffset = 0;
    // Zeroed first, so that equal arguments compare equal byte for byte.
    alignas(void*) unsigned char arguments[kArgumentBytes] = {};

private:
    mutable std::atomic<const std::string*> _lastingKey{nullptr};
};

// The declared keys of one record class in collection order, hashed once per
// class (not per instance) for decoding.
class VoRecordLayout {
public:
    // Constant-initialised and never destroyed: reaching it takes no guard.
    template <class Owner>
    static VoRecordLayout& Of() noexcept {
        constinit static VoRecordLayout layout;
        return layout;
    }

    // The collection position of key, or -1. The first call builds the index
    // from the field chain of the instance asking; every instance of a class
    // has the same chain.
    int Find(std::string_view key, const VoFieldBase* fields) const;

    // What earlier instances taught about this class's field group: the
    // table size once its last field was in, and how many of its fields
    // (from the first) were checked against the keys before them and found
    // unique. Those keys are literals on the same chain in every instance, so
    // the check need not be repeated while a table holds only declared fields.
    uint32_t TableSize() const noexcept { return _tableSize.load(std::memory_order_relaxed); }
    bool IsVerified(uint32_t groupPosition) const noexcept {
        return groupPosition < _verifiedFields.load(std::memory_order_relaxed);
    }
    void NoteAdded(uint32_t groupPosition, uint32_t tableSize, bool checked) noexcept {
        // Written only while they grow, so that later instances (on any
        // thread) only read these lines.
        if (tableSize > TableSize()) _tableSize.store(tableSize, std::memory_order_relaxed);
        if (checked && groupPosition == _verifiedFields.load(std::memory_order_relaxed)) {
            _verifiedFields.store(groupPosition + 1, std::memory_order_relaxed);
        }
    }

    // The class's descriptor of the field at a position of its group, kept by
    // the first instance: the one built the same way as prototype, else
    // null (arguments that differ between instances, or a position past those
    // kept). keyOnly: any descriptor with the same key will do.
    const VoFieldDescriptor* Descriptor(uint32_t groupPosition, const VoFieldDescriptor& prototype, bool keyOnly);
    // The descriptor kept for a position of the group, or null when none is.
    const VoFieldDescriptor* Kept(uint32_t groupPosition) const noexcept {
        return groupPosition < kKeptDescriptors ? _descriptors[groupPosition].load(std::memory_order_acquire) : nullptr;
    }

private:
    constexpr VoRecordLayout() = default;

    static constexpr uint32_t kKeptDescriptors = 128;
    std::atomic<const VoFieldDescriptor*> _descriptors[kKeptDescriptors] = {};
    mutable std::once_flag _built;
    // Made by the first Find; never freed (one per class).
    mutable const std::unordered_map<std::string_view, int>* _index = nullptr;
    std::atomic<uint32_t> _tableSize{0};
    std::atomic<uint32_t> _verifiedFields{0};
};

static_assert(std::is_trivially_destructible_v<VoRecordLayout>, "a class's layout is never destroyed");

// A descriptor that holds only key, one per literal.
const VoFieldDescriptor& VoKeyDescriptor(const char* key);

// A lasting copy of prototype with a place of its own. Never freed: kept
// descriptors are one per class and field position, or per key literal, so
// their number is bound by the program's declarations. Throws
// std::length_error past kKeptFieldDescriptors.
const VoFieldDescriptor& VoKeepFieldDescriptor(const VoFieldDescriptor& prototype);

namespace vo_field_detail {
// Where kept descriptors live, the first (place 0) being none. Zero-filled
// until used, so that only the part in use takes memory.
inline constexpr std::size_t kKeptFieldDescriptors = std::size_t{1} << 15;
extern VoFieldDescriptor gKeptFieldDescriptors[kKeptFieldDescriptors];
}  // namespace vo_field_detail

// The kept descriptor at place (a multiple of its size).
inline const VoFieldDescriptor& VoFieldDescriptorAt(uint32_t place) noexcept {
    return *reinterpret_cast<const VoFieldDescriptor*>(
        reinterpret_cast<const char*>(vo_field_detail::gKeptFieldDescriptors) + place);
}

class VoFieldBase {
public:
    VoFieldBase(const VoFieldBase&) = delete;
    VoFieldBase& operator=(const VoFieldBase&) = delete;

    const char* Key() const noexcept { return Descriptor().key; }
    std::string_view KeyView() const noexcept {
        const VoFieldDescriptor& descriptor = Descriptor();
        return {descriptor.key, descriptor.keyLength};
    }
    // Both build a field that is built on demand and not yet built.
    VoValue* UntypedValue() const {
        EnsureBuilt();
        return _value.get();
    }
    const std::shared_ptr<VoValue>& UntypedShared() const {
        EnsureBuilt();
        return _value;
    }
    // False while the field waits to be built on demand.
    bool IsBuilt() const noexcept { return (_descriptor.load(std::memory_order_acquire) & kWaiting) == 0; }
    const VoFieldBase* Next() const noexcept {
        return _next != 0 ? reinterpret_cast<const VoFieldBase*>(reinterpret_cast<const char*>(this) + _next) : nullptr;
    }

protected:
    VoFieldBase() noexcept = default;
    ~VoFieldBase() = default;

    void EnsureBuilt() const {
        if (!IsBuilt()) Build();
    }

    std::shared_ptr<VoValue> _value;

private:
    friend class VoDictionaryBase;
    template <class Declared, class Created>
    friend class VoField;

    // Set in the descriptor word while the field waits to be built (places
    // are even).
    static constexpr uint32_t kWaiting = 1;

    const VoFieldDescriptor& Descriptor() const noexcept {
        return VoFieldDescriptorAt(_descriptor.load(std::memory_order_relaxed) & ~kWaiting);
    }
    // descriptor is a kept one (it has a place).
    void SetDescriptor(const VoFieldDescriptor& descriptor, bool waiting) noexcept {
        _descriptor.store(descriptor.place | (waiting ? kWaiting : 0), std::memory_order_relaxed);
    }
    // Every field of a chain is a member of the same record.
    void SetNext(const VoFieldBase* next) noexcept {
        _next = next != nullptr
                    ? static_cast<int32_t>(reinterpret_cast<const char*>(next) - reinterpret_cast<const char*>(this))
                    : 0;
    }
    // The record a waiting field belongs to.
    VoDictionaryBase& Owner() const noexcept {
        return *reinterpret_cast<VoDictionaryBase*>(const_cast<char*>(reinterpret_cast<const char*>(this)) -
                                                    Descriptor().recordOffset);
    }

    // Builds it under the records' build lock (records are read on several
    // threads once loaded), then puts it in its record's table.
    void Build() const;

    // The descriptor's place, with kWaiting while the field waits.
    std::atomic<uint32_t> _descriptor{0};
    // The next field's address less this one's, 0 for none.
    int32_t _next = 0;
};
static_assert(sizeof(VoFieldBase) == sizeof(std::shared_ptr<VoValue>) + 8, "a field holds its value and two words");

// Adds the field to the record (defined with the record). The layout is the
// declaring class's own: it tells the field groups of the classes apart. The
// prototype describes the field; the field keeps the class's copy of it.
void VoRegisterField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                     const VoFieldDescriptor& prototype);
// The same for a field built on demand; false when the record cannot leave
// it unbuilt (it is built at once then).
bool VoRegisterPendingField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                            const VoFieldDescriptor& prototype);
// The same, for a field whose kept descriptor was tried already.
bool VoRegisterFirstPendingField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                                 const VoFieldDescriptor& prototype);

namespace vo_field_detail {

template <class A>
inline constexpr bool IsOption =
    std::is_same_v<std::decay_t<A>, VoMergeRule> || std::is_same_v<std::decay_t<A>, VoFieldSyncDisabled>;

template <class A>
auto ConstructorArgument(A&& argument) {
    if constexpr (IsOption<A>) {
        return std::tuple<>();
    } else {
        return std::forward_as_tuple(std::forward<A>(argument));
    }
}

template <class A>
void ApplyOption(VoValue& value, const A& argument) {
    if constexpr (std::is_same_v<std::decay_t<A>, VoMergeRule>) {
        value.VoValue::SetMergeRule(argument);
    } else if constexpr (std::is_same_v<std::decay_t<A>, VoFieldSyncDisabled>) {
        value.VoValue::DisableSync();
    }
}

template <class Created, class... Args>
std::shared_ptr<Created> MakeValue(Args&&... args) {
    std::shared_ptr<Created> value = std::apply(
        // In the block of the record being built, if any.
        [](auto&&... forwarded) { return VoMakeShared<Created>(std::forward<decltype(forwarded)>(forwarded)...); },
        std::tuple_cat(ConstructorArgument(std::forward<Args>(args))...));
    (ApplyOption(*value, args), ...);
    return value;
}

// Arguments a field may keep to build its value later: copies of them build
// the same value. A text given as a character array (a string literal) is
// kept as its process-wide copy (VoLastingText), the same in every instance;
// other pointers are not kept: what they point at may be gone by then.
template <class A>
inline constexpr bool IsKeptArgument = [] {
    using Bare = std::remove_cvref_t<A>;
    if constexpr (std::is_array_v<Bare>) {
        return std::is_same_v<std::remove_extent_t<std::remove_reference_t<A>>, const char> && std::is_reference_v<A>;
    } else {
        return (std::is_arithmetic_v<Bare> || std::is_enum_v<Bare> ||
                std::is_class_v<Bare>)&&std::is_trivially_copyable_v<Bare> &&
               std::is_trivially_destructible_v<Bare>;
    }
}();

template <class... Args>
using KeptArguments = std::tuple<std::decay_t<Args>...>;

// What a field keeps of one argument: a text's lasting copy (lasting turns
// false when there is none), anything else as it is.
template <class A>
std::decay_t<A> KeptForm(const std::remove_reference_t<A>& argument, bool& lasting) {
    if constexpr (std::is_array_v<std::remove_cvref_t<A>>) {
        const char* text = VoLastingText(argument, std::extent_v<std::remove_cvref_t<A>>);
        lasting = lasting && text != nullptr;
        return text;
    } else {
        return argument;
    }
}

inline constexpr std::size_t kKeptArgumentBytes = VoFieldDescriptor::kArgumentBytes;

// Whether a text is among the arguments: its lasting copy is found first.
template <class... Args>
inline constexpr bool HasTextArgument = (std::is_array_v<std::remove_cvref_t<Args>> || ...);

template <class... Args>
inline constexpr bool CanKeep =
    (IsKeptArgument<Args> && ...) && sizeof(KeptArguments<Args...>) <= kKeptArgumentBytes &&
    alignof(KeptArguments<Args...>) <= alignof(void*) && std::is_trivially_destructible_v<KeptArguments<Args...>>;

// A value class whose construction already records a change (a stamp set
// in its constructor) declares kBuiltWithItsRecord: its field is built with
// the record, so the change is noted in the record's order.
template <class T>
concept BuiltWithItsRecord = requires {
    requires T::kBuiltWithItsRecord;
};

}  // namespace vo_field_detail

template <class Declared, class Created = Declared>
class VoField : public VoFieldBase {
    static_assert(std::is_base_of_v<VoValue, Declared>, "a field holds a value");
    static_assert(std::is_base_of_v<Declared, Created>, "the created type must be a declared type");

public:
    // The key must be a string literal: the record's class index keeps it.
    // A record's constructor holds a call or two per field: the common case
    // (a later field of its group whose class kept its descriptor) is one
    // shared function, the rest one copy per field kind shared by every
    // record, so that the constructors stay short.
    template <class Owner, std::size_t N, class... Args>
    [[gnu::always_inline]] VoField(Owner* owner, const char (&key)[N], Args&&... args) {
        static_assert(std::is_base_of_v<VoDictionaryBase, Owner>, "fields belong to records");
        const std::ptrdiff_t recordOffset = reinterpret_cast<const char*>(static_cast<const VoFieldBase*>(this)) -
                                            reinterpret_cast<const char*>(static_cast<const VoDictionaryBase*>(owner));
        if constexpr (!std::is_same_v<Declared, VoValue> && vo_field_detail::CanKeep<Args...> &&
                      !vo_field_detail::BuiltWithItsRecord<Created> && !vo_field_detail::HasTextArgument<Args...>) {
            using Kept = vo_field_detail::KeptArguments<Args...>;
            alignas(void*) unsigned char arguments[vo_field_detail::kKeptArgumentBytes] = {};
            ::new (static_cast<void*>(arguments)) Kept{args...};
            if (owner->RegisterKeptPendingField(*this, VoRecordLayout::Of<Owner>(), key, &BuildFromKept<Kept>,
                                                recordOffset, arguments)) [[likely]] {
                return;
            }
        }
        Register(*owner, VoRecordLayout::Of<Owner>(), key, static_cast<uint32_t>(N - 1), recordOffset,
                 std::forward<Args>(args)...);
    }

    Declared* get() const { return static_cast<Declared*>(UntypedValue()); }
    Declared* operator->() const { return get(); }
    Declared& operator*() const { return *get(); }
    std::shared_ptr<Declared> Shared() const { return std::static_pointer_cast<Declared>(UntypedShared()); }

private:
    // Everything but the in-line case: a field declared as the untyped value
    // (not collected), one built with its record, or one that waits but whose
    // class has not kept its descriptor yet (a group's first field, a class's
    // first instances, arguments that differ, a text among them).
    template <class... Args>
    [[gnu::noinline]] void Register(VoDictionaryBase& owner, VoRecordLayout& layout, const char* key,
                                    uint32_t keyLength, std::ptrdiff_t recordOffset, Args&&... args) {
        if constexpr (std::is_same_v<Declared, VoValue>) {
            _value = vo_field_detail::MakeValue<Created>(std::forward<Args>(args)...);
            SetDescriptor(VoKeyDescriptor(key), false);
        } else if constexpr (vo_field_detail::CanKeep<Args...> && !vo_field_detail::BuiltWithItsRecord<Created>) {
            using Kept = vo_field_detail::KeptArguments<Args...>;
            VoFieldDescriptor prototype;
            prototype.key = key;
            prototype.keyLength = keyLength;
            prototype.builder = &BuildFromKept<Kept>;
            prototype.recordOffset = recordOffset;
            bool lasting = true;
            // Braced: the arguments are taken in order.
            ::new (static_cast<void*>(prototype.arguments)) Kept{vo_field_detail::KeptForm<Args>(args, lasting)...};
            if (!lasting) {
                prototype.builder = nullptr;
                std::memset(prototype.arguments, 0, sizeof(prototype.arguments));
                _value = vo_field_detail::MakeValue<Created>(std::forward<Args>(args)...);
                VoRegisterField(owner, *this, layout, prototype);
            } else if (!(vo_field_detail::HasTextArgument<Args...>
                             ? VoRegisterPendingField(owner, *this, layout, prototype)
                             : VoRegisterFirstPendingField(owner, *this, layout, prototype))) {
                _value = BuildFromKept<Kept>(prototype.arguments);
                VoRegisterField(owner, *this, layout, prototype);
            }
        } else {
            _value = vo_field_detail::MakeValue<Created>(std::forward<Args>(args)...);
            VoFieldDescriptor prototype;
            prototype.key = key;
            prototype.keyLength = keyLength;
            VoRegisterField(owner, *this, layout, prototype);
        }
    }

    template <class Kept>
    static std::shared_ptr<VoValue> BuildFromKept(const void* arguments) {
        const auto& kept = *std::launder(reinterpret_cast<const Kept*>(arguments));
        return std::apply([](const auto&... values) { return vo_field_detail::MakeValue<Created>(values...); }, kept);
    }
};

#define VO_FIELD(Type, Name, ...) \
    VoField<Type> Name { this, #Name __VA_OPT__(, ) __VA_ARGS__ }
#define VO_FIELD_AS(Declared, Created, Name, ...) \
    VoField<Declared, Created> Name { this, #Name __VA_OPT__(, ) __VA_ARGS__ }
