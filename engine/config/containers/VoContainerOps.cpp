#include "engine/config/containers/VoContainerOps.h"

#include "engine/config/containers/VoUnion.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <cstddef>
#include <typeinfo>

namespace {

// Every container class sets its kind: telling one from a scalar is a
// compare, not a cast per value of the walk.
IVoValueContainer* AsContainerOrNull(VoValue* value) {
    return value->ContainerKind() == VoContainerKind::None ? nullptr : &value->AsContainer();
}

// The room for the lines of a container's message with children. Each
// invalid value is listed under every invalid container above it, and its
// own line repeats its subtree's, so the full text doubles with each level
// of nesting; past this room the walk stops and says so.
constexpr std::size_t kChildMessageRoom = 64 * 1024;
thread_local std::size_t tChildMessageRoom = 0;
thread_local bool tChildMessagesCut = false;
thread_local int tChildMessageDepth = 0;

}  // namespace

void VoContainerOps::Unlink(VoValue* child, const IVoValueContainer& container) noexcept {
    if (child != nullptr && child->Container() == &container) child->SetContainer(nullptr);
}

void VoContainerOps::UnlinkAll(const VoChildren& children, const IVoValueContainer& container) noexcept {
    for (const auto& child : children) Unlink(child.get(), container);
}

void VoContainerOps::ReleaseAll(VoChildren& children, const IVoValueContainer& container, bool owned) noexcept {
    for (size_t i = 0; i < children.size(); ++i) {
        PrefetchAhead(children, i);
        std::shared_ptr<VoValue>& child = children[i];
        if (child == nullptr) continue;
        if (child->_container == &container) child->_container = nullptr;
        if (owned) child.reset();
    }
}

void VoContainerOps::Relink(IVoValueContainer& container, const VoChildren* held, const VoChildren* next) {
    if (held != nullptr && held != next) UnlinkAll(*held, container);
    if (next != nullptr) {
        for (const auto& child : *next) {
            if (child) child->SetContainer(&container);
        }
    }
}

void VoContainerOps::ConformVisited(VoValue& value, VoValueSource source) {
    if (value.IsValid()) return;
    const VoContainerKind kind = value.ContainerKind();
    if (kind == VoContainerKind::None || value.IsNullOrUndefined()) {
        value.ConformValueInternal(source);
        return;
    }
    if (kind != VoContainerKind::Other) return;
    // A union's type id lies outside the walk; its member is visited next.
    if (auto* unionValue = dynamic_cast<VoUnionBase*>(&value)) {
        unionValue->ValueTypeId().ConformValue(source);
    } else {
        value.ConformValueInternal(source);
    }
}

void VoContainerOps::ConformValue(IVoValueContainer& container, VoValueSource source) {
    VoValue& self = container.AsValue();
    if (self.IsNullOrUndefined()) {
        self.SetToDefault(source);
        return;
    }
    container.IterateValues([source](VoValue* value) {
        if (value != nullptr) ConformVisited(*value, source);
        return true;
    });
}

void VoContainerOps::ValidateChildren(const VoChildren& children, VoValidationMode mode) {
    for (size_t i = 0; i < children.size(); ++i) {
        std::shared_ptr<VoValue> child = children[i];
        if (child) child->ValidateInner(mode);
    }
}

bool VoContainerOps::IsValid(const VoValue& self, const VoChildren& children) {
    if (!self.IsValidSelf()) return false;
    for (const auto& child : children) {
        if (child && !child->IsValid()) return false;
    }
    return true;
}

