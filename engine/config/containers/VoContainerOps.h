#pragma once
// The child walks that records and lists share. Each container keeps its
// children in a vector of shared_ptr (a record's table entries, a list's
// items) and hands that vector in; what differs between the two (keys,
// indices, upload bookkeeping, JSON forms) stays in the containers.
//
// The walks take the vector itself rather than a view of it and index it
// afresh on every step, so a child that adds to or takes from its container
// while being visited never leaves a walk reading freed storage.

#include "engine/config/values/VoValue.h"
#include "engine/config/values/VoValueBlock.h"
#include "engine/config/values/VoValueViews.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VoContainerOps {
public:
    VoContainerOps() = delete;

    // -- container links --------------------------------------------------------
    // Clears child's back-link when it points at container.
    static void Unlink(VoValue* child, const IVoValueContainer& container) noexcept;
    static void UnlinkAll(const VoChildren& children, const IVoValueContainer& container) noexcept;
    // For a dying container: unlinks each child and, when the container is
    // the only holder of the children (owned), drops each one right away,
    // while it is still in the cache. The container's persisted marks are
    // not cleared: nothing reads them again.
    static void ReleaseAll(VoChildren& children, const IVoValueContainer& container, bool owned) noexcept;
    // Moves the links from the children held to those about to be held;
    // either may be null (no storage), and the same storage is left linked.
    static void Relink(IVoValueContainer& container, const VoChildren* held, const VoChildren* next);
    // SetLastingKey (key) then SetContainer (container, whose value is self),
    // taken in line for a child that holds no key of its own, no container and
    // no failure (a value just built).
    static void Adopt(VoValue& child, const std::string& key, IVoValueContainer& container, VoValue& self) noexcept {
        if (child._ownsKey || child._container != nullptr || child._failureBelow) {
            child.SetLastingKey(key);
            child.SetContainer(&container);
            return;
        }
        child._key = &key;
        child._container = &container;
        if (self._branchPersisted) VoValue::ForgetPersistedBranch(&container);
    }

    // -- VoValue operations -----------------------------------------------------
    // A null or undefined container takes its default; else every value of
    // its subtree conforms, in the order of the container's walk.
    static void ConformValue(IVoValueContainer& container, VoValueSource source);
    // ConformValue of a value the walk visits, less the part the walk itself
    // goes on to do: a record or list that is neither null nor undefined would
    // conform the very subtree the walk enters next, and a union its member.
    // A conform leaves the stored statuses as they were, so a value made valid
    // still reads invalid until it is validated again; doing that part here
    // as well would conform each value once more for every container above
    // it, which costs time exponential in the depth and changes nothing.
    static void ConformVisited(VoValue& value, VoValueSource source);
    // The mask a container encodes its children with: the local-only values
    // (SyncExplicitlyDisabled) of a container whose own sync is off are all
    // of its children, whatever their own switches.
    static VoValueSource ChildMask(const VoValue& container, VoValueSource sourceMask) {
        return sourceMask == VoValueSource::SyncExplicitlyDisabled && container.IsFromSource(sourceMask)
                   ? VoValueSource::Any
                   : sourceMask;
    }
    // The children's validation; the container's own follows in the caller.
    static void ValidateChildren(const VoChildren& children, VoValidationMode mode);
    static bool IsValid(const VoValue& self, const VoChildren& children);
    // selfMessage followed by a line for every invalid value the container's
    // walk meets.
    static std::string AppendChildValidationMessages(const IVoValueContainer& container, std::string selfMessage);
    // Asserts that not both sides hold unsaved changes.
    static void CheckDidPersistData(const VoValue& self, VoValueSource source);
    // Passes the call to each child, unless an earlier save marked the branch
    // for the same source and nothing below changed source or moved since.
    static void SetChildrenDidPersistData(IVoValueContainer& container, const VoChildren& children,
                                          VoValueSource source);

    // -- IVoValueContainer operations -------------------------------------------
    static bool HasUndefinedChildren(const VoChildren& children);
    // Pre-order walk into nested containers; false when the visitor stopped it.
    static bool IterateValues(const VoChildren& children, const VoValueIteratorDelegate& visitor);
    static bool IterateChildren(const VoChildren& children, const VoValueIteratorDelegate& visitor);
    // Throws VoNotImplementedException naming kind ("record", "list") and the
    // container's class.
    [[noreturn]] static void ThrowNoCustomMerge(std::string_view kind, const VoValue& self);

    // The value's class name, "[null]" for none.
    static std::string TypeName(const VoValue* value);

    // -- memory -----------------------------------------------------------------
    // A walk over a large tree waits on memory for every child it reads. Asking
    // for the children a few places ahead overlaps those waits: call First
    // before the walk and Ahead(i) at child i.
    static constexpr size_t kPrefetchDistance = 8;
    // The second line may lie past a small value, and the value may be null:
    // the offset is added as an integer, since adding it to the pointer would
    // be undefined. A prefetch of any address never faults.
    static void Prefetch(const VoValue* value) noexcept {
        const auto address = reinterpret_cast<std::uintptr_t>(value);
        __builtin_prefetch(reinterpret_cast<const void*>(address));
        __builtin_prefetch(reinterpret_cast<const void*>(address + 64));
    }
    static void PrefetchFirst(const VoChildren& children) noexcept {
        const size_t count = children.size() < kPrefetchDistance ? children.size() : kPrefetchDistance;
        for (size_t i = 0; i < count; ++i) Prefetch(children[i].get());
    }
    static void PrefetchAhead(const VoChildren& children, size_t index) noexcept {
        if (index + kPrefetchDistance < children.size()) Prefetch(children[index + kPrefetchDistance].get());
    }
};
