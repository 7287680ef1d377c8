#pragma once
// The bindings' side of the native bridge: a handle on a native class by its
// complete name, static calls by method name with boxed arguments and a typed
// result, and static field reads. A failure on the native side is thrown as
// NativeError. The handle is released when it goes out of scope, also when a
// call threw.
//
//   native::NativeClass manager(native::javaclass::HlvManager);
//   bool online = manager.CallStatic("checkForInternetConnectionAndAlert", native::NativeType::Boolean,
//                                    {native::NativeValue::Bool(false)}).AsBool();

#include <string>
#include <string_view>

#include "platform/native/NativeCatalogue.h"
#include "platform/native/NativeValue.h"

namespace native {

class NativeClass {
public:
    // Throws NativeError (ClassNotFoundException) for a class the native side lacks.
    explicit NativeClass(std::string_view className);
    ~NativeClass();
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;

    const std::string& Name() const noexcept { return _name; }
    NativeValue CallStatic(std::string_view method, NativeType result, NativeArgs args = {}) const;
    NativeValue GetStatic(std::string_view field, NativeType type) const;

private:
    std::string _name;
};

}  // namespace native