std::string VoContainerOps::AppendChildValidationMessages(const IVoValueContainer& container, std::string selfMessage) {
    std::string message = std::move(selfMessage);
    // The messages of nested containers share the outermost one's room.
    const bool outermost = tChildMessageDepth == 0;
    if (outermost) {
        tChildMessageRoom = kChildMessageRoom;
        tChildMessagesCut = false;
    }
    ++tChildMessageDepth;
    struct Leave {
        ~Leave() { --tChildMessageDepth; }
    } leave;
    // The walk is not const, but collecting messages changes nothing.
    const_cast<IVoValueContainer&>(container).IterateValues([&](VoValue* value) {
        if (value == nullptr || value->IsValid()) return true;
        const std::size_t room = tChildMessageRoom;
        if (room != 0) {
            std::string line =
                "\nchild is invalid: key=" + value->KeyPath() + "; reason=" + value->GetValidationMessage(true);
            if (line.size() <= room) {
                tChildMessageRoom = room - line.size();
                message += line;
                return true;
            }
            // As many whole lines as there is room for.
            const std::size_t end = line.rfind('\n', room);
            if (end != std::string::npos) message.append(line, 0, end);
            tChildMessageRoom = 0;
        }
        tChildMessagesCut = true;
        return false;
    });
    if (outermost && tChildMessagesCut) message += "\n(further invalid values left out)";
    return message;
}

void VoContainerOps::CheckDidPersistData(const VoValue& self, VoValueSource source) {
    VoAssert::IsFalse(
        HasAny(source, VoValueSource::UnsavedChanges) && HasAny(self.Source(), VoValueSource::UnsavedChanges),
        "SetDidPersistData with unsaved changes on both sides");
}

void VoContainerOps::SetChildrenDidPersistData(IVoValueContainer& container, const VoChildren& children,
                                               VoValueSource source) {
    VoValue& self = container.AsValue();
    // Only the save's own source is remembered; a mark for any other source
    // walks the whole branch, as does a branch holding a child that another
    // container links (that child's changes would not reach this one).
    const bool remembered = source == VoValueSource::AppBundle;
    if (remembered && self._branchPersisted) return;
    bool persisted = remembered;
    PrefetchFirst(children);
    for (size_t i = 0; i < children.size(); ++i) {
        PrefetchAhead(children, i);
        std::shared_ptr<VoValue> child = children[i];
        if (!child) continue;
        child->SetDidPersistData(source);
        persisted = persisted && child->_branchPersisted && child->_container == &container;
    }
    self._branchPersisted = persisted;
    if (!persisted) VoValue::ForgetPersistedBranch(self._container);
}

bool VoContainerOps::HasUndefinedChildren(const VoChildren& children) {
    for (const auto& child : children) {
        if (!child) continue;
        if (child->IsUndefined()) return true;
        if (IVoValueContainer* container = AsContainerOrNull(child.get());
            container && container->HasUndefinedChildren()) {
            return true;
        }
    }
    return false;
}

bool VoContainerOps::IterateValues(const VoChildren& children, const VoValueIteratorDelegate& visitor) {
    if (!VoAssert::IsTrue(static_cast<bool>(visitor), "IterateValues needs a visitor")) return true;
    for (size_t i = 0; i < children.size(); ++i) {
        // Held for the visit: the visitor may take the child out of its container.
        std::shared_ptr<VoValue> child = children[i];
        if (!child) continue;
        if (!visitor(child.get())) return false;
        if (IVoValueContainer* container = AsContainerOrNull(child.get());
            container && !container->IterateValues(visitor)) {
            return false;
        }
    }
    return true;
}

bool VoContainerOps::IterateChildren(const VoChildren& children, const VoValueIteratorDelegate& visitor) {
    if (!VoAssert::IsTrue(static_cast<bool>(visitor), "IterateValues needs a visitor")) return true;
    for (size_t i = 0; i < children.size(); ++i) {
        std::shared_ptr<VoValue> child = children[i];
        if (child && !visitor(child.get())) return false;
    }
    return true;
}

void VoContainerOps::ThrowNoCustomMerge(std::string_view kind, const VoValue& self) {
    throw VoNotImplementedException("No custom merge is defined for the " + std::string(kind) +
                                    " type=" + platform::TypeNameOf(typeid(self)));
}

std::string VoContainerOps::TypeName(const VoValue* value) {
    return value != nullptr ? platform::TypeNameOf(typeid(*value)) : std::string("[null]");
}
