#pragma once
// The one description of an enum: qualified name, members in declaration
// order, underlying type, flags or not, sequential or not. Enum values,
// enum validators, message texts and the rules model read it instead of
// keeping their own member lists.
//
// An enum of ours is declared and described by one line, at namespace scope
// or (with the NESTED form) inside the class that owns it:
//
//   VO_ENUM(VoMergeRule, "Quorvalen.Engine.Config", Default, Replace, MergeChildren, Max, Min, Custom);
//   VO_ENUM(VoRefreshRateFps, "Quorvalen.Engine.Config", PlatformDefault = -1, Unlimited = 0, Sixty = 60);
//   VO_FLAGS_ENUM(VoAssetBundleHints, "Quorvalen.Engine.Assets", None = 0, KeepMounted = 1, Preload = 2);
//
//   class KoGemPiece : public VoDictionary<> {
//   public:
//       VO_NESTED_ENUM(Tag, "Quorvalen.Game.Puzzle", Red, Blue, Wild = 40);
//   };
//
// The line declares `enum class Name : std::int32_t` with exactly those
// members (values are literals), so no second member list exists to forget
// one in. A flags enum gets |, &, ~, |=, &= and the one HasAny/HasAll below.
// The qualified name joins the namespace, any owning classes and the enum
// with dots ("Quorvalen.Game.Puzzle.KoGemPiece.Tag").
//
// An enum declared outside our code (a platform enum) is described after
// the fact, listing its members by name:
//
//   VO_DESCRIBE_ENUM(platform::LogType, "Quorvalen.Engine", Error, Assert, Warning, Log, Exception);
//
// Using an enum as a config value also needs its value types registered:
// see VoTypeRegistry.h.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

struct VoEnumMember {
    std::string_view Name;
    std::int64_t Value;
};

enum class VoEnumUnderlyingType : std::int32_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64 };

class VoEnumDescription {
public:
    template <class E, std::size_t N>
    static VoEnumDescription Make(std::string_view ns, std::string_view spelledName, bool isFlags,
                                  const VoEnumMember (&members)[N]) {
        static_assert(std::is_enum_v<E>, "TEnum must be an Enum");
        using U = std::underlying_type_t<E>;
        static_assert(!(std::is_unsigned_v<U> && sizeof(U) == 8), "64-bit unsigned enums are not described");
        return VoEnumDescription(ns, spelledName, typeid(E), UnderlyingOf<U>(), isFlags, members);
    }

    // Puts the description into the type registry; answers true.
    static bool Register(const VoEnumDescription& description);

    VoEnumDescription(VoEnumDescription&&) = default;
    VoEnumDescription& operator=(VoEnumDescription&&) = delete;
    VoEnumDescription(const VoEnumDescription&) = delete;
    VoEnumDescription& operator=(const VoEnumDescription&) = delete;

    const std::string& QualifiedName() const noexcept { return _qualifiedName; }
    // The enum's own name ("Tag" for KoGemPiece::Tag).
    const std::string& Name() const noexcept { return _name; }
    const std::string& Namespace() const noexcept { return _namespace; }
    std::type_index TypeId() const noexcept { return _typeId; }

    VoEnumUnderlyingType UnderlyingType() const noexcept { return _underlying; }
    // True for underlying types of 32 signed bits or fewer, the only ones
    // that config values take.
    bool FitsInt32() const noexcept;

    // Members in declaration order.
    std::span<const VoEnumMember> Members() const noexcept { return _members; }
    std::size_t Count() const noexcept { return _members.size(); }

    // Declared as a bit set.
    bool IsFlags() const noexcept { return _isFlags; }
    // The distinct member values form one unbroken run (0, 1, 2 or -1, 0, 1);
    // false for gaps and for an enum without members.
    bool IsSequential() const noexcept { return _isSequential; }
    // Smallest and largest member value (0 for an enum without members).
    std::int64_t MinValue() const noexcept { return _min; }
    std::int64_t MaxValue() const noexcept { return _max; }

