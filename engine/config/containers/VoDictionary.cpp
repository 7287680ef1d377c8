#include "engine/config/containers/VoDictionary.h"

#include "engine/config/containers/VoContainerOps.h"
#include "engine/config/values/VoDecodeTarget.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueBlock.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoWordLoads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Below this many entries a scan beats building and keeping a hash index.
constexpr size_t kLinearLookupLimit = 12;

using VoWordLoads::LoadHalfWord;
using VoWordLoads::LoadWord;

// Whether two keys spell the same text, compared in line a word at a time
// (the last word overlapping the one before): keys are short, and decoding
// compares each member's key with the field it is expected to be.
[[gnu::always_inline]] inline bool SameKey(std::string_view a, std::string_view b) noexcept {
    const size_t size = a.size();
    if (size != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (size >= sizeof(std::uint64_t)) {
        for (size_t at = 0; at + sizeof(std::uint64_t) < size; at += sizeof(std::uint64_t)) {
            if (LoadWord(x + at) != LoadWord(y + at)) return false;
        }
        const size_t last = size - sizeof(std::uint64_t);
        return LoadWord(x + last) == LoadWord(y + last);
    }
    if (size >= sizeof(std::uint32_t)) {
        const size_t last = size - sizeof(std::uint32_t);
        return LoadHalfWord(x) == LoadHalfWord(y) && LoadHalfWord(x + last) == LoadHalfWord(y + last);
    }
    for (size_t at = 0; at < size; ++at) {
        if (x[at] != y[at]) return false;
    }
    return true;
}

// Records made outside a value block (the rules' goal data, made again for
// every lookahead copy) make and drop one table each: the thread keeps the
// blocks of dropped tables for the next ones instead of asking the heap.
// A block freed on another thread joins that thread's list; blocks freed
// after the thread's list is gone go straight back to the heap.
class TableBlocks {
public:
    // Room for a table with its shared count; larger requests use the heap.
    static constexpr size_t kBytes = 64;

    static void* Take(size_t bytes) {
        if (bytes <= kBytes) {
            if (TableBlocks* blocks = ThisThread(); blocks != nullptr && blocks->_head != nullptr) {
                FreeBlock* block = blocks->_head;
                blocks->_head = block->next;
                --blocks->_count;
                return block;
            }
            bytes = kBytes;
        }
        return ::operator new(bytes);
    }

    static void Give(void* pointer, size_t bytes) noexcept {
        if (bytes <= kBytes) {
            if (TableBlocks* blocks = ThisThread(); blocks != nullptr && blocks->_count < kKept) {
                auto* block = static_cast<FreeBlock*>(pointer);
                block->next = blocks->_head;
                blocks->_head = block;
                ++blocks->_count;
                return;
            }
        }
        ::operator delete(pointer);
    }

    TableBlocks(const TableBlocks&) = delete;
    TableBlocks& operator=(const TableBlocks&) = delete;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr unsigned kKept = 4096;

    TableBlocks() noexcept = default;
    ~TableBlocks() {
        Alive() = false;
        while (_head != nullptr) ::operator delete(std::exchange(_head, _head->next));
    }

    static TableBlocks* ThisThread() noexcept {
        if (!Alive()) return nullptr;
        thread_local TableBlocks blocks;
        return Alive() ? &blocks : nullptr;
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }

    FreeBlock* _head = nullptr;
    unsigned _count = 0;
};

template <class T>
struct TableAllocator {
    using value_type = T;

    TableAllocator() noexcept = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "kept blocks are ordinarily aligned");
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(TableBlocks::Take(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count) noexcept { TableBlocks::Give(pointer, count * sizeof(T)); }

    template <class U>
    bool operator==(const TableAllocator<U>&) const noexcept {
        return true;
    }
};

// A new empty table: in the value block being filled, else from the
// thread's kept blocks.
VoDictionaryBase::Table NewTable() {
    if (VoValueBlockScope::Current() != nullptr) return VoMakeShared<VoDictionaryTable>();
    return std::allocate_shared<VoDictionaryTable>(TableAllocator<VoDictionaryTable>());
}

}  // namespace

// ---------------------------------------------------------------------------
// Class layouts and field registration

int VoRecordLayout::Find(std::string_view key, const VoFieldBase* fields) const {
    std::call_once(_built, [&] {
        auto index = std::make_unique<std::unordered_map<std::string_view, int>>();
        int position = 0;
        for (const VoFieldBase* field = fields; field != nullptr; field = field->Next()) {
            index->emplace(field->KeyView(), position++);
        }
        _index = index.release();
    });
    auto it = _index->find(key);
    return it != _index->end() ? it->second : -1;
}

const std::string& VoLastingKey(std::string_view key) {
    static std::mutex mutex;
    // Never freed; nodes keep their texts in place as the set grows.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    static auto* keys = new std::unordered_set<std::string, Hash, std::equal_to<>>();
    std::lock_guard lock(mutex);
    auto it = keys->find(key);
    if (it == keys->end()) it = keys->emplace(key).first;
    return *it;
}

const char* VoLastingText(const char* text, std::size_t capacity) {
    const std::size_t length = strnlen(text, capacity);
    // Each thread remembers the copies it found by the text's address (a
    // literal's, the same for every instance), checked against the copy.
    struct Kept {
        const char* text;
        const std::string* copy;
    };
    constexpr unsigned kKeptBits = 8;
    // Zero-initialised: no guard on each use.
    thread_local Kept kept[std::size_t{1} << kKeptBits];
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(text);
    Kept& slot = kept[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - kKeptBits))];
    if (slot.text == text && slot.copy->size() == length && std::memcmp(slot.copy->data(), text, length) == 0) {
        return slot.copy->c_str();
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view value) const noexcept { return std::hash<std::string_view>()(value); }
    };
    // Never freed; nodes keep their texts in place as the set grows. Bounded,
    // since a text need not be a literal.
    constexpr std::size_t kKeptTexts = 4096;
    static std::mutex mutex;
    static auto* texts = new std::unordered_set<std::string, Hash, std::equal_to<>>();
    const std::string_view wanted(text, length);
    std::lock_guard lock(mutex);
    auto it = texts->find(wanted);
    if (it == texts->end()) {
        if (texts->size() >= kKeptTexts) return nullptr;
        it = texts->emplace(wanted).first;
    }
    slot = {text, &*it};
    return it->c_str();
}

const std::string& VoFieldDescriptor::LastingKey() const {
    const std::string* kept = _lastingKey.load(std::memory_order_acquire);
    if (kept == nullptr) {
        kept = &VoLastingKey(key);
        // Racing threads intern the same text, so either store will do.
        _lastingKey.store(kept, std::memory_order_release);
    }
    return *kept;
}

