/*
 * Gives each engine object its instance id and turns C++ type information into readable names.
 */
#include "platform/engine/EngineObject.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>

namespace platform {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the result with malloc, so it is copied into a string and released
    // with free.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr) {
        std::free(demangled);
        return type.name();
    }
    std::string name(demangled);
    std::free(demangled);
    return name;
}

// Moves the start past each "::" found outside angle brackets, so "a::B<c::D>" gives "B<c::D>". A
// name without one comes back whole.
std::string ShortTypeName(const std::string& completeName) {
    // Ignore "::" inside template arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < completeName.size(); ++i) {
        char c = completeName[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < completeName.size() && completeName[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return completeName.substr(start);
}

// Ids count up from 1, and the atomic increment keeps two threads from drawing the same one.
EngineObject::EngineObject() : _instanceId(g_nextInstanceId.fetch_add(1)) {}
EngineObject::EngineObject(std::string name) : _instanceId(g_nextInstanceId.fetch_add(1)), _name(std::move(name)) {}
EngineObject::~EngineObject() = default;

}  // namespace platform
