#pragma once
// The process-wide registry of shared services, looked up by the type they
// were registered under (not their own class). The instance is created under
// a lock; the map itself is used from the main thread only.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "platform/engine/EngineObject.h"

class VoGlobals {
public:
    static VoGlobals& Instance() { return VoLockedSingleton<VoGlobals>::Instance(); }

    // Stores the service under T, replacing what was there. A missing service
    // fails the assertion and is not stored.
    template <class T>
    void Set(std::shared_ptr<T> service) {
        if (!VoAssert::IsNotNull(service.get(), "Attempt to set a null global of type={0}.", TypeName<T>())) return;
        const std::type_info& found = DynamicType(*service);
        _globals[std::type_index(typeid(T))] = Entry{std::shared_ptr<void>(service, service.get()), &typeid(T), &found};
    }

    // Throws std::out_of_range "Missing global for type=<T>" when nothing is
    // stored under T. Set stores every entry under its own type, so the
    // std::logic_error for an entry that holds no T only guards the cast.
    template <class T>
    std::shared_ptr<T> Get() const {
        auto found = _globals.find(std::type_index(typeid(T)));
        if (found == _globals.end()) throw std::out_of_range(MissingMessage(TypeName<T>()));
        const Entry& entry = found->second;
        if (*entry.storedAs != typeid(T)) {
            throw std::logic_error(InvalidTypeMessage(TypeName<T>(), platform::TypeNameOf(*entry.objectType)));
        }
        return std::shared_ptr<T>(entry.object, static_cast<T*>(entry.object.get()));
    }

    template <class T>
    bool Contains() const {
        return _globals.contains(std::type_index(typeid(T)));
    }

    template <class T>
    void Remove() {
        _globals.erase(std::type_index(typeid(T)));
    }

    static std::string MissingMessage(const std::string& typeName) { return "Missing global for type=" + typeName; }
    static std::string InvalidTypeMessage(const std::string& expected, const std::string& found) {
        return "Invalid type for global.  Expected Type=" + expected + "; Found Type=" + found;
    }

private:
    friend class VoLockedSingleton<VoGlobals>;
    VoGlobals() = default;

    struct Entry {
        std::shared_ptr<void> object;
        // The type it was stored under; always the key, checked before the cast.
        const std::type_info* storedAs;
        const std::type_info* objectType;
    };

    template <class T>
    static std::string TypeName() {
        return platform::TypeNameOf(typeid(T));
    }
    template <class T>
    static const std::type_info& DynamicType(const T& object) {
        return typeid(object);
    }

    std::unordered_map<std::type_index, Entry> _globals;
};
