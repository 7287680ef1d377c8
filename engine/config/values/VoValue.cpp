/*
 * Carries what config values have in common: key paths, source flags, validation requests, stored
 * failures and the entry points for JSON. Decode clears an earlier failure, offers object nodes to
 * the command factory and hands the rest to DecodeInternal, storing exceptions from decoding on
 * the value instead of passing them on. Values point up to their container, and changes travel
 * along that chain: a new source asks for validation and drops persisted marks, and a failure
 * marks the containers above it. Keys and validators are held as plain pointers to shared, lasting
 * objects where possible, and the value owns one only when it must. Rarely needed data sits in a
 * separate diagnostics block that is freed once it is empty.
 */
#include "engine/config/values/VoValue.h"

#include "engine/config/values/VoDecodeTarget.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"
#include "engine/config/values/VoValueViews.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/base/VoNumberConversions.h"
#include "platform/engine/EngineObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <typeinfo>

namespace {

// Only these flags are compared directly with a value's source in IsFromSource; the upload and
// sync flags of a mask are answered by asking the value.
constexpr VoValueSource kLayerBits = VoValueSource::Undefined | VoValueSource::CodeDefault | VoValueSource::AppBundle |
                                     VoValueSource::Downloaded | VoValueSource::LocalTest |
                                     VoValueSource::UnsavedChanges;

// While this is null, object nodes go straight to DecodeInternal.
std::atomic<VoValue::CommandFactory> gCommandFactory{nullptr};

// Whether the value is a patch command, by its class: a cross cast walks the
// whole class tree, and every decoded node asks. Each thread keeps the
// answers for its classes, in a table large enough for every value class
// the content uses. Classes whose slots collide take the next free one
// (slots are never emptied, so a search ends at the first free slot): two
// classes in one slot would each cast again whenever the other was asked last.
bool IsPatchCommand(const VoValue& value) {
    // A null type marks a free slot, which is what the zero-initialised table starts with.
    struct Answer {
        const std::type_info* type;
        bool command;
    };
    constexpr unsigned kAnswerBits = 10;
    // Must stay a power of two, because the probe below wraps with a mask of kSlots - 1.
    constexpr std::size_t kSlots = std::size_t{1} << kAnswerBits;
    constexpr std::size_t kProbes = 16;
    // Zero-initialised: no guard on each use.
    thread_local Answer answers[kSlots];
    const std::type_info& type = typeid(value);
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(&type);
    // The top 10 bits of the product give a slot from 0 to 1023. The multiplication spreads
    // addresses that differ in few bits, as those of neighbouring type objects do.
    const auto home = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - kAnswerBits));
    Answer* answer = &answers[home];
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
        // The mask wraps a run past the end of the table: home 1020 with probe 5 gives 1025, which
        // becomes slot 1.
        Answer& candidate = answers[(home + probe) & (kSlots - 1)];
        if (candidate.type == &type) return candidate.command;
        if (candidate.type == nullptr) {
            answer = &candidate;
            break;
        }
    }
    // A free slot, or the class's first slot when the run is full.
    answer->command = dynamic_cast<const IVoPatchCommand*>(&value) != nullptr;
    // Overwriting a taken slot loses just a cached answer: the class that had it casts again when
    // next asked. No slot becomes empty by it, so the other runs stay unbroken.
    answer->type = &type;
    return answer->command;
}

// The key of values without one. Never destroyed, so that values in static
// storage may be destroyed after it.
union LastingEmptyKey {
    // A union neither constructs nor destroys a std::string member by itself. The constructor
    // starts the string, and the empty destructor deliberately leaves it alive.
    LastingEmptyKey() : text() {}
    ~LastingEmptyKey() {}
    std::string text;
};
// Made on first use, so that values built during static initialisation find it.
const std::string* EmptyKey() {
    static LastingEmptyKey key;
    return &key.text;
}

// The keys of list positions, made a chunk at a time on first use and never
// freed: every list shares them. Positions past the table get keys of their own.
constexpr std::size_t kIndexKeyChunk = 1024;
// Together the chunks cover positions 0 to 1048575.
constexpr std::size_t kIndexKeyChunks = 1024;
// Null means that the chunk has not been made; a pointer, once stored, is not replaced.
std::atomic<const std::string*> gIndexKeys[kIndexKeyChunks];
// Held only while a chunk is made; finding an existing one takes no lock.
std::mutex gIndexKeysMutex;

