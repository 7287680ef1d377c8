/*
 * Looks up a key in a map passed by pointer or by reference, either falling back to a default or
 * throwing. The reference overloads forward to the pointer ones, which hold the logic. Lookups go
 * through find, so an absent key is not inserted. The default form returns a copy, while the
 * throwing form returns a reference into the map that is valid only as long as the entry exists.
 */
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/base/VoAssert.h"

class VoDictionaryExtensions {
public:
    // The default when the dictionary is missing or lacks the key.
    template <class Map, class Key>
    static typename Map::mapped_type GetValue(const Map* dictionary, const Key& key,
                                              const typename Map::mapped_type& defaultValue) {
        if (dictionary == nullptr) return defaultValue;
        auto found = dictionary->find(key);
        return found == dictionary->end() ? defaultValue : found->second;
    }
    template <class Map, class Key>
    static typename Map::mapped_type GetValue(const Map& dictionary, const Key& key,
                                              const typename Map::mapped_type& defaultValue) {
        return GetValue(&dictionary, key, defaultValue);
    }

    // Throws std::out_of_range "Missing value for key=<key>" when the key is
    // absent (a missing dictionary included).
    template <class Map, class Key>
    static const typename Map::mapped_type& GetValue(const Map* dictionary, const Key& key) {
        // The result is ignored, so null is tested again below and a missing dictionary ends in
        // the same throw as an absent key.
        VoAssert::IsNotNull(static_cast<const void*>(dictionary), "Null dictionary for lookup of key={0}", KeyArg(key));
        if (dictionary != nullptr) {
            auto found = dictionary->find(key);
            if (found != dictionary->end()) return found->second;
        }
        throw std::out_of_range("Missing value for key=" + KeyText(key));
    }
    template <class Map, class Key>
    static const typename Map::mapped_type& GetValue(const Map& dictionary, const Key& key) {
        return GetValue(&dictionary, key);
    }

private:
    template <class Key>
    static VoArg KeyArg(const Key& key) {
        if constexpr (std::is_constructible_v<VoArg, const Key&>) {
            return VoArg(key);
        } else {
            return VoArg();
        }
    }
    template <class Key>
    static std::string KeyText(const Key& key) {
        // A key type that VoArg cannot be built from is reported by its type name, which lets the
        // lookup compile for such keys too.
        if constexpr (std::is_constructible_v<VoArg, const Key&>) {
            return VoArg(key).ToString();
        } else {
            return platform::TypeNameOf(typeid(Key));
        }
    }
};
