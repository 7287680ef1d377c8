/*
 * Tests conditions and reports by return value whether they held, so a caller can branch on the
 * result. The checks share five optional trailing arguments: a message, three values for it and a
 * context. On failure they go to FailWithDefault for fixed texts, FailTyped for texts built from
 * type names, or FailValues for texts that show the checked values, and all three end in
 * AssertFailed. The emptiness checks first meet in CheckNotNullOrEmpty. The templates stay in the
 * header because they need the caller's static types.
 */
#pragma once
// Internal invariants. A failed check composes its message and drops it; the
// caller carries on. A passing check evaluates only its condition and
// allocates nothing: message texts are made on failure only.

#include <cstdint>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/VoArg.h"
#include "platform/engine/EngineObject.h"

class VoAssert {
public:
    // Lets a double be passed as a message argument without building a text.
    class DoubleWrapper {
    public:
        // Returning the wrapper lets Wrap store the number and hand out the reference in one
        // expression.
        DoubleWrapper& Set(double value) noexcept {
            _value = value;
            return *this;
        }
        double Value() const noexcept { return _value; }
        // The text is made only when asked for, which keeps Set free of allocation.
        std::string ToString() const { return VoArg::DoubleText(_value); }

    private:
        double _value = 0.0;
    };

    // Stores the number in the one shared wrapper (main thread only; the next
    // Wrap overwrites it).
    static DoubleWrapper& Wrap(double value) noexcept;

    // Test hook: receives every composed failure message. Null by default, when
    // a failure is composed and dropped.
    static void SetFailureHook(std::function<void(const std::string&)> hook);

// The parameter list and the forwarding list below must keep the same names and order, since every
// forwarding check relies on them matching. Both macros are undefined again further down in the
// class, so they do not reach the files that include it.
#define VO_ASSERT_ARGS VoArg message = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {}
#define VO_ASSERT_PASS message, a0, a1, a2, context

    static bool IsTrue(bool condition, VO_ASSERT_ARGS) {
        if (!condition) FailWithDefault("Expected value to be true.", VO_ASSERT_PASS);
        return condition;
    }
    static bool AssertIsTrue(bool condition, VO_ASSERT_ARGS) { return IsTrue(condition, VO_ASSERT_PASS); }
    // Despite the name, this runs in every build exactly as IsTrue does.
    static bool IsTrueEditorOnly(bool condition, VO_ASSERT_ARGS) { return IsTrue(condition, VO_ASSERT_PASS); }

    static bool IsFalse(bool condition, VO_ASSERT_ARGS) {
        if (condition) FailWithDefault("Expected value to be false.", VO_ASSERT_PASS);
        // The result says whether the check passed, not what the condition was: a false condition
        // returns true.
        return !condition;
    }
    static bool AssertIsFalse(bool condition, VO_ASSERT_ARGS) { return IsFalse(condition, VO_ASSERT_PASS); }

    // A destroyed engine object counts as absent.
    static bool IsNotNull(const VoArg& object, VO_ASSERT_ARGS) {
        bool passed = !object.IsNull();
        if (!passed) FailWithDefault("Expected object to not be null.", VO_ASSERT_PASS);
        return passed;
    }
    static bool AssertIsNotNull(const VoArg& object, VO_ASSERT_ARGS) { return IsNotNull(object, VO_ASSERT_PASS); }
    // Takes pointers that VoArg cannot hold and compares them with nullptr only. The constraint
    // keeps engine objects on the VoArg overload; without it this template could be the closer
    // match and a destroyed object would pass as present.
    template <class T>
        requires(!std::is_convertible_v<const T*, VoArg>)
    static bool IsNotNull(const T* object, VO_ASSERT_ARGS) {
        bool passed = object != nullptr;
        if (!passed) FailWithDefault("Expected object to not be null.", VO_ASSERT_PASS);
        return passed;
    }
    template <class T>
        requires(!std::is_convertible_v<const T*, VoArg>)
    static bool AssertIsNotNull(const T* object, VO_ASSERT_ARGS) { return IsNotNull(object, VO_ASSERT_PASS); }

