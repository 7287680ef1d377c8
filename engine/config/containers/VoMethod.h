#pragma once
// A static method of the code named in data: its class, the class's
// namespace prefix, optionally its module, and the method's name. The code
// that declares the field gives the signature it expects; validation checks
// that exactly one such method exists, and Invoke calls it.
//
// Only methods that the code registered with the type registry by name
// (VO_REGISTER_TYPE(...).Method("Name", &Class::Name)) can be found, so data
// reaches no function the code did not offer.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoType.h"

#include <any>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

class VoMethod : public VoDictionary<> {
public:
    VO_FIELD(VoReadOnlyString, Method, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyString, Class, VoValidityChecks::NotEmpty);
    // The namespace prefix of the class.
    VO_FIELD(VoReadOnlyString, Package, VoValidityChecks::Optional);
    // The module of the class; undefined searches every loaded module.
    VO_FIELD(VoReadOnlyString, Assembly, VoValidityChecks::Optional);

    // The type that stands for no result.
    static inline const std::type_index Void = typeid(void);
    // No parameter types.
    static inline const std::vector<std::type_index> EmptyParams{};

    // No binding flags and no signature.
    VoMethod();
    // Parameter types in order.
    explicit VoMethod(VoBindingFlags bindingFlags, std::type_index returnType = Void,
                      std::vector<std::type_index> paramTypes = EmptyParams,
                      VoValidityChecks checks = VoValidityChecks::Default);

    // Calls the method without a target object. Raises VoReflectionException
    // when the class or the method cannot be found, or when the arguments
    // do not fit.
    std::any Invoke(VoArgs arguments = {}) const;
    // Raises VoReflectionException "Invalid Type: Class could not be found."
    // or, searching every module, "Ambiguous Type: Multiple versions of the
    // Class were found.".
    const VoType& ResolveClass() const;
    // Exactly one method of the class passing the flags has the name, the
    // return type and exactly the parameter types.
    bool HasMethod(const VoType& type, VoBindingFlags bindingFlags, std::type_index returnType,
                   std::span<const std::type_index> parameterTypes) const;

    std::string GetSignatureString(bool shortNames) const;
    std::string GetModifiersString() const;
    std::string GetParametersString(bool shortNames) const;

    VoBindingFlags BindingFlags() const noexcept { return _bindingFlags; }
    std::type_index ReturnType() const noexcept { return _returnType; }
    const std::vector<std::type_index>& ParamTypes() const noexcept { return _paramTypes; }

    std::optional<std::string> DoCustomValidation() const override;
    std::string GetSummaryString() const override;

private:
    VoBindingFlags _bindingFlags = VoBindingFlags::Default;
    std::type_index _returnType = Void;
    std::vector<std::type_index> _paramTypes;
};
