#include "engine/config/appconfig/VoOrderedSet.h"

#include "engine/config/appconfig/VoCommand.h"
#include "engine/config/values/VoJsonDom.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

std::optional<std::string> VoOrderedSetOps::KeyOf(const VoValue& item) {
    const auto* keyed = dynamic_cast<const IVoKeyedItem*>(&item);
    if (keyed == nullptr) return std::nullopt;
    return keyed->GetItemKey();
}

VoOrderedSetOps::Found VoOrderedSetOps::Find(const VoListBase& set, std::string_view key) {
    const VoListItems& items = set.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        VoValue* item = items[i].get();
        if (item == nullptr) continue;
        if (std::optional<std::string> itemKey = KeyOf(*item); itemKey && *itemKey == key) {
            return {static_cast<int>(i), item};
        }
    }
    return {};
}

VoValue& VoOrderedSetOps::Require(const VoListBase& set, std::string_view key) {
    Found found = Find(set, key);
    if (found.Value == nullptr) {
        throw std::out_of_range("No item found for key=" + std::string(key) + " in ordered set=" + set.KeyPath());
    }
    return *found.Value;
}

namespace {

// The save file and whatever is written together with the app-package layer
// hold the whole set; later layers hold only their items, by key.
bool UsesArrayForm(const VoListBase& set, VoValueSource sourceMask) {
    return sourceMask == VoValueSource::Any || !set.IsFromSource(sourceMask) ||
           set.MatchesSingleSource(sourceMask, VoValueSource::AppBundle);
}

}  // namespace

bool VoOrderedSetOps::WriteJson(VoListBase& set, VoJsonTextWriter& writer, VoValueSource sourceMask) {
    if (UsesArrayForm(set, sourceMask)) return set.VoListBase::WriteJson(writer, sourceMask);
    // The keyed form lets a later item replace an earlier one of its key:
    // built as a document first.
    std::optional<boost::json::value> node = Encode(set, sourceMask);
    if (!node) return false;
    writer.Value(*node);
    return true;
}

std::optional<boost::json::value> VoOrderedSetOps::Encode(VoListBase& set, VoValueSource sourceMask) {
    if (UsesArrayForm(set, sourceMask)) return set.EncodeArray(sourceMask);
    boost::json::object object;
    for (const auto& item : set.Items()) {
        if (!item || item->IsUndefined()) continue;
        std::optional<std::string> key = KeyOf(*item);
        if (!key) continue;
        std::optional<boost::json::value> node = item->Encode(sourceMask);
        if (!node || node->is_null()) continue;
        object.insert_or_assign(*key, std::move(*node));
    }
    return boost::json::value(std::move(object));
}

void VoOrderedSetOps::EncodeInto(VoListBase& set, VoValueSource sourceMask, std::optional<boost::json::value>& result) {
    result = Encode(set, sourceMask);
}

namespace {

// The first item of each key, for the members of one keyed form: a look per
// member instead of a walk of the set. Built when first asked, it follows the
// items the decode appends and is dropped by anything that may move items or
// change a key (a removal, an item decoded into a new key, a failure).
class FirstItemIndex {
public:
    // Small sets are searched as they are.
    static constexpr size_t kIndexFrom = 16;

    VoOrderedSetOps::Found Find(const VoListBase& set, std::string_view key) {
        const VoListItems& items = set.Items();
        if (items.size() < kIndexFrom) return VoOrderedSetOps::Find(set, key);
        if (!_built) Build(items);
        const auto found = _first.find(key);
        if (found == _first.end()) return {};
        return {found->second, items[static_cast<size_t>(found->second)].get()};
    }
    // The item at the end was appended by the decode.
    void Appended(const VoListBase& set, size_t countBefore) {
        if (!_built) return;
        const VoListItems& items = set.Items();
        if (items.size() != countBefore + 1) {
            Drop();
            return;
        }
        if (VoValue* item = items.back().get()) {
            if (std::optional<std::string> key = VoOrderedSetOps::KeyOf(*item)) {
                _first.try_emplace(std::move(*key), static_cast<int>(items.size() - 1));
            }
        }
    }
    void Drop() noexcept {
        _built = false;
        _first.clear();
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };

    void Build(const VoListItems& items) {
        _first.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == nullptr) continue;
            if (std::optional<std::string> key = VoOrderedSetOps::KeyOf(*items[i])) {
                _first.try_emplace(std::move(*key), static_cast<int>(i));
            }
        }
        _built = true;
    }

    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> _first;
    bool _built = false;
};