// Returns the shared key of a position, or null past the table. Position 2500 lies in chunk 2 at
// slot 452, whose text is "2500".
const std::string* LastingIndexKey(std::size_t index) {
    const std::size_t chunkIndex = index / kIndexKeyChunk;
    if (chunkIndex >= kIndexKeyChunks) return nullptr;
    const std::string* chunk = gIndexKeys[chunkIndex].load(std::memory_order_acquire);
    if (chunk == nullptr) {
        std::lock_guard lock(gIndexKeysMutex);
        // Another thread may have made the chunk between the first look and the lock, so look
        // again. A relaxed load is enough, since the mutex already orders this thread after the
        // one that stored it.
        chunk = gIndexKeys[chunkIndex].load(std::memory_order_relaxed);
        if (chunk == nullptr) {
            auto* made = new std::string[kIndexKeyChunk];
            for (std::size_t i = 0; i < kIndexKeyChunk; ++i) made[i] = std::to_string(chunkIndex * kIndexKeyChunk + i);
            // Stored only after all strings are filled. The release pairs with the acquire loads
            // here and in SetIndexKey, so a reader that sees the pointer also sees finished
            // strings.
            gIndexKeys[chunkIndex].store(made, std::memory_order_release);
            chunk = made;
        }
    }
    return &chunk[index % kIndexKeyChunk];
}

// The reference keeps the thrown object's dynamic type, so the stored name is that of the actual
// exception class and not of std::exception.
VoDecodeError ErrorFrom(const std::exception& e) { return VoDecodeError{platform::TypeNameOf(typeid(e)), e.what()}; }

// Around the error; a failed save or a large download must not land whole
// in a message that is logged.
constexpr std::size_t kExcerptContext = 60;

// Continuation bytes have the form 10xxxxxx, so the two top bits decide.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Texts of up to 120 bytes are returned whole. Longer ones are cut to about 60 bytes on either
// side of offset; for 1000 bytes of ASCII and offset 300 that is bytes 240 to 359, with dots at
// both ends.
std::string JsonExcerpt(const std::string& text, std::size_t offset) {
    if (text.size() <= 2 * kExcerptContext) return text;
    // An offset past the end is pulled back, so that the excerpt shows the tail of the text.
    offset = std::min(offset, text.size());
    // Compared before subtracting, as the unsigned difference would wrap for an offset below 60.
    std::size_t begin = offset > kExcerptContext ? offset - kExcerptContext : 0;
    // Both ends are then moved outwards to character boundaries, so that a multi-byte character is
    // not split; the excerpt may grow by a few bytes.
    std::size_t end = std::min(text.size(), offset + kExcerptContext);
    while (begin > 0 && IsUtf8Continuation(text[begin])) --begin;
    while (end < text.size() && IsUtf8Continuation(text[end])) ++end;
    return (begin > 0 ? "..." : "") + text.substr(begin, end - begin) + (end < text.size() ? "..." : "");
}

}  // namespace

// ---------------------------------------------------------------------------
// Enumeration texts

// ---------------------------------------------------------------------------
// Exceptions

namespace {

std::string ConversionMessage(const VoValue* value, const std::string& askedType) {
    std::string keyPath = "[unknown]";
    std::string className = "[unknown]";
    if (value != nullptr) {
        keyPath = value->KeyPath();
        // Dereferencing a polymorphic value gives its actual class, which tells more than the key
        // when an override is missing.
        className = platform::TypeNameOf(typeid(*value));
    }
    return "VoValue with key=" + keyPath +
           " cannot be converted to type=" + (askedType.empty() ? std::string("[unknown]") : askedType) +
           "; Class=" + className;
}

std::string FoundNodeName(const boost::json::value* node) {
    // A null node reads "null" here, unlike the node type's own name.
    if (node == nullptr || node->is_null()) return "null";
    return ToString(VoJsonNodeTypeOf(*node));
}

}  // namespace

VoValueConversionException::VoValueConversionException(const VoValue* value, const std::string& askedType)
    : std::runtime_error(ConversionMessage(value, askedType)) {}

