#include "engine/config/appconfig/VoCommand.h"

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace {

std::shared_ptr<boost::json::value> CopyNode(const boost::json::value& node) {
    return std::make_shared<boost::json::value>(node);
}

// ---------------------------------------------------------------------------
// The union's table of type ids, in the order of the command classes.

struct CommandType {
    const char* typeId;
    std::type_index type;
    std::shared_ptr<VoCommand> (*create)();
};

template <class C>
CommandType Entry(const char* typeId) {
    return CommandType{typeId, std::type_index(typeid(C)),
                       [] { return std::shared_ptr<VoCommand>(std::make_shared<C>()); }};
}

const std::vector<CommandType>& CommandTypes() {
    static const std::vector<CommandType> types = {
        Entry<VoSetMergeRuleCommand>("SetMergeRule"),
        Entry<VoCreateConfigFileCommand>("CreateConfigFile"),
        Entry<VoApplyValueCommand>("ApplyValue"),
        Entry<VoAddFirstCommand>("AddFirst"),
        Entry<VoAddAddLastCommand>("AddLast"),
        Entry<VoInsertAtIndexCommand>("InsertAtIndex"),
        Entry<VoSwapOrderByIndexCommand>("SwapOrderByIndex"),
        Entry<VoSwapOrderByKeyCommand>("SwapOrderByKey"),
        Entry<VoApplyAtIndexCommand>("ApplyAtIndex"),
        Entry<VoRemoveFirstCommand>("RemoveFirst"),
        Entry<VoRemoveLastCommand>("RemoveLast"),
        Entry<VoRemoveAtIndexCommand>("RemoveAtIndex"),
        Entry<VoRemoveByKey>("RemoveByKey"),
        Entry<VoRemoveAllCommand>("RemoveAll"),
        Entry<VoIfBuildNumberCommand>("IfBuildNumber"),
    };
    return types;
}

// The first decode failure kept anywhere in a patch: a command whose data
// did not decode must not be applied with its defaults.
const VoDecodeError* FirstDecodeError(VoValue& root) {
    const VoDecodeError* found = root.DecodeException();
    if (found != nullptr) return found;
    if (auto* container = dynamic_cast<IVoValueContainer*>(&root)) {
        container->IterateValues([&found](VoValue* child) {
            if (child != nullptr) found = child->DecodeException();
            return found == nullptr;
        });
    }
    return found;
}

// True when the value is part of a patch: nothing inside a command is a
// target of commands while the patch itself is decoded.
bool IsInsideCommand(const VoValue& target) {
    for (const VoValue* value = &target; value != nullptr;) {
        if (dynamic_cast<const IVoCommand*>(value) != nullptr) return true;
        const IVoValueContainer* container = value->Container();
        value = container != nullptr ? &container->AsValue() : nullptr;
    }
    return false;
}

// The class key of a small object is found by a scan that compares lengths
// first (the library's lookup calls out for each key); a large one is hashed.
const boost::json::value* FindClassId(const boost::json::object& object) {
    constexpr std::string_view key = VoDynamicClass::ClassIdKey;
    constexpr std::size_t kScanned = 16;
    if (object.size() > kScanned) return object.if_contains(key);
    for (const boost::json::key_value_pair& member : object) {
        const boost::json::string_view name = member.key();
        if (name.size() == key.size() && std::char_traits<char>::compare(name.data(), key.data(), key.size()) == 0) {
            return &member.value();
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline bool IsCommandSetNode(const boost::json::value& node) {
    const boost::json::object* object = node.if_object();
    if (object == nullptr) return false;
    const boost::json::value* classId = FindClassId(*object);
    return classId != nullptr && classId->is_string() && classId->get_string() == VoCommandSet::ClassIdCommandSet;
}

// A node that stands for a command set: out of line, so that the hook's test
// of every other object node saves fewer registers.
[[gnu::noinline]] std::shared_ptr<VoValue> CommandSetHook(const boost::json::value& node, VoValue& target) {
    if (IsInsideCommand(target)) return nullptr;
    // The hook has no layer source; the commands' own fields are dropped after
    // applying, and the source that reaches the target is Decode's own.
    return VoDynamicClassFactory::TryCreateCommandSet(node, VoValueSource::CodeDefault, target);
}

// Asked for every decoded object node: the cheap test of the node comes first.
std::shared_ptr<VoValue> CommandHook(const boost::json::value& node, VoValue& target) {
    if (!IsCommandSetNode(node)) return nullptr;
    return CommandSetHook(node, target);
}

}  // namespace

// ---------------------------------------------------------------------------
// VoCommandUnion and its traits

std::string VoValueTraits<std::shared_ptr<VoCommand>>::Text(const std::shared_ptr<VoCommand>& value, bool) {
    if (!value) return "[null]";
    const VoCommand& command = *value;
    return platform::TypeNameOf(typeid(command));
}

VoCommandUnion::VoCommandUnion(VoValidityChecks checks) : VoValueT(checks) {}

VoCommandUnion::VoCommandUnion(std::shared_ptr<VoCommand> command) : VoValueT(VoValidityChecks::Default) {
    if (!command) throw std::invalid_argument("Invalid command type=null");
    const VoCommand& held = *command;
    std::optional<std::string> typeId = TypeIdOf(typeid(held));
    if (!typeId) throw std::invalid_argument("Invalid command type=" + platform::TypeNameOf(typeid(held)));
    _typeId = *typeId;
    SetValueInternal(std::move(command), VoValueSource::CodeDefault);
}

std::optional<std::string> VoCommandUnion::TypeIdOf(const std::type_info& commandClass) {
    const std::type_index wanted(commandClass);
    for (const CommandType& type : CommandTypes()) {
        if (type.type == wanted) return std::string(type.typeId);
    }
    return std::nullopt;
}

std::shared_ptr<VoCommand> VoCommandUnion::CreateCommand(const std::string& typeId) {
    for (const CommandType& type : CommandTypes()) {
        if (typeId == type.typeId) return type.create();
    }
    return nullptr;
}

void VoCommandUnion::SetToDefault(VoValueSource source) {
    _typeId.clear();
    SetValueInternal(nullptr, source);
}

std::optional<boost::json::value> VoCommandUnion::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    if (!Value()) return boost::json::value(nullptr);
    boost::json::object object;
    object[TypeKey] = boost::json::string(_typeId);
    std::optional<boost::json::value> member = Value()->Encode(VoValueSource::Any);
    object[ValueKey] = member ? std::move(*member) : boost::json::value(boost::json::object());
    return boost::json::value(std::move(object));
}

void VoCommandUnion::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const boost::json::object& object = CastJsonNode<boost::json::object>(node);
    std::string typeId;
    if (const boost::json::value* type = object.if_contains(TypeKey); type != nullptr && type->is_string()) {
        typeId.assign(type->get_string().data(), type->get_string().size());
    }
    std::shared_ptr<VoCommand> command = CreateCommand(typeId);
    if (!command) {
        // Such an element holds no command and is skipped when applied.
        VoDebug::LogError("Unknown command type={0} for object={1}", typeId, KeyPath());
        _typeId.clear();
        SetValueInternal(nullptr, source);
        return;
    }
    if (const boost::json::value* member = object.if_contains(ValueKey); member != nullptr) {
        command->Decode(*member, source);
        if (const VoDecodeError* error = FirstDecodeError(*command)) {
            throw std::runtime_error("Invalid " + typeId + " command: " + error->message);
        }
    }
    _typeId = typeId;
    SetValueInternal(std::move(command), source);
}

void VoCommandUnion::Apply(VoValue& target, VoValueSource source) {
    if (VoCommand* command = Command()) target.ProcessCommand(command, source);
}

// ---------------------------------------------------------------------------
// VoDynamicClass and VoCommandSet

VoDynamicClass::VoDynamicClass(VoValidityChecks checks)
    : VoDictionary<>(checks), _classId(std::make_shared<VoReadOnlyString>(VoValidityChecks::NotEmpty)) {}

VoDynamicClass::VoDynamicClass(const std::string& classId)
    : VoDictionary<>(VoValidityChecks::Default),
      _classId(std::make_shared<VoReadOnlyString>(VoString::Text(classId), VoValidityChecks::NotEmpty)) {
    Add(ClassIdKey, _classId, VoValueSource::CodeDefault, true);
}

std::string VoDynamicClass::ClassId() const { return _classId->Value().value_or(std::string()); }

VoCommandSet::VoCommandSet() : VoDynamicClass(std::string(ClassIdCommandSet)) {}

VoCommandSet::VoCommandSet(VoValidityChecks checks) : VoDynamicClass(checks) {}

VoCommandSet& VoCommandSet::AddCommand(std::shared_ptr<VoCommand> command, VoValueSource source) {
    if (!Commands->Value()) Commands->SetToDefault(source);
    Commands->AddChild(std::make_shared<VoCommandUnion>(std::move(command)), source);
    return *this;
}

void VoCommandSet::TakeCommandsOf(const VoCommandSet& other) {
    Commands->SetToDefault(VoValueSource::CodeDefault);
    for (const auto& item : other.Commands->Items()) {
        const auto* element = static_cast<const VoCommandUnion*>(item.get());
        if (element == nullptr || element->Command() == nullptr) continue;
        std::shared_ptr<VoCommand> command = std::static_pointer_cast<VoCommand>(element->Value());
        Commands->AddChild(std::make_shared<VoCommandUnion>(std::move(command)), VoValueSource::CodeDefault);
    }
    SetSource(VoValueSource::CodeDefault);
}

void VoCommandSet::Apply(VoValue& target, VoValueSource source) {
    // The count is read again before each command: a command may change it.
    for (int i = 0; i < Commands->Count(); ++i) {
        VoCommandUnion* element = Commands->Item(i);
        if (element == nullptr || element->IsNullOrUndefined()) continue;
        try {
            element->Apply(target, source);
        } catch (const std::exception& e) {
            throw std::runtime_error("Error processing command on object=" + target.KeyPath() + "; Error=" + e.what());
        }
    }
}

// ---------------------------------------------------------------------------
// VoDynamicClassFactory

std::shared_ptr<VoCommandSet> VoDynamicClassFactory::TryCreateCommandSet(const boost::json::value& node,
                                                                         VoValueSource source, VoValue& target) {
    if (!IsCommandSetNode(node)) return nullptr;
    auto commandSet = std::make_shared<VoCommandSet>();
    commandSet->Decode(node, source);
    // Failures stay on the part that did not decode (the list, an element).
    if (const VoDecodeError* error = FirstDecodeError(*commandSet)) {
        throw std::runtime_error("Could not decode VoCommandSet for Target=" + target.KeyPath() +
                                 "; Error=" + error->message);
    }
    if (commandSet->Commands->IsUndefined()) {
        throw std::runtime_error("Empty VoCommandSet for Target=" + target.KeyPath());
    }
    return commandSet;
}

void VoDynamicClassFactory::Register() { VoValue::SetCommandFactory(&CommandHook); }

// Patches work wherever this file is linked in; start-up calls Register as
// well, since a static library drops a file nothing refers to.
[[maybe_unused]] static const bool gCommandFactoryRegistered = (VoDynamicClassFactory::Register(), true);

// ---------------------------------------------------------------------------
// Commands

void VoCommand::Apply(VoValue& target, VoValueSource) {
    throw std::invalid_argument("Unsupported Command=" + platform::TypeNameOf(typeid(*this)) +
                                " for object=" + target.KeyPath());
}

VoSetMergeRuleCommand::VoSetMergeRuleCommand(VoMergeRule rule) { Rule->SetDefault(rule, true); }

void VoSetMergeRuleCommand::Apply(VoValue& target, VoValueSource) { target.VoValue::SetMergeRule(Rule->Value()); }

VoApplyValueCommand::VoApplyValueCommand(const boost::json::value& node) { Content->SetDefault(CopyNode(node), true); }

VoApplyValueCommand::VoApplyValueCommand(const std::string& jsonText) {
    VoJsonParseResult parsed = VoJson::Parse(jsonText);
    // Undefined content would wipe the target: bad text is refused instead.
    if (!parsed.Ok()) throw std::invalid_argument("Invalid JSON for ApplyValue: " + parsed.Error);
    Content->SetDefault(parsed.Value, true);
}

void VoApplyValueCommand::Apply(VoValue& target, VoValueSource source) {
    if (Content->IsNullOrUndefined()) {
        target.SetAsUndefined(source);
        return;
    }
    // The content may itself be a command set.
    target.Decode(*Content->Value(), source);
}

VoContentCommand::VoContentCommand(const boost::json::value& content) { Content->SetDefault(CopyNode(content), true); }

const boost::json::value* VoContentCommand::ContentNode() const {
    return Content->IsNullOrUndefined() ? nullptr : Content->Value().get();
}

VoInsertAtIndexCommand::VoInsertAtIndexCommand(int32_t index, const boost::json::value& content)
    : VoContentCommand(content) {
    IndexField->SetDefault(index, true);
}

VoApplyAtIndexCommand::VoApplyAtIndexCommand(int32_t index, const boost::json::value& content)
    : VoContentCommand(content) {
    IndexField->SetDefault(index, true);
}

VoSwapOrderByIndexCommand::VoSwapOrderByIndexCommand(int32_t indexA, int32_t indexB) {
    IndexAField->SetDefault(indexA, true);
    IndexBField->SetDefault(indexB, true);
}

VoSwapOrderByKeyCommand::VoSwapOrderByKeyCommand(const std::string& keyA, const std::string& keyB) {
    ChildKeyAField->SetDefault(keyA, true);
    ChildKeyBField->SetDefault(keyB, true);
}

VoRemoveAtIndexCommand::VoRemoveAtIndexCommand(int32_t index) { IndexField->SetDefault(index, true); }

VoRemoveByKey::VoRemoveByKey(const std::string& key) { ChildKeyField->SetDefault(key, true); }

// ---------------------------------------------------------------------------
// CreateConfigFile

VoCreateConfigFileCommand::VoCreateConfigFileCommand(const std::string& guid, const boost::json::value& content) {
    Guid->SetDefault(guid, true);
    Content->SetDefault(CopyNode(content), true);
}

void VoCreateConfigFileCommand::CreateFile() {
    const std::string guid = Guid->Value().value_or(std::string());
    // The GUID comes from patch data: it may only pick a file inside the
    // download folder.
    if (!VoIsPlainFileName(guid)) throw std::invalid_argument("Invalid config file guid='" + guid + "'");
    if (Content->IsNullOrUndefined()) throw std::invalid_argument("No content for config file guid=" + guid);

    std::shared_ptr<VoAssetDatabaseLookupTable> table = VoAssetDatabaseLookupTable::Instance();
    if (!table) throw std::runtime_error("No asset lookup table to create config file guid=" + guid);
    std::optional<std::string> error;
    const VoEngineFilePath known = table->GuidToFilePath(guid, true, error);
    const bool isKnown = !error && !known.IsUnset();
    const std::string fileName = isKnown ? known.FileName().value_or(std::string()) : guid;
    if (!VoIsPlainFileName(fileName)) throw std::invalid_argument("Invalid config file name='" + fileName + "'");

    VoEngineFilePath path = VoClientConfigFile::CreateDownloadedFilePath(fileName);
    if (path.IsUnset()) throw std::invalid_argument("Invalid config file name='" + fileName + "'");
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    VoFileUtils::WriteTextFile(path, VoJson::Write(*Content->Value(), FileIndent), true);

    if (!isKnown) table->AddDynamicallyCreatedFile(guid, guid, VoConfigLayerLoader::FileExtension);
}

void VoCreateConfigFileCommand::Apply(VoValue&, VoValueSource) { CreateFile(); }

// ---------------------------------------------------------------------------
// IfBuildNumber

VoIfBuildNumberCommand::VoIfBuildNumberCommand(int32_t buildNumber, VoCommandOperators op, const VoCommandSet* ifBlock,
                                               const VoCommandSet* elseBlock) {
    BuildNumber->SetDefault(buildNumber, true);
    Operator->SetDefault(op, true);
    if (ifBlock != nullptr) IfBlock->TakeCommandsOf(*ifBlock);
    if (elseBlock != nullptr) ElseBlock->TakeCommandsOf(*elseBlock);
}

bool VoIfBuildNumberCommand::Compare(int32_t appBuildNumber, VoCommandOperators op, int32_t buildNumber) {
    switch (op) {
        case VoCommandOperators::Equals: return appBuildNumber == buildNumber;
        case VoCommandOperators::NotEquals: return appBuildNumber != buildNumber;
        case VoCommandOperators::GreaterThan: return appBuildNumber > buildNumber;
        case VoCommandOperators::GreaterThanEquals: return appBuildNumber >= buildNumber;
        case VoCommandOperators::LessThan: return appBuildNumber < buildNumber;
        case VoCommandOperators::LessThanEquals: return appBuildNumber <= buildNumber;
    }
    throw VoArgumentOutOfRangeException("Operator", static_cast<int32_t>(op));
}

void VoIfBuildNumberCommand::Apply(VoValue& target, VoValueSource source) {
    const bool holds = Compare(AppBuildNumber(), Operator->Value(), BuildNumber->Value());
    VoCommandSet* block = holds ? IfBlock.get() : ElseBlock.get();
    if (block != nullptr && !block->IsUndefined()) target.ProcessCommand(block, source);
}

int32_t VoIfBuildNumberCommand::AppBuildNumber() {
    std::shared_ptr<VoAppConfig> appConfig = VoAppConfig::Instance();
    return appConfig ? appConfig->BuildNumber->Value() : 0;
}