namespace {

// Stores prototype's copy in an empty slot, or answers the one another thread
// stored first. Out of line: it runs once per class and field.
[[gnu::noinline]] const VoFieldDescriptor* KeepDescriptor(std::atomic<const VoFieldDescriptor*>& slot,
                                                          const VoFieldDescriptor& prototype) {
    // Never freed: one per class and field (and one more for a lost race).
    const VoFieldDescriptor* made = &VoKeepFieldDescriptor(prototype);
    const VoFieldDescriptor* kept = nullptr;
    if (slot.compare_exchange_strong(kept, made, std::memory_order_acq_rel, std::memory_order_acquire)) return made;
    return kept;
}

}  // namespace

const VoFieldDescriptor* VoRecordLayout::Descriptor(uint32_t groupPosition, const VoFieldDescriptor& prototype,
                                                    bool keyOnly) {
    if (groupPosition >= kKeptDescriptors) return nullptr;
    std::atomic<const VoFieldDescriptor*>& slot = _descriptors[groupPosition];
    const VoFieldDescriptor* kept = slot.load(std::memory_order_acquire);
    if (kept == nullptr) kept = KeepDescriptor(slot, prototype);
    // Every instance has the same chain; only arguments that differ between
    // instances miss.
    if (keyOnly ? kept->key == prototype.key : kept->SameAs(prototype)) return kept;
    return nullptr;
}

const VoFieldDescriptor& VoKeyDescriptor(const char* key) {
    static std::mutex mutex;
    // Never freed: one per literal.
    static auto* descriptors = new std::unordered_map<const char*, const VoFieldDescriptor*>();
    const std::lock_guard lock(mutex);
    const VoFieldDescriptor*& descriptor = (*descriptors)[key];
    if (descriptor == nullptr) {
        VoFieldDescriptor prototype;
        prototype.key = key;
        prototype.keyLength = static_cast<uint32_t>(std::strlen(key));
        descriptor = &VoKeepFieldDescriptor(prototype);
    }
    return *descriptor;
}

static_assert(sizeof(VoFieldDescriptor) % 2 == 0, "a field's word keeps its waiting mark beside an even place");
static_assert(vo_field_detail::kKeptFieldDescriptors * sizeof(VoFieldDescriptor) <= UINT32_MAX,
              "places fit a field's word");

constinit VoFieldDescriptor vo_field_detail::gKeptFieldDescriptors[vo_field_detail::kKeptFieldDescriptors];

const VoFieldDescriptor& VoKeepFieldDescriptor(const VoFieldDescriptor& prototype) {
    static std::mutex mutex;
    static std::size_t kept = 1;
    const std::lock_guard lock(mutex);
    if (kept >= vo_field_detail::kKeptFieldDescriptors) throw std::length_error("Too many declared fields to keep");
    // The slot is zero-filled and unused: built over in place.
    VoFieldDescriptor* slot = &vo_field_detail::gKeptFieldDescriptors[kept];
    slot->~VoFieldDescriptor();
    auto* made = ::new (static_cast<void*>(slot)) VoFieldDescriptor(prototype);
    made->place = static_cast<uint32_t>(kept * sizeof(VoFieldDescriptor));
    ++kept;
    return *made;
}

void VoRegisterField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                     const VoFieldDescriptor& prototype) {
    record.RegisterField(field, layout, prototype);
}

bool VoRegisterPendingField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                            const VoFieldDescriptor& prototype) {
    return record.RegisterPendingField(field, layout, prototype);
}

bool VoRegisterFirstPendingField(VoDictionaryBase& record, VoFieldBase& field, VoRecordLayout& layout,
                                 const VoFieldDescriptor& prototype) {
    return record.RegisterFirstPendingField(field, layout, prototype);
}

