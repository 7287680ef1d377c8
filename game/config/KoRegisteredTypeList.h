#pragma once
// A union's possible types, looked up in the type registry once every one of
// them is registered (registry entries are never removed); until then each
// call looks them up again.

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/reflection/VoType.h"

template <std::vector<const VoType*> (*LookUp)()>
std::vector<const VoType*> KoRegisteredTypeList() {
    static std::mutex mutex;
    static std::vector<const VoType*> kept;
    const std::lock_guard lock(mutex);
    if (!kept.empty()) return kept;
    std::vector<const VoType*> types = LookUp();
    if (std::find(types.begin(), types.end(), nullptr) == types.end()) kept = types;
    return types;
}
