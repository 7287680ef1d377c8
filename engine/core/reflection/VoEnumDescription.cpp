/*
 * Builds two indexes over an enum's member list and answers name, value and text queries from
 * them. The constructor fills a hash table for names and a list of member indices sorted by value,
 * then derives the range and the sequential flag from the sorted list. Lookups change nothing and
 * lead back to the caller's member array, which is viewed, not copied, and so must outlive the
 * description. Where members share a name or a value, the first declared one answers.
 */
#include "engine/core/reflection/VoEnumDescription.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/core/base/VoWordLoads.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

namespace {
// A name is found by a hash of its length and its first and last bytes, in an
// open-addressed table at most half full whose slots hold a member index and
// the hash (a slot's hash is compared before the name's text).
constexpr std::uint32_t kNoMember = UINT32_MAX;

using VoWordLoads::LoadHalfWord;
using VoWordLoads::LoadWord;

std::uint32_t NameHash(std::string_view name) noexcept {
    const char* bytes = name.data();
    const std::size_t size = name.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    // The two reads overlap for lengths 8 to 15, so no byte is left out up to 16. In longer names
    // the middle bytes do not count, and names differing only there collide until their text is
    // compared.
    if (size >= 8) {
        head = LoadWord(bytes);
        tail = LoadWord(bytes + size - 8);
    } else if (size >= 4) {
        head = LoadHalfWord(bytes);
        tail = LoadHalfWord(bytes + size - 4);
    } else if (size > 0) {
        // First, middle and last byte cover each name of 1 to 3 bytes; a single byte is simply
        // read three times. The tail stays 0, but the size added below still tells lengths apart.
        head = static_cast<unsigned char>(bytes[0]) |
               static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[size / 2])) << 8 |
               static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[size - 1])) << 16;
    }
    const std::uint64_t hash = head * 0x9E3779B97F4A7C15ull ^ (tail + size) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

// Names up to 16 bytes compare as two words, longer ones through memcmp.
bool SameName(std::string_view a, std::string_view b) noexcept {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size >= 8 && size <= 16) {
        return LoadWord(a.data()) == LoadWord(b.data()) &&
               LoadWord(a.data() + size - 8) == LoadWord(b.data() + size - 8);
    }
    // The size test keeps memcmp from being handed the null data pointer an empty view may have.
    return size == 0 || std::memcmp(a.data(), b.data(), size) == 0;
}
}  // namespace

VoEnumDescription::VoEnumDescription(std::string_view ns, std::string_view spelledName, std::type_index typeId,
                                     VoEnumUnderlyingType underlying, bool isFlags,
                                     std::span<const VoEnumMember> members)
    : _namespace(ns), _typeId(typeId), _underlying(underlying), _isFlags(isFlags), _members(members) {
    std::string spelled = vo_detail::NormalizeTypeSpelling(spelledName);
    _name = vo_detail::ShortTypeName(spelled);
    _qualifiedName = _namespace.empty() ? spelled : _namespace + "." + spelled;

    // Two words a slot: the member index, then its name's hash. A name's
    // first declared member keeps it.
    if (!_members.empty()) {
        // A power of two lets a mask replace the modulo, and twice the member count guarantees
        // empty slots, which is what ends a probe. Five members need at least 10 slots and get 16,
        // so _byName holds 32 words.
        std::size_t slots = 2;
        while (slots < 2 * _members.size()) slots <<= 1;
        _byName.assign(2 * slots, kNoMember);
        for (std::uint32_t index = 0; index < _members.size(); ++index) {
            const std::string_view name = _members[index].Name;
            const std::uint32_t hash = NameHash(name);
            for (std::size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
                if (_byName[2 * at] == kNoMember) {
                    _byName[2 * at] = index;
                    _byName[2 * at + 1] = hash;
                    break;
                }
                if (_members[_byName[2 * at]].Name == name) break;
            }
        }
    }
    _byValue.resize(_members.size());
    std::iota(_byValue.begin(), _byValue.end(), 0u);
    // Stability keeps declaration order among equal values; FindByValue relies on it to return the
    // first declared alias.
    std::stable_sort(_byValue.begin(), _byValue.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return _members[a].Value < _members[b].Value; });

    if (_members.empty()) return;
    _min = _members[_byValue.front()].Value;
    _max = _members[_byValue.back()].Value;
    _isSequential = true;
    // Stops at the first gap: the sorted values -1, 0, 60 fail at 60. Equality is tested before
    // previous + 1, so the sum is formed only when a larger value follows and cannot overflow.
    for (std::size_t i = 1; i < _byValue.size() && _isSequential; ++i) {
        std::int64_t previous = _members[_byValue[i - 1]].Value;
        std::int64_t current = _members[_byValue[i]].Value;
        // Equal values are aliases of one member and leave no gap.
        _isSequential = current == previous || current == previous + 1;
    }
}