    static bool IsNull(const VoArg& object, VO_ASSERT_ARGS) {
        // The mirror of IsNotNull: an object that VoArg reports as null passes here, including a
        // destroyed engine object.
        bool passed = object.IsNull();
        if (!passed) FailWithDefault("Expected null object.", VO_ASSERT_PASS);
        return passed;
    }
    static bool AssertIsNull(const VoArg& object, VO_ASSERT_ARGS) { return IsNull(object, VO_ASSERT_PASS); }
    // Same split as for IsNotNull: a plain address test for types VoArg does not accept.
    template <class T>
        requires(!std::is_convertible_v<const T*, VoArg>)
    static bool IsNull(const T* object, VO_ASSERT_ARGS) {
        bool passed = object == nullptr;
        if (!passed) FailWithDefault("Expected null object.", VO_ASSERT_PASS);
        return passed;
    }
    template <class T>
        requires(!std::is_convertible_v<const T*, VoArg>)
    static bool AssertIsNull(const T* object, VO_ASSERT_ARGS) { return IsNull(object, VO_ASSERT_PASS); }

    // Exact dynamic type. A null type reads as "[Error: Null type param]".
    template <class T>
    static bool IsType(const T* object, const std::type_info* type, VO_ASSERT_ARGS) {
        // The null tests come first so that neither pointer is dereferenced when missing; a
        // missing object or type fails the check. An object of a derived class fails against its
        // base, because the types must be identical.
        bool passed = object != nullptr && type != nullptr && DynamicType(*object) == *type;
        if (!passed) {
            // Both names are built inside the failure branch, so a passing check makes no strings.
            FailTyped("Expected type=" + TypeText(type) + ". Found=" + ObjectText(object) + ".", VO_ASSERT_PASS);
        }
        return passed;
    }
    template <class T>
    static bool AssertType(const T* object, const std::type_info* type, VO_ASSERT_ARGS) {
        return IsType(object, type, VO_ASSERT_PASS);
    }
    // Names the type at compile time and passes its type_info on; that object lives as long as the
    // program, so taking its address is fine.
    template <class Expected, class T>
    static bool IsType(const T* object, VO_ASSERT_ARGS) {
        return IsType(object, &typeid(Expected), VO_ASSERT_PASS);
    }
    template <class Expected, class T>
    static bool AssertType(const T* object, VO_ASSERT_ARGS) {
        return IsType(object, &typeid(Expected), VO_ASSERT_PASS);
    }

    // The object is an Expected or derives from it.
    template <class Expected, class T>
    static bool IsInstanceOfType(const T* object, VO_ASSERT_ARGS) {
        bool passed = false;
        if (object != nullptr) {
            // An upcast the compiler can prove needs no run-time lookup. Otherwise a polymorphic T
            // is asked through dynamic_cast, and a non-polymorphic T fails, as it has no run-time
            // type to ask.
            if constexpr (std::is_convertible_v<const T*, const Expected*>) {
                passed = true;
            } else if constexpr (std::is_polymorphic_v<T>) {
                passed = dynamic_cast<const Expected*>(object) != nullptr;
            }
        }
        // A null object also lands here, and its place in the text is taken by the marker from
        // ObjectText.
        if (!passed) {
            FailTyped("Expected type=" + TypeText(&typeid(Expected)) +
                          " to be an instance of type=" + ObjectText(object) + ".",
                      VO_ASSERT_PASS);
        }
        return passed;
    }
    template <class Expected, class T>
    static bool AssertIsInstanceOfType(const T* object, VO_ASSERT_ARGS) {
        return IsInstanceOfType<Expected>(object, VO_ASSERT_PASS);
    }

    // A C can be used where a T is expected.
    template <class C, class T>
    static bool IsAssignableTo(VO_ASSERT_ARGS) {
        // Decided by pointer conversion at compile time, so no object is needed. A type is
        // assignable to itself, and a derived class to an accessible, unambiguous base, but not
        // the other way round.
        constexpr bool passed = std::is_convertible_v<C*, T*>;
        if (!passed) {
            FailTyped("Expected type " + TypeText(&typeid(C)) + " to be a subclass of " + TypeText(&typeid(T)) + ".",
                      VO_ASSERT_PASS);
        }
        return passed;
    }
    template <class C, class T>
    static bool AssertIsAssignableTo(VO_ASSERT_ARGS) {
        return IsAssignableTo<C, T>(VO_ASSERT_PASS);
    }

