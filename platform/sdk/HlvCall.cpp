#include "platform/sdk/HlvCall.h"

#include "engine/core/base/VoExceptions.h"

native::NativeValue HlvCall::Call(std::string_view javaClass, std::string_view method, native::NativeType result,
                                  native::NativeArgs args) {
    // The handle is a scope object: it is released before an error leaves here.
    native::NativeClass handle(javaClass);
    return handle.CallStatic(method, result, std::move(args));
}

void HlvCall::Void(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    Call(javaClass, method, native::NativeType::Void, std::move(args));
}

bool HlvCall::Bool(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::Boolean, std::move(args)).AsBool();
}

std::int32_t HlvCall::Int(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::Int, std::move(args)).AsInt();
}

std::int64_t HlvCall::Long(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::Long, std::move(args)).AsLong();
}

double HlvCall::Double(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::Double, std::move(args)).AsDouble();
}

std::optional<std::string> HlvCall::String(std::string_view javaClass, std::string_view method,
                                           native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::String, std::move(args)).AsString();
}

std::optional<std::vector<float>> HlvCall::FloatArray(std::string_view javaClass, std::string_view method,
                                                      native::NativeArgs args) {
    return Call(javaClass, method, native::NativeType::FloatArray, std::move(args)).AsFloatArray();
}

void HlvCall::NotImplemented() { throw VoNotImplementedException(NotImplementedMessage); }
