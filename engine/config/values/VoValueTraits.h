#pragma once
// What the typed values need of their native type T: the zero value, the
// equality an assignment uses to skip an unchanged value, null-ness and the
// text form. One specialisation per kind of T.
//
// Reference kinds:
// - text is std::optional<std::string>: nullopt is the null text, distinct
//   from the empty one. Text compares by content, so an equal text assigned
//   again is ignored; it is held by value (there is no shared text object).
// - every other reference (dictionary tables, lists, union members, JSON
//   nodes) is a std::shared_ptr, shared with whoever supplied it, and
//   compares by identity unless VoReferenceEquality is specialised for it.
//
// An enumeration T compares by its number and writes itself through an ADL
// `ToString(E)` when one exists (the enum family supplies it), else as its
// number.

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoArg.h"
#include "platform/engine/EngineObject.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

template <class T, class Enable = void>
struct VoValueTraits;

template <>
struct VoValueTraits<bool> {
    static constexpr bool IsReference = false;
    static bool Zero() noexcept { return false; }
    static bool Equal(bool current, bool next) noexcept { return current == next; }
    static bool IsNullValue(bool) noexcept { return false; }
    static std::string Text(bool value, bool) { return value ? "True" : "False"; }
};

template <>
struct VoValueTraits<int32_t> {
    static constexpr bool IsReference = false;
    static int32_t Zero() noexcept { return 0; }
    static bool Equal(int32_t current, int32_t next) noexcept { return current == next; }
    static bool IsNullValue(int32_t) noexcept { return false; }
    static std::string Text(int32_t value, bool) { return std::to_string(value); }
};

// NaN equals NaN (whatever its bits); 0 equals -0, so a stored zero keeps its sign.
template <class F>
struct VoFloatingTraits {
    static constexpr bool IsReference = false;
    static F Zero() noexcept { return F(0); }
    static bool Equal(F current, F next) noexcept {
        if (std::isnan(next)) return std::isnan(current);
        return current == next;
    }
    static bool IsNullValue(F) noexcept { return false; }
};

template <>
struct VoValueTraits<float> : VoFloatingTraits<float> {
    static std::string Text(float value, bool) { return VoArg::FloatText(value); }
};

template <>
struct VoValueTraits<double> : VoFloatingTraits<double> {
    static std::string Text(double value, bool) { return VoArg::DoubleText(value); }
};

// The plain text of a date-time, invariant culture: "MM/dd/yyyy HH:mm:ss".
inline std::string VoDateTimeText(const DateTime& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", value.Month(), value.Day(), value.Year(),
                  value.Hour(), value.Minute(), value.Second());
    return text;
}

// Date-times compare by ticks only: the kind takes no part.
template <>
struct VoValueTraits<DateTime> {
    static constexpr bool IsReference = false;
    static DateTime Zero() noexcept { return DateTime(); }
    static bool Equal(const DateTime& current, const DateTime& next) noexcept {
        return current.Ticks() == next.Ticks();
    }
    static bool IsNullValue(const DateTime&) noexcept { return false; }
    static std::string Text(const DateTime& value, bool) { return VoDateTimeText(value); }
};

template <>
struct VoValueTraits<TimeSpan> {
    static constexpr bool IsReference = false;
    static TimeSpan Zero() noexcept { return TimeSpan(); }
    static bool Equal(const TimeSpan& current, const TimeSpan& next) noexcept {
        return current.Ticks() == next.Ticks();
    }
    static bool IsNullValue(const TimeSpan&) noexcept { return false; }
    static std::string Text(const TimeSpan& value, bool) { return value.ToString(); }
};

template <class E>
struct VoValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool IsReference = false;
    static E Zero() noexcept { return static_cast<E>(0); }
    static bool Equal(E current, E next) noexcept {
        return static_cast<std::underlying_type_t<E>>(current) == static_cast<std::underlying_type_t<E>>(next);
    }
    static bool IsNullValue(E) noexcept { return false; }
    static std::string Text(E value, bool) {
        if constexpr (VoEnumHasToString<E>) {
            return ToString(value);
        } else {
            return std::to_string(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
        }
    }
};

template <>
struct VoValueTraits<std::optional<std::string>> {
    static constexpr bool IsReference = true;
    static std::optional<std::string> Zero() { return std::nullopt; }
    static bool Equal(const std::optional<std::string>& current, const std::optional<std::string>& next) {
        if (!current) return !next;
        return next && *current == *next;
    }
    static bool IsNullValue(const std::optional<std::string>& value) noexcept { return !value; }
    static std::string Text(const std::optional<std::string>& value, bool convertEmptyString) {
        if (!value) return "[null]";
        if (convertEmptyString && value->empty()) return "\"\"";
        return *value;
    }
};

// Equality of a shared reference whose current value is not null. Identity by
// default; a kind whose objects compare by content specialises this.
template <class X>
struct VoReferenceEquality {
    static bool Equal(const std::shared_ptr<X>& current, const std::shared_ptr<X>& next) { return current == next; }
};

template <class X>
concept VoHasOwnToString = requires(const X& object) {
    { object.ToString() } -> std::convertible_to<std::string>;
};

template <class X>
struct VoValueTraits<std::shared_ptr<X>> {
    static constexpr bool IsReference = true;
    static std::shared_ptr<X> Zero() noexcept { return nullptr; }
    static bool Equal(const std::shared_ptr<X>& current, const std::shared_ptr<X>& next) {
        if (!current) return !next;
        return VoReferenceEquality<X>::Equal(current, next);
    }
    static bool IsNullValue(const std::shared_ptr<X>& value) noexcept { return !value; }
    static std::string Text(const std::shared_ptr<X>& value, bool) {
        if (!value) return "[null]";
        if constexpr (VoHasOwnToString<X>) {
            return value->ToString();
        } else {
            return platform::TypeNameOf(typeid(*value));
        }
    }
};