namespace {

// Fields built on demand may be reached from several threads at once (a
// loaded level read by the simulator's workers): each is built under this.
std::recursive_mutex& FieldBuildLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

void VoFieldBase::Build() const {
    const std::lock_guard lock(FieldBuildLock());
    if (IsBuilt()) return;
    VoDictionaryBase& owner = Owner();
    owner.InsertBuiltField(*this, owner.BuiltFieldsBefore(*this));
}

void VoDictionaryBase::BuildAllPendingFields() const {
    const std::lock_guard lock(FieldBuildLock());
    auto& self = const_cast<VoDictionaryBase&>(*this);
    size_t position = 0;
    for (const VoFieldBase* field = _fields; field != nullptr; field = field->Next(), ++position) {
        if (!field->IsBuilt()) self.InsertBuiltField(*field, position);
    }
}

size_t VoDictionaryBase::BuiltFieldsBefore(const VoFieldBase& field) const {
    size_t built = 0;
    for (const VoFieldBase* other = _fields; other != nullptr && other != &field; other = other->Next()) {
        if (other->IsBuilt()) ++built;
    }
    return built;
}

void VoDictionaryBase::InsertBuiltField(const VoFieldBase& field, size_t position) {
    auto& building = const_cast<VoFieldBase&>(field);
    const VoFieldDescriptor& descriptor = field.Descriptor();
    building._value = descriptor.builder(descriptor.arguments);
    // As registration would have: the record was undefined and held by
    // nothing then, so the field's source reached no one.
    const std::string& key = descriptor.LastingKey();
    VoDictionaryTable* table = StoredTable().get();
    if (table != nullptr && position >= table->_entries.size() && table->_entries.size() < table->_entries.capacity() &&
        table->_index.load(std::memory_order_relaxed) == nullptr) {
        // Most fields a decode builds go last, into room the table has and
        // with no index to keep: what InsertAt does then, in line.
        VoContainerOps::Adopt(*building._value, key, *this, *this);
        table->_entries.push_back(building._value);
    } else {
        InsertAt(position, key, true, building._value);
    }
    // Readers that find it built see its value.
    building._descriptor.store(descriptor.place, std::memory_order_release);
    // Only one thread changes the count at a time (the build lock, or a
    // decode or construction no other thread reaches): no locked operation.
    _pendingFields.store(_pendingFields.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

const VoFieldBase* VoDictionaryBase::FindDeclaredField(std::string_view key, size_t& position, bool& declared) const {
    declared = false;
    if (_layout == nullptr) return nullptr;
    const int index = _layout->Find(key, _fields);
    if (index < 0) return nullptr;
    size_t built = 0;
    const VoFieldBase* field = _fields;
    for (int i = 0; i < index && field != nullptr; ++i, field = field->Next()) {
        if (field->IsBuilt()) ++built;
    }
    if (field == nullptr || !SameKey(field->KeyView(), key)) return nullptr;
    declared = true;
    // A built field is in its place unless the table was changed behind it.
    if (field->IsBuilt()) {
        const VoChildren& entries = StoredTable()->_entries;
        if (built >= entries.size() || entries[built].get() != field->_value.get()) {
            declared = false;
            return nullptr;
        }
    }
    position = built;
    return field;
}

// Out of line: registration asks it only until a class's fields are verified.
[[gnu::noinline]] bool VoDictionaryBase::ChainHoldsKey(const VoFieldBase& field) const {
    const std::string_view key = field.KeyView();
    for (const VoFieldBase* other = _fields; other != nullptr; other = other->Next()) {
        if (other != &field && key == other->KeyView()) return true;
    }
    return false;
}

namespace {

// What earlier decodes of a record class asked for: the bytes of the values
// they built, the table's size after them and the most table room one of
// them wanted (its size then and the members its object named).
struct DecodeRoom {
    std::atomic<uint32_t> bytes{0};
    std::atomic<uint32_t> entries{0};
    std::atomic<uint32_t> tableRoom{0};
};

// Nested records of a few classes take turns (an element, its group, the
// group's pieces): each thread keeps the rooms of the classes it met.
struct KeptDecodeRoom {
    const VoRecordLayout* layout;
    DecodeRoom* room;
};
constexpr unsigned kKeptDecodeRoomBits = 8;
// Zero-initialised: no guard on each use.
thread_local KeptDecodeRoom keptDecodeRooms[std::size_t{1} << kKeptDecodeRoomBits];

KeptDecodeRoom& KeptDecodeRoomSlot(const VoRecordLayout* layout) noexcept {
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(layout);
    return keptDecodeRooms[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - kKeptDecodeRoomBits))];
}

// The table room the class's decodes wanted, up to a kilobyte's worth, when
// this thread keeps the class's room at hand (it decoded one before); else
// none. A decode that wants more moves its table as before.
uint32_t KeptDecodeTableRoom(const VoRecordLayout* layout) noexcept {
    constexpr uint32_t kMostEntries = 64;
    const KeptDecodeRoom& slot = KeptDecodeRoomSlot(layout);
    if (slot.layout != layout || slot.room == nullptr) return 0;
    return std::min(slot.room->tableRoom.load(std::memory_order_relaxed), kMostEntries);
}

}  // namespace

// A group's fields are members of its class, linked in the order they are
// declared, so at rising addresses; the next group's (a base class's) lie
// below them. The group is the chain's rising start.
void VoDictionaryBase::FindGroup(VoFieldGroupCursor& group) noexcept {
    group = {this, _fields, _fields != nullptr ? 1u : 0u};
    if (_fields == nullptr) return;
    for (const VoFieldBase* next = _fields->Next(); next != nullptr && std::less<>()(group.tail, next);
         next = next->Next()) {
        group.tail = const_cast<VoFieldBase*>(next);
        ++group.size;
    }
}

void VoDictionaryBase::LinkField(VoFieldBase& field, VoRecordLayout& layout) {
    if (_fields != nullptr && _layout == &layout) {
        // Another field of the class being built: after its group, which
        // leads the chain.
        VoFieldGroupCursor& group = GroupCursor();
        field.SetNext(group.tail->Next());
        group.tail->SetNext(&field);
        group.tail = &field;
        ++group.size;
    } else {
        // The first field of a more derived class: its group goes first.
        field.SetNext(_fields);
        _fields = &field;
        tVoFieldGroupCursor = {this, &field, 1};
        _layout = &layout;
        // Room for this class's whole group at once, as earlier instances needed;
        // a table made in the block being filled also takes there the room
        // the class's decodes wanted, rather than each decode moving it to the
        // block of what it builds.
        if (const Table& table = StoredTable()) {
            size_t room = layout.TableSize();
            if (VoValueBlock* block = VoValueBlockScope::Current(); block != nullptr && block->Holds(table.get())) {
                room = std::max<size_t>(room, KeptDecodeTableRoom(&layout));
            }
            table->_entries.reserve(room);
        }
    }
}

void VoDictionaryBase::RegisterField(VoFieldBase& field, VoRecordLayout& layout, const VoFieldDescriptor& prototype) {
    const VoFieldDescriptor* descriptor = layout.Descriptor(NextGroupPosition(layout), prototype, true);
    field.SetDescriptor(descriptor != nullptr ? *descriptor : VoKeyDescriptor(prototype.key), false);
    // Waiting fields keep their places only while the table holds nothing else.
    if (!_onlyDeclaredFields) BuildPendingFields();
    LinkField(field, layout);
    AddField(field,
             _pendingFields.load(std::memory_order_relaxed) != 0 ? BuiltFieldsBefore(field) : GroupCursor().size - 1,
             &layout);
}

// Out of line, one copy for every record class: a record's constructor then
// holds only a call per field, and the decode's code stays within the
// instruction cache.
bool VoDictionaryBase::RegisterKeptPendingField(VoFieldBase& field, VoRecordLayout& layout, const char* key,
                                                VoFieldDescriptor::Builder builder, std::ptrdiff_t recordOffset,
                                                const unsigned char* arguments) noexcept {
    if (_layout != &layout || _fields == nullptr || !_onlyDeclaredFields || !_acceptsAnyChild || !IsUndefined() ||
        Container() != nullptr) {
        return false;
    }
    VoFieldGroupCursor& group = GroupCursor();
    const uint32_t groupPosition = group.size;
    const VoFieldDescriptor* kept = layout.Kept(groupPosition);
    if (kept == nullptr) return false;
    // The differences gathered in one word: fewer registers held.
    static_assert(VoFieldDescriptor::kArgumentBytes == 2 * sizeof(std::uint64_t));
    std::uint64_t keptWords[2];
    std::uint64_t words[2];
    std::memcpy(keptWords, kept->arguments, sizeof(keptWords));
    std::memcpy(words, arguments, sizeof(words));
    std::uint64_t differ = reinterpret_cast<std::uintptr_t>(kept->key) ^ reinterpret_cast<std::uintptr_t>(key);
    differ |= reinterpret_cast<std::uintptr_t>(kept->builder) ^ reinterpret_cast<std::uintptr_t>(builder);
    differ |= static_cast<std::uint64_t>(kept->recordOffset) ^ static_cast<std::uint64_t>(recordOffset);
    differ |= keptWords[0] ^ words[0];
    differ |= keptWords[1] ^ words[1];
    if (differ != 0 || !layout.IsVerified(groupPosition)) return false;
    const Table& table = StoredTable();
    if (!table || table->_entries.size() > layout.TableSize()) return false;
    field.SetDescriptor(*kept, true);
    field.SetNext(group.tail->Next());
    group.tail->SetNext(&field);
    group.tail = &field;
    group.size = groupPosition + 1;
    // The record is still being built: no other thread sees it.
    _pendingFields.store(_pendingFields.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
}

// The fields whose arguments include a text, and any field reached here
// other than from its constructor; the others try the kept descriptor first
// and come to RegisterFirstPendingField themselves.
bool VoDictionaryBase::RegisterPendingField(VoFieldBase& field, VoRecordLayout& layout,
                                            const VoFieldDescriptor& prototype) {
    if (RegisterKeptPendingField(field, layout, prototype.key, prototype.builder, prototype.recordOffset,
                                 prototype.arguments)) {
        return true;
    }
    return RegisterFirstPendingField(field, layout, prototype);
}

// The rest: a group's first field, a class's first instances, arguments that
// differ. Its helpers (the class's descriptor, the link) are taken in line.
[[gnu::noinline, gnu::flatten]] bool VoDictionaryBase::RegisterFirstPendingField(VoFieldBase& field,
                                                                                 VoRecordLayout& layout,
                                                                                 const VoFieldDescriptor& prototype) {
    // Building later must change nothing that building now would have: no
    // container or defined record to tell, no child type to check.
    if (!_onlyDeclaredFields || !IsUndefined() || Container() != nullptr || !AcceptsAnyChild() || !StoredTable()) {
        return false;
    }
    // The class's descriptor keeps what builds it, unless this instance's
    // arguments differ from the first instance's.
    const VoFieldDescriptor* descriptor = layout.Descriptor(NextGroupPosition(layout), prototype, false);
    if (descriptor == nullptr) return false;
    field.SetDescriptor(*descriptor, true);
    LinkField(field, layout);
    const uint32_t groupPosition = GroupCursor().size - 1;
    if (!layout.IsVerified(groupPosition) && ChainHoldsKey(field)) {
        throw std::invalid_argument("Cannot add value for existing key " + std::string(field.Key()));
    }
    // Its lasting key is found when it is built: most waiting fields never are.
    // The record is still being built: no other thread sees it.
    _pendingFields.store(_pendingFields.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    layout.NoteAdded(groupPosition, static_cast<uint32_t>(StoredTable()->_entries.size()), true);
    return true;
}

void VoDictionaryBase::AddField(const VoFieldBase& field, size_t position, VoRecordLayout* layout) {
    VoValue* value = field.UntypedValue();
    if (value == nullptr) {
        VoAssert::IsTrue(false,
                         "Serialized field defined in a VoDictionary must be initialized: Field name={0} in class={1}",
                         field.Key(), platform::TypeNameOf(typeid(*this)));
        return;
    }
    if (!AcceptsChild(*value)) {
        VoAssert::IsTrue(
            false,
            "Serialized field in VoDictionary is of the wrong type.  Field name={0} cannot be converted to "
            "type={1} in class={2}",
            field.Key(), ChildTypeName(), platform::TypeNameOf(typeid(*this)));
        throw VoValueConversionException(value, ChildTypeName());
    }
    VoDictionaryTable& table = RequireTable("add a field");
    // The check is only needed until an instance of the class has passed it.
    // It is kept by the field's place in its class's group (registration has
    // just linked it last there), not by its table place, which is smaller
    // while fields before it wait.
    const bool declaredOnly = layout != nullptr && _onlyDeclaredFields;
    const uint32_t groupPosition = layout != nullptr ? GroupCursor().size - 1 : static_cast<uint32_t>(position);
    if (!declaredOnly || !layout->IsVerified(groupPosition)) {
        // No class index here: it may be this very class's, still being built.
        const bool taken =
            _pendingFields.load(std::memory_order_relaxed) != 0 ? ChainHoldsKey(field) : ScanFor(field.Key()) >= 0;
        if (taken) {
            throw std::invalid_argument("Cannot add value for existing key " + std::string(field.Key()));
        }
    }
    // The class's own copy, so that building an instance takes no lock.
    const std::string& key = field.Descriptor().LastingKey();
    InsertAt(std::min(position, table._entries.size()), key, true, field.UntypedShared());
    if (layout != nullptr) layout->NoteAdded(groupPosition, static_cast<uint32_t>(table._entries.size()), declaredOnly);
    if (!value->IsUndefined()) OnChildSourceChanged(value, value->Source(), false);
}

void VoDictionaryBase::AutoAddFields(bool setToDefault, VoValueSource source) {
    size_t position = Count();
    for (const VoFieldBase* field = _fields; field != nullptr; field = field->Next()) {
        AddField(*field, position++);
        if (setToDefault) {
            VoValue& value = *field->UntypedValue();
            value.SetToDefault(source == VoValueSource::Any ? value.Source() : source);
        }
    }
}

// ---------------------------------------------------------------------------
// Decoding into waiting fields

namespace {

DecodeRoom& DecodeRoomOf(const VoRecordLayout* layout) {
    KeptDecodeRoom& slot = KeptDecodeRoomSlot(layout);
    if (slot.layout == layout && slot.room != nullptr) return *slot.room;
    static std::mutex mutex;
    // Never freed: one entry per record class.
    static auto* rooms = new std::unordered_map<const VoRecordLayout*, std::unique_ptr<DecodeRoom>>();
    const std::lock_guard lock(mutex);
    std::unique_ptr<DecodeRoom>& room = (*rooms)[layout];
    if (!room) room = std::make_unique<DecodeRoom>();
    slot = {layout, room.get()};
    return *room;
}

// One block for what a decode builds into a record whose fields wait; each
// class learns its size from the decode before.
class DecodeRoomScope {
public:
    DecodeRoomScope(const VoRecordLayout* layout, size_t members) : _room(DecodeRoomOf(layout)) {
        const uint32_t known = _room.bytes.load(std::memory_order_relaxed);
        constexpr size_t kGuessPerMember = 160;
        _block = VoValueBlock::Create(known != 0 ? known : members * kGuessPerMember);
        _scope.emplace(_block);
    }
    ~DecodeRoomScope() {
        const uint32_t holders = _scope->Holders();
        _scope.reset();
        _block->Publish(holders);
    }
    DecodeRoomScope(const DecodeRoomScope&) = delete;
    DecodeRoomScope& operator=(const DecodeRoomScope&) = delete;

    size_t Entries() const noexcept { return _room.entries.load(std::memory_order_relaxed); }
    void NoteTableRoom(size_t wanted) noexcept {
        if (wanted <= UINT32_MAX && wanted > _room.tableRoom.load(std::memory_order_relaxed)) {
            _room.tableRoom.store(static_cast<uint32_t>(wanted), std::memory_order_relaxed);
        }
    }
    void Learn(size_t entries) noexcept {
        const size_t wanted = _block->Wanted();
        if (wanted <= UINT32_MAX) _room.bytes.store(static_cast<uint32_t>(wanted), std::memory_order_relaxed);
        if (entries <= UINT32_MAX) _room.entries.store(static_cast<uint32_t>(entries), std::memory_order_relaxed);
    }

private:
    DecodeRoom& _room;
    VoValueBlock* _block;
    std::optional<VoValueBlockScope> _scope;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

VoDictionaryBase::VoDictionaryBase(VoValidityChecks checks, bool acceptsAnyChild)
    : VoValueT(checks), _acceptsAnyChild(acceptsAnyChild) {
    SetContainerKind(VoContainerKind::Record);
    // This class's store of the new table stands for the initial value's. The
    // table is empty and none was held before: no child to check or link, no
    // field to detach, and the record is undefined as built, so the table is
    // all there is to store.
    StoreInitialValue(NewTable());
    _onlyDeclaredFields = true;
}

VoDictionaryBase::VoDictionaryBase(std::shared_ptr<const VoValidator> validator, bool acceptsAnyChild)
    : VoValueT(std::move(validator)), _acceptsAnyChild(acceptsAnyChild) {
    SetContainerKind(VoContainerKind::Record);
    StoreInitialValue(NewTable());
    _onlyDeclaredFields = true;
}

VoDictionaryBase::~VoDictionaryBase() {
    if (const Table& table = StoredTable()) {
        VoContainerOps::ReleaseAll(table->_entries, *this, table.use_count() == 1);
    }
    if (_extras) VoContainerOps::UnlinkAll(_extras->detachedFields, *this);
}

VoDictionaryBase::Extras& VoDictionaryBase::MutableExtras() {
    if (!_extras) _extras = std::make_unique<Extras>();
    return *_extras;
}

void VoDictionaryBase::Unlink(VoValue* child) noexcept { VoContainerOps::Unlink(child, *this); }

void VoDictionaryBase::SetValueInternal(Table value, VoValueSource source) {
    _onlyDeclaredFields = false;
    if (value) {
        for (const auto& child : value->_entries) {
            if (child) RequireChildType(*child);
        }
    }
    const Table& old = Value();
    VoChildren detached;
    if (!value && old) {
        for (const VoFieldBase* field = _fields; field != nullptr; field = field->Next()) {
            if (field->UntypedValue()->Container() == this) detached.push_back(field->UntypedShared());
        }
    }
    if ((value || old) && (_extras || !detached.empty())) {
        Extras& extras = MutableExtras();
        VoContainerOps::UnlinkAll(extras.detachedFields, *this);
        extras.detachedFields = std::move(detached);
    }
    VoContainerOps::Relink(*this, old ? &old->_entries : nullptr, value ? &value->_entries : nullptr);
    if (const auto* fields = DetachedFields()) {
        for (const auto& field : *fields) field->SetContainer(this);
    }
    VoValueT::SetValueInternal(std::move(value), source);
}

void VoDictionaryBase::ReattachDeclaredFields() {
    VoChildren detached;
    if (_extras) detached = std::exchange(_extras->detachedFields, VoChildren());
    // The fields keep the values the code gave them; the record's own source
    // stays until the change that brought them back is reported.
    SetValueInternal(std::make_shared<VoDictionaryTable>(), Source());
    size_t position = 0;
    for (const VoFieldBase* field = _fields; field != nullptr; field = field->Next()) {
        const bool wasHeld = std::any_of(detached.begin(), detached.end(),
                                         [&](const auto& value) { return value.get() == field->UntypedValue(); });
        if (wasHeld) AddField(*field, position++);
    }
}

// ---------------------------------------------------------------------------
// Table access

namespace {
const VoChildren& NoEntries() {
    static const VoChildren none(VoValueBlockTableAllocator<std::shared_ptr<VoValue>>(nullptr));
    return none;
}
}  // namespace

const VoChildren& VoDictionaryBase::Children() const {
    const Table& table = Value();
    return table ? table->_entries : NoEntries();
}

int VoDictionaryBase::Count() const { return static_cast<int>(Children().size()); }

namespace {
[[noreturn, gnu::cold, gnu::noinline]] void ThrowNoTable(const VoValue& record, const char* operation) {
    throw std::logic_error(std::string("Cannot ") + operation + " on record=" + record.KeyPath() +
                           ": it holds no table since it was set undefined");
}
}  // namespace

// In line: every child stored asks it.
inline VoDictionaryTable& VoDictionaryBase::RequireTable(const char* operation) {
    const Table& table = StoredTable();
    if (!table) ThrowNoTable(*this, operation);
    return *table;
}

int VoDictionaryBase::IndexOf(std::string_view key, bool buildPending) const {
    if (buildPending) BuildPendingFields();
    const Table& table = StoredTable();
    if (!table) return -1;
    const auto& entries = table->_entries;
    if (_layout != nullptr) {
        const int position = _layout->Find(key, _fields);
        if (position >= 0 && static_cast<size_t>(position) < entries.size() && entries[position] &&
            SameKey(entries[position]->Key(), key)) {
            return position;
        }
    }
    if (entries.size() > kLinearLookupLimit) {
        const VoDictionaryTable::KeyIndex* index = table->_index.load(std::memory_order_acquire);
        if (index == nullptr) {
            auto built = std::make_unique<VoDictionaryTable::KeyIndex>();
            built->reserve(entries.size());
            for (uint32_t i = 0; i < entries.size(); ++i) {
                if (entries[i]) built->emplace(entries[i]->Key(), i);
            }
            VoDictionaryTable::KeyIndex* stored = nullptr;
            if (table->_index.compare_exchange_strong(stored, built.get(), std::memory_order_acq_rel,
                                                      std::memory_order_acquire)) {
                stored = built.release();
            }
            index = stored;
        }
        auto it = index->find(key);
        if (it != index->end() && it->second < entries.size() && entries[it->second] &&
            entries[it->second]->Key() == key) {
            return static_cast<int>(it->second);
        }
        // A child re-keyed behind the table's back: fall back to a scan.
        if (it == index->end()) return -1;
    }
    return ScanFor(key);
}

int VoDictionaryBase::ScanFor(std::string_view key) const {
    const Table& table = StoredTable();
    if (!table) return -1;
    const auto& entries = table->_entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] && SameKey(entries[i]->Key(), key)) return static_cast<int>(i);
    }
    return -1;
}

VoValue* VoDictionaryBase::FindChild(std::string_view key) const noexcept {
    const int position = IndexOf(key);
    return position >= 0 ? StoredTable()->_entries[position].get() : nullptr;
}

std::shared_ptr<VoValue> VoDictionaryBase::FindSharedChild(std::string_view key) const noexcept {
    const int position = IndexOf(key);
    return position >= 0 ? StoredTable()->_entries[position] : nullptr;
}

void VoDictionaryBase::InsertAt(size_t position, const std::string& key, bool lastingKey,
                                std::shared_ptr<VoValue> value) {
    VoDictionaryTable& table = RequireTable("add a child");
    if (position >= table._entries.size()) {
        if (VoDictionaryTable::KeyIndex* index = table._index.load(std::memory_order_relaxed)) {
            index->emplace(key, static_cast<uint32_t>(table._entries.size()));
        }
    }
    if (lastingKey) {
        VoContainerOps::Adopt(*value, key, *this, *this);
    } else {
        value->SetKey(key);
        value->SetContainer(this);
    }
    if (position >= table._entries.size()) {
        table._entries.push_back(std::move(value));
    } else {
        table._entries.insert(table._entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(value));
        table.DropIndex();
    }
}

std::vector<std::string> VoDictionaryBase::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(Children().size());
    for (const auto& child : Children()) keys.push_back(child->Key());
    return keys;
}

VoValue& VoDictionaryBase::UntypedItem(std::string_view key) const {
    VoValue* child = FindChild(key);
    if (child == nullptr) throw VoKeyNotFoundException(key);
    return *child;
}

void VoDictionaryBase::RequireChildType(const VoValue& value) const {
    if (!AcceptsChild(value)) throw VoValueConversionException(&value, ChildTypeName());
}

void VoDictionaryBase::SetUntypedItem(const std::string& key, std::shared_ptr<VoValue> value) {
    Set(key, std::move(value), VoValueSource::UnsavedChanges, true);
}

bool VoDictionaryBase::ContainsDefinedValue(std::string_view key) const {
    VoValue* child = FindChild(key);
    return child != nullptr && !child->IsNullOrUndefined();
}

VoValue* VoDictionaryBase::GetValueAsserted(std::string_view key) const {
    VoValue* child = FindChild(key);
    if (child == nullptr) VoAssert::IsTrue(false, "VoDictionary does not contain key={0}", key);
    return child;
}

std::string VoDictionaryBase::TypeName(const VoValue* value) { return VoContainerOps::TypeName(value); }

// ---------------------------------------------------------------------------
// Changing children

bool VoDictionaryBase::AddChildInternal(const std::string& key, std::shared_ptr<VoValue> value) {
    _onlyDeclaredFields = false;
    VoValue* child = value.get();
    InsertAt(RequireTable("add a child")._entries.size(), key, false, std::move(value));
    return !child->IsUndefined();
}

void VoDictionaryBase::Add(const std::string& key, std::shared_ptr<VoValue> value, VoValueSource source,
                           bool definesParent) {
    if (!VoAssert::IsNotNull(value.get(), "Cannot add a null value for key={0}", key)) return;
    RequireChildType(*value);
    if (IndexOf(key) >= 0) throw std::invalid_argument("Cannot add value for existing key " + key);
    VoValue* child = value.get();
    if (AddChildInternal(key, std::move(value))) OnChildSourceChanged(child, source, definesParent);
}

void VoDictionaryBase::Set(const std::string& key, std::shared_ptr<VoValue> value, VoValueSource source,
                           bool definesParent) {
    if (value) RequireChildType(*value);
    VoValue* child = value.get();
    bool changed = false;
    const int position = IndexOf(key);
    _onlyDeclaredFields = false;
    if (position >= 0) {
        VoDictionaryTable& table = *Value();
        std::shared_ptr<VoValue> old = std::move(table._entries[position]);
        Unlink(old.get());
        changed = true;
        if (value) {
            // Replaced in place: the key keeps its position.
            value->SetKey(key);
            value->SetContainer(this);
            table._entries[position] = std::move(value);
        } else {
            table._entries.erase(table._entries.begin() + position);
            // The index stays, less the key and with each later child one
            // place closer: children removed from the back cost a lookup
            // each, not a rebuild (thousands of stale keys in a record).
            if (VoDictionaryTable::KeyIndex* index = table._index.load(std::memory_order_acquire)) {
                index->erase(key);
                for (size_t at = static_cast<size_t>(position); at < table._entries.size(); ++at) {
                    if (!table._entries[at]) continue;
                    auto moved = index->find(table._entries[at]->Key());
                    if (moved != index->end() && moved->second == at + 1) moved->second = static_cast<uint32_t>(at);
                }
            }
        }
    } else if (value) {
        changed = AddChildInternal(key, std::move(value));
    }
    if (changed) OnChildSourceChanged(child, source, definesParent);
}

void VoDictionaryBase::Remove(const std::string& key) { Set(key, nullptr, VoValueSource::UnsavedChanges, true); }

void VoDictionaryBase::RemoveAll() {
    // Remove of each key in table order: the first child of each key is the
    // one at the front of what is left, so each Remove takes the front child.
    // The children are taken in that order and the table emptied once,
    // instead of closing up the table behind each of them.
    BuildPendingFields();
    const Table& table = StoredTable();
    if (!table || table->_entries.empty()) return;
    _onlyDeclaredFields = false;
    VoChildren& entries = table->_entries;
    for (auto& entry : entries) {
        const std::shared_ptr<VoValue> old = std::move(entry);
        Unlink(old.get());
        OnChildSourceChanged(nullptr, VoValueSource::UnsavedChanges, true);
    }
    entries.clear();
    table->DropIndex();
}

void VoDictionaryBase::InsertDefaultValue(const std::string& key, VoValueSource source) {
    std::shared_ptr<VoValue> child = CreateDefaultChild();
    VoValue* added = child.get();
    Add(key, std::move(child), source, true);
    added->MarkAsUnsaved();
}

void VoDictionaryBase::SetSkipEncode(const VoValue* child) {
    if (child == nullptr) return;
    MutableExtras().skipEncode.push_back(child->Key());
}

bool VoDictionaryBase::ShouldSkipEncode(std::string_view key) const {
    if (!_extras) return false;
    const auto& keys = _extras->skipEncode;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void VoDictionaryBase::ClearSkipEncode() {
    if (_extras) _extras->skipEncode.clear();
}

// ---------------------------------------------------------------------------
// Source bookkeeping

namespace {
// Up to this many pending keys a key is searched in the table itself.
constexpr size_t kPendingIndexFrom = 16;
}  // namespace

void VoDictionaryBase::NotePendingUpload(const std::string& key) {
    Extras& extras = MutableExtras();
    auto& keys = extras.childRequiresUpload;
    if (!extras.pendingIndex.empty()) {
        if (extras.pendingIndex.insert(key).second) keys.push_back(key);
        return;
    }
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    if (keys.size() > kPendingIndexFrom) extras.pendingIndex.insert(keys.begin(), keys.end());
}

std::vector<std::string> VoDictionaryBase::PendingUploadKeys() const {
    return _extras ? _extras->childRequiresUpload : std::vector<std::string>();
}

void VoDictionaryBase::OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) {
    if (!StoredTable() && child != nullptr && DetachedFields() != nullptr && child->Container() == this) {
        ReattachDeclaredFields();
    }
    if (definesParent || !IsUndefined()) AddSource(source);
    if (HasAny(source, VoValueSource::UnsavedChanges) && child != nullptr && SyncEnabled()) {
        NotePendingUpload(child->Key());
    }
    if (IVoValueContainer* container = Container()) container->OnChildSourceChanged(this, source, definesParent);
}

bool VoDictionaryBase::ChildRequiresUpload(const VoValue* child) const {
    if (child == nullptr || !_extras || _extras->childRequiresUpload.empty() || !SyncEnabled()) return false;
    if (!_extras->pendingIndex.empty()) return _extras->pendingIndex.contains(child->Key());
    const auto& keys = _extras->childRequiresUpload;
    return std::find(keys.begin(), keys.end(), child->Key()) != keys.end();
}

// ---------------------------------------------------------------------------
// JSON

std::optional<boost::json::value> VoDictionaryBase::Encode(VoValueSource sourceMask) {
    std::optional<boost::json::value> result;
    if (sourceMask == VoValueSource::SyncExplicitlyDisabled || IsFromSource(sourceMask)) {
        boost::json::object object;
        const auto& entries = Children();
        object.reserve(entries.size() + 1);
        const VoValueSource childMask = VoContainerOps::ChildMask(*this, sourceMask);
        for (const auto& child : entries) {
            if (!child || child->IsUndefined() || ShouldSkipEncode(child->Key())) continue;
            if (std::optional<boost::json::value> node = child->Encode(childMask)) {
                object[child->Key()] = std::move(*node);
            }
        }
        if (const std::vector<std::string>* keys = PendingKeysToWrite(sourceMask)) {
            boost::json::object pending;
            pending.reserve(keys->size());
            for (const std::string& key : *keys) pending[key] = true;
            object[SyncMetadataKey] = std::move(pending);
        }
        result.emplace(std::move(object));
    }
    ClearSkipEncode();
    return result;
}

bool VoDictionaryBase::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    // The same document as Encode, member by member.
    const bool written = sourceMask == VoValueSource::SyncExplicitlyDisabled || IsFromSource(sourceMask);
    if (written) {
        writer.BeginObject();
        const auto& children = Children();
        // Skips are rare: one look at the list instead of a search per child.
        const bool anySkipped = _extras && !_extras->skipEncode.empty();
        VoContainerOps::PrefetchFirst(children);
        const VoValueSource childMask = VoContainerOps::ChildMask(*this, sourceMask);
        // A child under the metadata key (read while sync was off) gives its
        // place to the pending keys, as in Encode's object: the key once.
        const bool writesPending = _extras && !_extras->childRequiresUpload.empty() && !_ignoreSyncMetadata &&
                                   !EncodingForUpload(sourceMask) && SyncEnabled();
        bool pendingWritten = false;
        for (const auto& child : children) {
            VoContainerOps::PrefetchAhead(children, static_cast<size_t>(&child - children.data()));
            if (!child || child->IsUndefined() || (anySkipped && ShouldSkipEncode(child->Key()))) continue;
            const VoJsonTextWriter::Mark mark = writer.Save();
            writer.Key(child->Key());
            if (!child->WriteJson(writer, childMask)) {
                writer.Restore(mark);
            } else if (writesPending && child->Key() == SyncMetadataKey) [[unlikely]] {
                writer.Restore(mark);
                WritePendingKeys(writer, _extras->childRequiresUpload);
                pendingWritten = true;
            }
        }
        if (const std::vector<std::string>* keys = PendingKeysToWrite(sourceMask); keys != nullptr && !pendingWritten) {
            WritePendingKeys(writer, *keys);
        }
        writer.EndObject();
    }
    ClearSkipEncode();
    return written;
}

