#pragma once
// A non-owning reference that reads null once its object is gone, for loop
// bodies and callbacks that may outlive what they call back into.
//
// An object that others do not hold by shared_ptr owns a token; the token's
// references read null from the moment it expires (at the latest when the
// owner's destructor runs):
//
//     VoLifeToken<VoState> _life{this};
//     VoWeakRef<VoState> ref = _life.Ref();
//     if (VoState* state = ref.Get()) state->Dispose();
//
// An object held by shared_ptr needs no token: VoWeakRef<T>(sharedPtr).
//
// Checking costs no reference-count traffic: the pointer is kept beside the
// weak life, which is only asked whether it has expired.

#include <concepts>
#include <memory>

template <class T>
class VoWeakRef {
public:
    VoWeakRef() noexcept = default;
    template <class U>
        requires std::convertible_to<U*, T*> VoWeakRef(const std::shared_ptr<U>& target)
    noexcept : _life(target), _target(target.get()) {}

    // The object while it lives, else null.
    T* Get() const noexcept { return _target != nullptr && !_life.expired() ? _target : nullptr; }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    // Made from an object at all, gone or not.
    bool IsSet() const noexcept { return _target != nullptr; }
    void Reset() noexcept { *this = VoWeakRef(); }

private:
    template <class>
    friend class VoLifeToken;
    VoWeakRef(std::weak_ptr<const void> life, T* target) noexcept : _life(std::move(life)), _target(target) {}

    std::weak_ptr<const void> _life;
    T* _target = nullptr;
};

template <class T>
class VoLifeToken {
public:
    explicit VoLifeToken(T* owner) : _owner(owner), _life(std::make_shared<const bool>(true)) {}
    VoLifeToken(const VoLifeToken&) = delete;
    VoLifeToken& operator=(const VoLifeToken&) = delete;

    VoWeakRef<T> Ref() const noexcept { return VoWeakRef<T>(_life, _owner); }
    // Every reference reads null from here on; an owner calls it first thing
    // in its destructor, before its members go.
    void Expire() noexcept { _life.reset(); }

private:
    T* _owner;
    std::shared_ptr<const bool> _life;
};
