#pragma once
// The one way a publisher SDK wrapper reaches its Java class: open a handle on
// the class by its complete name, make one static call with the arguments in
// the module's order and the declared result type, release the handle (also
// when the call threw) and hand back the result unchanged. A native failure
// reaches the caller as native::NativeError; nothing is caught or retried.
//
//   bool online = HlvCall::Bool(native::javaclass::HlvManager, "checkForInternetConnectionAndAlert",
//                               {native::NativeValue::Bool(false)});
//
// Operations the SDK offers only on other platforms call HlvCall::NotImplemented.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/NativeBridge.h"

class HlvCall {
public:
    static void Void(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static bool Bool(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static std::int32_t Int(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static std::int64_t Long(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static double Double(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static std::optional<std::string> String(std::string_view javaClass, std::string_view method,
                                             native::NativeArgs args = {});
    static std::optional<std::vector<float>> FloatArray(std::string_view javaClass, std::string_view method,
                                                        native::NativeArgs args = {});

    // A text argument; none passes as a null String.
    static native::NativeValue Text(const std::optional<std::string>& text) {
        return native::NativeValue::String(text);
    }

    // Throws VoNotImplementedException at once: no handle, no call.
    [[noreturn]] static void NotImplemented();
    static constexpr const char* NotImplementedMessage = "The method or operation is not implemented.";

private:
    static native::NativeValue Call(std::string_view javaClass, std::string_view method, native::NativeType result,
                                    native::NativeArgs args);
};