void VoDictionaryBase::WritePendingKeys(VoJsonTextWriter& writer, const std::vector<std::string>& keys) {
    writer.Key(SyncMetadataKey);
    writer.BeginObject();
    for (const std::string& key : keys) {
        writer.Key(key);
        writer.Bool(true);
    }
    writer.EndObject();
}

const std::vector<std::string>* VoDictionaryBase::PendingKeysToWrite(VoValueSource sourceMask) {
    if (!_extras || _extras->childRequiresUpload.empty() || !SyncEnabled()) return nullptr;
    if (EncodingForUpload(sourceMask) || _ignoreSyncMetadata) {
        _extras->childRequiresUpload.clear();
        _extras->pendingIndex.clear();
        return nullptr;
    }
    return &_extras->childRequiresUpload;
}

namespace {

// Where the decode of a record whose fields wait stands in its field chain:
// the declared field decoded last and its table place. Members mostly come in
// chain order (records write them so), so the next member is most often the
// next field, found without a lookup. Nested decodes keep their own.
struct FieldCursor {
    const VoDictionaryBase* record;
    const VoFieldBase* field;
    size_t place;
};
thread_local FieldCursor* currentCursor = nullptr;

class FieldCursorScope {
public:
    explicit FieldCursorScope(const VoDictionaryBase* record)
        : _cursor{record, nullptr, 0}, _outer(std::exchange(currentCursor, &_cursor)) {}
    ~FieldCursorScope() { currentCursor = _outer; }
    FieldCursorScope(const FieldCursorScope&) = delete;
    FieldCursorScope& operator=(const FieldCursorScope&) = delete;

private:
    FieldCursor _cursor;
    FieldCursor* _outer;
};

// How many fields after the cursor's a member's key is looked for before
// the class's index is asked: files leave out the fields they do not set.
constexpr int kFieldsScannedAhead = 32;

// The first field after the cursor's declared under key, among the next
// kFieldsScannedAhead, with its table place (the number of fields built
// before it); null otherwise, and when the table no longer stands as the
// cursor left it.
const VoFieldBase* NextDeclaredField(const FieldCursor& cursor, std::string_view key, size_t& place) {
    const VoFieldBase* next = cursor.field != nullptr ? cursor.field->Next() : cursor.record->DeclaredFields();
    size_t skippedBuilt = 0;
    for (int scanned = 0;; ++scanned) {
        if (next == nullptr || scanned == kFieldsScannedAhead) return nullptr;
        // Lengths first, in line: most fields passed over differ in length.
        if (const std::string_view declared = next->KeyView();
            declared.size() == key.size() && SameKey(declared, key)) {
            break;
        }
        if (next->IsBuilt()) ++skippedBuilt;
        next = next->Next();
    }
    const VoDictionaryBase::Table& table = cursor.record->StoredTable();
    if (!table) return nullptr;
    const VoChildren& entries = table->Entries();
    size_t at = skippedBuilt;
    if (cursor.field != nullptr) {
        if (cursor.place >= entries.size() || entries[cursor.place].get() != cursor.field->UntypedValue()) {
            return nullptr;
        }
        at += cursor.place + 1;
    }
    if (next->IsBuilt() && (at >= entries.size() || entries[at].get() != next->UntypedValue())) return nullptr;
    place = at;
    return next;
}

}  // namespace

