#pragma once
// Untyped base of every node of the value tree: where a value came from,
// whether it syncs, how layers merge into it, its validator, its key path and
// the JSON entry points. Values are identity objects held by shared_ptr; a
// container owns its children and each child keeps a plain back-pointer that
// the container sets and clears. A value keeps no link to its own holder: the
// few classes that hand out a shared pointer to themselves derive from
// std::enable_shared_from_this of their own.
//
// JSON nodes are Boost.JSON values; only forward declarations appear here so
// that this header stays light. Code that builds or reads nodes includes
// engine/config/values/VoJsonDom.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/config/values/VoValueEnums.h"

namespace boost::json {
class value;
class object;
class array;
class string;
}  // namespace boost::json

class IVoDictionary;
class IVoList;
class IVoUnion;
class IVoValueContainer;
class VoJsonTextWriter;
class VoValidator;
class VoType;
struct VoValueConstructor;

// What a failed Decode leaves on the value: the failure's class and message.
struct VoDecodeError {
    std::string className;
    std::string message;
};

// What kind of container a value is, readable without a virtual call (walks
// that only read ahead use it, and walks that must tell containers from
// scalars without a cast). Other is any other container (unions).
enum class VoContainerKind : uint8_t { None, Record, List, Other };

class VoValue {
public:
    // Every value holding a code default, a layer's value or a run-time change.
    static constexpr VoValueSource EncodeRuntimeState = static_cast<VoValueSource>(380);
    static constexpr const char* UndefinedString = "undefined";

    // Given an object node and the value it is decoded into, returns the
    // command set the node stands for, or null when it is an ordinary node.
    using CommandFactory = std::shared_ptr<VoValue> (*)(const boost::json::value& node, VoValue& target);

    virtual ~VoValue();
    VoValue(const VoValue&) = delete;
    VoValue& operator=(const VoValue&) = delete;
    VoValue(VoValue&&) = delete;
    VoValue& operator=(VoValue&&) = delete;