    // Exact, case-sensitive name lookup; null when no member has the name.
    const VoEnumMember* FindByName(std::string_view name) const noexcept;
    // The first declared member with the value; null when none has it.
    const VoEnumMember* FindByValue(std::int64_t value) const noexcept;
    std::optional<std::int64_t> ValueOf(std::string_view name) const noexcept;
    // The member's name, or an empty view when the value is no member.
    std::string_view NameOf(std::int64_t value) const noexcept;
    bool IsMember(std::int64_t value) const noexcept { return FindByValue(value) != nullptr; }
    // The value as the system's messages write it: the member's name; for a
    // flags enum a combination of members as their names joined by ", " in
    // ascending value order ("Static, Public"); otherwise the number.
    std::string ToText(std::int64_t value) const;
    // The member a zero-initialised value holds (value 0), or null.
    const VoEnumMember* DefaultMember() const noexcept { return FindByValue(0); }

private:
    VoEnumDescription(std::string_view ns, std::string_view spelledName, std::type_index typeId,
                      VoEnumUnderlyingType underlying, bool isFlags, std::span<const VoEnumMember> members);

    template <class U>
    static constexpr VoEnumUnderlyingType UnderlyingOf() {
        constexpr bool isSigned = std::is_signed_v<U>;
        if constexpr (sizeof(U) == 1)
            return isSigned ? VoEnumUnderlyingType::Int8 : VoEnumUnderlyingType::UInt8;
        else if constexpr (sizeof(U) == 2)
            return isSigned ? VoEnumUnderlyingType::Int16 : VoEnumUnderlyingType::UInt16;
        else if constexpr (sizeof(U) == 4)
            return isSigned ? VoEnumUnderlyingType::Int32 : VoEnumUnderlyingType::UInt32;
        else
            return isSigned ? VoEnumUnderlyingType::Int64 : VoEnumUnderlyingType::UInt64;
    }

    std::string _qualifiedName;
    std::string _name;
    std::string _namespace;
    std::type_index _typeId;
    VoEnumUnderlyingType _underlying;
    bool _isFlags;
    bool _isSequential = false;
    std::int64_t _min = 0;
    std::int64_t _max = 0;
    std::span<const VoEnumMember> _members;  // static storage of the declaring line
    std::vector<std::uint32_t> _byName;      // member indices by name
    std::vector<std::uint32_t> _byValue;     // member indices by value, declaration order among equals
};

// Specialised by VO_DESCRIBE_ENUM; empty for an enum without a description.
template <class E>
struct VoEnumTraits {};

namespace vo_detail {
template <class E>
concept DescribedByTraits = requires {
    { VoEnumTraits<E>::Description() } -> std::same_as<const VoEnumDescription&>;
};
// VO_ENUM and VO_NESTED_ENUM define VoDescribeEnum(E) beside the enum, where
// argument-dependent lookup finds it (for a nested enum, as a friend of the
// owning class).
template <class E>
concept DescribedInPlace = requires(E value) {
    { VoDescribeEnum(value) } -> std::same_as<const VoEnumDescription&>;
};
}  // namespace vo_detail

template <class E>
concept VoDescribedEnum = std::is_enum_v<E> &&(vo_detail::DescribedByTraits<E> || vo_detail::DescribedInPlace<E>);

template <VoDescribedEnum E>
const VoEnumDescription& VoEnumDescriptionOf() {
    if constexpr (vo_detail::DescribedByTraits<E>) {
        return VoEnumTraits<E>::Description();
    } else {
        return VoDescribeEnum(E{});
    }
}

template <VoDescribedEnum E>
std::string_view VoEnumNameOf(E value) {
    return VoEnumDescriptionOf<E>().NameOf(static_cast<std::int64_t>(value));
}

template <VoDescribedEnum E>
std::string VoEnumToText(E value) {
    return VoEnumDescriptionOf<E>().ToText(static_cast<std::int64_t>(value));
}

