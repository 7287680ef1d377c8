#include "engine/core/reflection/VoEnumDescription.h"

#include <algorithm>
#include <numeric>

#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

namespace {
// An enum of more members than this finds a name by its hash; a smaller one
// searches its names ordered by length, then by text, so that a lookup
// compares the text of names of its own length only.
constexpr std::size_t kSearchedMembers = 16;
constexpr std::uint32_t kNoMember = UINT32_MAX;

bool NameBefore(std::string_view a, std::string_view b) noexcept {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::uint32_t NameHash(std::string_view name) noexcept {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}
}  // namespace

VoEnumDescription::VoEnumDescription(std::string_view ns, std::string_view spelledName, std::type_index typeId,
                                     VoEnumUnderlyingType underlying, bool isFlags,
                                     std::span<const VoEnumMember> members)
    : _namespace(ns), _typeId(typeId), _underlying(underlying), _isFlags(isFlags), _members(members) {
    std::string spelled = vo_detail::NormalizeTypeSpelling(spelledName);
    _name = vo_detail::ShortTypeName(spelled);
    _qualifiedName = _namespace.empty() ? spelled : _namespace + "." + spelled;

    if (_members.size() <= kSearchedMembers) {
        _byName.resize(_members.size());
        std::iota(_byName.begin(), _byName.end(), 0u);
        std::stable_sort(_byName.begin(), _byName.end(), [this](std::uint32_t a, std::uint32_t b) {
            return NameBefore(_members[a].Name, _members[b].Name);
        });
    } else {
        // Open addressing, at most half full; a name's first declared member keeps it.
        std::size_t slots = 1;
        while (slots < 2 * _members.size()) slots <<= 1;
        _byName.assign(slots, kNoMember);
        for (std::uint32_t index = 0; index < _members.size(); ++index) {
            const std::string_view name = _members[index].Name;
            for (std::size_t at = NameHash(name) & (slots - 1);; at = (at + 1) & (slots - 1)) {
                if (_byName[at] == kNoMember) {
                    _byName[at] = index;
                    break;
                }
                if (_members[_byName[at]].Name == name) break;
            }
        }
    }
    _byValue.resize(_members.size());
    std::iota(_byValue.begin(), _byValue.end(), 0u);
    std::stable_sort(_byValue.begin(), _byValue.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return _members[a].Value < _members[b].Value; });

    if (_members.empty()) return;
    _min = _members[_byValue.front()].Value;
    _max = _members[_byValue.back()].Value;
    _isSequential = true;
    for (std::size_t i = 1; i < _byValue.size() && _isSequential; ++i) {
        std::int64_t previous = _members[_byValue[i - 1]].Value;
        std::int64_t current = _members[_byValue[i]].Value;
        // Equal values are aliases of one member and leave no gap.
        _isSequential = current == previous || current == previous + 1;
    }
}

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
        default: return false;
    }
}

const VoEnumMember* VoEnumDescription::FindByName(std::string_view name) const noexcept {
    if (_members.size() > kSearchedMembers) {
        const std::size_t mask = _byName.size() - 1;
        for (std::size_t at = NameHash(name) & mask;; at = (at + 1) & mask) {
            const std::uint32_t index = _byName[at];
            if (index == kNoMember) return nullptr;
            if (_members[index].Name == name) return &_members[index];
        }
    }
    auto it = std::lower_bound(_byName.begin(), _byName.end(), name, [this](std::uint32_t index, std::string_view key) {
        return NameBefore(_members[index].Name, key);
    });
    if (it == _byName.end() || _members[*it].Name != name) return nullptr;
    return &_members[*it];
}

const VoEnumMember* VoEnumDescription::FindByValue(std::int64_t value) const noexcept {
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
    if (!_isFlags || value <= 0) return std::to_string(value);
    // Largest members first, so that a member covering several bits wins
    // over the single bits it is made of.
    std::vector<const VoEnumMember*> picked;
    std::uint64_t remaining = static_cast<std::uint64_t>(value);
    for (std::size_t i = _byValue.size(); i-- > 0 && remaining != 0;) {
        std::int64_t memberValue = _members[_byValue[i]].Value;
        if (memberValue <= 0) break;
        auto bits = static_cast<std::uint64_t>(memberValue);
        if ((remaining & bits) != bits) continue;
        remaining &= ~bits;
        picked.push_back(FindByValue(memberValue));
    }
    if (remaining != 0) return std::to_string(value);
    std::string text;
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += (*it)->Name;
    }
    return text;
}

const VoEnumDescription* VoFindEnumDescription(std::string_view qualifiedName) {
    return VoTypeRegistry::Instance().FindEnum(qualifiedName);
}

std::string vo_detail::EnumTypeSpelling(const std::type_info& type) { return platform::TypeNameOf(type); }