// The constant result lets the declaring macros run the registration as the initialiser of a
// static bool.
bool VoEnumDescription::Register(const VoEnumDescription& description) {
    VoTypeRegistry::Instance().RegisterEnum(description);
    return true;
}

bool VoEnumDescription::FitsInt32() const noexcept {
    switch (_underlying) {
        case VoEnumUnderlyingType::Int8:
        case VoEnumUnderlyingType::UInt8:
        case VoEnumUnderlyingType::Int16:
        case VoEnumUnderlyingType::UInt16:
        case VoEnumUnderlyingType::Int32: return true;
        // UInt32 is excluded as well, since its upper half lies beyond the Int32 range.
        default: return false;
    }
}

const VoEnumMember* VoEnumDescription::FindByName(std::string_view name) const noexcept {
    // Without members there is no table, and the mask below would wrap around to all ones.
    if (_byName.empty()) return nullptr;
    const std::uint32_t hash = NameHash(name);
    const std::size_t mask = _byName.size() / 2 - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t index = _byName[2 * at];
        if (index == kNoMember) return nullptr;
        if (_byName[2 * at + 1] == hash && SameName(_members[index].Name, name)) return &_members[index];
    }
}

const VoEnumMember* VoEnumDescription::FindByValue(std::int64_t value) const noexcept {
    // Finds the first index whose member value is not below the key, which may belong to a larger
    // value, hence the equality check that follows.
    auto it = std::lower_bound(_byValue.begin(), _byValue.end(), value,
                               [this](std::uint32_t index, std::int64_t key) { return _members[index].Value < key; });
    if (it == _byValue.end() || _members[*it].Value != value) return nullptr;
    return &_members[*it];
}

std::optional<std::int64_t> VoEnumDescription::ValueOf(std::string_view name) const noexcept {
    const VoEnumMember* member = FindByName(name);
    if (member == nullptr) return std::nullopt;
    return member->Value;
}

std::string_view VoEnumDescription::NameOf(std::int64_t value) const noexcept {
    const VoEnumMember* member = FindByValue(value);
    return member == nullptr ? std::string_view{} : member->Name;
}

std::string VoEnumDescription::ToText(std::int64_t value) const {
    if (const VoEnumMember* member = FindByValue(value)) return std::string(member->Name);
    // Zero and negative values without a member of their own are written as numbers, even for
    // flags.
    if (!_isFlags || value <= 0) return std::to_string(value);
    // Largest members first, so that a member covering several bits wins
    // over the single bits it is made of.
    std::vector<const VoEnumMember*> picked;
    std::uint64_t remaining = static_cast<std::uint64_t>(value);
    for (std::size_t i = _byValue.size(); i-- > 0 && remaining != 0;) {
        std::int64_t memberValue = _members[_byValue[i]].Value;
        // The walk goes downwards, so the rest are zero or negative too. A zero member has no bits
        // and would otherwise match every value.
        if (memberValue <= 0) break;
        auto bits = static_cast<std::uint64_t>(memberValue);
        // A member counts only if all its bits are still unclaimed; this also skips further
        // aliases of a value already picked.
        if ((remaining & bits) != bits) continue;
        remaining &= ~bits;
        picked.push_back(FindByValue(memberValue));
    }
    // Bits that no member accounts for turn the whole value into a number: with members 1 and 2,
    // the value 5 leaves 4 over and gives "5".
    if (remaining != 0) return std::to_string(value);
    std::string text;
    // Picked from largest to smallest, so reading backwards gives ascending order: 3 picks 2, then
    // 1, and names 1 first.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += (*it)->Name;
    }
    return text;
}

const VoEnumDescription* VoFindEnumDescription(std::string_view qualifiedName) {
    return VoTypeRegistry::Instance().FindEnum(qualifiedName);
}

// Nested enums take their spelling from here because it includes the owning class, which the bare
// macro argument lacks.
std::string vo_detail::EnumTypeSpelling(const std::type_info& type) { return platform::TypeNameOf(type); }