// The text form that log lines, assertion messages and value texts use for a
// described enum: the member's name (see VoEnumDescription::ToText).
template <VoDescribedEnum E>
std::string ToString(E value) {
    return VoEnumToText(value);
}

template <VoDescribedEnum E>
std::optional<E> VoEnumParse(std::string_view name) {
    const VoEnumMember* member = VoEnumDescriptionOf<E>().FindByName(name);
    if (member == nullptr) return std::nullopt;
    return static_cast<E>(member->Value);
}

// Bit-set operators of the enums declared with VO_FLAGS_ENUM or
// VO_NESTED_FLAGS_ENUM.
template <class E>
concept VoFlagsEnum = std::is_enum_v<E> && requires(E value) {
    requires VoEnumIsFlags(E{});
};

template <VoFlagsEnum E>
constexpr E operator|(E a, E b) noexcept {
    return static_cast<E>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
template <VoFlagsEnum E>
constexpr E operator&(E a, E b) noexcept {
    return static_cast<E>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
template <VoFlagsEnum E>
constexpr E operator~(E a) noexcept {
    return static_cast<E>(~static_cast<std::uint32_t>(a));
}
template <VoFlagsEnum E>
constexpr E& operator|=(E& a, E b) noexcept {
    return a = a | b;
}
template <VoFlagsEnum E>
constexpr E& operator&=(E& a, E b) noexcept {
    return a = a & b;
}
// True when any bit of `bits` is set in `value`.
template <VoFlagsEnum E>
constexpr bool HasAny(E value, E bits) noexcept {
    return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(bits)) != 0;
}
// True when every bit of `bits` is set in `value` (always for no bits).
template <VoFlagsEnum E>
constexpr bool HasAll(E value, E bits) noexcept {
    return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(bits)) == static_cast<std::uint32_t>(bits);
}

namespace vo_detail {

// "PlatformDefault = -1" -> "PlatformDefault".
constexpr std::string_view EnumMemberName(std::string_view spelled) {
    std::size_t end = 0;
    while (end < spelled.size() && spelled[end] != ' ' && spelled[end] != '=' && spelled[end] != '\t') ++end;
    return spelled.substr(0, end);
}

// Reads a member's value out of "E::Name" and "E::Name = 5" alike: the
// assignment of the initialiser is swallowed.
template <class E>
struct EnumValueReader {
    E value;
    constexpr EnumValueReader(E member) noexcept : value(member) {}
    template <class Any>
    constexpr const EnumValueReader& operator=(const Any&) const noexcept {
        return *this;
    }
};

// The compiler's spelling of a type ("KoGemPiece::Tag").
std::string EnumTypeSpelling(const std::type_info& type);

}  // namespace vo_detail

// Looks a description up by qualified name; null when none is declared.
const VoEnumDescription* VoFindEnumDescription(std::string_view qualifiedName);

// Repeats a macro over up to 256 arguments.
#define VO_ENUM_PARENS_ ()
#define VO_ENUM_EXPAND_(...) VO_ENUM_EXPAND4_(VO_ENUM_EXPAND4_(VO_ENUM_EXPAND4_(VO_ENUM_EXPAND4_(__VA_ARGS__))))
#define VO_ENUM_EXPAND4_(...) VO_ENUM_EXPAND3_(VO_ENUM_EXPAND3_(VO_ENUM_EXPAND3_(VO_ENUM_EXPAND3_(__VA_ARGS__))))
#define VO_ENUM_EXPAND3_(...) VO_ENUM_EXPAND2_(VO_ENUM_EXPAND2_(VO_ENUM_EXPAND2_(VO_ENUM_EXPAND2_(__VA_ARGS__))))
#define VO_ENUM_EXPAND2_(...) VO_ENUM_EXPAND1_(VO_ENUM_EXPAND1_(VO_ENUM_EXPAND1_(VO_ENUM_EXPAND1_(__VA_ARGS__))))
#define VO_ENUM_EXPAND1_(...) __VA_ARGS__
#define VO_ENUM_FOR_EACH_(macro, context, ...) \
    __VA_OPT__(VO_ENUM_EXPAND_(VO_ENUM_FOR_EACH_HELPER_(macro, context, __VA_ARGS__)))