VoInvalidJsonNodeException::VoInvalidJsonNodeException(const boost::json::value* node, VoJsonNodeType expectedNodeType)
    : VoValidationException(std::string("Expected=") + ToString(expectedNodeType) + "; Found=" + FoundNodeName(node)) {}

// ---------------------------------------------------------------------------
// Construction

// ---------------------------------------------------------------------------
// Decode targets

void VoDecodeTarget::Claim(const VoValue& value) noexcept {
    // The first value constructed while a node is armed takes it. The VoValue base is constructed
    // before the members of a derived class, so the outer value claims the node and member values
    // built afterwards find nothing armed.
    if (current.armed == nullptr) return;
    current = {nullptr, &value, current.armed};
}

// Matched by address: every value but the one that claimed the node gets null.
const boost::json::value* VoDecodeTarget::NodeFor(const VoValue& value) noexcept {
    return current.target == &value ? current.node : nullptr;
}

const boost::json::object* VoDecodeTarget::ObjectFor(const VoValue& value) noexcept {
    const boost::json::value* node = NodeFor(value);
    const boost::json::object* object = node != nullptr ? node->if_object() : nullptr;
    // A node naming a class ("_classId") is not decoded by the value's own decode.
    if (object == nullptr || object->contains("_classId")) return nullptr;
    return object;
}

// Null stands for several cases: no claimed node, a node that is no object or names a class, or an
// absent key. A member that is present as JSON null gives a non-null pointer to that null.
const boost::json::value* VoDecodeTarget::MemberFor(const VoValue& value, const char* key) noexcept {
    const boost::json::object* object = ObjectFor(value);
    return object != nullptr ? object->if_contains(key) : nullptr;
}

VoValue::VoValue(VoValidityChecks checks) : _key(EmptyKey()), _validator(VoValidator::CachedValidator(checks)) {
    VoDecodeTarget::Claim(*this);
}

// The default validator is looked up only for a value given none.
VoValue::VoValue(std::shared_ptr<const VoValidator> validator)
    : _key(EmptyKey()),
      _validator(validator ? validator.get() : VoValidator::CachedValidator(VoValidityChecks::Default)) {
    VoDecodeTarget::Claim(*this);
    if (!validator) return;
    // A pointer without a control block is one of the lasting ones.
    if (validator.use_count() > 0) {
        _diagnostics = std::make_unique<Diagnostics>();
        // _validator was taken from this handle before the move. The share kept here is what holds
        // the validator alive for as long as the value points to it.
        _diagnostics->ownedValidator = std::move(validator);
    }
}

// Lasting keys are shared with other values, so only a key allocated by SetKey is freed.
VoValue::~VoValue() {
    if (_ownsKey) delete _key;
}

// ---------------------------------------------------------------------------
// Source and sync

bool VoValue::IsFromSource(VoValueSource mask) const {
    if (mask == VoValueSource::Any) return true;
    if (HasAny(mask & kLayerBits, Source())) return true;
    // ForceUploadAll turns dirtyOnly off, so any syncing value matches; RequiresUpload alone
    // matches only those with something to upload. If both flags are set, the wider one wins.
    if (HasAny(mask, VoValueSource::RequiresUpload | VoValueSource::ForceUploadAll) &&
        RequiresUpload(!HasAny(mask, VoValueSource::ForceUploadAll))) {
        return true;
    }
    // Looks at the value's own switch only; a value whose container does not sync is not matched
    // by this.
    if (HasAny(mask, VoValueSource::SyncExplicitlyDisabled)) return !_syncEnabledSelf;
    return false;
}

// Sync needs the whole chain: the value is writable, its own switch is on and its container syncs
// too. A value without a container gets false here.
bool VoValue::SyncEnabled() const {
    if (IsReadonly() || !_syncEnabledSelf) return false;
    return _container != nullptr && _container->AsValue().SyncEnabled();
}

// Leaves out the value's own switch and read-only state, and so tells whether sync could be on if
// the value allowed it.
bool VoValue::SyncEnabledInParent() const { return _container != nullptr && _container->AsValue().SyncEnabled(); }

