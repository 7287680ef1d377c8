#include "engine/config/containers/VoList.h"

#include "engine/config/containers/VoContainerOps.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoDecodeTarget.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoAssert.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

const VoListItems& NoItems() {
    static const VoListItems none(VoValueBlockTableAllocator<std::shared_ptr<VoValue>>(nullptr));
    return none;
}

}  // namespace

std::shared_ptr<VoValue> VoListCreateFreeFormItem(const boost::json::value& node, int index, VoValueSource source) {
    return VoConfigUtils::GenericValueFactory(node, std::to_string(index), source);
}

bool VoListIsNode(const boost::json::value* childData) { return childData != nullptr && !childData->is_null(); }

// ---------------------------------------------------------------------------
// Construction

VoListBase::VoListBase(VoValidityChecks checks) : VoValueT(checks) {
    SetContainerKind(VoContainerKind::List);
    // This class's store of the new items stands for the initial value's. They
    // are empty and none were held before: nothing to check or link, and the
    // list is undefined as built, so the items are all there is to store.
    StoreInitialValue(VoMakeShared<VoListItems>());
}

VoListBase::VoListBase(std::shared_ptr<const VoValidator> validator) : VoValueT(std::move(validator)) {
    SetContainerKind(VoContainerKind::List);
    StoreInitialValue(VoMakeShared<VoListItems>());
}

VoListBase::~VoListBase() {
    if (const ItemsPtr& items = Value()) VoContainerOps::ReleaseAll(*items, *this, items.use_count() == 1);
}

void VoListBase::Unlink(VoValue* item) noexcept { VoContainerOps::Unlink(item, *this); }

void VoListBase::SetValueInternal(ItemsPtr value, VoValueSource source) {
    if (value) {
        for (const auto& item : *value) {
            if (item) RequireItemType(*item);
        }
    }
    const ItemsPtr& old = Value();
    VoContainerOps::Relink(*this, old.get(), value.get());
    VoValueT::SetValueInternal(std::move(value), source);
}

// ---------------------------------------------------------------------------
// Reading

const VoListItems& VoListBase::Items() const noexcept {
    const ItemsPtr& items = Value();
    return items ? *items : NoItems();
}

VoListItems& VoListBase::MutableItems() {
    const ItemsPtr& items = Value();
    if (!items) {
        throw std::logic_error("Cannot change list=" + KeyPath() + ": it holds no items since it was set undefined");
    }
    return *items;
}

int VoListBase::Count() const { return static_cast<int>(Items().size()); }

void VoListBase::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) throw VoArgumentOutOfRangeException("index", index);
}

VoValue* VoListBase::UntypedItem(int index) const {
    CheckIndex(index, Count());
    return Items()[static_cast<size_t>(index)].get();
}

bool VoListBase::ContainsDefinedValue(int index) const {
    VoValue* item = UntypedItem(index);
    return item != nullptr && !item->IsNullOrUndefined();
}

int VoListBase::IndexOf(const VoValue* item) const {
    const VoListItems& items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item && item != nullptr) return static_cast<int>(i);
    }
    return -1;
}

std::string VoListBase::TypeName(const VoValue* value) { return VoContainerOps::TypeName(value); }

VoDictionary<>* VoListBase::DictionaryAt(int index) const { return ItemAs<VoDictionary<>>(index); }

// ---------------------------------------------------------------------------
// Changing items

void VoListBase::InsertChild(int index, std::shared_ptr<VoValue> child, VoValueSource source) {
    if (!child) throw std::invalid_argument("Cannot insert a null item into list=" + KeyPath());
    RequireItemType(*child);
    VoListItems& items = MutableItems();
    CheckIndex(index, static_cast<int>(items.size()) + 1);
    VoValue* inserted = child.get();
    items.insert(items.begin() + index, std::move(child));
    inserted->SetIndexKey(static_cast<std::size_t>(index));
    inserted->SetSource(source);
    inserted->SetContainer(this);
    OnChildSourceChanged(inserted, source, true);
}

void VoListBase::InsertDefaultValue(int index, VoValueSource source, const boost::json::value* childData) {
    std::shared_ptr<VoValue> item;
    if (VoListIsNode(childData)) {
        const VoDecodeTarget::Scope target(*childData);
        item = CreateItem(index, childData, source);
    } else {
        item = CreateItem(index, childData, source);
    }
    VoValue* inserted = item.get();
    // A decoder that refused its node on purpose (a name-backed enum given a
    // name that is no member) leaves the item undefined; inserting must not
    // turn that into a defined default that validates and is written back.
    const bool refused = VoListIsNode(childData) && inserted->IsUndefined() && inserted->DecodeException() == nullptr;
    InsertChild(index, std::move(item), source);
    if (refused) inserted->SetSource(VoValueSource::Undefined);
    if (!VoListIsNode(childData)) inserted->MarkAsUnsaved();
}

