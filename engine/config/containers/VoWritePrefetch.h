#pragma once
// Read-ahead for the JSON walks of records and lists (their .cpp files only).
//
// Writing a large tree is mostly waiting on memory: a record's children sit
// behind its table, the table behind the record, and each wait is only found
// once the one before it is over. A walk over a container's children asks,
// a few children ahead, for ever deeper parts of the coming subtrees, so
// that those waits overlap. Each stage reads only what an earlier stage
// asked for; nothing here writes, and a JSON walk never changes the
// structure of what it walks.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace VoWritePrefetch {

// The lines may reach past the end of a small object: the offsets are added
// as integers, since a pointer past one past its end is undefined.
inline void Lines(const void* at, std::size_t bytes) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(address + offset));
}

// The children of value when it is a record or a list, else null.
inline const VoChildren* ChildrenOf(const VoValue* value, bool storageOnly, const void** storage) noexcept {
    switch (value->ContainerKind()) {
        case VoContainerKind::Record: {
            const auto* record = static_cast<const VoDictionaryBase*>(value);
            // Fields that wait may be being built into the table on another
            // thread: such a table is not read until the walk reaches it.
            if (record->PendingFieldCount() != 0) break;
            *storage = record->StoredTable().get();
            return storageOnly || *storage == nullptr ? nullptr : &record->StoredTable()->Entries();
        }
        case VoContainerKind::List: {
            const auto* list = static_cast<const VoListBase*>(value);
            *storage = list->Value().get();
            return storageOnly || *storage == nullptr ? nullptr : list->Value().get();
        }
        case VoContainerKind::None:
        case VoContainerKind::Other: break;
    }
    *storage = nullptr;
    return nullptr;
}

// Stage 0 asks for the value itself, 1 for its table or item vector, 2 for
// that vector's elements, 3 for the children, 4 for the children's tables,
// and so on. Stage s reads what stage s - 1 asked for.
constexpr std::size_t kChildCap = 16;
// A record's own members reach past its first lines.
constexpr std::size_t kValueBytes = 256;

inline void Stage(const VoValue* value, int stage) noexcept {
    if (value == nullptr) return;
    if (stage == 0) {
        Lines(value, kValueBytes);
        return;
    }
    const void* storage = nullptr;
    const VoChildren* children = ChildrenOf(value, stage == 1, &storage);
    if (stage == 1) {
        if (storage != nullptr) Lines(storage, 64);
        return;
    }
    if (children == nullptr || children->empty()) return;
    const std::size_t count = children->size() < kChildCap ? children->size() : kChildCap;
    if (stage == 2) {
        Lines(children->data(), count * sizeof(std::shared_ptr<VoValue>));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) Stage((*children)[i].get(), stage - 3);
}

// Walks shorter than this ask only for the next children (ContainerOps).
constexpr std::size_t kLongWalk = 16;

// At child index of a walk over children: the stages for the children ahead.
inline void Ahead(const VoChildren& children, std::size_t index) noexcept {
    static constexpr std::size_t kDistance[] = {18, 14, 11, 8, 6, 4, 2};
    const std::size_t n = children.size();
    for (int stage = 0; stage < static_cast<int>(std::size(kDistance)); ++stage) {
        const std::size_t at = index + kDistance[stage];
        if (at < n) Stage(children[at].get(), stage);
    }
}

}  // namespace VoWritePrefetch