// Without dirtyOnly, syncing is enough. Otherwise the value needs the upload mark itself, or its
// container must report it as needing upload.
bool VoValue::RequiresUpload(bool dirtyOnly) const {
    if (!SyncEnabled()) return false;
    if (!dirtyOnly) return true;
    if (HasAny(Source(), VoValueSource::RequiresUpload)) return true;
    return _container != nullptr && _container->ChildRequiresUpload(this);
}

bool VoValue::EncodingForUpload(VoValueSource mask) noexcept {
    return HasAny(mask, VoValueSource::RequiresUpload | VoValueSource::ForceUploadAll);
}

bool VoValue::MatchesSingleSource(VoValueSource mask, VoValueSource single) const {
    return HasAll(mask, single) && HasAll(Source(), single);
}

namespace {
// A change made while sync is on must be uploaded.
VoValueSource WithUploadMark(const VoValue& value, VoValueSource source) {
    // Sync is asked at the moment of the change, so a change made while it is off gets no mark
    // here.
    if (HasAny(source, VoValueSource::UnsavedChanges) && value.SyncEnabled()) source |= VoValueSource::RequiresUpload;
    return source;
}
}  // namespace

void VoValue::SetSource(VoValueSource source) {
    const VoValueSource marked = WithUploadMark(*this, source);
    // Compared before the bits are replaced. A value with unsaved changes asks again even when the
    // flags stay the same, since its content may have changed once more under them.
    if (marked != Source() || HasAny(Source(), VoValueSource::UnsavedChanges)) SetNeedsValidation();
    SetSourceBits(marked);
}

void VoValue::AddSource(VoValueSource source) {
    const VoValueSource marked = WithUploadMark(*this, source);
    // Unlike SetSource, this keeps the older flags, apart from Undefined and UnsavedChanges, which
    // last only if they are added again. AppBundle with UnsavedChanges plus Downloaded gives
    // AppBundle with Downloaded.
    const VoValueSource combined = (Source() & ~(VoValueSource::Undefined | VoValueSource::UnsavedChanges)) | marked;
    const bool changed = combined != Source();
    SetSourceBits(combined);
    if (changed || HasAny(source, VoValueSource::UnsavedChanges)) SetNeedsValidation();
}

void VoValue::MarkAsUnsaved() {
    AddSource(VoValueSource::UnsavedChanges);
    // Told after the value's own flags are set, so that a container that looks at the child finds
    // the new source.
    if (_container != nullptr) _container->OnChildSourceChanged(this, VoValueSource::UnsavedChanges, true);
}

// Replaces the source without adding an upload mark or asking for validation, which SetSource
// would do.
void VoValue::SetDidPersistData(VoValueSource source) {
    VoAssert::IsFalse(HasAny(source, VoValueSource::UnsavedChanges) && HasAny(Source(), VoValueSource::UnsavedChanges),
                      "SetDidPersistData with unsaved changes on both sides");
    SetSourceBits(source);
    // Nothing below a leaf is marked.
    _branchPersisted = source == VoValueSource::AppBundle;
}

void VoValue::ForgetPersistedBranch(IVoValueContainer* container) noexcept {
    for (IVoValueContainer* c = container; c != nullptr;) {
        VoValue& value = c->AsValue();
        // Stopping here relies on a rule: above a container without the mark, no container has it.
        // Repeated changes in one branch therefore end at the first step.
        if (!value._branchPersisted) return;
        value._branchPersisted = false;
        c = value._container;
    }
}

// ---------------------------------------------------------------------------
// Keys

void VoValue::SetKey(std::string key) {
    // An owned string is reused for later keys, even for an empty one, and is freed only by
    // SetLastingKey or the destructor.
    if (_ownsKey) {
        // Allocated by this value as a mutable string.
        *const_cast<std::string*>(_key) = std::move(key);
    } else if (key.empty()) {
        _key = EmptyKey();
    } else {
        // Allocated before the flag is set: if the allocation throws, the value still has its old
        // shared key and owns nothing.
        _key = new std::string(std::move(key));
        _ownsKey = true;
    }
}

// The string must outlive the value, as only its address is kept. It must not be the value's own
// key, which is deleted before the address is stored.
void VoValue::SetLastingKey(const std::string& key) noexcept {
    if (_ownsKey) delete _key;
    _key = &key;
    _ownsKey = false;
}

