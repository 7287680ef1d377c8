#pragma once
// A list whose items each carry a string key (IVoKeyedItem). The app package
// writes it as a JSON array; later layers write only the items they carry, as
// a JSON object keyed by item key, which merges, adds or removes items by key.
//
// Keys are not forced unique when items are added: a duplicate is reported by
// validation, and lookups find the first item with the key.
//
// All the work is done by VoOrderedSetOps over the untyped list, in the .cpp;
// the template only forwards, through entry points that take JSON nodes by
// reference, so this header needs no JSON DOM.

#include "engine/config/containers/VoList.h"
#include "engine/config/files/IVoClientConfigFilePointer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The key logic of every ordered set, over the untyped list.
class VoOrderedSetOps {
public:
    struct Found {
        int Index = -1;
        VoValue* Value = nullptr;
    };

    VoOrderedSetOps() = delete;

    // The first item in list order whose key equals key (ordinal).
    static Found Find(const VoListBase& set, std::string_view key);
    // The item's key; none for an item that carries none.
    static std::optional<std::string> KeyOf(const VoValue& item);
    // Throws "No item found for key=..." when there is none.
    static VoValue& Require(const VoListBase& set, std::string_view key);

    static std::optional<boost::json::value> Encode(VoListBase& set, VoValueSource sourceMask);
    static void EncodeInto(VoListBase& set, VoValueSource sourceMask, std::optional<boost::json::value>& result);
    static bool WriteJson(VoListBase& set, VoJsonTextWriter& writer, VoValueSource sourceMask);
    // In a set of config-file references, an object member of the keyed
    // form is the content of the file of that GUID: the file is written and
    // the item refers to it.
    static void Decode(VoListBase& set, const boost::json::value& node, VoValueSource source,
                       bool itemsAreConfigFilePointers);
    // One member of the keyed form; throws what the member's failure was.
    static void DecodeMember(VoListBase& set, std::string_view key, const boost::json::value& memberNode,
                             VoValueSource source, bool itemsAreConfigFilePointers);
    static std::optional<std::string> DuplicateKeyMessage(const VoListBase& set);
    // The by-key commands; false for any other command.
    static bool ProcessKeyCommand(VoListBase& set, VoValue* command, VoValueSource source);
};

template <class T>
class VoOrderedSet : public VoList<T> {
    static_assert(std::is_base_of_v<IVoKeyedItem, T>, "ordered set items carry a key");

public:
    struct SearchResult {
        int Index = -1;
        T* Value = nullptr;
    };

    explicit VoOrderedSet(VoValidityChecks checks = VoValidityChecks::Default) : VoList<T>(checks) {}
    explicit VoOrderedSet(std::shared_ptr<const VoValidator> validator) : VoList<T>(std::move(validator)) {}

    VoMergeRule DefaultMergeRule() const override { return VoMergeRule::MergeChildren; }
    std::optional<std::string> DoCustomValidation() const override {
        if (this->IsUndefined()) return std::nullopt;
        return VoOrderedSetOps::DuplicateKeyMessage(*this);
    }
    void ProcessCommand(VoValue* command, VoValueSource source) override {
        if (!VoOrderedSetOps::ProcessKeyCommand(*this, command, source)) VoListBase::ProcessCommand(command, source);
    }
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override {
        return VoOrderedSetOps::WriteJson(*this, writer, sourceMask);
    }
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override {
        VoOrderedSetOps::Decode(*this, node, source, std::is_base_of_v<IVoClientConfigFilePointer, T>);
    }

    SearchResult FindUniqueItemForKey(std::string_view key) const {
        const VoOrderedSetOps::Found found = VoOrderedSetOps::Find(*this, key);
        return {found.Index, static_cast<T*>(found.Value)};
    }
    bool ContainsKey(std::string_view key) const { return FindUniqueItemForKey(key).Index >= 0; }

    // By index as for lists; by key the found item, or an error naming the
    // key and the set's key path.
    using VoList<T>::Item;
    using VoList<T>::GetValue;
    T& Item(std::string_view key) const { return static_cast<T&>(VoOrderedSetOps::Require(*this, key)); }
    T& GetValue(std::string_view key) const { return Item(key); }
    T* GetValue(std::string_view key, T* defaultValue) const {
        T* found = FindUniqueItemForKey(key).Value;
        return found != nullptr ? found : defaultValue;
    }

protected:
    void EncodeInto(VoValueSource sourceMask, std::optional<boost::json::value>& result) override {
        VoOrderedSetOps::EncodeInto(*this, sourceMask, result);
    }
};
