#include "platform/native/NativeBridge.h"

#include "platform/native/NativeLayer.h"

namespace native {

NativeClass::NativeClass(std::string_view className) : _name(className) {
    if (!NativeLayer::Instance().HasClass(className)) throw NativeError("java.lang.ClassNotFoundException", _name);
    NativeLayer::Instance().HandleOpened();
}

NativeClass::~NativeClass() { NativeLayer::Instance().HandleReleased(); }

NativeValue NativeClass::CallStatic(std::string_view method, NativeType result, NativeArgs args) const {
    return NativeLayer::Instance().Invoke(_name, method, result, std::move(args));
}

NativeValue NativeClass::GetStatic(std::string_view field, NativeType type) const {
    return NativeLayer::Instance().ReadStaticField(_name, field, type);
}

}  // namespace native