namespace {

// A chunk not made yet, a position past the table or a key of the value's own.
[[gnu::noinline]] void SetIndexKeyOutOfLine(VoValue& value, std::size_t index) {
    if (const std::string* key = LastingIndexKey(index)) {
        value.SetLastingKey(*key);
    } else {
        value.SetKey(std::to_string(index));
    }
}

}  // namespace

// Once per list item: the common case, a lasting key whose chunk is made, in
// a frame that saves no registers.
void VoValue::SetIndexKey(std::size_t index) {
    // The range check must come before the array access below. An owned key goes the slower way,
    // because it has to be freed or reused rather than overwritten.
    if (index < kIndexKeyChunk * kIndexKeyChunks && !_ownsKey) {
        if (const std::string* chunk = gIndexKeys[index / kIndexKeyChunk].load(std::memory_order_acquire)) {
            _key = &chunk[index % kIndexKeyChunk];
            return;
        }
    }
    SetIndexKeyOutOfLine(*this, index);
}

// An item that knows its own key decides the text itself. Otherwise an item of a list gets
// brackets, so key 3 reads "[3]", and other values give their plain key.
std::string VoValue::GetKeyForKeyPath(const VoValue& value) {
    if (const auto* keyed = dynamic_cast<const IVoKeyedItem*>(&value)) return keyed->GetItemKey();
    if (!value.Key().empty() && value._container != nullptr &&
        value._container->AsValue().NativeType() == VoValueNativeType::List) {
        return "[" + value.Key() + "]";
    }
    return value.Key();
}

std::string VoValue::ParentKeyPath() const {
    std::vector<std::string> keys;
    for (const IVoValueContainer* c = _container; c != nullptr; c = c->AsValue()._container) {
        std::string key = GetKeyForKeyPath(c->AsValue());
        // Containers without a key, often the root, are left out, so that no stray dots appear.
        if (!key.empty()) keys.push_back(std::move(key));
    }
    std::string path;
    // Keys were collected from the innermost container outwards and are joined in reverse. A root
    // without a key, a list "units" and its item 2 give "units.[2]".
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!path.empty()) path += '.';
        path += *it;
    }
    return path;
}

std::string VoValue::KeyPath() const {
    std::string parent = ParentKeyPath();
    std::string own = GetKeyForKeyPath(*this);
    if (parent.empty()) return own;
    return parent + "." + own;
}

// ---------------------------------------------------------------------------
// Conversions

double VoValue::AsDouble() const { throw VoValueConversionException(this, "double"); }
bool VoValue::AsBool() const { throw VoValueConversionException(this, "bool"); }
std::optional<std::string> VoValue::AsString() const { throw VoValueConversionException(this, "string"); }
// These return references, so a value of the wrong kind can only answer by throwing; there is no
// null to test for.
IVoValueContainer& VoValue::AsContainer() { throw VoValueConversionException(this, "IVoValueContainer"); }
IVoDictionary& VoValue::AsDictionary() { throw VoValueConversionException(this, "IVoDictionary"); }
IVoList& VoValue::AsList() { throw VoValueConversionException(this, "IVoList"); }
IVoUnion& VoValue::AsUnion() { throw VoValueConversionException(this, "IVoUnion"); }

// Built on AsDouble, as AsFloat is, so a class that overrides AsDouble gets these two with it, and
// one that does not throws an error naming "double".
int32_t VoValue::AsInt() const { return VoClampToInt32(AsDouble()); }
float VoValue::AsFloat() const { return VoNarrowToFloat(AsDouble()); }

void VoValue::GetValidationSet(std::vector<std::shared_ptr<VoValue>>&, std::vector<std::string>&) const {}

// ---------------------------------------------------------------------------
// Validation

void VoValue::SetNeedsValidation() {
    // Goes up to the top without stopping at values already marked, unlike the walks for persisted
    // and failure marks.
    for (VoValue* value = this; value != nullptr;
         value = value->_container != nullptr ? &value->_container->AsValue() : nullptr) {
        value->_needsValidation = true;
    }
}

