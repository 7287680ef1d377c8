#pragma once
// A reference to an engine object that reads null once the object is
// destroyed (or freed), for views, animators and loops that keep engine
// objects. It does not keep the object alive; Lock does, for the span of a call.
//
//     Ref<SpriteRenderer> _sprite{object->GetComponent<SpriteRenderer>()};
//     if (SpriteRenderer* sprite = _sprite.Get()) sprite->SetColor(color);

#include <memory>

#include "platform/engine/EngineObject.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    template <class U>
    Ref(const std::shared_ptr<U>& target) noexcept : _target(target), _raw(target.get()) {}

    // Null once destroyed or freed.
    T* Get() const noexcept {
        if (_raw == nullptr || _target.expired()) return nullptr;
        return static_cast<const EngineObject*>(_raw)->IsDestroyed() ? nullptr : _raw;
    }
    std::shared_ptr<T> Lock() const noexcept {
        auto target = _target.lock();
        return target && !target->IsDestroyed() ? target : nullptr;
    }
    T* operator->() const noexcept { return Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    // Made from an object at all, gone or not.
    bool IsSet() const noexcept { return _raw != nullptr; }
    void Reset() noexcept { *this = Ref(); }

private:
    std::weak_ptr<T> _target;
    T* _raw = nullptr;
};

}  // namespace platform
