#pragma once
// The framework's plain singletons: one object of T per process, created on
// first use and dropped again by Reset, so that the registered ones can be
// reset together through SingletonManager. Main thread only.
//
//   class Score : public Singleton<Score> { ... };              // T's default constructor
//   class Settings : public AbstractSingleton<Settings> { ... }; // the game's one concrete subclass
//
// The constructor publishes the object before the derived constructor runs,
// so a derived constructor that asks for Instance() gets the object under
// construction rather than a second one.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/VoLockedSingleton.h"
#include "framework/ReflectionUtil.h"

namespace Thornvale::UF::Util {

// The kind of reset a caller asks for; passed through, read by nothing here.
enum class SingletonResetMode : std::int32_t { Lumo = 0, Data = 1 };

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void Reset(SingletonResetMode resetMode) = 0;
};

// Keeps the plain singletons in registration order. The manager itself is the
// engine's process-wide singleton and is never reset.
class SingletonManager : public ISingleton {
public:
    static SingletonManager& Instance() { return VoLockedSingleton<SingletonManager>::Instance(); }

    void Register(ISingleton* singleton);
    // Removes the first occurrence; absent entries are ignored.
    void Unregister(ISingleton* singleton);
    // Removes every occurrence: for an object going away.
    void UnregisterAll(ISingleton* singleton);
    // Resets every entry in order; an entry that unregisters itself during its
    // reset does not make the next one be skipped.
    void Reset(SingletonResetMode resetMode) override;

    const std::vector<ISingleton*>& Singletons() const noexcept { return _singletons; }

private:
    friend class VoLockedSingleton<SingletonManager>;
    SingletonManager() = default;

    std::vector<ISingleton*> _singletons;
};

namespace detail {

template <class T>
class SingletonBase;

// One slot per T: the published object, and the owner when Instance made it.
// The object is kept as its base: it is published before T is constructed.
template <class T>
struct SingletonSlot {
    static inline SingletonBase<T>* instance = nullptr;
    static inline std::shared_ptr<T> owned;
};

template <class T>
class SingletonBase : public ISingleton {
public:
    static bool Exists() noexcept { return Slot::instance != nullptr; }

    // Unregisters and empties the slot; an object that Instance made is freed.
    void Reset(SingletonResetMode /*resetMode*/) override {
        SingletonManager::Instance().Unregister(this);
        Slot::instance = nullptr;
        // Last: this may be the object being freed.
        std::shared_ptr<T> owned = std::move(Slot::owned);
    }

    // Also an object whose slot another took is still registered.
    ~SingletonBase() override {
        SingletonManager::Instance().UnregisterAll(this);
        if (Slot::instance == this) Slot::instance = nullptr;
    }

protected:
    using Slot = SingletonSlot<T>;

    SingletonBase() {
        Slot::instance = this;
        SingletonManager::Instance().Register(this);
    }

    template <class Create>
    static T& InstanceBy(Create create) {
        if (Slot::instance == nullptr) {
            std::shared_ptr<T> created = create();
            Slot::instance = created.get();
            Slot::owned = std::move(created);
        }
        return *static_cast<T*>(Slot::instance);
    }
};

}  // namespace detail

template <class T>
class Singleton : public detail::SingletonBase<T> {
public:
    static T& Instance() {
        return detail::SingletonBase<T>::InstanceBy([] { return std::make_shared<T>(); });
    }
};

template <class T>
class AbstractSingleton : public detail::SingletonBase<T> {
public:
    // Raises "No <T> class found!" when the game registered no concrete subclass.
    static T& Instance() {
        return detail::SingletonBase<T>::InstanceBy(
            [] { return ReflectionUtil::InstantiateOnlyImplementingClass<T>(); });
    }
};

}  // namespace Thornvale::UF::Util
