#pragma once
// A union's possible types, looked up in the type registry once every one of
// them is registered (registry entries are never removed); until then each
// call looks them up again.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/config/containers/VoUnion.h"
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

// The type table of unions of Base over those types and ids, kept without a
// lock once the types and Base are all registered; until then each call
// interns it again, as each union would.
template <class Base, std::vector<const VoType*> (*LookUp)(), const std::vector<std::string>& (*Ids)()>
const VoUnionTypes& KoRegisteredUnionTypes() {
    static std::atomic<const VoUnionTypes*> kept{nullptr};
    if (const VoUnionTypes* table = kept.load(std::memory_order_acquire)) return *table;
    const std::vector<const VoType*> types = KoRegisteredTypeList<LookUp>();
    const VoUnionTypes& table = VoUnion<Base>::TypesFor(types, Ids());
    if (table.MemberBase() != nullptr && std::find(types.begin(), types.end(), nullptr) == types.end()) {
        kept.store(&table, std::memory_order_release);
    }
    return table;
}