    // -- virtual operations, in the order of the value model ----------------
    virtual std::string ToString() const = 0;
    virtual bool IsUndefined() const final { return HasAny(Source(), VoValueSource::Undefined); }
    virtual bool IsNull() const = 0;
    virtual bool IsNullOrUndefined() const = 0;
    virtual bool IsReadonly() const { return false; }
    virtual bool SyncEnabled() const;
    virtual VoMergeRule DefaultMergeRule() const { return VoMergeRule::Replace; }
    IVoValueContainer* Container() const noexcept { return _container; }
    const std::string& Key() const noexcept { return *_key; }
    virtual VoValueNativeType NativeType() const = 0;
    virtual double AsDouble() const;
    virtual bool AsBool() const;
    // A text value may hold null, hence the optional.
    virtual std::optional<std::string> AsString() const;
    virtual IVoValueContainer& AsContainer();
    virtual IVoDictionary& AsDictionary();
    virtual IVoList& AsList();
    virtual IVoUnion& AsUnion();
    virtual bool IsEmpty() const = 0;
    void SetNeedsValidation();
    // Kinds with a closed set of legal values fill these for editing tools.
    virtual void GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>& keys) const;
    // An error text fails validation with CustomError; none passes.
    virtual std::optional<std::string> DoCustomValidation() const { return std::nullopt; }
    virtual void SetToDefault(VoValueSource source) = 0;
    virtual void ConformValueInternal(VoValueSource source) = 0;
    virtual void UpdateValidStatus(bool includeChildren) = 0;
    virtual void ValidateInner(VoValidationMode mode) = 0;
    virtual void ProcessCommand(VoValue* command, VoValueSource source);
    // The node for the mask, or none when the value writes nothing for it.
    virtual std::optional<boost::json::value> Encode(VoValueSource sourceMask) = 0;
    // The text of Encode's node, written straight out; false when there is
    // none. Records and lists write their children one by one, so nodes the
    // tree holds are written in place instead of copied into a document. A
    // container class that overrides Encode overrides this as well.
    virtual bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask);
    virtual void DecodeInternal(const boost::json::value& node, VoValueSource source) = 0;
    virtual void SetAsUndefined(VoValueSource source) = 0;
    // The status stored by the last validation, not a fresh check: a value
    // that was never validated reads as valid, whatever it holds. Validate
    // (force true) first where the answer matters, as the player manager
    // does with server replies.
    virtual bool IsValid() const = 0;
    virtual bool IsValidSelf() const = 0;
    virtual std::string GetValidationMessage(bool includeChildren) const = 0;
    virtual void SetDidPersistData(VoValueSource source);
    virtual void SetSource(VoValueSource source);
    virtual std::string ToLogString(VoValueSource sourceMask, bool ignoreUndefined) = 0;

    VoContainerKind ContainerKind() const noexcept { return static_cast<VoContainerKind>(_containerKind); }

    // -- source ---------------------------------------------------------------
    VoValueSource Source() const noexcept { return static_cast<VoValueSource>(_source); }
    bool IsFromSource(VoValueSource mask) const;
    bool DoesExist() const { return !IsFromSource(VoValueSource::Undefined); }
    void MarkAsUnsaved();
    bool MatchesSingleSource(VoValueSource mask, VoValueSource single) const;
    bool RequiresUpload(bool dirtyOnly) const;
    static bool EncodingForUpload(VoValueSource mask) noexcept;

    // -- sync -----------------------------------------------------------------
    VoValue& DisableSync() noexcept {
        _syncEnabledSelf = false;
        return *this;
    }
    bool SyncIsDisabledSelf() const noexcept { return !_syncEnabledSelf; }
    bool SyncEnabledInParent() const;

    // -- merge ----------------------------------------------------------------
    VoMergeRule MergeRule() const noexcept { return static_cast<VoMergeRule>(_mergeRule); }
    void SetMergeRule(VoMergeRule rule) noexcept { _mergeRule = static_cast<uint8_t>(rule); }
    // The rule in force: MergeRule, or DefaultMergeRule when it is Default.
    VoMergeRule EffectiveMergeRule() const {
        return MergeRule() == VoMergeRule::Default ? DefaultMergeRule() : MergeRule();
    }

    // -- key and container (set by containers) --------------------------------
    // A key of the value's own.
    void SetKey(std::string key);
    // A key that outlives every value (a declared field's name, see
    // VoLastingKey): shared, not copied.
    void SetLastingKey(const std::string& key) noexcept;
    // The key of a list position.
    void SetIndexKey(std::size_t index);
    // A value that moves in or out of a container changes what a save must mark
    // in both containers' branches.
    void SetContainer(IVoValueContainer* container) noexcept {
        ForgetPersistedBranch(_container);
        _container = container;
        ForgetPersistedBranch(container);
        if (_failureBelow) MarkFailureBelow(container);
    }
    std::string KeyPath() const;
    std::string ParentKeyPath() const;
    static std::string GetKeyForKeyPath(const VoValue& value);

    // -- conversions ----------------------------------------------------------
    int32_t AsInt() const;
    float AsFloat() const;

    // -- validation -----------------------------------------------------------
    // Never null.
    const VoValidator* Validator() const noexcept { return _validator; }
    VoValidityChecks Checks() const;
    bool DisableValidation() const;
    void SetDisableValidation(bool disable) noexcept { _disableValidation = disable; }
    bool NeedsValidation() const noexcept { return _needsValidation; }
    bool SkipValidation() const;
    void ConformValue(VoValueSource source);
    // Unforced validation runs only inside the authoring editor: on the
    // device Validate(mode, false) does nothing, in any mode, even for an
    // invalid value, so a config file's configured mode never fires there.
    // A value with validation disabled runs only when forced.
    void Validate(VoValidationMode mode, bool force);

    // -- JSON -----------------------------------------------------------------
    // Never throws: a failure is kept in DecodeException.
    void Decode(const boost::json::value& node, VoValueSource source);
    const VoDecodeError* DecodeException() const noexcept;
    void SetDecodeException(std::optional<VoDecodeError> error);
    // False when neither this value nor any value below it has recorded a
    // decode failure since it was made: the failure walk passes over it. (A
    // failure cleared later leaves the mark; the walk then looks in vain.)
    bool MayHoldDecodeFailure() const noexcept { return _failureBelow; }
    // Keeps the failure that is being handled (inside a catch block).
    void SetDecodeExceptionFromCurrent();
    // "" when the value writes nothing for the mask; indent < 1 is compact.
    std::string ToJsonString(int indent, VoValueSource sourceMask);
    static std::optional<boost::json::value> DecodeJson(const std::string& text, const std::string& keyPath,
                                                        std::optional<VoDecodeError>& failure);
    // The node as the asked kind (boost::json::object, array, string or bool);
    // throws VoInvalidJsonNodeException for another kind or a JSON null.
    template <class T>
    static const T& CastJsonNode(const boost::json::value& node);
    static double CastJsonNumber(const boost::json::value& node);

    // -- creation by type (VoValueFactory) -----------------------------------
    // A new value of the type: the generated table's creator, else the
    // type's cached constructor; null when the object built is no VoValue.
    // Raises VoReflectionException when the type can be built by neither.
    static std::shared_ptr<VoValue> CreateInstanceFromType(const VoType& type);
    // The same for T; asserts "Could not create instance of type={0}" and
    // answers null when the result is none or no T.
    template <class T>
    static std::shared_ptr<T> CreateInstanceFromType() {
        std::shared_ptr<T> result = std::dynamic_pointer_cast<T>(CreateInstanceForTypeId(typeid(T)));
        if (!result) AssertCreatedInstance(typeid(T));
        return result;
    }
    // A constructor taking nothing, else one taking only VoValidityChecks;
    // publicOnly leaves out the non-public ones.
    static std::optional<VoValueConstructor> GetConstructorForReflection(const VoType& type, bool publicOnly);

    // The command factory asked by Decode; null (the default) turns patch
    // commands off. Process-wide.
    static void SetCommandFactory(CommandFactory factory) noexcept;
    static CommandFactory GetCommandFactory() noexcept;

