// What the enum value templates share, whatever their enum: reading a
// description for the validator, enum objects, text parsing, the validation
// sets and the registration of the templates themselves.

#include "engine/config/values/VoEnumBase.h"

#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/reflection/VoEditorAnnotations.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) noexcept {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDecimalInteger(std::string_view text) noexcept {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t ParseDecimal(std::string_view text) {
    if (text.front() == '+') text.remove_prefix(1);
    int32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range || end != text.data() + text.size()) {
        throw std::overflow_error("Value was either too large or too small for an Int32.");
    }
    return number;
}

}  // namespace

std::shared_ptr<const VoEnumValidator> VoMakeEnumValidator(const VoEnumDescription& description, VoEnumType kind,
                                                           VoValidityChecks checks) {
    // An enum that does not fit asserts per value, so it keeps a validator of
    // its own; every other one shares a validator per description, kind and
    // checks (descriptions are static tables, validators are immutable).
    if (!description.FitsInt32()) return std::make_shared<const VoEnumValidator>(description, kind, checks);
    // Each thread keeps the validators it was handed last, one per slot, so
    // that building an enum value takes no lock once its validator exists.
    struct Kept {
        const VoEnumDescription* description;
        VoEnumType kind;
        VoValidityChecks checks;
        const VoEnumValidator* validator;
    };
    constexpr unsigned kKeptBits = 6;
    // Zero-initialised: no guard on each use.
    thread_local Kept kept[std::size_t{1} << kKeptBits];
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(&description);
    Kept& slot = kept[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - kKeptBits))];
    if (slot.validator != nullptr && slot.description == &description && slot.kind == kind && slot.checks == checks) {
        return std::shared_ptr<const VoEnumValidator>(std::shared_ptr<const VoEnumValidator>(), slot.validator);
    }
    using Key = std::tuple<const VoEnumDescription*, VoEnumType, VoValidityChecks>;
    static std::mutex mutex;
    // Never freed, so that values in static storage may outlive it; handed out
    // without a control block, so values hold them by a plain pointer.
    static auto* cache = new std::map<Key, const VoEnumValidator*>();
    std::lock_guard lock(mutex);
    const VoEnumValidator*& shared = (*cache)[Key{&description, kind, checks}];
    if (shared == nullptr) {
        auto built = std::make_unique<const VoEnumValidator>(description, kind, checks);
        shared = built.release();
    }
    slot = {&description, kind, checks, shared};
    return std::shared_ptr<const VoEnumValidator>(std::shared_ptr<const VoEnumValidator>(), shared);
}

bool VoIsFlagsValidator(const VoValidator& validator) noexcept { return validator.IsFlagsEnumValidator(); }

int32_t VoEnumObjectToInt(const VoEnumObject& object) {
    if (object.Type == nullptr) throw VoNullReferenceException();
    if (object.Type->UnderlyingType() != VoEnumUnderlyingType::Int32) throw VoInvalidCastException();
    return static_cast<int32_t>(object.Value);
}

std::vector<const VoEnumMember*> VoEnumMembersInUnsignedOrder(const VoEnumDescription& description) {
    std::vector<const VoEnumMember*> members;
    members.reserve(description.Count());
    for (const VoEnumMember& member : description.Members()) members.push_back(&member);
    std::stable_sort(members.begin(), members.end(), [](const VoEnumMember* a, const VoEnumMember* b) {
        return static_cast<uint32_t>(a->Value) < static_cast<uint32_t>(b->Value);
    });
    return members;
}

// -- number form ------------------------------------------------------------

void VoAppendEnumNumberSet(const VoEnumDescription& description, std::vector<std::shared_ptr<VoValue>>& list,
                           std::vector<std::string>& keys) {
    for (const VoEnumMember* member : VoEnumMembersInUnsignedOrder(description)) {
        // A number item of a free-form list: the member's number as a double.
        auto item = std::make_shared<VoDouble>(VoValidityChecks::Default);
        item->SetValue(static_cast<double>(member->Value));
        list.push_back(std::move(item));
        keys.emplace_back(member->Name);
    }
}

// -- name form --------------------------------------------------------------

void VoAppendEnumNameSet(const VoEnumDescription& description, std::vector<std::shared_ptr<VoValue>>& list) {
    for (const VoEnumMember* member : VoEnumMembersInUnsignedOrder(description)) {
        auto item = std::make_shared<VoString>(VoValidityChecks::Default);
        item->SetValue(std::string(member->Name));
        list.push_back(std::move(item));
    }
}

int32_t VoParseEnumText(const VoEnumDescription& description, std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        throw std::invalid_argument("Must specify valid information for parsing in the string.");
    }
    if (IsDecimalInteger(text)) return ParseDecimal(text);

    int32_t result = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view piece = Trim(text.substr(0, comma));
        const VoEnumMember* member = description.FindByName(piece);
        if (member == nullptr) {
            throw std::invalid_argument("Requested value '" + std::string(piece) + "' was not found.");
        }
        result |= static_cast<int32_t>(member->Value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return result;
}

void VoLogUnknownEnumName(const VoEnumDescription& description, std::string_view text) {
    // No format arguments: the line is written as it stands, braces and all.
    VoDebug::LogError("Unable to decode enum value of " + std::string(text) + " for enum type " +
                      description.QualifiedName() + ". Replacing with undefined default value.");
}

// -- registration -------------------------------------------------------------

void VoRegisterEnumValueGenerics() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string_view module = VoModuleNames::Engine;
        VoRegisterGenericType<VoTemplateTag<VoEnumBase>, VoValue>(module, VoEnumValueNamespace, "VoEnumBase");
        VoRegisterGenericType<VoTemplateTag<VoEnum>, VoTemplateTag<VoEnumBase>>(module, VoEnumValueNamespace, "VoEnum")
            .Annotate(DocumentationAttribute{"A enum value that is serialized as a JSON number."});
        VoRegisterGenericType<VoTemplateTag<VoStringBackedEnum>, VoTemplateTag<VoEnumBase>>(
            module, VoEnumValueNamespace, "VoStringBackedEnum")
            .Annotate(DocumentationAttribute{"A enum value that is serialized as a JSON string.  The value is the "
                                             "name of the enum element, not its integer value."})
            .Annotate(FriendlyNameAttribute{"Choice"});
    });
}

std::string VoEnumValueTypeSpelling(std::string_view templateName, const VoEnumDescription& description) {
    // The enum as written in code, with its classes but without the
    // namespace: the qualified name less its namespace part.
    std::string_view spelled = description.QualifiedName();
    const std::string& ns = description.Namespace();
    if (!ns.empty() && spelled.size() > ns.size() && spelled.starts_with(ns) && spelled[ns.size()] == '.') {
        spelled.remove_prefix(ns.size() + 1);
    }
    std::string text(templateName);
    text += '<';
    text += spelled;
    text += '>';
    return text;
}