void VoDictionaryBase::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    if (!IsNullOrUndefined() && MergeRule() == VoMergeRule::Custom) {
        VoConfigUtils::RunContainerCustomMerge(*this, node, source);
        return;
    }
    if (MergeRule() == VoMergeRule::Replace) PrepareForReplaceOnDecode(source);
    const boost::json::object& object = CastJsonNode<boost::json::object>(node);
    VoDictionaryTable& table = RequireTable("merge a decoded object");
    SetSource(source);
    // The fields the document names are built now: in one block, with the
    // table's room, as building them with the record would have.
    std::optional<DecodeRoomScope> room;
    if (_pendingFields.load(std::memory_order_relaxed) != 0 && !object.empty()) {
        room.emplace(_layout, object.size());
        const size_t wanted = std::max(room->Entries(), table._entries.size() + object.size());
        room->NoteTableRoom(wanted);
        if (table._entries.capacity() < wanted) {
            VoChildren entries{VoValueBlockTableAllocator<std::shared_ptr<VoValue>>()};
            entries.reserve(wanted);
            for (auto& entry : table._entries) entries.push_back(std::move(entry));
            table._entries = std::move(entries);
        }
    }
    std::optional<FieldCursorScope> cursor;
    if (_pendingFields.load(std::memory_order_relaxed) != 0) cursor.emplace(this);
    bool restoredPending = false;
    // A member that fails does not cost the members after it: they are
    // decoded, and the first failure is raised at the end.
    std::exception_ptr firstFailure;
    size_t hint = 0;
    VoContainerOps::PrefetchFirst(StoredTable()->_entries);
    for (const auto& member : object) {
        const std::string_view key = member.key();
        try {
            if (key == SyncMetadataKey && !_ignoreSyncMetadata && SyncEnabled()) {
                for (const auto& pending : CastJsonNode<boost::json::object>(member.value())) {
                    NotePendingUpload(std::string(pending.key()));
                    restoredPending = true;
                }
                continue;
            }
            DecodeChild(key, member.value(), source, hint);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (room) room->Learn(table._entries.size());
    room.reset();
    if (restoredPending) OnChildSourceChanged(nullptr, VoValueSource::RequiresUpload, true);
    if (firstFailure) std::rethrow_exception(firstFailure);
}

std::shared_ptr<VoValue> VoDictionaryCreateFreeFormChild(const boost::json::value& node, const std::string& key,
                                                         VoValueSource source) {
    if (node.is_null()) return nullptr;
    return VoConfigUtils::GenericValueFactory(node, key, source);
}

void VoDictionaryBase::DecodeChild(std::string_view key, const boost::json::value& node, VoValueSource source,
                                   size_t& hint) {
    VoValue* child = nullptr;
    const Table& table = StoredTable();
    if (table && hint < table->_entries.size()) {
        VoValue* candidate = table->_entries[hint].get();
        if (candidate != nullptr && SameKey(candidate->Key(), key)) child = candidate;
    }
    if (child != nullptr) {
        ++hint;
    } else if (_pendingFields.load(std::memory_order_relaxed) == 0) {
        const int position = IndexOf(key);
        if (position >= 0) {
            child = table->_entries[static_cast<size_t>(position)].get();
            hint = static_cast<size_t>(position) + 1;
        }
    } else {
        // Fields that wait stay waiting unless the document names them.
        size_t place = 0;
        bool declared = false;
        FieldCursor* cursor = currentCursor != nullptr && currentCursor->record == this ? currentCursor : nullptr;
        const VoFieldBase* field = cursor != nullptr ? NextDeclaredField(*cursor, key, place) : nullptr;
        if (field != nullptr) {
            declared = true;
        } else {
            field = FindDeclaredField(key, place, declared);
        }
        if (field != nullptr) {
            if (!field->IsBuilt()) {
                const VoDecodeTarget::Scope target(node);
                InsertBuiltField(*field, place);
            }
            child = field->_value.get();
            hint = place + 1;
            if (cursor != nullptr) *cursor = {this, field, place};
        } else if (!declared) {
            const int position = IndexOf(key, false);
            if (position >= 0) {
                child = table->_entries[static_cast<size_t>(position)].get();
                hint = static_cast<size_t>(position) + 1;
            }
        }
    }
    if (child != nullptr) {
        child->Decode(node, source);
        return;
    }
    std::string childKey(key);
    std::shared_ptr<VoValue> created;
    {
        const VoDecodeTarget::Scope target(node);
        created = CreateChildForNode(childKey, node, source);
    }
    if (!created) return;
    if (_pendingFields.load(std::memory_order_relaxed) == 0) {
        Add(childKey, std::move(created), source, true);
        return;
    }
    // What Add does, without building the waiting fields: the key is neither
    // in the table nor a waiting field's.
    RequireChildType(*created);
    VoValue* added = created.get();
    if (AddChildInternal(childKey, std::move(created))) OnChildSourceChanged(added, source, true);
}

void VoForEachBuiltValue(VoValue& root, const std::function<void(VoValue&)>& visit) {
    const auto each = [&visit](VoValue* child) {
        if (child == nullptr) return;
        visit(*child);
        VoForEachBuiltValue(*child, visit);
    };
    switch (root.ContainerKind()) {
        case VoContainerKind::None: return;
        case VoContainerKind::Record:
            if (const auto& table = static_cast<VoDictionaryBase&>(root).StoredTable()) {
                for (const auto& child : table->Entries()) each(child.get());
            }
            return;
        case VoContainerKind::List:
            for (const auto& item : static_cast<VoListBase&>(root).Items()) each(item.get());
            return;
        case VoContainerKind::Other: {
            std::vector<VoValue*> children;
            root.AsContainer().IterateChildren([&children](VoValue* child) {
                children.push_back(child);
                return true;
            });
            for (VoValue* child : children) each(child);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Resets

void VoDictionaryBase::InnerSetToDefault(VoValueSource source, bool setFieldsToDefault) {
    // A copy of the code default, so that collecting the fields into it
    // leaves the default itself as it was.
    const Table codeDefault = GetDefault(Table());
    SetValueInternal(
        codeDefault ? std::make_shared<VoDictionaryTable>(*codeDefault) : std::make_shared<VoDictionaryTable>(),
        source);
    AutoAddFields(setFieldsToDefault, source);
}

void VoDictionaryBase::SetToDefault(VoValueSource source) { InnerSetToDefault(source, true); }

void VoDictionaryBase::PrepareForReplaceOnDecode(VoValueSource source) { InnerSetToDefault(source, false); }

void VoDictionaryBase::ConformValueInternal(VoValueSource source) { VoContainerOps::ConformValue(*this, source); }

void VoDictionaryBase::CustomMerge(VoValue&) { VoContainerOps::ThrowNoCustomMerge("record", *this); }

// ---------------------------------------------------------------------------
// Validation and walks

void VoDictionaryBase::ValidateInner(VoValidationMode mode) {
    VoContainerOps::ValidateChildren(Children(), mode);
    VoValueT::ValidateInner(mode);
}

bool VoDictionaryBase::IsValid() const { return VoContainerOps::IsValid(*this, Children()); }

std::string VoDictionaryBase::GetValidationMessage(bool includeChildren) const {
    std::string message = VoValueT::GetValidationMessage(includeChildren);
    if (!includeChildren) return message;
    return VoContainerOps::AppendChildValidationMessages(*this, std::move(message));
}

bool VoDictionaryBase::HasUndefinedChildren() const { return VoContainerOps::HasUndefinedChildren(Children()); }

bool VoDictionaryBase::IterateValues(const VoValueIteratorDelegate& visitor) {
    return VoContainerOps::IterateValues(Children(), visitor);
}

bool VoDictionaryBase::IterateChildren(const VoValueIteratorDelegate& visitor) {
    return VoContainerOps::IterateChildren(Children(), visitor);
}

void VoDictionaryBase::SetDidPersistData(VoValueSource source) {
    VoContainerOps::CheckDidPersistData(*this, source);
    AddSource(source);
    VoContainerOps::SetChildrenDidPersistData(*this, Children(), source);
}

// ---------------------------------------------------------------------------
// Patch commands

void VoDictionaryBase::ProcessCommand(VoValue* command, VoValueSource source) {
    if (const auto* structural = dynamic_cast<const IVoContainerCommand*>(command)) {
        switch (structural->ContainerCommandType()) {
            case VoContainerCommandType::RemoveByKey: Remove(structural->ChildKey()); return;
            case VoContainerCommandType::RemoveAll: RemoveAll(); return;
            default: break;
        }
    }
    VoValue::ProcessCommand(command, source);
}