    // Texts: a null pointer is a missing text.
    static bool IsNotNullOrEmpty(const char* value, VO_ASSERT_ARGS) {
        // The null test must precede the read of the first character. Passing it separately as
        // well lets the message tell null from empty.
        return CheckNotNullOrEmpty(value == nullptr, value == nullptr || *value == '\0', VO_ASSERT_PASS);
    }
    static bool IsNotNullOrEmpty(const std::string* value, VO_ASSERT_ARGS) {
        return CheckNotNullOrEmpty(value == nullptr, value == nullptr || value->empty(), VO_ASSERT_PASS);
    }
    // A view has no missing state here: one without data has length zero and is reported as empty,
    // not as null.
    static bool IsNotNullOrEmpty(std::string_view value, VO_ASSERT_ARGS) {
        return CheckNotNullOrEmpty(false, value.empty(), VO_ASSERT_PASS);
    }
    static bool IsNotNullOrEmpty(const std::string& value, VO_ASSERT_ARGS) {
        return CheckNotNullOrEmpty(false, value.empty(), VO_ASSERT_PASS);
    }
    // Collections and arrays, by pointer (null is missing) or by reference.
    template <std::ranges::sized_range C>
    static bool IsNotNullOrEmpty(const C* collection, VO_ASSERT_ARGS) {
        // The range is looked at only once the pointer is known to be set. Sized ranges are
        // required, so emptiness is found without consuming elements.
        return CheckNotNullOrEmpty(collection == nullptr, collection == nullptr || std::ranges::empty(*collection),
                                   VO_ASSERT_PASS);
    }
    // The constraint keeps string literals away from this overload. The literal "" is an array of
    // one char, its terminator, so as a collection it would count as non-empty; it goes to the
    // const char* overload instead.
    template <std::ranges::sized_range C>
        requires(!std::is_convertible_v<const C&, std::string_view>)
    static bool IsNotNullOrEmpty(const C& collection, VO_ASSERT_ARGS) {
        return CheckNotNullOrEmpty(false, std::ranges::empty(collection), VO_ASSERT_PASS);
    }
    // Taking V by reference keeps the argument's own type, arrays included, so the call below
    // picks the same overload as a direct call would.
    template <class V>
    static bool AssertIsNotNullOrEmpty(const V& value, VO_ASSERT_ARGS) {
        return IsNotNullOrEmpty(value, VO_ASSERT_PASS);
    }
    template <std::ranges::sized_range C>
    static bool IsNotEmpty(const C* array, VO_ASSERT_ARGS) {
        return IsNotNullOrEmpty(array, VO_ASSERT_PASS);
    }
    template <std::ranges::sized_range C>
    static bool IsNotEmpty(const C& array, VO_ASSERT_ARGS) {
        // A reference cannot be missing, so the first flag is fixed and only the "empty" text can
        // appear.
        return CheckNotNullOrEmpty(false, std::ranges::empty(array), VO_ASSERT_PASS);
    }

    // Both must be present texts (a null const char* is missing).
    static bool StartsWith(const VoArg& value, const VoArg& prefix, VO_ASSERT_ARGS);
    static bool AssertStartsWith(const VoArg& value, const VoArg& prefix, VO_ASSERT_ARGS) {
        return StartsWith(value, prefix, VO_ASSERT_PASS);
    }
    static bool EndsWith(const VoArg& value, const VoArg& suffix, VO_ASSERT_ARGS);
    static bool AssertEndsWith(const VoArg& value, const VoArg& suffix, VO_ASSERT_ARGS) {
        return EndsWith(value, suffix, VO_ASSERT_PASS);
    }

