#pragma once
// Base of every object the engine owns (scene objects, components, scenes).
// A destroyed object is never freed while someone holds it: holders keep a
// shared_ptr or a weak reference and see IsDestroyed(), which reads as null.

#include <memory>
#include <string>
#include <typeinfo>

namespace platform {

// Complete (namespace-qualified) name of a C++ type, as the engine reports it.
std::string TypeNameOf(const std::type_info& type);
// The part of a complete type name after the last "::".
std::string ShortTypeName(const std::string& completeName);

class EngineObject : public std::enable_shared_from_this<EngineObject> {
public:
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    int GetInstanceID() const noexcept { return _instanceId; }
    const std::string& GetName() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    bool IsDestroyed() const noexcept { return _destroyed; }

    // Complete type name of the most derived class, e.g. "VoLoopRunner".
    std::string GetTypeName() const { return TypeNameOf(typeid(*this)); }

protected:
    friend class World;        // marks objects destroyed
    friend class AssetBundle;  // destroys the objects made from it

    EngineObject();
    explicit EngineObject(std::string name);
    void MarkDestroyed() noexcept { _destroyed = true; }

private:
    int _instanceId;
    std::string _name;
    bool _destroyed = false;
};

// True for a missing object and for one that has been destroyed.
inline bool IsNullOrDestroyed(const EngineObject* object) noexcept {
    return object == nullptr || object->IsDestroyed();
}

}  // namespace platform
