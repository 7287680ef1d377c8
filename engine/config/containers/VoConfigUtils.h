#pragma once
// What the containers ask of the config utilities: free-form children made
// from a JSON node's kind, the custom merge of a container, and a fresh value
// of a type known at compile time.

#include "engine/config/values/VoValue.h"
#include "engine/config/values/VoValueBlock.h"
#include "engine/config/values/VoValueViews.h"
#include "platform/engine/EngineObject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

class VoConfigUtils {
public:
    // Makes the instance that a container's custom merge decodes into: a
    // fresh config file of the container's own class, or null when the class
    // is none. The config-file layer installs it; without it every custom
    // merge of a container fails.
    using InstanceCreator = std::shared_ptr<VoValue> (*)(const VoValue& container);

    VoConfigUtils() = delete;

    // A free-form child for an untyped record or list: a number gives a
    // VoDouble, a string a VoString, a boolean a VoBool (each with the node
    // as default), an array a VoList<> and an object a VoDictionary<>; decoded
    // from the node with the source and keyed key. Throws for a JSON null.
    static std::shared_ptr<VoValue> GenericValueFactory(const boost::json::value& node, const std::string& key,
                                                        VoValueSource source);

    // Decodes the node with the rule Replace into a fresh instance of the
    // container's class and hands it to the container's CustomMerge.
    static void RunContainerCustomMerge(IVoValueContainer& container, const boost::json::value& node,
                                        VoValueSource source);
    static void SetInstanceCreator(InstanceCreator creator) noexcept;

    // A fresh value of T in its initial state: built with no arguments, or
    // with the checks Default; throws when T can be built neither way.
    template <class T>
    static std::shared_ptr<T> CreateInstance() {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            return Make<T>();
        } else if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, VoValidityChecks>) {
            return Make<T>(VoValidityChecks::Default);
        } else {
            throw std::runtime_error(
                "VoValue type can't be dynamically created because it does not contain a default constructor, or "
                "a constructor with a single VoValidityChecks parameter: " +
                platform::TypeNameOf(typeid(T)));
        }
    }

    // Containers come in a block of their own with what they build; a plain
    // value is one object either way.
    template <class T, class... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        if constexpr (std::is_base_of_v<IVoValueContainer, T>) {
            return VoMakeSharedInBlock<T>(std::forward<Args>(args)...);
        } else {
            return VoMakeShared<T>(std::forward<Args>(args)...);
        }
    }
};