#define VO_ENUM_FOR_EACH_HELPER_(macro, context, first, ...) \
    macro(context, first) __VA_OPT__(VO_ENUM_FOR_EACH_AGAIN_ VO_ENUM_PARENS_(macro, context, __VA_ARGS__))
#define VO_ENUM_FOR_EACH_AGAIN_() VO_ENUM_FOR_EACH_HELPER_

#define VO_ENUM_MEMBER_(E, member) ::VoEnumMember{#member, static_cast<std::int64_t>(E::member)},

#define VO_DESCRIBE_ENUM_IMPL_(E, ns, isFlags, ...)                                                                 \
    template <>                                                                                                     \
    struct VoEnumTraits<E> {                                                                                        \
        static const ::VoEnumDescription& Description() {                                                           \
            static constexpr ::VoEnumMember kMembers[] = {VO_ENUM_FOR_EACH_(VO_ENUM_MEMBER_, E, __VA_ARGS__)};      \
            static const ::VoEnumDescription description = ::VoEnumDescription::Make<E>(ns, #E, isFlags, kMembers); \
            return description;                                                                                     \
        }                                                                                                           \
        static inline const bool Registered = ::VoEnumDescription::Register(Description());                         \
    }

#define VO_DESCRIBE_ENUM(E, ns, ...) VO_DESCRIBE_ENUM_IMPL_(E, ns, false, __VA_ARGS__)
#define VO_DESCRIBE_FLAGS_ENUM(E, ns, ...) VO_DESCRIBE_ENUM_IMPL_(E, ns, true, __VA_ARGS__)

#define VO_ENUM_DECLARED_MEMBER_(E, member)              \
    ::VoEnumMember{::vo_detail::EnumMemberName(#member), \
                   static_cast<std::int64_t>(((::vo_detail::EnumValueReader<E>)E::member).value)},

#define VO_ENUM_DECLARE_(E, ns, isFlags, specifier, spelling, ...)                                                    \
    enum class E : std::int32_t { __VA_ARGS__ };                                                                      \
    specifier const ::VoEnumDescription& VoDescribeEnum(E) {                                                          \
        static constexpr ::VoEnumMember kMembers[] = {VO_ENUM_FOR_EACH_(VO_ENUM_DECLARED_MEMBER_, E, __VA_ARGS__)};   \
        static const ::VoEnumDescription description = ::VoEnumDescription::Make<E>(ns, spelling, isFlags, kMembers); \
        return description;                                                                                           \
    }                                                                                                                 \
    specifier constexpr bool VoEnumIsFlags(E) { return isFlags; }

#define VO_ENUM_AT_NAMESPACE_(E, ns, isFlags, ...)            \
    VO_ENUM_DECLARE_(E, ns, isFlags, inline, #E, __VA_ARGS__) \
    inline const bool E##_voEnumRegistered = ::VoEnumDescription::Register(VoDescribeEnum(E{}))

#define VO_ENUM_IN_CLASS_(E, ns, isFlags, ...)                                                      \
    VO_ENUM_DECLARE_(E, ns, isFlags, friend, ::vo_detail::EnumTypeSpelling(typeid(E)), __VA_ARGS__) \
    static inline const bool E##_voEnumRegistered = ::VoEnumDescription::Register(VoDescribeEnum(E{}))

#define VO_ENUM(E, ns, ...) VO_ENUM_AT_NAMESPACE_(E, ns, false, __VA_ARGS__)
#define VO_FLAGS_ENUM(E, ns, ...) VO_ENUM_AT_NAMESPACE_(E, ns, true, __VA_ARGS__)
#define VO_NESTED_ENUM(E, ns, ...) VO_ENUM_IN_CLASS_(E, ns, false, __VA_ARGS__)
#define VO_NESTED_FLAGS_ENUM(E, ns, ...) VO_ENUM_IN_CLASS_(E, ns, true, __VA_ARGS__)
