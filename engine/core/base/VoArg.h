#pragma once
// VoArg: a non-owning view of one log or assertion argument ("any object").
// Building one copies a pointer or a number and never allocates; the text is
// made only when asked for. A VoArg is meant to be a function parameter: it
// must not outlive the full expression that created it.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/EngineObject.h"

// A type with its own text form.
template <class T>
concept VoHasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// An enum with a text form found by argument-dependent lookup: ToString(e).
template <class E>
concept VoEnumHasToString = std::is_enum_v<E> && requires(E value) {
    { ToString(value) } -> std::convertible_to<std::string>;
};

namespace vo_detail {
// Outside VoArg, whose own ToString would hide the enum's from lookup.
template <class E>
std::string EnumToString(const E& value) {
    return ToString(value);
}
}  // namespace vo_detail

class VoArg;

template <class T>
concept VoObjectLike =
    !std::same_as<std::remove_cv_t<T>, VoArg> && (VoHasToString<T> || std::derived_from<T, platform::EngineObject>);

class VoArg {
public:
    enum class Kind : std::uint8_t { Absent, Text, Char, Bool, Int, UInt, Float, Double, Object };

    constexpr VoArg() noexcept {}
    constexpr VoArg(std::nullptr_t) noexcept {}
    VoArg(const char* text) noexcept {
        if (text != nullptr) SetText(std::string_view(text));
    }
    VoArg(char* text) noexcept : VoArg(static_cast<const char*>(text)) {}
    VoArg(const std::string& text) noexcept { SetText(text); }
    VoArg(std::string_view text) noexcept { SetText(text); }
    // Templates so that no pointer or number slips in through a conversion.
    template <std::same_as<char> C>
    VoArg(C c) noexcept : _kind(Kind::Char) {
        _u.i = static_cast<unsigned char>(c);
    }
    template <std::same_as<bool> B>
    VoArg(B value) noexcept : _kind(Kind::Bool) {
        _u.b = value;
    }
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    VoArg(T value)
    noexcept {
        _size = static_cast<std::uint8_t>(sizeof(T));
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Int;
            _u.i = static_cast<std::int64_t>(value);
        } else {
            _kind = Kind::UInt;
            _u.u = static_cast<std::uint64_t>(value);
        }
    }
    VoArg(float value) noexcept : _kind(Kind::Float) { _u.f = value; }
    VoArg(double value) noexcept : _kind(Kind::Double) { _u.d = value; }

    // Enums read as their number unless they have a ToString(e).
    template <class E>
        requires std::is_enum_v<E> VoArg(const E& value)
    noexcept {
        if constexpr (VoEnumHasToString<E>) {
            SetObject(&value, &EnumText<E>, nullptr);
        } else if constexpr (std::is_signed_v<std::underlying_type_t<E>>) {
            _size = static_cast<std::uint8_t>(sizeof(E));
            _kind = Kind::Int;
            _u.i = static_cast<std::int64_t>(value);
        } else {
            _size = static_cast<std::uint8_t>(sizeof(E));
            _kind = Kind::UInt;
            _u.u = static_cast<std::uint64_t>(value);
        }
    }

    // Objects by pointer, shared pointer or reference. A null pointer is absent;
    // a destroyed engine object reads as null.
    template <VoObjectLike T>
    VoArg(const T* object) noexcept {
        if (object != nullptr) SetFrom(*object);
    }
    template <VoObjectLike T>
    VoArg(T* object) noexcept : VoArg(static_cast<const T*>(object)) {}
    template <VoObjectLike T>
    VoArg(const std::shared_ptr<T>& object) noexcept : VoArg(static_cast<const T*>(object.get())) {}
    template <VoObjectLike T>
    VoArg(const T& object) noexcept {
        SetFrom(object);
    }

    Kind GetKind() const noexcept { return _kind; }
    // Nothing was given.
    bool IsAbsent() const noexcept { return _kind == Kind::Absent; }
    // Nothing was given, or an engine object that has been destroyed.
    bool IsNull() const noexcept {
        return _kind == Kind::Absent || (_engineObject != nullptr && _engineObject->IsDestroyed());
    }
    // The engine object behind this argument, or null (also for a destroyed one).
    const platform::EngineObject* GetEngineObject() const noexcept {
        return (_engineObject != nullptr && !_engineObject->IsDestroyed()) ? _engineObject : nullptr;
    }
    // The engine object even when destroyed; for identity comparisons only.
    const platform::EngineObject* GetRawEngineObject() const noexcept { return _engineObject; }
    const void* GetObjectPointer() const noexcept { return _kind == Kind::Object ? _u.o.pointer : nullptr; }

    std::string_view GetText() const noexcept {
        return _kind == Kind::Text ? std::string_view(_u.t.data, _u.t.size) : std::string_view();
    }
    bool GetBool() const noexcept { return _kind == Kind::Bool && _u.b; }
    std::int64_t GetInt() const noexcept { return _u.i; }
    std::uint64_t GetUInt() const noexcept { return _u.u; }
    // Width in bytes of the integer that was given (hexadecimal text uses it).
    int GetIntegerSize() const noexcept { return _size; }
    float GetFloat() const noexcept { return _u.f; }
    double GetDouble() const noexcept { return _u.d; }

    // The argument's own text: "" when absent, "null" for a destroyed engine
    // object; bools read "True"/"False", floating point numbers as their
    // shortest round-trip text, objects through their ToString().
    std::string ToString() const;

    // Same kind and value; objects compare by identity, texts by content.
    bool Equals(const VoArg& other) const noexcept;

    // Shortest round-trip text in the invariant culture, with an exponent
    // ("1E+15", "1E-05") outside the plain range.
    static std::string DoubleText(double value);
    static std::string FloatText(float value);
    // Text of an engine object without a ToString of its own: "name (type)".
    static std::string EngineObjectText(const platform::EngineObject& object);

private:
    using TextFunction = std::string (*)(const void*);

    template <class T>
    static std::string ObjectText(const void* object) {
        return static_cast<const T*>(object)->ToString();
    }
    template <class E>
    static std::string EnumText(const void* value) {
        return vo_detail::EnumToString(*static_cast<const E*>(value));
    }

    template <class T>
    void SetFrom(const T& object) noexcept {
        const platform::EngineObject* engineObject = nullptr;
        if constexpr (std::derived_from<T, platform::EngineObject>) engineObject = &object;
        TextFunction text = nullptr;
        if constexpr (VoHasToString<T>) text = &ObjectText<T>;
        SetObject(&object, text, engineObject);
    }
    void SetText(std::string_view text) noexcept {
        _kind = Kind::Text;
        _u.t.data = text.data();
        _u.t.size = text.size();
    }
    void SetObject(const void* pointer, TextFunction text, const platform::EngineObject* engineObject) noexcept {
        _kind = Kind::Object;
        _u.o.pointer = pointer;
        _u.o.text = text;
        _engineObject = engineObject;
    }

    struct TextView {
        const char* data;
        std::size_t size;
    };
    struct ObjectView {
        const void* pointer;
        TextFunction text;
    };
    union Value {
        constexpr Value() noexcept : u(0) {}
        std::int64_t i;
        std::uint64_t u;
        float f;
        double d;
        bool b;
        TextView t;
        ObjectView o;
    };

    Kind _kind = Kind::Absent;
    std::uint8_t _size = 8;
    Value _u;
    const platform::EngineObject* _engineObject = nullptr;
};