// Replaces the source and always asks for validation, where SetSource asks only on a change or
// over unsaved changes. For most kinds a single walk up the containers does the work of two.
void VoValue::StoreSource(VoValueSource source) {
    // A union passes its source on to its type id and its member: the one
    // override of SetSource, reached for the kind Other only.
    if (ContainerKind() == VoContainerKind::Other) {
        SetSource(source);
        SetNeedsValidation();
        return;
    }
    const VoValueSource marked = WithUploadMark(*this, source);
    // As SetSourceBits then SetNeedsValidation: the persisted marks are cleared
    // up to the first container without one, the need for validation all the way.
    bool forget = marked != Source();
    // The source is kept in 16 bits, so a flag above them would be lost here.
    _source = static_cast<uint16_t>(marked);
    _needsValidation = true;
    for (IVoValueContainer* c = _container; c != nullptr;) {
        VoValue& value = c->AsValue();
        value._needsValidation = true;
        if (forget) {
            forget = value._branchPersisted;
            value._branchPersisted = false;
        }
        c = value._container;
    }
}

VoValidityChecks VoValue::Checks() const { return _validator->Checks(); }

bool VoValue::DisableValidation() const { return _disableValidation || !VoApplication::IsEditor(); }

// Only the containers are asked: one undefined container anywhere above is enough, while the
// value's own undefined state does not count.
bool VoValue::SkipValidation() const {
    for (const IVoValueContainer* c = _container; c != nullptr; c = c->AsValue()._container) {
        if (c->AsValue().IsUndefined()) return true;
    }
    return false;
}

// A valid value is left untouched, and so keeps its source.
void VoValue::ConformValue(VoValueSource source) {
    if (!IsValid()) ConformValueInternal(source);
}

// Force overrides both the value's own switch and the editor-only rule. Without force, validation
// runs only in the editor and only for values that have not switched it off.
void VoValue::Validate(VoValidationMode mode, bool force) {
    if (_disableValidation) {
        if (force) ValidateInner(mode);
    } else if (force || VoApplication::IsEditor()) {
        ValidateInner(mode);
    }
}

