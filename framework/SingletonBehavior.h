#pragma once
// The framework's component singletons. A SingletonBehavior<T> must already
// sit in a loaded scene and have woken before anyone asks for it; a
// SpawningSingletonBehavior<T> makes its own scene object on first use. A
// second component of the same T that wakes while the first lives destroys
// its own scene object. Slots hold weak references, so a destroyed component
// reads as none. Main thread only.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/reflection/VoTypeRegistry.h"
#include "framework/Singleton.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace Thornvale::UF::Util {

namespace detail {

template <class T>
std::string FullTypeName() {
    if (const VoType* type = VoTypeOf<T>()) return type->FullName();
    return platform::TypeNameOf(typeid(T));
}

template <class T>
std::shared_ptr<T> LiveIn(const std::weak_ptr<T>& slot) {
    auto held = slot.lock();
    return held && !held->IsDestroyed() ? held : nullptr;
}

}  // namespace detail

template <class T>
class SingletonBehavior : public platform::Component, public ISingleton {
public:
    static std::shared_ptr<T> Instance() {
        if (auto live = detail::LiveIn(_slot)) return live;
        throw std::runtime_error("Race condition. SingletonBehavior (" + detail::FullTypeName<T>() +
                                 ") has not been loaded before access request.");
    }
    static bool Exists() { return detail::LiveIn(_slot) != nullptr; }

    void Reset(SingletonResetMode /*resetMode*/) override {
        platform::Destroy(GetSceneObject());
        _slot.reset();
    }

protected:
    virtual void AwakeDerived() {}
    virtual void OnEnableDerived() {}
    virtual void OnDestroyDerived() {}

    void Awake() override {
        if (Exists()) {
            platform::Destroy(GetSceneObject());
            return;
        }
        _slot = std::static_pointer_cast<T>(std::static_pointer_cast<platform::Component>(shared_from_this()));
        AwakeDerived();
    }
    void OnEnable() override { OnEnableDerived(); }
    void OnDestroy() override {
        if (_slot.lock().get() != static_cast<T*>(this)) return;
        OnDestroyDerived();
        SingletonManager::Instance().Unregister(this);
        _slot.reset();
    }

private:
    static inline std::weak_ptr<T> _slot;
};

template <class T>
class SpawningSingletonBehavior : public platform::Component, public ISingleton {
public:
    // Never fails: with no live component, a new root object named after T carries one.
    static std::shared_ptr<T> Instance() {
        if (auto live = detail::LiveIn(_slot)) return live;
        platform::Scene* scene = platform::World::GetActiveScene();
        if (scene == nullptr) scene = &platform::World::GetPersistentScene();
        auto object = platform::SceneObject::Create(platform::ShortTypeName(platform::TypeNameOf(typeid(T))), scene);
        auto added = object->template AddComponent<T>();
        _slot = added;
        return added;
    }
    static bool Exists() { return detail::LiveIn(_slot) != nullptr; }

    void Reset(SingletonResetMode /*resetMode*/) override {
        platform::Destroy(GetSceneObject());
        _slot.reset();
    }

protected:
    virtual void AwakeDerived() {}
    virtual void OnEnableDerived() {}

    void Awake() override {
        auto live = detail::LiveIn(_slot);
        if (live && live.get() != static_cast<T*>(this)) {
            platform::Destroy(GetSceneObject());
            return;
        }
        _slot = std::static_pointer_cast<T>(std::static_pointer_cast<platform::Component>(shared_from_this()));
        AwakeDerived();
    }
    void OnEnable() override { OnEnableDerived(); }

private:
    static inline std::weak_ptr<T> _slot;
};

}  // namespace Thornvale::UF::Util
