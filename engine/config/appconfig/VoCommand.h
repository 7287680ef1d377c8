#pragma once
// The patch commands. The value base carries out merge rule, apply value,
// create config file, if build number and nested sets; records, lists and
// ordered sets carry out the structural ones (IVoContainerCommand) and hand
// any other command back to the base, where it fails as unsupported.

#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/containers/IVoContainerCommand.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/reflection/VoEnumDescription.h"

#include <cstdint>
#include <memory>
#include <string>

VO_ENUM(VoCommandOperators, "Quorvalen.Engine.Config", Equals, NotEquals, GreaterThan, GreaterThanEquals, LessThan,
        LessThanEquals);

// Base of every command. A command that no value carries out for itself
// reports "Unsupported Command=" for the target it reaches.
class VoCommand : public VoDictionary<>, public IVoCommand {
public:
    bool IsReadonly() const override { return true; }
    void Apply(VoValue& target, VoValueSource source) override;

protected:
    VoCommand() = default;
};

// Takes part in the container's structural commands; the rest of the
// interface reads the fields below.
class VoContainerCommand : public VoCommand, public IVoContainerCommand {};

class VoSetMergeRuleCommand : public VoCommand {
public:
    VO_FIELD(VoStringBackedEnum<VoMergeRule>, Rule, VoEnumType::Sequential);

    VoSetMergeRuleCommand() = default;
    explicit VoSetMergeRuleCommand(VoMergeRule rule);
    void Apply(VoValue& target, VoValueSource source) override;
};

class VoCreateConfigFileCommand : public VoCommand {
public:
    static constexpr int FileIndent = 3;

    VO_FIELD(VoReadOnlyString, Guid, VoValidityChecks::NotEmpty);
    VO_FIELD(VoJsonValue, Content);

    VoCreateConfigFileCommand() = default;
    VoCreateConfigFileCommand(const std::string& guid, const boost::json::value& content);

    // Writes Content indented by 3 spaces to the downloaded layer of the
    // config file the GUID names in the asset lookup table (by its file
    // name), or, for a GUID the table does not know, under the GUID, which
    // is then registered as a file created at run time. A GUID or file name
    // that is not a plain file name is refused with an error.
    void CreateFile();
    void Apply(VoValue& target, VoValueSource source) override;
};

class VoApplyValueCommand : public VoCommand {
public:
    VO_FIELD(VoJsonValue, Content, VoValidityChecks::Optional);

    VoApplyValueCommand() = default;
    explicit VoApplyValueCommand(const boost::json::value& node);
    // The text is parsed; text that does not parse throws std::invalid_argument.
    explicit VoApplyValueCommand(const std::string& jsonText);
    void Apply(VoValue& target, VoValueSource source) override;
};

// Commands that carry an item's JSON for a container.
class VoContentCommand : public VoContainerCommand {
public:
    VO_FIELD(VoJsonValue, Content);

    const boost::json::value* ContentNode() const override;

protected:
    VoContentCommand() = default;
    explicit VoContentCommand(const boost::json::value& content);
};

class VoAddFirstCommand : public VoContentCommand {
public:
    VoAddFirstCommand() = default;
    explicit VoAddFirstCommand(const boost::json::value& content) : VoContentCommand(content) {}
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::AddFirst; }
};

class VoAddAddLastCommand : public VoContentCommand {
public:
    VoAddAddLastCommand() = default;
    explicit VoAddAddLastCommand(const boost::json::value& content) : VoContentCommand(content) {}
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::AddLast; }
};

class VoInsertAtIndexCommand : public VoContentCommand {
public:
    VoField<VoReadonlyInt> IndexField{this, "Index", VoValidityChecks::Positive};

    VoInsertAtIndexCommand() = default;
    VoInsertAtIndexCommand(int32_t index, const boost::json::value& content);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::InsertAtIndex; }
    int32_t Index() const override { return IndexField->Value(); }
};

class VoApplyAtIndexCommand : public VoContentCommand {
public:
    VoField<VoReadonlyInt> IndexField{this, "Index", VoValidityChecks::NotEmpty};