void VoValue::ValidateByMode(VoValidationMode mode) {
    // Status and validated mark are settled before the mode is looked at, so they hold even if a
    // throw follows, and an unknown mode is noticed only for an invalid value.
    UpdateValidStatus(true);
    SetIsValidated();
    if (IsValid()) return;
    const auto number = static_cast<uint32_t>(mode);
    // As an unsigned number a negative mode becomes very large, -1 for example 4294967295, so one
    // comparison covers both ends. It takes ThrowErrors as the highest mode.
    if (number > static_cast<uint32_t>(VoValidationMode::ThrowErrors)) {
        throw VoArgumentOutOfRangeException("mode", static_cast<int32_t>(mode));
    }
    switch (mode) {
        case VoValidationMode::Silent: return;
        case VoValidationMode::Fix:
            // The repair is stored as an unsaved change. The decode error is dropped after it, as
            // the value no longer stands for the node that failed.
            ConformValue(VoValueSource::UnsavedChanges);
            SetDecodeException(std::nullopt);
            return;
        case VoValidationMode::LogErrors:
        case VoValidationMode::ThrowErrors: {
            std::string message = "Invalid config value=" + KeyPath() + "; Reason=" + GetValidationMessage(true) +
                                  "; Source=" + ::ToString(Source());
            if (mode == VoValidationMode::ThrowErrors) throw VoValidationException(message);
            VoDebug::LogProd("{0}", message);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Diagnostics kept on the value

const VoDecodeError* VoValue::DecodeException() const noexcept {
    // Points into the diagnostics block, so the pointer must not be kept across a call that stores
    // or clears an error.
    return _diagnostics && _diagnostics->decodeError ? &*_diagnostics->decodeError : nullptr;
}

bool IVoValueContainer::IterateChildren(const VoValueIteratorDelegate& visitor) {
    const IVoValueContainer* self = this;
    // Null entries and values belonging to another container answer true without reaching the
    // visitor, so only the visitor itself can answer false.
    return IterateValues(
        [&](VoValue* value) { return value == nullptr || value->Container() != self || visitor(value); });
}

void VoValue::MarkFailureBelow(IVoValueContainer* container) noexcept {
    for (IVoValueContainer* c = container; c != nullptr; c = c->AsValue()._container) {
        VoValue& value = c->AsValue();
        // A marked container implies marked containers all the way up, so many failures in one
        // branch cost one full walk.
        if (value._failureBelow) return;
        value._failureBelow = true;
    }
}

void VoValue::SetDecodeException(std::optional<VoDecodeError> error) {
    // If the mark is already set, the containers above have it too. Clearing an error does not
    // take the marks back here.
    if (error && !_failureBelow) {
        _failureBelow = true;
        MarkFailureBelow(_container);
    }
    // Clearing an error that was never stored must not allocate a block.
    if (!error && !_diagnostics) return;
    if (!_diagnostics) _diagnostics = std::make_unique<Diagnostics>();
    _diagnostics->decodeError = std::move(error);
    TrimDiagnostics();
}

void VoValue::SetDecodeExceptionFromCurrent() {
    try {
        // Rethrows the exception being handled in order to sort it by type. This may only be
        // called from within a catch handler, since with no active exception the bare throw ends
        // the program.
        throw;
    } catch (const std::exception& e) {
        SetDecodeException(ErrorFrom(e));
    } catch (...) {
        SetDecodeException(VoDecodeError{"unknown", "Unknown failure"});
    }
}

const std::string* VoValue::CustomErrorText() const noexcept {
    return _diagnostics && _diagnostics->customError ? &*_diagnostics->customError : nullptr;
}

void VoValue::SetCustomErrorText(std::optional<std::string> text) {
    // As for decode errors, clearing a text where nothing is kept allocates nothing.
    if (!text && !_diagnostics) return;
    if (!_diagnostics) _diagnostics = std::make_unique<Diagnostics>();
    _diagnostics->customError = std::move(text);
    TrimDiagnostics();
}

// Called after each change that may empty the block. A null block is the ordinary state, and
// Decode tests for it to skip clearing a failure.
void VoValue::TrimDiagnostics() noexcept {
    if (_diagnostics && _diagnostics->Empty()) _diagnostics.reset();
}

// ---------------------------------------------------------------------------
// JSON

void VoValue::SetCommandFactory(CommandFactory factory) noexcept { gCommandFactory.store(factory); }
VoValue::CommandFactory VoValue::GetCommandFactory() noexcept { return gCommandFactory.load(); }

namespace {

// Out of line, as few values hold a failure.
[[gnu::noinline]] void ClearDecodeFailure(VoValue& value) { value.SetDecodeException(std::nullopt); }

// Decode's part for an object node, which may stand for a command set: out
// of line, so that the other nodes (most of them) take a lighter frame.
[[gnu::noinline]] void DecodeObjectNode(VoValue& value, const boost::json::value& node, VoValueSource source) {
    try {
        if (VoValue::CommandFactory factory = VoValue::GetCommandFactory();
            factory != nullptr && !IsPatchCommand(value)) {
            // Null from the factory means that the node is plain data, which is then decoded as
            // usual. The shared pointer keeps the commands alive while they are applied.
            if (std::shared_ptr<VoValue> commands = factory(node, value)) {
                value.ProcessCommand(commands.get(), source);
                return;
            }
        }
        value.DecodeInternal(node, source);
    } catch (...) {
        // Failures of the factory, of a command and of the decode itself all end here. What was
        // already changed on the value is not rolled back.
        value.SetDecodeExceptionFromCurrent();
    }
}

}  // namespace

// Exceptions thrown while decoding are stored and not passed on, so callers must ask
// DecodeException. An earlier failure is cleared first, or it would outlast a successful decode.
void VoValue::Decode(const boost::json::value& node, VoValueSource source) {
    // Most values hold no failure to clear.
    if (_diagnostics) ClearDecodeFailure(*this);
    // A command set is an object.
    if (node.is_object()) {
        DecodeObjectNode(*this, node, source);
        return;
    }
    try {
        if (node.is_null()) {
            // A JSON null is no failure: it makes the value undefined and still records where that
            // came from.
            SetAsUndefined(source);
            return;
        }
        DecodeInternal(node, source);
    } catch (...) {
        SetDecodeExceptionFromCurrent();
    }
}

void VoValue::ProcessCommand(VoValue* command, VoValueSource source) {
    // The cast also gives null for a null command, which then reaches the throw below.
    if (auto* patch = dynamic_cast<IVoPatchCommand*>(command)) {
        patch->Apply(*this, source);
        return;
    }
    // Null is tested first, because typeid on a dereferenced null pointer throws std::bad_typeid
    // and would hide the real message.
    const std::string typeName = command != nullptr ? platform::TypeNameOf(typeid(*command)) : std::string("null");
    throw std::invalid_argument("Unsupported Command=" + typeName + " for object=" + KeyPath());
}

// False means that nothing in the value matched the mask and nothing was written. ToJsonString
// turns that into an empty text and EncodedText into "[null]".
bool VoValue::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    std::optional<boost::json::value> node = Encode(sourceMask);
    if (!node) return false;
    writer.Value(*node);
    return true;
}

std::string VoValue::ToJsonString(int indent, VoValueSource sourceMask) {
    VoJsonTextWriter writer(indent);
    if (!WriteJson(writer, sourceMask)) return {};
    return writer.Take();
}

std::string VoValue::EncodedText(VoValueSource sourceMask) {
    VoJsonTextWriter writer(0);
    if (!WriteJson(writer, sourceMask)) return "[null]";
    return writer.Take();
}

std::optional<boost::json::value> VoValue::DecodeJson(const std::string& text, const std::string& keyPath,
                                                      std::optional<VoDecodeError>& failure) {
    // Reset first, so that afterwards exactly one of the two is set: the returned node or the
    // failure.
    failure.reset();
    try {
        VoJsonParseResult parsed = VoJson::Parse(text);
        // A document that is just null counts as a failure too. It has no error offset, so its
        // excerpt starts at 0.
        if (!parsed.Value || parsed.Value->is_null()) {
            const std::size_t at = parsed.Value ? 0 : parsed.ErrorOffset;
            // Caught by the handler below, so that unparsable text and exceptions from the parser
            // are reported the same way.
            throw std::runtime_error("Error parsing json string for file " + keyPath +
                                     "; json=" + JsonExcerpt(text, at));
        }
        return std::move(*parsed.Value);
    } catch (const std::exception& e) {
        failure = ErrorFrom(e);
    } catch (...) {
        failure = VoDecodeError{"unknown", "Unknown failure"};
    }
    return std::nullopt;
}

// Returns a reference into the node, without a copy, so the node must outlive its use. A mismatch
// throws with the expected and the found kind; another T does not compile.
template <class T>
const T& VoValue::CastJsonNode(const boost::json::value& node) {
    if constexpr (std::is_same_v<T, boost::json::object>) {
        if (const auto* object = node.if_object()) return *object;
        throw VoInvalidJsonNodeException(&node, VoJsonNodeType::Object);
    } else if constexpr (std::is_same_v<T, boost::json::array>) {
        if (const auto* array = node.if_array()) return *array;
        throw VoInvalidJsonNodeException(&node, VoJsonNodeType::Array);
    } else if constexpr (std::is_same_v<T, boost::json::string>) {
        if (const auto* string = node.if_string()) return *string;
        throw VoInvalidJsonNodeException(&node, VoJsonNodeType::String);
    } else {
        static_assert(std::is_same_v<T, bool>);
        if (const auto* boolean = node.if_bool()) return *boolean;
        throw VoInvalidJsonNodeException(&node, VoJsonNodeType::Boolean);
    }
}

// The template is defined in a source file, so other translation units can link only to the four
// types instantiated here.
template const boost::json::object& VoValue::CastJsonNode<boost::json::object>(const boost::json::value&);
template const boost::json::array& VoValue::CastJsonNode<boost::json::array>(const boost::json::value&);
template const boost::json::string& VoValue::CastJsonNode<boost::json::string>(const boost::json::value&);
template const bool& VoValue::CastJsonNode<bool>(const boost::json::value&);

// Boost.JSON holds a number as one of three kinds, and each is accepted. Integers beyond 2^53 may
// be rounded: 9007199254740993 becomes 9007199254740992. A number written as a string throws.
double VoValue::CastJsonNumber(const boost::json::value& node) {
    switch (node.kind()) {
        case boost::json::kind::int64: return static_cast<double>(node.get_int64());
        case boost::json::kind::uint64: return static_cast<double>(node.get_uint64());
        case boost::json::kind::double_: return node.get_double();
        default: throw VoInvalidJsonNodeException(&node, VoJsonNodeType::Number);
    }
}
