/*
 * Keeps one member value together with the id of its type, and creates, encodes, decodes and
 * validates the two as a unit. The id is matched against a table of possible types; its index
 * there selects the type to create, and the new member must pass the union's member check before
 * it is stored. Tables are interned in a global list that is read without a lock and shared by
 * unions with equal lists, so they must not change once published, apart from their atomic caches.
 * Members are stored through SetValueInternal, which keeps their container pointer in step with
 * the union.
 */
#include "engine/config/containers/VoUnion.h"

#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueBlock.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::string TypeText(const VoType* type) { return type != nullptr ? type->FullName() : std::string("[null]"); }

std::string IdText(const VoStringSet& id) { return id.Value().value_or(std::string("[null]")); }

// The constructor's rules for the lists.
void AssertTypes(const std::vector<const VoType*>& types, const std::vector<std::string>& ids,
                 const VoType* memberBase) {
    VoAssert::IsTrue(ids.size() == types.size(), "PossibleTypesIDs.Length != PossibleTypes.Length");
    for (size_t i = 0; i < types.size(); ++i) {
        const VoType* type = types[i];
        // A missing type is skipped after its assertion, because the checks below dereference it.
        if (!VoAssert::IsTrue(type != nullptr, "VoUnion possible type at index={0} is missing", i)) continue;
        if (memberBase != nullptr) {
            VoAssert::IsTrue(type->IsAssignableTo(*memberBase), "VoUnion possible type={0} is not a {1}",
                             type->FullName(), memberBase->FullName());
        }
        // The index is tested again because a length mismatch was only asserted above, and the
        // loop runs over the types.
        VoAssert::IsTrue(i < ids.size() && !ids[i].empty(), "VoUnion possible type={0} has no type id",
                         type->FullName());
    }
}

// Every table built so far, newest first; only ever prepended to.
std::atomic<const VoUnionTypes*> gUnionTypes{nullptr};
// Held only while a new table is linked in; lookups that find their table never take it.
std::mutex gUnionTypesBuilding;

}  // namespace

// ---------------------------------------------------------------------------
// Shared type tables

VoUnionTypes::VoUnionTypes(const std::vector<const VoType*>& possibleTypes,
                           const std::vector<std::string>* possibleTypeIds, const VoType* memberBase)
    : _types(possibleTypes),
      _memberBase(memberBase),
      _namedByTypes(possibleTypeIds == nullptr),
      _passed(std::make_unique<std::atomic<const PassedCheck*>[]>(possibleTypes.size())),
      _creators(std::make_unique<std::atomic<const Creator*>[]>(possibleTypes.size())) {
    // The ids are copied, so the table does not depend on the caller's list.
    if (possibleTypeIds != nullptr) {
        _ids = *possibleTypeIds;
    } else {
        _ids.reserve(_types.size());
        // A null type still gets an entry, which keeps ids and types aligned by index. Its empty
        // id and null pointer both make the table unsound.
        for (const VoType* type : _types) _ids.push_back(type != nullptr ? type->Name() : "");
    }
}

VoUnionTypes::~VoUnionTypes() {
    // Only the passed checks are owned here; the creators belong to the value factory. Intern
    // deletes a table only before it is published, when no other thread can see it, so relaxed
    // loads are enough.
    for (size_t i = 0; i < _types.size(); ++i) delete _passed[i].load(std::memory_order_relaxed);
}

