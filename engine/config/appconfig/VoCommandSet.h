#pragma once
// Patch objects: a layer of config data may hold, in place of a value, a
// command set ({"_classId": "CommandSet", "Commands": [...]}) whose commands
// change the value the earlier layers left. Each element of "Commands" is a
// union object {"_type": id, "_value": {fields}}.
//
// The factory is reached by VoValue::Decode through its command hook; call
// VoDynamicClassFactory::Register() once at start-up: the file registers
// itself too, but only when something links it in.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValueT.h"

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

class VoCommand;

// Marks the values that make up patches: they never look for a command set
// in their own JSON, are read-only and never synchronised.
class IVoCommand : public IVoPatchCommand {};

template <>
struct VoValueTraits<std::shared_ptr<VoCommand>> {
    static constexpr bool IsReference = true;
    static std::shared_ptr<VoCommand> Zero() noexcept { return nullptr; }
    static bool Equal(const std::shared_ptr<VoCommand>& current, const std::shared_ptr<VoCommand>& next) noexcept {
        return current == next;
    }
    static bool IsNullValue(const std::shared_ptr<VoCommand>& value) noexcept { return !value; }
    static std::string Text(const std::shared_ptr<VoCommand>& value, bool convertEmptyString);
};

// A record that names its class in the member "_classId".
class VoDynamicClass : public VoDictionary<> {
public:
    static constexpr const char* ClassIdKey = "_classId";

    // Empty when unset.
    std::string ClassId() const;

protected:
    // Without a class id the field exists but is not part of the record.
    explicit VoDynamicClass(VoValidityChecks checks = VoValidityChecks::Default);
    explicit VoDynamicClass(const std::string& classId);

private:
    std::shared_ptr<VoReadOnlyString> _classId;
};

// One command with its type id.
class VoCommandUnion : public VoValueT<std::shared_ptr<VoCommand>>, public IVoCommand {
public:
    static constexpr const char* TypeKey = "_type";
    static constexpr const char* ValueKey = "_value";

    explicit VoCommandUnion(VoValidityChecks checks = VoValidityChecks::Default);
    // Throws "Invalid command type=" for a class without a type id.
    explicit VoCommandUnion(std::shared_ptr<VoCommand> command);

    // The type id of the held command; empty without one.
    const std::string& TypeId() const noexcept { return _typeId; }
    VoCommand* Command() const noexcept { return Value().get(); }

    // The type id of a command class, or none.
    static std::optional<std::string> TypeIdOf(const std::type_info& commandClass);
    // A fresh command of the type id, or null for an unknown id.
    static std::shared_ptr<VoCommand> CreateCommand(const std::string& typeId);

    bool IsReadonly() const override { return true; }
    VoValueNativeType NativeType() const override { return VoValueNativeType::Union; }
    bool IsEmpty() const override { return !Value(); }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    // Applies the held command to the target; an empty union does nothing.
    void Apply(VoValue& target, VoValueSource source) override;

private:
    std::string _typeId;
};

// The patch object: commands applied in order.
class VoCommandSet : public VoDynamicClass, public IVoCommand {
public:
    static constexpr const char* ClassIdCommandSet = "CommandSet";

    VO_FIELD(VoList<VoCommandUnion>, Commands, VoValidityChecks::NotEmpty);

    VoCommandSet();
    // Without the class id: the blocks of the if-build-number command.
    explicit VoCommandSet(VoValidityChecks checks);

    // Appends a union holding the command; returns the set for chaining.
    VoCommandSet& AddCommand(std::shared_ptr<VoCommand> command, VoValueSource source = VoValueSource::CodeDefault);
    // Replaces this set's commands with those of another set.
    void TakeCommandsOf(const VoCommandSet& other);

    bool IsReadonly() const override { return true; }

    // Each command in order; a failing one stops the set with "Error
    // processing command on object=" + the target's key path.
    void Apply(VoValue& target, VoValueSource source) override;
};

class VoDynamicClassFactory {
public:
    VoDynamicClassFactory() = delete;

    // The command set a node stands for, or null for ordinary data. Throws
    // for a patch object that does not decode or has no commands.
    static std::shared_ptr<VoCommandSet> TryCreateCommandSet(const boost::json::value& node, VoValueSource source,
                                                             VoValue& target);
    // Installs the factory as the value base's command hook.
    static void Register();
};