    VoApplyAtIndexCommand() = default;
    VoApplyAtIndexCommand(int32_t index, const boost::json::value& content);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::ApplyAtIndex; }
    int32_t Index() const override { return IndexField->Value(); }
};

class VoSwapOrderByIndexCommand : public VoContainerCommand {
public:
    VoField<VoReadonlyInt> IndexAField{this, "IndexA", VoValidityChecks::Positive};
    VoField<VoReadonlyInt> IndexBField{this, "IndexB", VoValidityChecks::Positive};

    VoSwapOrderByIndexCommand() = default;
    VoSwapOrderByIndexCommand(int32_t indexA, int32_t indexB);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::SwapOrderByIndex; }
    int32_t IndexA() const override { return IndexAField->Value(); }
    int32_t IndexB() const override { return IndexBField->Value(); }
};

class VoSwapOrderByKeyCommand : public VoContainerCommand {
public:
    VoField<VoReadOnlyString> ChildKeyAField{this, "ChildKeyA", VoValidityChecks::NotEmpty};
    VoField<VoReadOnlyString> ChildKeyBField{this, "ChildKeyB", VoValidityChecks::NotEmpty};

    VoSwapOrderByKeyCommand() = default;
    VoSwapOrderByKeyCommand(const std::string& keyA, const std::string& keyB);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::SwapOrderByKey; }
    std::string ChildKeyA() const override { return ChildKeyAField->ToString(); }
    std::string ChildKeyB() const override { return ChildKeyBField->ToString(); }
};

class VoRemoveFirstCommand : public VoContainerCommand {
public:
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::RemoveFirst; }
};

class VoRemoveLastCommand : public VoContainerCommand {
public:
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::RemoveLast; }
};

class VoRemoveAtIndexCommand : public VoContainerCommand {
public:
    VoField<VoReadonlyInt> IndexField{this, "Index", VoValidityChecks::NotEmpty};

    VoRemoveAtIndexCommand() = default;
    explicit VoRemoveAtIndexCommand(int32_t index);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::RemoveAtIndex; }
    int32_t Index() const override { return IndexField->Value(); }
};

class VoRemoveByKey : public VoContainerCommand {
public:
    VoField<VoReadOnlyString> ChildKeyField{this, "ChildKey", VoValidityChecks::NotEmpty};

    VoRemoveByKey() = default;
    explicit VoRemoveByKey(const std::string& key);
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::RemoveByKey; }
    std::string ChildKey() const override { return ChildKeyField->ToString(); }
};

class VoRemoveAllCommand : public VoContainerCommand {
public:
    VoContainerCommandType ContainerCommandType() const override { return VoContainerCommandType::RemoveAll; }
};

class VoIfBuildNumberCommand : public VoCommand {
public:
    VO_FIELD(VoReadonlyInt, BuildNumber);
    // Checks alone, no kind: a name that is no operator decodes to a number
    // that no operator has, which Compare refuses.
    VO_FIELD(VoStringBackedEnum<VoCommandOperators>, Operator, VoValidityChecks::Default);
    VO_FIELD(VoCommandSet, IfBlock, VoValidityChecks::Optional);
    VO_FIELD(VoCommandSet, ElseBlock, VoValidityChecks::Optional);

    VoIfBuildNumberCommand() = default;
    // The blocks take the commands of the given sets (either may be null).
    VoIfBuildNumberCommand(int32_t buildNumber, VoCommandOperators op, const VoCommandSet* ifBlock,
                           const VoCommandSet* elseBlock);

    // Whether the application's build number stands in the relation to
    // buildNumber; throws VoArgumentOutOfRangeException for another operator.
    static bool Compare(int32_t appBuildNumber, VoCommandOperators op, int32_t buildNumber);
    void Apply(VoValue& target, VoValueSource source) override;

    // BuildNumber of the application config; 0 when it cannot be loaded.
    static int32_t AppBuildNumber();
};