void VoListBase::InsertDefaultValue(int index, VoValueSource source) { InsertDefaultValue(index, source, nullptr); }

void VoListBase::RemoveAt(int index) { RemoveAtInternal(index, VoValueSource::UnsavedChanges); }

void VoListBase::RemoveAtInternal(int index, VoValueSource source) {
    VoListItems& items = MutableItems();
    CheckIndex(index, static_cast<int>(items.size()));
    std::shared_ptr<VoValue> removed = std::move(items[static_cast<size_t>(index)]);
    items.erase(items.begin() + index);
    Unlink(removed.get());
    OnChildSourceChanged(nullptr, source, true);
}

bool VoListBase::Remove(const VoValue* item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
}

void VoListBase::ClearInternal(VoValueSource source) {
    if (Items().empty()) return;
    VoListItems removed;
    removed.swap(MutableItems());
    for (const auto& item : removed) Unlink(item.get());
    OnChildSourceChanged(nullptr, source, true);
}

void VoListBase::MoveUp(int index) {
    if (index < 1) return;
    VoListItems& items = MutableItems();
    CheckIndex(index, static_cast<int>(items.size()));
    std::shared_ptr<VoValue> item = std::move(items[static_cast<size_t>(index)]);
    items.erase(items.begin() + index);
    if (item) {
        InsertChild(index - 1, std::move(item), VoValueSource::UnsavedChanges);
    } else {
        items.insert(items.begin() + (index - 1), nullptr);
    }
}

void VoListBase::MoveDown(int index) {
    if (index >= Count() - 1) return;
    VoListItems& items = MutableItems();
    CheckIndex(index, static_cast<int>(items.size()));
    std::shared_ptr<VoValue> item = std::move(items[static_cast<size_t>(index)]);
    items.erase(items.begin() + index);
    if (item) {
        InsertChild(index + 1, std::move(item), VoValueSource::UnsavedChanges);
    } else {
        items.insert(items.begin() + (index + 1), nullptr);
    }
}

void VoListBase::Swap(int indexA, int indexB) {
    VoListItems& items = MutableItems();
    CheckIndex(indexA, static_cast<int>(items.size()));
    CheckIndex(indexB, static_cast<int>(items.size()));
    std::swap(items[static_cast<size_t>(indexA)], items[static_cast<size_t>(indexB)]);
}

void VoListBase::RequireItemType(const VoValue& value) const {
    if (!AcceptsItem(value)) throw VoValueConversionException(&value, ItemTypeName());
}

void VoListBase::SetUntypedItem(int index, std::shared_ptr<VoValue> value) {
    if (value) RequireItemType(*value);
    VoListItems& items = MutableItems();
    CheckIndex(index, static_cast<int>(items.size()));
    std::shared_ptr<VoValue> old = std::exchange(items[static_cast<size_t>(index)], std::move(value));
    if (old.get() != items[static_cast<size_t>(index)].get()) Unlink(old.get());
}

// ---------------------------------------------------------------------------
// Source bookkeeping

void VoListBase::OnChildSourceChanged(VoValue*, VoValueSource source, bool definesParent) {
    if (definesParent || !IsUndefined()) AddSource(source);
    if (IVoValueContainer* container = Container()) container->OnChildSourceChanged(this, source, definesParent);
}

bool VoListBase::ChildRequiresUpload(const VoValue*) const { return RequiresUpload(true); }

// ---------------------------------------------------------------------------
// JSON

std::optional<boost::json::value> VoListBase::Encode(VoValueSource sourceMask) {
    std::optional<boost::json::value> result;
    EncodeInto(sourceMask, result);
    return result;
}

void VoListBase::EncodeInto(VoValueSource sourceMask, std::optional<boost::json::value>& result) {
    result = EncodeArray(sourceMask);
}

std::optional<boost::json::value> VoListBase::EncodeArray(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    boost::json::array array;
    const VoListItems& items = Items();
    array.reserve(items.size());
    const VoValueSource itemMask = VoContainerOps::ChildMask(*this, sourceMask);
    for (const auto& item : items) {
        if (!item || item->IsUndefined()) continue;
        if (std::optional<boost::json::value> node = item->Encode(itemMask)) array.push_back(std::move(*node));
    }
    return boost::json::value(std::move(array));
}

bool VoListBase::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return false;
    writer.BeginArray();
    const VoListItems& items = Items();
    VoContainerOps::PrefetchFirst(items);
    const VoValueSource itemMask = VoContainerOps::ChildMask(*this, sourceMask);
    for (const auto& item : items) {
        VoContainerOps::PrefetchAhead(items, static_cast<size_t>(&item - items.data()));
        if (!item || item->IsUndefined()) continue;
        const VoJsonTextWriter::Mark mark = writer.Save();
        if (!item->WriteJson(writer, itemMask)) writer.Restore(mark);
    }
    writer.EndArray();
    return true;
}