bool VoUnionTypes::PassesMemberCheck(size_t index, const VoValue& value, MemberCheck check) const {
    // typeid on a polymorphic reference gives the class of the object itself, not VoValue.
    const std::type_info& type = typeid(value);
    std::atomic<const PassedCheck*>& slot = _passed[index];
    if (const PassedCheck* passed = slot.load(std::memory_order_acquire)) {
        // The check is compared too, since one table can serve callers with different check
        // functions. The classes are compared by value, because type_info objects need not be
        // unique by address. Anything other than the kept pair simply runs the check again.
        if (passed->check == check && *passed->type == type) return true;
        return check(value);
    }
    // A failure is not kept, so a class that does not pass is checked each time.
    if (!check(value)) return false;
    // The first class to pass is kept; a thread that loses the race keeps none.
    auto kept = std::make_unique<const PassedCheck>(PassedCheck{&type, check});
    const PassedCheck* none = nullptr;
    // Ownership moves to the slot only if the exchange succeeds; otherwise the unique_ptr frees
    // the copy.
    if (slot.compare_exchange_strong(none, kept.get(), std::memory_order_acq_rel)) kept.release();
    return true;
}

std::shared_ptr<VoValue> VoUnionTypes::CreateMember(size_t index) const {
    const VoType& type = *_types[index];
    // Read before the lookup: if the factory's table changes in between, the creator is filed
    // under the older number, and the next call sees the mismatch and looks it up again.
    const uint32_t generation = VoValueFactory::Generation();
    const Creator* creator = nullptr;
    if (_creatorsGeneration.load(std::memory_order_acquire) == generation) {
        creator = _creators[index].load(std::memory_order_acquire);
    }
    if (creator == nullptr) {
        creator = VoValueFactory::FindCreator(type.TypeId());
        // A type without a generated creator takes this route on every call, as there is nothing
        // to keep for it.
        if (creator == nullptr) return VoValueFactory::CreateInstanceFromType(type);
        // A table dropped for tests leaves nothing kept from it in use.
        if (_creatorsGeneration.load(std::memory_order_acquire) != generation) {
            // All slots are cleared before the new generation is stored with release, so a thread
            // that reads the new number with acquire also sees the clearing.
            for (size_t i = 0; i < _types.size(); ++i) _creators[i].store(nullptr, std::memory_order_relaxed);
            _creatorsGeneration.store(generation, std::memory_order_release);
        }
        _creators[index].store(creator, std::memory_order_release);
    }
    // A creator may return null; the type's constructor is tried then.
    if (std::shared_ptr<VoValue> value = (*creator)()) return value;
    return VoValueFactory::CreateByConstructor(type);
}

bool VoUnionTypes::Matches(const std::vector<const VoType*>& possibleTypes,
                           const std::vector<std::string>* possibleTypeIds, const VoType* memberBase) const {
    // Order counts: {A, B} and {B, A} are two tables. So does the way the ids were given: explicit
    // ids that equal the class names do not share a table with ids taken from the types.
    if (memberBase != _memberBase || _namedByTypes != (possibleTypeIds == nullptr) || possibleTypes != _types) {
        return false;
    }
    return possibleTypeIds == nullptr || *possibleTypeIds == _ids;
}

const VoUnionTypes& VoUnionTypes::Intern(const std::vector<const VoType*>& possibleTypes,
                                         const std::vector<std::string>* possibleTypeIds, const VoType* memberBase) {
    const auto find = [&](const VoUnionTypes* table) {
        for (; table != nullptr; table = table->_next) {
            if (table->Matches(possibleTypes, possibleTypeIds, memberBase)) return table;
        }
        return static_cast<const VoUnionTypes*>(nullptr);
    };
    // Tables are complete before they are published (release), and the list
    // only grows at its head, so a reader walks it without the lock.
    if (const VoUnionTypes* found = find(gUnionTypes.load(std::memory_order_acquire))) return *found;

    // Built outside the lock, so two threads may build equal tables at once; the one that comes
    // second to the lock drops its own.
    auto* built = new VoUnionTypes(possibleTypes, possibleTypeIds, memberBase);
    // Worked out before publishing, since readers use the flag without a lock.
    built->_sound = [&] {
        // Quietly: a broken list asserts for each instance (see Sound).
        bool sound = built->_ids.size() == built->_types.size();
        for (size_t i = 0; sound && i < built->_types.size(); ++i) {
            const VoType* type = built->_types[i];
            sound = type != nullptr && (memberBase == nullptr || type->IsAssignableTo(*memberBase)) &&
                    !built->_ids[i].empty();
        }
        return sound;
    }();
    std::lock_guard lock(gUnionTypesBuilding);
    const VoUnionTypes* head = gUnionTypes.load(std::memory_order_acquire);
    // Searched again under the lock, as another thread may have published the same lists since the
    // first search.
    if (const VoUnionTypes* found = find(head)) {
        delete built;
        return *found;
    }
    // The link must be set before the store, or a reader could start at the new head and miss the
    // older tables.
    built->_next = head;
    gUnionTypes.store(built, std::memory_order_release);
    return *built;
}

