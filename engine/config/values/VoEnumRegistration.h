#pragma once
// The JSON forms of the enum values and the one line that makes an enum
// usable as a config value:
//
//   // at file scope of the module's registration list file (the .cpp whose
//   // function start-up calls, so it is always linked):
//   VO_REGISTER_ENUM_VALUES(KoGemPiece::Tag);
//
// The line instantiates VoEnum<E> and VoStringBackedEnum<E> (whose JSON code
// lives here, so that the value headers stay free of Boost.JSON) and puts
// VoEnumBase<E>, VoEnum<E> and VoStringBackedEnum<E> into the type registry
// for creation by type. Use it once per enum in the whole program: a second
// one is a duplicate explicit instantiation; a missing one is a link error
// naming Encode or DecodeInternal.

#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <string>
#include <string_view>

template <class T>
std::optional<boost::json::value> VoEnum<T>::Encode(VoValueSource sourceMask) {
    if (!this->IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(static_cast<int64_t>(this->ValueAsInt()));
}

template <class T>
void VoEnum<T>::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    this->MergeEnum(static_cast<T>(VoClampToInt32(VoValue::CastJsonNumber(node))), source);
}

template <class T>
std::optional<boost::json::value> VoStringBackedEnum<T>::Encode(VoValueSource sourceMask) {
    if (!this->IsFromSource(sourceMask)) return std::nullopt;
    std::optional<std::string> name = ValueAsString();
    return boost::json::value(boost::json::string_view(name ? *name : std::string()));
}

template <class T>
void VoStringBackedEnum<T>::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const boost::json::string& text = VoValue::CastJsonNode<boost::json::string>(node);
    const std::string_view name(text.data(), text.size());
    const VoEnumDescription& description = this->UnderlyingEnumType();
    if (const VoEnumMember* member = description.FindByName(name)) {
        this->MergeEnum(static_cast<T>(member->Value), source);
        return;
    }
    VoLogUnknownEnumName(description, name);
    // Undefined alone, not the layer's source: the value counts as unset.
    this->MergeEnum(this->GetDefaultForType(), VoValueSource::Undefined);
}

// Registers the templates themselves (with their documentation) once.
void VoRegisterEnumValueGenerics();
// "VoStringBackedEnum<KoGemPiece.Tag>" for the template name and the enum.
std::string VoEnumValueTypeSpelling(std::string_view templateName, const VoEnumDescription& description);

inline constexpr std::string_view VoEnumValueNamespace = "Quorvalen.Engine.Config";

template <VoDescribedEnum E>
bool VoRegisterEnumValueTypes() {
    VoRegisterEnumValueGenerics();
    const VoEnumDescription& description = VoEnumDescriptionOf<E>();
    const std::string_view module = VoModuleNames::Engine;
    VoRegisterType<VoEnumBase<E>, VoValue>(module, VoEnumValueNamespace,
                                           VoEnumValueTypeSpelling("VoEnumBase", description))
        .template Implements<IVoEnum>();
    VoRegisterType<VoEnum<E>, VoEnumBase<E>>(module, VoEnumValueNamespace,
                                             VoEnumValueTypeSpelling("VoEnum", description))
        .template Constructor<VoValidityChecks>();
    VoRegisterType<VoStringBackedEnum<E>, VoEnumBase<E>>(module, VoEnumValueNamespace,
                                                         VoEnumValueTypeSpelling("VoStringBackedEnum", description))
        .template Constructor<VoValidityChecks>();
    return true;
}

#define VO_REGISTER_ENUM_VALUES(E)                                                              \
    template class VoEnum<E>;                                                                   \
    template class VoStringBackedEnum<E>;                                                       \
    [[maybe_unused]] static const bool VO_TYPE_CONCAT_(voEnumValueRegistration_, __COUNTER__) = \
        ::VoRegisterEnumValueTypes<E>()