void DecodeKeyedMember(VoListBase& set, std::string_view key, const boost::json::value& memberNode,
                       VoValueSource source, bool itemsAreConfigFilePointers, FirstItemIndex* index) {
    const VoOrderedSetOps::Found found = index != nullptr ? index->Find(set, key) : VoOrderedSetOps::Find(set, key);
    if (memberNode.is_null()) {
        if (found.Index >= 0) {
            if (index != nullptr) index->Drop();
            set.RemoveAtInternal(found.Index, source);
        }
        return;
    }
    const boost::json::value* itemNode = &memberNode;
    boost::json::value guidNode;
    // A config file is one JSON object: a string member is the plain
    // reference form and writes nothing.
    if (itemsAreConfigFilePointers && itemNode->is_object()) {
        VoCreateConfigFileCommand(std::string(key), *itemNode).CreateFile();
        guidNode = boost::json::string(key);
        itemNode = &guidNode;
    }
    if (found.Value != nullptr) {
        found.Value->Decode(*itemNode, source);
        // The node may have given the item another key.
        if (index != nullptr) {
            const std::optional<std::string> now = VoOrderedSetOps::KeyOf(*found.Value);
            if (!now || *now != key) index->Drop();
        }
    } else {
        const size_t countBefore = set.Items().size();
        set.InsertDefaultValue(set.Count(), source, itemNode);
        if (index != nullptr) index->Appended(set, countBefore);
    }
}

}  // namespace

void VoOrderedSetOps::Decode(VoListBase& set, const boost::json::value& node, VoValueSource source,
                             bool itemsAreConfigFilePointers) {
    const boost::json::object* object = node.if_object();
    if (object == nullptr) {
        set.VoListBase::DecodeInternal(node, source);
        return;
    }
    // Neither a reset nor the set's merge rule: each member merges into,
    // adds or removes the item of its key, and only insertions and removals
    // define the set.
    //
    // A member that fails (a key that cannot name a file, say) must not take
    // the members after it down with it: which items apply would then hang
    // on key order. As for a save, the good members apply and the first
    // failure is the set's decode error, which the loader reports.
    std::exception_ptr firstFailure;
    FirstItemIndex index;
    for (const auto& member : *object) {
        const std::string_view key(member.key().data(), member.key().size());
        try {
            DecodeKeyedMember(set, key, member.value(), source, itemsAreConfigFilePointers, &index);
        } catch (...) {
            index.Drop();
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void VoOrderedSetOps::DecodeMember(VoListBase& set, std::string_view key, const boost::json::value& memberNode,
                                   VoValueSource source, bool itemsAreConfigFilePointers) {
    DecodeKeyedMember(set, key, memberNode, source, itemsAreConfigFilePointers, nullptr);
}

std::optional<std::string> VoOrderedSetOps::DuplicateKeyMessage(const VoListBase& set) {
    std::unordered_set<std::string> seen;
    const VoListItems& items = set.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        std::optional<std::string> key = KeyOf(*items[i]);
        if (!key) continue;
        if (!seen.insert(*key).second) {
            return "Key " + *key + " is not unique.  Duplicate found at index=" + std::to_string(i);
        }
    }
    return std::nullopt;
}

bool VoOrderedSetOps::ProcessKeyCommand(VoListBase& set, VoValue* command, VoValueSource source) {
    const auto* structural = dynamic_cast<const IVoContainerCommand*>(command);
    if (structural == nullptr) return false;
    switch (structural->ContainerCommandType()) {
        case VoContainerCommandType::RemoveByKey: {
            const Found found = Find(set, structural->ChildKey());
            if (found.Index >= 0) set.RemoveAtInternal(found.Index, source);
            return true;
        }
        case VoContainerCommandType::SwapOrderByKey: {
            const std::string keyA = structural->ChildKeyA();
            const Found a = Find(set, keyA);
            if (a.Index < 0) {
                throw std::invalid_argument("Swap by key ChildKeyA=" + keyA + " in object=" + set.KeyPath());
            }
            const std::string keyB = structural->ChildKeyB();
            const Found b = Find(set, keyB);
            if (b.Index < 0) {
                throw std::invalid_argument("Swap by key ChildKeyB=" + keyB + " in object=" + set.KeyPath());
            }
            set.Swap(a.Index, b.Index);
            return true;
        }
        default: return false;
    }
}