// ---------------------------------------------------------------------------
// Construction

VoUnionBase::VoUnionBase(std::vector<const VoType*> possibleTypes, const std::vector<std::string>* possibleTypeIds,
                         VoValidityChecks checks, const VoType* memberBase, MemberCheck isMember)
    : VoValueT(checks),
      _types(&VoUnionTypes::Intern(possibleTypes, possibleTypeIds, memberBase)),
      _valueTypeId(VoStringSet::Text(), &_types->Ids(), Checks()),
      _isMember(isMember) {
    Initialize();
}

VoUnionBase::VoUnionBase(std::vector<const VoType*> possibleTypes, const std::vector<std::string>* possibleTypeIds,
                         std::shared_ptr<const VoValidator> validator, const VoType* memberBase, MemberCheck isMember)
    : VoValueT(std::move(validator)),
      _types(&VoUnionTypes::Intern(possibleTypes, possibleTypeIds, memberBase)),
      _valueTypeId(VoStringSet::Text(), &_types->Ids(), Checks()),
      _isMember(isMember) {
    Initialize();
}

// Skips the search through the interned tables, which the other constructors do for each instance.
VoUnionBase::VoUnionBase(const VoUnionTypes& types, VoValidityChecks checks, MemberCheck isMember)
    : VoValueT(checks), _types(&types), _valueTypeId(VoStringSet::Text(), &types.Ids(), Checks()), _isMember(isMember) {
    Initialize();
}

void VoUnionBase::Initialize() {
    SetContainerKind(VoContainerKind::Other);
    // Runs for each instance over an unsound table, so a broken list is reported by every union
    // that uses it and not just by the first.
    if (!_types->Sound()) AssertTypes(_types->Types(), _types->Ids(), _types->MemberBase());

    // Undefined as the union is, without a member: nothing to store.
    _valueTypeId.SetContainer(this);
    // During construction this virtual call reaches VoUnionBase's own SetSource, not an override
    // in a derived class. It marks the type id as well.
    if (Validator()->AllowUndefined()) SetSource(VoValueSource::CodeDefault);
}

VoUnionBase::~VoUnionBase() {
    // The member is shared and may outlive the union, so its pointer back to the union has to be
    // cleared.
    Unlink(Value().get());
    if (_valueTypeId.Container() == static_cast<IVoValueContainer*>(this)) {
        _valueTypeId.SetContainer(nullptr);
    }
}

