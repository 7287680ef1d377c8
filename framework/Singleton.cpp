/*
 * Holds raw pointers to singletons it does not own, and resets them in registration order while
 * the list may shrink under the loop.
 */
#include "framework/Singleton.h"

namespace Thornvale::UF::Util {

void SingletonManager::Register(ISingleton* singleton) {
    if (singleton == this || singleton == nullptr) return;
    _singletons.push_back(singleton);
}

void SingletonManager::Unregister(ISingleton* singleton) {
    auto found = std::find(_singletons.begin(), _singletons.end(), singleton);
    if (found != _singletons.end()) _singletons.erase(found);
}

void SingletonManager::UnregisterAll(ISingleton* singleton) { std::erase(_singletons, singleton); }

void SingletonManager::Reset(SingletonResetMode resetMode) {
    std::size_t i = 0;
    while (i < _singletons.size()) {
        std::size_t before = _singletons.size();
        _singletons[i]->Reset(resetMode);
        // If A in [A, B] unregisters itself, the size drops from 2 to 1 and i stays 0, where B now
        // sits.
        if (_singletons.size() >= before) ++i;
    }
}

}  // namespace Thornvale::UF::Util