void VoListBase::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const VoMergeRule rule = EffectiveMergeRule();
    if (rule == VoMergeRule::Custom && !IsNullOrUndefined()) {
        VoConfigUtils::RunContainerCustomMerge(*this, node, source);
        return;
    }
    if (rule != VoMergeRule::MergeChildren) SetToDefault(source);
    const boost::json::array& array = CastJsonNode<boost::json::array>(node);
    MutableItems().reserve(array.size());
    SetSource(source);
    for (size_t i = 0; i < array.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index < Count()) {
            VoValue* item = Items()[i].get();
            if (item == nullptr) throw std::logic_error("No item to decode into at index=" + std::to_string(i));
            item->Decode(array[i], source);
        } else {
            InsertDefaultValue(index, source, &array[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// Resets

void VoListBase::SetToDefault(VoValueSource source) {
    const ItemsPtr codeDefault = GetDefault(ItemsPtr());
    ItemsPtr items;
    if (codeDefault) {
        items = std::make_shared<VoListItems>(*codeDefault);
    } else if (const ItemsPtr& held = Value(); held && held->empty() && held.use_count() == 1) {
        // An empty table no one else holds is as good as a new one (decoding
        // a list starts here).
        items = held;
    } else {
        items = std::make_shared<VoListItems>();
    }
    SetValueInternal(std::move(items), source);
}

void VoListBase::ConformValueInternal(VoValueSource source) { VoContainerOps::ConformValue(*this, source); }

void VoListBase::CustomMerge(VoValue&) { VoContainerOps::ThrowNoCustomMerge("list", *this); }

// ---------------------------------------------------------------------------
// Validation and walks

void VoListBase::ValidateInner(VoValidationMode mode) {
    VoContainerOps::ValidateChildren(Items(), mode);
    VoValueT::ValidateInner(mode);
}

bool VoListBase::IsValid() const { return VoContainerOps::IsValid(*this, Items()); }

std::string VoListBase::GetValidationMessage(bool includeChildren) const {
    std::string message = VoValueT::GetValidationMessage(includeChildren);
    if (!includeChildren) return message;
    return VoContainerOps::AppendChildValidationMessages(*this, std::move(message));
}

bool VoListBase::HasUndefinedChildren() const { return VoContainerOps::HasUndefinedChildren(Items()); }

bool VoListBase::IterateValues(const VoValueIteratorDelegate& visitor) {
    return VoContainerOps::IterateValues(Items(), visitor);
}

bool VoListBase::IterateChildren(const VoValueIteratorDelegate& visitor) {
    return VoContainerOps::IterateChildren(Items(), visitor);
}

void VoListBase::SetDidPersistData(VoValueSource source) {
    VoContainerOps::CheckDidPersistData(*this, source);
    AddSource(source);
    VoContainerOps::SetChildrenDidPersistData(*this, Items(), source);
}

// ---------------------------------------------------------------------------
// Patch commands

void VoListBase::ProcessCommand(VoValue* command, VoValueSource source) {
    if (const auto* structural = dynamic_cast<const IVoContainerCommand*>(command)) {
        const boost::json::value* content = structural->ContentNode();
        switch (structural->ContainerCommandType()) {
            case VoContainerCommandType::AddFirst: InsertDefaultValue(0, source, content); return;
            case VoContainerCommandType::AddLast: InsertDefaultValue(Count(), source, content); return;
            case VoContainerCommandType::InsertAtIndex:
                InsertDefaultValue(structural->Index(), source, content);
                return;
            case VoContainerCommandType::SwapOrderByIndex: Swap(structural->IndexA(), structural->IndexB()); return;
            case VoContainerCommandType::ApplyAtIndex: {
                const int index = structural->Index();
                if (index < 0 || index >= Count()) {
                    throw std::out_of_range("Invalid ApplyAt index " + std::to_string(index) + " for Target=" +
                                            (content != nullptr ? VoJson::Write(*content) : std::string()));
                }
                VoValue* item = Items()[static_cast<size_t>(index)].get();
                if (item == nullptr) throw std::logic_error("No item to apply to at index=" + std::to_string(index));
                static const boost::json::value jsonNull;
                item->Decode(content != nullptr ? *content : jsonNull, source);
                return;
            }
            case VoContainerCommandType::RemoveFirst:
                if (Count() > 0) RemoveAtInternal(0, source);
                return;
            case VoContainerCommandType::RemoveLast:
                if (Count() > 0) RemoveAtInternal(Count() - 1, source);
                return;
            case VoContainerCommandType::RemoveAtIndex: {
                const int index = structural->Index();
                if (index >= 0 && index < Count()) RemoveAtInternal(index, source);
                return;
            }
            case VoContainerCommandType::RemoveAll: ClearInternal(source); return;
            case VoContainerCommandType::SwapOrderByKey:
            case VoContainerCommandType::RemoveByKey: break;
        }
    }
    VoValue::ProcessCommand(command, source);
}
