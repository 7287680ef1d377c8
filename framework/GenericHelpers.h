#pragma once
// Small generic helpers offered to game code: callbacks that may be absent,
// dictionary conveniences, a one-item sequence, a binary search, enum names
// and a component helper.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "platform/engine/SceneObject.h"

namespace Thornvale::UF::Util {

class Functional {
public:
    // Calls the action when it is present.
    template <class... P>
    static void Safe(const std::function<void(P...)>& action, std::type_identity_t<P>... args) {
        if (action) action(std::move(args)...);
    }
    // The function's result when it is present, else the default (the last argument).
    template <class R>
    static R Safe(const std::function<R()>& func, std::type_identity_t<R> defaultValue) {
        return func ? func() : std::move(defaultValue);
    }
    template <class R, class P1>
    static R Safe(const std::function<R(P1)>& func, std::type_identity_t<P1> p1, std::type_identity_t<R> defaultValue) {
        return func ? func(std::move(p1)) : std::move(defaultValue);
    }
    template <class R, class P1, class P2>
    static R Safe(const std::function<R(P1, P2)>& func, std::type_identity_t<P1> p1, std::type_identity_t<P2> p2,
                  std::type_identity_t<R> defaultValue) {
        return func ? func(std::move(p1), std::move(p2)) : std::move(defaultValue);
    }
    template <class R, class P1, class P2, class P3>
    static R Safe(const std::function<R(P1, P2, P3)>& func, std::type_identity_t<P1> p1, std::type_identity_t<P2> p2,
                  std::type_identity_t<P3> p3, std::type_identity_t<R> defaultValue) {
        return func ? func(std::move(p1), std::move(p2), std::move(p3)) : std::move(defaultValue);
    }
    template <class R, class P1, class P2, class P3, class P4>
    static R Safe(const std::function<R(P1, P2, P3, P4)>& func, std::type_identity_t<P1> p1,
                  std::type_identity_t<P2> p2, std::type_identity_t<P3> p3, std::type_identity_t<P4> p4,
                  std::type_identity_t<R> defaultValue) {
        return func ? func(std::move(p1), std::move(p2), std::move(p3), std::move(p4)) : std::move(defaultValue);
    }
    // No check: an absent function raises std::bad_function_call.
    template <class R, class... P>
    static R Evaluate(const std::function<R(P...)>& func, std::type_identity_t<P>... args) {
        return func(std::move(args)...);
    }
};

class IEnumerableExtensions {
public:
    template <class T>
    static auto YieldSingle(T item) {
        return std::views::single(std::move(item));
    }
};

// Raised by DictionaryExtensions::GetValue for a missing key.
class KeyNotFoundException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class DictionaryExtensions {
public:
    template <class Map>
    static void Inc(Map& dictionary, const typename Map::key_type& key) {
        auto found = dictionary.find(key);
        if (found == dictionary.end())
            dictionary.emplace(key, 1);
        else
            found->second += 1;
    }
    template <class Map>
    static const typename Map::mapped_type& GetValue(const Map& dictionary, const typename Map::key_type& key) {
        auto found = dictionary.find(key);
        if (found == dictionary.end()) {
            throw KeyNotFoundException("The given key [" + KeyText(key) + "] was not present in the dictionary.");
        }
        return found->second;
    }
    template <class Map>
    static typename Map::mapped_type TryGetValue(const Map& dictionary, const typename Map::key_type& key,
                                                 typename Map::mapped_type defaultValue) {
        auto found = dictionary.find(key);
        return found == dictionary.end() ? std::move(defaultValue) : found->second;
    }

private:
    template <class K>
    static std::string KeyText(const K& key) {
        if constexpr (std::convertible_to<const K&, std::string_view>) {
            return std::string(std::string_view(key));
        } else {
            std::ostringstream text;
            text << key;
            return text.str();
        }
    }
};

class SearchUtil {
public:
    static constexpr int FAIL_CASE = -1;

    // Index of an element equal to value in a list sorted ascending by the
    // comparer (-, 0, + like a three-way compare), or FAIL_CASE. Among equal
    // elements, whichever the halving meets first.
    template <class T, class Compare>
    static int BinarySearchForIndex(const T& value, const std::vector<T>* list, Compare compare) {
        if (list == nullptr || list->empty()) return FAIL_CASE;
        int lo = 0;
        int hi = static_cast<int>(list->size());
        int mid = hi / 2;
        while (lo < hi) {
            int c = compare(value, (*list)[static_cast<std::size_t>(mid)]);
            if (c < 0) {
                hi = mid;
                mid = lo + (mid - lo) / 2;
            } else if (c == 0) {
                return mid;
            } else {
                lo = mid + 1;
                mid = lo + (hi - lo) / 2;
            }
        }
        return FAIL_CASE;
    }
    template <class T>
    static int BinarySearchForIndex(const T& value, const std::vector<T>* list) {
        return BinarySearchForIndex(value, list, [](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); });
    }
};

class EnumUtils {
public:
    // Member names match with case; a decimal number, or names joined by commas
    // for a flags enum, also parse. Failure leaves the default value.
    template <VoDescribedEnum T>
    static bool TryStringToEnum(std::string_view stringValue, T& enumValue) {
        enumValue = T{};
        std::optional<std::int64_t> parsed = ParseEnumText(VoEnumDescriptionOf<T>(), stringValue);
        // A number the enum's own type cannot hold fails like any other text.
        using Underlying = std::underlying_type_t<T>;
        if (!parsed || !std::in_range<Underlying>(*parsed)) return false;
        enumValue = static_cast<T>(*parsed);
        return true;
    }

private:
    static std::optional<std::int64_t> ParseEnumText(const VoEnumDescription& description, std::string_view text);
};

class SceneObjectExtensions {
public:
    // The object's live T component, or a new one added to it.
    template <class T>
    static std::shared_ptr<T> AddMissingComponent(platform::SceneObject& sceneObject) {
        if (auto existing = sceneObject.GetComponent<T>()) return existing;
        return sceneObject.AddComponent<T>();
    }
    // An editor undo hook; nothing to record in the game.
    static void RegisterUndo(const platform::EngineObject* /*object*/, std::string_view /*name*/) {}
};

}  // namespace Thornvale::UF::Util