protected:
    explicit VoValue(VoValidityChecks checks);
    explicit VoValue(std::shared_ptr<const VoValidator> validator);

    void AddSource(VoValueSource source);
    // The source of a store, then SetNeedsValidation: one walk up the chain.
    void StoreSource(VoValueSource source);
    void SetIsValidated() noexcept { _needsValidation = false; }
    void SetContainerKind(VoContainerKind kind) noexcept { _containerKind = static_cast<uint8_t>(kind); }

    // The validation by mode shared by every typed value.
    void ValidateByMode(VoValidationMode mode);
    // Compact JSON text of Encode(mask), "[null]" without a node.
    std::string EncodedText(VoValueSource sourceMask);

private:
    friend class VoValidator;
    friend class VoContainerOps;

    // Clears the persisted mark of the container and of each container above
    // it, up to the first one without it (nothing above that one has it).
    static void ForgetPersistedBranch(IVoValueContainer* container) noexcept;
    // Marks the container and each one above it as holding a decode failure,
    // up to the first that is marked already (everything above it is).
    static void MarkFailureBelow(IVoValueContainer* container) noexcept;
    void SetSourceBits(VoValueSource source) noexcept {
        if (source == Source()) return;
        _source = static_cast<uint16_t>(source);
        ForgetPersistedBranch(_container);
    }

    // The untyped halves of CreateInstanceFromType<T>, kept out of line so
    // that this header needs neither the registry nor the factory.
    static std::shared_ptr<VoValue> CreateInstanceForTypeId(const std::type_info& type);
    static void AssertCreatedInstance(const std::type_info& type);

    // What few values carry: failures, and a validator the value shares
    // ownership of (one that does not live for the program).
    struct Diagnostics {
        std::optional<VoDecodeError> decodeError;
        std::optional<std::string> customError;
        std::shared_ptr<const VoValidator> ownedValidator;
        bool Empty() const noexcept { return !decodeError && !customError && !ownedValidator; }
    };
    void TrimDiagnostics() noexcept;
    const std::string* CustomErrorText() const noexcept;
    void SetCustomErrorText(std::optional<std::string> text);

    IVoValueContainer* _container = nullptr;
    // Never null: a lasting key, or one of the value's own (_ownsKey). Most
    // keys are declared field names or list positions, which every instance
    // would otherwise copy.
    const std::string* _key;
    // Validators that live for the program (the cached ones) are held by a
    // plain pointer: no reference count to bump per value, nor to contend
    // on across threads.
    const VoValidator* _validator = nullptr;
    // Absent for healthy values with a lasting validator.
    std::unique_ptr<Diagnostics> _diagnostics;
    // Last, so that the typed value's first small members fill the padding
    // behind them: the base ends within 48 bytes with two bytes to spare.
    // A VoValueSource; every source bit is below 1 << 16.
    uint16_t _source = static_cast<uint16_t>(VoValueSource::Undefined);
    // A VoMergeRule (any value of it, named or not).
    uint8_t _mergeRule = static_cast<uint8_t>(VoMergeRule::Default);
    // Set while the value is made, configured or decoded, never while others
    // read it, so they may share a byte.
    // A VoContainerKind.
    uint8_t _containerKind : 2 = static_cast<uint8_t>(VoContainerKind::None);
    bool _syncEnabledSelf : 1 = true;
    bool _disableValidation : 1 = false;
    bool _ownsKey : 1 = false;
    // This value or one below it recorded a decode failure (see MayHoldDecodeFailure).
    bool _failureBelow : 1 = false;
    bool _needsValidation = true;
    // A save's marking of this branch would change nothing below this value: its
    // children were marked for AppBundle, and none changed source or moved since.
    // A save after a few changes then re-marks only the changed branches.
    bool _branchPersisted = false;
};
static_assert(static_cast<int32_t>(VoValueSource::ForceUploadAll) < (1 << 15), "sources fit the stored bits");