void VoUnionBase::Unlink(VoValue* member) noexcept {
    // A member that has since been given to another container keeps that link.
    if (member != nullptr && member->Container() == static_cast<IVoValueContainer*>(this)) {
        member->SetContainer(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Sources and the member

void VoUnionBase::SetSource(VoValueSource source) {
    VoValue::SetSource(source);
    // The type id and the member follow the union's source, so a later Encode with a source mask
    // finds all three alike.
    _valueTypeId.SetSource(source);
    if (VoValue* member = Value().get()) member->SetSource(source);
}

void VoUnionBase::SetValueInternal(Member value, VoValueSource source) {
    // Holds the old member alive past the store, so that it can still be unlinked.
    const Member old = Value();
    VoValueT::SetValueInternal(std::move(value), source);
    VoValue* member = Value().get();
    // Storing the same member again must not unlink it; otherwise the old one loses its container
    // before the new one gets it.
    if (old.get() != member) Unlink(old.get());
    if (member != nullptr) member->SetContainer(this);
}

void VoUnionBase::OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) {
    // A change of the member always defines the union; one of the type id
    // alone only when reported so.
    if ((child != nullptr && child == Value().get()) || definesParent || !IsUndefined()) AddSource(source);
    // The container above sees the union as the changed child, not the member or the type id.
    if (IVoValueContainer* container = Container()) container->OnChildSourceChanged(this, source, definesParent);
}

bool VoUnionBase::IsEmpty() const {
    const VoValue* member = Value().get();
    return member == nullptr || member->IsEmpty();
}

// ---------------------------------------------------------------------------
// Types

int VoUnionBase::GetValueTypeIndex() const {
    const VoStringSet::Text& id = _valueTypeId.Value();
    if (!id) return -1;
    const std::vector<std::string>& ids = _types->Ids();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The match is exact: with ids {"Circle", "Square"}, "Square" gives 1 and "square" gives
        // -1. With duplicate ids the first wins.
        if (ids[i] == *id) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> VoUnionBase::IdForType(const VoType* type) const {
    if (type == nullptr) return std::nullopt;
    const std::vector<const VoType*>& types = _types->Types();
    const std::vector<std::string>& ids = _types->Ids();
    // Both lengths bound the loop, because an unsound table may hold lists of different sizes.
    // Types are compared by pointer, so a derived class does not get the id of its base.
    for (size_t i = 0; i < types.size() && i < ids.size(); ++i) {
        if (types[i] == type) return ids[i];
    }
    return std::nullopt;
}

void VoUnionBase::CreateUnionValue(VoValueSource source, bool allowNoType) {
    const int index = GetValueTypeIndex();
    const VoType* type = TypeAt(index);
    // The messages' texts are made only for a failure.
    if (!allowNoType && type == nullptr) {
        VoAssert::IsTrue(false, "Attempt to create VoUnion value of undefined type={0}; type id={1}", TypeText(type),
                         IdText(_valueTypeId));
    }
    if (type == nullptr) {
        // An id that names no type clears the old member, whether or not that was asserted above.
        // The id itself stays as it is.
        SetValueInternal(nullptr, source);
        return;
    }
    Member instance = _types->CreateMember(static_cast<size_t>(index));
    // The table's types may not have been checked against the member base, which can be
    // unregistered, so the created value is checked as well. A value that fails is dropped and
    // handled like a failed creation.
    if (instance && !_types->PassesMemberCheck(static_cast<size_t>(index), *instance, _isMember)) {
        instance.reset();
    }
    if (instance == nullptr) {
        VoAssert::IsTrue(false, "Could not create VoUnion value of type={0}; type id={1}", TypeText(type),
                         IdText(_valueTypeId));
    }
    // After a failed creation this stores null, so the previous member does not stay behind under
    // the new id.
    SetValueInternal(std::move(instance), source);
}

// ---------------------------------------------------------------------------
// JSON

std::optional<boost::json::value> VoUnionBase::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    boost::json::object object;
    std::optional<boost::json::value> id = _valueTypeId.Encode(sourceMask);
    // Both parts are written as {"_type": "Circle", "_value": ...}. An id without an encoding for
    // this mask becomes JSON null, so the key is always there.
    object.emplace(TypeJsonKey, id ? std::move(*id) : boost::json::value());
    if (VoValue* member = Value().get()) {
        std::optional<boost::json::value> node = member->Encode(sourceMask);
        // Without a member the "_value" key is left out; a member that encodes to nothing under
        // the mask is written as null.
        object.emplace(ValueJsonKey, node ? std::move(*node) : boost::json::value());
    }
    return boost::json::value(std::move(object));
}

void VoUnionBase::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    // Only a union that is already defined merges; the first decode goes on below even under the
    // Custom rule.
    if (!IsUndefined() && EffectiveMergeRule() == VoMergeRule::Custom) {
        VoConfigUtils::RunContainerCustomMerge(*this, node, source);
        return;
    }
    const boost::json::object& object = CastJsonNode<boost::json::object>(node);
    const boost::json::value* id = nullptr;
    const boost::json::value* content = nullptr;
    // Both entries are collected before either is used, since the member can only be created once
    // the id is known and the JSON may list the keys in any order. Other keys are ignored.
    for (const auto& entry : object) {
        const std::string_view key = entry.key();
        if (key == TypeJsonKey) {
            id = &entry.value();
        } else if (key == ValueJsonKey) {
            content = &entry.value();
        }
    }
    // The type id keeps its own decode errors; a missing id stays as it was.
    if (id != nullptr) _valueTypeId.Decode(*id, source);
    // Creates a fresh member even when the id has not changed, so nothing of the previous one is
    // merged in. An unknown id is allowed here and leaves no member.
    CreateUnionValue(source, true);
    Member member = Value();
    // A missing or null "_value" leaves the new member as it was created.
    if (member && content != nullptr && !content->is_null()) member->Decode(*content, source);
    // Storing the member once more changes a source only when its decode
    // left one of the three otherwise (a union member passes it on further).
    if (member != nullptr && member.get() == Value().get() && !HasAny(source, VoValueSource::UnsavedChanges) &&
        Source() == source && _valueTypeId.Source() == source && member->Source() == source &&
        member->ContainerKind() != VoContainerKind::Other &&
        member->Container() == static_cast<IVoValueContainer*>(this)) {
        SetNeedsValidation();
        return;
    }
    SetValueInternal(std::move(member), source);
}

// ---------------------------------------------------------------------------
// Resets, validation, walks

void VoUnionBase::SetToDefault(VoValueSource source) {
    _valueTypeId.SetToDefault(source);
    // The member comes from the union's own default and is not created from the reset id.
    SetValueInternal(GetDefault(nullptr), source);
}

void VoUnionBase::ConformValueInternal(VoValueSource source) {
    // A union without a value is given its default as a whole; otherwise the id and the member are
    // conformed one by one, and the member is not replaced here.
    if (IsNullOrUndefined()) {
        SetToDefault(source);
        return;
    }
    _valueTypeId.ConformValue(source);
    if (Member member = Value()) member->ConformValue(source);
}

void VoUnionBase::ValidateInner(VoValidationMode mode) {
    // The id and the member come before the union's own validation, since an invalid member makes
    // the union invalid too.
    _valueTypeId.ValidateInner(mode);
    // Held for the call: a Fix may replace the member.
    if (Member member = Value()) member->ValidateInner(mode);
    VoValueT::ValidateInner(mode);
}

bool VoUnionBase::IterateValues(const VoValueIteratorDelegate& visitor) {
    if (!VoAssert::IsTrue(static_cast<bool>(visitor), "IterateValues needs a visitor")) return true;
    Member member = Value();
    if (!member) return true;
    // False from the visitor ends the walk and is handed to the caller; a union without a member
    // returns true. The type id is never visited.
    if (!visitor(member.get())) return false;
    // Descends after the member itself was visited, so a parent comes before its contents.
    if (member->ContainerKind() != VoContainerKind::None) return member->AsContainer().IterateValues(visitor);
    return true;
}

bool VoUnionBase::IterateChildren(const VoValueIteratorDelegate& visitor) {
    if (!VoAssert::IsTrue(static_cast<bool>(visitor), "IterateValues needs a visitor")) return true;
    Member member = Value();
    // Visits the direct member only and does not enter it, unlike IterateValues.
    return !member || visitor(member.get());
}

void VoUnionBase::CustomMerge(VoValue&) {
    // A union type that uses the Custom merge rule has to override this. typeid(*this) puts the
    // name of the derived class in the message.
    throw VoNotImplementedException("No custom merge is defined for the union type=" +
                                    platform::TypeNameOf(typeid(*this)));
}
