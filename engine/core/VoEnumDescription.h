#pragma once
// The one description of an enum: qualified name, members in declaration
// order, underlying type, flags or not, sequential or not. Enum values,
// enum validators and the rules model read it instead of keeping their own
// member lists.
//
// Declared in one line after the enum, at global scope:
//
//   enum class VoMergeRule : std::int32_t { Default, Replace, MergeChildren, Max, Min, Custom };
//   VO_DESCRIBE_ENUM(VoMergeRule, "Quorvalen.Engine.Config",
//                    Default, Replace, MergeChildren, Max, Min, Custom);
//
//   VO_DESCRIBE_FLAGS_ENUM(VoAssetBundleHints, "Quorvalen.Engine.Assets", None, A, B, C, D);
//
// The members are listed by name; their values come from the enum itself.
// A nested enum is written with its class: VO_DESCRIBE_ENUM(KoGemPiece::Tag,
// "Quorvalen.Game", ...), and its qualified name joins namespace, classes and
// enum with dots ("Quorvalen.Game.KoGemPiece.Tag").

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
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
        if constexpr (sizeof(U) == 1) return isSigned ? VoEnumUnderlyingType::Int8 : VoEnumUnderlyingType::UInt8;
        else if constexpr (sizeof(U) == 2) return isSigned ? VoEnumUnderlyingType::Int16 : VoEnumUnderlyingType::UInt16;
        else if constexpr (sizeof(U) == 4) return isSigned ? VoEnumUnderlyingType::Int32 : VoEnumUnderlyingType::UInt32;
        else return isSigned ? VoEnumUnderlyingType::Int64 : VoEnumUnderlyingType::UInt64;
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

template <class E>
concept VoDescribedEnum = std::is_enum_v<E> && requires {
    { VoEnumTraits<E>::Description() } -> std::same_as<const VoEnumDescription&>;
};

template <VoDescribedEnum E>
const VoEnumDescription& VoEnumDescriptionOf() {
    return VoEnumTraits<E>::Description();
}

template <VoDescribedEnum E>
std::string_view VoEnumNameOf(E value) {
    return VoEnumDescriptionOf<E>().NameOf(static_cast<std::int64_t>(value));
}

template <VoDescribedEnum E>
std::string VoEnumToText(E value) {
    return VoEnumDescriptionOf<E>().ToText(static_cast<std::int64_t>(value));
}

template <VoDescribedEnum E>
std::optional<E> VoEnumParse(std::string_view name) {
    const VoEnumMember* member = VoEnumDescriptionOf<E>().FindByName(name);
    if (member == nullptr) return std::nullopt;
    return static_cast<E>(member->Value);
}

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

#define VO_DESCRIBE_ENUM_IMPL_(E, ns, isFlags, ...)                                                      \
    template <>                                                                                          \
    struct VoEnumTraits<E> {                                                                             \
        static const ::VoEnumDescription& Description() {                                                \
            static constexpr ::VoEnumMember kMembers[] = {VO_ENUM_FOR_EACH_(VO_ENUM_MEMBER_, E, __VA_ARGS__)}; \
            static const ::VoEnumDescription description =                                               \
                ::VoEnumDescription::Make<E>(ns, #E, isFlags, kMembers);                                 \
            return description;                                                                          \
        }                                                                                                \
        static inline const bool Registered = ::VoEnumDescription::Register(Description());             \
    }

#define VO_DESCRIBE_ENUM(E, ns, ...) VO_DESCRIBE_ENUM_IMPL_(E, ns, false, __VA_ARGS__)
#define VO_DESCRIBE_FLAGS_ENUM(E, ns, ...) VO_DESCRIBE_ENUM_IMPL_(E, ns, true, __VA_ARGS__)