    // Both bounds inclusive. Without a message the named values fill {0}..{2}
    // of the default text; a given message keeps the caller's arguments.
    static bool AssertRange(std::int32_t value, std::int32_t min, std::int32_t max, VO_ASSERT_ARGS) {
        // With bounds 0 and 10, both 0 and 10 pass and 11 fails with "[0, 10]" in the text. Bounds
        // given in reverse order let no value pass.
        bool passed = min <= value && value <= max;
        if (!passed) {
            FailValues("Expected int \"{0}\" to be in range [{1}, {2}].", value, min, max, VO_ASSERT_PASS);
        }
        return passed;
    }
    static bool AssertRange(float value, float min, float max, VO_ASSERT_ARGS) {
        // NaN as the value or as either bound fails, because its comparisons are false.
        bool passed = min <= value && value <= max;
        if (!passed) {
            FailValues("Expected float \"{0}\" to be in range [{1}, {2}].", value, min, max, VO_ASSERT_PASS);
        }
        return passed;
    }
    static bool AssertPositive(std::int32_t value, VO_ASSERT_ARGS) {
        // Zero is not positive and fails.
        bool passed = value > 0;
        // The default text names only {0}, so a1 and a2 merely fill the remaining slots.
        if (!passed) FailValues("Expected int \"{0}\" to be >0.", value, a1, a2, VO_ASSERT_PASS);
        return passed;
    }
    static bool AssertPositive(float value, VO_ASSERT_ARGS) {
        // Fails for zero, negative zero and NaN alike.
        bool passed = value > 0.0f;
        if (!passed) FailValues("Expected float \"{0}\" to be >0.", value, a1, a2, VO_ASSERT_PASS);
        return passed;
    }
    static bool AssertEquals(std::int32_t expected, std::int32_t actual, VO_ASSERT_ARGS) {
        bool passed = expected == actual;
        // Expected comes first in the text, so swapped arguments give a misleading message though
        // the result is the same.
        if (!passed) FailValues("Expected \"{0}\" == {1}.", expected, actual, a2, VO_ASSERT_PASS);
        return passed;
    }
    static bool AssertApproximatelyEquals(float expected, float actual, VO_ASSERT_ARGS) {
        // Uses the tolerance of Approximately rather than exact equality, so results that differ
        // by a little rounding pass.
        bool passed = Approximately(expected, actual);
        if (!passed) FailValues("Expected \"{0}\" == {1} (Approximately).", expected, actual, a2, VO_ASSERT_PASS);
        return passed;
    }

    // The engine's float comparison: equal within a tiny relative difference.
    static bool Approximately(float a, float b) noexcept;

#undef VO_ASSERT_ARGS
#undef VO_ASSERT_PASS

private:
    // The common failure path: composes the message and drops it.
    static void AssertFailed(const VoArg& format, const VoArg& a0, const VoArg& a1, const VoArg& a2,
                             const VoArg& context);

    // Fixed texts come as plain pointers, so naming one costs nothing while a check passes. These
    // texts hold no placeholder, so a0..a2 are appended to them.
    static void FailWithDefault(const char* defaultMessage, const VoArg& message, const VoArg& a0, const VoArg& a1,
                                const VoArg& a2, const VoArg& context);
    // For texts put together at run time; the string need only live until the call returns.
    static void FailTyped(const std::string& defaultMessage, const VoArg& message, const VoArg& a0, const VoArg& a1,
                          const VoArg& a2, const VoArg& context);
    // Default text with the values d0..d2, or the given message with a0..a2.
    static void FailValues(const char* defaultMessage, const VoArg& d0, const VoArg& d1, const VoArg& d2,
                           const VoArg& message, const VoArg& a0, const VoArg& a1, const VoArg& a2,
                           const VoArg& context);
    static bool CheckNotNullOrEmpty(bool missing, bool missingOrEmpty, const VoArg& message, const VoArg& a0,
                                    const VoArg& a1, const VoArg& a2, const VoArg& context);

    // The reference matters: typeid on it yields the run-time class of a polymorphic object. For a
    // T without virtual functions it yields T itself.
    template <class T>
    static const std::type_info& DynamicType(const T& object) {
        return typeid(object);
    }
    static std::string TypeText(const std::type_info* type) {
        return type == nullptr ? std::string("[Error: Null type param]") : platform::TypeNameOf(*type);
    }
    template <class T>
    static std::string ObjectText(const T* object) {
        // Must come before the code below, where typeid on a dereferenced null pointer to a
        // polymorphic type would throw.
        if (object == nullptr) return "[Error: null condition param]";
        // Objects VoArg accepts describe themselves through its text; others are shown by their
        // type name. The choice is made at compile time, so T need not be convertible to VoArg.
        if constexpr (std::is_constructible_v<VoArg, const T*>) {
            return VoArg(object).ToString();
        } else {
            return platform::TypeNameOf(typeid(*object));
        }
    }
};
